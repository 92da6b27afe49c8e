/*
 * Tests the dateline, a needle that follows the pointer over the timeline together with a tip
 * showing the date. A typical test switches the mode on, moves the real cursor with hoverAt and
 * then reads the needle's position, the tip and the state. The mode says what the user has
 * switched on, while the state says whether the needle applies at the present place, so the mode
 * can be set with the state off. Range marking is a second mode with the same needle in another
 * colour; it clears the highlighted date range, which a further command can bring back.
 */
#include "VellumarkApp/window/CanvasCommandSupport.h"

#include <VellumarkApp/panels/FloatingPanelController.h>
#include <VellumarkApp/timeline/MouseHit.h>
#include <VellumarkApp/timeline/NeedleView.h>
#include <VellumarkApp/window/WindowNotifications.h>

#include <VellumarkCoreUI/controls/DateTipViewModel.h>

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/editing/actions/HighlightActions.h>

#include <Platform/notifications/NotificationCenter.h>

using namespace vellumark;
using namespace vellumark::test;
using namespace vellumark::test::canvas;

namespace VELLUMARK_FILE_SCOPE {

class Dateline : public CanvasWindowTest {
protected:
    void SetUp() override
    {
        // The base comes first, since the lines after it already use the view controller.
        CanvasWindowTest::SetUp();
        // Answers the question about held keys from the field below, so a test can press Control
        // without a real keyboard.
        vc().currentModifierFlags = [this] { return modifiers; };
        // Removes a highlight left by an earlier test; tests that need one set it themselves.
        HighlightActions(vc().editingContext(), vc().host()).clearDateRangeHighlight();
    }
    // The callback installed in SetUp points into this test object, so the real query has to be
    // back in place before the object is destroyed.
    void TearDown() override { vc().currentModifierFlags = &TimelineNSViewController::queryModifierFlags; }

