/*
 * Checks what an update of TimeLayout produces from its inputs: rows with their heights, the cells
 * of the grid, gridlines, labels, borders and collapsed strips. Most tests get a finished layout
 * from updatedLayout and read lists that run parallel by row, so index i in rows, labelers, xgrid
 * and gridlines means the same row. The scale decides whether a row shows full labels, compact
 * ones, thinned ones or none, and later results follow from that choice. Expected widths come from
 * lines set and measured by the tests themselves. Vertical positions count upwards from 0 at the
 * bottom as negative numbers.
 */
#include "VellumarkCore/layoutaxis/AxisTestSupport.h"

#include "support/LogProbe.h"

#include <VellumarkCore/layout/axis/LabelLine.h>

#include <QFontMetricsF>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using test::contextWithBounds;
using test::english;
using test::headerStyle;
using test::measuredWidth;
using test::styleWithRows;
using test::updatedLayout;
using Mode = TimeBounds::PrecisionMode;
using Row = TimeIndexStyle::Row;
using Text = TimeIndexStyle::RowTextStyle;
using Line = TimeIndexHorizontalLineStyle;

// A single labelled row, so that no other row affects the limits of the scale or the labels under
// test.
const TimeIndexStyle monthsOnly = styleWithRows(
    { { TimeUnit::month, TimeIndexLabelFormat::month, Text::regular, GridlineStyle::dotted() } });

// The widest label of a format in the font, with the gap beside it, from
// the set lines themselves.
double widestLabel(TimeIndexLabelFormat format, const Font& font, bool compact)
{
    // Made apart from any layout, so the width is an independent yardstick for the layout's own
    // choice.
    const auto labeler = makeTimeIndexLabeler(format, contextWithBounds(), english());
    double widest = 0;
    for (const QString& text : labeler->representativeStrings(DateValue(2021), DateValue(2022), compact))
        widest = std::max(widest, measuredWidth(text, font));
    return widest + 8.0;
}

// The number returned says how deep the update had to go: 0 for nothing, 1 for a new visible range
// or alignment, 2 for a new scale, 3 for a new style or the first update. An update also empties
// the change record, so a second one in a row has nothing to do.
TEST(TimeIndex, ChangeLevelsFollowTheChangedInputs)
{
    TimeLayout layout(contextWithBounds(), headerStyle(), english());
    EXPECT_EQ(layout.updateTimeLayout(), 3);
    EXPECT_EQ(layout.updateTimeLayout(), 0);
    layout.setTimeIndexRange(DateValue(2021), DateValue(2022));
    EXPECT_EQ(layout.updateTimeLayout(), 1);
    layout.setTimelineHeaderStyle(headerStyle(12, TimeIndexTextAlignment::centered));
    EXPECT_EQ(layout.updateTimeLayout(), 1);
    layout.setTimeScalePoints(60);
    EXPECT_EQ(layout.updateTimeLayout(), 2);
    layout.setIndexConfig(TimeIndexStyle::dayStyle(), true);
    EXPECT_EQ(layout.updateTimeLayout(), 3);
    EXPECT_TRUE(layout.updatedInputs().isEmpty());
}

// The scale is a function because label widths depend on the font as measured at run time; fixed
// numbers could fall on the wrong side of a threshold.
struct StepCase {
    const char* name;
    // The scale from the widest full and compact labels.
    std::function<double(double full, double compact)> scale;
    bool fullLabels;
    // Nothing: the labeler's reasonable step for 2.
    std::optional<std::int64_t> step;
};

class LabelSteps : public testing::TestWithParam<StepCase> { };

