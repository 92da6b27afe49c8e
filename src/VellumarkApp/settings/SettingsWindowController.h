#pragma once

#include <QDialog>
#include <QPointer>

class QTabWidget;
class QVariantAnimation;

namespace vellumark {

class Preferences;
class SettingsTabController;

// The settings window: three tabs (General, Text Editing, Window), titled
// by the selected tab. There is no OK or Apply step: every control writes
// its setting when clicked. Kept and shown again on every request, so a
// closed window keeps following the settings.
class SettingsWindowController final : public QDialog {
    Q_OBJECT
public:
    explicit SettingsWindowController(Preferences& preferences, QWidget* parent = nullptr);
    ~SettingsWindowController() override;

    QTabWidget* tabView() const { return m_tabs; }
    SettingsTabController* tab(int index) const;

    // Shows the window and brings it to the front.
    void showWindow();
    // Closes the window as its close button does.
    void cancel();
    // Whether the window's height is still moving to the selected tab's.
    bool isResizing() const;

    static constexpr int heightAnimationMilliseconds = 200;

private:
    void tabWillBeSelected(int index);
    void tabWasSelected(int index);
    // Moves the bottom edge to the height, animated unless motion is reduced
    // or the window is hidden; the top edge stays.
    void animateHeight(int target);

    Preferences& m_preferences;
    QTabWidget* m_tabs;
    QPointer<QVariantAnimation> m_heightAnimation;
    int m_selected = -1;
};

} // namespace vellumark
