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
        // The start of the baseline from the frame's linesOrigin; origin()
        // gives it in layout coordinates.
        Point offset;
        TextLine line;

        bool operator==(const PlacedLine&) const = default;
    };

    // Given a line's box moved to its origin, where that box's top-left corner is drawn.
    using Positioning = std::function<Point(const Rect& box)>;

    Rect frame = Rect::null();
    // Where the lines' offsets start from. Moving the frame moves this, not
    // each line: a placed label moved down need not read its lines.
    Point linesOrigin { 0, 0 };
    // Some text was truncated, clipped or left out.
    bool contentWasTruncated = false;
    // Some source text holds a link; only then are link areas looked for.
    bool containsAnyHyperlinks = false;
    std::vector<PlacedLine> lines;

    // The start of the line's baseline in layout coordinates.
    Point origin(const PlacedLine& placed) const
    {
        return { linesOrigin.x + placed.offset.x, linesOrigin.y + placed.offset.y };
    }
    // Moves the frame and its lines.
    void moveBy(double dx, double dy)
    {
        frame = frame.offsetBy(dx, dy);
        linesOrigin = { linesOrigin.x + dx, linesOrigin.y + dy };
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