// As cells narrow, a row first switches from full to compact labels, and after that labels fewer
// cells by raising its step.
TEST_P(LabelSteps, ThinLabelsThatDoNotFit)
{
    const StepCase& c = GetParam();
    const double full = widestLabel(TimeIndexLabelFormat::month, test::dejaVu(), false);
    const double compact = widestLabel(TimeIndexLabelFormat::month, test::dejaVu(), true);
    // The compact case needs a scale between the two widths, so there has to be room between them.
    ASSERT_LT(compact + 1, full);
    const TimeLayout layout
        = updatedLayout(monthsOnly, c.scale(full, compact), DateValue(2021), DateValue(2022));
    ASSERT_EQ(layout.rows().size(), 1);
    const TimeLayout::Row& row = layout.rows()[0];
    // Guards the lines below, which use the labeler without checking it.
    ASSERT_NE(layout.labelers()[0], nullptr);
    EXPECT_EQ(row.allowsFullLabels, c.fullLabels);
    // The argument of value_or is evaluated even when the case gives a step, so the labeler must
    // have an answer for 2 in all three cases.
    EXPECT_EQ(row.step, c.step.value_or(*layout.labelers()[0]->reasonableStep(2)));
    EXPECT_GT(row.step, 0);

    // Labels in the form the row allows, one per labelled cell.
    ASSERT_FALSE(layout.labels().isEmpty());
    for (const TimeLayout::PositionedLabel& label : layout.labels())
        EXPECT_EQ(label.text, layout.labelers()[0]->label(label.date, !c.fullLabels));
}

// The scales sit around the measured widths. One point over the full width keeps full labels at
// step 1. The second lies above the compact width and below the full one. The third makes a cell
// two thirds of the compact width: if that is 30, a month has 20 points and two months have 40, so
// a label fits once every second cell is skipped.
INSTANTIATE_TEST_SUITE_P(Cases, LabelSteps,
    testing::Values(StepCase { "full_labels_fit", [](double full, double) { return full + 1; }, true, 1 },
        StepCase { "compact_labels_fit",
            [](double full, double compact) { return std::max(compact + 0.5, full * 0.6); }, false, 1 },
        StepCase { "compact_labels_thinned", [](double, double compact) { return compact / 1.5; }, false,
            std::nullopt }),
    [](const testing::TestParamInfo<StepCase>& info) { return std::string(info.param.name); });

// With step 1 a label belongs to its own cell and can be centred in it. A thinned label is wider
// than one cell, so it starts at the leading edge of its cell, whatever the header asks for.
TEST(TimeIndex, AlignmentFollowsTheHeaderOnlyAtStepOne)
{
    const auto header = headerStyle(12, TimeIndexTextAlignment::centered);
    const double full = widestLabel(TimeIndexLabelFormat::month, test::dejaVu(), false);
    const double compact = widestLabel(TimeIndexLabelFormat::month, test::dejaVu(), true);
    const TimeLayout everyCell
        = updatedLayout(monthsOnly, full + 1, DateValue(2021), DateValue(2022), contextWithBounds(), header);
    ASSERT_FALSE(everyCell.labels().isEmpty());
    EXPECT_EQ(everyCell.labels()[0].alignment, TimeIndexTextAlignment::centered);
    const TimeLayout thinned = updatedLayout(
        monthsOnly, compact / 1.5, DateValue(2021), DateValue(2022), contextWithBounds(), header);
    // Makes sure that labels really were thinned, as the expected alignment would otherwise prove
    // nothing.
    ASSERT_GT(thinned.rows()[0].step, 1);
    ASSERT_FALSE(thinned.labels().isEmpty());
    EXPECT_EQ(thinned.labels()[0].alignment, TimeIndexTextAlignment::leading);
}

// While tightening is prevented, zooming in does not bring skipped labels back, even when full
// labels would fit in each cell. Once it is allowed again, the next update returns to step 1.
TEST(TimeIndex, PreventedTighteningKeepsTheStepWhenZoomingIn)
{
    const double full = widestLabel(TimeIndexLabelFormat::month, test::dejaVu(), false);
    const double compact = widestLabel(TimeIndexLabelFormat::month, test::dejaVu(), true);
    TimeLayout layout = updatedLayout(monthsOnly, compact / 1.5, DateValue(2021), DateValue(2022));
    const std::int64_t step = layout.rows()[0].step;
    ASSERT_GT(step, 1);
    layout.preventLabelTightening();
    layout.setTimeScalePoints(full + 1);
    layout.updateTimeLayout();
    EXPECT_EQ(layout.rows()[0].step, step);

    layout.setPreventTighteningOfLabeling(false);
    // One point more than before, because setting an equal scale records no change.
    layout.setTimeScalePoints(full + 2);
    layout.updateTimeLayout();
    EXPECT_EQ(layout.rows()[0].step, 1);
}

