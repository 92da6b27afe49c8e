#pragma once

#include <Platform/publish/Subscription.h>

#include <QWidget>

#include <functional>
#include <vector>

class QLabel;
class QToolButton;

namespace vellumark {

// The welcome window's fixed left column: the product name, the version
// (a click adds the build), four commands and the Options pull-down.
class WelcomeSidebarController final : public QWidget {
    Q_OBJECT
public:
    // Sends a command selector to the application.
    using SendAction = std::function<void(const QString& selector)>;

    explicit WelcomeSidebarController(SendAction sendAction, QWidget* parent = nullptr);

    bool showingBuildInfo() const { return m_showingBuildInfo; }
    QLabel* versionInfo() const { return m_versionInfo; }
    QToolButton* optionsPopUp() const { return m_optionsPopUp; }

    void toggleBuildInfo();
    void rebuildOptionsMenu();
    void showAtStartupChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString versionText() const;

    SendAction m_sendAction;
    QLabel* m_versionInfo = nullptr;
    QToolButton* m_optionsPopUp = nullptr;
    bool m_showingBuildInfo = false;
    std::vector<Subscription> m_subs;
};

} // namespace vellumark
