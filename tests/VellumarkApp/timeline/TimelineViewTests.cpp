/*
 * Drives a hosted TimelineView from fresh, through pending without a width, to fully operational,
 * and checks geometry, zoom, scrolling, theme changes and saved state. A typical test builds a
 * document, hands over a state with open(), changes the view or the document and calls settle()
 * before reading frames, because a layout pass brings the geometry up to date. Scope objects put
 * back shared preferences that would otherwise leak into later tests. The drag tests compare rows
 * laid out piecemeal with a full pass over the same tracks. The last tests use the scroll view
 * alone.
 */
#include "TimelineViewSupport.h"

#include <VellumarkApp/timeline/AcrossTopSectionHeadersOverlay.h>
#include <VellumarkApp/timeline/CollapsedHeaderRowIndicator.h>
#include <VellumarkApp/timeline/LeftPanelView.h>
#include <VellumarkApp/timeline/NeedleView.h>
#include <VellumarkApp/timeline/TimelineBodyNSView.h>
#include <VellumarkApp/timeline/UpperLeftCornerView.h>

#include <VellumarkCoreUI/timeline/TimelineIndexView.h>

#include <VellumarkCore/document/RestorableStateKeys.h>
#include <VellumarkCore/editing/EditingNotifications.h>
#include <VellumarkCore/filter/EventFilter.h>
#include <VellumarkCore/layout/Layout.h>
#include <VellumarkCore/layout/dragging/LayoutEditing.h>
#include <VellumarkCore/preferences/Preferences.h>

#include <Platform/notifications/NotificationCenter.h>

#include "support/CaseNames.h"
#include "support/EventLoop.h"
#include "support/LogProbe.h"

#include <QCoreApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>

using namespace vellumark;
using namespace vellumark::test;

