/*
 * Builds the outline of a span bar from a rectangle, then paints it directly or describes it as
 * layers. The rectangle is first reduced to one set of measures; the left side starts the path at
 * the bottom and runs up, the right side carries on along the top and down, and closing the path
 * adds the bottom edge. Painting and layers both begin with that path, so they agree on the shape.
 * End insets come from the same measures, which lets a caller leave room for ends that reach
 * outside the rectangle. The picker previews do just that, then fade half of the bar.
 */
#include <VellumarkCore/styles/IntervalPainter.h>

#include <VellumarkCore/styles/DrawnImage.h>
#include <VellumarkCore/styles/OptionSwatches.h>

#include <Roza/render/SVGPainterSemantics.h>

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPathStroker>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vellumark {

namespace {

// Read by outlineOf and makeLayer alike, so a painted bar and a layered one get the same line.
// Half of the width, 0.25, falls on each side of the shape's edge.
constexpr double outlineWidth = 0.5;
constexpr double outlineMiterLimit = 10;
// Beyond this many teeth a jagged end gets taller teeth, so that a huge bar
// still makes a path of bounded size.
constexpr qint64 maximumZigzagTeeth = 10000;

// Sizes derived from one rectangle. Both the paths and the end insets read them, so how far an end
// reaches and how much room is reserved for it change together.
struct Measures {
    double minX, minY, maxX, maxY, midY, w, h;
    double r; // corner radius
    double p; // point depth
    double q; // rounding reach
    qint64 n; // zigzag teeth, even
    double t; // zigzag tooth height
    double z; // zigzag depth
};

// A bar 100 wide and 24 high gets r = 8, p = 24 ÷ 2.2 ≈ 10.9, q = 12 and 4 teeth of height 6 with
// z = 3.6. The smaller of the width and height terms wins, so on a narrow bar the two ends still
// fit: two reaches of q add up to no more than the width.
Measures measure(const Rect& rect)
{
    Measures m {};
    m.minX = rect.minX();
    m.minY = rect.minY();
    m.maxX = rect.maxX();
    m.maxY = rect.maxY();
    m.midY = rect.midY();
    m.w = rect.width();
    m.h = rect.height();
    m.r = std::min({ m.w / 3, m.h / 3, 8.0 });
    m.p = std::min(m.w / 2.2, m.h / 2.2);
    m.q = std::min(m.w / 2, m.h / 2);
    // The smallest even n of at least 4 with h ÷ n ≤ 6.
    if (std::isfinite(m.h) && m.h >= 0) {
        // Halving the problem and doubling the result keeps the count even: a height of 30 gives 2
        // × ceil(2.5) = 6 teeth of height 5.
        const double teeth = 2 * std::ceil(m.h / 12);
        // The upper limit is applied while the count is still a double, since converting a double
        // too large for qint64 is undefined. A height of 0 ends up with 4 teeth of height 0.
        m.n = std::clamp(qint64(std::min(teeth, double(maximumZigzagTeeth))), qint64(4), maximumZigzagTeeth);
        m.t = m.h / double(m.n);
    } else {
        // With n at 0 the tooth loops make no pass, and the NaN carries over into z.
        m.n = 0;
        m.t = std::numeric_limits<double>::quiet_NaN();
    }
    m.z = 0.6 * m.t;
    return m;
}

// Tests the four edges, from which the other measures follow; shapePath and roundedRectOf give up
// early when it fails.
bool isFinite(const Measures& m)
{
    return std::isfinite(m.minX) && std::isfinite(m.minY) && std::isfinite(m.maxX) && std::isfinite(m.maxY);
}

// A line toward the corner, then an arc of the radius tangent to the lines
// current point → corner and corner → second point. Degenerate corners (no
// radius, a line of no length, or lines in one direction) become a line to
// the corner.
void addTangentArc(QPainterPath& path, QPointF corner, QPointF second, double radius)
{
    // The path needs a current point already, because the first of the two tangent lines starts
    // there.
    const QPointF current = path.currentPosition();
    const QPointF a = current - corner;
    const QPointF b = second - corner;
    const double lengthA = std::hypot(a.x(), a.y());
    const double lengthB = std::hypot(b.x(), b.y());
    // Written as a negated comparison so that a NaN radius also takes the plain corner.
    if (!(radius > 0) || lengthA == 0 || lengthB == 0) {
        path.lineTo(corner);
        return;
    }
    const QPointF u = a / lengthA;
    const QPointF v = b / lengthB;
    // Rounding can push the dot product of two unit vectors slightly past 1, for which acos would
    // return NaN.
    const double cosine = std::clamp(u.x() * v.x() + u.y() * v.y(), -1.0, 1.0);
    const double angle = std::acos(cosine);
    // At an angle near 0 the tangent below would be a divisor of almost zero; near 180 degrees u +
    // v has almost no length and gives no direction for the centre.
    if (angle < 1e-9 || std::numbers::pi - angle < 1e-9) {
        path.lineTo(corner);
        return;
    }
    // For a right angle tan(45°) is 1, so the arc starts and ends one radius from the corner, and
    // the centre lies radius × √2 along the bisector.
    const double distance = radius / std::tan(angle / 2);
    const QPointF start = corner + u * distance;
    const QPointF end = corner + v * distance;
    QPointF bisector = u + v;
    bisector /= std::hypot(bisector.x(), bisector.y());
    const QPointF center = corner + bisector * (radius / std::sin(angle / 2));

    path.lineTo(start);
    // Qt's angles run counter-clockwise on screen, with y pointing down.
    const auto degrees = [&center](QPointF point) {
        return std::atan2(-(point.y() - center.y()), point.x() - center.x()) * 180 / std::numbers::pi;
    };
    // The two angles may lie on either side of the ±180 seam, so the difference is brought into
    // the range above -180 up to 180, which picks the short way round. At the bottom left corner
    // the start is at -90; an end read as 180 gives 270, which becomes -90, a clockwise quarter
    // turn.
    double sweep = degrees(end) - degrees(start);
    while (sweep > 180)
        sweep -= 360;
    while (sweep <= -180)
        sweep += 360;
    path.arcTo(
        QRectF(center.x() - radius, center.y() - radius, 2 * radius, 2 * radius), degrees(start), sweep);
}

// From the maxY edge up to the minY edge.
void addLeftSide(QPainterPath& path, SpanEventEndStyle style, const Measures& m, bool forOutline)
{
    // Slanted ends swing half the point depth to either side of the rectangle's edge, so the reach
    // outside is p ÷ 2, the value endInset reports.
    const double half = m.p / 2;
    switch (style) {
    case SpanEventEndStyle::rectangular:
        path.moveTo(m.minX, m.maxY);
        path.lineTo(m.minX, m.minY);
        break;
    case SpanEventEndStyle::roundedRect:
        path.moveTo(m.minX + m.r, m.maxY);
        addTangentArc(path, { m.minX, m.maxY }, { m.minX, m.maxY - m.r }, m.r);
        path.lineTo(m.minX, m.minY + m.r);
        addTangentArc(path, { m.minX, m.minY }, { m.minX + m.r, m.minY }, m.r);
        break;
    case SpanEventEndStyle::rounded:
        path.moveTo(m.minX + m.q, m.maxY);
        // The corner serves as control point, and the two curves meet at mid-height on the
        // rectangle's edge, so this end stays inside the rectangle.
        path.quadTo(m.minX, m.maxY, m.minX, m.minY + m.h / 2);
        path.quadTo(m.minX, m.minY, m.minX + m.q, m.minY);
        break;
    case SpanEventEndStyle::pointy:
        path.moveTo(m.minX + half, m.maxY);
        path.lineTo(m.minX - half, m.midY);
        path.lineTo(m.minX + half, m.minY);
        break;
    case SpanEventEndStyle::tiltedRight:
        path.moveTo(m.minX - half, m.maxY);
        path.lineTo(m.minX + half, m.minY);
        break;
    case SpanEventEndStyle::tiltedLeft:
        path.moveTo(m.minX + half, m.maxY);
        path.lineTo(m.minX - half, m.minY);
        break;
    case SpanEventEndStyle::inwardPointing:
        path.moveTo(m.minX - half, m.maxY);
        path.lineTo(m.minX + half, m.midY);
        path.lineTo(m.minX - half, m.minY);
        break;
    case SpanEventEndStyle::zigzag:
        path.moveTo(m.minX - m.z, m.maxY);
        if (forOutline) {
            path.lineTo(m.minX - m.z, m.minY);
        } else if (m.minY < m.maxY) {
            // Positions from the tooth count, not repeated subtraction, so
            // that rounding can neither stall nor overshoot the loop.
            const auto y
                = [&m](qint64 k) { return k >= m.n ? m.minY : std::max(m.maxY - double(k) * m.t, m.minY); };
            // Each pass adds one inner and one outer point. As n is even, the last point lands on
            // the outer side exactly at minY: with height 24 the points lie 6, 12, 18 and 24 above
            // maxY.
            for (qint64 k = 1; k < m.n; k += 2) {
                path.lineTo(m.minX + m.z, y(k));
                path.lineTo(m.minX - m.z, y(k + 1));
            }
        }
        break;
    }
}

// From the minY edge down to the maxY edge.
void addRightSide(QPainterPath& path, SpanEventEndStyle style, const Measures& m, bool forOutline)
{
    const double half = m.p / 2;
    switch (style) {
    case SpanEventEndStyle::rectangular:
        path.lineTo(m.maxX, m.minY);
        path.lineTo(m.maxX, m.maxY);
        break;
    case SpanEventEndStyle::roundedRect:
        path.lineTo(m.maxX - m.r, m.minY);
        addTangentArc(path, { m.maxX, m.minY }, { m.maxX, m.minY + m.r }, m.r);
        path.lineTo(m.maxX, m.maxY - m.r);
        addTangentArc(path, { m.maxX, m.maxY }, { m.maxX - m.r, m.maxY }, m.r);
        break;
    case SpanEventEndStyle::rounded:
        path.lineTo(m.maxX - m.q, m.minY);
        path.quadTo(m.maxX, m.minY, m.maxX, m.minY + m.h / 2);
        path.quadTo(m.maxX, m.maxY, m.maxX - m.q, m.maxY);
        break;
    case SpanEventEndStyle::pointy:
        path.lineTo(m.maxX - half, m.minY);
        path.lineTo(m.maxX + half, m.midY);
        path.lineTo(m.maxX - half, m.maxY);
        break;
    case SpanEventEndStyle::tiltedRight:
        path.lineTo(m.maxX + half, m.minY);
        path.lineTo(m.maxX - half, m.maxY);
        break;
    case SpanEventEndStyle::tiltedLeft:
        path.lineTo(m.maxX - half, m.minY);
        path.lineTo(m.maxX + half, m.maxY);
        break;
    case SpanEventEndStyle::inwardPointing:
        path.lineTo(m.maxX + half, m.minY);
        path.lineTo(m.maxX - half, m.midY);
        path.lineTo(m.maxX + half, m.maxY);
        break;
    case SpanEventEndStyle::zigzag:
        if (forOutline) {
            // The envelope slopes out over the first tooth, runs straight down along the tips and
            // slopes back over the last, whereas the left side is a single straight line through
            // its outer points.
            path.lineTo(m.maxX - m.z, m.minY);
            path.lineTo(m.maxX + m.z, m.minY + m.t);
            path.lineTo(m.maxX + m.z, m.maxY - m.t);
            path.lineTo(m.maxX - m.z, m.maxY);
        } else {
            path.lineTo(m.maxX - m.z, m.minY);
            if (m.minY < m.maxY) {
                const auto y = [&m](qint64 k) {
                    return k >= m.n ? m.maxY : std::min(m.minY + double(k) * m.t, m.maxY);
                };
                // Even points sit on the inner side here and on the outer side at the left, so
                // both jagged edges lean the same way at the same height and the bar looks cut by
                // one repeated line.
                for (qint64 k = 1; k < m.n; k += 2) {
                    path.lineTo(m.maxX + m.z, y(k));
                    path.lineTo(m.maxX - m.z, y(k + 1));
                }
            }
        }
        break;
    }
}

// Turns the line into an area, so draw can fill it without touching the painter's pen.
QPainterPath outlineOf(const QPainterPath& path)
{
    QPainterPathStroker stroker;
    stroker.setWidth(outlineWidth);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(qtMiterJoin);
    stroker.setMiterLimit(outlineMiterLimit);
    return stroker.createStroke(path);
}

// Only the alpha of the two stops has an effect, because the gradient is used to scale what is
// already drawn; its black never shows.
std::function<QIcon(SpanEventEndStyle, Size)> previewPainter(bool leftEnd)
{
    QLinearGradient gradient;
    gradient.setColorAt(0, QColor(0, 0, 0, 255));
    gradient.setColorAt(1, QColor(0, 0, 0, 0));
    return [gradient, leftEnd](SpanEventEndStyle style, Size size) {
        return drawnImage(size, [gradient, leftEnd, style](QPainter& painter, const Rect& rect) {
            // The bar is shortened on the previewed side so that the part reaching outside it
            // still fits in the image. A pointed end in a 40 by 24 image has an inset of about
            // 5.45, leaving a bar about 34.5 wide.
            const double inset = IntervalPainter::endInset(style, rect);
            const Rect bar = leftEnd
                ? Rect(rect.minX() + inset, rect.minY(), rect.width() - inset, rect.height())
                : Rect(rect.minX(), rect.minY(), rect.width() - inset, rect.height());
            IntervalPainter painterForEnd;
            painterForEnd.leftEndStyle = leftEnd ? style : SpanEventEndStyle::rectangular;
            painterForEnd.rightEndStyle = leftEnd ? SpanEventEndStyle::rectangular : style;
            painterForEnd.fillColor = labelTextColor();
            painterForEnd.draw(painter, bar);

            // The gradient runs over half the bar and is not extended past its
            // ends: the other half, and what lies beyond, stay as drawn.
            const double fromX = bar.midX();
            const double toX = leftEnd ? bar.maxX() : bar.minX();
            QLinearGradient band = gradient;
            band.setStart(fromX, bar.minY());
            band.setFinalStop(toX, bar.minY());
            painter.save();
            // Multiplies the existing pixels by the alpha of the band, so the bar has to be
            // painted before this step.
            painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            // For a right end the fade runs from the middle to the left, so toX is the smaller
            // value and the rectangle has to be put in order.
            const double left = std::min(fromX, toX);
            painter.fillRect(QRectF(left, rect.minY(), std::abs(toX - fromX), rect.height()), band);
            painter.restore();
        });
    };
}

} // namespace

IntervalPainter IntervalPainter::fromStyle(const EventStyle& style)
{
    // The values are matched to fields by position. The two ends have the same type, so swapping
    // them would still compile.
    return IntervalPainter { style.leftEndStyle, style.rightEndStyle, style.spanVerticalLayout,
        style.spanFillPattern, style.timeboxColor.cgColor() };
}

QPainterPath IntervalPainter::shapePath(const Rect& rect, bool forOutline) const
{
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    const Measures m = measure(rect);
    if (!isFinite(m))
        return path;
    // A thin bar ignores both end styles; endCapInset has to follow the same rule.
    const bool thin = verticalLayout != SpanEventVerticalLayout::fullHeight;
    addLeftSide(path, thin ? SpanEventEndStyle::rounded : leftEndStyle, m, forOutline);
    addRightSide(path, thin ? SpanEventEndStyle::rounded : rightEndStyle, m, forOutline);
    path.closeSubpath();
    return path;
}

void IntervalPainter::draw(QPainter& painter, const Rect& rect) const
{
    painter.save();
    const QPainterPath path = shapePath(rect);
    const QPainterPath outline = outlineOf(path);
    // The pattern covers the bounds of the path rather than the rectangle, so that it also fills
    // the tips reaching outside.
    const QPainterPath pattern = fillPatternPath(fillPattern, Rect::from(path.boundingRect()));
    const QColor color = fillColor.toQColor();
    // The outline is filled before the clip is set, as clipping to the shape would cut away its
    // outer half. IntersectClip then narrows the caller's clip instead of replacing it.
    painter.fillPath(outline, color);
    painter.setClipPath(path, Qt::IntersectClip);
    painter.fillPath(pattern, color);
    painter.restore();
}

ShapeLayer IntervalPainter::makeLayer(const Rect& rect) const
{
    const QPainterPath path = shapePath(rect);

    ShapeLayer outlineLayer;
    outlineLayer.path = path;
    outlineLayer.roundedRect = roundedRectOf(rect);
    outlineLayer.strokeColor = fillColor;
    outlineLayer.lineWidth = outlineWidth;
    outlineLayer.lineCap = Qt::RoundCap;
    outlineLayer.lineJoin = Qt::MiterJoin;
    outlineLayer.miterLimit = outlineMiterLimit;

    // A solid fill is the shape itself: masking a filled rectangle with the
    // shape draws the same, at the cost of a clip path per bar.
    if (fillPattern == FillPattern::solid) {
        outlineLayer.fillColor = fillColor;
        return outlineLayer;
    }

    ShapeLayer mask;
    mask.path = path;
    mask.fillColor = Color::sRGB(0, 0, 0, 1);

    ShapeLayer patternLayer;
    patternLayer.path = fillPatternPath(fillPattern, Rect::from(path.boundingRect()));
    patternLayer.fillColor = fillColor;
    patternLayer.mask = std::make_shared<const ShapeLayer>(std::move(mask));

    // Pattern and outline share one colour, so which of the two is painted first makes no
    // difference to the result.
    ShapeLayer group;
    group.sublayers.push_back(std::move(patternLayer));
    group.sublayers.push_back(std::move(outlineLayer));
    return group;
}

std::optional<ShapeLayer::RoundedRect> IntervalPainter::roundedRectOf(const Rect& rect) const
{
    // The negated comparisons turn away NaN edges along with empty rectangles.
    if (verticalLayout != SpanEventVerticalLayout::fullHeight || !(rect.minX() < rect.maxX())
        || !(rect.minY() < rect.maxY()))
        return std::nullopt;
    const Measures m = measure(rect);
    if (!isFinite(m))
        return std::nullopt;
    // A square end counts as radius 0, so a 100 by 24 bar with a rounded-rectangle left end and a
    // square right end gives radii 8 and 0. Any other end yields nothing, and with it the whole
    // result.
    const auto radius = [&m](SpanEventEndStyle style) -> std::optional<double> {
        switch (style) {
        case SpanEventEndStyle::rectangular:
            return 0.0;
        case SpanEventEndStyle::roundedRect:
            return m.r;
        default:
            return std::nullopt;
        }
    };
    const std::optional<double> left = radius(leftEndStyle);
    const std::optional<double> right = radius(rightEndStyle);
    if (!left || !right)
        return std::nullopt;
    return ShapeLayer::RoundedRect { rect, *left, *right };
}

double IntervalPainter::endInset(SpanEventEndStyle style, const Rect& rect)
{
    const Measures m = measure(rect);
    switch (style) {
    case SpanEventEndStyle::rectangular:
    case SpanEventEndStyle::roundedRect:
    case SpanEventEndStyle::rounded:
        return 0;
    case SpanEventEndStyle::pointy:
    case SpanEventEndStyle::tiltedRight:
    case SpanEventEndStyle::tiltedLeft:
    case SpanEventEndStyle::inwardPointing:
        return m.p / 2;
    case SpanEventEndStyle::zigzag:
        return m.z;
    }
    // Reached only by a value that has no case above.
    return 0;
}

double IntervalPainter::endCapInset(Side side, const EventStyle& style, const Rect& rect)
{
    // shapePath gives thin bars rounded ends, whose inset is 0 whatever the style asks for.
    if (style.spanVerticalLayout != SpanEventVerticalLayout::fullHeight)
        return 0;
    return endInset(side == Side::left ? style.leftEndStyle : style.rightEndStyle, rect);
}

std::function<QIcon(SpanEventEndStyle, Size)> gradientPreviewPainter()
{
    return previewPainter(true);
}

std::function<QIcon(SpanEventEndStyle, Size)> gradientPreviewPainter2()
{
    return previewPainter(false);
}

} // namespace vellumark
