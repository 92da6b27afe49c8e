#include "VellumarkCore/render/DrawingContext.h"

#include <VellumarkCore/layout/text/TypesetLine.h>

#include <Roza/render/SVGPainterSemantics.h>

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QVarLengthArray>

#include <QtGui/private/qpdf_p.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vellumark {

DrawingContext::DrawingContext(QPainter& painter)
    : m_painter(painter)
{
}

void DrawingContext::save()
{
    m_painter.save();
    m_stack.append({ m_fill, m_stroke });
}

void DrawingContext::restore()
{
    m_painter.restore();
    if (!m_stack.isEmpty()) {
        std::tie(m_fill, m_stroke) = m_stack.takeLast();
    }
}

void DrawingContext::clipTo(const Rect& rect)
{
    m_painter.setClipRect(rect.isNull() ? QRectF() : rect.toQRectF(), Qt::IntersectClip);
}

void DrawingContext::translate(double dx, double dy)
{
    m_painter.translate(dx, dy);
}

void DrawingContext::scale(double sx, double sy)
{
    m_painter.scale(sx, sy);
}

QTransform DrawingContext::deviceTransform() const
{
    return m_painter.combinedTransform();
}

void DrawingContext::setFillColor(const Color& color)
{
    m_fill = color;
}

void DrawingContext::setStrokeColor(const Color& color)
{
    m_stroke.color = color;
}

void DrawingContext::setLineWidth(double width)
{
    m_stroke.width = width;
}

void DrawingContext::setLineDash(const QList<double>& lengths, double phase)
{
    m_stroke.dashes = lengths;
    m_stroke.phase = phase;
}

bool DrawingContext::setLineStyle(const GridlineStyle& style, double phase, const Color& color)
{
    switch (style.kind) {
    case GridlineStyle::Kind::none:
        return false;
    case GridlineStyle::Kind::solid:
        setLineDash({}, 0);
        break;
    case GridlineStyle::Kind::dotted:
        setLineDash({ 2, 2 }, std::remainder(phase, 4.0));
        break;
    case GridlineStyle::Kind::dashed:
        setLineDash({ 6, 3 }, std::remainder(phase, 9.0));
        break;
    }
    setStrokeColor(color);
    setLineWidth(style.lineWidth());
    return true;
}

void DrawingContext::fillRect(const Rect& rect)
{
    fillRect(rect, m_fill);
}

void DrawingContext::fillRect(const Rect& rect, const Color& color)
{
    if (rect.isEmpty())
        return;
    m_painter.fillRect(rect.toQRectF(), color.toQColor());
}

void DrawingContext::strokeSegment(Point from, Point to)
{
    // Gridlines and dividers run along an axis: their dashes are rectangles, filled in one call,
    // which costs a fraction of stroking a long dashed path.
    if ((from.x == to.x || from.y == to.y) && m_stroke.width > 0 && std::isfinite(m_stroke.width)) {
        // A PDF says a dashed line in one stroke with a dash array; a long dotted gridline filled as
        // rectangles would be thousands of them. The PDF writer strokes natively only with an opaque pen.
        const QColor color = m_stroke.color.toQColor();
        QPaintEngine* engine = m_painter.paintEngine();
        if (engine && engine->type() == QPaintEngine::Pdf && color.alpha() == 255) {
            strokeAxisAlignedNatively(from, to, color);
            return;
        }
        fillAxisAlignedDashes(from, to);
        return;
    }
    QPainterPath path;
    path.moveTo(from.x, from.y);
    path.lineTo(to.x, to.y);
    strokePath(path);
}

void DrawingContext::strokeAxisAlignedNatively(Point from, Point to, const QColor& color)
{
    // Drawn from the lower end, where the dash phase is measured from, as the filled dashes are.
    if (from.x > to.x || from.y > to.y)
        std::swap(from, to);
    QPen pen(color, m_stroke.width, Qt::SolidLine, Qt::FlatCap, qtMiterJoin);
    if (!m_stroke.dashes.isEmpty()) {
        const QtDashPattern dashes = qtDashPattern(m_stroke.dashes, m_stroke.phase, m_stroke.width);
        if (!dashes.pattern.isEmpty()) {
            pen.setDashPattern(dashes.pattern);
            pen.setDashOffset(dashes.offset);
        }
    }
    m_painter.save();
    m_painter.setPen(pen);
    m_painter.setBrush(Qt::NoBrush);
    m_painter.drawLine(QPointF(from.x, from.y), QPointF(to.x, to.y));
    m_painter.restore();
}

