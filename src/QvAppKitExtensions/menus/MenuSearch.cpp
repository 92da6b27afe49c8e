/*
 * Finds items in a tree of menus by recursion, then changes them, inserts beside them or copies
 * them. The operations build a predicate on the tag or selector, pass it to searchMenu with the
 * order that suits them, and act on the menu and item it returns. A miss comes back as false, an
 * empty optional or null, and leaves the tree untouched.
 */
#include <QvAppKitExtensions/menus/MenuSearch.h>

#include <Platform/responders/MenuItemProperties.h>

#include <QAction>
#include <QKeySequence>
#include <QMenu>

namespace vellumark {

namespace {

bool hasAction(const QAction* item, const QString& action)
{
    return MenuItemProperties::selector(item) == action;
}

bool hasTag(const QAction* item, int tag)
{
    return MenuItemProperties::tag(item) == tag;
}

} // namespace

std::optional<MenuSearchResult> searchMenu(
    QMenu* menu, MenuSearchOrder order, const std::function<bool(const QAction*)>& matches)
{
    // The recursion passes an item's submenu without testing it in two of the orders, so this
    // check also ends the search below items that have none.
    if (!menu)
        return std::nullopt;
    const QList<QAction*> items = menu->actions();
    switch (order) {
    case MenuSearchOrder::preorder:
        // Given item A, whose submenu holds C, followed by item B, where B and C both match, this
        // order returns C: A's submenu is searched before B is tested.
        for (QAction* item : items) {
            if (matches(item))
                return MenuSearchResult { menu, item };
            if (auto found = searchMenu(item->menu(), order, matches))
                return found;
        }
        return std::nullopt;
    case MenuSearchOrder::levelFirst:
        // In the same tree this order returns B. Submenus are still searched one after the other
        // to their full depth, so a deep match in the first submenu wins over a shallow one in the
        // second.
        for (QAction* item : items)
            if (matches(item))
                return MenuSearchResult { menu, item };
        for (QAction* item : items)
            if (auto found = searchMenu(item->menu(), order, matches))
                return found;
        return std::nullopt;
    case MenuSearchOrder::leavesOnly:
        for (QAction* item : items) {
            if (QMenu* submenu = item->menu()) {
                if (auto found = searchMenu(submenu, order, matches))
                    return found;
            } else if (matches(item)) {
                return MenuSearchResult { menu, item };
            }
        }
        return std::nullopt;
    }
    return std::nullopt;
}

QMenu* makeMenu(const QString& title, const QList<QAction*>& items, QWidget* parent)
{
    auto* menu = new QMenu(title, parent);
    for (QAction* item : items) {
        // addAction does not take ownership, so an item without a parent is given to the menu
        // here. An item owned elsewhere is listed in the menu but keeps its owner.
        if (!item->parent())
            item->setParent(menu);
        menu->addAction(item);
    }
    return menu;
}

QAction* makeMenuItem(const QString& title, const std::optional<QString>& action, QObject* parent)
{
    auto* item = new QAction(title, parent);
    if (action)
        MenuItemProperties::setSelector(item, *action);
    return item;
}

QAction* makeMenuItem(
    const QIcon& image, const QString& title, const std::optional<QString>& action, QObject* parent)
{
    QAction* item = makeMenuItem(title, action, parent);
    item->setIcon(image);
    return item;
}

bool qv_setSubmenu(QMenu* menu, QMenu* submenu, int tag)
{
    const auto found
        = searchMenu(menu, MenuSearchOrder::preorder, [tag](const QAction* i) { return hasTag(i, tag); });
    if (!found)
        return false;
    found->item->setVisible(true);
    found->item->setMenu(submenu);
    return true;
}

bool qv_setMenuItemVisible(QMenu* menu, bool shown, int tag)
{
    const auto found
        = searchMenu(menu, MenuSearchOrder::preorder, [tag](const QAction* i) { return hasTag(i, tag); });
    if (!found)
        return false;
    found->item->setVisible(shown);
    return true;
}

bool qv_hideMenuItem(QMenu* menu, int tag)
{
    return qv_setMenuItemVisible(menu, false, tag);
}

bool qv_setMenuItemHiddenAndDisabled(QMenu* menu, bool hidden, const QString& action)
{
    const auto found
        = searchMenu(menu, MenuSearchOrder::preorder, [&](const QAction* i) { return hasAction(i, action); });
    if (!found)
        return false;
    found->item->setVisible(!hidden);
    found->item->setEnabled(!hidden);
    return true;
}

bool qv_injectMenuItem(QMenu* menu, QAction* item, const QString& aboveItemWithAction)
{
    const auto found = searchMenu(menu, MenuSearchOrder::levelFirst,
        [&](const QAction* i) { return hasAction(i, aboveItemWithAction); });
    if (!found)
        return false;
    // The match may lie in a submenu, so the item goes into the menu that was found, not the one
    // passed in. insertAction leaves the item's parent as it was.
    found->menu->insertAction(found->item, item);
    return true;
}

std::optional<QKeySequence> qv_keyEquivalent(QMenu* menu, const QString& action)
{
    const auto found = searchMenu(
        menu, MenuSearchOrder::levelFirst, [&](const QAction* i) { return hasAction(i, action); });
    if (!found || found->item->shortcut().isEmpty())
        return std::nullopt;
    return found->item->shortcut();
}

QAction* copyItem(QMenu* menu, const QString& action, QObject* parent)
{
    const auto found = searchMenu(
        menu, MenuSearchOrder::leavesOnly, [&](const QAction* i) { return hasAction(i, action); });
    if (!found)
        return nullptr;
    // The copy belongs to the given parent and is in no menu until the caller adds it.
    return makeMenuItem(found->item->text(), action, parent);
}

} // namespace vellumark
