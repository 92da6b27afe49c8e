/*
 * Checks how settings move between typed values in memory and a key-value store of strings.
 * Preferences reads its store when it is built, answers from the values it then holds, and writes
 * a key when a setter accepts a change. Most tests put strings into a scratch store first, build
 * Preferences over it, and then compare the accessors, the help text and the stored strings. The
 * order matters, since a stored value has to be there before the object is made.
 */
#include <VellumarkCore/preferences/Preferences.h>

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <limits>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

QString scratchStore()
{
    return test::makeScratchFolder("preferences") + "/defaults.json";
}

TEST(Preferences, FreshStoreListsEveryDefaultSortedByKey)
{
    UserDefaults store(scratchStore());
    Preferences preferences(store);
    // Empty parts are dropped because the help text has line breaks around its entries; the count
    // of 38 must change when a setting is added or removed.
    const QStringList lines = preferences.help().split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 38);
    EXPECT_EQ(lines[0], "animateZoom: Bool = true");
    EXPECT_EQ(lines[1], "autohideToolbarInFullScreen: Bool = false");
    EXPECT_EQ(lines[2], "autosave: Bool = true");
    EXPECT_EQ(lines.last(), "startEditingNewEventsRightAway: Bool = true");
    const qsizetype debugItems = lines.indexOf("enableDebugItems: Bool = false");
    EXPECT_GE(debugItems, 0);
    // The neighbour shows that sorting goes by the stored key, enableDoctor, and not by the
    // accessor's name, doctorMenu. Calling value() gives an empty string instead of failing hard
    // if the index is past the end.
    EXPECT_EQ(lines.value(debugItems + 1), "enableDoctor: Bool = false");
    EXPECT_TRUE(lines.contains("horizontalSnapRadius: Double = 15.0"));
    EXPECT_TRUE(lines.contains("commandScrollBase: Double = 1.01"));
    EXPECT_TRUE(lines.contains("maximumPNGWidth: Int = 10000"));
    EXPECT_TRUE(lines.contains("defaultDocumentTemplate: String = Default"));
    EXPECT_TRUE(lines.contains("reduceMotion: Bool = false"));
    // Defaults are never written.
    EXPECT_TRUE(preferences.autosave());
    // Reading autosave() just before must not have written it; an invalid QVariant means that the
    // key is absent.
    EXPECT_FALSE(store.objectForKey("autosave").isValid());
}

TEST(Preferences, HelpShowsHeldValuesNotUnusedStoredOnes)
{
    UserDefaults store(scratchStore());
    // A stored "false" for autosave has no effect at launch, while the same string under
    // pollForNews is used. The help text has to show what is really in force, so autosave still
    // appears as true.
    store.setString("false", "autosave");
    store.setString("false", "pollForNews");
    Preferences preferences(store);
    EXPECT_FALSE(preferences.pollForNews());
    const QString help = preferences.help();
    // The line breaks on both sides make this match a whole line, not the tail of a longer key.
    EXPECT_TRUE(help.contains("\nautosave: Bool = true\n"));
    EXPECT_TRUE(help.contains("\npollForNews: Bool = false\n"));
}

TEST(Preferences, SnapRadiusIsStoredOnlyWithinItsRange)
{
    UserDefaults store(scratchStore());
    Preferences preferences(store);
    preferences.setHorizontalSnapRadius(1.0);
    EXPECT_EQ(store.objectForKey("horizontalSnapRadius"), QVariant("1.0"));
    // A refused value leaves the stored one alone and isn't moved to the nearest limit. NaN is
    // included because every ordered comparison with it is false, so a test for "too small or too
    // large" would let it through.
    for (double refused : { 20.0, 0.5, std::numeric_limits<double>::quiet_NaN() }) {
        preferences.setHorizontalSnapRadius(refused);
        EXPECT_EQ(store.objectForKey("horizontalSnapRadius"), QVariant("1.0"));
    }
    preferences.setHorizontalSnapRadius(19.5);
    EXPECT_EQ(store.objectForKey("horizontalSnapRadius"), QVariant("19.5"));

    // The range is enforced by the setter alone: a stored 50.0 is taken over as it is at launch,
    // though setting 20.0 is refused.
    UserDefaults other(scratchStore());
    other.setString("50.0", "horizontalSnapRadius");
    Preferences atLaunch(other);
    EXPECT_EQ(atLaunch.horizontalSnapRadius(), 50.0);
}

