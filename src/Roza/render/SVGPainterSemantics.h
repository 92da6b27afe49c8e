#pragma once

// Where QPainter's drawing rules differ from those the SVG renderer is
// written against (a graphics context whose dashes are in user units, whose
// miter joins bevel beyond the limit, whose gradients keep their stops as
// given and whose initial clip is the device), these helpers bridge the gap.

#include <QColor>
#include <QGradientStops>
#include <QList>
#include <QRectF>

#include <utility>

class QPainter;
class QPainterPath;

namespace vellumark {

// A dash pattern in QPen's units: lengths and offset in pen widths (QPen and
// QPainterPathStroker count in widths; the SVG lengths are user units). An
// empty pattern stands for a solid line, which is also what a list with a
// negative or non-finite length, or one that adds up to nothing, gives. An
// odd list is repeated to make it even; zero lengths become a tiny positive
// length taken from their neighbour, since Qt leaves out zero-length dashes
// (and with them the round and square caps that make dots).
struct QtDashPattern {
    QList<qreal> pattern;
    qreal offset = 0;

    bool operator==(const QtDashPattern&) const = default;
};

QtDashPattern qtDashPattern(const QList<double>& lengths, double phase, double lineWidth);

// Qt::MiterJoin clips a miter that exceeds the limit; the renderer's joins
// bevel it, as Qt::SvgMiterJoin does. The limit itself is the same ratio of
// miter length to line width in both.
constexpr Qt::PenJoinStyle qtMiterJoin = Qt::SvgMiterJoin;

// Strokes the path with the painter's pen, through QPainterPathStroker and a
// fill, so that dashes, joins and thin lines come out the same on every paint
// device (the raster engine draws lines thinner than a device pixel with a
// cosmetic stroker that counts dashes in pixels). A NoPen pen draws nothing.
// Under a dashed pen with caps, open subpaths run on a tiny step past their
// end, so that a dash beginning exactly there is drawn.
void strokePathWithPen(QPainter& painter, const QPainterPath& path);

// Gradient stops in the order given, for QGradient::setStops (which sorts its
// stops, keeps one per position and drops those outside 0…1). Offsets are
// clamped to 0…1 and each is raised to the largest offset before it; stops
// sharing a position keep the colour before and after it as a sharp edge.
QGradientStops orderedGradientStops(const QList<std::pair<double, QColor>>& stops);

// The bounding box of the painter's clip in its current user space. The
// device bounds are always part of the clip, as a graphics context's initial
// clip is its device.
QRectF clipBoundingBox(const QPainter& painter);

// Whether the painter's current transformation is finite and invertible;
// drawing under one that is not places nothing visible.
bool hasUsableTransform(const QPainter& painter);

// An sRGB colour with components and alpha clamped to 0…1 (not-a-number as 0).
QColor sRGBColor(double red, double green, double blue, double alpha);

} // namespace vellumark
