/*
 * Checks the four scroll buttons by clicking them and reading the scroll request left on the host.
 * The outer buttons scroll by half the width of the visible area, the inner ones by the fixed step
 * given to the control, and a negative offset goes left. The half page is worked out when it is
 * needed, so it follows a viewport that changes after the control was made.
 */
#include <VellumarkCoreUI/controls/ControlSegmentScroll.h>

#include <VellumarkCoreUI/controls/FloatingCircleButton.h>

#include "ControlSupport.h"
#include "support/CaseNames.h"

#include <QTest>
#include <gtest/gtest.h>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

// The viewport is optional because a host may have none; the button is an index from 0 to 3, from
// far left to far right.
struct ScrollCase {
    std::string name;
    std::optional<Rect> viewport;
    int button;
    QString title;
    double offset;
};

void PrintTo(const ScrollCase& c, std::ostream* os)
{
    *os << c.name;
}

class ScrollButtons : public ::testing::TestWithParam<ScrollCase> { };

TEST_P(ScrollButtons, EachClickAsksForOneAnimatedHorizontalScroll)
{
    const ScrollCase& c = GetParam();
    auto host = std::make_shared<DataDrivenEditingHost>();
    host->documentViewportValue = c.viewport;
    auto* control = new ControlSegmentScroll(host, 100);
    FloatingControlWrapper wrapper(control);
    ASSERT_TRUE(test::showWrapped(wrapper));

    FloatingCircleButton* button = control->buttons().at(c.button);
    EXPECT_EQ(button->text(), c.title);
    EXPECT_TRUE(button->autoRepeat()) << "holding a button repeats it";
    QTest::mouseClick(button, Qt::LeftButton);
    // Asserted before the dereference below, since a click that did nothing would leave no
    // request.
    ASSERT_TRUE(host->lastScrollRequest);
    // The offset is relative to the current position and the vertical part is left empty, so a
    // click moves the view sideways only.
    EXPECT_EQ(*host->lastScrollRequest,
        (ScrollRequest { ScrollRequest::XPlusOffset { c.offset }, std::nullopt, true, false }));
}

// The origin of 1000 must not enter the result: half of the width of 800 gives 400 whatever the
// position.
const Rect viewport800 { 1000, 0, 800, 300 };

// Without a viewport the half page falls back to 500 in either direction. The single step stays at
// the 100 passed to the constructor and does not come from the width.
INSTANTIATE_TEST_SUITE_P(VellumarkCoreUI, ScrollButtons,
    ::testing::Values(
        ScrollCase { "half_page_left", viewport800, 0, QStringLiteral("Scroll Left More"), -400 },
        ScrollCase { "step_left", viewport800, 1, QStringLiteral("Scroll Left"), -100 },
        ScrollCase { "step_right", viewport800, 2, QStringLiteral("Scroll Right"), 100 },
        ScrollCase { "half_page_right", viewport800, 3, QStringLiteral("Scroll Right More"), 400 },
        ScrollCase {
            "half_page_left_without_viewport", std::nullopt, 0, QStringLiteral("Scroll Left More"), -500 },
        ScrollCase {
            "half_page_right_without_viewport", std::nullopt, 3, QStringLiteral("Scroll Right More"), 500 }),
    test::PrintedName {});

TEST(VellumarkCoreUI_ControlSegmentScroll, HalfPageFollowsTheViewportWhenTheButtonActs)
{
    auto host = std::make_shared<DataDrivenEditingHost>();
    ControlSegmentScroll control(host, 100);
    // Set after the control exists, so a width remembered at construction would fail here. The
    // same control then has to answer 400 for a width of 800 and 600 for 1200.
    host->documentViewportValue = Rect { 0, 0, 800, 100 };
    EXPECT_EQ(control.offsetForButton(3), 400);
    host->documentViewportValue = Rect { 0, 0, 1200, 100 };
    EXPECT_EQ(control.offsetForButton(3), 600);
    EXPECT_EQ(control.buttons().at(0)->toolTip(), QStringLiteral("Scroll a half page left"));
}

} // namespace
} // namespace vellumark
