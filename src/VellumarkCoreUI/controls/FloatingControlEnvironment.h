#pragma once

#include <QSizeF>

class QPainter;
class QPalette;
class QPixmap;
class QRect;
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
// The capsule of a strip: what lies beneath it, blurred, under a tint of the
// window colour (the backdrop may be null: the tint alone, more opaque).
void paintStripCapsule(
    QPainter& painter, const QRectF& rect, const QPalette& palette, const QPixmap& backdrop = QPixmap());
// What the widgets beneath the floating widget draw in its rectangle (its
// own coordinates), blurred: the visible siblings lower in the stacking
// order of the nearest ancestor that has any there. Null when nothing lies
// beneath.
QPixmap blurredBackdrop(const QWidget* widget, const QRect& rect);
// The circle behind a pressed or hovered floating button.
void paintPressedCircle(QPainter& painter, const QRectF& rect, const QPalette& palette);
void paintHoverCircle(QPainter& painter, const QRectF& rect, const QPalette& palette);
// The strip's shadow: black at 0.33, blurred by 3 points, 2 points down.
void castStripShadow(QWidget* widget);
} // namespace FloatingMaterial

} // namespace vellumark
