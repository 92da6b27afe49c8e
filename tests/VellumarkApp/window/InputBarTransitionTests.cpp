/*
 * Checks how input bars come and go above the timeline: what becomes of requests made during a
 * transition, where the timeline and the focus end up, and when the filter text is cleared. The
 * fixture opens an untitled document in an active window; tests hand bars to transitionInputBar,
 * or null to remove the current one. Animated calls must be waited for before the final state is
 * read, while unanimated ones, and those under reduced motion, are complete on return. A separate
 * suite checks the initial view size worked out from screen frames.
 */
#include "VellumarkApp/window/WindowTestSupport.h"

#include <VellumarkApp/timeline/TimelineBodyNSView.h>
#include <VellumarkApp/window/inputbars/FilterEventsInputBarViewController.h>
#include <VellumarkApp/window/inputbars/QuickAddInputBarViewController.h>

#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/filter/EventFilterInput.h>
#include <VellumarkCore/preferences/Preferences.h>

#include <QApplication>
#include <QLineEdit>

#include <gtest/gtest.h>

using namespace vellumark;
using namespace vellumark::test;

namespace VELLUMARK_FILE_SCOPE {

class InputBars : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The preference is shared by the whole process. It is reset before and after each test,
        // so that animated calls really animate and the test that turns it on does not affect
        // others.
        Preferences::shared().setReduceMotion(false);
        document = controller.openUntitledDocumentAndDisplay();
        ASSERT_TRUE(document && document->window());
        document->ec().setIsEditing(true);
        document->window()->activateWindow();
        // Activation can come later than the request, and the focus checks need an active window.
        ASSERT_TRUE(runUntil([this] { return document->window()->isActiveWindow(); }));
    }
    void TearDown() override { Preferences::shared().setReduceMotion(false); }

    TimelineNSViewController& vc() const { return *document->window()->docViewController(); }
    void waitForTransition() const
    {
        // A timeout here fails the test but returns only from this helper; the calling test goes
        // on.
        ASSERT_TRUE(runUntil([this] { return !vc().inputBarTransitioning(); }));
    }
    // The bar is handed out as a bare pointer because transitionInputBar takes it over, even when
    // it turns the request down, as the first test shows.
    FilterEventsInputBarViewController* makeFilterBar() const
    {
        return new FilterEventsInputBarViewController(vc().editingContext(), {});
    }
    QuickAddInputBarViewController* makeQuickAddBar() const
    {
        return new QuickAddInputBarViewController(vc().editingContext(), DateValue(2020, 1, 1), {});
    }
    void setFilterText(const QString& text) const
    {
        // Reads, changes and sets back the whole filter, so its other settings stay as they were.
        EventFilterInput filter = document->ec().eventFilter();
        filter.string = text;
        document->ec().setEventFilter(filter);
    }

    ScriptedPromptsScope prompts;
    TimelineDocumentController controller;
    std::shared_ptr<TimelineNSDocument> document;
};

TEST_F(InputBars, RequestDuringATransitionIsDropped)
{
    auto* filter = makeFilterBar();
    vc().transitionInputBar(filter, true);
    // Guards the premise: with no transition running, the two requests below would not be dropped.
    ASSERT_TRUE(vc().inputBarTransitioning());
    // A QPointer turns null when its object is destroyed, which is how the end of the refused bar
    // is seen.
    QPointer<InputBarViewController> quickAdd = makeQuickAddBar();
    vc().transitionInputBar(quickAdd, true);
    vc().transitionInputBar(nullptr, true);
    waitForTransition();
    EXPECT_EQ(vc().commandBarViewController(), filter);
    EXPECT_EQ(vc().inputBarProgress(), 1.0);
    // The bar sits above the timeline, which starts 6 points below it.
    EXPECT_EQ(vc().timelineView()->geometry().top(), filter->geometry().bottom() + 1 + 6);
    EXPECT_EQ(QApplication::focusWidget(), filter->textView());
    // An object given to deleteLater goes only when its deferred-delete event is delivered, so
    // that is forced here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(quickAdd.isNull());
}