// The lower row cannot be thinned, as week ranges label each cell or none, so it is the row that
// loses its labels when space runs out.
const TimeIndexStyle weekRanges = styleWithRows(
    { { TimeUnit::month, TimeIndexLabelFormat::monthAndYear, Text::smallBold, GridlineStyle::solid() },
        { TimeUnit::week, TimeIndexLabelFormat::rangeOfWeek, Text::regular, GridlineStyle::dotted() } });

// A row whose labels fit at no step loses its labeler and is replaced by a strip 2 points high
// that remembers the row it stands for. Its grid outlives its labels: at 20 points a week the
// lines are still drawn, while at 6 points both lines and cells are gone.
TEST(TimeIndex, RowWithoutAReasonableStepCollapses)
{
    const TimeLayout layout = updatedLayout(weekRanges, 20, DateValue(2021), DateValue(2021, 4, 1));
    ASSERT_EQ(layout.labelers().size(), 2);
    EXPECT_NE(layout.labelers()[0], nullptr);
    EXPECT_EQ(layout.labelers()[1], nullptr);
    ASSERT_EQ(layout.collapsedHeadingRows().size(), 1);
    // The strip starts at the very bottom, since the collapsed row is the lowest one.
    const CollapsedTimeIndexRow& collapsed = layout.collapsedHeadingRows()[0];
    EXPECT_EQ(collapsed.height, 2.0);
    EXPECT_EQ(collapsed.bottomY, 0);
    EXPECT_EQ(collapsed.inPlaceOf, QList<Row> { weekRanges.rows[1] });
    // A week is still wide enough for its gridlines.
    EXPECT_FALSE(layout.gridlines()[1].isEmpty());
    // The labels that remain all belong to the month row.
    for (const TimeLayout::PositionedLabel& label : layout.labels())
        EXPECT_EQ(label.rowNumber, 0);

    const TimeLayout narrow = updatedLayout(weekRanges, 6, DateValue(2021), DateValue(2021, 4, 1));
    EXPECT_EQ(narrow.labelers()[1], nullptr);
    EXPECT_TRUE(narrow.gridlines()[1].isEmpty());
    EXPECT_TRUE(narrow.xgrid()[1].isEmpty());
}

// Two collapsed rows next to each other take one strip of 2 points, not two of them, and are
// listed from the bottom up. The top row therefore ends at -2, and the whole height is its own
// height plus 2.
TEST(TimeIndex, AdjacentCollapsedRowsShareOneStrip)
{
    const TimeIndexStyle& days = TimeIndexStyle::dayStyle();
    const TimeLayout layout = updatedLayout(days, 1, DateValue(2021), DateValue(2022));
    ASSERT_NE(layout.labelers()[0], nullptr);
    ASSERT_EQ(layout.collapsedHeadingRows().size(), 1);
    EXPECT_EQ(layout.collapsedHeadingRows()[0].inPlaceOf, (QList<Row> { days.rows[2], days.rows[1] }));
    const TimeLayout::Row& top = layout.rows()[0];
    EXPECT_EQ(top.bottom, -2.0);
    EXPECT_EQ(layout.fitHeight(), 2.0 + (top.bottom - top.top));
    // A day one point wide draws no lines.
    EXPECT_TRUE(layout.gridlines()[1].isEmpty());
}