    // Puts the pointer over the body at x (body coordinates), in the middle
    // of the visible height, and recomputes the dateline over empty canvas.
    void hoverAt(double x, MouseHit hit = MouseHit::DocumentBodyBackground {})
    {
        QCursor::setPos(globalAtBodyPoint({ x, visibleMidY() }));
        // The hit is handed in and not worked out from the cursor, so a test can pretend that a
        // header or a link lies under the pointer wherever it is.
        vc().updateDateline(hit);
    }
    static double needleX()
    {
        // EXPECT and not ASSERT, which GoogleTest allows only in functions returning void. With
        // the dateline off, the failure is recorded and -1 is returned instead of reading a
        // missing position.
        EXPECT_TRUE(vc().datelineState.isOn());
        return vc().datelineState.isOn() ? vc().datelineState.on->x : -1;
    }

    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

// One row: an event's edge, the pointer's distance from it, the keys held and whether the needle
// should jump to the edge.
struct SnapCase {
    friend void PrintTo(const SnapCase& c, std::ostream* os) { *os << c.name; }
    const char* name;
    const char* event;
    LayoutEdge edge;
    // From the edge to the pointer.
    double offset;
    Qt::KeyboardModifiers modifiers;
    // If false, the needle has to stand exactly where the pointer is.
    bool snaps;
};

class DatelineSnap : public Dateline, public ::testing::WithParamInterface<SnapCase> { };

TEST_P(DatelineSnap, PutsTheNeedleOnANearbyEdge)
{
    const SnapCase& c = GetParam();
    vc().toggleDateline();
    modifiers = c.modifiers;
    const double edge = bodyXOfPositioned(c.event, c.edge);
    hoverAt(edge + c.offset);
    // The cursor sits on whole pixels, so its place can differ from edge plus offset by a
    // fraction. It is read back and converted to body coordinates, because the comparison below is
    // exact.
    const double pointer
        = body()->convertFrom(Point::from(QPointF(window().mapFromGlobal(QCursor::pos()))), nullptr).x;
    EXPECT_DOUBLE_EQ(needleX(), c.snaps ? edge : pointer);
}

// Offsets of 3 and 4 snap and one of 7 does not, so the limit lies in between, on either side of
// an edge. Control is tried at -3, a distance that snaps without it.
INSTANTIATE_TEST_SUITE_P(Window, DatelineSnap,
    ::testing::Values(SnapCase { "spanStart", "E2", LayoutEdge::start, -3, Qt::NoModifier, true },
        SnapCase { "spanEnd", "E2", LayoutEdge::end, 3, Qt::NoModifier, true },
        SnapCase { "pointCentre", "P1", LayoutEdge::start, 4, Qt::NoModifier, true },
        SnapCase { "tooFar", "E2", LayoutEdge::start, -7, Qt::NoModifier, false },
        SnapCase { "ctrlTurnsSnappingOff", "E2", LayoutEdge::start, -3, Qt::ControlModifier, false }),
    [](const ::testing::TestParamInfo<SnapCase>& info) { return std::string(info.param.name); });

TEST_F(Dateline, ShowsTheNeedleAndTheDateTip)
{
    vc().toggleDateline();
    // The middle of a day far from every event edge.
    const TimeLayout& time = layout().time();
    // Halfway between the starts of 20 and 21 January, so the tip has to name the day the pointer
    // is in, which is 20 January, and no snapping moves the needle.
    const double x = (time.xForDate(DateValue(2020, 1, 20)) + time.xForDate(DateValue(2020, 1, 21))) / 2;
    hoverAt(x);
    ASSERT_TRUE(vc().timelineView()->playheadX());
    EXPECT_NEAR(*vc().timelineView()->playheadX(), x, 1.0);
    ASSERT_NE(vc().datelineTipController(), nullptr);
    EXPECT_TRUE(vc().datelineTipController()->panel()->isVisible());
    // The expected text comes from the layout's own formatter, so the test does not depend on how
    // dates are written.
    EXPECT_EQ(vc().datelineTipViewModel().dateStr.get(),
        time.datelineDVF().string(DateValue(2020, 1, 20), DateValueRole::pointInTime));
    // In normal mode the tip has just the date; the mode line is filled during range marking.
    EXPECT_FALSE(vc().datelineTipViewModel().datelineModeStr.get());
    EXPECT_NEAR(vc().timelineView()->playhead()->color.alphaF(), 0.5, 0.001);
}

// Snapped to an edge, the tip reads the edge's own day, whatever the axis
// unit: a point's day, a span's first day, a span's last day.
TEST_F(Dateline, ASnappedTipReadsTheEdgesOwnDayOnEveryAxis)
{
    // The command picks a style by its position in this ordered list, so the loop index below
    // serves as the tag.
    const QList<TimeIndexStyle> styles = ec().doc().theme().timeIndexStyles.inOrder().toList();
    // Style, scale and centre date are noted before the loop, because it changes the style and
    // scrolls, and the window is used by other tests.
    const TimeIndexStyle before = layout().time().config();
    const double scaleBefore = layout().time().timeScalePoints();
    const std::optional<DateValue> centreBefore = vc().centerDate();
    ASSERT_TRUE(centreBefore);
    vc().toggleDateline();
    struct Edge {
        const char* event;
        LayoutEdge edge;
        DateValue day;
    };
    const QList<Edge> edges { { "P1", LayoutEdge::start, DateValue(2020, 1, 6) },
        { "E2", LayoutEdge::start, DateValue(2020, 3, 1) },
        { "E2", LayoutEdge::end, DateValue(2020, 4, 1) } };
    for (int tag = 0; tag < styles.size(); ++tag) {
        // Axes whose finest unit is neither the day nor the month are left out.
        if (styles[tag].finestUnit() != TimeUnit::day && styles[tag].finestUnit() != TimeUnit::month)
            continue;
        ASSERT_TRUE(window().performCommand(QStringLiteral("qv_setTimeIndexConfig:"), tag));
        // Done at once, because the positions read below must belong to the new axis.
        layout().performLayout();
        for (const Edge& e : edges) {
            SCOPED_TRACE(std::string(e.event) + (e.edge == LayoutEdge::end ? " end, " : " start, ")
                + styles[tag].id.rawValue().toStdString());
            // The edges lie between January and April and need not be visible together, so each is
            // scrolled to the middle before the cursor is put on it. Its position is measured
            // after the wait, as scrolling can lead to a new layout.
            vc().scroll({ ScrollRequest::DateToCenter { e.day }, 0.0 });
            ASSERT_TRUE(runUntil([] { return !vc().timelineView()->needsLayout(); }));
            const double edge = bodyXOfPositioned(e.event, e.edge);
            hoverAt(edge + 2);
            // A distance of 2 is well within reach of snapping. The ASSERT makes sure the needle
            // is on the edge, since otherwise the tip would be judged for the wrong place.
            ASSERT_DOUBLE_EQ(needleX(), edge);
            EXPECT_EQ(vc().datelineTipViewModel().dateStr.get(),
                layout().time().datelineDVF().string(e.day, DateValueRole::pointInTime));
        }
    }
    vc().toggleDateline();
    for (int tag = 0; tag < styles.size(); ++tag) {
        // The old style is looked up by its id, because the command needs its index again.
        if (styles[tag].id == before.id) {
            ASSERT_TRUE(window().performCommand(QStringLiteral("qv_setTimeIndexConfig:"), tag));
        }
    }
    // The suite's window goes back to where the other tests expect it.
    vc().setTimeScale(scaleBefore);
    // Follows the scale, so that the old centre date is in the middle at the scale that will stay.
    vc().scroll({ ScrollRequest::DateToCenter { *centreBefore }, 0.0 });
    ASSERT_TRUE(runUntil([] { return !vc().timelineView()->needsLayout(); }));
    // The dateline does not show in an inactive window, so the tests that follow need this one
    // active.
    window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window(), 30000));
}

