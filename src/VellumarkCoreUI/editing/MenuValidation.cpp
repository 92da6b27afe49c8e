/*
 * Brings command actions up to date when their state matters: as a menu is about to show, when a
 * toolbar is checked, and as a key is about to be matched against shortcuts. All three paths skip
 * actions without a selector and hand the others to ActionBinding with the dispatcher. For keys,
 * an event filter on the application picks out the events of the menu bar's window and searches
 * its menus recursively.
 */
#include "VellumarkCoreUI/editing/MenuValidation.h"

#include <VellumarkCore/editing/ActionBinding.h>
#include <VellumarkCore/editing/CommandDispatcher.h>

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QWindow>

namespace vellumark {

namespace {

// Sees every key of the menu bar's window before its shortcuts are matched.
class MenuShortcutValidator final : public QObject {
public:
    MenuShortcutValidator(QMenuBar* menuBar, std::shared_ptr<const CommandDispatcher> dispatcher)
        : QObject(menuBar)
        , m_menuBar(menuBar)
        , m_dispatcher(std::move(dispatcher))
    {
        // The filter sits on the application since the key may go to any widget of the window. As
        // a child of the menu bar it is destroyed with it, and Qt then drops the filter.
        QCoreApplication::instance()->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ShortcutOverride && isInMenuBarWindow(watched))
            validateKey(static_cast<QKeyEvent*>(event)->key());
        // False lets the event go on, so validating never swallows a key.
        return false;
    }

private:
    bool isInMenuBarWindow(QObject* watched) const
    {
        const QWidget* window = m_menuBar->window();
        if (const auto* widget = qobject_cast<QWidget*>(watched))
            return widget->window() == window;
        // A QWindow is no widget, so the cast above fails for it and it is compared on its own.
        return watched == window->windowHandle();
    }

    // Matched on the key alone: the shortcut map also tries a shifted key's
    // other forms, and validating one action too many costs nothing.
    void validateKey(int key)
    {
        for (QAction* action : m_menuBar->actions())
            validateIn(action, key);
    }
    void validateIn(QAction* action, int key)
    {
        if (QMenu* menu = action->menu()) {
            for (QAction* child : menu->actions())
                validateIn(child, key);
            // An action that opens a submenu is only the way to its children and is not validated
            // itself.
            return;
        }
        if (!ActionBinding::selector(action))
            return;
        for (const QKeySequence& shortcut : action->shortcuts()) {
            // Only the first key of a sequence counts: for Ctrl+K, Ctrl+S the action is validated
            // on K and not on S. One matching shortcut is enough, hence the return.
            if (!shortcut.isEmpty() && shortcut[0].key() == key) {
                ActionBinding::validateAsMenuItem(action, *m_dispatcher);
                return;
            }
        }
    }

    QMenuBar* m_menuBar;
    std::shared_ptr<const CommandDispatcher> m_dispatcher;
};

} // namespace

QMetaObject::Connection MenuValidation::install(
    QMenu* menu, std::shared_ptr<const CommandDispatcher> dispatcher)
{
    // The menu is also the context object, so the connection ends with it; until then the lambda
    // keeps the dispatcher alive. Only the menu's direct actions are visited, so a submenu needs
    // an install of its own.
    return QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, dispatcher = std::move(dispatcher)] {
        for (QAction* action : menu->actions()) {
            // Separators, submenus and plain actions carry no command.
            if (ActionBinding::selector(action))
                ActionBinding::validateAsMenuItem(action, *dispatcher);
        }
    });
}

void MenuValidation::validateOnShortcut(
    QMenuBar* menuBar, std::shared_ptr<const CommandDispatcher> dispatcher)
{
    new MenuShortcutValidator(menuBar, std::move(dispatcher));
}

void MenuValidation::validateToolbar(QToolBar* toolbar, const CommandDispatcher& dispatcher)
{
    for (QAction* action : toolbar->actions()) {
        if (ActionBinding::selector(action))
            ActionBinding::validateAsToolbarItem(action, dispatcher);
    }
}

} // namespace vellumark
