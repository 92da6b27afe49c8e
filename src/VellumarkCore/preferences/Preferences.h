#pragma once

#include <ReZerere/preferences/Preference.h>

#include <QList>

namespace vellumark {

// The application's settings: 38 stored settings, each stored as text under
// its key in the user defaults and loaded on first use, plus a few values
// that are not stored. For every stored setting `name` there are name(),
// setName(value), modifyName(change) (reads, changes in place, writes once)
// and namePreference() (the Preference itself, for watch() and set()). Used
// on the main thread; only instance() is safe elsewhere.
class Preferences final : public PreferenceContainer {
public:
    // Reads nothing from the store: each setting loads on first use.
    explicit Preferences(UserDefaults& userDefaults);
    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;

    // The shared settings over the standard user defaults, made on first use.
    static Preferences& instance();
    static Preferences& shared() { return instance(); }

    UserDefaults& userDefaults() const override { return m_userDefaults; }

#define VELLUMARK_PREFERENCE(Type, name, Name)                                                               \
    Type name()                                                                                              \
    {                                                                                                        \
        return m_##name.get(*this);                                                                          \
    }                                                                                                        \
    void set##Name(Type value)                                                                               \
    {                                                                                                        \
        m_##name.set(*this, std::move(value));                                                               \
    }                                                                                                        \
    template <class Change> void modify##Name(Change change)                                                 \
    {                                                                                                        \
        m_##name.modify(*this, std::move(change));                                                           \
    }                                                                                                        \
    Preference<Type>& name##Preference()                                                                     \
    {                                                                                                        \
        return m_##name;                                                                                     \
    }

    VELLUMARK_PREFERENCE(bool, showWelcomeAtStartup, ShowWelcomeAtStartup)
    VELLUMARK_PREFERENCE(bool, showFloatingNavigator, ShowFloatingNavigator)
    VELLUMARK_PREFERENCE(bool, showFloatingTimeScaleControl, ShowFloatingTimeScaleControl)
    VELLUMARK_PREFERENCE(bool, showFloatingZoomControl, ShowFloatingZoomControl)
    VELLUMARK_PREFERENCE(bool, showSectionExpandCollapseButtons, ShowSectionExpandCollapseButtons)
    VELLUMARK_PREFERENCE(bool, pollForNews, PollForNews)
    VELLUMARK_PREFERENCE(double, nudgeDateTipHideDelay, NudgeDateTipHideDelay)
    VELLUMARK_PREFERENCE(bool, animateZoom, AnimateZoom)
    VELLUMARK_PREFERENCE(bool, pasteAsPlainText, PasteAsPlainText)
    VELLUMARK_PREFERENCE(bool, eventDetailsOnHover, EventDetailsOnHover)
    VELLUMARK_PREFERENCE(bool, autohideToolbarInFullScreen, AutohideToolbarInFullScreen)
    VELLUMARK_PREFERENCE(bool, hashtagCompletion, HashtagCompletion)
    VELLUMARK_PREFERENCE(bool, pixelAlignment, PixelAlignment)
    VELLUMARK_PREFERENCE(bool, largerDatePicker, LargerDatePicker)
    VELLUMARK_PREFERENCE(bool, centerOnTodayWhenOpening, CenterOnTodayWhenOpening)
    // Turning it off also turns enableDebugItems and drawDebugMarkup off.
    VELLUMARK_PREFERENCE(bool, doctorMenu, DoctorMenu)
    VELLUMARK_PREFERENCE(bool, enableDebugItems, EnableDebugItems)
    VELLUMARK_PREFERENCE(bool, drawDebugMarkup, DrawDebugMarkup)
    // Stored only within [1.0, 20.0); other values are held but not stored.
    VELLUMARK_PREFERENCE(double, horizontalSnapRadius, HorizontalSnapRadius)
    VELLUMARK_PREFERENCE(qint64, instrumentationSaveTimer, InstrumentationSaveTimer)
    VELLUMARK_PREFERENCE(qint64, maximumPNGWidth, MaximumPNGWidth)
    VELLUMARK_PREFERENCE(qint64, maximumPNGHeight, MaximumPNGHeight)
    VELLUMARK_PREFERENCE(qint64, defaultPNGCanvasWidth, DefaultPNGCanvasWidth)
    VELLUMARK_PREFERENCE(qint64, defaultPNGCanvasHeight, DefaultPNGCanvasHeight)
    VELLUMARK_PREFERENCE(bool, commandScrollScales, CommandScrollScales)
    VELLUMARK_PREFERENCE(double, commandScrollBase, CommandScrollBase)
    VELLUMARK_PREFERENCE(double, inspectorExpandCollapseAnimTime, InspectorExpandCollapseAnimTime)
    VELLUMARK_PREFERENCE(bool, startEditingNewEventsRightAway, StartEditingNewEventsRightAway)
    VELLUMARK_PREFERENCE(QString, defaultDocumentTemplate, DefaultDocumentTemplate)
    VELLUMARK_PREFERENCE(bool, autosave, Autosave)
    VELLUMARK_PREFERENCE(bool, dragHaptics, DragHaptics)
    VELLUMARK_PREFERENCE(bool, pencilHoverLine, PencilHoverLine)
    VELLUMARK_PREFERENCE(bool, scrollInspectorPickedDateToVisible, ScrollInspectorPickedDateToVisible)
    VELLUMARK_PREFERENCE(bool, printDebugging, PrintDebugging)
    VELLUMARK_PREFERENCE(bool, printExcludeClippedDateLabels, PrintExcludeClippedDateLabels)
    VELLUMARK_PREFERENCE(bool, glassClearStrip, GlassClearStrip)
    VELLUMARK_PREFERENCE(bool, glassContentUnderBars, GlassContentUnderBars)
    // Animations become immediate changes while this is on. The desktop
    // offers Qt no such accessibility setting, so it is the application's own.
    VELLUMARK_PREFERENCE(bool, reduceMotion, ReduceMotion)
#undef VELLUMARK_PREFERENCE

