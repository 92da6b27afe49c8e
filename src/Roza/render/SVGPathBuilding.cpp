#include <Roza/render/SVGPathBuilding.h>

#include <QPainterPath>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace vellumark {

namespace {

constexpr double pi = std::numbers::pi;

// Appends the arc of the unit circle about centre from startAngle through
// sweepAngle radians (positive: increasing angles), mapped through
// transformation, as cubic Béziers of at most a quarter turn each. Like a
// graphics context's arc, it begins a subpath when the path is empty and is
// otherwise joined to the current point by a straight line.
void appendUnitCircleArc(QPainterPath& path, QPointF centre, double startAngle, double sweepAngle,
    const QTransform& transformation)
{
    const auto pointAt
        = [&](double angle) { return QPointF(centre.x() + std::cos(angle), centre.y() + std::sin(angle)); };
    const QPointF first = transformation.map(pointAt(startAngle));
    if (path.elementCount() == 0)
        path.moveTo(first);
    else if (path.currentPosition() != first)
        path.lineTo(first);

    const int segments = std::max(1, static_cast<int>(std::ceil(std::abs(sweepAngle) / (pi / 2) - 1e-9)));
    const double step = sweepAngle / segments;
    // Control-point distance of a cubic that best follows an arc of this span.
    const double k = 4.0 / 3.0 * std::tan(step / 4);
    for (int i = 0; i < segments; ++i) {
        const double a = startAngle + i * step;
        const double b = (i == segments - 1) ? startAngle + sweepAngle : a + step;
        const QPointF from = pointAt(a);
        const QPointF to = pointAt(b);
        const QPointF control1 = from + k * QPointF(-std::sin(a), std::cos(a));
        const QPointF control2 = to - k * QPointF(-std::sin(b), std::cos(b));
        path.cubicTo(transformation.map(control1), transformation.map(control2), transformation.map(to));
    }
}

// A quarter of the ellipse about centre with the given radii, its parameter
// angle increasing from startAngle.
void appendQuarterEllipse(
    QPainterPath& path, QPointF centre, double radiusX, double radiusY, double startAngle)
{
    const QTransform transformation(radiusX, 0, 0, radiusY, centre.x(), centre.y());
    appendUnitCircleArc(path, QPointF(0, 0), startAngle, pi / 2, transformation);
}

QPainterPath roundedRectangle(const SVGGraphic::Rect& rect)
{
    const double minX = std::min(rect.rect.x, rect.rect.x + rect.rect.width);
    const double maxX = std::max(rect.rect.x, rect.rect.x + rect.rect.width);
    const double minY = std::min(rect.rect.y, rect.rect.y + rect.rect.height);
    const double maxY = std::max(rect.rect.y, rect.rect.y + rect.rect.height);
    const double rx = rect.rx;
    const double ry = rect.ry;
    QPainterPath outline;
    outline.moveTo(minX, minY + ry);
    appendQuarterEllipse(outline, { minX + rx, minY + ry }, rx, ry, pi);
    appendQuarterEllipse(outline, { maxX - rx, minY + ry }, rx, ry, 3 * pi / 2);
    appendQuarterEllipse(outline, { maxX - rx, maxY - ry }, rx, ry, 0);
    appendQuarterEllipse(outline, { minX + rx, maxY - ry }, rx, ry, pi / 2);
    outline.closeSubpath();
    return outline;
}

// Qt's stroker joins the ends of every subpath that ends where it began, and
// leaves out subpaths of no length, and with them the caps that make them
// dots. Here only a closing instruction closes a subpath: an open one that
// returns to its start ends a step far below a device pixel short of it, and
// one of no length becomes a step of that size along the x axis.
double tinyStep(QPointF p)
{
    return 1e-9 * std::max({ 1.0, std::abs(p.x()), std::abs(p.y()) });
}

void finishOpenSubpath(QPainterPath& path)
{
    const int count = path.elementCount();
    if (count == 0)
        return;
    int start = count - 1;
    while (start > 0 && !path.elementAt(start).isMoveTo())
        --start;
    const QPointF first = path.elementAt(start);
    if (start == count - 1) {
        path.lineTo(first + QPointF(tinyStep(first), 0));
        return;
    }
    const QPointF last = path.elementAt(count - 1);
    if (last.x() != first.x() || last.y() != first.y())
        return;
    // Back along the direction in which the subpath arrives.
    for (int i = count - 2; i >= start; --i) {
        const QPointF before = path.elementAt(i);
        const double distance = std::hypot(last.x() - before.x(), last.y() - before.y());
        if (distance > 0) {
            const double step = std::min(tinyStep(last), distance / 2);
            path.setElementPositionAt(count - 1, last.x() + (before.x() - last.x()) / distance * step,
                last.y() + (before.y() - last.y()) / distance * step);
            return;
        }
    }
}

void addPoints(const QList<SVGPoint>& points, QPainterPath& path)
{
    if (points.isEmpty())
        return;
    path.moveTo(points.first().toQPointF());
    for (qsizetype i = 1; i < points.size(); ++i)
        path.lineTo(points[i].toQPointF());
}

template <class Container> void addChildren(const Container& container, QPainterPath& path)
{
    QPainterPath children;
    for (const SVGElement& child : container.children)
        addToPath(child, children);
    path.addPath(svgTransformMatrix(container.attributes.transform).map(children));
}

} // namespace

