#include <Roza/render/SVGPainterSemantics.h>

#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>

#include <algorithm>
#include <cmath>

namespace vellumark {

namespace {

// Stands for a zero dash length: long enough for Qt to draw the dash's caps,
// too short to show.
constexpr qreal tinyDash = 1e-6;
// The width of a sharp edge between two stops at one position.
constexpr double stopEdge = 1e-6;

double clampedUnit(double value)
{
    if (std::isnan(value))
        return 0;
    return std::clamp(value, 0.0, 1.0);
}

// The path with each open subpath (one that does not end where it began)
// carried on a little past its end along its last direction, so that a dash
// beginning exactly at the end keeps the length Qt needs to draw it.
QPainterPath extendedOpenEnds(const QPainterPath& path, qreal step)
{
    QPainterPath result;
    const int count = path.elementCount();
    const auto finish = [&](int start, int end) {
        if (end - start < 2)
            return;
        const QPointF first = path.elementAt(start);
        const QPointF last = path.elementAt(end - 1);
        if (first.x() == last.x() && first.y() == last.y())
            return;
        for (int i = end - 2; i >= start; --i) {
            const QPointF before = path.elementAt(i);
            const double distance = std::hypot(last.x() - before.x(), last.y() - before.y());
            if (distance > 0) {
                result.lineTo(last + (last - before) / distance * step);
                return;
            }
        }
    };
    int start = 0;
    for (int i = 0; i < count; ++i) {
        const QPainterPath::Element element = path.elementAt(i);
        switch (element.type) {
        case QPainterPath::MoveToElement:
            finish(start, i);
            start = i;
            result.moveTo(element);
            break;
        case QPainterPath::LineToElement:
            result.lineTo(element);
            break;
        case QPainterPath::CurveToElement:
            result.cubicTo(element, path.elementAt(i + 1), path.elementAt(i + 2));
            i += 2;
            break;
        case QPainterPath::CurveToDataElement:
            break;
        }
    }
    finish(start, count);
    result.setFillRule(path.fillRule());
    return result;
}

} // namespace

QtDashPattern qtDashPattern(const QList<double>& lengths, double phase, double lineWidth)
{
    if (lengths.isEmpty() || !(lineWidth > 0) || !std::isfinite(lineWidth))
        return {};
    double total = 0;
    for (double length : lengths) {
        if (!(length >= 0) || !std::isfinite(length))
            return {};
        total += length;
    }
    if (total == 0)
        return {};
    QtDashPattern result;
    const int repeats = lengths.size() % 2 == 1 ? 2 : 1;
    for (int i = 0; i < repeats; ++i) {
        for (double length : lengths)
            result.pattern.append(length / lineWidth);
    }
    // A zero length borrows its tiny length from its neighbour in the same
    // period (the gap after a dash, the dash before a gap), so that the
    // pattern keeps its period and dashes stay where they belong however
    // long the path.
    const qsizetype count = result.pattern.size();
    for (qsizetype i = 0; i < count; ++i) {
        if (result.pattern[i] > 0)
            continue;
        result.pattern[i] = tinyDash;
        qreal& neighbour = result.pattern[i % 2 == 0 ? (i + 1) % count : i - 1];
        if (neighbour > 2 * tinyDash)
            neighbour -= tinyDash;
    }
    result.offset = std::isfinite(phase) ? phase / lineWidth : 0;
    return result;
}

void strokePathWithPen(QPainter& painter, const QPainterPath& path)
{
    const QPen& pen = painter.pen();
    if (pen.style() == Qt::NoPen || !(pen.widthF() > 0))
        return;
    const QPainterPathStroker stroker(pen);
    const bool dashed = pen.style() == Qt::CustomDashLine && !pen.dashPattern().isEmpty();
    if (dashed && pen.capStyle() != Qt::FlatCap)
        painter.fillPath(
            stroker.createStroke(extendedOpenEnds(path, 2 * tinyDash * pen.widthF())), pen.brush());
    else
        painter.fillPath(stroker.createStroke(path), pen.brush());
}

QGradientStops orderedGradientStops(const QList<std::pair<double, QColor>>& stops)
{
    // Positions as the renderer means them: clamped, never decreasing.
    QList<std::pair<double, QColor>> placed;
    double largest = 0;
    for (const auto& [offset, color] : stops) {
        largest = std::max(largest, clampedUnit(offset));
        placed.append({ largest, color });
    }

    QGradientStops result;
    const auto append = [&result](double position, const QColor& color) {
        if (result.isEmpty() || position > result.last().first)
            result.append({ position, color });
    };
    for (qsizetype first = 0; first < placed.size();) {
        qsizetype last = first;
        while (last + 1 < placed.size() && placed[last + 1].first == placed[first].first)
            ++last;
        const double position = placed[first].first;
        if (first == last) {
            append(position, placed[first].second);
        } else if (position < 1) {
            // Stops in between a run have no width and show nowhere.
            append(position, placed[first].second);
            const double after = position + stopEdge;
            if (last + 1 >= placed.size() || after < placed[last + 1].first)
                append(std::min(after, 1.0), placed[last].second);
        } else {
            append(1 - stopEdge, placed[first].second);
            append(1, placed[last].second);
        }
        first = last + 1;
    }
    return result;
}

QRectF clipBoundingBox(const QPainter& painter)
{
    bool invertible = false;
    const QTransform toUser = painter.combinedTransform().inverted(&invertible);
    if (!invertible)
        return {};
    QRectF bounds = toUser.mapRect(QRectF(painter.viewport()));
    if (painter.hasClipping())
        bounds &= painter.clipBoundingRect();
    return bounds;
}

bool hasUsableTransform(const QPainter& painter)
{
    const QTransform m = painter.combinedTransform();
    const double values[]
        = { m.m11(), m.m12(), m.m13(), m.m21(), m.m22(), m.m23(), m.m31(), m.m32(), m.m33() };
    for (double value : values) {
        if (!std::isfinite(value))
            return false;
    }
    return m.determinant() != 0 && std::isfinite(m.determinant());
}

QColor sRGBColor(double red, double green, double blue, double alpha)
{
    return QColor::fromRgbF(static_cast<float>(clampedUnit(red)), static_cast<float>(clampedUnit(green)),
        static_cast<float>(clampedUnit(blue)), static_cast<float>(clampedUnit(alpha)));
}

} // namespace vellumark
