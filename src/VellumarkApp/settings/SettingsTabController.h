#pragma once

#include <Platform/publish/Subscription.h>
#include <ReZerere/preferences/Preference.h>

#include <QHash>
#include <QWidget>

#include <functional>
#include <vector>

class QAbstractButton;

namespace vellumark {

class Preferences;

// The common base of the settings tabs: binds buttons to Boolean settings.
// Every control shows the stored value and follows later changes of it,
// wherever they come from; a click writes straight through.
class SettingsTabController : public QWidget {
    Q_OBJECT
public:
    // Leads from the settings to one Boolean setting.
    using BooleanKeyPath = Preference<bool>& (Preferences::*)();

    // The property under which a bound button keeps its tag.
    static constexpr const char* tagProperty = "settingsTag";

    explicit SettingsTabController(Preferences& preferences, QWidget* parent = nullptr);
    ~SettingsTabController() override;

    // The button's tag; 0 when it has none.
    static qint64 tag(const QAbstractButton* button);

    // The sender's tag decides: a recorded tag writes the button's state.
    void checkboxAction(QObject* sender);
    // The sender's tag decides: a positive recorded tag writes true, a
    // negative one false; the button's own state is not consulted.
    void radioAction(QObject* sender);

    qint64 nextBooleanBindingTag() const { return m_nextBooleanBindingTag; }

protected:
    void bindCheckbox(QAbstractButton* button, BooleanKeyPath keyPath);
    // The "on" button is selected while the setting is true.
    void bindRadioPair(QAbstractButton* on, QAbstractButton* off, BooleanKeyPath keyPath,
        std::function<void(QObject* sender)> action);

    Preferences& preferences() const { return m_preferences; }

private:
    Subscription subscribe(BooleanKeyPath keyPath, std::function<void(bool)> show);

    Preferences& m_preferences;
    qint64 m_nextBooleanBindingTag = 100;
    QHash<qint64, BooleanKeyPath> m_boundBooleanPrefs;
    std::vector<Subscription> m_subs;
};

class GeneralSettingsTabController final : public SettingsTabController {
    Q_OBJECT
public:
    explicit GeneralSettingsTabController(Preferences& preferences, QWidget* parent = nullptr);
    void openAtAction(QObject* sender) { radioAction(sender); }
    void showDetailsAction(QObject* sender) { radioAction(sender); }

    QAbstractButton* openRestoringPosition;
    QAbstractButton* openAtToday;
    QAbstractButton* dontShowDetailsOnHover;
    QAbstractButton* showDetailsOnHover;
    QAbstractButton* autosave;
};

class TextEditingSettingsTabController final : public SettingsTabController {
    Q_OBJECT
public:
    explicit TextEditingSettingsTabController(Preferences& preferences, QWidget* parent = nullptr);
    void defaultPasteTypeAction(QObject* sender) { radioAction(sender); }

    QAbstractButton* pasteAndMatchStyle;
    QAbstractButton* pasteAndKeepStyle;
    QAbstractButton* completeTags;
};

class WindowSettingsTabController final : public SettingsTabController {
    Q_OBJECT
public:
    explicit WindowSettingsTabController(Preferences& preferences, QWidget* parent = nullptr);

    QAbstractButton* showWelcomeWindow;
    QAbstractButton* showTimeScroller;
    QAbstractButton* hideToolbarInFullScreen;
};

} // namespace vellumark
