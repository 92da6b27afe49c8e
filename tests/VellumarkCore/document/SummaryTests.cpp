/*
 * Checks what is derived from a document's events and sections: section paths, trees that group
 * events by section, summaries of single events and summaries of a date. Two helpers flatten paths
 * and trees into one-line strings, so an expectation covers order, nesting and colour at once.
 * Many tests read the shared fixture() document, which context() joins with a day timeline and an
 * optional function for track positions. Tests that need unusual shapes, such as a parent cycle or
 * tied identifiers, build their own documents or summaries by hand.
 */
#include "VellumarkCore/document/SummaryFixture.h"
#include "VellumarkCore/layoutaxis/AxisTestSupport.h"

#include <VellumarkCore/document/DateSummary.h>
#include <VellumarkCore/document/EventSummary.h>
#include <VellumarkCore/document/EventSummaryTree.h>
#include <VellumarkCore/document/SectionPath.h>

#include <ReZerere/graphics/ColorUtilities.h>

#include "support/QStringPrinting.h"

#include <gtest/gtest.h>

#include <string>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using test::SummaryFixture;
using SectionID = DocumentElementID<Section>;
using EventID = DocumentElementID<Event>;

using test::fixture;

// "Alpha > Beta" with each automatic colour marked "(auto)".
QString pathText(const std::optional<SectionPath>& path)
{
    if (!path)
        return QStringLiteral("<none>");
    QStringList parts;
    // Entries are printed in stored order, the highest section first, each as "id:title".
    for (const SectionPath::Entry& entry : *path)
        parts.append(entry.id.rawValue() + QLatin1Char(':') + entry.title
            + (entry.headerColor.isAuto() ? QStringLiteral("(auto)") : QString()));
    return parts.join(QStringLiteral(" > "));
}

// "S1[S2[E1 E3]] S3[E2] E4"
QString treeText(const EventSummaryTree& tree)
{
    QStringList parts;
    for (const EventSummaryTree::Node& node : tree.children) {
        // eventSummary() is null for a section node, so the other branch may dereference
        // sectionEntry() and subtree(). The recursion gives each section its own brackets, and a
        // section without children prints as "A[]".
        if (const EventMiniSummary* event = node.eventSummary())
            parts.append(event->id.rawValue());
        else
            parts.append(node.sectionEntry()->id.rawValue() + QLatin1Char('[') + treeText(*node.subtree())
                + QLatin1Char(']'));
    }
    return parts.join(QLatin1Char(' '));
}

// One row: the section where the walk starts and its path as pathText() prints it.
struct PathCase {
    std::string name;
    const char* section;
    QString expected;
};

class SectionPathCases : public testing::TestWithParam<PathCase> { };

TEST_P(SectionPathCases, WalksUpToTheHighestExistingSection)
{
    // The walk climbs from child to parent, but the path reads downwards: starting at S3 gives S1,
    // S2, S3.
    EXPECT_EQ(pathText(SectionPath::pathTo(SectionID(QString::fromUtf8(GetParam().section)), fixture().doc)),
        GetParam().expected);
}

// S2 prints without "(auto)" because its colour comes from the theme's default style. A title of
// two lines is joined with " / ". S5 names a parent the document lacks, so its path is S5 alone,
// while S9 is itself unknown and has no path at all.
INSTANTIATE_TEST_SUITE_P(SectionPath, SectionPathCases,
    testing::Values(PathCase { "top_level_own_style_auto_colour", "S1", QStringLiteral("S1:Alpha(auto)") },
        PathCase { "default_style_colour", "S2", QStringLiteral("S1:Alpha(auto) > S2:Beta") },
        PathCase { "three_levels_two_line_title", "S3",
            QStringLiteral("S1:Alpha(auto) > S2:Beta > S3:Gamma one / part two") },
        PathCase { "missing_parent_ends_walk", "S5", QStringLiteral("S5:Lost") },
        PathCase { "unknown_section", "S9", QStringLiteral("<none>") }),
    [](const testing::TestParamInfo<PathCase>& info) { return info.param.name; });

TEST(SectionPath, EntriesTakeTheThemeColours)
{
    // Dereferenced unchecked: the test relies on S2 being in the fixture.
    const SectionPath path = *SectionPath::pathTo(SectionID(QStringLiteral("S2")), fixture().doc);
    // Has to stop the test on a wrong size, as path[1] is read next.
    ASSERT_EQ(path.size(), 2);
    EXPECT_EQ(path[1].headerColor, fixture().doc.theme().defaultSectionStyle.sectionHeaderBackgroundColor);
    // The slice drops the top entry and keeps the second, colour included.
    EXPECT_EQ(path.slice(1, 2).path, QList<SectionPath::Entry> { path[1] });
}

