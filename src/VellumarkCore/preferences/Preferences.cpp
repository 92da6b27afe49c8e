/*
 * Gathers pointers to the stored settings in one list, which help() prints, and ties the debugging
 * switches to the developer menu. The settings load and save themselves through the user defaults
 * given to the constructor. Two values are worked out on request instead: the date picker's
 * magnification and the tooltip delay.
 */
#include "VellumarkCore/preferences/Preferences.h"

#include <QCollator>

#include <algorithm>

namespace vellumark {

Preferences::Preferences(UserDefaults& userDefaults)
    : m_userDefaults(userDefaults)
{
    // Pointers to members stay valid because the object cannot be copied or moved. A new setting
    // must be added here too, or help() and allPreferences() leave it out.
    m_all = { &m_showWelcomeAtStartup, &m_showFloatingNavigator, &m_showFloatingTimeScaleControl,
        &m_showFloatingZoomControl, &m_showSectionExpandCollapseButtons, &m_pollForNews,
        &m_nudgeDateTipHideDelay, &m_animateZoom, &m_pasteAsPlainText, &m_eventDetailsOnHover,
        &m_autohideToolbarInFullScreen, &m_hashtagCompletion, &m_pixelAlignment, &m_largerDatePicker,
        &m_centerOnTodayWhenOpening, &m_doctorMenu, &m_enableDebugItems, &m_drawDebugMarkup,
        &m_horizontalSnapRadius, &m_instrumentationSaveTimer, &m_maximumPNGWidth, &m_maximumPNGHeight,
        &m_defaultPNGCanvasWidth, &m_defaultPNGCanvasHeight, &m_commandScrollScales, &m_commandScrollBase,
        &m_inspectorExpandCollapseAnimTime, &m_startEditingNewEventsRightAway, &m_defaultDocumentTemplate,
        &m_autosave, &m_dragHaptics, &m_pencilHoverLine, &m_scrollInspectorPickedDateToVisible,
        &m_printDebugging, &m_printExcludeClippedDateLabels, &m_glassClearStrip, &m_glassContentUnderBars,
        &m_reduceMotion };
    // Without the developer menu its debugging switches have no way back.
    m_doctorMenuOff = m_doctorMenu.didChangePublisher().subscribe([this](Unit) {
        // Turning the menu on changes neither switch; they stay off until set again.
        if (!doctorMenu()) {
            setEnableDebugItems(false);
            setDrawDebugMarkup(false);
        }
    });
}

// The local static is initialized once, even when several threads make the first call together.
Preferences& Preferences::instance()
{
    // Never destroyed: settings are read until the process ends.
    static Preferences* preferences = new Preferences(UserDefaults::standard());
    return *preferences;
}

double Preferences::datePickerMagnification()
{
    return largerDatePicker() ? 1.3 : 1.0;
}

double Preferences::toolTipDelay() const
{
    // Read from the standard defaults even when this object sits on another store. A stored 1500
    // gives 1.5 seconds; zero or a negative value gives 2.0.
    const double stored = UserDefaults::standard().doubleForKey(QStringLiteral("NSInitialToolTipDelay"));
    return stored > 0 ? stored / 1000.0 : 2.0;
}

QString Preferences::help() const
{
    // Sorts a copy, so m_all keeps its declaration order.
    QList<const PreferenceProtocol*> sorted = m_all;
    QCollator collator { QLocale(QLocale::English) };
    // Numeric mode puts a key ending in 2 before one ending in 10.
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(
        sorted.begin(), sorted.end(), [&](const PreferenceProtocol* a, const PreferenceProtocol* b) {
            return collator.compare(a->key(), b->key()) < 0;
        });
    QString text;
    // Lines carry the stored key, which can differ from the accessor's name: doctorMenu is listed
    // as enableDoctor.
    for (const PreferenceProtocol* preference : sorted)
        text += preference->key() + QStringLiteral(": ") + preference->typeName() + QStringLiteral(" = ")
            + preference->currentValueAsString() + u'\n';
    return text;
}

} // namespace vellumark