void DrawingContext::fillAxisAlignedDashes(Point from, Point to)
{
    const bool vertical = from.x == to.x;
    const double start = vertical ? std::min(from.y, to.y) : std::min(from.x, to.x);
    const double end = vertical ? std::max(from.y, to.y) : std::max(from.x, to.x);
    double acrossLow = (vertical ? from.x : from.y) - m_stroke.width / 2;
    double acrossHigh = acrossLow + m_stroke.width;
    // Without antialiasing, a line thinner than a device pixel under a magnification can fall between
    // pixel centres and vanish: it covers the one whole pixel its middle lies in instead.
    const QTransform device = m_painter.deviceTransform();
    if (!m_painter.testRenderHint(QPainter::Antialiasing) && device.type() <= QTransform::TxScale) {
        const double scale = vertical ? device.m11() : device.m22();
        const double shift = vertical ? device.dx() : device.dy();
        const double a = scale * acrossLow + shift;
        const double b = scale * acrossHigh + shift;
        if (scale != 0 && std::abs(b - a) < 1) {
            const double pixel = std::floor((a + b) / 2);
            acrossLow = (pixel - shift) / scale;
            acrossHigh = (pixel + 1 - shift) / scale;
            if (acrossHigh < acrossLow)
                std::swap(acrossLow, acrossHigh);
        }
    }
    const double thickness = acrossHigh - acrossLow;
    const auto piece = [&](double a, double b) {
        return vertical ? QRectF(acrossLow, a, thickness, b - a) : QRectF(a, acrossLow, b - a, thickness);
    };
    QVarLengthArray<QRectF, 64> rects;
    double total = 0;
    for (double length : m_stroke.dashes)
        total += length;
    if (m_stroke.dashes.isEmpty() || !(total > 0)) {
        rects.append(piece(start, end));
    } else {
        // The phase is how far into the pattern the line begins.
        double offset = std::fmod(m_stroke.phase, total);
        if (offset < 0)
            offset += total;
        qsizetype index = 0;
        while (offset >= m_stroke.dashes[index]) {
            offset -= m_stroke.dashes[index];
            index = (index + 1) % m_stroke.dashes.size();
        }
        double position = start;
        double remaining = m_stroke.dashes[index] - offset;
        while (position < end) {
            const double next = std::min(end, position + remaining);
            if (index % 2 == 0 && next > position)
                rects.append(piece(position, next));
            position = next;
            index = (index + 1) % m_stroke.dashes.size();
            remaining = m_stroke.dashes[index];
        }
    }
    m_painter.save();
    m_painter.setPen(Qt::NoPen);
    m_painter.setBrush(m_stroke.color.toQColor());
    m_painter.drawRects(rects.constData(), int(rects.size()));
    m_painter.restore();
}

void DrawingContext::strokeRect(const Rect& rect)
{
    if (rect.isNull())
        return;
    QPainterPath path;
    path.addRect(rect.toQRectF());
    strokePath(path);
}

void DrawingContext::strokePath(const QPainterPath& path)
{
    if (!(m_stroke.width > 0) || !std::isfinite(m_stroke.width))
        return;
    QPen pen(m_stroke.color.toQColor(), m_stroke.width, Qt::SolidLine, Qt::FlatCap, qtMiterJoin);
    if (!m_stroke.dashes.isEmpty()) {
        const QtDashPattern dashes = qtDashPattern(m_stroke.dashes, m_stroke.phase, m_stroke.width);
        if (!dashes.pattern.isEmpty()) {
            pen.setDashPattern(dashes.pattern);
            pen.setDashOffset(dashes.offset);
        }
    }
    const QPen previous = m_painter.pen();
    m_painter.setPen(pen);
    strokePathWithPen(m_painter, path);
    m_painter.setPen(previous);
}

void DrawingContext::drawImage(const QImage& image, const Rect& rect)
{
    if (image.isNull() || rect.isEmpty())
        return;
    m_painter.drawImage(rect.toQRectF(), image);
}

void DrawingContext::drawTextLine(const TypesetLine& line, Point origin)
{
    const QPen previous = m_painter.pen();
    m_painter.setPen(m_fill.toQColor());
    line.draw(m_painter, origin);
    m_painter.setPen(previous);
}

