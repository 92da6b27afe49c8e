#include <QvAppKitExtensions/declarative/ZigZagUnderline.h>

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace vellumark {

std::vector<QPointF> zigZagCorners(const QRectF& rect, double zig)
{
    std::vector<QPointF> corners { QPointF(rect.left(), rect.bottom()) };
    if (!(zig > 0))
        return corners;
    for (long i = 1;; ++i) {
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

QColor ZigZagUnderline::lineColor() const
{
    if (m_differentiateWithoutColor)
        return palette().color(QPalette::PlaceholderText);
    return QColor::fromRgbF(1.0f, 0.176f, 0.333f);
}

void ZigZagUnderline::paintEvent(QPaintEvent*)
{
    const std::vector<QPointF> corners = zigZagCorners(QRectF(rect()), m_zig);
    if (corners.size() < 2)
        return;
    QPainterPath path(corners.front());
    for (std::size_t i = 1; i < corners.size(); ++i)
        path.lineTo(corners[i]);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(lineColor(), 1);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    pen.setMiterLimit(10);
    painter.setPen(pen);
    painter.drawPath(path);
}

} // namespace vellumark