TEST_F(InputBars, RemovingAnyBarClearsTheFilterAndReturnsFocusToTheBody)
{
    // Both kinds are tried, because clearing the filter is not reserved for the filter bar.
    for (const bool filterBar : { true, false }) {
        InputBarViewController* bar
            = filterBar ? static_cast<InputBarViewController*>(makeFilterBar()) : makeQuickAddBar();
        vc().transitionInputBar(bar, false);
        ASSERT_FALSE(vc().inputBarTransitioning());
        setFilterText(QStringLiteral("meeting"));
        // The focus has to start inside the bar, or finding it in the body later would prove
        // nothing.
        ASSERT_TRUE(bar->isAncestorOf(QApplication::focusWidget()));

        vc().transitionInputBar(nullptr, true);
        // Checked before the wait: the focus moves when the removal starts, not when it ends.
        EXPECT_EQ(QApplication::focusWidget(), vc().timelineView()->bodyView());
        waitForTransition();
        EXPECT_EQ(vc().commandBarViewController(), nullptr);
        EXPECT_TRUE(document->ec().eventFilter().string.isEmpty())
            << (filterBar ? "filter bar" : "quick-add bar");
        EXPECT_EQ(vc().timelineView()->geometry().top(), 0);
    }
}

TEST_F(InputBars, ReplacingTheQuickAddBarClearsTheFilterBeforeTheFilterBarComes)
{
    vc().transitionInputBar(makeQuickAddBar(), false);
    // This text is set while the quick-add bar is up and must not carry over to the filter bar.
    setFilterText(QStringLiteral("old"));
    auto* filter = makeFilterBar();
    vc().transitionInputBar(filter, true);
    waitForTransition();
    EXPECT_EQ(vc().commandBarViewController(), filter);
    EXPECT_TRUE(document->ec().eventFilter().string.isEmpty());
}

TEST_F(InputBars, WithReduceMotionBarsComeAndGoAtOnceAndStillTakeFocus)
{
    Preferences::shared().setReduceMotion(true);
    auto* quickAdd = makeQuickAddBar();
    // Animation is asked for, but the preference wins, so there is nothing to wait for.
    vc().transitionInputBar(quickAdd, true);
    EXPECT_FALSE(vc().inputBarTransitioning());
    EXPECT_EQ(vc().inputBarProgress(), 1.0);
    EXPECT_EQ(QApplication::focusWidget(), quickAdd->titleField());
    vc().transitionInputBar(nullptr, true);
    EXPECT_FALSE(vc().inputBarTransitioning());
    EXPECT_EQ(vc().commandBarViewController(), nullptr);
}

TEST_F(InputBars, LeavingEditingModeRemovesOnlyTheQuickAddBar)
{
    vc().transitionInputBar(makeFilterBar(), false);
    document->ec().setIsEditing(false);
    // The condition is never met, so events run for the full limit; a wrong removal gets time to
    // happen before the bar is checked.
    processEventsUntil([] { return false; }, 50);
    EXPECT_NE(vc().commandBarViewController(), nullptr);

    document->ec().setIsEditing(true);
    vc().transitionInputBar(makeQuickAddBar(), false);
    document->ec().setIsEditing(false);
    EXPECT_TRUE(runUntil(
        [&] { return vc().commandBarViewController() == nullptr && !vc().inputBarTransitioning(); }));
}

struct ScreenCase {
    friend void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.name; }
    const char* name;
    QList<QRect> frames;
    QSize size;
};

class InitialViewSize : public ::testing::TestWithParam<ScreenCase> { };

// The smallest width and the smallest height are taken separately, then scaled by three quarters
// and raised to the minimum.
TEST_P(InitialViewSize, IsThreeQuartersOfTheSmallestScreenAtLeast1000By600)
{
    EXPECT_EQ(TimelineNSViewController::initialViewSize(GetParam().frames), GetParam().size);
}

// The small screen gives 900 by 525, raised to 1000 by 600. With two screens the width comes from
// the second, 1600 to 1200, and the height from the first, 1000 to 750.
INSTANTIATE_TEST_SUITE_P(Window, InitialViewSize,
    ::testing::Values(ScreenCase { "noScreen", {}, { 1000, 600 } },
        ScreenCase { "small", { { 0, 0, 1200, 700 } }, { 1000, 600 } },
        ScreenCase { "large", { { 0, 0, 1600, 1000 } }, { 1200, 750 } },
        ScreenCase {
            "twoScreensEachDimension", { { 0, 0, 2000, 1000 }, { 2000, 0, 1600, 1600 } }, { 1200, 750 } }),
    [](const ::testing::TestParamInfo<ScreenCase>& info) { return std::string(info.param.name); });

} // namespace
