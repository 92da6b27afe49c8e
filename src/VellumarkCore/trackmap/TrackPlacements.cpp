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

void visitTrackPlacements(const DocumentElementCollection<Event>& events,
    const DocumentElementCollection<Section>& sections,
    const TrackGroupEntry::SectionPlacement& sectionPlaced,
    const TrackGroupEntry::EventPlacement& eventPlaced)
{
    qsizetype depth = 0;
    const TrackGroupEntry root = buildSectionGroupTree(
        sections, std::nullopt, depth, false, sortedEventsBySection(events), EventFilter::any(), false);
    root.visitTracks(0, sectionPlaced, eventPlaced);
}

} // namespace vellumark
