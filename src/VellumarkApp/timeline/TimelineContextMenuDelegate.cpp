/*
 * Turns a context menu request into a synthetic left click, delivered synchronously so that the
 * receiver has handled it before the caller goes on.
 */
#include "VellumarkApp/timeline/TimelineContextMenuDelegate.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>

namespace vellumark {

void TimelineContextMenuDelegate::forwardAsClick(QWidget* receiver, const QContextMenuEvent& event)
{
    const QPointF local(event.pos());
    const QPointF global(event.globalPos());
    const QPointF scene
        = receiver->window() ? QPointF(receiver->mapTo(receiver->window(), event.pos())) : local;
    QMouseEvent press(
        QEvent::MouseButtonPress, local, scene, global, Qt::LeftButton, Qt::LeftButton, event.modifiers());
    QCoreApplication::sendEvent(receiver, &press);
    // The release names the left button as the one that changed but reports none still held, as Qt
    // does for a real click.
    QMouseEvent release(
        QEvent::MouseButtonRelease, local, scene, global, Qt::LeftButton, Qt::NoButton, event.modifiers());
    QCoreApplication::sendEvent(receiver, &release);
}

} // namespace vellumark
