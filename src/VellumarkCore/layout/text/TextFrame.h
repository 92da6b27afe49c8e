#pragma once

#include "VellumarkCore/layout/text/ActiveRegion.h"
#include "VellumarkCore/layout/text/TextLine.h"

#include <Platform/geometry/Color.h>
#include <Platform/geometry/Rect.h>

#include <functional>
#include <optional>
#include <vector>

class QPainter;

namespace vellumark {

struct BackgroundMap;

// A finished block of set text: lines, each with the start of its baseline,
// and the rectangle they cover, in layout coordinates.
struct TextFrame {
    struct PlacedLine {
        // The start of the baseline from the frame rectangle's origin (from
        // the layout's origin while the frame is null); origin() gives it in
        // layout coordinates.
        Point offset;
        TextLine line;

        bool operator==(const PlacedLine&) const = default;
    };

    // Given a line's box moved to its origin, where that box's top-left corner is drawn.
    using Positioning = std::function<Point(const Rect& box)>;

    // The lines' offsets start from its origin: moving the frame moves them
    // all, so a placed label moved down need not read its lines.
    Rect frame = Rect::null();
    // Some text was truncated, clipped or left out.
    bool contentWasTruncated = false;
    // Some source text holds a link; only then are link areas looked for.
    bool containsAnyHyperlinks = false;
    std::vector<PlacedLine> lines;

    // The start of the line's baseline in layout coordinates.
    Point origin(const PlacedLine& placed) const
    {
        if (frame.isNull())
            return placed.offset;
        return { frame.origin.x + placed.offset.x, frame.origin.y + placed.offset.y };
    }
    // Moves the frame and its lines.
    void moveBy(double dx, double dy)
    {
        // A null rectangle does not move, so its lines move one by one.
        if (frame.isNull()) {
            for (PlacedLine& placed : lines)
                placed.offset = { placed.offset.x + dx, placed.offset.y + dy };
            return;
        }
        frame = frame.offsetBy(dx, dy);
    }

    // Draws every line, each clipped to its box. With a colour, in that
    // colour; without one, once per background region under the frame,
    // clipped to the region and in black or white, whichever reads better on
    // it. The painter's state is restored afterwards.
    void draw(QPainter& painter, const std::optional<Color>& color, const BackgroundMap& backgroundMap,
        const Positioning& position) const;

    // The link areas of the frame in layout coordinates, owned by owner.
    std::vector<ActiveRegion> linkRegions(const OpaqueDocumentElementID& ownedBy) const;

    bool operator==(const TextFrame&) const = default;
};

} // namespace vellumark