TEST(Preferences, RenamedSettingsUseTheirStoredKeys)
{
    UserDefaults store(scratchStore());
    store.setString("false", "showTimeScroller");
    store.setString("false", "showFloatingZoomControl");
    Preferences preferences(store);
    EXPECT_FALSE(preferences.showFloatingNavigator());
    // The string stored under the accessor's own name is ignored, since this setting lives under
    // showZoomer. Renaming a stored key to match its accessor would lose the users' saved choices.
    EXPECT_TRUE(preferences.showFloatingZoomControl());
    preferences.setShowFloatingZoomControl(false);
    preferences.setShowFloatingTimeScaleControl(false);
    preferences.setDoctorMenu(true);
    EXPECT_EQ(store.objectForKey("showZoomer"), QVariant("false"));
    EXPECT_EQ(store.objectForKey("showTimeScaler"), QVariant("false"));
    EXPECT_EQ(store.objectForKey("enableDoctor"), QVariant("true"));
}

TEST(Preferences, TurningTheDoctorMenuOffTurnsItsSwitchesOff)
{
    UserDefaults store(scratchStore());
    Preferences preferences(store);
    preferences.setDoctorMenu(true);
    preferences.setEnableDebugItems(true);
    preferences.setDrawDebugMarkup(true);
    preferences.setDoctorMenu(false);
    // Switching the menu off also resets both debug switches and writes them out, so they don't
    // come back at the next launch.
    EXPECT_FALSE(preferences.enableDebugItems());
    EXPECT_FALSE(preferences.drawDebugMarkup());
    EXPECT_EQ(store.objectForKey("enableDebugItems"), QVariant("false"));
    EXPECT_EQ(store.objectForKey("drawDebugMarkup"), QVariant("false"));
}

TEST(Preferences, ModifyTogglesInPlaceAndStoresOnce)
{
    UserDefaults store(scratchStore());
    Preferences preferences(store);
    int changes = 0;
    auto s = preferences.autosavePreference().didChangePublisher().subscribe([&](Unit) { ++changes; });
    preferences.modifyAutosave([](bool& on) { on = !on; });
    EXPECT_FALSE(preferences.autosave());
    EXPECT_EQ(store.objectForKey("autosave"), QVariant("false"));
    preferences.modifyMaximumPNGWidth([](qint64& width) { width -= 5000; });
    EXPECT_EQ(store.objectForKey("maximumPNGWidth"), QVariant("5000"));
    // The later change to maximumPNGWidth, from 10000 to 5000, is published separately, so the
    // autosave subscriber has heard only its own toggle.
    EXPECT_EQ(changes, 1);
}

TEST(Preferences, DerivedValues)
{
    UserDefaults store(scratchStore());
    Preferences preferences(store);
    EXPECT_EQ(preferences.datePickerMagnification(), 1.3);
    preferences.setLargerDatePicker(false);
    EXPECT_EQ(preferences.datePickerMagnification(), 1.0);
    EXPECT_TRUE(preferences.showDragStatus());
    EXPECT_EQ(preferences.scopePanelPromotionDelay(), 0.5);

    // The stored delay is in milliseconds and the result in seconds, so 500 becomes 0.5. A
    // missing, zero or negative delay falls back to 2 seconds.
    const std::pair<QVariant, double> delays[] = { { QVariant(), 2.0 }, { QVariant(500.0), 0.5 },
        { QVariant(qint64(0)), 2.0 }, { QVariant(qint64(-1)), 2.0 } };
    for (const auto& [stored, seconds] : delays) {
        // The delay comes from the standard defaults, not from the scratch store, and is looked up
        // at each call: one Preferences object sees all four values in turn.
        UserDefaults::standard().setObject(stored, "NSInitialToolTipDelay");
        EXPECT_EQ(preferences.toolTipDelay(), seconds) << stored.toString().toStdString();
    }
    // The standard defaults are shared by the whole process, so the key is removed to keep it from
    // reaching later tests.
    UserDefaults::standard().removeObject("NSInitialToolTipDelay");
}

TEST(Preferences, SharedInstanceIsMadeOnce)
{
    EXPECT_EQ(&Preferences::instance(), &Preferences::shared());
    // Unlike the objects in the other tests, the shared one works on the standard defaults, so
    // changes made through it would last beyond a test.
    EXPECT_EQ(&Preferences::instance().userDefaults(), &UserDefaults::standard());
}

} // namespace
} // namespace vellumark
