#pragma once

#include <QDialog>

class QTabWidget;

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

private:
    void tabWillBeSelected(int index);
    void tabWasSelected(int index);

    QTabWidget* m_tabs;
    int m_selected = -1;
};

} // namespace vellumark
