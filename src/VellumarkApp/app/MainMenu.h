#pragma once

#include "VellumarkApp/commands/MenuCommands.h"

#include <QKeySequence>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace vellumark {

class CommandDispatcher;
class ExampleDocuments;

// The tag of the File menu item that receives the examples submenu.
inline constexpr int examplesMenuItemTag = 90125;

// Builds the main menu of a document window in code: every item carries
// its selector and tag and goes through the dispatcher, and each menu is
// validated as it is about to show.
void buildMainMenu(QMenuBar* menuBar, const std::shared_ptr<const CommandDispatcher>& dispatcher,
    const MainMenuSources& sources, const ExampleDocuments& examples);

// One item per example (qv_openExampleDocument:, tag = its menu tag), a
// separator and "More Examples…".
QMenu* makeExamplesMenu(const ExampleDocuments& examples,
    const std::shared_ptr<const CommandDispatcher>& dispatcher, QWidget* owner);

// Makes buildMainMenu the builder every window's menu bar comes from.
void installMainMenuBuilder();

} // namespace vellumark