namespace {

// A rectangle whose left and right corners are quarter circles (none for a
// radius of 0), clockwise on the screen from the top edge.
QPainterPath roundedRectPath(const Rect& r, double left, double right)
{
    QPainterPath path;
    path.moveTo(r.minX() + left, r.minY());
    path.lineTo(r.maxX() - right, r.minY());
    if (right > 0)
        path.arcTo(QRectF(r.maxX() - 2 * right, r.minY(), 2 * right, 2 * right), 90, -90);
    path.lineTo(r.maxX(), r.maxY() - right);
    if (right > 0)
        path.arcTo(QRectF(r.maxX() - 2 * right, r.maxY() - 2 * right, 2 * right, 2 * right), 0, -90);
    path.lineTo(r.minX() + left, r.maxY());
    if (left > 0)
        path.arcTo(QRectF(r.minX(), r.maxY() - 2 * left, 2 * left, 2 * left), 270, -90);
    path.lineTo(r.minX(), r.minY() + left);
    if (left > 0)
        path.arcTo(QRectF(r.minX(), r.minY(), 2 * left, 2 * left), 180, -90);
    path.closeSubpath();
    return path;
}

// The area a stroke of the given width covers around a rounded rectangle:
// its outer edge is the shape moved out by half the width, each arc's radius
// grown by as much (a square corner stays square under a miter join), its
// inner edge the shape moved in. With inside, the shape itself is added.
QPainterPath outlineArea(const ShapeLayer::RoundedRect& shape, double width, bool inside)
{
    const double half = width / 2;
    const auto grown = [half](double radius) { return radius > 0 ? radius + half : 0.0; };
    QPainterPath area = roundedRectPath(
        shape.rect.insetBy(-half, -half), grown(shape.leftRadius), grown(shape.rightRadius));
    const Rect inner = shape.rect.insetBy(half, half);
    if (!inside && inner.minX() < inner.maxX() && inner.minY() < inner.maxY()) {
        area.addPath(roundedRectPath(
            inner, std::max(shape.leftRadius - half, 0.0), std::max(shape.rightRadius - half, 0.0)));
        area.setFillRule(Qt::OddEvenFill);
    }
    return area;
}

// Whether the rectangle's edges fall on device pixel boundaries.
bool onPixelGrid(const Rect& rect, const QTransform& device)
{
    if (device.type() > QTransform::TxScale)
        return false;
    const QRectF pixels = device.mapRect(rect.toQRectF());
    const auto whole = [](double v) { return std::abs(v - std::round(v)) < 1e-6; };
    return whole(pixels.left()) && whole(pixels.top()) && whole(pixels.right()) && whole(pixels.bottom());
}

} // namespace

void DrawingContext::drawShapeLayer(const ShapeLayer& layer)
{
    // Saving the painter's whole state costs more than a plain bar's drawing:
    // only a mask needs it; the pen is put back by hand.
    if (layer.mask) {
        m_painter.save();
        m_painter.setClipPath(layer.mask->path, Qt::IntersectClip);
    }
    // A rounded rectangle's outline is a ring of known shape: filled as such it costs a fraction of
    // stroking the path. When the shape is filled in the outline's opaque colour, shape and ring
    // are one area. Only for a shape whose edges lie on device pixels: between pixels the
    // rasterizer gives the edges of a ring other coverage than those of a stroke. Square corners are square
    // only under a miter join.
    const bool strokes = layer.strokeColor && layer.lineWidth > 0 && !layer.path.isEmpty();
    if (strokes && layer.roundedRect && layer.lineJoin == Qt::MiterJoin
        && layer.miterLimit >= std::numbers::sqrt2 && std::isfinite(layer.lineWidth)
        && onPixelGrid(layer.roundedRect->rect, m_painter.combinedTransform())) {
        const QColor stroke = layer.strokeColor->toQColor();
        const bool oneArea = layer.fillColor == layer.strokeColor && stroke.alpha() == 255;
        if (layer.fillColor && !oneArea)
            m_painter.fillPath(layer.path, layer.fillColor->toQColor());
        m_painter.fillPath(outlineArea(*layer.roundedRect, layer.lineWidth, oneArea), stroke);
    } else {
        if (layer.fillColor && !layer.path.isEmpty())
            m_painter.fillPath(layer.path, layer.fillColor->toQColor());
        if (strokes)
            strokeLayerPath(layer);
    }
    for (const ShapeLayer& sublayer : layer.sublayers)
        drawShapeLayer(sublayer);
    if (layer.mask)
        m_painter.restore();
}

void DrawingContext::strokeLayerPath(const ShapeLayer& layer)
{
    QPen pen(layer.strokeColor->toQColor(), layer.lineWidth, Qt::SolidLine, layer.lineCap,
        layer.lineJoin == Qt::MiterJoin ? qtMiterJoin : layer.lineJoin);
    pen.setMiterLimit(layer.miterLimit);
    const QPen previous = m_painter.pen();
    m_painter.setPen(pen);
    strokePathWithPen(m_painter, layer.path);
    m_painter.setPen(previous);
}

bool DrawingContext::isLinkableURL(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid()
        && (scheme == QLatin1String("http") || scheme == QLatin1String("https")
            || scheme == QLatin1String("mailto"));
}

bool DrawingContext::addLink(const Rect& rect, const QUrl& url)
{
    QPaintEngine* engine = m_painter.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Pdf || rect.isNull() || !isLinkableURL(url))
        return false;
    // The engine places links in device space; it knows nothing of the painter's transformation.
    const QRectF device = m_painter.combinedTransform().mapRect(rect.toQRectF());
    static_cast<QPdfEngine*>(engine)->drawHyperlink(device, url);
    return true;
}

} // namespace vellumark