TEST(SectionPath, CyclicParentsEndTheWalk)
{
    TimelineDocument doc;
    doc.update(QStringLiteral("cycle"), [](TimelineDocument::Mutation& m) {
        // X and Y name each other as parent, so neither is a top section.
        m.addOrReplace(SummaryFixture::section("X", "X", "Y"));
        m.addOrReplace(SummaryFixture::section("Y", "Y", "X"));
    });
    // From X the walk reaches Y, whose parent X was already visited, and ends there. Without that
    // check it would go round forever. Y was reached last and so stands first.
    EXPECT_EQ(pathText(SectionPath::pathTo(SectionID(QStringLiteral("X")), doc)), "Y:Y > X:X");
}

TEST(SectionPath, FakePathNumbersItsEntries)
{
    const SectionPath path = SectionPath::fake({ QStringLiteral("Project"), QStringLiteral("Task") });
    EXPECT_EQ(pathText(path), "*1:Project > *2:Task");
    // Made-up entries carry a fixed colour, which is why neither prints "(auto)".
    EXPECT_EQ(path[0].headerColor, ColorChoice::color(SharedColors::gray40));
    SectionPath recoloured = path;
    // The colour alone makes two paths unequal, even with the same identifiers and titles.
    recoloured[0].headerColor = ColorChoice::automatic();
    EXPECT_NE(recoloured, path);
}

// Builds a summary with just an identifier and, if sections are given, a path from the outermost
// to the innermost.
EventMiniSummary summaryIn(const char* id, const QStringList& sections)
{
    EventMiniSummary summary;
    summary.id = EventID(QString::fromUtf8(id));
    // Without sections the path stays unset, which puts the event at the top level of a tree.
    if (!sections.isEmpty()) {
        SectionPath path;
        // Every entry gets the same title and colour, so only the identifiers can tell sections
        // apart.
        for (const QString& section : sections)
            path.path.append({ SectionID(section), QStringLiteral("Same title"), ColorChoice::automatic() });
        summary.sectionPath = path;
    }
    return summary;
}

TEST(EventSummaryTree, GroupsBySectionInOrderOfFirstEvent)
{
    const QStringList ab { QStringLiteral("A"), QStringLiteral("B") };
    // E3 joins E1 under A and B although E2 comes between them in the input. A group stands where
    // its first event was, and E4, having no path, stays a bare leaf at the end.
    const EventSummaryTree tree({ summaryIn("E1", ab), summaryIn("E2", { QStringLiteral("C") }),
        summaryIn("E3", ab), summaryIn("E4", {}), summaryIn("E1", ab) });
    // Sections with one title stay apart by identifier; a repeated event stays.
    EXPECT_EQ(treeText(tree), "A[B[E1 E3 E1]] C[E2] E4");
    // A tree made from one summary has the same nesting as one made from a list.
    EXPECT_EQ(treeText(EventSummaryTree(summaryIn("E5", ab))), "A[B[E5]]");
    EXPECT_EQ(treeText(EventSummaryTree(QList<EventMiniSummary> {})), "");

    EventSummaryTree copy = tree;
    // Swaps A's subtree for an empty one, in the copy only.
    copy.children[0] = EventSummaryTree::Node::section(*tree.children[0].sectionEntry(), EventSummaryTree());
    EXPECT_EQ(treeText(tree), "A[B[E1 E3 E1]] C[E2] E4"); // copies do not share changes
    copy.removeAll();
    EXPECT_TRUE(copy.children.isEmpty());
}

TEST(EventSummaryTree, MergedSectionKeepsItsFirstEntry)
{
    EventMiniSummary first = summaryIn("E1", { QStringLiteral("A") });
    EventMiniSummary second = summaryIn("E2", { QStringLiteral("A") });
    // The identifier stays "A", so both events still fall into one section despite the differing
    // titles.
    second.sectionPath->path[0].title = QStringLiteral("Renamed");
    const EventSummaryTree tree({ first, second });
    ASSERT_EQ(tree.children.size(), 1);
    // The entry of the first event wins; "Renamed" is dropped, while both events are kept below
    // it.
    EXPECT_EQ(tree.children[0].sectionEntry()->title, "Same title");
    EXPECT_EQ(tree.children[0].children().size(), 2);
}