    // Values that are not stored.
    bool showDragStatus() const
    {
        return true;
    }
    // 1.3 when largerDatePicker is on, else 1.0.
    double datePickerMagnification();
    double scopePanelPromotionDelay() const
    {
        return 0.5;
    }
    // The desktop's other accessibility choices; this platform offers Qt none
    // of them, so they read as off.
    bool reduceTranslucency() const
    {
        return false;
    }
    bool differentiateWithoutColor() const
    {
        return false;
    }
    // "NSInitialToolTipDelay" of the standard user defaults (milliseconds)
    // in seconds when positive, else 2.0.
    double toolTipDelay() const;

    // Every stored setting as "key: Type = value", one a line, sorted by key
    // (case-insensitive, digit runs by value). Shows the values held, so an
    // unused setting shows its default.
    QString help() const;

    // Every stored setting, in declaration order.
    const QList<const PreferenceProtocol*>& allPreferences() const
    {
        return m_all;
    }

private:
    UserDefaults& m_userDefaults;
    Preference<bool> m_showWelcomeAtStartup { true, "showWelcomeAtStartup" };
    Preference<bool> m_showFloatingNavigator { true, "showTimeScroller" };
    Preference<bool> m_showFloatingTimeScaleControl { true, "showTimeScaler" };
    Preference<bool> m_showFloatingZoomControl { true, "showZoomer" };
    Preference<bool> m_showSectionExpandCollapseButtons { true, "showSectionExpandCollapseButtons" };
    Preference<bool> m_pollForNews { true, "pollForNews" };
    Preference<double> m_nudgeDateTipHideDelay { 0.5, "nudgeDateTipHideDelay" };
    Preference<bool> m_animateZoom { true, "animateZoom" };
    Preference<bool> m_pasteAsPlainText { true, "pasteAsPlainText" };
    Preference<bool> m_eventDetailsOnHover { false, "eventDetailsOnHover" };
    Preference<bool> m_autohideToolbarInFullScreen { false, "autohideToolbarInFullScreen" };
    Preference<bool> m_hashtagCompletion { true, "hashtagCompletion" };
    Preference<bool> m_pixelAlignment { true, "pixelAlignment" };
    Preference<bool> m_largerDatePicker { true, "largerDatePicker" };
    Preference<bool> m_centerOnTodayWhenOpening { false, "centerOnTodayWhenOpening" };
    Preference<bool> m_doctorMenu { false, "enableDoctor" };
    Preference<bool> m_enableDebugItems { false, "enableDebugItems" };
    Preference<bool> m_drawDebugMarkup { false, "drawDebugMarkup" };
    Preference<double> m_horizontalSnapRadius { 15.0, "horizontalSnapRadius",
        [](const double& v) { return 1.0 <= v && v < 20.0; } };
    Preference<qint64> m_instrumentationSaveTimer { 0, "instrumentationSaveTimer" };
    Preference<qint64> m_maximumPNGWidth { 10000, "maximumPNGWidth" };
    Preference<qint64> m_maximumPNGHeight { 10000, "maximumPNGHeight" };
    Preference<qint64> m_defaultPNGCanvasWidth { 4096, "defaultPNGCanvasWidth" };
    Preference<qint64> m_defaultPNGCanvasHeight { 4096, "defaultPNGCanvasHeight" };
    Preference<bool> m_commandScrollScales { true, "commandScrollScales" };
    Preference<double> m_commandScrollBase { 1.01, "commandScrollBase" };
    Preference<double> m_inspectorExpandCollapseAnimTime { 0.25, "inspectorExpandCollapseAnimTime" };
    Preference<bool> m_startEditingNewEventsRightAway { true, "startEditingNewEventsRightAway" };
    Preference<QString> m_defaultDocumentTemplate { QStringLiteral("Default"), "defaultDocumentTemplate" };
    Preference<bool> m_autosave { true, "autosave" };
    Preference<bool> m_dragHaptics { true, "dragHaptics" };
    Preference<bool> m_pencilHoverLine { true, "pencilHoverLine" };
    Preference<bool> m_scrollInspectorPickedDateToVisible { true, "scrollInspectorPickedDateToVisible" };
    Preference<bool> m_printDebugging { false, "printDebugging" };
    Preference<bool> m_printExcludeClippedDateLabels { false, "printExcludeClippedDateLabels" };
    Preference<bool> m_glassClearStrip { false, "glassClearStrip" };
    Preference<bool> m_glassContentUnderBars { false, "glassContentUnderBars" };
    Preference<bool> m_reduceMotion { false, "reduceMotion" };

    QList<const PreferenceProtocol*> m_all;
    Subscription m_doctorMenuOff;
};

} // namespace vellumark
