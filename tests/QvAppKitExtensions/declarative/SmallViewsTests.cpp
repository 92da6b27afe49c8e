/*
 * Exercises several small interface pieces one after another: zigzag underline geometry, a shared
 * height maximum, timed progress captions, popover placement and toolkit buttons. Geometry and
 * colour parsing are checked as plain functions with fixed inputs. The progress tests depend on
 * the event loop, so they show the view and then process events until a phase is reached or a time
 * limit runs out. The action button test swaps an application-wide hook and has to put it back.
 */
#include <QvAppKitExtensions/declarative/Popover.h>
#include <QvAppKitExtensions/declarative/ProgressViewWithMultiPhaseLabel.h>
#include <QvAppKitExtensions/declarative/ToolkitButtons.h>
#include <QvAppKitExtensions/declarative/ViewHeightPreference.h>
#include <QvAppKitExtensions/declarative/ZigZagUnderline.h>

#include <support/CaseNames.h>
#include <support/EventLoop.h>

#include <QPushButton>
#include <gtest/gtest.h>

#include <cmath>

using namespace vellumark;
using namespace std::chrono_literals;

namespace VELLUMARK_FILE_SCOPE {

TEST(ZigZagUnderline, CornersAlternateAndStopAtTheLastThatFits)
{
    using Corners = std::vector<QPointF>;
    // Corners start on the bottom edge and move 3 right at a time, alternating between y = 5 and y
    // = 5 - 3 = 2.
    EXPECT_EQ(zigZagCorners(QRectF(0, 0, 12, 5), 3),
        (Corners { { 0, 5 }, { 3, 2 }, { 6, 5 }, { 9, 2 }, { 12, 5 } }));
    // The next corner would be at x = 12, beyond the width of 10, so the line ends at 9 and is not
    // stretched to the edge.
    EXPECT_EQ(zigZagCorners(QRectF(0, 0, 10, 5), 3), (Corners { { 0, 5 }, { 3, 2 }, { 6, 5 }, { 9, 2 } }));
    EXPECT_EQ(zigZagCorners(QRectF(0, 0, 2, 5), 3), (Corners { { 0, 5 } }));
    // Even a width of zero yields the starting corner, so the list is not empty here.
    EXPECT_EQ(zigZagCorners(QRectF(0, 0, 0, 5), 3), (Corners { { 0, 5 } }));
}

TEST(ZigZagUnderline, ColourFollowsTheDifferentiateWithoutColourSetting)
{
    ZigZagUnderline underline;
    const QColor pink = underline.lineColor();
    underline.setDifferentiateWithoutColor(true);
    EXPECT_NE(underline.lineColor(), pink);
    EXPECT_EQ(underline.lineColor(), underline.palette().color(QPalette::PlaceholderText));
}

TEST(ViewHeightPreference, TheTallestReportingWidgetWinsWhateverTheOrder)
{
    double observed = -1;
    State<double> sink(0);
    QWidget host;
    ViewHeightPreference preference;
    preference.updating(sink.binding());
    EXPECT_EQ(preference.value(), 0);
    auto* a = new QWidget(&host);
    auto* b = new QWidget(&host);
    a->resize(10, 35);
    b->resize(10, 20);
    host.show();
    // The shorter widget reports first, so keeping just the first report would give 20.
    preference.capture(b);
    preference.capture(a);
    observed = sink.get();
    EXPECT_EQ(observed, 35);
    // Shrinking the tallest widget to 15 hands the maximum to the other one at 20. The result is
    // therefore worked out again from the current heights, not kept as a running maximum.
    a->resize(10, 15);
    EXPECT_EQ(sink.get(), 20);
    double value = 3;
    // Ordered comparisons with NaN are false, so how reduce compares decides whether the old value
    // survives.
    ViewHeightPreferenceKey::reduce(value, std::nan(""));
    EXPECT_EQ(value, 3) << "not a number never wins";
}

TEST(ProgressViewWithMultiPhaseLabel, CaptionsFollowThePhasesAndStopAtTheLast)
{
    std::vector<qint64> asked;
    // Two durations separate three phases, 0 to 2. The caption for phase 0 is available before the
    // view is shown.
    ProgressViewWithMultiPhaseLabel view({ 20ms, 50ms }, [&](qint64 phase) {
        asked.push_back(phase);
        return QString("Phase %1").arg(phase);
    });
    EXPECT_EQ(view.caption(), "Phase 0");
    view.show();
    EXPECT_TRUE(test::processEventsUntil([&] { return view.phase() == 2; }));
    EXPECT_EQ(view.caption(), "Phase 2");
    // The condition is never true, so this uses up the whole limit and gives an unwanted fourth
    // phase time to appear.
    test::processEventsUntil([] { return false; }, 120);
    // Also shows that the caption function is called once per phase, with no repeats.
    EXPECT_EQ(asked, (std::vector<qint64> { 0, 1, 2 }));
}

TEST(ProgressViewWithMultiPhaseLabel, HidingCancelsThePendingPhase)
{
    ProgressViewWithMultiPhaseLabel view({ 30ms }, [](qint64 phase) { return QString::number(phase); });
    view.show();
    view.hide();
    // Waits well past the 30ms phase, so a timer that survived hiding would have advanced it.
    test::processEventsUntil([] { return false; }, 100);
    EXPECT_EQ(view.phase(), 0);
}

TEST(ProgressViewWithMultiPhaseLabel, AnEmptyListKeepsTheFirstCaption)
{
    ProgressViewWithMultiPhaseLabel view({}, [](qint64 phase) { return QString::number(phase); });
    view.show();
    test::processEventsUntil([] { return false; }, 30);
    EXPECT_EQ(view.caption(), "0");
}

struct FrameCase {
    const char* name;
    QRect anchor;
    PopoverEdge edge;
    QRect frame;
};
void PrintTo(const FrameCase& c, std::ostream* os)
{
    *os << c.name;
}
class PopoverPlacement : public ::testing::TestWithParam<FrameCase> { };

TEST_P(PopoverPlacement, ChoosesTheSideWithRoom)
{
    const FrameCase& c = GetParam();
    PopoverEdge edge {};
    // The screen is 1000 by 800 and the popover 200 by 100. The function returns the frame and
    // reports the chosen side through the pointer.
    EXPECT_EQ(popoverFrame(c.anchor, QSize(200, 100), QRect(0, 0, 1000, 800), &edge), c.frame);
    EXPECT_EQ(edge, c.edge);
}

// QRect's integer centre of the first anchor is 419, so the left edge is 419 - 100 = 319. Near the
// bottom, 770 + 100 exceeds 800 and the popover goes above, at 750 - 100 = 650. At the left edge
// 19 - 100 = -81 is moved to 0. The tall anchor has room neither below nor above, so the popover
// sits beside it at x = 100 + 40.
INSTANTIATE_TEST_SUITE_P(Popover, PopoverPlacement,
    ::testing::Values(
        FrameCase { "below", QRect(400, 100, 40, 20), PopoverEdge::bottom, QRect(319, 120, 200, 100) },
        FrameCase {
            "above near the bottom", QRect(400, 750, 40, 20), PopoverEdge::top, QRect(319, 650, 200, 100) },
        FrameCase { "kept on screen at the left edge", QRect(0, 100, 40, 20), PopoverEdge::bottom,
            QRect(0, 120, 200, 100) },
        FrameCase { "beside a tall anchor", QRect(100, 50, 40, 700), PopoverEdge::trailing,
            QRect(140, 349, 200, 100) }),
    test::PrintedName {});

TEST(ToolkitButtons, HexColoursReadWithOrWithoutTheSign)
{
    for (QString text : { QString("FF8000"), QString("#FF8000") }) {
        const std::optional<QColor> colour = sRGBColor(text);
        ASSERT_TRUE(colour) << text.toStdString();
        EXPECT_EQ(colour->rgba(), qRgba(255, 128, 0, 255));
    }
    // QColor itself knows this colour name, so the function has to be stricter than QColor's own
    // parsing.
    EXPECT_FALSE(sRGBColor("orange"));
}

TEST(ToolkitButtons, AnActionButtonSendsItsSelectorWithTheApplicationAsSender)
{
    QString sent;
    QObject* sender = nullptr;
    setApplicationActionSender([&](const QString& selector, QObject*, QObject* from) {
        sent = selector;
        sender = from;
        return false;
    });
    std::unique_ptr<QPushButton> button(makeActionButton("qv_showInspector:", nullptr, "Inspector"));
    button->click();
    // The hook captures local variables by reference and must be removed before they go out of
    // scope.
    setApplicationActionSender({});
    EXPECT_EQ(sent, "qv_showInspector:");
    // The receiver sees the application as sender, not the button that was clicked.
    EXPECT_EQ(sender, QCoreApplication::instance());
}

} // namespace
