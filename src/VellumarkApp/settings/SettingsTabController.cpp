/*
 * Builds the settings tabs and ties their buttons to Boolean preferences in both directions.
 * Binding gives a button a numeric tag, records which preference the tag stands for, and
 * subscribes the button to that preference. A click goes the other way: the action reads the
 * sender's tag, looks up the preference and sets it. Each tab creates its buttons first, then lays
 * them out and binds them last. Tags are counted per tab, so the same number in two tabs does not
 * clash.
 */
#include "VellumarkApp/settings/SettingsTabController.h"

#include <VellumarkCore/preferences/Preferences.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vellumark {

namespace {

QLabel* sectionLabel(const QString& text)
{
    auto* label = new QLabel(text);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

// A pair of radio buttons that exclude each other and no other pair.
std::pair<QRadioButton*, QRadioButton*> radioPair(QWidget* owner, const QString& first, const char* firstName,
    const QString& second, const char* secondName)
{
    auto* a = new QRadioButton(first);
    auto* b = new QRadioButton(second);
    a->setObjectName(QString::fromLatin1(firstName));
    b->setObjectName(QString::fromLatin1(secondName));
    // Radio buttons under one parent exclude each other by default, so two pairs on the same tab
    // would act as one set of four without a group of their own. The owner deletes the group; the
    // buttons get their parent later, from the layout.
    auto* group = new QButtonGroup(owner);
    group->addButton(a);
    group->addButton(b);
    return { a, b };
}

QCheckBox* checkbox(const QString& title, const char* name)
{
    auto* box = new QCheckBox(title);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

} // namespace

SettingsTabController::SettingsTabController(Preferences& preferences, QWidget* parent)
    : QWidget(parent)
    , m_preferences(preferences)
{
}

SettingsTabController::~SettingsTabController() = default;

qint64 SettingsTabController::tag(const QAbstractButton* button)
{
    // An unset property converts to 0 as well, so a missing button and an unbound one look alike.
    // Real tags start at 100 and never collide with it.
    return button ? button->property(tagProperty).toLongLong() : 0;
}

Subscription SettingsTabController::subscribe(BooleanKeyPath keyPath, std::function<void(bool)> show)
{
    // The key path is a pointer to a member function, so it is first called on the preferences to
    // get the setting itself. No other code here sets a button's initial state, so what a control
    // shows comes through this subscription.
    return m_preferences.watch((m_preferences.*keyPath)()).subscribe(std::move(show));
}

void SettingsTabController::bindCheckbox(QAbstractButton* button, BooleanKeyPath keyPath)
{
    // The counter gives each binding its own tag, starting at 100. It has to stay above 0, because
    // radioAction reads the sign as the value and 0 means unbound.
    const qint64 t = m_nextBooleanBindingTag++;
    m_boundBooleanPrefs.insert(t, keyPath);
    button->setProperty(tagProperty, t);
    // The callback is held by the subscription, not by the button, so the guarded pointer covers a
    // button deleted before the tab.
    QPointer<QAbstractButton> guarded(button);
    m_subs.push_back(subscribe(keyPath, [guarded](bool value) {
        if (guarded)
            guarded->setChecked(value);
    }));
    // Listens to clicked rather than toggled: setChecked in the subscription above emits toggled
    // but not clicked, so a change shown on the button is not written back to the preference.
    connect(button, &QAbstractButton::clicked, this, [this, button] { checkboxAction(button); });
}

void SettingsTabController::bindRadioPair(QAbstractButton* on, QAbstractButton* off, BooleanKeyPath keyPath,
    std::function<void(QObject* sender)> action)
{
    // Both buttons share one tag and differ in its sign. For the first binding of a tab, "on"
    // carries 100 and "off" carries -100, and only 100 is recorded in the table.
    const qint64 t = m_nextBooleanBindingTag++;
    m_boundBooleanPrefs.insert(t, keyPath);
    on->setProperty(tagProperty, t);
    off->setProperty(tagProperty, -t);
    QPointer<QAbstractButton> guardedOn(on);
    QPointer<QAbstractButton> guardedOff(off);
    m_subs.push_back(subscribe(keyPath, [guardedOn, guardedOff](bool value) {
        if (!guardedOn || !guardedOff)
            return;
        // The selected one first: exclusive buttons refuse to be unchecked.
        (value ? guardedOn : guardedOff)->setChecked(true);
        (value ? guardedOff : guardedOn)->setChecked(false);
    }));
    // The action is supplied by the tab and has to end in radioAction, or the click changes the
    // buttons without storing anything.
    connect(on, &QAbstractButton::clicked, this, [action, on] { action(on); });
    connect(off, &QAbstractButton::clicked, this, [action, off] { action(off); });
}

void SettingsTabController::checkboxAction(QObject* sender)
{
    // A null sender and an object that is not a button both give null here and are ignored.
    const auto* button = qobject_cast<QAbstractButton*>(sender);
    if (!button)
        return;
    // The "off" button of a radio pair has a negative tag, which is not in the table, so passing
    // it here changes nothing.
    const auto found = m_boundBooleanPrefs.constFind(tag(button));
    if (found == m_boundBooleanPrefs.cend())
        return;
    (m_preferences.*(*found))().set(m_preferences, button->isChecked());
}

void SettingsTabController::radioAction(QObject* sender)
{
    const auto* button = qobject_cast<QAbstractButton*>(sender);
    if (!button)
        return;
    const qint64 t = tag(button);
    // The table holds positive tags only, so the sign is dropped for the lookup and used again
    // below as the value: -100 finds the entry for 100 and writes false.
    const auto found = m_boundBooleanPrefs.constFind(t < 0 ? -t : t);
    if (t == 0 || found == m_boundBooleanPrefs.cend())
        return;
    (m_preferences.*(*found))().set(m_preferences, t > 0);
}

// The order of the bind calls fixes the tags: the opening position gets 100, hover details 101 and
// autosave 102.
GeneralSettingsTabController::GeneralSettingsTabController(Preferences& preferences, QWidget* parent)
    : SettingsTabController(preferences, parent)
{
    auto [restoring, today] = radioPair(this, QStringLiteral("Where it was when last closed"),
        "openRestoringPosition", QStringLiteral("Centred on today"), "openAtToday");
    openRestoringPosition = restoring;
    openAtToday = today;
    auto [dontShow, show] = radioPair(this, QStringLiteral("Only when clicked"), "dontShowDetailsOnHover",
        QStringLiteral("When the pointer rests on an event"), "showDetailsOnHover");
    dontShowDetailsOnHover = dontShow;
    showDetailsOnHover = show;
    autosave = checkbox(QStringLiteral("Save documents automatically"), "autosave");

    // Adding a widget to this layout makes the tab its parent and so its owner; a button left out
    // would have no owner.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(sectionLabel(QStringLiteral("Open documents:")));
    layout->addWidget(openRestoringPosition);
    layout->addWidget(openAtToday);
    layout->addSpacing(8);
    layout->addWidget(sectionLabel(QStringLiteral("Show event details:")));
    layout->addWidget(dontShowDetailsOnHover);
    layout->addWidget(showDetailsOnHover);
    layout->addSpacing(8);
    layout->addWidget(autosave);
    layout->addStretch();

    const auto openAt = [this](QObject* sender) { openAtAction(sender); };
    const auto showDetails = [this](QObject* sender) { showDetailsAction(sender); };
    // The "on" button goes first, which is the second one on screen in both pairs: "Centred on
    // today" stands for true and is listed below its alternative. Swapping the arguments would
    // invert the stored setting.
    bindRadioPair(
        openAtToday, openRestoringPosition, &Preferences::centerOnTodayWhenOpeningPreference, openAt);
    bindRadioPair(
        showDetailsOnHover, dontShowDetailsOnHover, &Preferences::eventDetailsOnHoverPreference, showDetails);
    bindCheckbox(autosave, &Preferences::autosavePreference);
}

TextEditingSettingsTabController::TextEditingSettingsTabController(Preferences& preferences, QWidget* parent)
    : SettingsTabController(preferences, parent)
{
    auto [match, keep] = radioPair(this, QStringLiteral("Match the destination’s style"),
        "pasteAndMatchStyle", QStringLiteral("Keep the source’s style"), "pasteAndKeepStyle");
    pasteAndMatchStyle = match;
    pasteAndKeepStyle = keep;
    completeTags = checkbox(QStringLiteral("Complete tags while typing"), "completeTags");

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(sectionLabel(QStringLiteral("Paste:")));
    layout->addWidget(pasteAndMatchStyle);
    layout->addWidget(pasteAndKeepStyle);
    layout->addSpacing(8);
    layout->addWidget(completeTags);
    layout->addStretch();

    // Here the first button on screen is also the "on" button: matching the destination's style
    // stores true for pasting as plain text.
    bindRadioPair(pasteAndMatchStyle, pasteAndKeepStyle, &Preferences::pasteAsPlainTextPreference,
        [this](QObject* sender) { defaultPasteTypeAction(sender); });
    bindCheckbox(completeTags, &Preferences::hashtagCompletionPreference);
}

// All three controls are independent check boxes, so no action methods are needed; bindCheckbox
// connects each one to checkboxAction directly.
WindowSettingsTabController::WindowSettingsTabController(Preferences& preferences, QWidget* parent)
    : SettingsTabController(preferences, parent)
{
    showWelcomeWindow = checkbox(QStringLiteral("Show the welcome window at start-up"), "showWelcomeWindow");
    showTimeScroller = checkbox(QStringLiteral("Show the time scroller"), "showTimeScroller");
    hideToolbarInFullScreen
        = checkbox(QStringLiteral("Hide the toolbar in full screen"), "hideToolbarInFullScreen");

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(showWelcomeWindow);
    layout->addWidget(showTimeScroller);
    layout->addWidget(hideToolbarInFullScreen);
    layout->addStretch();

    // Each preference has the same sense as its label, so a ticked box stores true, including the
    // one that hides the toolbar.
    bindCheckbox(showWelcomeWindow, &Preferences::showWelcomeAtStartupPreference);
    bindCheckbox(showTimeScroller, &Preferences::showFloatingNavigatorPreference);
    bindCheckbox(hideToolbarInFullScreen, &Preferences::autohideToolbarInFullScreenPreference);
}

} // namespace vellumark
