/*
 * Checks the arithmetic of the left header panel: how many columns a section tree needs, where
 * they sit on the x axis, and how dragging and fitting change their widths. The tests build small
 * inputs with the helpers section, headerStyle, panel and onLeft, and most expectations come from
 * tables fed to parameterized tests. A plain list of widths is the state the layout tests act on,
 * and positions are worked out from it, with a gap of 3 after each column. Two tests also read the
 * process-wide log buffer, so they must look at it right after the call that should have written
 * to it.
 */
#include "VellumarkCore/layoutaxis/AxisTestSupport.h"

#include <VellumarkCore/layout/leftpanel/LeftPanelColumnLayout.h>
#include <VellumarkCore/styles/DocumentStyle.h>

#include <ReZerere/logging/QvLogBuffer.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using Columns = HalfOpenRange<int>;

QString newestLogLine()
{
    // Waits first so that a message still being handled is in the buffer before it is read. The
    // buffer is shared, so its last entry belongs to whichever code logged most recently.
    QvLogBuffer::shared().waitUntilIdle();
    const QList<QvLogBuffer::Entry> entries = QvLogBuffer::shared().orderedEntries();
    // The empty case is split off because last() needs a non-empty list; an empty string then
    // simply fails the caller's contains check.
    return entries.isEmpty() ? QString() : entries.last().message;
}

Section section(
    const char* id, const char* parent = nullptr, std::int64_t track = 0, const QString& title = {})
{
    Section s;
    s.id = DocumentElementID<Section>(QString::fromUtf8(id));
    // Without a parent the parentID stays unset, which makes the section top-level; an empty ID
    // would instead name a parent.
    if (parent)
        s.parentID = DocumentElementID<Section>(QString::fromUtf8(parent));
    s.track = track;
    s.title = test::richText(title);
    return s;
}

// Leaving widths empty means the style stores none, so the columns fall back to the default of
// 100.
DocumentStyle headerStyle(ToplevelSectionHeaderStyle placement, QList<double> widths = {})
{
    DocumentStyle style;
    style.toplevelSectionHeaderStyle = placement;
    style.leftHeaderWidths = std::move(widths);
    return style;
}

// Three levels: A > B > C, with D beside A.
const QList<Section> threeLevels { section("A"), section("B", "A", 1), section("C", "B", 2),
    section("D", nullptr, 3) };

struct DefaultCase {
    const char* name;
    DocumentStyle style;
    QList<Section> sections;
    QList<double> widths;
};

class LeftPanelDefaultWidths : public testing::TestWithParam<DefaultCase> { };

TEST_P(LeftPanelDefaultWidths, OneColumnPerNestingLevel)
{
    const DefaultCase& c = GetParam();
    EXPECT_EQ(
        LeftPanelColumnLayout::defaultColumnWidths(c.style, DocumentElementCollection<Section>(c.sections)),
        c.widths);
}

// The tree's depth sets the number of columns, not the number of sections: threeLevels has four
// sections but gets three columns, as D shares the first level with A. Stored widths are used by
// position, so { 150 } gives 150 and then 100 twice, while a fourth stored width is dropped. A
// broken parent chain, unknown or cyclic, gives no columns at all, even though A alone would need
// one.
INSTANTIATE_TEST_SUITE_P(Cases, LeftPanelDefaultWidths,
    testing::Values(
        DefaultCase { "stored_width_then_default",
            headerStyle(ToplevelSectionHeaderStyle::headerOnLeft, { 150 }), threeLevels, { 150, 100, 100 } },
        DefaultCase { "extra_stored_widths_unused",
            headerStyle(ToplevelSectionHeaderStyle::headerOnLeft, { 150, 120, 90, 80 }), threeLevels,
            { 150, 120, 90 } },
        DefaultCase { "header_above_has_no_columns",
            headerStyle(ToplevelSectionHeaderStyle::headerAbove, { 150 }), threeLevels, {} },
        DefaultCase { "no_sections", headerStyle(ToplevelSectionHeaderStyle::headerOnLeft), {}, {} },
        // The child comes first in the collection's order (by track).
        DefaultCase { "child_before_parent", headerStyle(ToplevelSectionHeaderStyle::headerOnLeft),
            { section("P", nullptr, 5), section("K", "P", 1) }, { 100, 100 } },
        DefaultCase { "unknown_parent", headerStyle(ToplevelSectionHeaderStyle::headerOnLeft),
            { section("A"), section("B", "Z", 1) }, {} },
        DefaultCase { "parent_cycle", headerStyle(ToplevelSectionHeaderStyle::headerOnLeft),
            { section("A", "B"), section("B", "A", 1) }, {} }),
    [](const testing::TestParamInfo<DefaultCase>& info) { return std::string(info.param.name); });

