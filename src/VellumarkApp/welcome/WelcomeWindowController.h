#pragma once

#include <Platform/publish/Subscription.h>

#include <QMainWindow>

#include <memory>

namespace vellumark {

class CommandResponder;
class WelcomeSidebarController;
class WelcomeViewController;

// The one welcome window of the process: the sidebar, the preview grid and
// the mode buttons in its toolbar. Closing it only hides it; the next
// showing reuses it.
class WelcomeWindowController final : public QMainWindow {
    Q_OBJECT
public:
    static WelcomeWindowController& shared();
    // The shared window when it has been made, else none (nothing is made).
    static WelcomeWindowController* existing();
    // The application link through which the sidebar's commands go.
    static void setApplicationResponder(std::shared_ptr<CommandResponder> responder);
    static bool isVisibleNow();
    // Called when a document window's timeline view has been shown.
    static void closeIfShown();

    WelcomeViewController* mainVC() const { return m_mainVC; }
    WelcomeSidebarController* sidebar() const { return m_sidebar; }

    // Centred, key and in front, its mode untouched (the showing resets it to recents).
    void showWindow();
    // Shown in templates mode.
    void showTemplateChooser();

private:
    WelcomeWindowController();

    WelcomeViewController* m_mainVC = nullptr;
    WelcomeSidebarController* m_sidebar = nullptr;
    Subscription m_documentViewDidAppear;
};

} // namespace vellumark
