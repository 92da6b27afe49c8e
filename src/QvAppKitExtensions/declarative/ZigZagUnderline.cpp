/*
 * Computes the corners of a zig-zag line, strokes them as a path and picks the colour. The
 * widget's paint event passes its own rectangle to the same free functions that other views can
 * call, so both kinds of mark share one geometry.
 */
#include <QvAppKitExtensions/declarative/ZigZagUnderline.h>

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace vellumark {

std::vector<QPointF> zigZagCorners(const QRectF& rect, double zig)
{
    std::vector<QPointF> corners { QPointF(rect.left(), rect.bottom()) };
    // Written as a negation so that NaN is refused along with zero and negative steps; with a zero
    // step x would never pass the right edge.
    if (!(zig > 0))
        return corners;
    for (long i = 1;; ++i) {
        // Each x comes from the index rather than from adding up steps, so rounding errors do not
        // accumulate. With left 0, right 10, bottom 10 and zig 3 the corners are (0,10), (3,7),
        // (6,10) and (9,7); x = 12 ends the loop.
        const double x = i == 1 ? rect.left() + zig : std::fma(double(i), zig, rect.left());
        if (x > rect.right())
            break;
        corners.emplace_back(x, i % 2 == 1 ? rect.bottom() - zig : rect.bottom());
        if (x == rect.right())
            break;
    }
    return corners;
}

ZigZagUnderline::ZigZagUnderline(double zig, QWidget* parent)
    : QWidget(parent)
    , m_zig(zig)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ZigZagUnderline::setDifferentiateWithoutColor(bool on)
{
    m_differentiateWithoutColor = on;
    update();
}

void drawZigZag(QPainter& painter, const QRectF& rect, double zig, const QColor& color)
{
    const std::vector<QPointF> corners = zigZagCorners(rect, zig);
    if (corners.size() < 2)
        return;
    QPainterPath path(corners.front());
    for (std::size_t i = 1; i < corners.size(); ++i)
        path.lineTo(corners[i]);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(color, 1);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    pen.setMiterLimit(10);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    painter.restore();
}

QColor zigZagColor(const QPalette& palette, bool differentiateWithoutColor)
{
    if (differentiateWithoutColor)
        return palette.color(QPalette::PlaceholderText);
    return QColor::fromRgbF(1.0f, 0.176f, 0.333f);
}

QColor ZigZagUnderline::lineColor() const
{
    return zigZagColor(palette(), m_differentiateWithoutColor);
}

void ZigZagUnderline::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    drawZigZag(painter, QRectF(rect()), m_zig, lineColor());
}

} // namespace vellumark