// Before each hit the dateline is brought up over empty canvas, so the test sees it go off and
// does not mistake a needle that was off already for a hidden one.
TEST_F(Dateline, HeadersLinksAndTheEmptyPanelHideIt)
{
    vc().toggleDateline();
    const double x = bodyXOfPositioned("E2", LayoutEdge::start) + 20;
    const QList<MouseHit> hiding { MouseHit::SectionHeader {
                                       DocumentElementID<Section>(QStringLiteral("S1")) },
        MouseHit::EventActiveRegion { DocumentElementID<Event>(QStringLiteral("E2")),
            ActiveRegion { Rect(0, 0, 10, 10),
                ActiveRegionAction::externalLink(QUrl(QStringLiteral("https://a.b/"))),
                OpaqueDocumentElementID(DocumentElementID<Event>(QStringLiteral("E2"))) } },
        MouseHit::HeaderColumnResizeZone { 0 }, MouseHit::LeftPanelBackground {}, MouseHit::None {} };
    for (const MouseHit& hit : hiding) {
        hoverAt(x);
        ASSERT_TRUE(vc().datelineState.isOn());
        hoverAt(x, hit);
        EXPECT_FALSE(vc().datelineState.isOn()) << hit.debugDescription().toStdString();
        EXPECT_FALSE(vc().timelineView()->playheadX());
        EXPECT_FALSE(vc().datelineTipController()->panel()->isVisible());
    }
    // The counterpart to the list: over the time index the needle has to stay.
    hoverAt(x, MouseHit::TimeIndexBackground {});
    EXPECT_TRUE(vc().datelineState.isOn());
}

TEST_F(Dateline, OffWithoutModeAndInAWindowThatIsNotActive)
{
    // No mode is switched on yet, so hovering alone must not bring up the needle.
    hoverAt(bodyXOfPositioned("E2", LayoutEdge::start) + 20);
    EXPECT_FALSE(vc().datelineState.isOn());

    vc().toggleDateline();
    // A real second window takes over the activation. The mode stays on meanwhile, which is why
    // hovering after the return shows the needle without another toggle.
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other, 30000));
    hoverAt(bodyXOfPositioned("E2", LayoutEdge::start) + 20);
    EXPECT_FALSE(vc().datelineState.isOn());
    other.close();
    window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window(), 30000));
    hoverAt(bodyXOfPositioned("E2", LayoutEdge::start) + 20);
    EXPECT_TRUE(vc().datelineState.isOn());
}

TEST_F(Dateline, BeyondTheTimeExtentTheNeedleHides)
{
    vc().toggleDateline();
    hoverAt(bodyXOfPositioned("E2", LayoutEdge::start) + 20);
    ASSERT_TRUE(vc().timelineView()->playheadX());
    const DatelineState previous = vc().datelineState;
    // The position is written into the state by hand, so the pointer does not have to go there.
    // The upper bound itself already counts as outside: needle and tip hide, while the state stays
    // on.
    vc().datelineState.on->x = layout().time().absoluteXRange().upperBound;
    vc().updateDatelineTip(previous);
    EXPECT_TRUE(vc().datelineState.isOn());
    EXPECT_FALSE(vc().timelineView()->playheadX());
    EXPECT_FALSE(vc().datelineTipController()->panel()->isVisible());
}

TEST_F(Dateline, MarkDateRangeClearsTheHighlightAndShowsItsColour)
{
    HighlightActions(vc().editingContext(), vc().host())
        .setDateRangeHighlight(DateValue(2020, 1, 1), DateValue(2020, 1, 3));
    ASSERT_FALSE(layout().highlightRange().isNone());
    // Starting to mark clears the old highlight at once, before a new range has been chosen.
    ASSERT_TRUE(window().performCommand(QStringLiteral("vellumark_startHighlightRanging:")));
    EXPECT_EQ(vc().datelineMode, DatelineMode::readyToHighlightRange);
    EXPECT_TRUE(layout().highlightRange().isNone());

    // The tip already shows the plain date when range marking starts.
    vc().toggleDateline();
    hoverAt(bodyXOfPositioned("E2", LayoutEdge::start) + 20);
    // The toggle above led from range marking to normal mode, so the command starts marking again
    // here. Without that toggle it would end the marking, as the last step of this test shows.
    ASSERT_TRUE(window().performCommand(QStringLiteral("vellumark_startHighlightRanging:")));
    hoverAt(bodyXOfPositioned("E2", LayoutEdge::start) + 20);
    EXPECT_EQ(vc().datelineTipViewModel().datelineModeStr.get(), QStringLiteral("Mark Date Range"));
    // The panel takes the size of both texts.
    FloatingPanelController* tip = vc().datelineTipController();
    ASSERT_NE(tip, nullptr);
    EXPECT_TRUE(tip->panel()->isVisible());
    // The second line of text arrives after the panel was sized for the date alone, so the panel
    // has to grow to the content's new size hint.
    EXPECT_GE(tip->panel()->width(), tip->rootVC()->sizeHint().width());
    QColor expected = ec().doc().theme().documentStyle.adhocHighlightColor.cgColor().toQColor();
    // The needle keeps the half transparency of normal mode and changes only its colour.
    expected.setAlphaF(0.5);
    EXPECT_EQ(vc().timelineView()->playhead()->color, expected);

    // The same command again leaves range marking altogether.
    ASSERT_TRUE(window().performCommand(QStringLiteral("vellumark_startHighlightRanging:")));
    EXPECT_FALSE(vc().datelineMode);
    EXPECT_FALSE(vc().datelineState.isOn());
}

