#include <VellumarkCore/document/check/DocumentCheck.h>

#include <VellumarkCore/dates/ComputedDays.h>
#include <VellumarkCore/dates/DateFormulaError.h>
#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/elements/DocumentCheckProblemHandling.h>
#include <VellumarkCore/elements/SectionTreeFixup.h>
#include <VellumarkCore/module/CoreLocalizedStrings.h>
#include <VellumarkCore/trackmap/TrackPlacements.h>

#include <QHash>
#include <QSet>

#include <utility>
#include <vector>

namespace vellumark {

namespace {

using EventID = TimelineDocument::EventID;
using SectionID = TimelineDocument::SectionID;
using EmbeddedObjectID = TimelineDocument::EmbeddedObjectID;
using CustomPropertyID = TimelineDocument::CustomPropertyID;

QHash<CustomPropertyID, CustomPropertyDef> definitionsByID(
    const DocumentElementCollection<CustomPropertyDef>& definitions)
{
    QHash<CustomPropertyID, CustomPropertyDef> byID;
    byID.reserve(definitions.count());
    for (const CustomPropertyDef& definition : definitions.inOrder())
        byID.insert(definition.id, definition);
    return byID;
}

// Whether checking the values against their definitions would keep every
// one as it is and report nothing: what a file the application saved holds.
bool holdsCheckedValues(
    const CustomPropertySet& set, const QHash<CustomPropertyID, CustomPropertyDef>& definitions)
{
    for (auto it = set.props.cbegin(); it != set.props.cend(); ++it) {
        const auto definition = definitions.constFind(it.key());
        if (definition == definitions.cend())
            return false;
        const CustomPropertyType::CoercionResult coerced = definition->type.coerce(it.value());
        if (coerced.kind != CustomPropertyType::CoercionResult::Kind::value
            || !(*coerced.value == it.value()))
            return false;
    }
    return true;
}

// Changes are keyed by identifier, or by the address of the event as the
// collection holds it, which is cheaper to look up.
const Event* storedEvent(const DocumentElementCollection<Event>& events, const EventID& id)
{
    return events.byKey().find(id);
}

const Event* storedEvent(const DocumentElementCollection<Event>&, const Event* stored)
{
    return stored;
}

const EventID& changeKey(const Event& event, const EventID*)
{
    return event.id;
}

const Event* changeKey(const Event& event, const Event* const*)
{
    return &event;
}

// Changes the events named in `changes` with apply(event, value): a few
// with one insertion each, many (a file that was never checked: every event
// gets its track) in one pass that changes the events where they stand when
// the document alone holds them, and one sort.
template <class Key, class Value, class Apply>
void changeEvents(DocumentElementCollection<Event>& events, const QHash<Key, Value>& changes, Apply&& apply)
{
    if (changes.isEmpty())
        return;
    if (changes.size() <= events.count() / 16) {
        // The events to change are copied before the first is stored: a
        // store replaces the stored event that an address names.
        QList<Event> changed;
        changed.reserve(changes.size());
        for (auto it = changes.cbegin(); it != changes.cend(); ++it) {
            if (const Event* stored = storedEvent(events, it.key())) {
                changed.append(*stored);
                apply(changed.last(), it.value());
            }
        }
        for (const Event& event : std::as_const(changed))
            events.insertOrReplace(event);
        return;
    }
    typename QHash<Key, Value>::const_iterator found;
    events.changeWhere(
        [&](const Event& event) {
            found = changes.constFind(changeKey(event, static_cast<const Key*>(nullptr)));
            return found != changes.cend();
        },
        [&](Event& event) { apply(event, found.value()); });
}

// Puts back events the check changed.
void storeChangedEvents(DocumentElementCollection<Event>& events, const QHash<EventID, Event>& changed)
{
    changeEvents(events, changed, [](Event& event, const Event& changedEvent) { event = changedEvent; });
}

// Puts events into the sections given, off their tracks (the check places
// them again).
void storeMovedToSections(DocumentElementCollection<Event>& events, const QHash<EventID, SectionID>& moved)
{
    changeEvents(events, moved, [](Event& event, const SectionID& section) {
        event.sectionID = section;
        event.track = std::nullopt;
    });
}

// Where an event that is not in a leaf section of a sectioned document goes:
// the first leaf below its section when that exists, else the first leaf of
// the document, else a new top-level section. Worked out only when an event
// is actually moved, on the tree as the fixup left it.
class LeafFinder {
public:
    explicit LeafFinder(DocumentElementCollection<Section>& sections)
        : m_sections(sections)
        , m_children(sections.childrenMap())
    {
    }