TEST(LeftPanelColumnLayout, UnknownParentIsLoggedWithBothIdentifiers)
{
    // The returned widths are ignored here; the call is made for the message it logs.
    LeftPanelColumnLayout::defaultColumnWidths(headerStyle(ToplevelSectionHeaderStyle::headerOnLeft),
        DocumentElementCollection<Section>({ section("A"), section("B", "Z", 1) }));
    EXPECT_TRUE(newestLogLine().contains(QStringLiteral("|ERR] unknown parent ID Z for ID B")))
        << newestLogLine().toStdString();
}

LeftPanelColumnLayout panel(QList<double> widths, bool minimized = false)
{
    LeftPanelColumnLayout layout;
    layout.columnWidths = std::move(widths);
    layout.isMinimized = minimized;
    return layout;
}

struct ExtentCase {
    const char* name;
    LeftPanelColumnLayout layout;
    Columns columns;
    PositionedSectionHeaderColumn extent;
};

class LeftPanelExtent : public testing::TestWithParam<ExtentCase> { };

// Each column starts after the widths and gaps of those before it, and the gap after the last
// column of the range is left out. For columns 1 to 3 that is 150 + 3 = 153 up to 153 + 100 + 3 +
// 100 = 356. Minimized columns count 10 each whatever their stored width, giving 13 to 36. A range
// partly outside the panel gives { 0, 0 } and is not clipped to the columns that exist.
TEST_P(LeftPanelExtent, CoversTheColumnsAndTheGapsBetween)
{
    EXPECT_EQ(GetParam().layout.xExtent(GetParam().columns), GetParam().extent);
}

const LeftPanelColumnLayout three = panel({ 150, 100, 100 });
const LeftPanelColumnLayout threeMinimized = panel({ 150, 100, 100 }, true);

INSTANTIATE_TEST_SUITE_P(Cases, LeftPanelExtent,
    testing::Values(ExtentCase { "first_column", three, { 0, 1 }, { 0, 150 } },
        ExtentCase { "columns_1_to_3", three, { 1, 3 }, { 153, 356 } },
        ExtentCase { "all_columns", three, { 0, 3 }, { 0, 356 } },
        ExtentCase { "minimized_columns_1_to_3", threeMinimized, { 1, 3 }, { 13, 36 } },
        ExtentCase { "minimized_first_column", threeMinimized, { 0, 1 }, { 0, 10 } },
        ExtentCase { "past_the_last_column", three, { 2, 4 }, { 0, 0 } },
        ExtentCase { "negative_column", three, { -1, 1 }, { 0, 0 } }),
    [](const testing::TestParamInfo<ExtentCase>& info) { return std::string(info.param.name); });

TEST(LeftPanelColumnLayout, TotalWidthCountsAGapAfterEveryColumn)
{
    // Unlike xExtent, the total includes the gap after the last column: 356 + 3 = 359, and 3 * (10
    // + 3) = 39 when minimized.
    EXPECT_EQ(three.totalWidth(), 359.0);
    EXPECT_EQ(threeMinimized.totalWidth(), 39.0);
    EXPECT_EQ(panel({}).totalWidth(), 0.0);
}

struct DividerCase {
    const char* name;
    bool minimized;
    double x;
    std::optional<int> column;
};

class LeftPanelDivider : public testing::TestWithParam<DividerCase> { };

// The dividers are the right edges of the columns, here 100 and 100 + 3 + 80 = 183. The distance
// must be less than five: 96 and 186 hit, while 105, exactly five away, does not.
TEST_P(LeftPanelDivider, IsFoundWithinFivePoints)
{
    EXPECT_EQ(panel({ 100, 80 }, GetParam().minimized).dividerIndex(GetParam().x), GetParam().column);
}

INSTANTIATE_TEST_SUITE_P(Cases, LeftPanelDivider,
    testing::Values(DividerCase { "near_first", false, 96, 0 }, DividerCase { "near_second", false, 186, 1 },
        DividerCase { "between", false, 140, std::nullopt },
        DividerCase { "five_away", false, 105, std::nullopt },
        DividerCase { "minimized", true, 100, std::nullopt }),
    [](const testing::TestParamInfo<DividerCase>& info) { return std::string(info.param.name); });