namespace VELLUMARK_FILE_SCOPE {

// Counts the zoomed notifications posted while it lives.
struct ZoomedCounter {
    // Declared before the subscription, so it is initialised before a notification can arrive and
    // outlives the subscription on destruction. The callback holds this, so a counter must stay
    // where it was built.
    int count = 0;
    Subscription subscription = NotificationCenter::defaultCenter().addObserver(
        EditingNotifications::zoomedNotificationName(), [this](const Notification&) { ++count; });
};

// Sets a preference for one test and puts the old value back.
struct ReduceMotionScope {
    // A default member initialiser runs before the constructor body, so the old value is read
    // before the new one is set.
    bool old = Preferences::shared().reduceMotion();
    explicit ReduceMotionScope(bool on) { Preferences::shared().setReduceMotion(on); }
    ~ReduceMotionScope() { Preferences::shared().setReduceMotion(old); }
};

// Works as ReduceMotionScope does. Build it before the view applies its state, because the opening
// position is chosen at that moment.
struct CenterOnTodayScope {
    bool old = Preferences::shared().centerOnTodayWhenOpening();
    explicit CenterOnTodayScope(bool on) { Preferences::shared().setCenterOnTodayWhenOpening(on); }
    ~CenterOnTodayScope() { Preferences::shared().setCenterOnTodayWhenOpening(old); }
};

// An empty argument stands for something the state does not say, and the view then decides for
// itself: without a zoom it opens at 1, for instance.
RestorableState stateWith(
    std::optional<DateValue> centre, std::optional<double> vertical, std::optional<double> zoom)
{
    RestorableState state;
    state.setValue(centre, CenterDateRestorableStateKey {});
    state.setValue(vertical, VerticalScrollRestorableStateKey {});
    state.setValue(zoom, MagnificationRestorableStateKey {});
    return state;
}

TEST(TimelineView, BeforeADisplayStateEveryChildKeepsAZeroFrame)
{
    HostedTimelineView hosted(monthlyEventsContext(24));
    // The constructor has already settled once; a second round shows that a size and repeated
    // passes do not start the layout while no state has been handed over.
    hosted.settle();
    EXPECT_EQ(hosted.view->layoutStatus().kind, TimelineView::LayoutStatus::Kind::fresh);
    EXPECT_TRUE(hosted.view->bodyView()->frame().isEmpty());
    EXPECT_TRUE(hosted.view->indexView()->frame().isEmpty());
    EXPECT_EQ(hosted.view->completedLayoutPasses(), 0);
}

TEST(TimelineView, FirstLayoutPlacesBodyAndIndexInLayoutUnits)
{
    HostedTimelineView hosted(monthlyEventsContext(24));
    // Zoom 2 makes layout units and view points differ, so a value left in the wrong unit fails
    // the comparisons below.
    hosted.open(stateWith(DateValue(2001, 1, 1), 0.0, 2.0));
    TimelineView& view = *hosted.view;
    ASSERT_EQ(view.layoutStatus().kind, TimelineView::LayoutStatus::Kind::fullyOperational);
    const double h = hosted.time().fitHeight();
    ASSERT_GT(h, 0);
    const Rect body = view.bodyView()->bounds();
    // Layout y = 0 is the top of the content. The time index band lies above it, from -h to 0, and
    // the body's bounds include that band.
    EXPECT_DOUBLE_EQ(body.minY(), -h);
    EXPECT_DOUBLE_EQ(view.bodyView()->frame().width(), body.width() * 2);
    EXPECT_DOUBLE_EQ(view.bodyView()->frame().height(), body.height() * 2);
    EXPECT_DOUBLE_EQ(view.indexView()->frame().height(), h * 2);
    EXPECT_EQ(view.indexView()->bounds().minX(), body.minX());
    // The inset is in view points, hence the band height times the zoom.
    EXPECT_DOUBLE_EQ(view.mainScrollView()->scrollerInsets().top, h * 2);
    // The body reaches two visible widths beyond the view on the left and three from its left edge.
    const TimelineView::XExtent extent = view.bodyXExtent();
    EXPECT_EQ(extent, (TimelineView::XExtent { body.minX(), body.width() }));
    // 800 points at zoom 2 show 400 layout units, so this asks for at least one visible width of
    // body to the left of the position.
    EXPECT_LE(body.minX(), view.targetPosition().x - 800 / 2.0);
    // The visible body starts right below the index.
    const Rect visible = view.visibleBodyRect();
    // The target position is the top of the view including the band, so the first visible content
    // lies h further down.
    EXPECT_NEAR(visible.minY(), view.targetPosition().y + h, 1e-9);
    // The time index shows the body's x range.
    EXPECT_NEAR(hosted.time().timeIndexRange().lowerBound,
        std::max(body.minX(), hosted.time().absoluteXRange().lowerBound), 1.01);
}

TEST(TimelineView, HiddenTimeIndexLeavesNoBandAndNoBadges)
{
    // The document hides its dates from the start, so the first pass already lays the view out
    // without a band.
    HostedTimelineView hosted(monthlyEventsContext(24, true));
    hosted.open();
    TimelineView& view = *hosted.view;
    EXPECT_FALSE(view.showTimeIndex());
    EXPECT_EQ(view.effectiveTimeIndexHeight(), 0);
    EXPECT_EQ(view.indexView()->frame().height(), 0);
    // With no band above the content the bounds start at 0 and not at a negative height.
    EXPECT_EQ(view.bodyView()->bounds().minY(), 0);
    EXPECT_EQ(view.mainScrollView()->scrollerInsets().top, 0);
    EXPECT_TRUE(view.collapsedHeaderRowIndicators().empty());
}

TEST(TimelineView, WithoutLeftPanelTheMainScrollViewFillsTheViewAndNoCornerExists)
{
    HostedTimelineView hosted(monthlyEventsContext(12));
    hosted.open();
    TimelineView& view = *hosted.view;
    // A panel narrower than 0.1 counts as absent. The next test asserts the other side of the same
    // limit.
    ASSERT_LT(view.leftSectionHeadersView()->leftPanelColumnLayout.totalWidth(), 0.1);
    EXPECT_EQ(view.mainScrollView()->frame(), view.bounds());
    EXPECT_TRUE(view.leftSectionHeadersScrollView()->isHidden());
    EXPECT_FALSE(view.scrollSync().isActive());
    EXPECT_EQ(view.upperLeftCorner(), nullptr);
}

TEST(TimelineView, LeftPanelGetsACornerThatGoesWithIt)
{
    HostedTimelineView hosted(monthlyEventsContext(12, false, true));
    // Zoom 2 again separates the panel's width in layout units, L, from its width on screen, 2 *
    // L.
    hosted.open(stateWith(std::nullopt, std::nullopt, 2.0));
    TimelineView& view = *hosted.view;
    const double L = view.leftSectionHeadersView()->leftPanelColumnLayout.totalWidth();
    ASSERT_GE(L, 0.1);
    ASSERT_NE(view.upperLeftCorner(), nullptr);
    const double h = view.effectiveTimeIndexHeight();
    // The corner's bounds use layout units with the same vertical origin as the body, so its band
    // runs from -h to 0. Its frame is the same rectangle scaled by the zoom and placed at the
    // view's corner.
    EXPECT_EQ(view.upperLeftCorner()->bounds(), Rect(0, -h, L, h));
    EXPECT_EQ(view.upperLeftCorner()->frame(), Rect(0, 0, 2 * L, 2 * h));
    // The main scroll view begins where the panel ends, so the two do not overlap.
    EXPECT_EQ(view.mainScrollView()->frame().minX(), 2 * L);
    EXPECT_EQ(view.leftSectionHeadersScrollView()->frame(), Rect(0, 0, 2 * L, 600));
    EXPECT_TRUE(view.scrollSync().isActive());
    // The visible body begins right of the panel.
    EXPECT_NEAR(view.visibleBodyRect().minX(), view.targetPosition().x + L, 0.5);

    // Headers above their sections need no left panel. Its width falls away at the next pass, and
    // the corner has to go with it, which upperLeftCorner() reports as null.
    view.ec()->doc().update(QStringLiteral("Headers Above"), [](TimelineDocument::Mutation& m) {
        m.updateTheme([](DocumentTheme& theme) {
            theme.documentStyle.toplevelSectionHeaderStyle = ToplevelSectionHeaderStyle::headerAbove;
        });
    });
    hosted.settle();
    EXPECT_EQ(view.upperLeftCorner(), nullptr);
    EXPECT_TRUE(view.leftSectionHeadersScrollView()->isHidden());
}

// One zoom request and its outcome. The accepted range runs from 0.25 to 4.
struct MagnificationCase {
    std::string name;
    // The value's text in the log line.
    std::string text;
    double requested;
    double expected;
    // True for the values that are not finite; an ordinary number out of range is clamped without
    // a log line.
    bool logs;
};

// googletest finds this overload by argument-dependent lookup and uses it when it prints the
// parameter; without it a failing case would be shown as raw bytes.
void PrintTo(const MagnificationCase& c, std::ostream* os)
{
    *os << c.name;
}

class TimelineViewMagnification : public ::testing::TestWithParam<MagnificationCase> { };

TEST_P(TimelineViewMagnification, ClampsAndLogsNonFiniteValues)
{
    const MagnificationCase& c = GetParam();
    HostedTimelineView hosted(monthlyEventsContext(12));
    hosted.open();
    // Built after open(), so notifications posted while the view opens are not counted.
    ZoomedCounter zoomed;
    const int logged
        = timesLogged(QStringLiteral("|SNO] new magnification ") + QString::fromStdString(c.text));
    // Each case asks for something that ends away from the opening zoom of 1, so exactly one
    // change is posted.
    hosted.view->setMagnification(c.requested, false);
    EXPECT_EQ(hosted.view->magnification(), c.expected);
    EXPECT_EQ(zoomed.count, 1);
    EXPECT_EQ(timesLogged(QStringLiteral("|SNO] new magnification ") + QString::fromStdString(c.text)),
        logged + (c.logs ? 1 : 0));
    // A request that clamps to the current value changes and posts nothing.
    hosted.view->setMagnification(c.expected == 4 ? 5 : c.expected, false);
    // At a zoom of 4 the repeat asks for 5, which clamps back to 4. In the other cases it asks for
    // the current value itself.
    EXPECT_EQ(zoomed.count, 1);
}

// Infinities go to the nearer end of the range. NaN compares false with every number, so its
// result is a matter of choice, and here it is the lower limit.
INSTANTIATE_TEST_SUITE_P(Cases, TimelineViewMagnification,
    ::testing::Values(MagnificationCase { "ten", "10", 10, 4, false },
        MagnificationCase { "small", "0.1", 0.1, 0.25, false },
        MagnificationCase { "nan", "nan", std::numeric_limits<double>::quiet_NaN(), 0.25, true },
        MagnificationCase { "plus_infinity", "inf", std::numeric_limits<double>::infinity(), 4, true },
        MagnificationCase { "minus_infinity", "-inf", -std::numeric_limits<double>::infinity(), 0.25, true },
        MagnificationCase { "two", "2", 2, 2, false }),
    PrintedName {});

TEST(TimelineView, ImmediateZoomKeepsTheLayoutXAtTheCentre)
{
    // Years of months: an axis long enough for x = 1000 and its neighbourhood.
    HostedTimelineView hosted(monthlyEventsContext(240));
    hosted.open();
    TimelineView& view = *hosted.view;
    // Positions are taken relative to the start of the axis, so the test does not depend on where
    // the axis places its origin.
    const double lo = hosted.time().absoluteXRange().lowerBound;
    view.scrollTo(lo + 1000, 0, false);
    hosted.settle();
    ASSERT_DOUBLE_EQ(view.targetPosition().x, lo + 1000);
    view.setMagnification(2, false);
    // At zoom 1 the view shows 800 units from lo + 1000, so its centre is lo + 1400. At zoom 2 it
    // shows 400 units, and keeping the centre puts the left edge at lo + 1400 - 200 = lo + 1200.
    EXPECT_DOUBLE_EQ(view.targetPosition().x, lo + 1200);
    hosted.settle();
    // The same centre computed back from the settled position, to show that the layout pass does
    // not shift it.
    EXPECT_NEAR(view.targetPosition().x + 800 / 2.0 / view.magnification(), lo + 1400, 0.5);
}

TEST(TimelineView, AnimatedZoomSuppressesIndexRebuildUntilItsEndAndANewOneTakesOver)
{
    // Animations must be allowed here, whatever the preference was, or the request would take
    // effect at once.
    ReduceMotionScope motion(false);
    HostedTimelineView hosted(monthlyEventsContext(120));
    hosted.open();
    TimelineView& view = *hosted.view;
    view.setMagnification(2, true);
    EXPECT_TRUE(view.suppressTimeIndexRebuild());
    // The request only starts the animation: without a turn of the event loop the zoom is still 1.
    EXPECT_EQ(view.magnification(), 1);
    // A QPointer turns null if the animation is deleted, so the check after the second request can
    // accept either a deleted or a stopped one.
    QPointer<QVariantAnimation> first = view.currentMagnificationAnimation();
    ASSERT_TRUE(first);
    // A second request while the first runs replaces it instead of fighting it.
    view.setMagnification(3, true);
    EXPECT_TRUE(first.isNull() || first->state() == QAbstractAnimation::Stopped);
    // Asserting the result keeps the checks below from running against an animation that has not
    // ended.
    ASSERT_TRUE(processEventsUntil([&] { return view.currentMagnificationAnimation() == nullptr; }));
    hosted.settle();
    // The second request decides the end value: 3, and not the 2 that the first was heading for.
    EXPECT_EQ(view.magnification(), 3);
    EXPECT_FALSE(view.suppressTimeIndexRebuild());
}

TEST(TimelineView, ReducedMotionMakesAnimatedRequestsImmediate)
{
    ReduceMotionScope motion(true);
    HostedTimelineView hosted(monthlyEventsContext(24));
    hosted.open();
    TimelineView& view = *hosted.view;
    view.setMagnification(2, true);
    // Read with no event processing in between, so the zoom must have changed inside the call.
    EXPECT_EQ(view.magnification(), 2);
    EXPECT_EQ(view.currentMagnificationAnimation(), nullptr);
    view.setShowTimeIndex(false, true);
    EXPECT_FALSE(view.showTimeIndex());
    // Hiding the index changes the geometry; settle first so that x is a stable starting point for
    // the scroll.
    hosted.settle();
    const double x = view.targetPosition().x;
    view.scrollTo(x + 10, view.targetPosition().y, true);
    // The animated scroll also arrives within the call, by exactly the 10 units asked for.
    EXPECT_DOUBLE_EQ(view.targetPosition().x, x + 10);
}

TEST(TimelineView, AnimatedIndexHideKeepsTheIndexUntilTheEnd)
{
    ReduceMotionScope motion(false);
    HostedTimelineView hosted(monthlyEventsContext(24));
    hosted.open();
    TimelineView& view = *hosted.view;
    // Asking for the state the index already has starts no animation.
    view.setShowTimeIndex(true, true);
    EXPECT_EQ(view.currentIndexAnimation(), nullptr);
    view.setShowTimeIndex(false, true);
    // The flag changes at the end of the slide and not at its start, so the index still counts as
    // shown here.
    EXPECT_TRUE(view.showTimeIndex());
    // The progress is present only while the index is sliding. Starting from 1 and keeping the
    // smallest value seen shows that at least one step lay below fully shown.
    double lowest = 1;
    ASSERT_TRUE(processEventsUntil([&] {
        if (view.indexViewTransitionProgress())
            lowest = std::min(lowest, *view.indexViewTransitionProgress());
        return view.currentIndexAnimation() == nullptr;
    }));
    EXPECT_LT(lowest, 1);
    EXPECT_FALSE(view.showTimeIndex());
    // An empty progress marks that no transition is under way, which differs from a progress of 0.
    EXPECT_FALSE(view.indexViewTransitionProgress());
    hosted.settle();
    // The band loses its height in the layout pass after the animation, hence the settle() before
    // this check.
    EXPECT_EQ(view.indexView()->frame().height(), 0);
}

TEST(TimelineView, ScrollPositionKeepsTheVisibleCentreOnTheAxis)
{
    HostedTimelineView hosted(monthlyEventsContext(120), 800);
    hosted.open();
    TimelineView& view = *hosted.view;
    const double lo = hosted.time().absoluteXRange().lowerBound;
    const double hi = hosted.time().absoluteXRange().upperBound;
    const double W = 800;
    struct Case {
        const char* name;
        double requested;
        double expected;
    };
    // The position is the left edge and the centre lies W / 2 = 400 further right, so the left
    // edge may run from lo - 400 to hi - 400. The "far right" value hi + W / 2 - W is that upper
    // end.
    for (const Case& c : { Case { "far left", lo - 5 * W, lo - W / 2 },
             Case { "just inside left", lo - W / 2 + 1, lo - W / 2 + 1 },
             Case { "far right", hi + 5 * W, hi + W / 2 - W },
             Case { "middle", (lo + hi) / 2, (lo + hi) / 2 } }) {
        SCOPED_TRACE(c.name);
        view.scrollTo(c.requested, 0, false);
        // Read before settling: the clamping happens in scrollTo itself and does not wait for the
        // layout.
        EXPECT_DOUBLE_EQ(view.targetPosition().x, c.expected);
        hosted.settle();
        EXPECT_NEAR(view.targetPosition().x, c.expected, 0.5);
    }
}

TEST(TimelineView, ScrollingBeforeOperationIsRefusedAndLogged)
{
    // The view is built but not opened, so it has no layout to scroll in.
    HostedTimelineView hosted(monthlyEventsContext(12));
    const int before = timesLogged(QStringLiteral("|SNO] I should not be here"));
    hosted.view->scrollTo(500, 0, false);
    // The refused request leaves the position at its default instead of storing 500 for later.
    EXPECT_EQ(hosted.view->targetPosition(), Point());
    // The log is shared and keeps growing, so the test compares counts from before and after.
    EXPECT_EQ(timesLogged(QStringLiteral("|SNO] I should not be here")), before + 1);
}

TEST(TimelineView, ClampedScrollPointKeepsYInsideTheBody)
{
    HostedTimelineView hosted(monthlyEventsContext(12));
    hosted.open();
    TimelineView& view = *hosted.view;
    // Only y is limited here: x = 7 passes through and y = -5 becomes 0.
    EXPECT_EQ(view.clampedScrollPoint({ 7, -5 }), Point(7, 0));
    const double clip = view.mainScrollView()->contentView()->bounds().height();
    const double bottom = view.bodyView()->frame().maxY();
    // The lowest useful y shows the end of the body at the bottom of the clip view. If the body is
    // shorter than the clip view the difference is negative, and the result is 0.
    EXPECT_EQ(view.clampedScrollPoint({ 7, bottom }).y, std::max(bottom - clip, 0.0));
}

TEST(TimelineView, SmallScrollsOfTheClipViewAreNotCopiedBack)
{
    for (const double step : { 0.3, 0.5 }) {
        SCOPED_TRACE(step);
        // A new view for each step, so the ignored 0.3 cannot add to the 0.5 that follows.
        HostedTimelineView hosted(monthlyEventsContext(120));
        hosted.open();
        TimelineView& view = *hosted.view;
        ClipView* clip = view.mainScrollView()->contentView();
        const Point before = view.targetPosition();
        // Moves the clip view itself, as a scroller would, and not through scrollTo. A shift of
        // 0.3 leaves the stored position alone, while 0.5 is copied back in full.
        clip->setBoundsOrigin({ clip->bounds().minX() + step, clip->bounds().minY() });
        if (step < 0.4)
            EXPECT_EQ(view.targetPosition(), before);
        else
            EXPECT_NEAR(view.targetPosition().x, before.x + step, 1e-9);
    }
}

TEST(TimelineView, ScrollingTowardsAnEdgeRelaysOutOncePerApproach)
{
    HostedTimelineView hosted(monthlyEventsContext(240));
    // Opens in 2005 on an axis of twenty years, so four widths to the right are not cut short by
    // the end of the axis.
    hosted.open(stateWith(DateValue(2005, 1, 1), 0.0, 1.0));
    TimelineView& view = *hosted.view;
    ClipView* clip = view.mainScrollView()->contentView();
    const double w = view.bounds().width();
    const int start = view.completedLayoutPasses();
    int relayouts = 0;
    // Scroll right by a tenth of a width at a time, as a wheel does, for four
    // widths: the body moves whenever less than a width is left beyond the view.
    for (int i = 0; i < 40; ++i) {
        const Rect bodyBefore = view.bodyView()->bounds();
        clip->scrollToPoint({ clip->bounds().minX() + w / 10, clip->bounds().minY() });
        // Read after the scroll and before settling, so a difference below means that the settle
        // ran the pass.
        const int passes = view.completedLayoutPasses();
        hosted.settle();
        if (view.completedLayoutPasses() != passes) {
            ++relayouts;
            EXPECT_EQ(view.completedLayoutPasses(), passes + 1);
            // A pass that left the body in place would be wasted, and the next step would ask for
            // it again.
            EXPECT_NE(view.bodyView()->bounds().minX(), bodyBefore.minX());
            // The body again reaches two widths to the left and three from the view's left edge.
            const Rect body = view.bodyView()->bounds();
            EXPECT_NEAR(body.minX(), view.targetPosition().x - 2 * w, 1.0);
            EXPECT_NEAR(body.maxX(), view.targetPosition().x + 3 * w, 1.0);
        }
    }
    // Right after a layout two widths of body remain beyond the view. Each step uses up a tenth,
    // so the eleventh leaves 0.9 and triggers a pass, which restores the two widths. Passes
    // therefore come at steps 11, 22 and 33, and the next would be at 44, past the 40 steps taken.
    EXPECT_EQ(relayouts, 3);
    // The total also catches a pass run inside scrollToPoint, which the count for each step would
    // miss.
    EXPECT_EQ(view.completedLayoutPasses(), start + relayouts);
}

TEST(TimelineView, ZoomToFitFillsTheVisibleWidthAndIgnoresAnEmptyRange)
{
    HostedTimelineView hosted(monthlyEventsContext(120));
    hosted.open();
    TimelineView& view = *hosted.view;
    const double scale = hosted.time().timeScalePoints();
    // A range with equal ends has no width to fit, so the time scale must stay as it is; the view
    // still scrolls to put that date at its left edge.
    view.zoomToFit(DateValue(2003, 1, 1), DateValue(2003, 1, 1));
    EXPECT_EQ(hosted.time().timeScalePoints(), scale);
    EXPECT_DOUBLE_EQ(view.targetPosition().x, hosted.time().xForDate(DateValue(2003, 1, 1)));

    view.zoomToFit(DateValue(2003, 1, 1), DateValue(2004, 1, 1));
    hosted.settle();
    const Rect visible = view.visibleBodyRect();
    EXPECT_NEAR(hosted.time().xForDate(DateValue(2003, 1, 1)), visible.minX(), 1.0);
    // The start date must meet the left edge within one unit, while the end date may miss the
    // right edge by up to 2% of the visible width.
    EXPECT_NEAR(hosted.time().xForDate(DateValue(2004, 1, 1)), visible.maxX(), visible.width() * 0.02);
}

TEST(TimelineView, PlayheadNeedleFollowsPlayheadX)
{
    HostedTimelineView hosted(monthlyEventsContext(24));
    hosted.open();
    TimelineView& view = *hosted.view;
    // The playhead is given in the body's layout units, and the middle of the visible part makes
    // sure that the needle falls inside the view.
    const double x = view.visibleBodyRect().midX();
    view.setPlayheadX(x);
    // The needle lies in the view and not in the scrolled body, so the expected centre has to be
    // converted to view coordinates.
    const double c = view.bodyView()->convertTo(Point { x, 0 }, &view).x;
    ASSERT_TRUE(view.playhead()->xrange);
    EXPECT_EQ(*view.playhead()->centerX, c);
    // The bar is 4 points wide, 2 on either side of the centre. The range is set at once, while
    // the drawn path follows at the next pass.
    EXPECT_EQ(*view.playhead()->xrange, (NeedleView::XRange { c - 2, c + 2 }));
    hosted.settle();
    EXPECT_EQ(view.playhead()->layer()->path.boundingRect(), QRectF(c - 2, 0, 4, view.bounds().height()));
    view.setPlayheadX(std::nullopt);
    hosted.settle();
    // Clearing the playhead must clear the drawn path as well as the range, or the old bar would
    // stay on screen.
    EXPECT_FALSE(view.playhead()->xrange);
    EXPECT_TRUE(view.playhead()->layer()->path.isEmpty());

    // centerPlayhead without a playhead does not scroll.
    const Point before = view.targetPosition();
    view.centerPlayhead();
    EXPECT_EQ(view.targetPosition(), before);
}

TEST(TimelineView, ThemeChangeOfHideAllDatesHidesTheIndex)
{
    // With motion reduced the index goes without a slide, so a single settle() is enough before
    // the checks.
    ReduceMotionScope motion(true);
    HostedTimelineView hosted(monthlyEventsContext(24));
    hosted.open();
    TimelineView& view = *hosted.view;
    view.ec()->doc().update(QStringLiteral("Hide Dates"), [](TimelineDocument::Mutation& m) {
        m.updateTheme([](DocumentTheme& theme) { theme.documentStyle.hideAllDates = true; });
    });
    hosted.settle();
    EXPECT_FALSE(view.showTimeIndex());
    EXPECT_EQ(view.indexView()->frame().height(), 0);
}

// Dates hidden and shown again (or the hiding undone) while the index is
// still sliding away: the index ends as the document stands, not as the
// first change asked.
struct QuickDatesToggleCase {
    const char* name;
    // The values given to hideAllDates one after another; the last one is what the document holds
    // at the end.
    QList<bool> hides;
};

void PrintTo(const QuickDatesToggleCase& c, std::ostream* os)
{
    *os << c.name;
}

class QuickDatesToggle : public ::testing::TestWithParam<QuickDatesToggleCase> { };

TEST_P(QuickDatesToggle, TheIndexEndsAsTheDocumentStands)
{
    ReduceMotionScope motion(false);
    HostedTimelineView hosted(monthlyEventsContext(24));
    hosted.open();
    TimelineView& view = *hosted.view;
    // Taken while the index is shown, as the height it must return to when the last change shows
    // the dates again.
    const double shownHeight = view.indexView()->frame().height();
    ASSERT_GT(shownHeight, 0);
    for (const bool hide : GetParam().hides) {
        view.ec()->doc().update(QStringLiteral("Dates"), [hide](TimelineDocument::Mutation& m) {
            m.updateTheme([hide](DocumentTheme& theme) { theme.documentStyle.hideAllDates = hide; });
        });
        // No events are processed between the changes, so each later change arrives while the
        // index is still sliding.
        ASSERT_NE(view.currentIndexAnimation(), nullptr);
    }
    ASSERT_TRUE(processEventsUntil([&] { return !view.currentIndexAnimation(); }));
    hosted.settle();
    const bool hidden = GetParam().hides.constLast();
    EXPECT_EQ(view.showTimeIndex(), !hidden);
    // For hide then show the last value is false, so the index must be back at its full height and
    // not at one reached half-way.
    EXPECT_EQ(view.indexView()->frame().height(), hidden ? 0 : shownHeight);
}

INSTANTIATE_TEST_SUITE_P(TimelineView, QuickDatesToggle,
    ::testing::Values(QuickDatesToggleCase { "HideThenShow", { true, false } },
        QuickDatesToggleCase { "HideShowHide", { true, false, true } }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TimelineView, MetricsLinesWritePlainDecimals)
{
    ReduceMotionScope motion(true);
    HostedTimelineView hosted(monthlyEventsContext(24));
    hosted.open();
    TimelineView& view = *hosted.view;
    // 1.25 has an exact binary form, so its decimal text is known without rounding.
    view.setMagnification(1.25, false);
    hosted.settle();
    const int before = timesLogged(QStringLiteral("|LOG] magnification 1.25"));
    view.dumpMetrics();
    // The difference must be one line for one dump; a number written in exponent form would not
    // match the text.
    EXPECT_EQ(timesLogged(QStringLiteral("|LOG] magnification 1.25")) - before, 1);
}

TEST(TimelineView, BackgroundFollowsTheDocumentStyleOnly)
{
    HostedTimelineView hosted(monthlyEventsContext(24));
    hosted.open();
    TimelineView& view = *hosted.view;
    const QColor before = view.backgroundColor();
    // A change of another part of the theme leaves the background as it was.
    view.ec()->doc().update(QStringLiteral("Section Style"), [](TimelineDocument::Mutation& m) {
        m.updateTheme([](DocumentTheme& theme) {
            theme.defaultSectionStyle.sectionHeaderBackgroundColor = ColorChoice::color(Color::sRGB(1, 0, 0));
        });
    });
    // No settle() comes before this check or the one after the next change, so the colour is
    // expected to be right as soon as the update returns.
    EXPECT_EQ(view.backgroundColor(), before);
    view.ec()->doc().update(QStringLiteral("Background"), [](TimelineDocument::Mutation& m) {
        m.updateTheme([](DocumentTheme& theme) {
            theme.documentStyle.backgroundColor = ColorChoice::color(Color::sRGB(0, 0, 1));
        });
    });
    EXPECT_EQ(view.backgroundColor(), QColor(Qt::blue));
}

TEST(TimelineView, AnEditIsLaidOutOnceByTheViewsPass)
{
    HostedTimelineView hosted(monthlyEventsContext(24));
    hosted.open();
    TimelineView& view = *hosted.view;
    const double height = view.bodyView()->bounds().height();
    // The thirty spans cover the same two months and cannot share a row, so the body has to grow.
    view.ec()->doc().update(QStringLiteral("Add Events"), [](TimelineDocument::Mutation& m) {
        for (int i = 0; i < 30; ++i) {
            m.addOrReplace(Event::make(DocumentElementID<Event>(QStringLiteral("X%1").arg(i)), std::nullopt,
                DateValue(2000, 6, 1), DateValue(2000, 8, 1)));
        }
    });
    std::shared_ptr<Layout> layout = view.ec()->wholeLayout();
    // The edit only marks the layout as out of date. The work waits for the view's pass, which
    // must bring the flags back to zero.
    EXPECT_NE(layout->layoutInvalidations().rawValue, 0);
    hosted.settle();
    EXPECT_EQ(layout->layoutInvalidations().rawValue, 0);
    // The 24 monthly events and the 30 added ones.
    EXPECT_EQ(layout->positionedEventCount(), 54);
    EXPECT_GT(view.bodyView()->bounds().height(), height);
}

// `count` spans over the same two years: a row each.
std::shared_ptr<EditingContext> stackedSpansContext(int count)
{
    return EditingContext::building(true, [count] {
        TimelineDocument::BuilderElements elements;
        for (int i = 0; i < count; ++i) {
            // The ids count from S1, and the drag tests pick their events by them.
            elements.append({ Event::make(DocumentElementID<Event>(QStringLiteral("S%1").arg(i + 1)),
                std::nullopt, DateValue(2000, 1, 1), DateValue(2002, 1, 1)) });
        }
        return elements;
    });
}

// What the window shows against what drawing it now gives.
bool screenShowsTheLayout(QWidget& window)
{
    // Take the window's present pixels before grab(), which renders the widget afresh. A
    // difference between the two means that a repaint was missed. Both go to the same format so
    // that only the colours are compared.
    const QImage shown
        = window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    const QImage drawn = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // A failed screen grab gives a null image, which must not pass as a match.
    return !shown.isNull() && shown == drawn;
}

struct TakeOverCase {
    const char* name;
    // Scrolled, before the take-over, to rows the first pass did not reach.
    bool scrolledAway;
};

class TimelineViewTakeOver : public ::testing::TestWithParam<TakeOverCase> { };

// After a new filter the rows in view are laid out first, the rest later.
// Taking the rest over leaves the rows in view as they were: the view
// places nothing again and the body prepares nothing again. Scrolled to
// rows the first pass did not reach, the take-over changes the rows in
// view: both start over. Either way the window shows the layout.
TEST_P(TimelineViewTakeOver, PlacesAndDrawsAgainOnlyWhenTheRowsInViewChange)
{
    const TakeOverCase& c = GetParam();
    HostedTimelineView hosted(stackedSpansContext(400), 800, 400);
    hosted.open();
    TimelineView& view = *hosted.view;
    TimelineBodyNSView& body = *view.bodyView();
    const std::shared_ptr<Layout> layout = view.ec()->wholeLayout();
    // The content has to be more than eight views high, so that four views down still lies among
    // the rows left out of the first pass.
    ASSERT_GT(layout->contentHeight(), 8 * view.visibleBodyRect().height());
    // The events are all spans, so the filter keeps them; what it brings about is a new layout
    // with its rows deferred.
    layout->setEventFilter(EventFilter::isType(EventDurationType::span), {});
    // Runs only the layout pass, without turning the event loop, so idle work cannot finish the
    // rest before the check.
    view.layoutSubtreeIfNeeded();
    ASSERT_TRUE(layout->isFinishingDeferredRows());
    hosted.settle();
    // The margin around the visible area, prepared once control returned.
    body.prepareContentInRect(body.visibleRect().insetBy(0, -body.visibleRect().height() / 2));
    ASSERT_TRUE(layout->isFinishingDeferredRows());
    ASSERT_TRUE(screenShowsTheLayout(*hosted.host));

    const int passes = view.completedLayoutPasses();
    if (c.scrolledAway) {
        ClipView* clip = view.mainScrollView()->contentView();
        // Jumps four view heights down to rows that are not laid out yet. The scroll itself must
        // have them finished, as the next check reads the state without settling.
        clip->scrollToPoint({ clip->bounds().minX(), clip->bounds().minY() + 4 * clip->bounds().height() });
        EXPECT_FALSE(layout->hasDeferredRows());
    } else {
        // Finishes the rest by hand, slice by slice with a time allowance of zero, until a call
        // reports that nothing is left. The result then does not depend on event loop timing.
        while (layout->finishDeferredRowsSlice(std::chrono::nanoseconds(0))) { }
    }
    ASSERT_FALSE(layout->isFinishingDeferredRows());
    // The body starts again from what is visible when the layout changed.
    EXPECT_EQ(body.preparedContentRect() == body.visibleRect(), c.scrolledAway);
    hosted.settle();
    // Rows in view that did not change need no new pass; those reached by scrolling cost exactly
    // one.
    EXPECT_EQ(view.completedLayoutPasses(), passes + (c.scrolledAway ? 1 : 0));
    EXPECT_FALSE(body.toolTipRects().isEmpty());
    // One more turn lets outstanding paint events reach the window before its pixels are read.
    QCoreApplication::processEvents();
    EXPECT_TRUE(screenShowsTheLayout(*hosted.host));
}

INSTANTIATE_TEST_SUITE_P(Cases, TimelineViewTakeOver,
    ::testing::Values(TakeOverCase { "rows_in_view_kept", false }, TakeOverCase { "scrolled_to_rows_left_out", true }),
    [](const auto& info) { return std::string(info.param.name); });

// Event drags.

// What a reader of a placed event sees of it.
using PlacedAt = std::tuple<PositionableEvent, std::optional<DocumentElementID<Section>>, double, Rect, double>;
// Gathers values into a tuple, so two placements compare field by field with == and the copy stays
// usable when a later pass places the event again.
PlacedAt placedAt(const PositionedEvent& event)
{
    return { event.positionableEvent, event.sectionID(), event.trackTopY, event.timeBounds, event.labelBaselineY };
}

// What a reader sees of every placed event, in placing order.
QList<PlacedAt> allPlacedAt(const Layout& layout)
{
    // The lists compare element by element, so a different placing order counts as a difference
    // too.
    QList<PlacedAt> placed;
    for (const PositionedEvent& event : layout.allPositionedEvents())
        placed.append(placedAt(event));
    return placed;
}

// A pass from scratch over the live layout's track map.
std::unique_ptr<Layout> passFromScratchOver(const EditingContext& ec, const Layout& live)
{
    auto fresh = std::make_unique<Layout>(ec.documentPointer());
    // The new layout takes over the live one's tracks. Otherwise it could assign events to rows in
    // its own way, and the comparison would test the assignment instead of the placing. This has
    // to come before performLayout().
    fresh->trackMap.rootTrackGroup = live.trackMap.rootTrackGroup;
    fresh->invalidateLayout(Layout::LayoutInvalidations::everything);
    fresh->performLayout();
    return fresh;
}

// Every event a full pass places in the rows meeting `band` stands there
// alike in the rows laid out; read without finishing anything.
void expectBandAsFromScratch(const Layout& live, const Layout& fresh, HalfOpenRange<double> band)
{
    // Counts the events compared, so that a band without events fails instead of passing with
    // nothing checked.
    int seen = 0;
    // Walks the full pass and not the live layout, so an event missing from the live one is
    // noticed.
    for (const PositionedEvent& event : fresh.allPositionedEvents()) {
        // The band is half open: an event that ends exactly at its lower bound or begins exactly
        // at its upper bound is outside.
        if (event.timeBounds.maxY() <= band.lowerBound || event.timeBounds.minY() >= band.upperBound)
            continue;
        ++seen;
        // This lookup returns null for a row still pending, where positionedEvent() would lay out
        // the pending rows and hide the very thing under test.
        const PositionedEvent* laidOut = live.laidOutPositionedEvent(event.positionableEvent.id);
        // A failed ASSERT leaves this helper only; the test that called it goes on.
        ASSERT_NE(laidOut, nullptr) << qPrintable(event.positionableEvent.id.rawValue());
        EXPECT_EQ(placedAt(*laidOut), placedAt(event)) << qPrintable(event.positionableEvent.id.rawValue());
    }
    EXPECT_GT(seen, 0);
}

// 400 rows in a short window, a drag under way of three events: one in
// view, one half-way down and one near the end. The step moves each a row
// down: the rows of the two far ones are left pending.
class TimelineViewEventDrag : public ::testing::Test {
protected:
    using EventID = DocumentElementID<Event>;
    const EventID inView { QStringLiteral("S1") };
    const EventID halfWay { QStringLiteral("S200") };
    const EventID nearTheEnd { QStringLiteral("S390") };

    // Opens the view, checks that the events lie where the tests need them, then starts a drag and
    // makes its first step. Each test therefore begins with pending rows.
    void SetUp() override
    {
        hosted.open();
        layout = view().ec()->wholeLayout();
        const HalfOpenRange<double> band = viewBand();
        // The limit is one whole band height below the band's end: for a band from -300 to 600 it
        // is 1500. That keeps the row out of reach even if the layout covers somewhat more than
        // the band.
        ASSERT_GT(layout->positionedEvent(halfWay)->timeBounds.minY(), 2 * band.upperBound - band.lowerBound);
        const Rect pressed = layout->positionedEvent(inView)->timeBounds;
        ASSERT_LT(pressed.maxY(), band.upperBound);
        // The drag starts in the middle of the event in view; later steps are offsets from this
        // point.
        press = { pressed.midX(), pressed.midY() };
        // Set before the first step: while a drag is under way the view leaves pending rows alone
        // when idle. The tests that end the drag clear it again.
        view().setEventDragUnderway(true);
        // The returned clipping has to be handed to the next drag call, which gives back a new
        // one.
        clipping = dragging().beginDraggingEvents({ inView, halfWay, nearTheEnd },
            EventInjectionTrackPolicy::createNewTrackToAvoidSpanOverlap, std::nullopt, press.x, press.y, 0.0);
        step({ 40, 30 });
        ASSERT_TRUE(layout->hasPendingRows());
    }

    TimelineView& view() const { return *hosted.view; }
    // Gives a new handle on each call; what the fixture carries from step to step is clipping.
    EventDragging dragging() const { return LayoutEditing::eventDragging(*layout); }
    // The rows in view and a view's height above and below.
    HalfOpenRange<double> viewBand() const
    {
        // A visible range from 0 to 300 gives a band from -300 to 600, three view heights in all.
        const Rect visible = view().visibleBodyRect();
        return { visible.minY() - visible.height(), visible.maxY() + visible.height() };
    }
    // A move of the pointer and the view's pass after it.
    void step(Point by)
    {
        // The offset counts from the press point and not from the last step: { 40, 30 } followed
        // by { 80, 60 } ends 80 to the right, not 120. The empty title marks a step that does not
        // commit.
        clipping = dragging().dragEvents(clipping, false, std::nullopt, { press.x + by.x, press.y + by.y });
        // Only the layout pass runs, so idle work stays out of a step and happens in rest() alone.
        view().layoutSubtreeIfNeeded();
    }
    // The pointer held still: the turns in which the view does its idle work.
    static void rest()
    {
        // Many turns, so that idle work which wrongly picked up the pending rows would have had
        // its chance to run.
        for (int turn = 0; turn < 40; ++turn)
            QCoreApplication::processEvents();
    }

    // Declared before layout and clipping, so it is built first and destroyed after them.
    HostedTimelineView hosted { stackedSpansContext(400), 800, 400 };
    std::shared_ptr<Layout> layout;
    DragClipping clipping;
    Point press;
};

// The rows a drag left pending wait while the pointer rests (its next step
// changes them again); a query of the whole document answers as a full
// pass would all the same.
TEST_F(TimelineViewEventDrag, LeavesRowsPendingAtARestAndQueriesGiveTheFullAnswer)
{
    rest();
    // A second step after a rest shows that the resting turns do not change what a step leaves
    // pending.
    step({ 80, 60 });
    rest();
    EXPECT_TRUE(layout->hasPendingRows());
    // Checked before the query below, which lays out the pending rows and would make this lookup
    // succeed.
    EXPECT_EQ(layout->laidOutPositionedEvent(nearTheEnd), nullptr);
    EXPECT_TRUE(layout->rowsAreCurrent(view().visibleBodyRect().minY(), view().visibleBodyRect().maxY()));
    const std::unique_ptr<Layout> fresh = passFromScratchOver(*view().ec(), *layout);
    // Asking for one event by id completes the whole layout, as the check for pending rows after
    // the comparison confirms.
    ASSERT_TRUE(layout->positionedEvent(nearTheEnd));
    EXPECT_EQ(placedAt(*layout->positionedEvent(nearTheEnd)), placedAt(*fresh->positionedEvent(nearTheEnd)));
    EXPECT_FALSE(layout->hasPendingRows());
    EXPECT_EQ(allPlacedAt(*layout), allPlacedAt(*fresh));
}

// Scrolled during the drag (an autoscroll) to rows it left pending: those
// around the new view are laid out as a full pass lays them out, the
// others stay pending.
TEST_F(TimelineViewEventDrag, ScrolledLaysOutThePendingRowsAroundTheNewViewOnly)
{
    const Rect wasAt = layout->positionedEvent(halfWay)->timeBounds;
    // positionedEvent laid out every pending row: the step lays them out again.
    step({ 80, 60 });
    ASSERT_EQ(layout->laidOutPositionedEvent(halfWay), nullptr);
    ClipView* clip = view().mainScrollView()->contentView();
    const Rect before = view().visibleBodyRect();
    // The distance in layout units that brings the event's top to the middle of the view. The clip
    // view counts in points, so the scroll multiplies it by the zoom.
    const double by = wasAt.minY() - before.midY();
    clip->scrollToPoint({ clip->bounds().minX(), clip->bounds().minY() + by * view().magnification() });
    const Rect visible = view().visibleBodyRect();
    ASSERT_TRUE(visible.minY() <= wasAt.minY() && wasAt.minY() < visible.maxY())
        << visible.minY() << " " << visible.maxY() << " " << wasAt.minY();
    // There is no settle() after the scroll: the rows must be current when scrollToPoint returns,
    // or stale ones could be painted.
    EXPECT_TRUE(layout->rowsAreCurrent(visible.minY(), visible.maxY()));
    EXPECT_NE(layout->laidOutPositionedEvent(halfWay), nullptr);
    // The third event is still far from the view, so its row must not have been laid out along
    // with the others.
    EXPECT_EQ(layout->laidOutPositionedEvent(nearTheEnd), nullptr);
    EXPECT_TRUE(layout->hasPendingRows());
    expectBandAsFromScratch(*layout, *passFromScratchOver(*view().ec(), *layout), viewBand());
    // The next step lays out around the new view too.
    step({ 40, 30 });
    // The step made this row pending again, and the band laid out has to follow the scrolled view
    // and not the place where the drag began.
    EXPECT_NE(layout->laidOutPositionedEvent(halfWay), nullptr);
    EXPECT_EQ(layout->laidOutPositionedEvent(nearTheEnd), nullptr);
    expectBandAsFromScratch(*layout, *passFromScratchOver(*view().ec(), *layout), viewBand());
}

struct DragEndCase {
    const char* name;
    // Takes the drag handle, the last clipping and the final pointer position; a cancelled drag
    // has no use for the position.
    std::function<void(EventDragging&, const DragClipping&, Point)> end;
};

void PrintTo(const DragEndCase& c, std::ostream* os)
{
    *os << c.name;
}

class TimelineViewEventDragEnd : public TimelineViewEventDrag, public ::testing::WithParamInterface<DragEndCase> { };

// However the drag ends, the window's passes after it lay out every row it
// left pending (the rows in view at once, the rest in idle turns): the
// layout then is a full pass's.
TEST_P(TimelineViewEventDragEnd, LaysOutEveryPendingRowAsAFullPass)
{
    rest();
    ASSERT_TRUE(layout->hasPendingRows());
    // The end function takes a non-const reference, which cannot bind to the temporary that
    // dragging() returns.
    EventDragging editing = dragging();
    GetParam().end(editing, clipping, { press.x + 80, press.y + 60 });
    // Cleared after the drag has ended and before the pass, since idle turns take up the pending
    // rows only when no drag is under way.
    view().setEventDragUnderway(false);
    view().layoutSubtreeIfNeeded();
    EXPECT_TRUE(layout->rowsAreCurrent(view().visibleBodyRect().minY(), view().visibleBodyRect().maxY()));
    // Four separate signs of unfinished work must all be gone: invalid parts, pending rows,
    // deferred rows and a running take-over.
    ASSERT_TRUE(processEventsUntil([&] {
        return layout->layoutInvalidations().rawValue == 0 && !layout->hasPendingRows()
            && !layout->hasDeferredRows() && !layout->isFinishingDeferredRows();
    }));
    // Laid out by the window, not by a query.
    EXPECT_NE(layout->laidOutPositionedEvent(nearTheEnd), nullptr);
    const std::unique_ptr<Layout> fresh = passFromScratchOver(*view().ec(), *layout);
    EXPECT_EQ(allPlacedAt(*layout), allPlacedAt(*fresh));
    // The size of the content and the track dividers depend on all rows, so they would reveal a
    // row that kept its old height or place.
    EXPECT_EQ(layout->contentRect(), fresh->contentRect());
    EXPECT_EQ(layout->positionedTrackDividers, fresh->positionedTrackDividers);
}

INSTANTIATE_TEST_SUITE_P(Cases, TimelineViewEventDragEnd,
    ::testing::Values(DragEndCase { "committed",
                          [](EventDragging& dragging, const DragClipping& clipping, Point to) {
                              // Passing a title is what sets the commit apart from an ordinary
                              // step; the call is otherwise the same.
                              dragging.dragEvents(clipping, false, QStringLiteral("Move Events"), to);
                          } },
        DragEndCase { "cancelled",
            [](EventDragging& dragging, const DragClipping& clipping, Point) {
                dragging.cancelEventDrag(clipping);
            } }),
    [](const auto& info) { return std::string(info.param.name); });

// An edit in place that is no drag's (a title) is laid out whole by the
// view's pass: nothing is left pending.
TEST(TimelineView, AnEditOutsideADragLeavesNoRowPending)
{
    HostedTimelineView hosted(stackedSpansContext(400), 800, 400);
    hosted.open();
    const std::shared_ptr<Layout> layout = hosted.view->ec()->wholeLayout();
    const DocumentElementID<Event> far(QStringLiteral("S300"));
    const Rect visible = hosted.view->visibleBodyRect();
    // The edited event lies more than two view heights below the view, a distance at which a drag
    // step would leave its row pending.
    ASSERT_GT(layout->positionedEvent(far)->timeBounds.minY(), visible.maxY() + 2 * visible.height());
    hosted.view->ec()->doc().update(QStringLiteral("Edit Title"), [&](TimelineDocument::Mutation& m) {
        // Works on a copy and puts it back under the same id, which replaces the event and adds
        // none.
        Event event = *hosted.view->ec()->doc().events().lookup(far);
        event.title = RichText::fromString(QStringLiteral("A title long enough to run past the end of its span"));
        m.addOrReplace(event);
    });
    // The pass runs without the event loop, so the distant row must be done in the pass itself and
    // not in later idle work.
    hosted.view->layoutSubtreeIfNeeded();
    EXPECT_EQ(layout->layoutInvalidations().rawValue, 0);
    EXPECT_FALSE(layout->hasPendingRows());
    ASSERT_NE(layout->laidOutPositionedEvent(far), nullptr);
    EXPECT_EQ(placedAt(*layout->laidOutPositionedEvent(far)),
        placedAt(*passFromScratchOver(*hosted.view->ec(), *layout)->positionedEvent(far)));
}

// Display state.

TEST(TimelineViewState, SavingAndReopeningAtTheSameSizeKeepsCentreAndZoom)
{
    // Declared outside the block, so the saved values outlive the first view, which is destroyed
    // before the second is built.
    RestorableState saved;
    DateValue centre;
    {
        HostedTimelineView hosted(monthlyEventsContext(120));
        hosted.open();
        TimelineView& view = *hosted.view;
        view.setMagnification(1.5, false);
        hosted.settle();
        // Moves away from the opening position, so a reopened view that ignored the state would
        // not show the same centre by chance.
        view.scrollTo(view.targetPosition().x + 333, view.targetPosition().y, false);
        hosted.settle();
        view.restorableState(saved);
        // At zoom 1.5 the view shows 800 / 1.5 units, so the centre lies 800 / 3, about 266.7,
        // right of the left edge. It is then reduced to a day.
        centre = hosted.time().dateForX(
            view.targetPosition().x + 800 / (2 * 1.5), TimeUnit::day, DateValueRole::pointInTime);
    }
    EXPECT_EQ(saved.value(CenterDateRestorableStateKey {}), centre);
    EXPECT_EQ(saved.value(MagnificationRestorableStateKey {}), 1.5);
    HostedTimelineView reopened(monthlyEventsContext(120));
    reopened.open(saved);
    RestorableState again;
    // Saving again after reopening shows that a round trip does not let the centre, the zoom or
    // the vertical position drift.
    reopened.view->restorableState(again);
    EXPECT_EQ(again.value(CenterDateRestorableStateKey {}), centre);
    EXPECT_EQ(again.value(MagnificationRestorableStateKey {}), 1.5);
    EXPECT_EQ(
        again.value(VerticalScrollRestorableStateKey {}), saved.value(VerticalScrollRestorableStateKey {}));
}

// One way of opening a document: what it contains, the state handed over and the place and zoom
// expected.
struct OpeningCase {
    std::string name;
    int events;
    RestorableState state;
    bool centerOnToday;
    // Expected day at the centre; none: the middle of the content.
    std::optional<DateValue> centre;
    // The zoom after clamping, so a stored 10 is expected as 4.
    double zoom;
};

void PrintTo(const OpeningCase& c, std::ostream* os)
{
    *os << c.name;
}

class TimelineViewOpening : public ::testing::TestWithParam<OpeningCase> { };

TEST_P(TimelineViewOpening, ChoosesTheInitialPosition)
{
    const OpeningCase& c = GetParam();
    // Set before either view is built, so both choose their position under the same preference.
    CenterOnTodayScope today(c.centerOnToday);
    HostedTimelineView hosted(monthlyEventsContext(c.events));
    hosted.open(c.state);
    TimelineView& view = *hosted.view;
    EXPECT_EQ(view.magnification(), c.zoom);
    // The visible width in layout units: 400 at zoom 2, 200 at zoom 4.
    const double w = 800 / view.magnification();
    const double h = hosted.time().fitHeight();
    const double expectedX
        = c.centre ? hosted.time().xForDate(*c.centre) : view.ec()->wholeLayout()->contentRect().midX();
    // Before the layout clamps: the position the state chose.
    HostedTimelineView fresh(monthlyEventsContext(c.events));
    // This second view gets its state applied by hand and is not settled afterwards, so its
    // position is read before a layout pass can move it.
    fresh.view->setPendingRestorableState(c.state);
    fresh.view->applyRestorableState(c.state);
    // The target is the left edge, half a visible width before the centre.
    EXPECT_NEAR(fresh.view->targetPosition().x, expectedX - w / 2, 1e-6);
    // A template that keeps no centre opens at the top.
    const double vertical = c.state.isFromTemplate && !c.state.value(CenterDateRestorableStateKey {})
        ? 0
        : c.state.value(VerticalScrollRestorableStateKey {}).value_or(0);
    // A stored vertical position counts from the top of the content, while the target includes the
    // band above it. A stored 40 therefore becomes 40 - h.
    EXPECT_NEAR(fresh.view->targetPosition().y, vertical - h, 1e-6);
}

// A template saved from a window keeps its centre and vertical position;
// one without a centre opens at the top.
RestorableState templateState(std::optional<DateValue> centre = DateValue(2030, 1, 1))
{
    // The 250 tells the two template cases apart: it must be honoured when a centre is kept and
    // ignored when there is none.
    RestorableState state = stateWith(centre, 250.0, std::nullopt);
    state.isFromTemplate = true;
    return state;
}

// A stored centre wins even far from the events, as 2030 does for events that end in 2001. Without
// one, a plain state opens on the middle of the content and a template on its earliest event.
INSTANTIATE_TEST_SUITE_P(Cases, TimelineViewOpening,
    ::testing::Values(OpeningCase { "stored_centre", 24, stateWith(DateValue(2000, 7, 1), 40.0, 2.0), false,
                          DateValue(2000, 7, 1), 2.0 },
        OpeningCase { "zoom_clamped", 24, stateWith(DateValue(2000, 7, 1), std::nullopt, 10.0), false,
            DateValue(2000, 7, 1), 4.0 },
        OpeningCase { "content_middle", 24, {}, false, std::nullopt, 1.0 },
        OpeningCase { "template_kept_centre", 24, templateState(), false, DateValue(2030, 1, 1), 1.0 },
        OpeningCase { "template_without_centre_earliest_event", 24, templateState(std::nullopt), false,
            DateValue(2000, 1, 1), 1.0 }),
    PrintedName {});

TEST(TimelineViewState, TodayIsCentredWithoutEventsOrWhenThePreferenceAsks)
{
    for (const bool preference : { false, true }) {
        SCOPED_TRACE(preference);
        CenterOnTodayScope today(preference);
        // One round has events and the preference, the other neither, so each reason for opening
        // on today is tested apart from the other.
        HostedTimelineView hosted(monthlyEventsContext(preference ? 24 : 0));
        // The preference overrides a stored centre; without it, a document
        // without events and without a centre opens on today.
        const RestorableState state
            = stateWith(preference ? std::optional(DateValue(2000, 7, 1)) : std::nullopt, 30.0, std::nullopt);
        hosted.view->setPendingRestorableState(state);
        hosted.view->applyRestorableState(state);
        const TimeLayout& time = hosted.time();
        // 400 is half of the 800 points shown at zoom 1.
        EXPECT_NEAR(hosted.view->targetPosition().x,
            time.xForDate(hosted.view->ec()->doc().timeContext().today) - 400, 1e-6);
        // Only the horizontal position is replaced by today; the stored 30 still sets the vertical
        // one.
        EXPECT_NEAR(hosted.view->targetPosition().y, 30 - time.fitHeight(), 1e-6);
    }
}

TEST(TimelineViewState, AStateNotYetAppliedIsSavedAsReceived)
{
    const RestorableState given = stateWith(DateValue(2000, 3, 1), std::nullopt, 3.0);
    // A view without a size cannot turn a centre date into a left edge, so the state has to wait.
    HostedTimelineView hosted(monthlyEventsContext(24), 0, 0);
    hosted.open(given);
    // Without a width the state stays pending.
    EXPECT_EQ(hosted.view->layoutStatus().kind, TimelineView::LayoutStatus::Kind::pending);
    RestorableState saved;
    hosted.view->restorableState(saved);
    // The whole state comes back as given, so closing a window before its first layout does not
    // lose what was stored.
    EXPECT_EQ(saved, given);

    // A width lets it apply.
    hosted.host->resize(800, 600);
    hosted.view->setGeometry(0, 0, 800, 600);
    hosted.settle();
    EXPECT_EQ(hosted.view->layoutStatus().kind, TimelineView::LayoutStatus::Kind::fullyOperational);
    EXPECT_EQ(hosted.view->magnification(), 3.0);

    // Later states are refused.
    const int before = timesLogged(QStringLiteral("|SNO] I should not be here"));
    hosted.view->setPendingRestorableState(stateWith(std::nullopt, std::nullopt, 1.0));
    // A view that is already operational logs the late state and stays operational.
    EXPECT_EQ(timesLogged(QStringLiteral("|SNO] I should not be here")), before + 1);
    EXPECT_EQ(hosted.view->layoutStatus().kind, TimelineView::LayoutStatus::Kind::fullyOperational);
}

// What waits for the first layout runs once, after the pass that makes the
// view operational (the view has its width by then), and at once afterwards.
TEST(TimelineViewState, WhatWaitsForTheFirstLayoutRunsOnceItIsDone)
{
    HostedTimelineView hosted(monthlyEventsContext(24), 0, 0);
    hosted.open(stateWith(DateValue(2000, 3, 1), std::nullopt, 1.0));
    // Ties the waiting action to an object's lifetime; the next test destroys it early.
    QObject context;
    std::vector<double> widthsSeen;
    // Records the width at the moment of the call, which shows both that the action ran and that
    // the view was ready by then.
    hosted.view->whenFirstLaidOut(&context, [&] { widthsSeen.push_back(hosted.view->visibleBodyRect().width()); });
    hosted.settle();
    EXPECT_TRUE(widthsSeen.empty()) << "no width, no layout";

    hosted.host->resize(800, 600);
    hosted.view->setGeometry(0, 0, 800, 600);
    ASSERT_TRUE(processEventsUntil([&] { return !widthsSeen.empty(); }));
    EXPECT_GT(widthsSeen.front(), 0);
    // Later passes do not run it again.
    hosted.view->setGeometry(0, 0, 700, 600);
    // A change of width brings another layout, which must not call the action a second time.
    hosted.settle();
    EXPECT_EQ(widthsSeen.size(), 1u);

    int immediate = 0;
    hosted.view->whenFirstLaidOut(&context, [&] { ++immediate; });
    // Checked without processing events, so the action must have run inside the call.
    EXPECT_EQ(immediate, 1);
}

TEST(TimelineViewState, AnActionWhoseContextIsGoneDoesNotRun)
{
    HostedTimelineView hosted(monthlyEventsContext(24), 0, 0);
    hosted.open(stateWith(DateValue(2000, 3, 1), std::nullopt, 1.0));
    bool ran = false;
    {
        // Destroyed at the end of the block, while the view still has no width and the action is
        // waiting. The flag lives outside, so it can be read afterwards.
        QObject context;
        hosted.view->whenFirstLaidOut(&context, [&] { ran = true; });
    }
    hosted.host->resize(800, 600);
    hosted.view->setGeometry(0, 0, 800, 600);
    hosted.settle();
    QCoreApplication::processEvents();
    // Makes sure that the layout did happen; otherwise the flag would be false merely because
    // nothing had triggered the action.
    ASSERT_EQ(hosted.view->layoutStatus().kind, TimelineView::LayoutStatus::Kind::fullyOperational);
    EXPECT_FALSE(ran);
}

TEST(TimelineViewState, AFreshViewWritesNothing)
{
    HostedTimelineView hosted(monthlyEventsContext(4));
    RestorableState saved;
    hosted.view->restorableState(saved);
    // Not even defaults such as a zoom of 1 are written, so a view that received no state adds
    // nothing to what is saved.
    EXPECT_TRUE(saved.isEmpty());
}

// Scroll views.

struct RecordingScaler final : ScrollWheelScalingDelegate {
    QList<double> deltas;
    void scaleByScrollWheel(double delta) override { deltas.append(delta); }
};

TEST(TimelineScrollView, ControlWheelScalesOnlyWithThePreferenceOn)
{
    TimelineScrollView scroll(QStringLiteral("main scroll view"));
    RecordingScaler scaler;
    scroll.scrollWheelScalingDelegate = &scaler;
    const bool old = Preferences::shared().commandScrollScales();
    Preferences::shared().setCommandScrollScales(false);
    // False means that the event was not used for scaling. Control alone does not scale while the
    // preference is off.
    EXPECT_FALSE(scroll.scrollWheel(3, Qt::ControlModifier));
    Preferences::shared().setCommandScrollScales(true);
    EXPECT_FALSE(scroll.scrollWheel(3, Qt::NoModifier));
    EXPECT_TRUE(scroll.scrollWheel(3, Qt::ControlModifier));
    // Put back before the last check, so the shared preference is restored whatever that check
    // finds.
    Preferences::shared().setCommandScrollScales(old);
    // Of the three calls only the last reached the delegate, with its delta of 3 unchanged.
    EXPECT_EQ(scaler.deltas, (QList<double> { 3 }));
}

// Shift with a vertical wheel scrolls sideways, as on every Linux desktop;
// a horizontal wheel does so with or without it.
TEST(TimelineScrollView, ShiftWheelScrollsSideways)
{
    TimelineScrollView scroll(QStringLiteral("main scroll view"));
    scroll.setFrame({ 0, 0, 200, 100 });
    scroll.setDocumentView(new CocoaView({ 0, 0, 1000, 1000 }));
    scroll.contentView()->scrollToPoint({ 300, 400 });
    const auto wheel = [&](QPoint angle, Qt::KeyboardModifiers modifiers) {
        // The pixel delta is left empty, so the scroll distance has to come from the angle.
        QWheelEvent event(QPointF(50, 50), QPointF(50, 50), QPoint(), angle, Qt::NoButton, modifiers,
            Qt::NoScrollPhase, false);
        // sendEvent delivers before it returns, so the new origin can be read at once.
        QCoreApplication::sendEvent(scroll.contentView(), &event);
        return scroll.contentView()->bounds().origin;
    };
    // An angle of 120 is one wheel notch and moves 40 points. The origin carries over from call to
    // call: x goes from 300 to 340 to 380, and then y from 400 to 440.
    EXPECT_EQ(wheel(QPoint(0, -120), Qt::ShiftModifier), Point(340, 400));
    EXPECT_EQ(wheel(QPoint(-120, 0), Qt::NoModifier), Point(380, 400));
    EXPECT_EQ(wheel(QPoint(0, -120), Qt::NoModifier), Point(380, 440));
}

TEST(TimelineScrollView, FloatingSubviewsStayPutAlongTheirAxis)
{
    TimelineScrollView scroll(QStringLiteral("main scroll view"));
    scroll.setFrame({ 0, 0, 200, 100 });
    auto* document = new CocoaView({ 0, 0, 1000, 1000 });
    scroll.setDocumentView(document);
    auto* band = new CocoaView({ 0, 0, 1000, 20 });
    scroll.addFloatingSubview(band, TimelineScrollView::FloatingAxis::vertical);
    scroll.contentView()->scrollToPoint({ 300, 400 });
    // A view that floats vertically gets the scroll offset added to its y, 0 + 400, and so keeps
    // its place in the window. Its x stays 0 and scrolls with the document.
    EXPECT_EQ(band->frame().origin, Point(0, 400));
    // The y given here counts from the visible edge, so a new frame at 0 lands at 400 again
    // without another scroll.
    band->setFrame({ 0, 0, 1000, 30 });
    EXPECT_EQ(band->frame(), Rect(0, 400, 1000, 30));
}

} // namespace
