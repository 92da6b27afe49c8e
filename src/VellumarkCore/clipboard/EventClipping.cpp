/*
 * Carries events from one document to another. Selected events, grouped by row, or the events of a
 * pasteboard payload become a clipping that also holds their styles, point shapes, images and
 * property definitions. renewingIDs and recomputingDates then fit the clipping to the target, and
 * paste writes it into a working copy and answers the drag data. The event identifier ties the
 * parts together: styles and image anchors refer to it, so a new identifier has to reach them as
 * well. Whether definitions are present decides how paste treats custom property values.
 */
#include <VellumarkCore/clipboard/EventClipping.h>

#include <VellumarkCore/clipboard/PasteboardIO.h>
#include <VellumarkCore/customprops/CustomPropertyTransfer.h>
#include <VellumarkCore/elements/DocumentCheckProblemHandling.h>
#include <VellumarkCore/layout/Layout.h>
#include <VellumarkCore/layout/axis/TimeLayout.h>
#include <VellumarkCore/layout/dragging/LayoutEditing.h>

#include <ReZerere/logging/Log.h>

#include <QSet>

#include <algorithm>

namespace vellumark {

namespace {

// The highest row number paste accepts, 65536 itself included. It bounds how far a row number from
// a payload can grow the list of rows.
constexpr std::int64_t maximumPastedTrack = 1 << 16;

// An identifier counts as built in when it names an icon pack and that pack's name is empty; an
// identifier of another kind gives a null pointer here and so false.
bool isBuiltInClippingShape(const PointIconID& id)
{
    const auto* inPack = std::get_if<PointIconID::InIconPack>(&id.value);
    return inPack && inPack->pack.isEmpty();
}

// The document's definitions that the events' values name, in schema order.
QList<CustomPropertyDef> definitionsUsed(const QList<Event>& events, const TimelineDocument& document)
{
    // A set, since many events may name the same property; each definition is then listed once.
    QSet<DocumentElementID<CustomPropertyDef>> used;
    for (const Event& event : events)
        for (auto entry = event.customProperties.props.cbegin(); entry != event.customProperties.props.cend();
             ++entry)
            used.insert(entry.key());
    QList<CustomPropertyDef> definitions;
    if (used.isEmpty())
        return definitions;
    // Walks the schema rather than the set, whose order is unspecified, so the result keeps the
    // document's order. A value whose property the document does not define adds nothing here.
    for (const CustomPropertyDef& definition : document.customProperties())
        if (used.contains(definition.id))
            definitions.append(definition);
    return definitions;
}

} // namespace

std::optional<EventClipping> EventClipping::fromSelection(
    const QList<EventID>& ids, const TimelineDocument& document, Layout& layout)
{
    if (ids.isEmpty())
        return std::nullopt;
    // Used only for its grouping into rows: the identifiers are taken from it, and
    // addSelectedEvent reads each event again from the document.
    const DragClipping grouped = layout.makeDragClipping(
        ids, EventInjectionTrackPolicy::pushDownOneRowToAvoidSpanOverlap, std::nullopt, 0, 0, 0);
    // Looked up per event rather than searched for each.
    QHash<EventID, QList<EmbeddedObject>> anchored;
    for (const EmbeddedObject& object : document.embeddedObjects())
        anchored[object.anchor.event].append(object);
    EventClipping clipping;
    std::int64_t track = 0;
    for (const QList<DragClipping::DraggingEvent>& row : grouped.eventsByTrack) {
        for (const DragClipping::DraggingEvent& event : row)
            clipping.addSelectedEvent(event.pe.id, document, track, anchored);
        // Counts row groups, not events: rows [A] and [B, C] give A track 0, and B and C track 1.
        // A row whose events are all skipped still uses up its number.
        ++track;
    }
    // Only values need their definitions: a copy without any writes no
    // schema, so that a version that reads none still pastes it.
    QList<CustomPropertyDef> used = definitionsUsed(clipping.events, document);
    if (!used.isEmpty())
        clipping.properties = ClippedProperties { ClippedProperties::identityOf(document), std::move(used) };
    return clipping;
}

void EventClipping::addSelectedEvent(const EventID& id, const TimelineDocument& document, std::int64_t track,
    const QHash<EventID, QList<EmbeddedObject>>& anchored)
{
    // The styles double as the record of events already added, since each added event gets one
    // below. An event that shows up in a second row keeps the track of the first.
    if (eventStyles.contains(id))
        return;
    std::optional<Event> event = document.events().lookup(id);
    if (!event)
        return;
    // Works on a copy of the event, so the source document keeps its section and track.
    event->sectionID.reset();
    event->track = track;
    events.append(*event);

    const DocumentTheme& theme = document.theme();
    // Resolved to a full style now, the explicit one or the default for the event's duration type,
    // because the source theme is not at hand when pasting.
    EventStyle style = theme.explicitEventStyle(id).value_or(theme.defaultEventStyle(event->durationType()));
    if (event->isPoint() && !isBuiltInClippingShape(style.pointShapeKey)) {
        // Several events may share a shape; its picture is stored once.
        const bool present = std::any_of(pointShapes.cbegin(), pointShapes.cend(),
            [&](const PointIcon& icon) { return icon.id == style.pointShapeKey; });
        if (!present) {
            const std::optional<PointIcon> icon = theme.documentIconSet.icon(style.pointShapeKey);
            if (icon && hasPictureData(icon->shape)) {
                pointShapes.append(*icon);
            } else {
                logError(QStringLiteral("copied an event whose point shape (")
                    + style.pointShapeKey.stringValue()
                    + (icon ? QStringLiteral(") has no picture") : QStringLiteral(") is unknown to its icon set")));
                // Changed before the style is stored below, so the clipping's style names the
                // replacement while the source theme stays as it was. The count is per event: two
                // events with the same missing shape count as 2, as the shape never enters
                // pointShapes.
                style.pointShapeKey = PointIconID::system(QStringLiteral("diamond"));
                ++leftOut.pointShapes;
            }
        }
    }
    eventStyles.insert(id, style);
    if (const auto objects = anchored.constFind(id); objects != anchored.cend()) {
        for (const EmbeddedObject& object : *objects) {
            if (hasPictureData(object.image))
                attachments.append(object);
            else
                ++leftOut.images;
        }
    }
}

std::optional<EventClipping> EventClipping::fromPasteboard(const CocoaPasteboard& pasteboard)
{
    PasteboardIO::Transfer read
        = PasteboardIO::readPasteboardTransfer(eventsPasteboardTypeIdentifier, pasteboard.items());
    const std::shared_ptr<TimelineDocument>& transfer = read.document;
    if (!transfer)
        return std::nullopt;
    EventClipping clipping;
    // Moves only the properties out of the result; the document that the reference above names
    // stays in place.
    clipping.properties = std::move(read.properties);
    QSet<EventID> ids;
    for (const Event& event : transfer->events()) {
        clipping.events.append(event);
        // Asks the payload's theme with the duration type too, so each event gets an entry here,
        // even one without a style of its own.
        clipping.eventStyles.insert(event.id, transfer->theme().eventStyle(event.id, event.durationType()));
        ids.insert(event.id);
    }
    clipping.pointShapes = transfer->theme().documentIconSet.entries;
    // An image anchored to an event that the payload does not contain is dropped.
    for (const EmbeddedObject& object : transfer->embeddedObjects())
        if (ids.contains(object.anchor.event))
            clipping.attachments.append(object);
    return clipping;
}

EventClipping EventClipping::renewingIDs(TimelineDocument& target) const
{
    EventClipping renewed;
    renewed.pointShapes = pointShapes;
    // Leaving the properties empty for the source document makes paste keep the values under the
    // properties they already name, instead of matching definitions by name and type.
    if (properties && !properties->isFrom(target))
        renewed.properties = properties;
    // Old identifier to new. It is filled completely by the event loop before the images are
    // handled, since they look up their anchors in it.
    QHash<EventID, EventID> newIDs;
    newIDs.reserve(events.size());
    renewed.eventStyles.reserve(eventStyles.size());
    renewed.events.reserve(events.size());
    for (Event event : events) {
        const EventID newID = target.allocateFreshEventID();
        newIDs.insert(event.id, newID);
        if (const auto style = eventStyles.constFind(event.id); style != eventStyles.cend())
            renewed.eventStyles.insert(newID, *style);
        event.id = newID;
        renewed.events.append(std::move(event));
    }
    for (EmbeddedObject object : attachments) {
        object.id = target.allocateFreshEmbeddedObjectID();
        // An image whose event is not in the clipping keeps the anchor it had.
        if (const auto anchor = newIDs.constFind(object.anchor.event); anchor != newIDs.cend())
            object.anchor.event = *anchor;
        renewed.attachments.append(std::move(object));
    }
    return renewed;
}

EventClipping EventClipping::recomputingDates(const TimelineDocument& target) const&
{
    // The temporary copy selects the overload below, which works in place; this clipping stays
    // unchanged even when a formula throws.
    return EventClipping(*this).recomputingDates(target);
}

EventClipping EventClipping::recomputingDates(const TimelineDocument& target) &&
{
    const TimeContext& context = target.timeContext();
    // When a formula throws, the events before it already hold their computed dates, so the
    // clipping is then partly converted.
    for (Event& event : events)
        event = event.evaluateDateFormulas(context);
    // Without the move the result would be a copy, as *this is an lvalue even in this overload.
    return std::move(*this);
}

std::optional<DragClipping> EventClipping::paste(
    TimelineDocument& workingCopy, const TimeLayout& timeLayout, qsizetype* valuesLeftOut) const
{
    qsizetype leftOutValues = 0;
    // Returns before any change is made: images and shapes alone are not pasted, and valuesLeftOut
    // is not written.
    if (events.isEmpty())
        return std::nullopt;
    const TimelineDocument::Mutation mutation(workingCopy);
    DragClipping result;
    std::optional<DateValue> earliest;
    // Stored in one bulk write, each event moved into the handle the
    // collection keeps.
    DocumentElementCollection<Event>::List added;
    added.reserve(events.size());
    std::optional<CustomPropertyTransfer> transfer;
    if (properties) {
        // Points into this clipping's own events, which stay unchanged during the paste; the
        // copies made in the loop below would not live long enough.
        QList<const CustomPropertySet*> sets;
        for (const Event& event : events)
            if (!event.customProperties.props.isEmpty())
                sets.append(&event.customProperties);
        transfer.emplace(properties->definitions, sets, workingCopy.customProperties(),
            [&workingCopy] { return workingCopy.allocateFreshCustomPropertyID(); });
        if (transfer->undefinedValues() > 0)
            logError(QStringLiteral("pasted events carried %1 custom property values without a definition; "
                                    "they were left out")
                    .arg(transfer->undefinedValues()));
        leftOutValues += transfer->undefinedValues();
        // In the same commit as the events: one undo takes both away.
        for (const CustomPropertyDef& definition : transfer->added())
            mutation.addOrReplace(definition);
    }
    // Without definitions the values name the target's properties as they
    // are, read as text: each takes its property's type where it reads as
    // one ("12" under a number), as opening the document would do; what
    // opening would drop is left out now, and counted.
    QHash<CustomPropertySet::ID, CustomPropertyDef> targetDefinitions;
    // Each line reported while checking values counts as one value left out.
    DocumentCheckProblemHandling typing
        = DocumentCheckProblemHandling::makeRepairing([&](const QString& line) {
              logError(QStringLiteral("pasted value left out: ") + line);
              ++leftOutValues;
          });
    if (!properties)
        for (const CustomPropertyDef& definition : workingCopy.customProperties().inOrder())
            targetDefinitions.insert(definition.id, definition);
    for (Event event : events) {
        // Done first, because the value check, the style lookup and the drag data below all use
        // the identifier.
        if (!event.id.isValid())
            event.id = workingCopy.allocateFreshEventID();
        // Exactly one route applies to an event with values: with definitions they are carried
        // over to the target's properties, without them they are checked against the target's own.
        if (transfer && !event.customProperties.props.isEmpty())
            event.customProperties = transfer->carried(event.customProperties);
        else if (!properties && !event.customProperties.props.isEmpty())
            event.customProperties.checkValues(targetDefinitions, event.id, typing);
        const auto style = eventStyles.constFind(event.id);
        if (style != eventStyles.cend() && event.title.indeterminateStyling())
            event.title.setFont(style->baseFont);
        // Covers events without a usable track as well, so the anchor may lie before the first
        // event in the drag data.
        if (!earliest || event.date < *earliest)
            earliest = event.date;
        // A payload from outside may name any row: one far beyond what a
        // copy makes counts as none rather than as that many empty rows.
        if (event.track && *event.track >= 0 && *event.track <= maximumPastedTrack) {
            // Rows are created on demand: track 2 with no rows yet resizes to 3, leaving rows 0
            // and 1 empty until an event names them. An event without a usable track is still
            // inserted, just not listed here.
            if (result.eventsByTrack.size() <= *event.track)
                result.eventsByTrack.resize(*event.track + 1);
            PositionableEvent positionable(event);
            positionable.setEventStyleID(event.id);
            result.eventsByTrack[*event.track].append({ positionable, event.date, event.end });
        }
        // Comes last, since the move empties the event that the steps above read.
        added.append(std::move(event));
    }
    // The clipping's styles go in first: the bulk write then styles only
    // the events without one (as assignEventStyle would) and those whose
    // title asks for another font, which get the clipping's style back.
    // Styled after the write, every event's style was made and replaced.
    mutation.updateTheme([&](DocumentTheme& theme) {
        for (const Event& event : added) {
            if (const auto style = eventStyles.constFind(event.id); style != eventStyles.cend())
                theme.setEventStyle(event.id, *style);
        }
    });
    mutation.addOrReplace(added);
    mutation.updateTheme([&](DocumentTheme& theme) {
        for (const Event& event : added) {
            const auto style = eventStyles.constFind(event.id);
            if (style == eventStyles.cend())
                continue;
            if (const EventStyle* own = theme.eventStyles.find(event.id); !own || !(*own == *style))
                theme.setEventStyle(event.id, *style);
        }
    });
    for (EmbeddedObject object : attachments) {
        if (!object.id.isValid())
            object.id = workingCopy.allocateFreshEmbeddedObjectID();
        mutation.addOrReplace(object);
    }
    mutation.updateTheme([&](DocumentTheme& theme) {
        // On an equal identifier the target's own icon stays and the clipping's is not added.
        for (const PointIcon& icon : pointShapes)
            if (!theme.documentIconSet.contains(icon.id))
                theme.documentIconSet.entries.append(icon);
    });
    // Holds a value here: the clipping has at least one event, and the first one sets it.
    result.initialAnchorLocation = Point(timeLayout.xForDate(*earliest), 0);
    result.anchorYOffset = 0;
    result.policy = { EventInjectionTrackPolicy::createNewTrackToAvoidSpanOverlap, 0, std::nullopt };
    if (valuesLeftOut)
        *valuesLeftOut = leftOutValues;
    return result;
}

} // namespace vellumark
