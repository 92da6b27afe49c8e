#include <VellumarkCore/document/check/DocumentCheck.h>

#include <VellumarkCore/dates/DateFormulaError.h>
#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/elements/DocumentCheckProblemHandling.h>
#include <VellumarkCore/elements/SectionTreeFixup.h>
#include <VellumarkCore/module/CoreLocalizedStrings.h>
#include <VellumarkCore/trackmap/TrackPlacements.h>

#include <QHash>
#include <QSet>

#include <utility>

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

const Event& heldEvent(const Event& event)
{
    return event;
}

const Event& heldEvent(const Event* event)
{
    return *event;
}

// Puts back events the check changed, held as events or pointers to them.
// Many of them (a file that was never checked: every event gets its track)
// go in with one rebuild and sort of the collection instead of one
// insertion each.
template <class Held>
void storeChangedEvents(DocumentElementCollection<Event>& events, const QHash<EventID, Held>& changed)
{
    if (changed.size() <= events.count() / 16) {
        for (const Held& event : changed)
            events.insertOrReplace(heldEvent(event));
        return;
    }
    events.rebuild([&changed](const Event& event) { return changed.contains(event.id); },
        [&changed](const Event& event) { return heldEvent(changed.find(event.id).value()); },
        [](const Event&) {});
}

// Puts events into the sections given, off their tracks (the check places
// them again): one insertion each for a few, one rebuild for many.
void storeMovedToSections(DocumentElementCollection<Event>& events, const QHash<EventID, SectionID>& moved)
{
    const auto placed = [&moved](const Event& event) {
        Event result = event;
        result.sectionID = moved.value(event.id);
        result.track = std::nullopt;
        return result;
    };
    if (moved.size() <= events.count() / 16) {
        for (auto it = moved.cbegin(); it != moved.cend(); ++it) {
            if (const Event* stored = events.byKey().find(it.key()))
                events.insertOrReplace(placed(*stored));
        }
        return;
    }
    events.rebuild(
        [&moved](const Event& event) { return moved.contains(event.id); }, placed, [](const Event&) {});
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
        m_moved.insert(stored.id, { section, track });
    }

    // As storeChangedEvents: one insertion each for a few, one rebuild and
    // sort for many.
    void storeMovedEvents()
    {
        const QHash<EventID, Placement> moved = std::exchange(m_moved, {});
        const auto placed = [&moved](const Event& event) {
            Event result = event;
            const Placement& placement = moved.find(event.id).value();
            result.sectionID = placement.section;
            result.track = placement.track;
            return result;
        };
        if (moved.size() <= m_events.count() / 16) {
            for (auto it = moved.cbegin(); it != moved.cend(); ++it) {
                if (const Event* stored = m_events.byKey().find(it.key()))
                    m_events.insertOrReplace(placed(*stored));
            }
            return;
        }
        m_events.rebuild(
            [&moved](const Event& event) { return moved.contains(event.id); }, placed, [](const Event&) {});
    }

private:
    DocumentElementCollection<Section>& m_sections;
    DocumentElementCollection<Event>& m_events;
    struct Placement {
        std::optional<SectionID> section;
        std::int64_t track;
    };

    QSet<EventID>& m_bookmarked;
    QHash<EventID, Placement> m_moved;
};

} // namespace

void DocumentCheck::checkReferences(TimelineDocument& doc, DocumentCheckProblemHandling& problemHandler)
{
    fixupSectionTree(doc.m_sections, problemHandler);

    const auto sharedID = [&](const QString& id) {
        problemHandler.warning(QStringLiteral("id ") + id + QStringLiteral(" is used by multiple objects"));
    };
    for (const Section& section : doc.m_sections.inOrder()) {
        if (doc.m_events.contains(EventID(section.id.rawValue))
            || doc.m_embeddedObjects.contains(EmbeddedObjectID(section.id.rawValue)))
            sharedID(section.id.rawValue);
    }
    for (const EmbeddedObject& object : doc.m_embeddedObjects.inOrder()) {
        if (doc.m_events.contains(EventID(object.id.rawValue)))
            sharedID(object.id.rawValue);
    }

    // The repairs write into the document; the walk goes over the events
    // as they were.
    const DocumentElementCollection<Event> events = doc.m_events;
    if (doc.m_sections.isEmpty()) {
        for (const Event& event : events.inOrder()) {
            if (!event.sectionID)
                continue;
            problemHandler.warning(QStringLiteral("event ") + event.id.rawValue
                    + QStringLiteral(" references section ") + event.sectionID->rawValue
                    + QStringLiteral(", but there aren't any sections in this document"),
                [&doc, &event] {
                    doc.m_events.insertOrReplace(event.setting(&Event::sectionID, std::nullopt));
                });
        }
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
                message = QStringLiteral("event ") + event.id.rawValue
                    + QStringLiteral(" has no section ID, but this is a sectioned document");
            } else if (!doc.m_sections.contains(*event.sectionID)) {
                message = QStringLiteral("event ") + event.id.rawValue
                    + QStringLiteral(" references section ") + event.sectionID->rawValue
                    + QStringLiteral(" which does not exist");
            } else {
                message = QStringLiteral("event ") + event.id.rawValue
                    + QStringLiteral(" references non-leaf section ") + event.sectionID->rawValue;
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
        problemHandler.error(QStringLiteral("embedded object ") + object.id.rawValue
                + QStringLiteral(" references event ") + object.anchor.event.rawValue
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
    DocumentElementCollection<Event>::Builder pending(0);
    for (const Event& event : doc.m_events.inOrder()) {
        if (!holdsItsFixedDays(event))
            pending.append(event);
    }
    const DocumentElementCollection<Event> before = std::move(pending).build();
    if (before.isEmpty())
        return true;
    DocumentElementCollection<Event> computed = before;
    try {
        doc.m_dateComputer.computeDates(computed, {}, doc.m_timeContext, true, true);
    } catch (const DateFormulaError&) {
        return false;
    }
    // The computer gives an end before its start the start as its end; only
    // those events come out with another end formula.
    // Pointers into the computed copy, which outlives the store.
    QHash<EventID, const Event*> changed;
    changed.reserve(before.count());
    for (const Event& event : before.inOrder()) {
        const Event* result = computed.byKey().find(event.id);
        if (!result)
            continue;
        if (!(result->endFormula == event.endFormula)) {
            problemHandler.warning(
                QStringLiteral("event ") + event.id.rawValue + QStringLiteral(" ends before it starts"));
            if (!problemHandler.shouldRepair)
                continue;
        }
        if (!(*result == event))
            changed.insert(result->id, result);
    }
    storeChangedEvents(doc.m_events, changed);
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
