#pragma once

#include <Platform/geometry/Rect.h>

#include <optional>

namespace vellumark {

// What the player controller needs of the view that shows the playhead
// needle. The timeline view adopts it; the controller holds it weakly.
class TimelinePlayerHost {
public:
    virtual ~TimelinePlayerHost() = default;

    // The needle's x in layout (body) coordinates; none while no needle shows.
    virtual std::optional<double> playheadX() const = 0;
    // Every write repositions the needle; none hides it.
    virtual void setPlayheadX(std::optional<double> x) = 0;
    // The part of the body the user sees, in layout coordinates.
    virtual Rect visibleBodyRect() const = 0;
    // Scrolls, without animation, so that the current playheadX sits at the
    // horizontal centre of the visible area; nothing while it is none.
    virtual void centerPlayhead() = 0;
};

} // namespace vellumark
