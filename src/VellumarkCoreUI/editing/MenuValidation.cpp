#include "VellumarkCoreUI/editing/MenuValidation.h"

#include <VellumarkCore/editing/ActionBinding.h>
#include <VellumarkCore/editing/CommandDispatcher.h>

#include <QAction>
#include <QMenu>
#include <QToolBar>

namespace vellumark {

QMetaObject::Connection MenuValidation::install(
    QMenu* menu, std::shared_ptr<const CommandDispatcher> dispatcher)
{
    return QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, dispatcher = std::move(dispatcher)] {
        for (QAction* action : menu->actions()) {
            // Separators, submenus and plain actions carry no command.
            if (ActionBinding::selector(action))
                ActionBinding::validateAsMenuItem(action, *dispatcher);
        }
    });
}

void MenuValidation::validateToolbar(QToolBar* toolbar, const CommandDispatcher& dispatcher)
{
    for (QAction* action : toolbar->actions()) {
        if (ActionBinding::selector(action))
            ActionBinding::validateAsToolbarItem(action, dispatcher);
    }
}

} // namespace vellumark