TEST(EventSummaryTree, NodeIdentifiersOfTheTwoKindsDiffer)
{
    // Both nodes are built on the raw identifier "X". Their node identifiers must also carry the
    // kind, or an event and a section of one name would be taken for each other.
    const EventSummaryTree::Node event = EventSummaryTree::Node::event(summaryIn("X", {}));
    const EventSummaryTree::Node section = EventSummaryTree::Node::section(
        { SectionID(QStringLiteral("X")), QString(), ColorChoice::automatic() }, EventSummaryTree());
    EXPECT_NE(event.id(), section.id());
    EXPECT_EQ(event.id(), EventSummaryTree::NodeID(EventID(QStringLiteral("X"))));
    // An event node answers with an empty list, so children() can be called on either kind.
    EXPECT_TRUE(event.children().isEmpty());
}

// The time axis of a day timeline around the fixture's days.
const TimeLayout& timeLayout()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for every test.
    static const TimeLayout layout
        = test::updatedLayout(TimeIndexStyle::dayStyle(), 20, DateValue(2021, 5, 1), DateValue(2021, 6, 1));
    return layout;
}

// Tests that don't depend on track order leave out the function, and the context then holds an
// empty one.
EventSummaryContext context(std::function<std::optional<double>(const EventID&)> trackTopY = {})
{
    return { fixture().doc, timeLayout(), std::move(trackTopY) };
}

struct MiniCase {
    std::string name;
    const char* event;
    QString dateRange;
    // Checked where the fixture chose the event's colour.
    std::optional<Color> graphicColor;
    QString path;
};

class MiniSummaryCases : public testing::TestWithParam<MiniCase> { };

TEST_P(MiniSummaryCases, DescribesTheEvent)
{
    const MiniCase& c = GetParam();
    const std::optional<EventMiniSummary> summary
        = EventMiniSummary::forEvent(EventID(QString::fromUtf8(c.event)), context());
    ASSERT_TRUE(summary);
    EXPECT_EQ(summary->id.rawValue(), QString::fromUtf8(c.event));
    EXPECT_EQ(summary->dateRangeStr.toStdString(), c.dateRange.toStdString());
    // Rows with nullopt skip the colour check.
    if (c.graphicColor) {
        EXPECT_EQ(summary->graphicColor, *c.graphicColor);
    }
    EXPECT_EQ(pathText(summary->sectionPath), c.path);
    EXPECT_EQ(summary->title(), fixture().eventNamed(c.event).title.string());
}

// Ranges show the last day covered, not the exclusive end: E1 ends on May 13 and prints May 12.
// The year appears once, after the second date, and thin spaces surround the dash.
INSTANTIATE_TEST_SUITE_P(EventMiniSummary, MiniSummaryCases,
    testing::Values(
        MiniCase { "span_shows_last_day", "E1",
            QString::fromUtf8("Mon, May 10\u2009\u2013\u2009Wed, May 12, 2021"), SummaryFixture::red,
            QStringLiteral("S1:Alpha(auto) > S2:Beta > S3:Gamma one / part two") },
        MiniCase { "point_single_date_auto_colour", "E2", QStringLiteral("Mon, May 10, 2021"),
            SharedColors::white, QStringLiteral("S4:Delta") },
        MiniCase { "start_today", "E3", QString::fromUtf8("Thu, May 20, 2021 (today\u2019s date)"),
            std::nullopt, QStringLiteral("<none>") },
        MiniCase { "end_after_today", "E4",
            QString::fromUtf8("Sat, May 8\u2009\u2013\u2009Sat, May 22, 2021 (today\u2019s date)"),
            std::nullopt, QStringLiteral("S4:Delta") },
        MiniCase { "orphan_section", "E5", QString::fromUtf8("Sun, May 9\u2009\u2013\u2009Mon, May 10, 2021"),
            std::nullopt, QStringLiteral("S5:Lost") }),
    [](const testing::TestParamInfo<MiniCase>& info) { return info.param.name; });

// An unknown identifier gives an empty optional from both the short and the full summary.
TEST(EventMiniSummary, UnknownEventHasNoSummary)
{
    EXPECT_FALSE(EventMiniSummary::forEvent(EventID(QStringLiteral("E9")), context()));
    EXPECT_FALSE(EventSummary::forEvent(EventID(QStringLiteral("E9")), context()));
}

