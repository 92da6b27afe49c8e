/*
 * Paints only the stretch of the line that lies in the dirty area, and lets mouse events pass to
 * what is beneath.
 */
#include "VellumarkApp/timeline/HorizontalGridlineView.h"

#include <QPainter>

namespace vellumark {

HorizontalGridlineView::HorizontalGridlineView(const Rect& frame, QWidget* parent)
    : CocoaView(frame, parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void HorizontalGridlineView::draw(QPainter& painter, const Rect& dirtyRect)
{
    const Rect d = dirtyRect.intersection(bounds());
    if (d.isEmpty())
        return;
    const double y = bounds().midY();
    const double half = gridlineStyle.kind == GridlineStyle::Kind::none ? 0 : gridlineStyle.lineWidth() * 0.5;
    // Skips areas that miss the line's thickness: with bounds from 0 to 10 and a width of 2 the
    // line covers 4 to 6, so a dirty area from 7 to 10 draws nothing.
    if (!(d.minY() <= y + half && y - half <= d.maxY()))
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (gridlineStyle.configureStroke(painter, gridlineColor, 0))
        painter.drawLine(QPointF(d.minX(), y), QPointF(d.maxX(), y));
    painter.restore();
}

} // namespace vellumark
