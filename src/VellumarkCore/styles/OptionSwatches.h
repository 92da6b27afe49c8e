#pragma once

// The geometry of span fill patterns and the small images with which
// pickers show fill patterns and gridline styles, drawn in the text colour.

#include <VellumarkCore/styles/GridlineStyle.h>
#include <VellumarkCore/styles/StyleOptions.h>

#include <Platform/geometry/Rect.h>
#include <Platform/geometry/Size.h>

#include <QIcon>
#include <QPainterPath>

#include <functional>

class QPainter;

namespace vellumark {

// Closed shapes covering the rectangle's whole width (they may reach beyond
// it; whoever fills clips), non-zero winding. A rectangle with a coordinate
// that is not finite gives an empty path.
QPainterPath fillPatternPath(FillPattern pattern, const Rect& rect);

// The pattern filled over the rectangle with thin rules along its top and
// bottom edges.
void drawFillPatternSwatch(QPainter& painter, FillPattern pattern, const Rect& rect);
QIcon fillPatternSwatchImage(FillPattern pattern, Size size);

// A half-alpha frame around a sample line in the style; for none, a cross.
void drawGridlineSwatch(QPainter& painter, const GridlineStyle& style, const Rect& rect, bool vertical);
QIcon gridlineSwatchImage(const GridlineStyle& style, Size size, bool vertical);

using GridlineSwatchRenderer = std::function<QIcon(const GridlineStyle&, Size)>;
// Gridline, divider, border and anchor-line pickers.
GridlineSwatchRenderer horizontalGridlineSwatchRenderer();
// The time-index row gridline picker.
GridlineSwatchRenderer verticalGridlineSwatchRenderer();

} // namespace vellumark
