#pragma once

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

// What the menus ask of the application while they are built and shown.
struct MainMenuSources {
    std::function<QStringList()> recentDocuments;
    // The undo and redo item titles ("Undo Cut && Paste").
    std::function<QString()> undoTitle;
    std::function<QString()> redoTitle;
};

// A command item: carries its selector and tag, is sent through the dispatcher.
QAction* addCommand(QMenu* menu, const std::shared_ptr<const CommandDispatcher>& dispatcher,
    const QString& title, const QString& selector, int tag = 0, const QKeySequence& shortcut = {});

// Builds the main menu of a document window in code: every item carries
// its selector and tag and goes through the dispatcher, and each menu is
// validated as it is about to show.
void buildMainMenu(QMenuBar* menuBar, const std::shared_ptr<const CommandDispatcher>& dispatcher,
    const MainMenuSources& sources, const ExampleDocuments& examples);

// One item per example (qv_openExampleDocument:, tag = its menu tag), a
// separator and "More Examples…".
QMenu* makeExamplesMenu(const ExampleDocuments& examples,
    const std::shared_ptr<const CommandDispatcher>& dispatcher, QWidget* owner);

// The first item with the tag, searching menus and submenus depth first,
// gets the submenu and is shown; false when no item has the tag.
bool setSubmenuForItemWithTag(QMenuBar* menuBar, QMenu* submenu, int tag);

// Every command action of the menu bar, submenus included.
QList<QAction*> allCommandActions(QMenuBar* menuBar);

} // namespace vellumark
