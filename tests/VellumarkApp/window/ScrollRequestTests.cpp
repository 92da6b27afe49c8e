/*
 * Sends scroll requests to the view controller of one open document and compares the resulting
 * scroll position with values computed from the time layout. The window is shared by a whole
 * suite, so SetUp puts scale and position back before a case runs. After a request the cases call
 * settle, because positions are read once the view has no layout pending. Expected x values come
 * from xForDate, reduced by half the view's width for a centred date or by the left panel and a
 * margin for the leading edge.
 */
#include "VellumarkApp/window/WindowTestSupport.h"

#include <VellumarkApp/timeline/LeftPanelView.h>

#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/layout/Layout.h>

#include <gtest/gtest.h>

using namespace vellumark;
using namespace vellumark::test;

namespace VELLUMARK_FILE_SCOPE {

// Seventy-two overlapping spans, one a month from 2010, each eight years
// long: one row each, so the body is far taller than the window.
std::unique_ptr<TimelineDocument> monthlyDocument()
{
    return TimelineDocument::build([](TimelineDocument::Mutation& m) {
        for (int i = 0; i < 72; ++i) {
            const DateValue day(2010 + i / 12, i % 12 + 1, 1);
            // The division picks the year and the remainder the month: i = 69, which is M70, gives
            // 2010 + 5 and 9 + 1, so 1 October 2015.
            Event event = Event::make(DocumentElementID<Event>(QStringLiteral("M%1").arg(i + 1)),
                std::nullopt, day, DateValue(day.year() + 8, day.month(), 1));
            event.title = RichText::fromString(QStringLiteral("Month %1").arg(i + 1));
            m.addOrReplace(event);
        }
    });
}

class ScrollRequests : public ::testing::Test {
protected:
    // Runs once per suite. VerticalPosition inherits it and the static members below, so its run
    // creates a fresh window after the previous suite has torn its own down.
    static void SetUpTestSuite()
    {
        prompts = new ScriptedPromptsScope;
        controller = new TimelineDocumentController;
        document = openFixture(*controller, *monthlyDocument(), QStringLiteral("scrolling"));
    }
    static void TearDownTestSuite()
    {
        // The document goes before its controller, and the prompts last, in the reverse of the
        // order in which they were created.
        document.reset();
        delete controller;
        delete prompts;
    }
    void SetUp() override
    {
        ASSERT_TRUE(document);
        // Eight points a day: whole-point dates, so the pixel grid moves none.
        vc().applyTimeScaleRequest({ TimeScaleRequest::Scale { 8 * 28 } });
        // The same start for every case: 2013 in the middle, at the top.
        vc().scroll({ ScrollRequest::DateToCenter { DateValue(2013, 1, 1) },
            0.0 + view().effectiveTimeIndexHeight() });
        settle();
    }

    static TimelineNSViewController& vc() { return *document->window()->docViewController(); }
    static TimelineView& view() { return *vc().timelineView(); }
    static const TimeLayout& time() { return document->ec().layout().time(); }
    // Half the visible width in body points: bounds 800 wide at magnification 2 show 400 points,
    // so this returns 200.
    static double halfWidth() { return view().bounds().width() / (2 * view().magnification()); }
    static void settle()
    {
        // A failed assertion leaves this helper but not the calling test, which goes on with its
        // own checks.
        ASSERT_TRUE(runUntil([] { return !view().needsLayout(); }));
    }