// Rows are placed from the bottom at 0 upwards, with the lowest border first. It takes 1 point, so
// the months end at -1; the middle border takes the point above them, and the years end there.
// Three borders add 3 points to the height of the two rows.
TEST(TimeIndex, RowsStackWithBordersFromTheBottomUp)
{
    const auto header = headerStyle(12, TimeIndexTextAlignment::leading,
        { Line::top, Line::middle, Line::bottom }, GridlineStyle::solid(4));
    const TimeLayout layout = updatedLayout(
        TimeIndexStyle::monthStyle(), 50, DateValue(2021), DateValue(2022), contextWithBounds(), header);
    ASSERT_EQ(layout.rows().size(), 2);
    const TimeLayout::Row& years = layout.rows()[0];
    const TimeLayout::Row& months = layout.rows()[1];

    // Each border reserves its 1.0 point line.
    EXPECT_EQ(months.bottom, -1.0);
    EXPECT_EQ(years.bottom, months.top - 1.0);
    EXPECT_DOUBLE_EQ(layout.fitHeight(), (months.bottom - months.top) + (years.bottom - years.top) + 3.0);
    // The y of a border is the centre of its 1 point line, hence the half points: the bottom line
    // fills -1 to 0 and lies at -0.5.
    EXPECT_EQ(layout.horizontalBorders(),
        (QList<TimeLayout::HorizontalBorder> {
            { Line::bottom, -0.5 }, { Line::middle, months.top - 0.5 }, { Line::top, years.top - 0.5 } }));

    // Label spacing from the measured font of each row.
    for (const TimeLayout::Row& row : layout.rows()) {
        // Measured on the same device as the set lines, since metrics for another resolution could
        // differ slightly.
        const QFontMetricsF metrics(
            layout.font(row.config.textStyle).toQFont(), TypesetLine::measuringDevice());
        const double a = metrics.ascent();
        const double d = metrics.descent();
        const double c = metrics.capHeight();
        // The space must clear the ascent above the capitals, the descent, and half of what a line
        // height of 1.1 leaves around the capitals, and is never under 4. With ascent 11, descent
        // 3 and capitals of 9 the candidates are 4, 2, 3 and 3.2, so 4 wins. The same space goes
        // above and below, which centres the capitals in the row.
        const double spacing = std::max({ 4.0, a - c, d, ((a + d) * 1.1 - c) * 0.5 });
        EXPECT_DOUBLE_EQ(row.bottom - row.baseline, spacing);
        EXPECT_DOUBLE_EQ(row.baseline - row.capTop, c);
        EXPECT_DOUBLE_EQ(row.capTop - row.top, spacing);
    }
}

// Borders belong to rows: with none, even the requested top and bottom lines are left out and take
// no space.
TEST(TimeIndex, NoRowsTakeNoHeight)
{
    const auto header
        = headerStyle(12, TimeIndexTextAlignment::leading, { Line::top, Line::middle, Line::bottom });
    const TimeLayout layout
        = updatedLayout(styleWithRows({}), 50, DateValue(2021), DateValue(2022), contextWithBounds(), header);
    EXPECT_EQ(layout.fitHeight(), 0);
    EXPECT_TRUE(layout.horizontalBorders().isEmpty());
    EXPECT_TRUE(layout.labels().isEmpty());
}

// A 12 point header font gives 9 point small labels, and bold variants keep the size of the font
// they come from.
TEST(TimeIndex, LabelFontsDeriveFromTheHeaderFont)
{
    const TimeLayout layout
        = updatedLayout(TimeIndexStyle::monthStyle(), 50, DateValue(2021), DateValue(2022));
    EXPECT_EQ(layout.regularFont(), test::dejaVu(12));
    EXPECT_EQ(layout.boldFont(), test::dejaVu(12, boldTrait));
    EXPECT_EQ(layout.smallFont(), test::dejaVu(9));
    EXPECT_EQ(layout.smallBoldFont(), test::dejaVu(9, boldTrait));
}

