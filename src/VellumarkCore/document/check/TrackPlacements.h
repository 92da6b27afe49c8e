#pragma once

#include <VellumarkCore/elements/DocumentElementID.h>

#include <QList>

#include <cstdint>
#include <optional>

namespace vellumark {

struct Event;
struct Section;

// Where the track map puts each section and each event of a document, as
// the document check writes it back.
struct TrackPlacements {
    struct SectionPlacement {
        DocumentElementID<Section> sectionID;
        std::optional<DocumentElementID<Section>> parentID;
        std::int64_t track = 0;

        bool operator==(const SectionPlacement&) const = default;
    };
    struct EventPlacement {
        DocumentElementID<Event> eventID;
        std::optional<DocumentElementID<Section>> sectionID;
        std::int64_t track = 0;

        bool operator==(const EventPlacement&) const = default;
    };

    QList<SectionPlacement> sections;
    QList<EventPlacement> events;

    bool operator==(const TrackPlacements&) const = default;
};

} // namespace vellumark
