/*
 * Builds tagged command items, finds them again in a menu bar, and holds the one builder that
 * fills a window's menu bar. addCommand stores selector and tag through ActionBinding, which the
 * tag search and the command collection later read back. The builder is shared by all windows, so
 * setMainMenuBuilder has to run before buildMainMenuBar can have an effect.
 */
#include "VellumarkApp/commands/MenuCommands.h"

#include <VellumarkCore/editing/ActionBinding.h>
#include <VellumarkCore/editing/CommandDispatcher.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace vellumark {

namespace {

// An item is tested before its own submenu is entered, so a parent wins over a child with the same
// tag.
QAction* findTagged(QMenu* menu, int tag)
{
    for (QAction* action : menu->actions()) {
        const QVariant plainTag = action->property("vellumarkTag");
        // The property lets an item without a selector be found; a binding's tag counts only when
        // a selector is set.
        if ((plainTag.isValid() && plainTag.toInt() == tag)
            || (ActionBinding::selector(action) && ActionBinding::tag(action) == tag))
            return action;
        if (action->menu()) {
            if (QAction* found = findTagged(action->menu(), tag))
                return found;
        }
    }
    return nullptr;
}

void collectCommands(QMenu* menu, QList<QAction*>& into)
{
    // An item that opens a submenu adds its descendants but not itself, even if it carries a
    // selector.
    for (QAction* action : menu->actions()) {
        if (action->menu())
            collectCommands(action->menu(), into);
        else if (ActionBinding::selector(action))
            into.append(action);
    }
}

MainMenuBuilder& installedBuilder()
{
    static MainMenuBuilder builder;
    return builder;
}

} // namespace

QAction* addCommand(QMenu* menu, const std::shared_ptr<const CommandDispatcher>& dispatcher,
    const QString& title, const QString& selector, int tag, const QKeySequence& shortcut)
{
    QAction* action = menu->addAction(title);
    ActionBinding::setSelector(action, selector, tag);
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    ActionBinding::bind(action, dispatcher);
    return action;
}

bool setSubmenuForItemWithTag(QMenuBar* menuBar, QMenu* submenu, int tag)
{
    for (QAction* top : menuBar->actions()) {
        if (!top->menu())
            continue;
        if (QAction* item = findTagged(top->menu(), tag)) {
            item->setMenu(submenu);
            item->setVisible(true);
            return true;
        }
    }
    return false;
}

QList<QAction*> allCommandActions(QMenuBar* menuBar)
{
    QList<QAction*> actions;
    for (QAction* top : menuBar->actions()) {
        if (top->menu())
            collectCommands(top->menu(), actions);
    }
    return actions;
}

void setMainMenuBuilder(MainMenuBuilder builder)
{
    installedBuilder() = std::move(builder);
}

void buildMainMenuBar(
    QMenuBar* menuBar, const std::shared_ptr<const CommandDispatcher>& dispatcher, const MainMenuSources& sources)
{
    // Calling an empty std::function would throw, so without a builder the menu bar is left as it
    // is.
    if (installedBuilder())
        installedBuilder()(menuBar, dispatcher, sources);
}

} // namespace vellumark
