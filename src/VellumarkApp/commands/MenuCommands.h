#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QAction;
class QMenu;
class QMenuBar;

namespace vellumark {

class CommandDispatcher;

// A command item: carries its selector and tag, is sent through the dispatcher.
QAction* addCommand(QMenu* menu, const std::shared_ptr<const CommandDispatcher>& dispatcher,
    const QString& title, const QString& selector, int tag = 0, const QKeySequence& shortcut = {});

// The first item with the tag, searching menus and submenus depth first,
// gets the submenu and is shown; false when no item has the tag.
bool setSubmenuForItemWithTag(QMenuBar* menuBar, QMenu* submenu, int tag);

// Every command action of the menu bar, submenus included.
QList<QAction*> allCommandActions(QMenuBar* menuBar);

// What the menus ask of their window while they are built and shown.
struct MainMenuSources {
    std::function<QStringList()> recentDocuments;
    // The undo and redo item titles as they read ("Undo Cut & Paste").
    std::function<QString()> undoTitle;
    std::function<QString()> redoTitle;
};

// The document windows, the templates browser and the icon library get the
// application's one menu bar through this (the welcome window has none: its
// own buttons open, make and browse). The builder is installed once (at
// start-up, and by test programs that make windows); its items send their
// commands through the window's dispatcher, so each window's command chain
// answers them. Without a builder a window has no menu bar.
using MainMenuBuilder = std::function<void(
    QMenuBar* menuBar, const std::shared_ptr<const CommandDispatcher>& dispatcher, const MainMenuSources& sources)>;
void setMainMenuBuilder(MainMenuBuilder builder);
void buildMainMenuBar(
    QMenuBar* menuBar, const std::shared_ptr<const CommandDispatcher>& dispatcher, const MainMenuSources& sources);

} // namespace vellumark
