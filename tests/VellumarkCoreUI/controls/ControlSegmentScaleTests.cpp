/*
 * Drives the time scale control with simulated mouse input and announced changes, and reads what
 * it shows and what it asks of its host. The control does not change the scale itself: a drag or
 * menu choice leaves a request on the host, and the test plays the window by setting the scale on
 * the document. Scale changes come through the layout, whereas zoom is read when a notification
 * announces it. Drag tests depend on the order press, move, release, since each step is measured
 * against the scale held at the press.
 */
#include <VellumarkCoreUI/controls/ControlSegmentScale.h>

#include <VellumarkCoreUI/controls/FloatingControlWrapper.h>

#include <VellumarkCore/editing/EditingNotifications.h>
#include <VellumarkCore/layout/axis/TimeLayout.h>

#include <Platform/notifications/NotificationCenter.h>

#include "ControlSupport.h"

#include <QMenu>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <cmath>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

// Shows the control in its wrapper with a starting scale of 4. Members are destroyed in reverse
// order, so the wrapper goes before the document and host that the control was given.
class TimeScaleControl : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The three numbers are the legend's width, the gap between legend and menu, and the
        // padding before the legend, as the layout test below confirms.
        control = new ControlSegmentScale(document.ec, document.host, 85, 6, 16);
        wrapper = std::make_unique<FloatingControlWrapper>(control);
        ASSERT_TRUE(test::showWrapped(*wrapper));
        document.setTimeScale(4);
        ASSERT_EQ(control->scale(), 4);
    }

    // The x value is cut to a whole pixel, so a test that needs the exact distance must read it
    // back from the point.
    QPoint legendPoint(double x) const { return QPoint(int(x), control->legend()->height() / 2); }

    // Empty both when nothing was requested and when the last request was of another kind, such as
    // a fit.
    std::optional<double> requestedScale() const
    {
        if (!document.host->lastTimeScaleRequest)
            return std::nullopt;
        const auto* scale
            = std::get_if<TimeScaleRequest::Scale>(&document.host->lastTimeScaleRequest->target);
        return scale ? std::optional(scale->scale) : std::nullopt;
    }

    test::ControlDocument document;
    ControlSegmentScale* control = nullptr;
    std::unique_ptr<FloatingControlWrapper> wrapper;
};

TEST_F(TimeScaleControl, ReadsTheLayoutAndTheHostOnEachChangeTheyAnnounce)
{
    EXPECT_EQ(control->unit(), document.layout().time().config().finestUnit());
    document.setTimeScale(12.5);
    EXPECT_EQ(control->scale(), 12.5);
    EXPECT_EQ(control->legend()->fields().scalePoints, 12.5);

    // Changing the value on the host alone has no effect on the control until the notification is
    // posted.
    document.host->currentZoomValue = 2;
    EXPECT_EQ(control->zoom(), 1) << "the zoom is read only when a zoom is announced";
    NotificationCenter::defaultCenter().post(EditingNotifications::zoomedNotificationName());
    EXPECT_EQ(control->zoom(), 2);
    EXPECT_EQ(control->legend()->fields().zoom, 2);
}

