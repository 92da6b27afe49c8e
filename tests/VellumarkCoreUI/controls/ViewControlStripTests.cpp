/*
 * Checks which controls the strip shows, in what order and how far apart, as preferences and the
 * availability of scrolling change. The fixture's preferences are the shared state: the context
 * menu writes them, the strip reacts by adding or removing controls, and a second Preferences on
 * the same store shows that the change was saved. The list of shown controls changes at once, but
 * positions settle later, so the geometry checks wait on the event loop.
 */
#include <VellumarkCoreUI/controls/ViewControlStrip.h>

#include <VellumarkCoreUI/controls/ControlSegmentScale.h>
#include <VellumarkCoreUI/controls/ControlSegmentScroll.h>
#include <VellumarkCoreUI/controls/ControlSegmentZoom.h>

#include <VellumarkCore/preferences/Preferences.h>

#include "ControlSupport.h"
#include "support/TestEnvironment.h"

#include <QMenu>
#include <gtest/gtest.h>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

class Strip : public ::testing::Test {
protected:
    // Each member here builds on the one before: the path opens the store, and the store backs the
    // preferences. The strip gets a pointer to the preferences, so they must outlive it; the tests
    // keep the strip in a local, which goes first.
    QString storePath = test::makeScratchFolder(QStringLiteral("strip")) + QStringLiteral("/defaults.json");
    UserDefaults store { storePath };
    Preferences prefs { store };
    test::ControlDocument document;

    std::unique_ptr<ViewControlStrip> makeStrip(bool scrollerAvailable)
    {
        auto strip
            = std::make_unique<ViewControlStrip>(document.ec, document.host, &prefs, scrollerAvailable);
        strip->show();
        return strip;
    }

    // A control's left edge (or the x just past its right edge) in the strip.
    static int xInStrip(ViewControlStrip& strip, QWidget* control, bool end = false)
    {
        // mapTo needs the strip to be an ancestor of the control, so this works only for controls
        // now in the strip.
        return control->mapTo(&strip, QPoint(end ? control->width() : 0, 0)).x();
    }

    static QAction* toggle(QMenu* menu, const QString& title)
    {
        // Matches the whole title and gives null when no entry has it, so the titles here must
        // follow the menu's wording.
        for (QAction* action : menu->actions())
            if (action->text() == title)
                return action;
        return nullptr;
    }
};

TEST_F(Strip, ShowsZoomTimeScaleAndScrollTwelvePointsApart)
{
    auto strip = makeStrip(true);
    ASSERT_TRUE(
        test::processEventsUntil([&] { return strip->wrapper()->computedButtonSize().height() > 0; }));
    const QList<QWidget*> shown = strip->shownControls();
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(shown[0], strip->zoomControl());
    EXPECT_EQ(shown[1], strip->timeScaleControl());
    EXPECT_EQ(shown[2], strip->scrollControl());
    const auto gapAfter
        = [&](int i) { return xInStrip(*strip, shown[i + 1]) - xInStrip(*strip, shown[i], true); };
    // The result of the wait is ignored on purpose: if the gaps never settle, the checks below
    // report the actual distances.
    test::processEventsUntil([&] { return gapAfter(0) == 12 && gapAfter(1) == 12; });
    EXPECT_EQ(gapAfter(0), 12);
    EXPECT_EQ(gapAfter(1), 12);
    // Every strip is a floating button high plus its 2-point margins.
    const int stripHeight = int(std::ceil(strip->wrapper()->computedButtonSize().height())) + 4;
    for (QWidget* control : shown)
        EXPECT_EQ(control->height(), stripHeight);
}

TEST_F(Strip, SwitchingAControlOffRemovesItWithoutAGap)
{
    auto strip = makeStrip(true);
    prefs.setShowFloatingZoomControl(false);
    // Taken after the switch, so index 0 is the time-scale control. The same pointer is used again
    // once the zoom control is back, which relies on the time-scale control not being rebuilt.
    const QList<QWidget*> shown = strip->shownControls();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0], strip->timeScaleControl());
    EXPECT_EQ(strip->zoomControl(), nullptr);
    // The zoom control slides out, leaving the time-scale control at the start.
    EXPECT_TRUE(test::processEventsUntil([&] { return xInStrip(*strip, shown[0]) == 0; }));

    prefs.setShowFloatingZoomControl(true);
    ASSERT_EQ(strip->shownControls().first(), strip->zoomControl());
    // It slides in again before the time-scale control.
    EXPECT_TRUE(test::processEventsUntil(
        [&] { return xInStrip(*strip, shown[0]) == xInStrip(*strip, strip->zoomControl(), true) + 12; }));
}

TEST_F(Strip, ContextMenuTogglesStoreThePreferences)
{
    auto strip = makeStrip(true);
    // The caller owns the menu, hence the unique_ptr.
    std::unique_ptr<QMenu> menu(strip->makeContextMenu());
    QStringList titles;
    for (const QAction* action : menu->actions()) {
        titles.append(action->text());
        EXPECT_TRUE(action->isChecked());
    }
    EXPECT_EQ(titles, QStringList({ "Zoom Control", "Time Scale Control", "Scroll Controls" }));

    // Triggering unchecks the entry, which stores false and removes the control from the strip in
    // the same call.
    toggle(menu.get(), QStringLiteral("Time Scale Control"))->trigger();
    EXPECT_FALSE(prefs.showFloatingTimeScaleControl());
    EXPECT_FALSE(Preferences(store).showFloatingTimeScaleControl()) << "stored for every window";
    EXPECT_EQ(strip->timeScaleControl(), nullptr);
    EXPECT_EQ(strip->shownControls(), (QList<QWidget*> { strip->zoomControl(), strip->scrollControl() }));
}

TEST_F(Strip, WithoutScrollingNoScrollControlButItsToggleStillWorks)
{
    auto strip = makeStrip(false);
    EXPECT_EQ(strip->scrollControl(), nullptr);
    EXPECT_EQ(strip->shownControls().size(), 2);
    std::unique_ptr<QMenu> menu(strip->makeContextMenu());
    QAction* scroll = toggle(menu.get(), QStringLiteral("Scroll Controls"));
    ASSERT_TRUE(scroll);
    // The entry starts out checked though no scroll control exists, so the trigger turns the
    // preference off. It must not make the strip create a control.
    scroll->trigger();
    EXPECT_FALSE(prefs.showFloatingNavigator());
    EXPECT_FALSE(Preferences(store).showFloatingNavigator());
    EXPECT_EQ(strip->scrollControl(), nullptr);
}

TEST_F(Strip, AllSwitchedOffLeavesAnEmptyStrip)
{
    // Set before the strip is made, so this covers the preferences read at construction, not the
    // reaction to a change.
    prefs.setShowFloatingZoomControl(false);
    prefs.setShowFloatingTimeScaleControl(false);
    prefs.setShowFloatingNavigator(false);
    auto strip = makeStrip(true);
    EXPECT_TRUE(strip->shownControls().isEmpty());
}

} // namespace
} // namespace vellumark