// The two formatters differ in their extra readable form. A new locale reaches them through the
// next update, which has to run before they are read.
TEST(TimeIndex, FormattersPrintFullDatesWithTheWeekday)
{
    TimeLayout layout = updatedLayout(TimeIndexStyle::monthStyle(), 50, DateValue(2021), DateValue(2022));
    EXPECT_FALSE(layout.datelineDVF().spec().extraReadable);
    EXPECT_TRUE(layout.standaloneDVF().spec().extraReadable);
    EXPECT_TRUE(layout.datelineDVF().spec().includeDayOfWeek);
    const Locale german = Locale::withIdentifier(QStringLiteral("de_DE"));
    layout.setLocale(german);
    layout.updateTimeLayout();
    EXPECT_EQ(layout.datelineDVF().spec().locale, german);
    EXPECT_EQ(layout.standaloneDVF().spec().locale, german);
}

// A row's cells begin with the unit that holds the start of the range and end with the first start
// beyond it. That last entry closes the final cell, so a range ending in mid-September needs
// October 1.
TEST(TimeIndex, CellsSpanTheVisibleRange)
{
    const TimeLayout layout
        = updatedLayout(TimeIndexStyle::monthStyle(), 50, DateValue(2021, 3, 15), DateValue(2021, 9, 15));
    // Grid positions are kept in units, not points, so the visible range is divided by the scale
    // of 50 before comparing. March 15 becomes about 254.45, between March at 254 and April at
    // 255.
    const double lo = layout.timeIndexRange().lowerBound / 50;
    const double hi = layout.timeIndexRange().upperBound / 50;
    const QList<TimeLayout::XEntry>& months = layout.xgrid()[1];
    ASSERT_GE(months.size(), 2);
    EXPECT_EQ(months.first().date, DateValue(2021, 3, 1));
    EXPECT_EQ(months.last().date, DateValue(2021, 10, 1));
    EXPECT_LE(months.first().normalizedX, lo);
    EXPECT_GT(months.last().normalizedX, hi);
    EXPECT_LE(months[months.size() - 2].normalizedX, hi);
    // The year row: the cell holding the range and the next year's start.
    EXPECT_EQ(layout.xgrid()[0],
        (QList<TimeLayout::XEntry> { { DateValue(2021), 252.0 }, { DateValue(2022), 264.0 } }));
}

// The view shows 1800, but days are precise from 1900 on. The month row gets no cell before that,
// while the year row still covers the view.
TEST(TimeIndex, FinerRowsHaveCellsOnlyInTheDayPreciseZone)
{
    const TimeContext context
        = contextWithBounds(TimeBounds({ 1000, 3000 }, Mode::specificDatePreciseZone({ 1900, 2100 })));
    const TimeLayout layout
        = updatedLayout(TimeIndexStyle::monthStyle(), 50, DateValue(1800), DateValue(1801), context);
    ASSERT_FALSE(layout.xgrid()[1].isEmpty());
    EXPECT_LE(layout.xgrid()[1].size(), 2);
    for (const TimeLayout::XEntry& cell : layout.xgrid()[1])
        EXPECT_GE(cell.date, DateValue(1900));
    EXPECT_EQ(layout.xgrid()[0].first().date, DateValue(1800));
}

// Guards against building cells for far more than the view when the axis spans thousands of years.
// The years tested lie near both ends of the day-precise axis as well as in its middle.
TEST(TimeIndex, CellsOfALongDayAxisStayWithinTheVisibleRange)
{
    const TimeContext context
        = contextWithBounds(TimeBounds({ -5000, 5000 }, Mode::maximumDatePreciseZone()));
    for (const int year : { -4700, 0, 2020, 4999 }) {
        SCOPED_TRACE(year);
        // March 1 to April 20 is 50 days in any year, as February lies outside it, so one bound
        // serves leap and common years.
        const TimeLayout layout = updatedLayout(
            TimeIndexStyle::dayStyle(), 20, DateValue(year, 3, 1), DateValue(year, 4, 20), context);
        for (qsizetype i = 0; i < layout.rows().size(); ++i) {
            // Rows that are not of days are counted at 28 days a cell, the shortest month, so the
            // limit is never too strict for longer ones.
            const double cellWidth
                = layout.timeScalePoints() * (layout.rows()[i].config.unit == TimeUnit::day ? 1 : 28);
            // The view is 50 * 20 = 1000 points wide. A day row at step 1 may thus have 1000 / 20
            // + 3 = 53 cells; the 3 leaves room for cells cut by the edges and for the closing
            // entry.
            const double most = 50 * 20 / (cellWidth * double(layout.rows()[i].step)) + 3;
            EXPECT_LE(double(layout.xgrid()[i].size()), most) << "row " << i;
        }
        // Weekdays label every day.
        ASSERT_EQ(layout.rows()[2].step, 1);
        EXPECT_EQ(layout.xgrid()[2].first().date, DateValue(year, 3, 1));
    }
}