    SectionID destination(const std::optional<SectionID>& current, TimelineDocument& doc)
    {
        if (current && m_sections.contains(*current))
            return firstLeafBelow(*current);
        if (!m_children.topLevel.isEmpty())
            return firstLeafBelow(m_children.topLevel.first().id);
        // Only a tree left broken has no top level; a sectioned document
        // then still has a section without subsections.
        for (const Section& section : m_sections.inOrder()) {
            if (!m_children.byParent.contains(section.id))
                return section.id;
        }
        Section made;
        made.id = doc.allocateFreshSectionID();
        made.title = RichText::fromString(CoreLocalizedStrings::shared().newSectionTitle);
        m_sections.insertOrReplace(made);
        m_children.topLevel.append(made);
        return made.id;
    }

private:
    // Remembered per section: the tree below a section does not change
    // while the events are moved, and most moved events share a few sections.
    SectionID firstLeafBelow(SectionID id)
    {
        const auto known = m_leafBelow.constFind(id);
        if (known != m_leafBelow.cend())
            return known.value();
        const SectionID leaf = walkToFirstLeaf(id);
        m_leafBelow.insert(id, leaf);
        return leaf;
    }

    SectionID walkToFirstLeaf(SectionID id) const
    {
        QSet<SectionID> seen { id };
        for (;;) {
            const auto children = m_children.byParent.constFind(id);
            if (children == m_children.byParent.cend() || children->isEmpty())
                return id;
            const SectionID next = children->first().id;
            if (seen.contains(next))
                return id;
            seen.insert(next);
            id = next;
        }
    }

    DocumentElementCollection<Section>& m_sections;
    DocumentElementCollection<Section>::ChildrenMap m_children;
    QHash<SectionID, SectionID> m_leafBelow;
};

// Whether an event with a fixed start and a fixed (or no) end holds the days
// they name: evaluating its formulas would change nothing.
bool holdsItsFixedDays(const Event& event)
{
    const std::optional<DateValue> start = event.dateFormula.dateValue();
    if (!start || event.date != *start)
        return false;
    if (event.endFormula == DateFormula::eventStartDate())
        return event.end == *start;
    const std::optional<DateValue> end = event.endFormula.dateValue();
    return end && event.end == *end && !(*end < *start);
}

// Stores placements that differ from the document: sections at once, the
// events that move gathered and put back together at the end.
class PlacementWriter {
public:
    PlacementWriter(DocumentElementCollection<Section>& sections, DocumentElementCollection<Event>& events,
        QSet<EventID>& bookmarked)
        : m_sections(sections)
        , m_events(events)
        , m_bookmarked(bookmarked)
    {
    }

    void placeSection(const TrackPlacements::SectionPlacement& placement)
    {
        std::optional<Section> section = m_sections.lookup(placement.sectionID);
        if (!section || (section->track == placement.track && section->parentID == placement.parentID))
            return;
        section->parentID = placement.parentID;
        section->track = placement.track;
        m_sections.insertOrReplace(*section);
    }

    // The event as the collection holds it; it stays there until the moved
    // events are stored. Only the new place is kept, not a copy of the
    // event: a file without tracks moves every one of them.
    void placeEvent(const Event& stored, const std::optional<SectionID>& section, std::int64_t track)
    {
        if (stored.sectionID == section && stored.track == track)
            return;
        if (stored.isBookmarked)
            m_bookmarked.insert(stored.id);
        m_moved.insert(&stored, { section, track });
    }

    void storeMovedEvents()
    {
        const QHash<const Event*, Placement> moved = std::exchange(m_moved, {});
        changeEvents(m_events, moved, [](Event& event, const Placement& placement) {
            event.sectionID = placement.section;
            event.track = placement.track;
        });
    }

private:
    DocumentElementCollection<Section>& m_sections;
    DocumentElementCollection<Event>& m_events;
    struct Placement {
        std::optional<SectionID> section;
        std::int64_t track;
    };

