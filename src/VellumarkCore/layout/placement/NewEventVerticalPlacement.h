#pragma once

#include "VellumarkCore/elements/DocumentElementID.h"
#include "VellumarkCore/elements/Event.h"
#include "VellumarkCore/elements/Section.h"

#include <optional>
#include <variant>

namespace vellumark {

// On which row of the track map new events go; event insertion resolves it
// into tracks.
struct NewEventVerticalPlacement {
    using SectionID = DocumentElementID<Section>;
    using EventID = DocumentElementID<Event>;

    // The row at a vertical position of the layout.
    struct AtAbsoluteY {
        double y = 0;
        bool operator==(const AtAbsoluteY&) const = default;
    };
    // The row at an offset among the shown rows of a section (none: the root).
    struct AtOffset {
        int offset = 0;
        std::optional<SectionID> ofSection;
        bool operator==(const AtOffset&) const = default;
    };
    // New rows after the last row of a section.
    struct NewAtEnd {
        std::optional<SectionID> section;
        bool operator==(const NewAtEnd&) const = default;
    };
    // Below the row that holds an event.
    struct BelowTrackContaining {
        EventID event;
        bool operator==(const BelowTrackContaining&) const = default;
    };
    // The same for event insertion; a case of its own for its callers.
    struct BelowTrackContainingButInSameSectionAs {
        EventID event;
        bool operator==(const BelowTrackContainingButInSameSectionAs&) const = default;
    };

    std::variant<AtAbsoluteY, AtOffset, NewAtEnd, BelowTrackContaining,
        BelowTrackContainingButInSameSectionAs>
        value;

    static NewEventVerticalPlacement atAbsoluteY(double y) { return { AtAbsoluteY { y } }; }
    static NewEventVerticalPlacement atOffset(int offset, std::optional<SectionID> ofSection)
    {
        return { AtOffset { offset, std::move(ofSection) } };
    }
    static NewEventVerticalPlacement newAtEnd(std::optional<SectionID> section)
    {
        return { NewAtEnd { std::move(section) } };
    }
    static NewEventVerticalPlacement belowTrackContaining(EventID event)
    {
        return { BelowTrackContaining { std::move(event) } };
    }
    static NewEventVerticalPlacement belowTrackContainingButInSameSectionAs(EventID event)
    {
        return { BelowTrackContainingButInSameSectionAs { std::move(event) } };
    }

    bool operator==(const NewEventVerticalPlacement&) const = default;
};

} // namespace vellumark