TEST_F(TimeScaleControl, DragScalesRelativeToTheScaleAtItsStart)
{
    const double restingWidth = control->legendWidth();
    EXPECT_EQ(restingWidth, 85);
    const double menuArea = control->menuButton()->width();
    EXPECT_EQ(control->timescaleWidthExtension(), menuArea);

    QTest::mousePress(control->legend(), Qt::LeftButton, {}, legendPoint(5));
    ASSERT_EQ(control->dragStart(), 4);
    // During the drag the legend covers the menu and ends 16 points before the control's end.
    const double dragWidth = control->legendWidth();
    // The menu's width is a whole number, so this width is too, and the move by one full width
    // below is not rounded.
    EXPECT_EQ(dragWidth, 85 + 6 + menuArea - 16);
    EXPECT_TRUE(control->legend()->fields().active);
    EXPECT_FALSE(control->menuButton()->isEnabled());

    QTest::mouseMove(control->legend(), legendPoint(5 + dragWidth));
    ASSERT_TRUE(requestedScale());
    EXPECT_DOUBLE_EQ(*requestedScale(), 8) << "a legend's width to the right doubles the scale";
    EXPECT_FALSE(document.host->lastTimeScaleRequest->animated);

    // The window applies the request; the next step is still relative to 4.
    document.setTimeScale(8);
    const QPoint halfLeft = legendPoint(5 - dragWidth / 2);
    // A move to the left by half the width gives about 4 × 2^-0.5 = 2.83. Measured from the new
    // scale of 8 it would be about 5.66, so this tells the two apart. The distance comes from the
    // rounded point, because half the width may not be whole.
    const double expected = 4 * std::pow(2.0, (halfLeft.x() - 5) / dragWidth);
    QTest::mouseMove(control->legend(), halfLeft);
    EXPECT_NEAR(*requestedScale(), expected, 1e-9);

    // Cleared so that a request found afterwards can only come from the release.
    document.host->lastTimeScaleRequest.reset();
    QTest::mouseRelease(control->legend(), Qt::LeftButton, {}, halfLeft);
    ASSERT_TRUE(requestedScale()) << "the end of the drag sends the last request again";
    EXPECT_NEAR(*requestedScale(), expected, 1e-9);
    EXPECT_FALSE(control->dragStart());
    EXPECT_EQ(control->legendWidth(), 85);
    EXPECT_TRUE(control->menuButton()->isEnabled());
    EXPECT_TRUE(control->menuButton()->isVisible());
}

// Pressing already activates the legend and hides the menu button, but without a move neither
// press nor release leaves a request; the release only restores the display.
TEST_F(TimeScaleControl, ClickWithoutMovingSendsNothing)
{
    QTest::mousePress(control->legend(), Qt::LeftButton, {}, legendPoint(20));
    EXPECT_TRUE(control->legend()->fields().active);
    EXPECT_FALSE(control->menuButton()->isVisible());
    QTest::mouseRelease(control->legend(), Qt::LeftButton, {}, legendPoint(20));
    EXPECT_FALSE(document.host->lastTimeScaleRequest);
    EXPECT_FALSE(control->legend()->fields().active);
    EXPECT_TRUE(control->menuButton()->isVisible());
}

TEST_F(TimeScaleControl, MenuChoicesAskForAnimatedFits)
{
    const QList<QAction*> actions = control->menu()->actions();
    // The size is asserted first because the loop below indexes the actions.
    ASSERT_EQ(actions.size(), 3);
    const QList<std::pair<QString, TimeScaleRequest::Target>> expected {
        { QStringLiteral("Fit All Events"), TimeScaleRequest::FitAllEvents {} },
        { QStringLiteral("Fit All Timeline Heading Rows"), TimeScaleRequest::FitAllIndexRows {} },
        { QStringLiteral("Default Scale"), TimeScaleRequest::Default {} },
    };
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(actions[i]->text(), expected[i].first);
        actions[i]->trigger();
        // The second field marks the request as animated, unlike the requests sent while dragging.
        // Each choice replaces the last request, so it is compared before the next action is
        // triggered.
        EXPECT_EQ(document.host->lastTimeScaleRequest, (TimeScaleRequest { expected[i].second, true }));
    }
}

TEST_F(TimeScaleControl, LaidOutAsPaddingLegendGapAndMenu)
{
    const QWidget* row = control->legend()->parentWidget();
    EXPECT_EQ(control->legend()->x(), 16);
    EXPECT_EQ(control->legend()->width(), 85);
    EXPECT_EQ(row->width(), 16 + 85 + 6 + control->timescaleWidthExtension());
    // QRect::right() is the last pixel inside the rectangle, one less than its end, hence the
    // added 1.
    EXPECT_EQ(control->menuButton()->geometry().right() + 1, row->width());
    // The wrapper works out a fractional height, which is rounded up to whole pixels.
    EXPECT_EQ(control->menuButton()->height(), int(std::ceil(wrapper->computedButtonSize().height())));
}

// Without an editing context there is no layout to follow, but the host can still announce a zoom,
// and the control must handle it.
TEST(VellumarkCoreUI_ControlSegmentScale, WithoutDocumentStillRefreshesOnZoom)
{
    auto host = std::make_shared<DataDrivenEditingHost>();
    ControlSegmentScale control(nullptr, host, 85, 6, 16);
    host->currentZoomValue = 3;
    NotificationCenter::defaultCenter().post(EditingNotifications::zoomedNotificationName());
    EXPECT_EQ(control.zoom(), 3);
}

} // namespace
} // namespace vellumark
