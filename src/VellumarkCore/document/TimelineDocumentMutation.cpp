/*
 * Carries out edits on a working copy of a timeline document and commits that copy to the live
 * one. An edit writes the collections or the theme and, where elements change, marks them as
 * touched, singly or as a whole. Edits to events also drop the summary counts, and those that can
 * change dates bring the set of formula events up to date. The edits finish with
 * contentsChanged(). asyncUpdate() supplies the copy, wrapped in a Mutation, together with the
 * function that makes the live document become it. Several tables may still be shared between the
 * two, which is why many writes are preceded by a look-up.
 */
#include <VellumarkCore/document/TimelineDocument.h>

#include <VellumarkCore/customprops/CustomPropertySchemaChange.h>
#include <VellumarkCore/document/FormulaEvents.h>
#include <VellumarkCore/document/SectionSubtreeRemoval.h>

namespace vellumark {

namespace {

template <class ID> bool isPlaceholder(const ID& id)
{
    // Either form means the element has no identifier of its own yet, and the addOrReplace()
    // overloads then allocate one before storing it.
    return id.isEmpty() || id.isPlaceholder();
}

// A title with styling of its own lends its first font to its style.
std::optional<Font> titleFont(const RichText& title)
{
    if (title.indeterminateStyling())
        return std::nullopt;
    return title.initialNonEmojiFont();
}

template <class Style> Style withTitleFont(Style style, const RichText& title)
{
    // Just the base font is taken over; a title that settles no font leaves the style as it came
    // in.
    if (const std::optional<Font> font = titleFont(title))
        style.baseFont = *font;
    return style;
}

// Invalidates the figures and drops the counts with them: a working copy
// shares them with its document, whose next commit would otherwise copy
// every map it writes to while the copy lives.
void forgetSummaryCounts(ContentSummaryTracker& tracker)
{
    tracker = ContentSummaryTracker();
}

// Whether the event's own style must be written: it has none, or its title
// brings a font its style lacks. Compares the stored style in place, where
// building the style the title asks for and a copy of the stored one cost
// two style copies and a second look-up per event.
bool needsOwnStyleWritten(const DocumentTheme& theme, const Event& event)
{
    const EventStyle* own = theme.eventStyles.find(event.id);
    if (!own)
        return true;
    const std::optional<Font> font = titleFont(event.title);
    // A title with indeterminate styling yields no font, so an existing style then counts as up to
    // date.
    return font && !(*font == own->baseFont);
}

} // namespace

TimelineDocument::EventID TimelineDocument::Mutation::addOrReplace(Event event) const
{
    TimelineDocument& d = *m_doc;
    // The identifier must be final before anything else happens, since the style, the touched mark
    // and the formula membership are all filed under it.
    if (isPlaceholder(event.id))
        event.id = d.allocateFreshEventID();
    // Stored only when it differs: writing the style table would copy it
    // when the working copy still shares it with the live document.
    if (needsOwnStyleWritten(d.m_theme, event))
        d.m_theme.assignEventStyle(event);
    d.m_events.insertOrReplace(event);
    d.m_touchedEvents.mark(event.id);
    forgetSummaryCounts(d.m_summaryTracker);
    // One list: the membership is settled by the stored event either way.
    d.updateFormulaEvents({ {}, { event } });
    d.contentsChanged();
    return event.id;
}

QList<TimelineDocument::EventID> TimelineDocument::Mutation::addOrReplace(QList<Event> events) const
{
    TimelineDocument& d = *m_doc;
    // Fresh identifiers first, so that each event is moved once into the
    // handle the collection then keeps, and never copied.
    DocumentElementCollection<Event>::List shared;
    shared.reserve(events.size());
    for (Event& event : events) {
        if (isPlaceholder(event.id))
            event.id = d.allocateFreshEventID();
        shared.append(std::move(event));
    }
    return addOrReplace(shared);
}

// Returns the identifiers in the order of the input, one per entry, so a caller can match them up
// by position. An identifier given twice appears twice in the result.
QList<TimelineDocument::EventID> TimelineDocument::Mutation::addOrReplace(
    const DocumentElementCollection<Event>::List& events) const
{
    TimelineDocument& d = *m_doc;
    QList<EventID> ids;
    ids.reserve(events.size());
    DocumentElementCollection<Event>::List stored;
    stored.reserve(events.size());
    for (const SharedValue<Event>& handle : events.handles()) {
        if (isPlaceholder(handle->id)) {
            // The handle may be shared, so the event is copied before its identifier is set. An
            // event that already has one goes in by its handle, without a copy.
            Event event = *handle;
            event.id = d.allocateFreshEventID();
            stored.append(std::move(event));
        } else {
            stored.append(handle);
        }
        // Read back from the list so that the style, the mark and the result use the allocated
        // identifier and not the placeholder.
        const Event& event = stored.constLast();
        if (needsOwnStyleWritten(d.m_theme, event))
            d.m_theme.assignEventStyle(event);
        d.m_touchedEvents.mark(event.id);
        ids.append(event.id);
    }
    // An empty list leaves the counts alone and does not report a change.
    if (stored.isEmpty())
        return ids;
    d.m_events.insertOrReplaceAll(stored);
    forgetSummaryCounts(d.m_summaryTracker);
    // Every identifier is valid by now, so the collection holds each event
    // as the last version the list gives of it: that version settles its
    // membership, with no look-up. Settling each in turn leaves the
    // membership the last one gives.
    for (const Event& event : stored)
        setMembership(d.m_formulaEvents, event.id, hasComputedDates(event));
    d.contentsChanged();
    return ids;
}

TimelineDocument::SectionID TimelineDocument::Mutation::addOrReplace(Section section) const
{
    TimelineDocument& d = *m_doc;
    if (isPlaceholder(section.id))
        section.id = d.allocateFreshSectionID();
    // The title's font is laid over the style now in effect, and the result is written only if it
    // differs from the explicit one. Storing an unchanged section again thus leaves the style
    // table alone.
    const SectionStyle style = withTitleFont(d.m_theme.sectionStyle(section.id), section.title);
    if (d.m_theme.explicitSectionStyle(section.id) != style)
        d.m_theme.setSectionStyle(section.id, style);
    d.m_sections.insertOrReplace(section);
    d.m_touchedSections.mark(section.id);
    d.contentsChanged();
    return section.id;
}

TimelineDocument::EmbeddedObjectID TimelineDocument::Mutation::addOrReplace(EmbeddedObject object) const
{
    TimelineDocument& d = *m_doc;
    if (isPlaceholder(object.id))
        object.id = d.allocateFreshEmbeddedObjectID();
    d.m_embeddedObjects.insertOrReplace(object);
    d.m_touchedEmbeddedObjects.mark(object.id);
    d.contentsChanged();
    return object.id;
}

// Replaces the definition alone and leaves the values held by events as they are;
// updateCustomPropertySchema() changes both together.
void TimelineDocument::Mutation::addOrReplace(CustomPropertyDef definition) const
{
    TimelineDocument& d = *m_doc;
    if (isPlaceholder(definition.id))
        definition.id = d.allocateFreshCustomPropertyID();
    d.m_customProperties.insertOrReplace(definition);
    d.m_touchedCustomProperties.mark(definition.id);
    d.contentsChanged();
}

// Edits a copy and stores it through addOrReplace(), so the style, the touched mark and the
// formula membership follow the change. The body should keep the identifier: if it turns A into B,
// B is added and A stays in place. Returns false, without calling the body, if the event does not
// exist.
bool TimelineDocument::Mutation::updateEvent(const EventID& id, const std::function<void(Event&)>& body) const
{
    std::optional<Event> event = m_doc->m_events.lookup(id);
    if (!event)
        return false;
    body(*event);
    addOrReplace(std::move(*event));
    return true;
}

// Works like updateEvent(), with the same need to keep the identifier, and goes through
// addOrReplace() so that a new title font reaches the section style.
bool TimelineDocument::Mutation::updateSection(
    const SectionID& id, const std::function<void(Section&)>& body) const
{
    std::optional<Section> section = m_doc->m_sections.lookup(id);
    if (!section)
        return false;
    body(*section);
    addOrReplace(std::move(*section));
    return true;
}

void TimelineDocument::Mutation::updateEventStyle(
    const EventID& id, const std::function<void(EventStyle&)>& body) const
{
    TimelineDocument& d = *m_doc;
    std::optional<Event> event = d.m_events.lookup(id);
    if (!event)
        return;
    // Anything not known to have zero duration is treated as a span, including a pair of formulas
    // whose length cannot be told.
    const EventDurationType type = isFormulaPairKnownToBeZeroDuration(event->dateFormula, event->endFormula)
        ? EventDurationType::point
        : EventDurationType::span;
    EventStyle style = d.m_theme.eventStyle(id, type);
    body(style);
    d.m_theme.setEventStyle(id, style);
    // The reverse of titleFont(): a title with styling of its own lends its font to the style,
    // while an indeterminate one takes the font from the style. The event is marked as touched
    // only in this second case, since otherwise just the theme has changed.
    if (event->title.indeterminateStyling()) {
        event->title.setFont(style.baseFont);
        // Stored directly, not through addOrReplace(): only the title differs, so the dates and
        // the formula membership still hold.
        d.m_events.insertOrReplace(*event);
        d.m_touchedEvents.mark(id);
        forgetSummaryCounts(d.m_summaryTracker);
    }
    d.contentsChanged();
}

void TimelineDocument::Mutation::updateSectionStyle(
    const SectionID& id, const std::function<void(SectionStyle&)>& body) const
{
    TimelineDocument& d = *m_doc;
    std::optional<Section> section = d.m_sections.lookup(id);
    if (!section)
        return;
    SectionStyle style = d.m_theme.sectionStyle(id);
    body(style);
    d.m_theme.setSectionStyle(id, style);
    // Same rule as for events: an indeterminate title follows the font of the style just set, and
    // the section is marked only if its title was rewritten.
    if (section->title.indeterminateStyling()) {
        section->title.setFont(style.baseFont);
        d.m_sections.insertOrReplace(*section);
        d.m_touchedSections.mark(id);
    }
    d.contentsChanged();
}

void TimelineDocument::Mutation::deleteEvent(const EventID& id) const
{
    deleteEvents({ id });
}

// A null result means the changes cannot be narrowed down, and the caller has to assume that any
// event may differ. An empty set means that no event was marked. The set includes deleted
// identifiers, so a look-up may find nothing. The pointer leads into the working copy: later edits
// show through it, and it must not outlive that copy.
const QSet<TimelineDocument::EventID>* TimelineDocument::Mutation::eventsTouchedSinceCopyOf(
    const TimelineDocument& source) const
{
    if (!source.isCurrentCopy(*m_doc) || m_doc->m_touchedEvents.all)
        return nullptr;
    return &m_doc->m_touchedEvents.ids;
}

void TimelineDocument::Mutation::deleteEvents(const QList<EventID>& ids) const
{
    TimelineDocument& d = *m_doc;
    d.m_events.removeIDs(ids);
    // The single identifiers matter only while "all" is unset, so there is no point in growing the
    // set after that.
    if (!d.m_touchedEvents.all)
        d.m_touchedEvents.ids.reserve(d.m_touchedEvents.ids.size() + ids.size());
    for (const EventID& id : ids) {
        d.m_theme.removeEventStyle(id);
        d.m_touchedEvents.mark(id);
        // Looked up first: removing from a set shared with the live
        // document copies it even when the identifier is absent.
        if (d.m_formulaEvents.contains(id))
            d.m_formulaEvents.remove(id);
    }
    forgetSummaryCounts(d.m_summaryTracker);
    d.contentsChanged();
}

void TimelineDocument::Mutation::deleteEmbeddedObjects(const QList<EmbeddedObjectID>& ids) const
{
    TimelineDocument& d = *m_doc;
    d.m_embeddedObjects.removeIDs(ids);
    for (const EmbeddedObjectID& id : ids) {
        // Looked up first, so that the style table is written only for objects that have an entry.
        if (d.m_theme.imageStyles.contains(id))
            d.m_theme.imageStyles.remove(id);
        d.m_touchedEmbeddedObjects.mark(id);
    }
    d.contentsChanged();
}

// Events are not handled here: those filed under a removed section keep their sectionID, and a
// caller that wants them moved or deleted has to do so itself.
void TimelineDocument::Mutation::deleteSections(const QList<SectionID>& ids) const
{
    TimelineDocument& d = *m_doc;
    for (const SectionID& id : ids) {
        const DocumentElementCollection<Section>::Change removed
            = removeSectionAndAllSubsections(d.m_sections, id);
        // Styles and marks follow what was really removed, not the identifiers passed in. If
        // section A goes and takes its subsection B along, both lose their style and both are
        // marked.
        for (const Section& section : removed.old) {
            if (d.m_theme.sectionStyles.contains(section.id))
                d.m_theme.removeSectionStyle(section.id);
            d.m_touchedSections.mark(section.id);
        }
    }
    d.contentsChanged();
}

void TimelineDocument::Mutation::transformEvents(const EventTransform& body) const
{
    TimelineDocument& d = *m_doc;
    // The pass works on a copy of the theme, which replaces the document's only when the pass is
    // over. If the body throws, m_theme is still the old one.
    DocumentTheme theme = d.m_theme;
    modifyAllEvents(d.m_events, theme, body);
    d.m_theme = std::move(theme);
    // The pass does not report which events it changed, so all of them count as touched and
    // eventsTouchedSinceCopyOf() returns null from here on.
    d.m_touchedEvents.all = true;
    forgetSummaryCounts(d.m_summaryTracker);
    // The body may give any event new dates, so the membership is worked out afresh, and only
    // after the events are in their final state.
    d.rebuildFormulaEvents();
    d.contentsChanged();
}

void TimelineDocument::Mutation::transformEventsWhere(
    const std::function<bool(const Event&)>& predicate, const EventTransform& body) const
{
    TimelineDocument& d = *m_doc;
    DocumentTheme theme = d.m_theme;
    modifyEventsWhere(d.m_events, theme, predicate, body);
    d.m_theme = std::move(theme);
    // Everything is marked even if the predicate picks a single event, as the pass does not say
    // which ones it chose.
    d.m_touchedEvents.all = true;
    forgetSummaryCounts(d.m_summaryTracker);
    d.rebuildFormulaEvents();
    d.contentsChanged();
}

void TimelineDocument::Mutation::transformEventsUnderSection(
    const SectionID& section, const EventTransform& body) const
{
    TimelineDocument& d = *m_doc;
    DocumentTheme theme = d.m_theme;
    // The tree is read from the copy's own sections, so sections added or removed earlier in the
    // same mutation are taken into account.
    modifyEventsInSectionTree(d.m_events, theme, section, d.m_sections, body);
    d.m_theme = std::move(theme);
    d.m_touchedEvents.all = true;
    forgetSummaryCounts(d.m_summaryTracker);
    d.rebuildFormulaEvents();
    d.contentsChanged();
}

void TimelineDocument::Mutation::transformSections(const SectionTransform& body) const
{
    TimelineDocument& d = *m_doc;
    DocumentTheme theme = d.m_theme;
    modifyAllSections(d.m_sections, theme, body);
    d.m_theme = std::move(theme);
    // Marks the sections alone: the events are untouched, so their counts and formula membership
    // remain valid.
    d.m_touchedSections.all = true;
    d.contentsChanged();
}

void TimelineDocument::Mutation::transformEmbeddedObjects(
    const std::function<EmbeddedObject(EmbeddedObject)>& body) const
{
    TimelineDocument& d = *m_doc;
    d.m_embeddedObjects.modifyAll(body);
    d.m_touchedEmbeddedObjects.all = true;
    d.contentsChanged();
}

void TimelineDocument::Mutation::updateTheme(const std::function<void(DocumentTheme&)>& body) const
{
    // The body edits the theme in place, and no element is marked as touched. Code that relies on
    // the marks does not learn of style changes made this way.
    body(m_doc->m_theme);
    m_doc->contentsChanged();
}

void TimelineDocument::Mutation::updateTimeContext(const std::function<void(TimeContext&)>& body) const
{
    body(m_doc->m_timeContext);
    m_doc->contentsChanged();
}

void TimelineDocument::Mutation::setTimeContext(const TimeContext& context) const
{
    // Replaces the whole context, where updateTimeContext() lets the body adjust parts of the
    // present one.
    m_doc->m_timeContext = context;
    m_doc->contentsChanged();
}

void TimelineDocument::Mutation::setMetadataStrings(const Metadata& strings) const
{
    // Merges instead of replacing: with a=1 and b=2 stored, passing b=3 leaves a=1 and b=3.
    // Dropping a key takes removeMetadata().
    for (auto it = strings.cbegin(); it != strings.cend(); ++it)
        m_doc->m_metadata.insert(it.key(), it.value());
    m_doc->contentsChanged();
}

void TimelineDocument::Mutation::removeMetadata(const DocumentMetadataKey& key) const
{
    m_doc->m_metadata.remove(key);
    m_doc->contentsChanged();
}

void TimelineDocument::Mutation::updateCustomPropertySchema(const CustomPropertySchemaChange& change) const
{
    TimelineDocument& d = *m_doc;
    // The events are adapted and the definitions replaced in one edit, so a commit never carries
    // values in the new form beside the old schema. The dates stay as they are, so the formula
    // membership needs no rebuild.
    d.m_events.modifyEachInPlace([&](Event event) {
        event.customProperties.applySchemaChange(change.postimage, change.removed, change.modified);
        return event;
    });
    forgetSummaryCounts(d.m_summaryTracker);
    d.m_customProperties = DocumentElementCollection<CustomPropertyDef>(change.postimage);
    d.m_touchedEvents.all = true;
    d.m_touchedCustomProperties.all = true;
    d.contentsChanged();
}

// Calls the body at once and starts no thread itself; the body may keep the commit function and
// call it later. The commit function shares ownership of the copy, while the Mutation is built on
// a reference to it, so the body must hold on to the commit function for as long as it uses the
// Mutation.
void TimelineDocument::asyncUpdate(
    const QString& intent, const std::function<void(Mutation, CommitFunction)>& body)
{
    auto copy = std::make_shared<TimelineDocument>(*this, false);
    const std::weak_ptr<int> alive = m_alive;
    TimelineDocument* live = this;
    body(Mutation(*copy), [copy, alive, live, intent](const Mutation& mutation) {
        // The token expires with the live document, and it has to be tested before the raw pointer
        // is used. Test and use are separate steps, so the commit must run where the document
        // cannot be destroyed in between. A false result means nothing was committed.
        if (alive.expired())
            return false;
        return live->atomicallyBecome(mutation.doc(), intent);
    });
}

} // namespace vellumark
