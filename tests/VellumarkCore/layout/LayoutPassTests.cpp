/*
 * Checks the geometry that one pass gives a small document: section edges, header positions, track
 * dividers, event rows and the extent of the content. One test turns the pass into JSON through
 * passJSON and compares it with a golden file. The others each state a rule of their own and take
 * sizes such as gaps and header heights from the document's style, so they hold for other style
 * values too.
 */
#include "VellumarkCore/layout/LayoutFixture.h"
#include "support/TestEnvironment.h"

#include <VellumarkCore/styles/DocumentStyle.h>

#include <QFile>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>

namespace vellumark::test {
namespace VELLUMARK_FILE_SCOPE {

using nlohmann::json;

// Keeps three decimals: 12.34567 becomes 12346 / 1000 = 12.346. This keeps most of the tiny
// differences in floating point results out of the golden comparison.
double rounded(double value)
{
    return std::round(value * 1000.0) / 1000.0;
}

// A null rect becomes JSON null, which keeps it apart from a real rect of zeros. The four numbers
// are x, y, width and height, not two corners.
json rectJSON(const Rect& rect)
{
    if (rect.isNull())
        return nullptr;
    return json::array(
        { rounded(rect.minX()), rounded(rect.minY()), rounded(rect.width()), rounded(rect.height()) });
}

json pathJSON(const TreeIndexPath& path)
{
    // Made an array explicitly, so that an empty path is written as [] and not as null, which a
    // default json value would give.
    json indexes = json::array();
    for (const qsizetype index : path.indexes)
        indexes.push_back(index);
    return indexes;
}

// What the golden file holds of a pass: sections, dividers, event graphics
// and the content. Labels are left out: their size depends on the fonts.
json passJSON(const Layout& layout)
{
    json sections = json::array();
    for (const PositionedSection& section : layout.positionedSections) {
        json entry { { "id", section.section.id.rawValue().toStdString() }, { "top", rounded(section.top) },
            { "contentTop", rounded(section.contentTop) }, { "bottom", rounded(section.bottom) },
            { "contentBottom", rounded(section.contentBottom) }, { "path", pathJSON(section.path) } };
        // Each section gets exactly one of the keys onLeft and acrossTop. A null pointer here
        // means that headerPos holds AcrossTop; with any other alternative std::get would throw.
        if (const PositionedSection::OnLeft* onLeft = section.headerOnLeft())
            entry["onLeft"] = { { "columns", { onLeft->inColumns.lowerBound, onLeft->inColumns.upperBound } },
                { "fromY", rounded(onLeft->fromY) }, { "toY", rounded(onLeft->toY) } };
        else
            entry["acrossTop"]
                = { { "toY", rounded(std::get<PositionedSection::AcrossTop>(section.headerPos).toY) } };
        sections.push_back(entry);
    }
    json dividers = json::array();
    for (const PositionedTrackDivider& divider : layout.positionedTrackDividers)
        dividers.push_back({ { "y", rounded(divider.y) },
            { "sectionDepth", divider.sectionDepth ? json(*divider.sectionDepth) : json(nullptr) } });
    // JSON arrays compare in order, so the order in which allPositionedEvents hands out the events
    // is part of what the golden file fixes.
    json events = json::array();
    for (const PositionedEvent& event : layout.allPositionedEvents())
        events.push_back({ { "id", event.positionableEvent.id.rawValue().toStdString() },
            { "section",
                event.section.get() ? json(event.section->rawValue().toStdString()) : json(nullptr) },
            { "trackTopY", rounded(event.trackTopY) }, { "timeBounds", rectJSON(event.timeBounds) } });
    // The dates go in as their debug descriptions, so a new format of that text changes the result
    // although no position has moved.
    return { { "sections", sections }, { "dividers", dividers }, { "events", events },
        { "trackCount", layout.trackIndexRange().upperBound },
        { "startDate", layout.startDate().debugDescription().toStdString() },
        { "endDate", layout.endDate().debugDescription().toStdString() },
        { "contentRect", rectJSON(layout.contentRect()) } };
}

TEST(LayoutPass, SmallDocumentMatchesGolden)
{
    std::unique_ptr<Layout> layout = laidOut(nestedSections, nestedEvents);
    const json actual = passJSON(*layout);
    const QString path = testDataPath(QStringLiteral("layout/main-pass.json"));
    // Setting the variable, even to an empty value, rewrites the golden file from this run before
    // it is read. The comparison below then sees this run's own result and proves nothing, so look
    // through the changed file before keeping it.
    if (qEnvironmentVariableIsSet("VELLUMARK_UPDATE_GOLDEN")) {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The stream object ends with this block, which flushes and closes the file before it is
        // opened again for reading.
        out.write(QByteArray::fromStdString(actual.dump(2) + "\n"));
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    const json expected = json::parse(file.readAll().toStdString());
    EXPECT_EQ(actual, expected) << actual.dump(2);
}

TEST(LayoutPass, DocumentWithoutSectionsHasPlainTopDividerAndStartsAtHalfGap)
{
    std::unique_ptr<Layout> layout = laidOut({}, { { "e1", "", 2, 2 }, { "e2", "", 3, 9 } });
    const DocumentStyle& style = layout->document().theme().documentStyle;
    EXPECT_TRUE(layout->positionedSections.isEmpty());
    ASSERT_FALSE(layout->positionedTrackDividers.isEmpty());
    // Without sections the first divider lies at y 0 and carries no section depth.
    EXPECT_EQ(layout->positionedTrackDividers.first(), (PositionedTrackDivider { 0.0, std::nullopt }));
    ASSERT_EQ(layout->positionedEventCount(), 2);
    // The first row starts half a gap down: with a gap of 6 points it would be at 3.
    EXPECT_EQ(layout->allPositionedEvents().first().trackTopY, style.pointsBetweenTracks * 0.5);
    // The dates come from the events alone: e1 starts on day 2 and e2 ends on day 9.
    EXPECT_EQ(layout->startDate(), jan(2));
    EXPECT_EQ(layout->endDate(), jan(9));
}

TEST(LayoutPass, EmptyDocumentHasDefaultContent)
{
    std::unique_ptr<Layout> layout = laidOut({}, {});
    const DocumentStyle& style = layout->document().theme().documentStyle;
    // With no event to measure, the content is one time unit wide and one row high, starting at
    // the origin.
    EXPECT_EQ(layout->contentRect(), Rect(0.0, 0.0, layout->time().timeScalePoints(), style.eventSpanHeight));
    EXPECT_EQ(layout->startDate(), layout->time().zeroDate());
    EXPECT_EQ(layout->endDate(), layout->time().zeroDate());
}

TEST(LayoutPass, HeadersAboveGiveAcrossTopAndLeftColumnsBelow)
{
    std::unique_ptr<Layout> layout = laidOut(nestedSections, nestedEvents);
    const DocumentStyle& style = layout->document().theme().documentStyle;
    const PositionedSection a = *layout->positionedSection(SectionID("A"));
    ASSERT_FALSE(a.hasHeaderOnLeft());
    // A is at the top level, so with headerAbove its header runs across the top, from a.top down
    // by the header height.
    EXPECT_EQ(std::get<PositionedSection::AcrossTop>(a.headerPos).toY, a.top + style.sectionHeaderHeight);
    const PositionedSection a1 = *layout->positionedSection(SectionID("A1"));
    ASSERT_TRUE(a1.hasHeaderOnLeft());
    // A leaf: widened up to the nesting depth.
    EXPECT_EQ(a1.headerOnLeft()->inColumns, (HalfOpenRange<int> { 0, 2 }));
}

TEST(LayoutPass, HeadersOnLeftWidenLeavesToTheLastColumn)
{
    // A holds A1 (which holds A1x) and A2; B is a leaf.
    std::unique_ptr<Layout> layout
        = laidOut({ { "A" }, { "A1", "A" }, { "A1x", "A1" }, { "A2", "A" }, { "B" } },
            { { "e1", "A1x", 2, 2 }, { "e2", "A2", 3, 3 }, { "e3", "B", 4, 4 } },
            ToplevelSectionHeaderStyle::headerOnLeft);
    // The ranges are half-open: { 1, 3 } covers the columns 1 and 2. Three levels of nesting make
    // the columns 0 to 2, so a widened leaf ends at 3, while a section with children takes one
    // column and leaves the rest to them.
    const auto columns
        = [&](const char* id) { return layout->positionedSection(SectionID(id))->headerOnLeft()->inColumns; };
    EXPECT_EQ(columns("A"), (HalfOpenRange<int> { 0, 1 })); // followed by its child's header
    EXPECT_EQ(columns("A1"), (HalfOpenRange<int> { 1, 2 })); // followed by its child's header
    EXPECT_EQ(columns("A1x"), (HalfOpenRange<int> { 2, 3 })); // already in the last column
    EXPECT_EQ(columns("A2"), (HalfOpenRange<int> { 1, 3 })); // leaf: widened
    EXPECT_EQ(columns("B"), (HalfOpenRange<int> { 0, 3 })); // leaf: widened
}

TEST(LayoutPass, SectionDividerReplacesTrackDividerAtTheSameBottom)
{
    std::unique_ptr<Layout> layout = laidOut(nestedSections, nestedEvents);
    const QList<PositionedTrackDivider>& dividers = layout->positionedTrackDividers;
    // This also shows that the dividers are sorted by y, since a pair out of order would give a
    // negative distance.
    for (qsizetype i = 1; i < dividers.size(); ++i)
        EXPECT_GE(dividers[i].y - dividers[i - 1].y, 1.0) << "divider " << i;
    // A1 and A end together: one divider, of A's depth... the later group wins.
    const PositionedSection a = *layout->positionedSection(SectionID("A"));
    // A section's closing divider lies half a gap above its bottom. A2 is the last section within
    // A, so two groups end here and could each bring a divider; only one may remain.
    const double y = a.bottom - layout->document().theme().documentStyle.pointsBetweenTracks * 0.5;
    const auto atY
        = std::count_if(dividers.cbegin(), dividers.cend(), [&](const auto& d) { return d.y == y; });
    EXPECT_EQ(atY, 1);
}

} // namespace
} // namespace vellumark::test
