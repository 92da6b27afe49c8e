#pragma once

#include "VellumarkApp/timeline/TimelineContextMenuDelegate.h"

#include <Platform/geometry/Point.h>
#include <Platform/publish/Subscription.h>

#include <QPoint>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class QContextMenuEvent;
class QMenu;
class QWidget;

namespace vellumark {

class EditingContext;

// The context menus of a document window's canvas, shared by the window's
// controller, the timeline body and the left panel. It chooses the menu for
// the selection and remembers where it was opened, so that a command chosen
// from it can act at that place.
class ContextMenuManager : public TimelineContextMenuDelegate {
public:
    // The identifiers (object names) of the four menus.
    static inline const QString eventMenuIdentifier = QStringLiteral("eventContextMenu");
    static inline const QString sectionMenuIdentifier = QStringLiteral("sectionContextMenu");
    static inline const QString imageMenuIdentifier = QStringLiteral("imageContextMenu");
    static inline const QString documentMenuIdentifier = QStringLiteral("documentContextMenu");

    // Posted on the default notification centre with the QMenu* as object
    // whenever any menu of the application opens or closes.
    static inline const QString menuDidBeginTrackingNotification
        = QStringLiteral("com.marrowby.vellumark.menu.didBeginTracking");
    static inline const QString menuDidEndTrackingNotification
        = QStringLiteral("com.marrowby.vellumark.menu.didEndTracking");

    ContextMenuManager();
    ~ContextMenuManager() override;
    ContextMenuManager(const ContextMenuManager&) = delete;
    ContextMenuManager& operator=(const ContextMenuManager&) = delete;

    // Where the last context menu was opened, in body coordinates; none when
    // no context menu is open or pending.
    std::optional<Point> lastMenuInvocationPoint;

    // The menu for the editing context's selection, remembering the point
    // (body coordinates). The event, section and image menus are shared by
    // all windows; the document menu is a fresh copy that deletes itself
    // once it has closed. None for a mixed selection.
    QMenu* menuForSelection(const EditingContext& ec, Point point) override;

    // Shows the menu at a global position; its commands go to the window of
    // the host widget.
    static void popUp(QMenu* menu, QWidget* host, const QPoint& globalPosition);
    void popUpMenu(QMenu* menu, QWidget* host, const QPoint& globalPosition) override
    {
        popUp(menu, host, globalPosition);
    }

    // The process-wide table, loaded at the first menuForSelection; none
    // for an identifier it does not hold.
    static QMenu* menuWithIdentifier(const QString& identifier);
    // Whether the menu hangs below the application's menu bar.
    static bool isMainMenu(const QMenu* menu);

private:
    std::vector<Subscription> subs;
    // Seen weakly by deferred work, which then does nothing once the manager is gone.
    std::shared_ptr<ContextMenuManager*> m_self;
};

} // namespace vellumark
