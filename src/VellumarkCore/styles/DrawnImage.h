#pragma once

#include <Platform/geometry/Color.h>
#include <Platform/geometry/Rect.h>
#include <Platform/geometry/Size.h>

#include <QIcon>

#include <functional>

class QPainter;

namespace vellumark {

// An image of the given size whose drawing runs each time it is drawn, with
// the painter and the image's rectangle (y axis down, origin at the top left
// of the rectangle).
QIcon drawnImage(Size size, std::function<void(QPainter&, const Rect&)> draw);

// The system's text colour, read when called, so that drawings follow the
// light or dark appearance.
Color labelTextColor();

} // namespace vellumark
