#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QAction;
class QKeySequence;
class QMenu;
class QIcon;
class QObject;
class QWidget;

namespace vellumark {

// Finds and changes items anywhere in a menu tree, by tag or by action
// selector (the item properties of MenuItemProperties). Each operation has
// its own search order, which decides when several items match:
// - preorder: each item, then (when it does not match) its submenu;
// - levelFirst: all items of a menu, then the submenus in order;
// - leavesOnly: items with a submenu are never tested themselves.
enum class MenuSearchOrder { preorder, levelFirst, leavesOnly };

struct MenuSearchResult {
    QMenu* menu = nullptr; // the menu that holds the item
    QAction* item = nullptr;
};

std::optional<MenuSearchResult> searchMenu(
    QMenu* menu, MenuSearchOrder order, const std::function<bool(const QAction*)>& matches);

// A menu with the title and the items (which it takes over).
QMenu* makeMenu(const QString& title, const QList<QAction*>& items, QWidget* parent = nullptr);
// An item with the title, the action selector (none for an item without one)
// and no key equivalent.
QAction* makeMenuItem(const QString& title, const std::optional<QString>& action, QObject* parent = nullptr);
// The same with an icon.
QAction* makeMenuItem(const QIcon& image, const QString& title, const std::optional<QString>& action,
    QObject* parent = nullptr);

// Preorder by tag: unhides the item and gives it the submenu.
bool qv_setSubmenu(QMenu* menu, QMenu* submenu, int tag);
// Preorder by tag.
bool qv_setMenuItemVisible(QMenu* menu, bool shown, int tag);
bool qv_hideMenuItem(QMenu* menu, int tag);
// Preorder by action: hides and disables, or shows and enables.
bool qv_setMenuItemHiddenAndDisabled(QMenu* menu, bool hidden, const QString& action);
// Level first by action: puts the item just before the match, in its menu.
bool qv_injectMenuItem(QMenu* menu, QAction* item, const QString& aboveItemWithAction);
// Level first by action: the first match's key equivalent; none when it has
// none (deeper items are not consulted) or nothing matches.
std::optional<QKeySequence> qv_keyEquivalent(QMenu* menu, const QString& action);
// Leaves only by action: a new item with the match's title and the action
// (no key equivalent, tag or icon); none when nothing matches.
QAction* copyItem(QMenu* menu, const QString& action, QObject* parent = nullptr);

} // namespace vellumark
