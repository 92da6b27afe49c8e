/*
 * Checks where placeIndexLabel puts the text of time index labels within their cells. Two suites
 * lay out a real TimeLayout and pass it to expectRowsKeepApart, which compares each placed label
 * with its cell and with the label before it: one at scales where a short month is too narrow for
 * its text, the other through the zoom range of the built-in styles. Both set the scale before the
 * range and update the layout before reading labels. The third suite builds a single label by hand
 * and checks its exact position and width.
 */
#include "VellumarkCore/layoutaxis/AxisTestSupport.h"
#include "support/CaseNames.h"

#include <VellumarkCore/layout/axis/LabelLine.h>
#include <VellumarkCore/render/IndexLabelPlacement.h>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

namespace vellumark::test {
namespace VELLUMARK_FILE_SCOPE {

using Align = TimeIndexTextAlignment;

// The placed labels of one row lie within their cells, 3 points in from
// either end, so that two of them are never closer than 6 points; with
// `whole`, none of them is cut but where the timeline ends.
void expectRowsKeepApart(const TimeLayout& time, bool whole)
{
    const double s = time.timeScalePoints();
    const HalfOpenRange<double>& timeline = time.absoluteXRange();
    for (qsizetype row = 0; row < time.rows().size(); ++row) {
        // Starts empty for each row, since labels of different rows may lie above one another. The
        // comparison below relies on the labels of a row coming from left to right.
        std::optional<Rect> previous;
        for (const TimeLayout::PositionedLabel& label : time.labels()) {
            if (label.rowNumber != row)
                continue;
            const std::string what = label.text.toStdString() + " in row " + std::to_string(row);
            // Cells are stored per unit of scale: at 2 points per unit, a range from 50 to 80 is a
            // cell from 100 to 160 points.
            const double lo = s * label.normalizedXRange.lowerBound;
            const double hi = s * label.normalizedXRange.upperBound;
            const std::optional<IndexLabelPlacement> placed = placeIndexLabel(label, s);
            if (!placed) {
                // Leaving a label out is right only where the two insets of 3 points use up the
                // whole cell.
                EXPECT_LE(hi - lo, 6) << what << " is left out of a cell with room";
                continue;
            }
            // The 1e-9 here and below absorbs rounding from the multiplication by the scale.
            EXPECT_GE(placed->rect.minX(), lo + 3 - 1e-9) << what;
            EXPECT_LE(placed->rect.maxX(), hi - 3 + 1e-9) << what;
            if (previous) {
                EXPECT_GE(placed->rect.minX() - previous->maxX(), 6 - 1e-9) << what;
            }
            // The ends of the timeline cut the cells that hold them.
            if (whole && timeline.lowerBound < lo && hi < timeline.upperBound) {
                // Compared exactly: a label that is not cut has to carry the width of its text
                // line unchanged.
                EXPECT_EQ(placed->width, label.textLine.bounds.width()) << what << " is cut";
            }
            // Not reached for a label that was left out, so the next one is measured against the
            // last label drawn.
            previous = placed->rect;
        }
    }
}

// The style is held by reference, so the object it refers to has to live as long as the registered
// cases.
struct ZoomCase {
    const char* name;
    const TimeIndexStyle& style;
    const char* locale;
    double fontSize;
    Align alignment;
    // The scale from the widest full and compact labels of the month row
    // (with their gap).
    std::function<double(double full, double compact)> scale;
    DateValue from;
    DateValue to;
    // Every cell of the case is at least as wide as the narrowest of its unit.
    bool regularCells;
};

// GoogleTest finds this by the argument's type and would otherwise print the case as raw bytes.
void PrintTo(const ZoomCase& c, std::ostream* os)
{
    *os << c.name;
}

class IndexLabelsAtZoom : public ::testing::TestWithParam<ZoomCase> { };

TEST_P(IndexLabelsAtZoom, NeitherMeetNorAreCut)
{
    const ZoomCase& c = GetParam();
    TimeLayout time(contextWithBounds(), headerStyle(c.fontSize, c.alignment),
        Locale::withIdentifier(QString::fromLatin1(c.locale)));
    time.updateTimeLayout();
    time.setIndexConfig(c.style, false);
    time.setTimeIndexRange(c.from, c.to);
    // The widths below are measured on a layout that already has the style and range of the case;
    // the scale can only be worked out from them.
    time.updateTimeLayout();
    const TimeIndexStyle::Row& months = c.style.rows[0];
    // The scale is derived from the label widths of the first row, so that row has to show months.
    ASSERT_EQ(months.unit, TimeUnit::month);
    const auto labeler = makeTimeIndexLabeler(*months.labeling, time.timeContext(), time.locale());
    const Font& font = time.font(months.textStyle);
    // For a full width of 88.5 points, the first case gives 88.5 / 29.5 = 3 points a day. A mean
    // month of 30.44 days is then 91.3 points wide and holds the label, while February with 28
    // days has only 84 points.
    const double scale = c.scale(time.maximumLabelWidth(labeler.get(), false, font),
        time.maximumLabelWidth(labeler.get(), true, font));

    time.setTimeScalePoints(scale);
    // Set again after the scale, because the same dates lie elsewhere in points at another scale.
    time.setTimeIndexRange(c.from, c.to);
    time.updateTimeLayout();
    // Shows that the layout took the scale as given; a clamped one would test a different zoom
    // than the case describes.
    ASSERT_EQ(time.timeScalePoints(), scale);
    // Without labels the check below would pass without having compared anything.
    ASSERT_FALSE(time.labels().isEmpty());
    // Cases around October 1582 pass false: that month is shorter than the others, so its label
    // may be cut, but the insets and gaps are still required.
    expectRowsKeepApart(time, c.regularCells);
}

// Mean months are 30.44 days and 4.35 weeks long; February 28 days and 4
// weeks, October 1582 21 days. Each scale fits labels to the mean month
// but not to the case's short one; German abbreviates February nearly as
// widely as the widest month.
INSTANTIATE_TEST_SUITE_P(Cases, IndexLabelsAtZoom,
    ::testing::Values(ZoomCase { "february_on_a_day_axis", TimeIndexStyle::dayStyle(), "de_DE", 12,
                          Align::leading, [](double full, double) { return full / 29.5; },
                          DateValue(2021, 1, 1), DateValue(2021, 6, 1), true },
        ZoomCase { "compact_february_on_a_day_axis", TimeIndexStyle::dayStyle(), "de_DE", 16, Align::trailing,
            [](double, double compact) { return compact / 29.5; }, DateValue(2021, 1, 1),
            DateValue(2021, 6, 1), true },
        ZoomCase { "february_on_a_week_axis", TimeIndexStyle::weekStyle(), "de_DE", 12, Align::centered,
            [](double full, double) { return full / 4.2; }, DateValue(2021, 1, 1), DateValue(2021, 6, 1),
            true },
        ZoomCase { "october_1582_trailing", TimeIndexStyle::dayStyle(), "en_US", 12, Align::trailing,
            [](double, double compact) { return compact / 27; }, DateValue(1582, 8, 1), DateValue(1583, 1, 1),
            false },
        ZoomCase { "october_1582_centered", TimeIndexStyle::dayStyle(), "en_US", 12, Align::centered,
            [](double, double compact) { return compact / 27; }, DateValue(1582, 8, 1), DateValue(1583, 1, 1),
            false }),
    PrintedName {});

class IndexLabelsThroughTheZoomRange : public ::testing::TestWithParam<Align> { };

// Every built-in style from its smallest scale to the largest.
TEST_P(IndexLabelsThroughTheZoomRange, NeitherMeetNorAreCut)
{
    for (const TimeIndexStyle& style : TimeIndexStyle::builtIns()) {
        TimeLayout time(contextWithBounds(), headerStyle(12, GetParam()), english());
        time.updateTimeLayout();
        time.setIndexConfig(style, false);
        // Growing by 3 percent a step takes about 78 steps for each tenfold zoom. The lower bound
        // is read once the style is set, as the start belongs to that style.
        for (double scale = time.validTimeScalePointRange().lowerBound;
             scale <= TimeLayout::maximumTimeScalePoints; scale *= 1.03) {
            // Names the style and scale in each failure of this step; expectRowsKeepApart itself
            // reports just the label and row.
            SCOPED_TRACE(style.title.toStdString() + " at " + std::to_string(scale));
            time.setTimeScalePoints(scale);
            const double from = time.xForDate(DateValue(2021, 1, 1));
            // The range is 2000 points long at every scale, so it covers fewer dates as the zoom
            // grows.
            time.setTimeIndexRange(from, from + 2000);
            time.updateTimeLayout();
            expectRowsKeepApart(time, true);
            // One failing scale ends the whole test, later styles included, so that neighboring
            // scales don't flood the log with the same failure.
            if (HasFailure())
                return;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Alignments, IndexLabelsThroughTheZoomRange,
    ::testing::Values(Align::leading, Align::centered, Align::trailing),
    [](const ::testing::TestParamInfo<Align>& info) {
        switch (info.param) {
        case Align::leading:
            return std::string("leading");
        case Align::centered:
            return std::string("centered");
        case Align::trailing:
            return std::string("trailing");
        }
        // Needed for a value that matches no enumerator. The switch has no default, so that
        // compilers can warn when an enumerator is added.
        return std::string("unknown");
    });

struct PlacementCase {
    const char* name;
    Align alignment;
    // The cell, starting at 100, from the width w of the label.
    std::function<double(double w)> cellWidth;
    // Measured in the same coordinates as the placed text, not from the start of the cell: 110
    // lies 10 points into a cell that starts at 100. Without a value there is no edge to avoid.
    std::optional<double> leadingEdge;
    // Offset of the drawn text from the cell's start and the width drawn,
    // from w and the cell's width; nothing: left out.
    std::function<std::optional<std::pair<double, double>>(double w, double cell)> expected;
};

void PrintTo(const PlacementCase& c, std::ostream* os)
{
    *os << c.name;
}

class IndexLabelPlacementInCell : public ::testing::TestWithParam<PlacementCase> { };

TEST_P(IndexLabelPlacementInCell, KeepsToItsCell)
{
    const PlacementCase& c = GetParam();
    const TextLine line = makeLabelLine(QStringLiteral("February"), dejaVu());
    const double w = line.bounds.width();
    // The expected offsets treat the width of the text as its right end, which holds only if the
    // text begins at 0.
    ASSERT_EQ(line.bounds.minX(), 0);
    const double cell = c.cellWidth(w);
    TimeLayout::PositionedLabel label;
    label.y = -5;
    label.textLine = line;
    label.alignment = c.alignment;
    // Normalized at 2 points per unit.
    label.normalizedXRange = { 50, 50 + cell / 2 };
    // The scale of 2 undoes the normalization: a cell 80 points wide is stored as 50 to 90 and
    // lies between 100 and 180.
    const std::optional<IndexLabelPlacement> placed = placeIndexLabel(label, 2, c.leadingEdge);
    const auto expected = c.expected(w, cell);
    // Both have to agree on whether there is a placement before either is dereferenced.
    ASSERT_EQ(placed.has_value(), expected.has_value());
    if (!placed)
        return;
    const auto [offset, width] = *expected;
    EXPECT_NEAR(placed->x, 100 + offset, 1e-9);
    EXPECT_EQ(placed->y, -5);
    EXPECT_NEAR(placed->width, width, 1e-9);
    // The rect follows the drawn text, not the cell, and its top is the top of the text shifted by
    // the label's y of -5.
    EXPECT_EQ(placed->rect, Rect(placed->x, line.bounds.minY() - 5, width, line.bounds.height()));
}

using Placed = std::optional<std::pair<double, double>>;

INSTANTIATE_TEST_SUITE_P(Cases, IndexLabelPlacementInCell,
    ::testing::Values(PlacementCase { "leading_in_a_wide_cell", Align::leading,
                          [](double w) { return w + 40; }, std::nullopt,
                          [](double w, double) {
                              return Placed({ 3.0, w });
                          } },
        PlacementCase { "trailing_in_a_wide_cell", Align::trailing, [](double w) { return w + 40; },
            std::nullopt,
            [](double w, double cell) {
                // For a text of 50 points the cell is 90 wide, so the text starts at 90 - 3 - 50 =
                // 37.
                return Placed({ cell - 3 - w, w });
            } },
        PlacementCase { "centered_in_a_wide_cell", Align::centered, [](double w) { return w + 40; },
            std::nullopt,
            [](double w, double cell) {
                // Centered in the full cell: 50 points of text in a cell of 90 start at 20.
                return Placed({ (cell - w) / 2, w });
            } },
        PlacementCase { "trailing_too_wide_starts_at_its_cell", Align::trailing,
            [](double w) { return w - 10; }, std::nullopt,
            [](double, double cell) {
                // For a text of 50 points the cell is 40 wide and leaves 34 between the insets.
                // Ending at the right inset would put the start at 40 - 3 - 50 = -13, outside the
                // cell, so the text starts at 3 and loses its end.
                return Placed({ 3.0, cell - 6 });
            } },
        PlacementCase { "centered_too_wide_starts_at_its_cell", Align::centered,
            [](double w) { return w - 10; }, std::nullopt,
            [](double, double cell) {
                // Centering 50 points in 40 would start at -5, so the text falls back to the inset
                // in the same way.
                return Placed({ 3.0, cell - 6 });
            } },
        PlacementCase { "cell_without_room", Align::leading, [](double) { return 6.0; }, std::nullopt,
            [](double, double) { return Placed(); } },
        PlacementCase { "cut_by_the_leading_edge_moves_right_of_it", Align::leading,
            [](double w) { return w + 40; }, 110.0,
            [](double w, double) {
                // The text would start at 103, left of the edge at 110, so it moves to 3 points
                // past the edge, at 113. With 50 points of text it ends at 163, within the limit
                // of 187 in a cell from 100 to 190. In the next case the cell ends at 162 and its
                // limit is 159, so the label is dropped instead of cut.
                return Placed({ 13.0, w });
            } },
        PlacementCase { "cut_by_the_leading_edge_without_room_is_left_out", Align::leading,
            [](double w) { return w + 12; }, 110.0, [](double, double) { return Placed(); } }),
    PrintedName {});

} // namespace VELLUMARK_FILE_SCOPE
} // namespace vellumark::test
