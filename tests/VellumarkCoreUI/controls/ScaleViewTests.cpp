/*
 * Checks the scale legend's arithmetic and drawing through static functions, so no widget is
 * needed. The exponent picks a power of ten of time units, the bracket length turns that into
 * points, and the two paths draw the bracket and its repeats inside a bar. The label is made from
 * the same exponent, so text and bracket describe the same span. The compact number formatter
 * behind the labels is also tested by itself.
 */
#include <VellumarkCoreUI/controls/ControlNumberFormats.h>
#include <VellumarkCoreUI/controls/ScaleView.h>

#include "support/CaseNames.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

// The x of every tick (a line up to the bar's top) of a path.
std::vector<double> tickXs(const QPainterPath& path, const QRectF& bar)
{
    // Ticks are told from the baseline by an exact comparison of y, which holds because the bars
    // used here have their top at 0. Move elements are skipped, so a path that merely starts at
    // the top adds no tick.
    std::vector<double> xs;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.isLineTo() && e.y == bar.top())
            xs.push_back(e.x);
    }
    return xs;
}

// One legend and what it should look like. The unit affects only the label; length and ticks are
// in points, and exponent is the power of ten of units that the bracket spans.
struct LegendCase {
    std::string name;
    TimeUnit unit;
    double scalePoints;
    double zoom;
    double width;
    double exponent;
    double length;
    QString label;
    bool closedBracket;
    std::vector<double> ticks;
};

void PrintTo(const LegendCase& c, std::ostream* os)
{
    *os << c.name;
}

class ScaleLegend : public ::testing::TestWithParam<LegendCase> { };

// The exponent is the largest whole power of ten whose length still fits the width, but never
// below 0. At 2 points a day, 85 points hold 42.5 days, so it is 1 and the bracket is 10 * 2 = 20
// points long. At 200 points a day not even one day fits, so it stays 0 and the bracket is drawn
// open.
TEST_P(ScaleLegend, BracketTicksAndLabelFollowTheScale)
{
    const LegendCase& c = GetParam();
    EXPECT_EQ(ScaleView::exponent(c.width, c.scalePoints, c.zoom), c.exponent);
    EXPECT_DOUBLE_EQ(ScaleView::bracketLength(c.width, c.scalePoints, c.zoom), c.length);
    EXPECT_EQ(
        ScaleView::labelText(c.unit, Locale::withIdentifier(QStringLiteral("en_US")), c.exponent), c.label);

    const QRectF bar(0, 0, c.width, 3);
    // The paths get the expected length from the table, not the computed one, so rounding in
    // bracketLength cannot disturb the exact comparisons below.
    const QPainterPath bracket = ScaleView::bracketPath(bar, c.length);
    const QPainterPath::Element last = bracket.elementAt(bracket.elementCount() - 1);
    if (c.closedBracket) {
        // Up the left side, along the base, up again at the bracket's end.
        EXPECT_EQ(bracket.elementCount(), 4);
        EXPECT_EQ(QPointF(last), QPointF(c.length, 0));
    } else {
        // Open to the right: the base, then two 3-point dashes after 2-point gaps.
        EXPECT_EQ(bracket.elementCount(), 7);
        EXPECT_EQ(QPointF(bracket.elementAt(3)), QPointF(c.width - 8, 3));
        EXPECT_EQ(QPointF(last), QPointF(c.width, 3));
    }
    const QPainterPath repeats = ScaleView::repeatsPath(bar, c.length);
    // Ticks stand at multiples of the length from the second on, as the bracket itself marks the
    // first: 20 gives 40, 60 and 80. With 50 the next would be 100, past the bar, so only the
    // baseline is left.
    EXPECT_EQ(tickXs(repeats, bar), c.ticks);
    if (c.length < c.width) {
        const QPainterPath::Element end = repeats.elementAt(repeats.elementCount() - 1);
        EXPECT_EQ(QPointF(end), QPointF(c.width, 3)) << "the baseline runs on to the right edge";
    } else {
        EXPECT_TRUE(repeats.isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(VellumarkCoreUI, ScaleLegend,
    ::testing::Values(LegendCase { "ten_days_with_ticks", TimeUnit::day, 2, 1, 85, 1, 20,
                          QStringLiteral("10 days"), true, { 40, 60, 80 } },
        LegendCase { "one_day_wider_than_the_bar", TimeUnit::day, 200, 1, 85, 0, 200, QStringLiteral("1 day"),
            false, {} },
        LegendCase { "thousand_days", TimeUnit::day, 0.01, 1, 85, 3, 10, QStringLiteral("1K days"), true,
            { 20, 30, 40, 50, 60, 70, 80 } },
        LegendCase { "thousand_years", TimeUnit::year, 0.01, 1, 85, 3, 10, QStringLiteral("1K years"), true,
            { 20, 30, 40, 50, 60, 70, 80 } },
        LegendCase { "zoom_doubles_the_length", TimeUnit::week, 2, 2, 85, 1, 40, QStringLiteral("10 weeks"),
            true, { 80 } },
        LegendCase { "length_exactly_the_width", TimeUnit::month, 8.5, 1, 85, 1, 85,
            QStringLiteral("10 months"), true, {} },
        LegendCase { "hundred_quarters", TimeUnit::quarter, 0.5, 1, 85, 2, 50, QStringLiteral("100 quarters"),
            true, {} }),
    test::PrintedName {});

TEST(VellumarkCoreUI_ScaleView, LengthThatIsNotANumberDrawsTheOpenBarAndNoRepeats)
{
    // Comparisons with NaN are false, so the outcome hangs on how the fit is tested: "length <=
    // width" leaves the bar open, but "not length > width" would close it.
    const QRectF bar(0, 0, 85, 3);
    EXPECT_TRUE(std::isnan(ScaleView::bracketLength(85, 0, 0)));
    EXPECT_EQ(ScaleView::bracketPath(bar, std::nan("")).elementCount(), 7);
    EXPECT_TRUE(ScaleView::repeatsPath(bar, std::nan("")).isEmpty());
}

TEST(VellumarkCoreUI_ScaleView, SingularUnitOnlyForOne)
{
    const Locale english = Locale::withIdentifier(QStringLiteral("en_US"));
    EXPECT_EQ(ScaleView::labelText(TimeUnit::week, english, 0), QStringLiteral("1 week"));
    EXPECT_EQ(ScaleView::labelText(TimeUnit::quarter, english, 0), QStringLiteral("1 quarter"));
    // Only exponent 0 stands for a count of one; 1M is written with a 1 but still takes the
    // plural.
    EXPECT_EQ(ScaleView::labelText(TimeUnit::year, english, 6), QStringLiteral("1M years"));
}

// The formatter is kept between labels: a label in another locale must not come from the last one's.
TEST(VellumarkCoreUI_ScaleView, CompactNumberFollowsTheLocaleFromOneLabelToTheNext)
{
    const Locale english = Locale::withIdentifier(QStringLiteral("en_US"));
    const Locale german = Locale::withIdentifier(QStringLiteral("de_DE"));
    const QString englishMillion = compactSingleDigitText(1e6, english);
    const QString germanMillion = compactSingleDigitText(1e6, german);
    EXPECT_EQ(englishMillion, QStringLiteral("1M"));
    // The number and its abbreviation are joined by a no-break space, so an ordinary space would
    // not match.
    EXPECT_EQ(germanMillion, QStringLiteral("1\u00A0Mio."));
    EXPECT_EQ(compactSingleDigitText(1e6, english), englishMillion);
    EXPECT_EQ(compactSingleDigitText(1e3, english), QStringLiteral("1K"));
}

} // namespace
} // namespace vellumark
