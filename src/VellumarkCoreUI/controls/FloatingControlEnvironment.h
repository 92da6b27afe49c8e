#pragma once

#include <QSizeF>

class QPainter;
class QPalette;
class QRectF;
class QWidget;

namespace vellumark {

// What the floating controls learn from the widgets around them: the size
// every floating button has (the nearest FloatingControlWrapper's measured
// size, zero by zero outside any), and whether a widget lies inside a strip.
QSizeF floatingButtonSize(const QWidget* widget);
bool isEnclosedInFloatingControlGroup(const QWidget* widget);

// The translucent fills of the floating controls.
namespace FloatingMaterial {
// The capsule of a strip.
void paintStripCapsule(QPainter& painter, const QRectF& rect, const QPalette& palette);
// The circle behind a pressed or hovered floating button.
void paintPressedCircle(QPainter& painter, const QRectF& rect, const QPalette& palette);
void paintHoverCircle(QPainter& painter, const QRectF& rect, const QPalette& palette);
// The strip's shadow: black at 0.33, blurred by 3 points, 2 points down.
void castStripShadow(QWidget* widget);
} // namespace FloatingMaterial

} // namespace vellumark