void addEllipticalArc(QPainterPath& path, QPointF start, QPointF end, double radiusX, double radiusY,
    double rotation, bool largeArc, bool sweep, bool radiiEnlarged)
{
    // Exactly equal: QPointF's own comparison is fuzzy.
    if (end.x() == start.x() && end.y() == start.y())
        return;
    if (radiusX == 0 || radiusY == 0) {
        path.lineTo(end);
        return;
    }
    radiusX = std::abs(radiusX);
    radiusY = std::abs(radiusY);
    const double phi = std::fmod(rotation, 360.0) / 180 * pi;
    const double cosine = std::cos(phi);
    const double sine = std::sin(phi);

    // T scales the unit circle by the radii, then rotates it by phi. Its
    // inverse is written out rather than computed, so that tiny radii do not
    // make it singular.
    const QTransform toEllipse
        = QTransform(radiusX, 0, 0, radiusY, 0, 0) * QTransform(cosine, sine, -sine, cosine, 0, 0);
    const auto toUnitCircle = [&](QPointF p) {
        const double x = cosine * p.x() + sine * p.y();
        const double y = -sine * p.x() + cosine * p.y();
        return QPointF(x / radiusX, y / radiusY);
    };
    const QPointF p0 = toUnitCircle(start);
    const QPointF p1 = toUnitCircle(end);
    const double d = std::hypot(p1.x() - p0.x(), p1.y() - p0.y());
    if (d == 0)
        return;
    if (!std::isfinite(d)) {
        // Radii or points beyond what can be computed: keep the path connected.
        path.lineTo(end);
        return;
    }
    if (d > 2 && !radiiEnlarged) {
        addEllipticalArc(path, start, end, radiusX * d / 2, radiusY * d / 2, rotation, largeArc, sweep, true);
        return;
    }

    const QPointF m = (p0 + p1) / 2;
    const double s = (largeArc == sweep) ? 1 : -1;
    const double h = s * std::sqrt(1 - std::min((d / 2) * (d / 2), 1.0));
    const QPointF c(m.x() + h * (p1.y() - p0.y()) / d, m.y() - h * (p1.x() - p0.x()) / d);
    const double startAngle = std::atan2(p0.y() - c.y(), p0.x() - c.x());
    const double endAngle = std::atan2(p1.y() - c.y(), p1.x() - c.x());
    double sweepAngle = endAngle - startAngle;
    if (sweep && sweepAngle < 0)
        sweepAngle += 2 * pi;
    else if (!sweep && sweepAngle > 0)
        sweepAngle -= 2 * pi;
    appendUnitCircleArc(path, c, startAngle, sweepAngle, toEllipse);
}