TEST(EventSummary, ListsDescriptionTagsAndProperties)
{
    const EventSummary launch = *EventSummary::forEvent(EventID(QStringLiteral("E1")), context());
    ASSERT_TRUE(launch.description);
    // The spaces around the text must survive; the description is not trimmed.
    EXPECT_EQ(launch.description->string(), "  Plan it  ");
    EXPECT_EQ(launch.tags, (QStringList { "A", "b", "c" }));
    EXPECT_TRUE(launch.customProperties.isEmpty());

    // Values without a definition are left out; the rest in definition order.
    const EventSummary review = *EventSummary::forEvent(EventID(QStringLiteral("E2")), context());
    ASSERT_TRUE(review.description); // only spaces is not empty
    ASSERT_EQ(review.customProperties.size(), 2);
    EXPECT_EQ(review.customProperties[0].first.name, "Budget");
    EXPECT_EQ(review.customProperties[0].second, CustomPropertyValue::number(3));
    EXPECT_EQ(review.customProperties[1].first.name, "Notes");
    EXPECT_EQ(review.customProperties[1].second, CustomPropertyValue::string(QStringLiteral("x")));

    EXPECT_FALSE(EventSummary::forEvent(EventID(QStringLiteral("E3")), context())->description);
}

TEST(EventSummary, TagsSortByCharacterCode)
{
    // A copy, so the shared fixture keeps its own tags. The overload taking an Event reads the
    // tags from this copy.
    Event event = fixture().eventNamed("E3");
    event.tags
        = { QStringLiteral("b"), QStringLiteral("Zeta"), QStringLiteral("apple"), QStringLiteral("Apple"),
              QStringLiteral("aB"), QStringLiteral("ab"), QString::fromUtf8("e\u0301t\u00e9") };
    // Capitals have lower codes than small letters, so "Zeta" precedes "aB", and "aB" precedes
    // "ab". The last tag holds a combining accent and a precomposed letter, and both must come
    // back unchanged.
    EXPECT_EQ(EventSummary::forEvent(event, context()).tags,
        (QStringList { "Apple", "Zeta", "aB", "ab", "apple", "b", QString::fromUtf8("e\u0301t\u00e9") }));
}

TEST(EventSummary, FakeSample)
{
    // The sample needs no document or context.
    const EventSummary sample = EventSummary::fake();
    EXPECT_EQ(sample.id().rawValue(), "*invalid");
    EXPECT_EQ(sample.title(), "Some Event");
    EXPECT_EQ(pathText(sample.sectionPath()), "*1:Project > *2:Task");
    EXPECT_EQ(sample.tags, (QStringList { "tag1", "tag2" }));
    EXPECT_EQ(sample.miniSummary.graphicColor, SharedColors::gray60);
}

struct DateCase {
    std::string name;
    DateValue date;
    QString tree;
};

class DateSummaryCases : public testing::TestWithParam<DateCase> { };

TEST_P(DateSummaryCases, ListsEventsInProgressByTrack)
{
    // E1 and E4 share a track top; E5 is not laid out.
    const auto tops = [](const EventID& id) -> std::optional<double> {
        // The lower value sorts first and events without a position go last. On May 10 that leaves
        // E4 and E1, tied at 50, and then E5; E4, which starts on May 8, comes before E1.
        if (id.rawValue() == "E1" || id.rawValue() == "E4")
            return 50;
        if (id.rawValue() == "E2" || id.rawValue() == "E3")
            return 10;
        return std::nullopt;
    };
    const DateSummary summary = DateSummary::forDate(GetParam().date, context(tops));
    EXPECT_EQ(treeText(summary.onThisDate), GetParam().tree);
    EXPECT_EQ(
        summary.dateStr, timeLayout().standaloneDVF().string(GetParam().date, DateValueRole::pointInTime));
}

// E2 is a point on May 10 and is still left out on that day. On May 13 E1 has reached its
// exclusive end, so only E4, running past that day, remains. A day without events gives an empty
// tree.
INSTANTIATE_TEST_SUITE_P(DateSummary, DateSummaryCases,
    testing::Values(DateCase { "first_day_of_span_points_left_out", DateValue(2021, 5, 10),
                        QStringLiteral("S4[E4] S1[S2[S3[E1]]] S5[E5]") },
        DateCase { "exclusive_end_left_out", DateValue(2021, 5, 13), QStringLiteral("S4[E4]") },
        DateCase { "nothing_in_progress", DateValue(2021, 5, 30), QString() }),
    [](const testing::TestParamInfo<DateCase>& info) { return info.param.name; });

TEST(DateSummary, PositionGivesTheDayUnderIt)
{
    // A position slightly past the start of May 13 must still give that day; whole summaries are
    // compared, not just dates.
    const double x = timeLayout().xForDate(DateValue(2021, 5, 13)) + 5;
    EXPECT_EQ(DateSummary::forX(x, context()), DateSummary::forDate(DateValue(2021, 5, 13), context()));
}

} // namespace
} // namespace vellumark