// Where a year and a month start together, the line belongs to the year row, which draws it from
// its own top and in its own style. The month row leaves that date out, or the line would be drawn
// twice.
TEST(TimeIndex, GridlinesAreDrawnOnceFromTheHighestRow)
{
    const TimeLayout layout
        = updatedLayout(TimeIndexStyle::monthStyle(), 50, DateValue(2020, 6, 1), DateValue(2022, 6, 1));
    ASSERT_EQ(layout.gridlines().size(), 2);
    const auto& years = layout.gridlines()[0];
    const auto& months = layout.gridlines()[1];
    ASSERT_FALSE(years.isEmpty());
    for (const auto& line : years) {
        EXPECT_EQ(line.topY, layout.rows()[0].top);
        EXPECT_EQ(line.style, GridlineStyle::solid());
    }
    // The year row is searched for 2021 to show that the January missing from the months is really
    // drawn there.
    const auto yearLine = std::find_if(
        years.begin(), years.end(), [](const auto& line) { return line.date == DateValue(2021); });
    ASSERT_NE(yearLine, years.end());
    for (const auto& line : months) {
        EXPECT_NE(line.date.month(), 1) << line.date.debugDescription().toStdString();
        EXPECT_EQ(line.topY, layout.rows()[1].top);
    }
    // January 2021 and 2022 are drawn by the year row.
    EXPECT_EQ(months.size() + 2, layout.xgrid()[1].size());
}

// Each label is tied to its cell by date, range, baseline and width, in the order of the cells.
TEST(TimeIndex, LabelsCoverTheCellsOfTheirRow)
{
    const TimeLayout layout
        = updatedLayout(TimeIndexStyle::monthStyle(), 50, DateValue(2021, 3, 15), DateValue(2021, 9, 15));
    for (qsizetype i = 0; i < layout.rows().size(); ++i) {
        // The layout keeps the labels of all rows in one list, so those of a row are picked out by
        // row number, which keeps their order.
        QList<TimeLayout::PositionedLabel> ofRow;
        for (const auto& label : layout.labels()) {
            if (label.rowNumber == i)
                ofRow.append(label);
        }
        const auto& cells = layout.xgrid()[i];
        // One label fewer than entries, because the last entry just closes the cell before it:
        // March to October is 8 entries and 7 labels. Stopping here on a mismatch also keeps the
        // index k + 1 below within the list.
        ASSERT_EQ(ofRow.size(), cells.size() - 1) << "row " << i;
        for (qsizetype k = 0; k < ofRow.size(); ++k) {
            EXPECT_EQ(ofRow[k].date, cells[k].date);
            EXPECT_EQ(ofRow[k].normalizedXRange,
                (ClosedRange<double> { cells[k].normalizedX, cells[k + 1].normalizedX }));
            EXPECT_EQ(ofRow[k].y, layout.rows()[i].baseline);
            EXPECT_EQ(ofRow[k].text, layout.labelers()[i]->label(cells[k].date, false));
            EXPECT_EQ(ofRow[k].textLine.bounds.width(),
                measuredWidth(ofRow[k].text, layout.font(ofRow[k].textStyle)));
        }
    }
}