// During a mouse press on the background the call must have no effect at all: the mode stays empty
// and the old highlight remains.
TEST_F(Dateline, RangeMarkingDoesNotStartOutsideTheRestingState)
{
    HighlightActions(vc().editingContext(), vc().host())
        .setDateRangeHighlight(DateValue(2020, 1, 1), DateValue(2020, 1, 3));
    vc().setState({ TimelineVCState::MouseDownOnBackground {} });
    vc().startHighlightRanging();
    EXPECT_FALSE(vc().datelineMode);
    EXPECT_FALSE(layout().highlightRange().isNone());
}

// One row of the transition table, with an empty mode standing for off both before and after the
// command.
struct ModeCase {
    friend void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.name; }
    const char* name;
    std::optional<DatelineMode> from;
    const char* command;
    std::optional<DatelineMode> to;
};

class DatelineModes : public Dateline, public ::testing::WithParamInterface<ModeCase> { };

TEST_P(DatelineModes, CommandsMoveBetweenModes)
{
    const ModeCase& c = GetParam();
    // A highlight to toggle, so that every command is enabled.
    HighlightActions(vc().editingContext(), vc().host())
        .setDateRangeHighlight(DateValue(2020, 1, 1), DateValue(2020, 1, 3));
    // Set directly and after the highlight, so that the row begins in exactly this mode.
    vc().datelineMode = c.from;
    int updates = 0;
    // Observing begins when the highlight and the mode are already in place, so the count is about
    // the command. It is a lower bound, and a command that posts several updates passes too.
    const Subscription observer = NotificationCenter::defaultCenter().addObserver(
        WindowNotifications::toolbarUpdate(), [&](const Notification&) { ++updates; });
    ASSERT_TRUE(window().performCommand(QString::fromLatin1(c.command)));
    EXPECT_EQ(vc().datelineMode, c.to);
    EXPECT_GE(updates, 1);
}

// Toggling turns off only from normal mode: from range marking it first goes to normal, so
// switching off from there takes two toggles. The visibility command leads from range marking
// straight to off.
INSTANTIATE_TEST_SUITE_P(Window, DatelineModes,
    ::testing::Values(ModeCase { "toggleFromOff", std::nullopt, "toggleDateline:", DatelineMode::normal },
        ModeCase { "toggleFromNormal", DatelineMode::normal, "toggleDateline:", std::nullopt },
        ModeCase { "toggleFromRanging", DatelineMode::readyToHighlightRange,
            "toggleDateline:", DatelineMode::normal },
        ModeCase { "rangingFromNormal", DatelineMode::normal,
            "vellumark_startHighlightRanging:", DatelineMode::readyToHighlightRange },
        ModeCase { "visibilityEndsRanging", DatelineMode::readyToHighlightRange,
            "vellumark_toggleRangeHighlightVisibility:", std::nullopt }),
    [](const ::testing::TestParamInfo<ModeCase>& info) { return std::string(info.param.name); });

// Starting to mark hides the highlight but does not lose it: the visibility command ends the
// marking and shows the same range again.
TEST_F(Dateline, VisibilityCommandBringsThePreviousHighlightBack)
{
    HighlightActions(vc().editingContext(), vc().host())
        .setDateRangeHighlight(DateValue(2020, 1, 1), DateValue(2020, 1, 3));
    // Read from the layout and not built from the two dates, so the comparison is with the range
    // as it was shown.
    const DateRange shown = layout().highlightRange();
    vc().startHighlightRanging();
    ASSERT_TRUE(layout().highlightRange().isNone());
    ASSERT_TRUE(window().performCommand(QStringLiteral("vellumark_toggleRangeHighlightVisibility:")));
    EXPECT_FALSE(vc().datelineMode);
    EXPECT_EQ(layout().highlightRange(), shown);
}

} // namespace