    static inline ScriptedPromptsScope* prompts = nullptr;
    static inline TimelineDocumentController* controller = nullptr;
    static inline std::shared_ptr<TimelineNSDocument> document;
};

TEST_F(ScrollRequests, CentreDateIsAtTheMiddleOfTheView)
{
    // Half a day right of the date's start: the middle of its day.
    vc().scroll({ ScrollRequest::XToCenter { time().xForDate(DateValue(2013, 5, 7)) + 4 } });
    settle();
    EXPECT_EQ(vc().centerDate(), DateValue(2013, 5, 7));
}

// Scrolls so that the date lies `inside` points within the visible body's
// left edge, then asks for it to be visible.
TEST_F(ScrollRequests, DateCountsAsVisibleOnlyTenPointsInside)
{
    const DateValue date(2012, 6, 1);
    const double x = time().xForDate(date);
    // The two distances stand on either side of the limit: at 10 the date counts as visible and
    // nothing moves, at 9 it is centred.
    for (const double inside : { 10.0, 9.0 }) {
        // The visible body may start at another x than the scroll position. Taking that difference
        // off makes its left edge land exactly on x - inside: with x 5000, inside 10 and offset
        // 120, the view scrolls to 4870 and the edge is at 4990.
        const double offset = view().visibleBodyRect().minX() - view().targetPosition().x;
        view().scrollTo(x - inside - offset, view().targetPosition().y, false);
        settle();
        ASSERT_DOUBLE_EQ(x - view().visibleBodyRect().minX(), inside) << "x " << x;
        const Point before = view().targetPosition();
        vc().scroll({ ScrollRequest::DateToVisible { date } });
        settle();
        if (inside == 10.0)
            EXPECT_EQ(view().targetPosition(), before);
        else
            EXPECT_DOUBLE_EQ(view().targetPosition().x, x - halfWidth());
    }
}

struct VerticalCase {
    // GoogleTest finds this overload by argument lookup and prints the name instead of the raw
    // bytes of the case.
    friend void PrintTo(const VerticalCase& c, std::ostream* os) { *os << c.name; }
    const char* name;
    ScrollRequest::Destination destination;
    // The margin kept above the top beside the time index's height.
    double topMargin;
};

class VerticalPosition : public ScrollRequests, public ::testing::WithParamInterface<VerticalCase> { };

TEST_P(VerticalPosition, TopYLandsBelowTheTimeIndexAndItsAbsenceKeepsTheScroll)
{
    // The view keeps its position on the pixel grid: within a point.
    const VerticalCase& c = GetParam();
    const double y = view().targetPosition().y;
    vc().scroll({ c.destination });
    settle();
    EXPECT_NEAR(view().targetPosition().y, y, 1);

    // The first request may have moved the view, so the common start is restored before the same
    // destination is tried with a top y.
    SetUp();
    vc().scroll({ c.destination, 300.0 });
    settle();
    // With an index 40 points high, a top y of 300 gives 260, or 250 for the leading edge with its
    // margin of 10.
    EXPECT_NEAR(view().targetPosition().y, 300 - view().effectiveTimeIndexHeight() - c.topMargin, 1);
}

INSTANTIATE_TEST_SUITE_P(Window, VerticalPosition,
    ::testing::Values(
        VerticalCase { "dateToVisible", ScrollRequest::DateToVisible { DateValue(2015, 3, 1) }, 0 },
        VerticalCase { "dateToCenter", ScrollRequest::DateToCenter { DateValue(2011, 3, 1) }, 0 },
        VerticalCase { "dateToLeadingEdge", ScrollRequest::DateToLeadingEdge { DateValue(2011, 3, 1) }, 10 },
        VerticalCase { "xToCenter", ScrollRequest::XToCenter { 1000 }, 0 },
        VerticalCase { "xPlusOffset", ScrollRequest::XPlusOffset { 150 }, 0 }),
    [](const ::testing::TestParamInfo<VerticalCase>& info) { return std::string(info.param.name); });

TEST_F(ScrollRequests, HorizontalDestinationsPlaceTheirX)
{
    const Point start = view().targetPosition();
    vc().scroll({ ScrollRequest::XPlusOffset { 0 } });
    settle();
    EXPECT_EQ(view().targetPosition(), start);

    // The offset counts from the current position, which the zero offset above has just been shown
    // to leave at start.
    vc().scroll({ ScrollRequest::XPlusOffset { 120 } });
    settle();
    EXPECT_DOUBLE_EQ(view().targetPosition().x, start.x + 120);

    const double x = time().xForDate(DateValue(2014, 1, 1));
    vc().scroll({ ScrollRequest::XToCenter { x } });
    settle();
    EXPECT_DOUBLE_EQ(view().targetPosition().x, x - halfWidth());
    EXPECT_EQ(vc().centerDate(), DateValue(2014, 1, 1));

    const double panel = view().leftSectionHeadersView()->leftPanelColumnLayout.totalWidth();
    vc().scroll({ ScrollRequest::DateToLeadingEdge { DateValue(2012, 1, 1) } });
    settle();
    EXPECT_DOUBLE_EQ(view().targetPosition().x, time().xForDate(DateValue(2012, 1, 1)) - panel - 10);
}

TEST_F(ScrollRequests, SelectionIsRevealedAndEmptyOrMixedSelectionsChangeNothing)
{
    const Point start = view().targetPosition();
    // The explicit top y matters here: an empty selection must not cause even a vertical scroll to
    // 500.
    vc().scroll({ ScrollRequest::SelectionToVisible { Selection {} }, 500.0 });
    settle();
    EXPECT_EQ(view().targetPosition(), start);

    // M70 lies out of view, so revealing just the event part of this selection would move the view
    // and fail the comparison.
    Selection mixed;
    mixed.selectContentsOf(QList<Selection::SelectedItem> {
        Selection::SelectedItem::event(DocumentElementID<Event>(QStringLiteral("M70"))),
        Selection::SelectedItem::section(DocumentElementID<Section>(QStringLiteral("S1"))) });
    vc().scroll({ ScrollRequest::SelectionToVisible { mixed } });
    settle();
    EXPECT_EQ(view().targetPosition(), start);

    const DocumentElementID<Event> far(QStringLiteral("M70"));
    Selection one;
    one.selectContentsOf(QList<Selection::SelectedItem> { Selection::SelectedItem::event(far) });
    // The start of an eight-year span, wider than the view.
    const auto spanStart = [&] {
        // The bounds are looked up again at each call. One point inside both edges keeps the
        // answer independent of whether a rectangle contains its own border.
        const Rect bounds = document->ec().wholeLayout()->positionedEvent(far)->timeBounds;
        return Point { bounds.minX() + 1, bounds.minY() + 1 };
    };
    // M70 starts 1003 days after the centred date, about 8024 points to the right. Were it visible
    // already, the check after the scroll would prove nothing.
    ASSERT_FALSE(view().visibleBodyRect().contains(spanStart()));
    vc().scroll({ ScrollRequest::SelectionToVisible { one } });
    settle();
    EXPECT_TRUE(view().visibleBodyRect().contains(spanStart()));
}

} // namespace