// Scrolling is the frequent change, so it must not make labelers or set text again. A new locale
// changes the texts, and the labelers have to be replaced.
TEST(TimeIndex, ScrollingReusesLabelersAndMeasuredLines)
{
    TimeLayout layout = updatedLayout(TimeIndexStyle::monthStyle(), 50, DateValue(2021), DateValue(2022));
    // This copy keeps the old labels alive, so a matching address later cannot come from memory
    // that was freed and used again.
    const QList<TimeLayout::PositionedLabel> before = layout.labels();
    const auto labelers = layout.labelers();
    layout.setTimeIndexRange(DateValue(2021, 3, 1), DateValue(2022, 3, 1));
    ASSERT_EQ(layout.updateTimeLayout(), 1);
    EXPECT_EQ(layout.labelers(), labelers);

    int reused = 0;
    for (const auto& label : layout.labels()) {
        // Matched by text and style, not by date, so January 2022 may share the line set for
        // January 2021.
        const auto same = std::find_if(before.begin(), before.end(),
            [&](const auto& old) { return old.text == label.text && old.textStyle == label.textStyle; });
        if (same == before.end())
            continue;
        // Compares addresses, not contents: an equal text set afresh would look the same but live
        // elsewhere.
        EXPECT_EQ(&same->textLine.ctline.attributedString(), &label.textLine.ctline.attributedString())
            << label.text.toStdString();
        ++reused;
    }
    // Without this count the loop would also pass if no label had matched.
    EXPECT_GE(reused, 10);

    layout.setLocale(Locale::withIdentifier(QStringLiteral("de_DE")));
    layout.updateTimeLayout();
    EXPECT_NE(layout.labelers()[1], labelers[1]);
}

// A label takes one line, so a line break becomes a space before the text is set and measured. The
// top of its bounds is negative because y grows downwards from the baseline.
TEST(TimeIndex, LabelLineSetsLineBreaksAsSpaces)
{
    const TextLine line = makeLabelLine(QStringLiteral("Two\nlines"), test::dejaVu());
    EXPECT_EQ(line.ctline.attributedString().string(), QStringLiteral("Two lines"));
    EXPECT_EQ(line.bounds.width(), measuredWidth(QStringLiteral("Two lines"), test::dejaVu()));
    EXPECT_LT(line.bounds.minY(), 0);
}

// Returns the newest messages, oldest first, so that entries logged earlier do not matter. If
// fewer than count exist, it returns those there are.
QList<QString> lastLogged(int count)
{
    QList<QString> messages;
    const auto entries = test::loggedEntries();
    for (qsizetype i = std::max<qsizetype>(0, entries.size() - count); i < entries.size(); ++i)
        messages.append(entries[i].message);
    return messages;
}

// The dump is a heading and then one line with row, range in units and text for each label.
// January runs from 252 to 253 and its year from 252 to 264. Comparing the ends leaves out the
// varying start of a log line.
TEST(TimeIndex, DumpListsTheLabels)
{
    const TimeLayout layout
        = updatedLayout(TimeIndexStyle::monthStyle(), 50, DateValue(2021), DateValue(2021, 1, 20));
    layout.logIndexLayout();
    const QList<QString> logged = lastLogged(2);
    ASSERT_EQ(logged.size(), 2);
    EXPECT_TRUE(logged[0].endsWith(QStringLiteral("|LOG] --- Time Index Layout ---")));
    EXPECT_TRUE(logged[1].endsWith(QStringLiteral("|LOG] 0:252.0...264.0:2021 1:252.0...253.0:Jan")))
        << logged[1].toStdString();

    // With no labels the second message is still logged, with nothing after its prefix.
    const TimeLayout unlabelled = updatedLayout(
        styleWithRows({ { TimeUnit::month, std::nullopt, Text::regular, GridlineStyle::dotted() } }), 50,
        DateValue(2021), DateValue(2022));
    unlabelled.logIndexLayout();
    const QList<QString> empty = lastLogged(2);
    EXPECT_TRUE(empty[0].endsWith(QStringLiteral("|LOG] --- Time Index Layout ---")));
    EXPECT_TRUE(empty[1].endsWith(QStringLiteral("|LOG] ")));
}

} // namespace
} // namespace vellumark
