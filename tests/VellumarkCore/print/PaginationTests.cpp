/*
 * Checks how a laid-out timeline is cut into a grid of printed pages and how the print scale is
 * chosen. Small builders make layouts whose tracks, sections or left panel are known, and
 * Pagination::paginate turns them into pages that are compared in two coordinate systems: bounds
 * in layout points and frames in the points of the printed drawing, tied together by the scale.
 * Other tests call bodyHeightAvoidingSplits, computeScale and rescaleTimeScale directly. Where a
 * run is expected to give something up, the log line that says so is counted before and after the
 * call.
 */
#include "VellumarkCore/render/RenderFixture.h"
#include "support/LogProbe.h"

#include <VellumarkCore/render/Pagination.h>

#include <gtest/gtest.h>

#include <cmath>

namespace vellumark::test {
namespace VELLUMARK_FILE_SCOPE {

using Presentation = Pagination::HeaderPresentation;
constexpr auto edge = Presentation::edgePagesOnly;
constexpr auto every = Presentation::allPages;

// Twelve overlapping spans: twelve tracks, no sections, no left panel.
std::shared_ptr<Layout> stackedLayout(bool hideDates = false)
{
    return drawnLayout([&](TimelineDocument::Mutation& m) {
        m.updateTheme([&](DocumentTheme& theme) { theme.documentStyle.hideAllDates = hideDates; });
        // Starts run from 2 to 13 and the end is 25 for all of them, so each pair overlaps and no
        // two can share a track.
        for (int i = 0; i < 12; ++i)
            m.addOrReplace(titledEvent(QStringLiteral("e%1").arg(i), 2 + i, 25));
    });
}

// One top-level header column on the left, 97 + 3 = 100 points wide.
std::shared_ptr<Layout> leftPanelLayout()
{
    return drawnLayout([](TimelineDocument::Mutation& m) {
        m.updateTheme([](DocumentTheme& theme) {
            theme.documentStyle.toplevelSectionHeaderStyle = ToplevelSectionHeaderStyle::headerOnLeft;
            theme.documentStyle.leftHeaderWidths = { 97 };
        });
        m.addOrReplace(titledSection("S"));
        m.addOrReplace(titledEvent("a", 2, 20, QStringLiteral("S")));
        m.addOrReplace(titledEvent("b", 5, 5, QStringLiteral("S")));
    });
}

// Two sections with headers across their tops, the first with four tracks.
std::shared_ptr<Layout> sectionsLayout()
{
    return drawnLayout([](TimelineDocument::Mutation& m) {
        m.addOrReplace(titledSection("A"));
        m.addOrReplace(titledSection("B"));
        // Starts 2 to 5 with the common end 20 overlap as well, so section A is four tracks deep
        // and has track tops below its first one for the split test to find.
        for (int i = 0; i < 4; ++i)
            m.addOrReplace(titledEvent(QStringLiteral("a%1").arg(i), 2 + i, 20, QStringLiteral("A")));
        m.addOrReplace(titledEvent("b0", 3, 9, QStringLiteral("B")));
        m.addOrReplace(titledEvent("b1", 4, 9, QStringLiteral("B")));
    });
}

// Passed as paginate's second argument in place of the layout's own panel columns, which
// std::nullopt selects. The panel comes out 3 points wider than the one column given: 297 makes
// 300 and 57 makes 60.
LeftPanelColumnLayout columns(QList<double> widths)
{
    LeftPanelColumnLayout layout;
    layout.columnWidths = std::move(widths);
    return layout;
}

// Walks the first page of each row, found at row * cols because pages are stored row by row, and
// carries the bottom of one body over as the expected top of the next. A gap or an overlap thus
// fails at the following row, and the last bottom must reach the content height. Pass false for
// breaksAtTracks when pages are shorter than a track, since rows then have to start inside one.
void expectRowsTileTheContent(const Pagination& pagination, const Layout& layout, bool breaksAtTracks = true)
{
    double y = 0;
    for (int row = 0; row < pagination.rows; ++row) {
        const TimelinePage& first = pagination.pages.at(row * pagination.cols);
        EXPECT_DOUBLE_EQ(first.bodyBounds.minY(), y) << "row " << row;
        if (breaksAtTracks) {
            // trackRowTop gives the top of the track that holds y, so it equals y just when y
            // itself is a track top.
            EXPECT_EQ(layout.trackRowTop(y), y) << "row " << row << " starts inside a track";
        }
        y = first.bodyBounds.maxY();
    }
    EXPECT_NEAR(y, layout.contentHeight(), 1e-9);
}

// The page is made larger than the drawing by known amounts. Of the 40 spare points in height, V =
// 20 go above the index and 20 stay below the body. The 10 spare points in width are not shared
// out: the body's bounds simply grow to W - L, which is the content width plus 10.
TEST(Pagination, AWholeDocumentOnOnePageIsCentredVerticallyRightOfTheLeftPanel)
{
    const auto layout = leftPanelLayout();
    const Rect content = layout->contentRect();
    const double L = 100;
    const double T = layout->time().fitHeight();
    const double W = L + content.width() + 10;
    const double H = content.height() + T + 40;
    const Pagination pagination = Pagination::paginate(*layout, std::nullopt, 1, W, H, edge, edge, false);

    ASSERT_EQ(pagination.pages.size(), 1);
    EXPECT_EQ(pagination.rows, 1);
    EXPECT_EQ(pagination.cols, 1);
    EXPECT_EQ(pagination.frame, Rect(0, 0, W, H));
    const TimelinePage& page = pagination.pages.first();
    const double V = (H - T - content.height()) / 2;
    EXPECT_EQ(page.bodyBounds, Rect(content.minX(), 0, W - L, content.height()));
    EXPECT_EQ(page.leftPanelBounds, Rect(0, 0, L, content.height()));
    // In layout coordinates the index lies above the content, from -T to 0, so body rows count
    // from 0 whether or not a page shows the index. In the frames below, the same order appears as
    // V for the index and V + T for the body and the panel.
    EXPECT_EQ(page.timeIndexBounds, Rect(content.minX(), -T, W - L, T));
    EXPECT_DOUBLE_EQ(page.timeIndexFrame.minY(), V);
    EXPECT_DOUBLE_EQ(page.bodyFrame.minY(), V + T);
    EXPECT_DOUBLE_EQ(page.bodyFrame.minX(), L);
    EXPECT_DOUBLE_EQ(page.leftPanelFrame.minY(), V + T);
}

// One way of printing the stacked layout. The page height is derived from scale, so the cases
// differ in what is shown and not in how much of the layout a page can hold.
struct RowsCase {
    const char* name;
    Presentation timeIndex;
    bool hideDates;
    double scale;
};

void PrintTo(const RowsCase& c, std::ostream* os)
{
    *os << c.name;
}

class PaginationRows : public ::testing::TestWithParam<RowsCase> { };

TEST_P(PaginationRows, RowsBreakAtTrackTopsAndShowTheIndexWhereAsked)
{
    const RowsCase& c = GetParam();
    const auto layout = stackedLayout(c.hideDates);
    const double T = layout->time().fitHeight();
    // Divided by the scale, the page is T plus 0.4 of the content height in layout points,
    // whatever c.scale is. A row with the index therefore has room for at most 0.4 of the content,
    // and less once its end moves up to a track top.
    const double H = (T + layout->contentHeight() / 2.5) * c.scale;
    const double W = 400;
    const Pagination pagination
        = Pagination::paginate(*layout, std::nullopt, c.scale, W, H, edge, c.timeIndex, false);

    ASSERT_GE(pagination.rows, 3);
    EXPECT_EQ(pagination.pages.size(), pagination.rows * pagination.cols);
    expectRowsTileTheContent(pagination, *layout);
    for (const TimelinePage& page : pagination.pages) {
        // Hidden dates win over the presentation. Otherwise row 0 has the index in both
        // presentations, and the rows below it have it only with allPages.
        const bool shows = !c.hideDates && (page.row == 0 || c.timeIndex == every);
        EXPECT_DOUBLE_EQ(page.timeIndexBounds.height(), shows ? T : 0) << page.col << "," << page.row;
        // The frame is in printed points and the bounds are in layout points, so at scale 0.5 a
        // body 200 points high in the layout fills 100 on the page.
        EXPECT_NEAR(page.bodyFrame.height(), c.scale * page.bodyBounds.height(), 1e-9);
        EXPECT_LE(page.bodyFrame.maxY(), page.frame.maxY() + 1e-9);
        // The grid itself is not scaled: the page in column 2 of row 1 has its corner at (800, H)
        // at each scale.
        EXPECT_EQ(page.frame, Rect(page.col * W, page.row * H, W, H));
        // Rows without the index may fill the whole page.
        EXPECT_LE(page.bodyBounds.height(), H / c.scale - page.timeIndexBounds.height() + 1e-9);
    }
}

INSTANTIATE_TEST_SUITE_P(Presentations, PaginationRows,
    ::testing::Values(RowsCase { "index_on_first_row", edge, false, 1 },
        RowsCase { "index_on_every_row", every, false, 1 }, RowsCase { "dates_hidden", every, true, 1 },
        RowsCase { "half_scale", edge, false, 0.5 }),
    [](const auto& info) { return std::string(info.param.name); });

// One presentation of a panel that cannot fit on a page. logsFallback tells whether the run must
// report that it gave up repeating the panel; the expected geometry is the same either way.
struct PanelCase {
    const char* name;
    Presentation presentation;
    bool logsFallback;
};

void PrintTo(const PanelCase& c, std::ostream* os)
{
    *os << c.name;
}

class WideLeftPanel : public ::testing::TestWithParam<PanelCase> { };

// The 300 point panel is spread over pages 200 wide. The first page shows 0 to 199 of it and keeps
// one point for the body, the second shows the remaining 101 beside a body of 99, and the third
// has no panel and a body of 200. The body must continue without a gap, so the second page's body
// starts where the first one's ends. Asking for the panel on all pages has to end in the same
// result, because repeating it would leave no room for the body.
TEST_P(WideLeftPanel, APanelWiderThanAPageSpreadsOverTheFirstColumns)
{
    const auto layout = stackedLayout();
    const QString fallback
        = QStringLiteral("|LOG] left panel too wide for one page; disabling all-pages presentation");
    // Only the difference between the two counts matters, as an earlier case in the same process
    // may have logged the same line.
    const int before = timesLogged(fallback);
    const Pagination pagination = Pagination::paginate(
        *layout, columns({ 297 }), 1, 200, 10000, GetParam().presentation, edge, false);
    EXPECT_EQ(timesLogged(fallback) - before, GetParam().logsFallback ? 1 : 0);

    ASSERT_GE(pagination.cols, 3);
    const TimelinePage& first = pagination.pages.at(0);
    const TimelinePage& second = pagination.pages.at(1);
    const TimelinePage& third = pagination.pages.at(2);
    EXPECT_DOUBLE_EQ(first.leftPanelBounds.minX(), 0);
    EXPECT_DOUBLE_EQ(first.leftPanelBounds.width(), 199);
    EXPECT_DOUBLE_EQ(first.bodyBounds.width(), 1);
    EXPECT_DOUBLE_EQ(second.leftPanelBounds.minX(), 199);
    EXPECT_DOUBLE_EQ(second.leftPanelBounds.width(), 101);
    EXPECT_DOUBLE_EQ(second.bodyBounds.width(), 99);
    EXPECT_DOUBLE_EQ(second.bodyBounds.minX(), first.bodyBounds.maxX());
    EXPECT_TRUE(third.leftPanelBounds.isNull());
    EXPECT_DOUBLE_EQ(third.bodyBounds.width(), 200);
    // Frames are placed in the whole grid and not relative to their own page, so the third column
    // starts at 400.
    EXPECT_DOUBLE_EQ(third.bodyFrame.minX(), 2 * 200);
}

INSTANTIATE_TEST_SUITE_P(Presentations, WideLeftPanel,
    ::testing::Values(
        PanelCase { "edge_pages", edge, false }, PanelCase { "all_pages_falls_back", every, true }),
    [](const auto& info) { return std::string(info.param.name); });

// The panel takes 57 + 3 = 60 of the 200 points, which leaves a body of 140. Each page must show
// the panel from its left edge at 0, and the last column keeps the full body width as well.
TEST(Pagination, ANarrowLeftPanelIsRepeatedWholeOnEveryPage)
{
    const auto layout = stackedLayout();
    const Pagination pagination
        = Pagination::paginate(*layout, columns({ 57 }), 1, 200, 10000, every, edge, false);
    ASSERT_GE(pagination.cols, 2);
    for (const TimelinePage& page : pagination.pages) {
        EXPECT_EQ(page.leftPanelBounds.minX(), 0);
        EXPECT_EQ(page.leftPanelBounds.width(), 60);
        EXPECT_EQ(page.bodyBounds.width(), 140);
    }
}

// At 0.8 of the index height, a page could not even hold the index, let alone a body below it. The
// index is then dropped from all rows, the first included, although allPages was asked for. The
// notice is expected once for the run and not once for each row.
TEST(Pagination, APageTooShortForTheIndexStillPrintsEveryRowWithoutIt)
{
    const auto layout = stackedLayout();
    const double T = layout->time().fitHeight();
    const QString line
        = QStringLiteral("|LOG] pagination: page too short for the time index; rows printed without it");
    const int before = timesLogged(line);
    const Pagination pagination
        = Pagination::paginate(*layout, std::nullopt, 1, 400, T * 0.8, edge, every, false);
    EXPECT_EQ(timesLogged(line) - before, 1);
    ASSERT_GT(pagination.rows, 1);
    // Pages shorter than a track cut tracks: there is no track top to move up to.
    expectRowsTileTheContent(pagination, *layout, false);
    for (const TimelinePage& page : pagination.pages)
        EXPECT_EQ(page.timeIndexBounds.height(), 0);
}

TEST(Pagination, DebugLinesDescribeTheRunAndEachPage)
{
    const auto layout = leftPanelLayout();
    const double W = 100 + layout->contentWidth() + 10;
    const double H = layout->contentHeight() + layout->time().fitHeight() + 40;
    // The doubled braces are plain text, a rect written as {origin, size}, and not an escape. The
    // numbers use the shortest form that reads back as the same double, so a log line that rounded
    // its sizes would not match.
    const QString ready = QStringLiteral("|LOG] pagination ready; overall frame: {{0, 0}, {%1, %2}}; 1 pages")
                              .arg(QString::number(W, 'f', QLocale::FloatingPointShortest),
                                  QString::number(H, 'f', QLocale::FloatingPointShortest));
    const int before = timesLogged(ready);
    Pagination::paginate(*layout, std::nullopt, 1, W, H, edge, edge, true);
    EXPECT_EQ(timesLogged(ready) - before, 1);
    EXPECT_GE(timesLogged(QStringLiteral("|LOG] page (0,0):")), 1);
}

TEST(Pagination, DebugLinesWritePlainDecimals)
{
    // A page a hundred thousand points wide is written out in full, and a
    // fraction keeps all its digits.
    const auto layout = leftPanelLayout();
    // An exponent form such as 1e+05 for the width would not match this text.
    const QString ready
        = QStringLiteral("|LOG] pagination ready; overall frame: {{0, 0}, {100000, 1000.25}}; 1 pages");
    const int before = timesLogged(ready);
    Pagination::paginate(*layout, std::nullopt, 1, 100000, 1000.25, edge, edge, true);
    EXPECT_EQ(timesLogged(ready) - before, 1);
}

// bodyHeightAvoidingSplits takes a row's top and the height wanted, and gives the height to use.
// With the row's top at 0, height and break position are the same number, so results compare
// directly with b.top and trackTop. The last check starts the row at trackTop: its end at trackTop
// + 5 lies in the track that begins at the row's own top, and moving up there would leave a row of
// height 0, so the 5 points stay.
TEST(Pagination, BreaksMoveUpToSectionAndTrackTops)
{
    const auto layout = sectionsLayout();
    ASSERT_EQ(layout->positionedSections.size(), 2);
    const PositionedSection b = layout->positionedSections.at(1);
    const auto* header = std::get_if<PositionedSection::AcrossTop>(&b.headerPos);
    ASSERT_TRUE(header);
    ASSERT_GT(b.top, 0);
    // Inside the second section's header: the whole section moves to the next row.
    EXPECT_DOUBLE_EQ(Pagination::bodyHeightAvoidingSplits(0, header->toY - 1, *layout, false), b.top);

    // Inside a track of the first section: up to that track's top; exactly at a top: kept.
    double trackTop = 0;
    // Finds the top of the lowest track in section A. Events of other sections count as 0, since B
    // lies further down and would otherwise win.
    for (const PositionedEvent& event : layout->allPositionedEvents())
        trackTop
            = std::max(trackTop, event.sectionID() == SectionID(QStringLiteral("A")) ? event.trackTopY : 0.0);
    ASSERT_GT(trackTop, 0);
    ASSERT_EQ(layout->trackRowTop(trackTop + 5), trackTop);
    EXPECT_DOUBLE_EQ(Pagination::bodyHeightAvoidingSplits(0, trackTop + 5, *layout, false), trackTop);
    EXPECT_DOUBLE_EQ(Pagination::bodyHeightAvoidingSplits(0, trackTop, *layout, false), trackTop);
    // Never to the row's top or above.
    EXPECT_DOUBLE_EQ(Pagination::bodyHeightAvoidingSplits(trackTop, 5, *layout, false), 5);
}

TEST(PaginationScale, WidthFittingWithoutAutofitAndNoHeightCount)
{
    const auto layout = stackedLayout();
    const double c = layout->contentWidth();
    // Two pages of 300 points share the content width, with 0 for the left panel that this layout
    // lacks and 2 points added. The result is capped at 1, so a drawing that already fits is not
    // enlarged.
    const double expected = std::min(300.0 * 2 / (c + 0 + 2), 1.0);
    EXPECT_DOUBLE_EQ(
        Pagination::computeScale(2, std::nullopt, false, *layout, std::nullopt, 300, 500, edge, edge, false),
        expected);
    const double before = layout->time().timeScalePoints();
    // The same width count with autofitting on, but still without a height count, gives a scale of
    // 1 and leaves the layout's time scale as it was.
    EXPECT_DOUBLE_EQ(
        Pagination::computeScale(2, std::nullopt, true, *layout, std::nullopt, 300, 500, edge, edge, false),
        1);
    EXPECT_EQ(layout->time().timeScalePoints(), before);
}

// Pages a million points wide would allow a scale far above 1, and the cap holds it at 1. Counts
// of 0 and -3 are treated as not given, so even pages of 10 by 10 points do not shrink the
// drawing.
TEST(PaginationScale, NeverAboveOneAndIgnoresCountsBelowOne)
{
    const auto layout = leftPanelLayout();
    EXPECT_DOUBLE_EQ(
        Pagination::computeScale(1, 1, false, *layout, std::nullopt, 1e6, 1e6, edge, edge, false), 1);
    EXPECT_DOUBLE_EQ(
        Pagination::computeScale(0, -3, false, *layout, std::nullopt, 10, 10, edge, edge, false), 1);
}

// With the index on each page, its height is needed once for each of the two pages. With a content
// height of 400 and an index of 40, the scale would be 200 / (400 + 80 + 2), about 0.41.
TEST(PaginationScale, HeightFittingCountsTheIndexOnEveryPage)
{
    const auto layout = stackedLayout();
    const double h = layout->contentHeight();
    const double i = layout->time().fitHeight();
    EXPECT_DOUBLE_EQ(
        Pagination::computeScale(std::nullopt, 2, false, *layout, std::nullopt, 300, 100, edge, every, false),
        std::min(100.0 * 2 / (h + 2 * i + 2), 1.0));
}

// Fitting a drawing into a third of its width by scale alone would make everything about a third
// of its size. Autofitting lowers the layout's own time scale instead, which is why the content
// width is read again after the call. The height of 10000 leaves the width as the limit.
TEST(PaginationScale, AutofittingShrinksTheTimeScaleInsteadOfTheDrawing)
{
    const auto layout = stackedLayout();
    const double before = layout->time().timeScalePoints();
    const double W = layout->contentWidth() / 3;
    const double H = 10000;
    const double scale = Pagination::computeScale(1, 1, true, *layout, std::nullopt, W, H, edge, edge, false);
    EXPECT_LT(layout->time().timeScalePoints(), before);
    EXPECT_LE(scale, 1);
    // The drawing now fits the width at that scale.
    EXPECT_LE(scale * (layout->contentWidth() + 2), W + 1e-6);
}

TEST(TimeLayoutRescale, ADayAxisBelowTenPointsMovesToMonths)
{
    auto layout = stackedLayout();
    const QList<TimeIndexStyle> styles { TimeIndexStyle::yearStyle(), TimeIndexStyle::monthStyle(),
        TimeIndexStyle::dayStyle() };
    // The day style is set along with the points because the number counts points for one unit of
    // the index: 12 here means 12 points a day.
    layout->modifyTime([](TimeLayout& time) {
        time.setIndexConfig(TimeIndexStyle::dayStyle(), false);
        time.setTimeScalePoints(12);
    });
    ASSERT_EQ(layout->time().timeScalePoints(), 12);
    // A copy, as is kept below, so both rescalings start from the same 12 points a day.
    TimeLayout time = layout->time();
    const double days = time.timeContext().fractionalUnitsBetween(
        TimeUnit::day, time.zeroDate(), time.timeContext().add(1, TimeUnit::month, time.zeroDate()));
    // Half of 12 is 6 points a day, below the limit of ten, so the axis moves to months and the
    // value is converted. For a month of 31 days that is 6 * 31 = 186 points, before clamping. The
    // days are counted from the layout's zero date because months differ in length.
    time.rescaleTimeScale(0.5, styles);
    EXPECT_EQ(time.config(), TimeIndexStyle::monthStyle());
    EXPECT_DOUBLE_EQ(time.timeScalePoints(), time.clampedTimeScalePoints(0.5 * 12 * days));
    EXPECT_TRUE(time.updatedInputs().contains(TimeLayout::UpdatedInputs::timeScaleChanged));

    TimeLayout kept = layout->time();
    kept.rescaleTimeScale(0.9, styles);
    EXPECT_EQ(kept.config(), TimeIndexStyle::dayStyle()) << "10.8 points need no coarser unit";
    EXPECT_DOUBLE_EQ(kept.timeScalePoints(), kept.clampedTimeScalePoints(0.9 * 12));
}

// The raw text is matched with its case, and an unknown one gives no value instead of a default.
TEST(Pagination, HeaderPresentationRawValues)
{
    EXPECT_EQ(Pagination::headerPresentation(QStringLiteral("allPages")), every);
    EXPECT_EQ(Pagination::headerPresentation(QStringLiteral("edgePagesOnly")), edge);
    EXPECT_EQ(Pagination::headerPresentation(QStringLiteral("AllPages")), std::nullopt);
    EXPECT_EQ(Pagination::rawValue(every), QStringLiteral("allPages"));
}

} // namespace
} // namespace vellumark::test
