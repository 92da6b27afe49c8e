/*
 * Checks the mapping between slider position and zoom in both directions, then drives the control
 * against a headless host. Zoom is 2 to the power 4p - 2 for a position p, so 0 gives 25%, 0.5
 * gives 100% and 1 gives 400%. The host holds the shared state: menu and slider write its current
 * zoom, and the control reads it back on a zoom notification, on refreshFromHost or when first
 * shown.
 */
#include <VellumarkCoreUI/controls/ControlSegmentZoom.h>

#include <VellumarkCore/editing/DataDrivenEditingHost.h>
#include <VellumarkCore/editing/EditingNotifications.h>

#include <Platform/notifications/NotificationCenter.h>

#include "ControlSupport.h"
#include "support/CaseNames.h"

#include <QMenu>
#include <QSlider>
#include <QToolButton>
#include <gtest/gtest.h>

#include <cmath>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

struct SliderCase {
    std::string name;
    double position;
    double zoom;
};

void PrintTo(const SliderCase& c, std::ostream* os)
{
    *os << c.name;
}

class SliderToZoom : public ::testing::TestWithParam<SliderCase> { };

// The position is limited to 0 to 1, then rounded to hundredths with ties to even. 0.125 becomes
// 0.12, and 4 * 0.12 - 2 gives the exponent -1.52; 0.375 becomes 0.38 and gives -0.48. NaN ends up
// at the top of the range.
TEST_P(SliderToZoom, PositionIsClampedRoundedHalfEvenAndMappedLogarithmically)
{
    EXPECT_DOUBLE_EQ(ControlSegmentZoom::zoomForSliderPosition(GetParam().position), GetParam().zoom);
}

INSTANTIATE_TEST_SUITE_P(VellumarkCoreUI, SliderToZoom,
    ::testing::Values(SliderCase { "middle_is_one", 0.5, 1.0 },
        SliderCase { "three_quarters_is_two", 0.75, 2.0 },
        SliderCase { "tie_goes_to_the_even_hundredth", 0.125, std::pow(2.0, -1.52) },
        SliderCase { "tie_rounds_down_to_even", 0.625, std::pow(2.0, 0.48) },
        SliderCase { "tie_rounds_up_to_even", 0.375, std::pow(2.0, -0.48) },
        SliderCase { "above_the_range", 1.2, 4.0 }, SliderCase { "below_the_range", -0.3, 0.25 },
        SliderCase { "not_a_number", std::nan(""), 4.0 }),
    test::PrintedName {});

TEST(VellumarkCoreUI_ControlSegmentZoom, ZoomShowsAsSliderPosition)
{
    EXPECT_DOUBLE_EQ(ControlSegmentZoom::sliderPositionForZoom(2.0), 0.75);
    EXPECT_DOUBLE_EQ(ControlSegmentZoom::sliderPositionForZoom(0.25), 0);
    EXPECT_DOUBLE_EQ(ControlSegmentZoom::sliderPositionForZoom(4.0), 1);
    // The logarithm of 0 is minus infinity, so this result depends on clamping to the slider's
    // start.
    EXPECT_EQ(ControlSegmentZoom::sliderPositionForZoom(0), 0);
}

class ZoomControl : public ::testing::Test {
protected:
    // Declaration order matters: the control takes the host, and the wrapper takes the control.
    std::shared_ptr<DataDrivenEditingHost> host = std::make_shared<DataDrivenEditingHost>();
    ControlSegmentZoom* control = new ControlSegmentZoom(host);
    FloatingControlWrapper wrapper { control };
};

TEST_F(ZoomControl, MenuShowsThePercentageAndOffersStandardZooms)
{
    EXPECT_EQ(control->menuButton()->text(), QStringLiteral("100%"));
    QStringList titles;
    for (const QAction* action : control->menu()->actions())
        titles.append(action->text());
    EXPECT_EQ(titles, QStringList({ "25%", "50%", "75%", "100%", "125%", "150%", "200%", "400%" }));

    control->menu()->actions()[4]->trigger();
    EXPECT_EQ(host->currentZoomValue, 1.25);
    EXPECT_EQ(host->lastZoomAnimated, true);
    EXPECT_EQ(control->zoom(), 1.0) << "a chosen zoom arrives through the zoom notification";

    // Setting the host's value alone tells the control nothing; the posted notification makes it
    // read 1.234 and show it as a whole percentage.
    host->currentZoomValue = 1.234;
    NotificationCenter::defaultCenter().post(EditingNotifications::zoomedNotificationName());
    EXPECT_EQ(control->menuButton()->text(), QStringLiteral("123%"));
    EXPECT_EQ(
        control->slider()->value(), std::lround(ControlSegmentZoom::sliderPositionForZoom(1.234) * 10000));
}

TEST_F(ZoomControl, SliderSetsTheZoomAtOnceWithoutAnimation)
{
    ASSERT_TRUE(test::showWrapped(wrapper));
    // 7500 of 10000 steps is position 0.75, hence zoom 2. Unlike after a menu choice, the label
    // follows without the test posting a notification.
    control->slider()->setValue(7500);
    EXPECT_DOUBLE_EQ(host->currentZoomValue, 2.0);
    EXPECT_EQ(host->lastZoomAnimated, false);
    EXPECT_EQ(control->menuButton()->text(), QStringLiteral("200%"));

    // A zoom outside the slider's range shows at its end.
    host->currentZoomValue = 8;
    control->refreshFromHost();
    EXPECT_EQ(control->slider()->value(), control->slider()->maximum());
    EXPECT_EQ(control->menuButton()->text(), QStringLiteral("800%"));
}

TEST_F(ZoomControl, KeepsItsWidthWhateverTheZoom)
{
    ASSERT_TRUE(test::showWrapped(wrapper));
    // The size hint is read after each refresh, so a label growing from 25% to 400% would show as
    // a wider control.
    const auto widthAt = [&](double zoom) {
        host->currentZoomValue = zoom;
        control->refreshFromHost();
        return control->sizeHint().width();
    };
    const int narrowest = widthAt(0.25);
    EXPECT_EQ(widthAt(1.0), narrowest);
    EXPECT_EQ(widthAt(4.0), narrowest);
}

TEST(VellumarkCoreUI_ControlSegmentZoom, ReadsTheHostsZoomWhenFirstShown)
{
    auto host = std::make_shared<DataDrivenEditingHost>();
    host->currentZoomValue = 0.5;
    auto* control = new ControlSegmentZoom(host);
    // Until it is shown the control keeps its starting zoom of 1, although the host already holds
    // 0.5.
    EXPECT_EQ(control->menuButton()->text(), QStringLiteral("100%"));
    FloatingControlWrapper wrapper(control);
    ASSERT_TRUE(test::showWrapped(wrapper));
    EXPECT_EQ(control->menuButton()->text(), QStringLiteral("50%"));
}

} // namespace
} // namespace vellumark