void addToPath(const QList<SVGPathInstruction>& instructions, QPainterPath& path)
{
    bool open = false;
    for (const SVGPathInstruction& instruction : instructions) {
        std::visit(
            [&path, &open](const auto& step) {
                using Step = std::decay_t<decltype(step)>;
                const bool wasOpen
                    = std::exchange(open, !std::is_same_v<Step, SVGPathInstruction::ClosePath>);
                if constexpr (std::is_same_v<Step, SVGPathInstruction::MoveTo>) {
                    if (wasOpen)
                        finishOpenSubpath(path);
                    path.moveTo(step.point.toQPointF());
                } else if constexpr (std::is_same_v<Step, SVGPathInstruction::LineTo>) {
                    path.lineTo(step.point.toQPointF());
                } else if constexpr (std::is_same_v<Step, SVGPathInstruction::QuadCurveTo>) {
                    path.quadTo(step.control.toQPointF(), step.point.toQPointF());
                } else if constexpr (std::is_same_v<Step, SVGPathInstruction::CubicCurveTo>) {
                    path.cubicTo(
                        step.control1.toQPointF(), step.control2.toQPointF(), step.point.toQPointF());
                } else if constexpr (std::is_same_v<Step, SVGPathInstruction::ArcTo>) {
                    const QPointF current = path.elementCount() == 0 ? QPointF(0, 0) : path.currentPosition();
                    addEllipticalArc(path, current, step.point.toQPointF(), step.radiusX, step.radiusY,
                        step.rotation, step.largeArc, step.sweep);
                } else if (path.elementCount() > 0 && path.elementAt(path.elementCount() - 1).isMoveTo()) {
                    // Closing a subpath of no length leaves a dot.
                    finishOpenSubpath(path);
                } else {
                    path.closeSubpath();
                }
            },
            instruction.value);
    }
    if (open)
        finishOpenSubpath(path);
}

void addToPath(const SVGGraphic& graphic, QPainterPath& path)
{
    std::visit(
        [&path](const auto& shape) {
            using Shape = std::decay_t<decltype(shape)>;
            if constexpr (std::is_same_v<Shape, SVGGraphic::Path>) {
                addToPath(shape.instructions, path);
            } else if constexpr (std::is_same_v<Shape, SVGGraphic::Rect>) {
                if (shape.rx == 0 || shape.ry == 0)
                    path.addRect(shape.rect.toQRectF());
                else
                    path.addPath(roundedRectangle(shape));
            } else if constexpr (std::is_same_v<Shape, SVGGraphic::Circle>) {
                path.addEllipse(QRectF(shape.c.x - shape.r, shape.c.y - shape.r, 2 * shape.r, 2 * shape.r));
            } else if constexpr (std::is_same_v<Shape, SVGGraphic::Ellipse>) {
                path.addEllipse(
                    QRectF(shape.c.x - shape.rx, shape.c.y - shape.ry, 2 * shape.rx, 2 * shape.ry));
            } else if constexpr (std::is_same_v<Shape, SVGGraphic::Line>) {
                path.moveTo(shape.p1.toQPointF());
                path.lineTo(shape.p2.toQPointF());
                finishOpenSubpath(path);
            } else if constexpr (std::is_same_v<Shape, SVGGraphic::Polyline>) {
                addPoints(shape.points, path);
                if (!shape.points.isEmpty())
                    finishOpenSubpath(path);
            } else {
                addPoints(shape.points, path);
                if (!shape.points.isEmpty())
                    path.closeSubpath();
            }
        },
        graphic.value);
}

void addToPath(const SVGElement& element, QPainterPath& path)
{
    std::visit(
        [&path](const auto& node) {
            using Node = std::decay_t<decltype(node)>;
            if (node.attributes.display == SVGDisplay::none)
                return;
            if constexpr (std::is_same_v<Node, SVGElement::Graphic>) {
                QPainterPath outline;
                addToPath(node.graphic, outline);
                path.addPath(svgTransformMatrix(node.attributes.transform).map(outline));
            } else {
                addChildren(node, path);
            }
        },
        element.value);
}

} // namespace vellumark