    QSet<EventID>& m_bookmarked;
    // By the address of the event as stored.
    QHash<const Event*, Placement> m_moved;
};

} // namespace

void DocumentCheck::checkReferences(TimelineDocument& doc, DocumentCheckProblemHandling& problemHandler)
{
    fixupSectionTree(doc.m_sections, problemHandler);

    const auto sharedID = [&](const QString& id) {
        problemHandler.warning(QStringLiteral("id ") + id + QStringLiteral(" is used by multiple objects"));
    };
    for (const Section& section : doc.m_sections.inOrder()) {
        if (doc.m_events.contains(EventID(section.id.rawValue()))
            || doc.m_embeddedObjects.contains(EmbeddedObjectID(section.id.rawValue())))
            sharedID(section.id.rawValue());
    }
    for (const EmbeddedObject& object : doc.m_embeddedObjects.inOrder()) {
        if (doc.m_events.contains(EventID(object.id.rawValue())))
            sharedID(object.id.rawValue());
    }

    // The repairs are gathered and stored once the walk is over, so that
    // the walk reads the document's own events.
    const DocumentElementCollection<Event>& events = doc.m_events;
    if (doc.m_sections.isEmpty()) {
        QHash<EventID, std::nullopt_t> unsectioned;
        for (const Event& event : events.inOrder()) {
            if (!event.sectionID)
                continue;
            problemHandler.warning(QStringLiteral("event ") + event.id.rawValue()
                    + QStringLiteral(" references section ") + event.sectionID->rawValue()
                    + QStringLiteral(", but there aren't any sections in this document"),
                [&unsectioned, &event] { unsectioned.insert(event.id, std::nullopt); });
        }
        changeEvents(
            doc.m_events, unsectioned, [](Event& event, std::nullopt_t none) { event.sectionID = none; });
    } else {
        QSet<SectionID> leaves;
        leaves.reserve(doc.m_sections.count());
        for (const Section& section : doc.m_sections.inOrder())
            leaves.insert(section.id);
        for (const Section& section : doc.m_sections.inOrder()) {
            if (section.parentID)
                leaves.remove(*section.parentID);
        }
        LeafFinder finder(doc.m_sections);
        // Stored together once all are known: a file without leaf sections
        // moves most of its events. Only the destination is kept.
        QHash<EventID, SectionID> moved;
        for (const Event& event : events.inOrder()) {
            // A leaf exists: most events are settled with one look.
            if (event.sectionID && leaves.contains(*event.sectionID))
                continue;
            QString message;
            if (!event.sectionID) {
                message = QStringLiteral("event ") + event.id.rawValue()
                    + QStringLiteral(" has no section ID, but this is a sectioned document");
            } else if (!doc.m_sections.contains(*event.sectionID)) {
                message = QStringLiteral("event ") + event.id.rawValue()
                    + QStringLiteral(" references section ") + event.sectionID->rawValue()
                    + QStringLiteral(" which does not exist");
            } else {
                message = QStringLiteral("event ") + event.id.rawValue()
                    + QStringLiteral(" references non-leaf section ") + event.sectionID->rawValue();
            }
            // The event is moved, never deleted: once mended this is a
            // warning. Left as it is, the document breaks the rule that
            // events sit in leaf sections, so it stays an error.
            if (!problemHandler.shouldRepair) {
                problemHandler.error(message);
                continue;
            }
            problemHandler.warning(
                message, [&] { moved.insert(event.id, finder.destination(event.sectionID, doc)); });
        }
        storeMovedToSections(doc.m_events, moved);
    }

    QList<EmbeddedObjectID> detached;
    for (const EmbeddedObject& object : doc.m_embeddedObjects.inOrder()) {
        if (doc.m_events.contains(object.anchor.event))
            continue;
        problemHandler.error(QStringLiteral("embedded object ") + object.id.rawValue()
                + QStringLiteral(" references event ") + object.anchor.event.rawValue()
                + QStringLiteral(" which does not exist"),
            [&detached, &object] { detached.append(object.id); });
    }
    doc.m_embeddedObjects.removeIDs(detached);
}

bool DocumentCheck::computeDates(TimelineDocument& doc, DocumentCheckProblemHandling& problemHandler)
{
    flattenNextDayEndFormulas(doc.m_events, doc.m_timeContext);
    // Only the events whose days are not yet what their formulas give are
    // evaluated: loading sets the days of fixed starts and ends at once.
    // Every one is evaluated before anything is reported or stored, so that
    // a formula that cannot be computed leaves the events as they were.
    std::vector<std::pair<const Event*, ComputedDays>> evaluated;
    try {
        for (const Event& event : doc.m_events.inOrder()) {
            if (!holdsItsFixedDays(event))
                evaluated.emplace_back(&event, computeDays(event, doc.m_timeContext, true));
        }
    } catch (const DateFormulaError&) {
        return false;
    }
    // An end before its start gets the start as its end.
    QHash<const Event*, ComputedDays> changed;
    changed.reserve(qsizetype(evaluated.size()));
    for (const auto& [event, days] : evaluated) {
        if (days.endBecomesStart) {
            problemHandler.warning(
                QStringLiteral("event ") + event->id.rawValue() + QStringLiteral(" ends before it starts"));
            if (!problemHandler.shouldRepair)
                continue;
        }
        if (days.endBecomesStart || event->date != days.date || event->end != days.end)
            changed.insert(event, days);
    }
    changeEvents(doc.m_events, changed, [](Event& event, const ComputedDays& days) {
        if (days.endBecomesStart)
            event.endFormula = DateFormula::eventStartDate();
        event.date = days.date;
        event.end = days.end;
    });
    return true;
}

void DocumentCheck::placeTracks(TimelineDocument& doc)
{
    // The walk hands over each event as stored: most are placed where they
    // are, which is seen without looking them up.
    PlacementWriter writer(doc.m_sections, doc.m_events, doc.m_bookmarkedEvents);
    QList<TrackPlacements::SectionPlacement> sections;
    sections.reserve(doc.m_sections.count());
    visitTrackPlacements(
        doc.m_events, doc.m_sections,
        [&](const SectionID& id, const std::optional<SectionID>& parent, std::int64_t track) {
            sections.append({ id, parent, track });
        },
        [&](const Event& stored, const std::optional<SectionID>& section, std::int64_t track) {
            writer.placeEvent(stored, section, track);
        });
    for (const TrackPlacements::SectionPlacement& placement : std::as_const(sections))
        writer.placeSection(placement);
    writer.storeMovedEvents();
}

void DocumentCheck::writeBackTrackPlacements(TimelineDocument& doc, const TrackPlacements& placements)
{
    PlacementWriter writer(doc.m_sections, doc.m_events, doc.m_bookmarkedEvents);
    for (const TrackPlacements::SectionPlacement& placement : placements.sections)
        writer.placeSection(placement);
    for (const TrackPlacements::EventPlacement& placement : placements.events) {
        if (const Event* stored = doc.m_events.byKey().find(placement.eventID))
            writer.placeEvent(*stored, placement.sectionID, placement.track);
    }
    writer.storeMovedEvents();
}

void DocumentCheck::pruneDocumentIconSet(TimelineDocument& doc)
{
    DocumentTheme& theme = doc.m_theme;
    const QSet<PointIconID> used = theme.usedPointIconIDs();
    theme.documentIconSet.entries.removeIf(
        [&used](const PointIcon& icon) { return !used.contains(icon.id); });
    theme.sortIconSetEntries();
}

void DocumentCheck::repairLegacyGridlines(TimelineDocument& doc)
{
    DocumentTheme& theme = doc.m_theme;
    if (const std::optional<GridlineStyle> legacy = theme.documentStyle.legacyTimeIndexGridStyle)
        repairGrid(theme.timeIndexStyles, *legacy);
}

void DocumentCheck::checkCustomProperties(TimelineDocument& doc, DocumentCheckProblemHandling& problemHandler)
{
    const QHash<CustomPropertyID, CustomPropertyDef> definitions = definitionsByID(doc.m_customProperties);
    QHash<EventID, Event> changed;
    for (const Event& event : doc.m_events.inOrder()) {
        if (event.customProperties.props.isEmpty() || holdsCheckedValues(event.customProperties, definitions))
            continue;
        CustomPropertySet checked = event.customProperties;
        checked.checkValues(definitions, event.id, problemHandler);
        if (!(checked == event.customProperties))
            changed.insert(event.id, event.setting(&Event::customProperties, std::move(checked)));
    }
    storeChangedEvents(doc.m_events, changed);
}

void DocumentCheck::refreshDerivedValues(TimelineDocument& doc)
{
    doc.m_bookmarkedEvents.clear();
    for (const Event& event : doc.m_events.inOrder()) {
        if (event.isBookmarked)
            doc.m_bookmarkedEvents.insert(event.id);
    }
    doc.rebuildFormulaEvents();
    doc.resetSummary();
    // A working copy being checked (an import) must have everything
    // compared when it is committed.
    doc.touchEverything();
    doc.contentsChanged();
}

bool TimelineDocument::checkAndFixup(DocumentCheckProblemHandling& problemHandler)
{
    DocumentCheck::checkReferences(*this, problemHandler);
    if (problemHandler.anyUnrepairedErrors || !DocumentCheck::computeDates(*this, problemHandler)) {
        DocumentCheck::refreshDerivedValues(*this);
        return false;
    }
    materializeElementStyles();
    DocumentCheck::placeTracks(*this);
    DocumentCheck::pruneDocumentIconSet(*this);
    DocumentCheck::repairLegacyGridlines(*this);
    DocumentCheck::checkCustomProperties(*this, problemHandler);
    DocumentCheck::refreshDerivedValues(*this);
    m_datesComputedUnder = m_timeContext;
    return !problemHandler.anyUnrepairedErrors;
}

void TimelineDocument::checkReferences(DocumentCheckProblemHandling& problemHandler)
{
    DocumentCheck::checkReferences(*this, problemHandler);
    DocumentCheck::refreshDerivedValues(*this);
}

Event TimelineDocument::checkingCustomProperties(
    const Event& event, DocumentCheckProblemHandling& problemHandler) const
{
    Event checked = event;
    checked.customProperties.checkValues(definitionsByID(m_customProperties), event.id, problemHandler);
    return checked;
}

} // namespace vellumark
