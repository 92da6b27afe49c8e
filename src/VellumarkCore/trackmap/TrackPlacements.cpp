#include "VellumarkCore/trackmap/TrackPlacements.h"

#include "VellumarkCore/filter/EventFilter.h"
#include "VellumarkCore/trackmap/TrackMap.h"

namespace vellumark {

TrackGroupEntry::SectionPlacement storeSectionPlacement(const TimelineDocument::Mutation& mutation)
{
    return [&mutation](const DocumentElementID<Section>& id,
               const std::optional<DocumentElementID<Section>>& parent, std::int64_t number) {
        std::optional<Section> section = mutation.doc().sections().lookup(id);
        if (!section || (section->track == number && section->parentID == parent))
            return;
        section->parentID = parent;
        section->track = number;
        mutation.addOrReplace(*section);
    };
}

TrackGroupEntry::EventPlacement storeEventPlacement(const TimelineDocument::Mutation& mutation)
{
    return [&mutation](const DocumentElementID<Event>& id,
               const std::optional<DocumentElementID<Section>>& sectionID, std::int64_t number) {
        std::optional<Event> event = mutation.doc().events().lookup(id);
        if (!event || (event->sectionID == sectionID && event->track == number))
            return;
        event->sectionID = sectionID;
        event->track = number;
        mutation.addOrReplace(*event);
    };
}

namespace {

using SectionID = DocumentElementID<Section>;
using EventReferences = QHash<std::optional<SectionID>, std::vector<const Event*>>;

// The shape of the section tree the track map builds: a section with the
// groups of its children, or, without children, a leaf holding its events.
struct PlacementGroup {
    std::optional<SectionID> section;
    std::vector<PlacementGroup> subgroups;
};

// TrackGroupEntry::visitTracks over a tree built without filter or packing,
// walked without building its tracks: numbered events share the track of
// their number (they come sorted by it), every other event has a track of
// its own.
std::int64_t visitGroup(const PlacementGroup& group, std::int64_t number, const EventReferences& events,
    const TrackGroupEntry::SectionPlacement& sectionPlaced, const StoredEventPlacement& eventPlaced)
{
    if (!group.subgroups.empty()) {
        for (const PlacementGroup& subgroup : group.subgroups) {
            if (subgroup.section && sectionPlaced)
                sectionPlaced(*subgroup.section, group.section, number);
            number = visitGroup(subgroup, number + 1, events, sectionPlaced, eventPlaced);
        }
        return number;
    }
    const auto found = events.constFind(group.section);
    if (found == events.cend())
        return number;
    std::optional<std::int64_t> lastStoredNumber;
    for (const Event* event : found.value()) {
        if (!event->track || event->track != lastStoredNumber)
            ++number;
        lastStoredNumber = event->track;
        if (eventPlaced)
            eventPlaced(*event, group.section, number - 1);
    }
    return number;
}

} // namespace

void visitTrackPlacements(const DocumentElementCollection<Event>& events,
    const DocumentElementCollection<Section>& sections,
    const TrackGroupEntry::SectionPlacement& sectionPlaced,
    const TrackGroupEntry::EventPlacement& eventPlaced)
{
    StoredEventPlacement placed;
    if (eventPlaced) {
        placed = [&eventPlaced](const Event& event, const std::optional<SectionID>& section,
                     std::int64_t number) { eventPlaced(event.id, section, number); };
    }
    visitTrackPlacements(events, sections, sectionPlaced, placed);
}

void visitTrackPlacements(const DocumentElementCollection<Event>& events,
    const DocumentElementCollection<Section>& sections,
    const TrackGroupEntry::SectionPlacement& sectionPlaced, const StoredEventPlacement& eventPlaced)
{
    // The events are sorted by reference and never copied: a document check
    // places every event of a document being opened.
    const PlacementGroup root = sections.mapHierarchy<PlacementGroup>(std::nullopt,
        [](const std::optional<Section>& node, const ElementPath<Section>&,
            const QList<PlacementGroup>& children) {
            return PlacementGroup { node ? std::optional(node->id) : std::nullopt,
                std::vector<PlacementGroup>(children.cbegin(), children.cend()) };
        });
    visitGroup(root, 0, sortedEventReferencesBySection(events), sectionPlaced, eventPlaced);
}

} // namespace vellumark
