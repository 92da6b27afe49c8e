#pragma once

#include <Platform/undo/UndoManager.h>

#include <QMainWindow>
#include <QString>

#include <memory>

class QMenu;
class QToolBar;
class QToolButton;

namespace vellumark {

class CommandDispatcher;
class CommandResponder;
class IconCollectionManagementVC;
class IconCollectionViewModel;

// The one "Point Event Icons" window of the application: made on first use
// and kept until the application quits, so its search text, focused set and
// undo steps survive closing. It carries the main menu like the document
// windows, and its Icons menu is shown while the window is active.
class IconCollectionManagementWindowController final : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int iconsMenuTag = 2023;
    static inline const QString windowTitleText = QStringLiteral("Point Event Icons");
    static inline const QString toolbarIdentifier = QStringLiteral("iconLibrary");

    // The application's commands are the last link of the window's chain.
    static IconCollectionManagementWindowController& shared(
        const std::shared_ptr<CommandResponder>& applicationResponder = {});
    // Whether the shared window exists yet.
    static bool exists();

    IconCollectionManagementWindowController(
        std::shared_ptr<IconCollectionViewModel> viewModel, std::shared_ptr<CommandResponder> applicationResponder);
    ~IconCollectionManagementWindowController() override;

    IconCollectionManagementVC* contentViewController() const { return m_content; }
    const std::shared_ptr<CommandDispatcher>& dispatcher() const { return m_dispatcher; }
    UndoManager& undoManager() { return m_undoManager; }
    QToolBar* toolbar() const { return m_toolbar; }
    QMenu* iconsMenu() const { return m_iconsMenu; }

    // Centres the window on its screen and brings it to the front, every time.
    void show();
    void cancel();

protected:
    void changeEvent(QEvent* event) override;

private:
    void buildToolbar();
    void buildIconsMenu();
    void validateToolbar();

    UndoManager m_undoManager;
    std::shared_ptr<CommandDispatcher> m_dispatcher;
    IconCollectionManagementVC* m_content;
    QToolBar* m_toolbar = nullptr;
    QToolButton* m_addButton = nullptr;
    QMenu* m_iconsMenu = nullptr;
};

} // namespace vellumark
