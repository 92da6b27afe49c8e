/*
 * Asks a finished layout what lies at a coordinate (sections, dividers, rows, events) and which
 * section or event comes next in a direction. The fixture class lays out the nested document, and
 * the tests mostly derive their coordinates from items it has placed, so they hold for other style
 * sizes. Results are compared by id, with nullopt where there is no answer. The queries only read,
 * so no further pass is needed between them.
 */
#include "VellumarkCore/layout/LayoutFixture.h"

#include <gtest/gtest.h>

namespace vellumark::test {
namespace VELLUMARK_FILE_SCOPE {

// Keeps the order of the sections, so comparing the result checks their order as well as which
// ones were found.
QStringList ids(const QList<PositionedSection>& sections)
{
    QStringList out;
    for (const PositionedSection& section : sections)
        out.append(section.section.id.rawValue());
    return out;
}

class LayoutQueries : public ::testing::Test {
protected:
    // Each TEST_F gets a new fixture object and with it a layout of its own, so no test sees what
    // another did.
    std::unique_ptr<Layout> layout = laidOut(nestedSections, nestedEvents);
    // The reference points into the layout's own list and holds only until that list changes. An
    // unknown id throws, which fails the test at once, as there is no section to refer to.
    const PositionedSection& section(const char* id) const
    {
        for (const PositionedSection& s : layout->positionedSections)
            if (s.section.id == SectionID(id))
                return s;
        throw std::logic_error("no section");
    }
};

TEST_F(LayoutQueries, YRangeTouchingASectionMeetsIt)
{
    const PositionedSection& b = section("B");
    // Touching is enough: the range starts exactly where B ends and still meets it.
    EXPECT_EQ(ids(layout->sectionsInYRange({ b.bottom, b.bottom + 50 })), QStringList { "B" });
    const PositionedSection& a2 = section("A2");
    // The range ends exactly at the top of A2, which already counts. A is found too because it
    // encloses the others, and A1 because it reaches down to this range.
    EXPECT_EQ(ids(layout->sectionsInYRange({ a2.top - 0.5, a2.top })), (QStringList { "A", "A1", "A2" }));
    // A rect of height 0 on the top edge of B meets it just the same.
    EXPECT_EQ(ids(layout->sectionsInRect(Rect(0, b.top, 10, 0))).last(), QStringLiteral("B"));
}

TEST_F(LayoutQueries, DividersInHalfOpenRange)
{
    const double y = layout->positionedTrackDividers.at(1).y;
    // Unlike sections, dividers are matched half-open. The lower bound is included, so a range of
    // 0.001 starting at y finds the divider.
    const QList<PositionedTrackDivider> from = layout->trackDividersInYRange({ y, y + 0.001 });
    ASSERT_EQ(from.size(), 1);
    EXPECT_EQ(from.first().y, y);
    // The upper bound is excluded, so a range that ends at y misses the divider lying there.
    EXPECT_TRUE(layout->trackDividersInYRange({ y - 0.5, y }).isEmpty());
}

TEST_F(LayoutQueries, InnermostSectionAtY)
{
    struct Case {
        const char* name;
        double y;
        std::optional<QString> expected;
    };
    const PositionedSection& a1 = section("A1");
    const PositionedSection& b = section("B");
    // A covers the first y as well, but the deeper A1 is the answer. A y below the last section
    // gives none.
    const Case cases[] = {
        { "inside_subsection", a1.contentTop + 1, QStringLiteral("A1") },
        { "between_top_level_sections", b.top, QStringLiteral("B") },
        { "below_all", b.bottom + 100, std::nullopt },
    };
    for (const Case& c : cases) {
        const std::optional<PositionedSection> found = layout->innermostSectionAtY(c.y);
        EXPECT_EQ(found ? std::optional(found->section.id.rawValue()) : std::nullopt, c.expected) << c.name;
    }
}

TEST_F(LayoutQueries, TrackRowTop)
{
    const PositionedEvent e3 = *layout->positionedEvent(EventID("e3"));
    // A y within a row gives the top of that row; a y in no row comes back unchanged.
    EXPECT_EQ(layout->trackRowTop(e3.trackTopY + 3), e3.trackTopY);
    // Just above the row lies the gap between rows.
    EXPECT_EQ(layout->trackRowTop(e3.trackTopY - 0.5), e3.trackTopY - 0.5);

    // The rows as one list answer alike, edges included.
    const QList<HalfOpenRange<double>> rows = layout->trackRows();
    ASSERT_FALSE(rows.isEmpty());
    for (qsizetype i = 1; i < rows.size(); ++i)
        EXPECT_LE(rows.at(i - 1).upperBound, rows.at(i).lowerBound) << "rows run top to bottom";
    // Rows are half-open: the lower bound belongs to the row, and a quarter point before the upper
    // bound is still inside it.
    for (const HalfOpenRange<double>& row : rows) {
        EXPECT_EQ(Layout::trackRowTop(rows, row.lowerBound), row.lowerBound);
        EXPECT_EQ(Layout::trackRowTop(rows, row.upperBound - 0.25), row.lowerBound);
    }
    EXPECT_EQ(Layout::trackRowTop(rows, rows.first().lowerBound - 1), rows.first().lowerBound - 1);
    // The upper bound is already outside the last row. Any row would have answered with its lower
    // bound, so getting the same y back means that none was found.
    EXPECT_EQ(Layout::trackRowTop(rows, rows.last().upperBound), rows.last().upperBound);
    // With no rows at all the y is also returned as it is.
    EXPECT_EQ(Layout::trackRowTop({}, 7), 7);
}

TEST_F(LayoutQueries, AdjacentSections)
{
    struct Case {
        StepDirection direction;
        const char* from;
        std::optional<QString> expected;
    };
    // Up and down move between sections of the same parent, left goes to the parent and right to
    // the first child. Up from B therefore gives A, although A2 lies directly above it, and right
    // from B gives none because B has no children.
    const Case cases[] = {
        { StepDirection::up, "A", std::nullopt },
        { StepDirection::up, "B", QStringLiteral("A") },
        { StepDirection::up, "A2", QStringLiteral("A1") },
        { StepDirection::down, "A1", QStringLiteral("A2") },
        { StepDirection::down, "B", std::nullopt },
        { StepDirection::left, "A", std::nullopt },
        { StepDirection::left, "A2", QStringLiteral("A") },
        { StepDirection::right, "A", QStringLiteral("A1") },
        { StepDirection::right, "B", std::nullopt },
    };
    for (const Case& c : cases) {
        const std::optional<SectionID> found = layout->adjacentSection(c.direction, SectionID(c.from));
        EXPECT_EQ(found ? std::optional(found->rawValue()) : std::nullopt, c.expected)
            << c.from << " direction " << int(c.direction);
    }
    // An id that no section has gives no neighbour; it does not fall back to the first section.
    EXPECT_FALSE(layout->adjacentSection(StepDirection::down, SectionID("nope")));
}

TEST_F(LayoutQueries, EventAnchorsPreferTheStartAndSortByDistance)
{
    const PositionedEvent e2 = *layout->positionedEvent(EventID("e2"));
    // Used as the radius around the middle of e2, the full width reaches both ends easily, since
    // each is only half a width away.
    const double width = e2.timeBounds.width();
    // Both ends within the radius: only the start.
    QList<Layout::EventAnchor> anchors = layout->eventAnchors(e2.timeBounds.midX(), width);
    const auto forE2 = std::find_if(
        anchors.cbegin(), anchors.cend(), [](const auto& a) { return a.event == EventID("e2"); });
    ASSERT_NE(forE2, anchors.cend());
    EXPECT_EQ(forE2->edge, LayoutEdge::start);
    EXPECT_TRUE(std::is_sorted(anchors.cbegin(), anchors.cend(),
        [](const auto& a, const auto& b) { return a.distanceFromTarget < b.distanceFromTarget; }));
    // Near the end only.
    anchors = layout->eventAnchors(e2.timeBounds.maxX() + 1, 2);
    // Other events may have an edge close by, so their anchors are taken out before counting.
    anchors.removeIf([](const auto& a) { return a.event != EventID("e2"); });
    ASSERT_EQ(anchors.size(), 1);
    EXPECT_EQ(anchors.first().edge, LayoutEdge::end);
    EXPECT_DOUBLE_EQ(anchors.first().distanceFromTarget, 1);
}

TEST_F(LayoutQueries, EventsIntersectingRectangles)
{
    const PositionedEvent e4 = *layout->positionedEvent(EventID("e4"));
    // Shrunk by 1 on each side, so that an event merely touching the edge of e4 is not hit.
    const QList<PositionedEvent> hit
        = layout->positionedEventsTimeBoundsIntersecting(e4.timeBounds.insetBy(1, 1));
    ASSERT_EQ(hit.size(), 1);
    EXPECT_EQ(hit.first().positionableEvent.id, EventID("e4"));
    // The bounds of a placed event must find at least that event. Others may reach into them, so
    // the number is left open.
    EXPECT_FALSE(layout->positionedEventsIntersecting(e4.intersectionBounds()).isEmpty());
}

// Keeps "no event" as nullopt, so it cannot be mistaken for an event with an empty id.
std::optional<QString> idOf(const std::optional<PositionedEvent>& event)
{
    return event ? std::optional(event->positionableEvent.id.rawValue()) : std::nullopt;
}

TEST_F(LayoutQueries, NavigationFollowsDocumentOrderWithinSection)
{
    const std::optional<SectionID> a = SectionID("A");
    // e5 (no section) is not shown, so never landed on.
    EXPECT_EQ(idOf(layout->firstPositionedEvent(std::nullopt)), QStringLiteral("e1"));
    EXPECT_EQ(idOf(layout->lastPositionedEvent(std::nullopt)), QStringLiteral("e4"));
    // A section includes its subsections: no event names A itself, yet its first is e1 from A1 and
    // its last is e3 from A2.
    EXPECT_EQ(idOf(layout->firstPositionedEvent(a)), QStringLiteral("e1"));
    EXPECT_EQ(idOf(layout->lastPositionedEvent(a)), QStringLiteral("e3"));
    EXPECT_EQ(idOf(layout->positionedEventAfter(EventID("e1"), a)), QStringLiteral("e2"));
    // The search stays within A, so nothing follows e3 although e4 comes later in the document.
    // Without a section, stepping back from e4 does cross over to e3.
    EXPECT_EQ(idOf(layout->positionedEventAfter(EventID("e3"), a)), std::nullopt);
    EXPECT_EQ(idOf(layout->positionedEventBefore(EventID("e1"), a)), std::nullopt);
    EXPECT_EQ(idOf(layout->positionedEventBefore(EventID("e4"), std::nullopt)), QStringLiteral("e3"));
    EXPECT_EQ(idOf(layout->positionedEventAfter(EventID("missing"), std::nullopt)), std::nullopt);
}

TEST(LayoutNavigation, SameStartWithoutTrackGoesByID)
{
    // All three share one day and have no track, and they are given as b, a, c. Neither date nor
    // insertion order could yield a, b, c, so only the ids can.
    std::unique_ptr<Layout> layout = laidOut({}, { { "b", "", 5, 5 }, { "a", "", 5, 5 }, { "c", "", 5, 5 } });
    EXPECT_EQ(idOf(layout->firstPositionedEvent(std::nullopt)), QStringLiteral("a"));
    EXPECT_EQ(idOf(layout->positionedEventAfter(EventID("a"), std::nullopt)), QStringLiteral("b"));
    EXPECT_EQ(idOf(layout->positionedEventAfter(EventID("b"), std::nullopt)), QStringLiteral("c"));
}

} // namespace
} // namespace vellumark::test
