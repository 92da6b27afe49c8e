/*
 * Computes the stripes and chevrons that fill span bars and draws the sample images for fill
 * patterns and gridline styles. Pattern geometry is a plain path that may spill over the
 * rectangle, so the swatch sets a clip before filling it. The image functions wrap the drawing
 * functions in a callback for drawnImage, and the two renderers differ only in the direction they
 * pass on. Each drawing function saves the painter first and restores it last, so pens and clips
 * do not leak to the caller.
 */
#include <VellumarkCore/styles/OptionSwatches.h>

#include <VellumarkCore/styles/DrawnImage.h>

#include <Roza/render/SVGPainterSemantics.h>

#include <QPainter>
#include <QPen>

#include <cmath>

namespace vellumark {

namespace {

// Steps are measured from one shape's left edge to the next, so stripes leave gaps of 5 and
// chevrons gaps of 7.
constexpr double stripeStep = 7;
constexpr double stripeWidth = 2;
constexpr double chevronStep = 17;
constexpr double chevronWidth = 10;

// Calls add(x) for x = start + i × step while x ≤ end. Positions are
// computed from i, not by repeated addition; infinite bounds add nothing.
template <class Add> void forEachStep(double start, double end, double step, Add add)
{
    if (!std::isfinite(start) || !std::isfinite(end))
        return;
    for (qint64 i = 0;; ++i) {
        const double x = start + double(i) * step;
        // Negated so that a NaN position also stops the loop.
        if (!(x <= end))
            break;
        add(x);
    }
}

void addPolygon(QPainterPath& path, std::initializer_list<QPointF> points)
{
    // Needs at least one point, as the first is read without a check.
    const QPointF* first = points.begin();
    path.moveTo(*first);
    for (const QPointF* p = first + 1; p != points.end(); ++p)
        path.lineTo(*p);
    path.closeSubpath();
}

void strokeSegment(QPainter& painter, QPointF from, QPointF to)
{
    QPainterPath segment;
    segment.moveTo(from);
    segment.lineTo(to);
    strokePathWithPen(painter, segment);
}

QPen plainPen(const Color& color, double width)
{
    QPen pen(color.toQColor(), width, Qt::SolidLine, Qt::FlatCap, qtMiterJoin);
    pen.setMiterLimit(10);
    return pen;
}

} // namespace

QPainterPath fillPatternPath(FillPattern pattern, const Rect& rect)
{
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    const double minX = rect.minX();
    const double maxX = rect.maxX();
    const double minY = rect.minY();
    const double maxY = rect.maxY();
    const double midY = rect.midY();
    const double h = maxY - minY;
    if (!std::isfinite(minX) || !std::isfinite(maxX) || !std::isfinite(minY) || !std::isfinite(maxY))
        return path;

    switch (pattern) {
    case FillPattern::solid:
        path.addRect(rect.toQRectF());
        break;
    case FillPattern::diagonalUp:
    case FillPattern::diagonalDown: {
        // The sign of k sets the lean: with -1.1 the bottom edge is shifted to the left, so the
        // stripe rises to the right.
        const double k = pattern == FillPattern::diagonalUp ? -1.1 : 1.1;
        const double d = h / 1.1;
        const double shift = h / k;
        // Starting d early and ending d late lets slanted stripes fill the corners too. For a
        // rectangle 20 wide and 11 high, d is 10 and stripes start at -10, -3, 4, 11, 18 and 25;
        // the one at 18 runs from 18–20 at the top to 8–10 at the bottom.
        forEachStep(minX - d, maxX + d, stripeStep, [&](double x) {
            addPolygon(path,
                { { x, minY }, { x + stripeWidth, minY }, { x + stripeWidth + shift, maxY },
                    { x + shift, maxY } });
        });
        break;
    }
    case FillPattern::pointingRight:
    case FillPattern::pointingLeft: {
        const double k = pattern == FillPattern::pointingRight ? 1.1 : -1.1;
        // A chevron reaches its full shift at mid-height, so half the margin of the stripes is
        // enough. At height 11 the tip is shifted by 5.
        const double d = (h / 1.1) * 0.5;
        const double w = (h / k) * 0.5;
        forEachStep(minX - d, maxX + d, chevronStep, [&](double x) {
            addPolygon(path,
                { { x, minY }, { x + chevronWidth, minY }, { x + chevronWidth + w, midY },
                    { x + chevronWidth, maxY }, { x, maxY }, { x + w, midY } });
        });
        break;
    }
    }
    return path;
}

void drawFillPatternSwatch(QPainter& painter, FillPattern pattern, const Rect& rect)
{
    const Color text = labelTextColor();
    painter.save();
    painter.setClipRect(rect.toQRectF(), Qt::IntersectClip);
    painter.fillPath(fillPatternPath(pattern, rect), text.toQColor());
    painter.setPen(plainPen(text, 0.5));
    // A quarter is half the pen width, which keeps the whole rule inside the clip.
    strokeSegment(painter, { rect.minX(), rect.minY() + 0.25 }, { rect.maxX(), rect.minY() + 0.25 });
    strokeSegment(painter, { rect.minX(), rect.maxY() - 0.25 }, { rect.maxX(), rect.maxY() - 0.25 });
    painter.restore();
}

QIcon fillPatternSwatchImage(FillPattern pattern, Size size)
{
    return drawnImage(size,
        [pattern](QPainter& painter, const Rect& rect) { drawFillPatternSwatch(painter, pattern, rect); });
}

void drawGridlineSwatch(QPainter& painter, const GridlineStyle& style, const Rect& rect, bool vertical)
{
    const Color text = labelTextColor();
    const Color halfText = text.withAlpha(text.alpha * 0.5);
    const QPointF from = vertical ? QPointF(rect.midX(), rect.minY()) : QPointF(rect.minX(), rect.midY());
    const QPointF to = vertical ? QPointF(rect.midX(), rect.maxY()) : QPointF(rect.maxX(), rect.midY());

    painter.save();
    painter.setPen(plainPen(halfText, 0.5));
    QPainterPath frame;
    frame.addRect(rect.toQRectF());
    strokePathWithPen(painter, frame);

    // This call replaces the frame's pen, so the frame has to be stroked first. When it answers
    // false no sample pen was set, and the cross brings its own.
    if (style.configureStroke(painter, text, 0)) {
        strokeSegment(painter, from, to);
    } else {
        QPen cross = plainPen(halfText, 1);
        cross.setCapStyle(Qt::RoundCap);
        painter.setPen(cross);
        const QPointF c(rect.midX(), rect.midY());
        strokeSegment(painter, c + QPointF(2.5, 2.5), c - QPointF(2.5, 2.5));
        strokeSegment(painter, c + QPointF(-2.5, 2.5), c + QPointF(2.5, -2.5));
    }
    painter.restore();
}

QIcon gridlineSwatchImage(const GridlineStyle& style, Size size, bool vertical)
{
    // The style is captured by value, so the callback does not depend on the caller's object
    // staying alive.
    return drawnImage(size, [style, vertical](QPainter& painter, const Rect& rect) {
        drawGridlineSwatch(painter, style, rect, vertical);
    });
}

GridlineSwatchRenderer horizontalGridlineSwatchRenderer()
{
    return [](const GridlineStyle& style, Size size) { return gridlineSwatchImage(style, size, false); };
}

GridlineSwatchRenderer verticalGridlineSwatchRenderer()
{
    return [](const GridlineStyle& style, Size size) { return gridlineSwatchImage(style, size, true); };
}

} // namespace vellumark
