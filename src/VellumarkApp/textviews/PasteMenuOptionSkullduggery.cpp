/*
 * Finds the two special paste items of a menu bar by their selectors and shows the one whose
 * flavour plain Paste does not give. The subscription made in the constructor calls update when
 * the preference changes. The items are looked up anew each time, so a menu rebuilt in between is
 * still found.
 */
#include "VellumarkApp/textviews/PasteMenuOptionSkullduggery.h"

#include <VellumarkCore/editing/ActionBinding.h>
#include <VellumarkCore/preferences/Preferences.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <functional>

namespace vellumark {

namespace {

// Depth first, submenus included, in menu order.
QAction* firstItemWithAction(const QList<QAction*>& actions, const QString& selector)
{
    // An item is tested before its submenu and the first match ends the search, so a second item
    // with the same selector stays as it is.
    for (QAction* action : actions) {
        if (ActionBinding::selector(action) == selector)
            return action;
        if (QMenu* submenu = action->menu()) {
            if (QAction* found = firstItemWithAction(submenu->actions(), selector))
                return found;
        }
    }
    return nullptr;
}

void setShown(QAction* action, bool shown)
{
    // A search without a match gives null: the menu bar simply lacks that item.
    if (!action)
        return;
    action->setVisible(shown);
    action->setEnabled(shown);
}

} // namespace

PasteMenuOptionSkullduggery::PasteMenuOptionSkullduggery(QMenuBar* menuBar, Preferences& preferences)
    : QObject(menuBar)
    , m_menuBar(menuBar)
    , m_preferences(preferences)
{
    m_subs.push_back(
        preferences.watch(preferences.pasteAsPlainTextPreference()).subscribe([this](bool) { update(); }));
}

void PasteMenuOptionSkullduggery::update()
{
    if (!m_menuBar)
        return;
    const bool plain = m_preferences.pasteAsPlainText();
    const QList<QAction*> actions = m_menuBar->actions();
    setShown(firstItemWithAction(actions, QStringLiteral("pasteAsPlainText:")), !plain);
    setShown(firstItemWithAction(actions, QStringLiteral("pasteAsRichText:")), plain);
}

} // namespace vellumark
