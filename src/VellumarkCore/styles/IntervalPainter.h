#pragma once

#include <VellumarkCore/styles/EventStyle.h>
#include <VellumarkCore/styles/ShapeLayer.h>
#include <VellumarkCore/styles/StyleOptions.h>

#include <Platform/geometry/Color.h>
#include <Platform/geometry/Rect.h>
#include <Platform/geometry/Size.h>

#include <QIcon>
#include <QPainterPath>

#include <functional>

class QPainter;

namespace vellumark {

// Draws span bars: the rectangle is the bar's body, and pointed, angled and
// jagged ends reach beyond its left and right edges by the end inset.
struct IntervalPainter {
    enum class Side { left, right };

    SpanEventEndStyle leftEndStyle = SpanEventEndStyle::rectangular;
    SpanEventEndStyle rightEndStyle = SpanEventEndStyle::rectangular;
    SpanEventVerticalLayout verticalLayout = SpanEventVerticalLayout::fullHeight;
    FillPattern fillPattern = FillPattern::solid;
    Color fillColor = Color::sRGB(1, 1, 1, 1);

    bool operator==(const IntervalPainter&) const = default;

    // The style's ends, layout and fill, in its graphic colour (white when
    // that is automatic).
    static IntervalPainter fromStyle(const EventStyle& style);

    // The bar's outline as one closed subpath, non-zero winding. Thin bars
    // (not full height) get two rounded ends. forOutline turns a jagged end
    // into an envelope without teeth. A rectangle with a coordinate that is
    // not finite gives an empty path.
    QPainterPath shapePath(const Rect& rect, bool forOutline = false) const;

    // The shape filled with the pattern and outlined 0.5 wide, all in the
    // fill colour.
    void draw(QPainter& painter, const Rect& rect) const;

    // The same drawing as layers: a group holding the pattern (filled, masked
    // by the shape) and the shape's 0.5-wide outline; for a solid fill, one
    // layer that fills the shape and strokes that outline.
    ShapeLayer makeLayer(const Rect& rect) const;
    // The shape as a rectangle with rounded corners, when both ends are
    // square or rounded-rectangle ends of a full-height bar.
    std::optional<ShapeLayer::RoundedRect> roundedRectOf(const Rect& rect) const;

    // How far an end of that style reaches beyond the rectangle.
    static double endInset(SpanEventEndStyle style, const Rect& rect);
    // 0 for thin bars, else the inset of the style's end on that side.
    static double endCapInset(Side side, const EventStyle& style, const Rect& rect);
};

// The picker images of span ends: a bar with the previewed end on the left
// (or right) and a square other end, fading out toward the far edge.
std::function<QIcon(SpanEventEndStyle, Size)> gradientPreviewPainter();
std::function<QIcon(SpanEventEndStyle, Size)> gradientPreviewPainter2();

} // namespace vellumark
