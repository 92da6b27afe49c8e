#pragma once

#include <Platform/geometry/Point.h>

class QContextMenuEvent;
class QMenu;
class QPoint;
class QWidget;

namespace vellumark {

class EditingContext;

// How the canvas views (body and left panel) get their context menus from the
// window that hosts them; the window's ContextMenuManager implements it.
class TimelineContextMenuDelegate {
public:
    virtual ~TimelineContextMenuDelegate() = default;

    // The menu for the editing context's selection, remembering the point
    // (body coordinates); none for a mixed selection.
    virtual QMenu* menuForSelection(const EditingContext& ec, Point point) = 0;
    // Shows the menu at a global position; its commands go to the window of
    // the host widget.
    virtual void popUpMenu(QMenu* menu, QWidget* host, const QPoint& globalPosition) = 0;

    // Offers a secondary click to the receiver as a primary press and
    // release at the same place, so that it selects what lies under it.
    static void forwardAsClick(QWidget* receiver, const QContextMenuEvent& event);
};

} // namespace vellumark