TEST(LeftPanelColumnLayout, ResizingKeepsTheColumnAtLeastTwentyBeforeSnapping)
{
    LeftPanelColumnLayout layout = panel({ 100, 80 });
    QList<std::tuple<int, double, double>> asked;
    const auto recordingSnap = [&](int column, double proposed, double least) {
        asked.append({ column, proposed, least });
        return proposed;
    };
    // The second argument is an x position in the panel, not a width. Column 1 starts at 103, so
    // its least edge is 123: 110 is raised to 123 before the snap sees it, leaving a width of 20,
    // and 250 gives 250 - 103 = 147.
    layout.resizeColumn(1, 110, recordingSnap);
    EXPECT_EQ(layout.columnWidths, (QList<double> { 100, 20 }));
    layout.resizeColumn(1, 250, recordingSnap);
    EXPECT_EQ(layout.columnWidths, (QList<double> { 100, 147 }));
    EXPECT_EQ(asked, (QList<std::tuple<int, double, double>> { { 1, 123, 123 }, { 1, 250, 123 } }));

    // The snap has the last word.
    layout.resizeColumn(0, 96, [](int, double, double) { return 60.0; });
    // 60 is taken as the new edge although 96 was proposed, and column 1 keeps its width of 147.
    EXPECT_EQ(layout.columnWidths, (QList<double> { 60, 147 }));
}

TEST(LeftPanelColumnLayout, ResizingIgnoresUnknownColumnsAndMinimizedPanels)
{
    const auto snap = [](int, double proposed, double) { return proposed; };
    LeftPanelColumnLayout layout = panel({ 100, 80 });
    // Index 2 is one past the last column and -1 lies before the first; both leave the widths
    // alone and log.
    layout.resizeColumn(2, 300, snap);
    layout.resizeColumn(-1, 300, snap);
    EXPECT_EQ(layout.columnWidths, (QList<double> { 100, 80 }));
    const QString line = newestLogLine();
    EXPECT_TRUE(line.contains(QStringLiteral("I should not be here"))) << line.toStdString();
    EXPECT_TRUE(line.startsWith(QStringLiteral("[LeftPanelColumnLayout.cpp:"))) << line.toStdString();

    // Column 0 exists, so here it is the minimized state alone that blocks the resize.
    layout.isMinimized = true;
    layout.resizeColumn(0, 300, snap);
    EXPECT_EQ(layout.columnWidths, (QList<double> { 100, 80 }));
}

PositionedSection onLeft(const QString& title, Columns columns)
{
    PositionedSection positioned;
    positioned.section = section("S", nullptr, 0, title);
    positioned.headerPos = PositionedSection::OnLeft { columns, 0, 40 };
    return positioned;
}

TEST(LeftPanelColumnLayout, FittingTakesTheWidestSingleColumnTitle)
{
    const QString longTitle = QStringLiteral("A rather long section title");
    const double longWidth = test::measuredWidth(longTitle, test::dejaVu());
    // Guards the expectation below: a title narrower than this could be hidden by the least column
    // width of 20.
    ASSERT_GT(longWidth, 20);
    PositionedSection acrossTop
        = onLeft(QStringLiteral("An even longer title across the top of it"), { 0, 1 });
    // Replaces the position onLeft gave it, so this header no longer belongs to a column. Its
    // title is longer than longTitle and would widen column 0 if it were still counted.
    acrossTop.headerPos = PositionedSection::AcrossTop { 30 };
    const QList<PositionedSection> sections { onLeft(QStringLiteral("Short"), { 1, 2 }),
        onLeft(longTitle, { 1, 2 }),
        onLeft(QStringLiteral("A title spanning two columns, longest of all"), { 0, 2 }), acrossTop };

    LeftPanelColumnLayout layout = panel({ 100, 100 });
    layout.fitColumnToHeaders(1, sections);
    // The title's measured width plus 16 of padding; the tolerance absorbs small differences in
    // text measurement.
    EXPECT_NEAR(layout.columnWidths[1], longWidth + 16, 0.5);
    layout.fitColumnToHeaders(0, sections);
    EXPECT_EQ(layout.columnWidths[0], 20.0) << "no header sits in column 0 alone";
}

TEST(LeftPanelColumnLayout, FittingShortOrEmptyTitlesGivesTheLeastWidth)
{
    LeftPanelColumnLayout layout = panel({ 100 });
    layout.fitColumnToHeaders(
        0, QList<PositionedSection> { onLeft(QStringLiteral("."), { 0, 1 }), onLeft({}, { 0, 1 }) });
    EXPECT_EQ(layout.columnWidths, QList<double> { 20 });

    // The panel has just column 0, so fitting column 1 must change nothing, even with a header
    // placed there.
    layout.fitColumnToHeaders(1, QList<PositionedSection> { onLeft(QStringLiteral("Title"), { 1, 2 }) });
    EXPECT_EQ(layout.columnWidths, QList<double> { 20 });
}

} // namespace
} // namespace vellumark
