#include <VellumarkCore/document/ContentSummaryIndex.h>
#include <VellumarkCore/document/ContentSummaryTracker.h>

#include <VellumarkCore/time/TimeContext.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using SectionID = DocumentElementID<Section>;

SectionID summarySid(const char* text)
{
    return SectionID(QString::fromLatin1(text));
}

Section section(const char* id, std::optional<const char*> parent = std::nullopt)
{
    Section s;
    s.id = summarySid(id);
    if (parent)
        s.parentID = summarySid(*parent);
    return s;
}

Event span(const char* id, std::optional<const char*> section, DateValue start, DateValue end)
{
    return Event::make(DocumentElementID<Event>(QString::fromLatin1(id)),
        section ? std::optional(summarySid(*section)) : std::nullopt, start, end);
}

Event point(const char* id, std::optional<const char*> section, DateValue day)
{
    Event event = span(id, section, day, day);
    event.makePoint();
    return event;
}

ContentSummary summary(std::int64_t directEvents, std::int64_t recursiveEvents,
    std::int64_t directSubsections, std::int64_t recursiveSubsections, std::int64_t depth,
    DateRange range = {})
{
    return { directEvents, recursiveEvents, directSubsections, recursiveSubsections, depth, range };
}

ContentSummaryIndex rebuilt(const QList<Event>& events, const QList<Section>& sections)
{
    ContentSummaryIndex index;
    index.update(events, sections, TimeContext::standard());
    return index;
}

TEST(ContentSummaryIndex, EmptyDocumentGivesTheEmptyIndex)
{
    EXPECT_EQ(rebuilt({}, {}), ContentSummaryIndex {});
    EXPECT_EQ(ContentSummaryIndex {}.summary(summarySid("S1")), ContentSummary {});
}

TEST(ContentSummaryIndex, TopLevelSectionsWithoutEvents)
{
    const ContentSummaryIndex index = rebuilt({}, { section("S1"), section("S2") });
    EXPECT_EQ(index.document, summary(0, 0, 2, 2, 1));
    EXPECT_EQ(index.perSection.size(), 2);
    EXPECT_EQ(index.summary(summarySid("S1")), ContentSummary {});
    EXPECT_EQ(index.summary(summarySid("S2")), ContentSummary {});
}

// A > B > C with one event in C, whatever the order of the sections.
class NestedSections : public ::testing::TestWithParam<std::vector<int>> { };

TEST_P(NestedSections, PassEveryFigureUpTheChain)
{
    const QList<Section> abc { section("A"), section("B", "A"), section("C", "B") };
    QList<Section> ordered;
    for (int i : GetParam())
        ordered.append(abc.at(i));
    const DateValue day(2024, 3, 5);
    const ContentSummaryIndex index = rebuilt({ point("E1", "C", day) }, ordered);
    const DateRange oneDay = DateRange::range(day, DateValue(2024, 3, 6));
    EXPECT_EQ(index.summary(summarySid("C")), summary(1, 1, 0, 0, 0, oneDay));
    EXPECT_EQ(index.summary(summarySid("B")), summary(0, 1, 1, 1, 1, oneDay));
    EXPECT_EQ(index.summary(summarySid("A")), summary(0, 1, 1, 2, 2, oneDay));
    EXPECT_EQ(index.document, summary(0, 1, 1, 3, 3, oneDay));
}

INSTANTIATE_TEST_SUITE_P(Orders, NestedSections,
    ::testing::Values(
        std::vector { 0, 1, 2 }, std::vector { 2, 1, 0 }, std::vector { 1, 2, 0 }, std::vector { 2, 0, 1 }),
    [](const auto& info) {
        QString name;
        for (int i : info.param)
            name += QChar(u'A' + i);
        return name.toStdString();
    });

struct CoveredCase {
    const char* name;
    Event event;
    DateRange expected;

    friend void PrintTo(const CoveredCase& c, std::ostream* out) { *out << c.name; }
};

class CoveredRange : public ::testing::TestWithParam<CoveredCase> { };

TEST_P(CoveredRange, OfOneEvent)
{
    const ContentSummaryIndex index = rebuilt({ GetParam().event }, {});
    EXPECT_EQ(index.document.dateRange, GetParam().expected);
    EXPECT_EQ(index.document.directEventCount, 1);
    EXPECT_EQ(index.document.recursiveEventCount, 1);
}

Event spanWithEqualFormulas()
{
    // Entered as a span, but both formulas name the same day.
    Event event = span("E1", std::nullopt, DateValue(2024, 3, 5), DateValue(2024, 3, 5));
    return event;
}

// An event whose formulas carry additions that simplify away or not.
Event withFormulas(DateFormula start, DateFormula end, DateValue day, DateValue endDay)
{
    Event event = span("E1", std::nullopt, day, endDay);
    event.dateFormula = std::move(start);
    event.endFormula = std::move(end);
    return event;
}

INSTANTIATE_TEST_SUITE_P(Events, CoveredRange,
    ::testing::Values(
        CoveredCase { "point_event_covers_its_day", point("E1", std::nullopt, DateValue(2024, 3, 5)),
            DateRange::range(DateValue(2024, 3, 5), DateValue(2024, 3, 6)) },
        CoveredCase { "span_event_covers_to_its_exclusive_end",
            span("E1", std::nullopt, DateValue(2024, 3, 5), DateValue(2024, 3, 8)),
            DateRange::range(DateValue(2024, 3, 5), DateValue(2024, 3, 8)) },
        CoveredCase { "equal_formulas_count_as_one_day", spanWithEqualFormulas(),
            DateRange::range(DateValue(2024, 3, 5), DateValue(2024, 3, 6)) },
        CoveredCase { "point_on_the_last_day_of_the_year", point("E1", std::nullopt, DateValue(2023, 12, 31)),
            DateRange::range(DateValue(2023, 12, 31), DateValue(2024, 1, 1)) },
        CoveredCase { "no_days_after_the_start_is_a_point",
            withFormulas(DateFormula::fromDateValue(DateValue(2024, 3, 5)),
                DateFormula::adding(0, TimeUnit::day, DateFormula::eventStartDate()), DateValue(2024, 3, 5),
                DateValue(2024, 3, 5)),
            DateRange::range(DateValue(2024, 3, 5), DateValue(2024, 3, 6)) },
        CoveredCase { "days_after_the_start_is_a_span",
            withFormulas(DateFormula::fromDateValue(DateValue(2024, 3, 5)),
                DateFormula::adding(3, TimeUnit::day, DateFormula::eventStartDate()), DateValue(2024, 3, 5),
                DateValue(2024, 3, 8)),
            DateRange::range(DateValue(2024, 3, 5), DateValue(2024, 3, 8)) },
        CoveredCase { "a_start_that_simplifies_to_its_end_is_a_point",
            withFormulas(
                DateFormula::adding(0, TimeUnit::day, DateFormula::fromDateValue(DateValue(2024, 3, 5))),
                DateFormula::fromDateValue(DateValue(2024, 3, 5)), DateValue(2024, 3, 5),
                DateValue(2024, 3, 5)),
            DateRange::range(DateValue(2024, 3, 5), DateValue(2024, 3, 6)) },
        CoveredCase { "a_start_of_another_day_than_its_end_is_a_span",
            withFormulas(DateFormula::fromDateValue(DateValue(2024, 3, 5)),
                DateFormula::fromDateValue(DateValue(2024, 3, 9)), DateValue(2024, 3, 5),
                DateValue(2024, 3, 9)),
            DateRange::range(DateValue(2024, 3, 5), DateValue(2024, 3, 9)) }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ContentSummaryIndex, PointEventsInsideTheRangeGiveTheSameResultAsTheFullComputation)
{
    // The later point event skips the day-after computation.
    const QList<Event> events { span("E1", std::nullopt, DateValue(2024, 1, 1), DateValue(2024, 2, 1)),
        point("E2", std::nullopt, DateValue(2024, 1, 10)),
        point("E3", std::nullopt, DateValue(2024, 1, 31)) };
    EXPECT_EQ(rebuilt(events, {}).document.dateRange,
        DateRange::range(DateValue(2024, 1, 1), DateValue(2024, 2, 1)));
    QList<Event> reversed = events;
    std::reverse(reversed.begin(), reversed.end());
    EXPECT_EQ(rebuilt(reversed, {}), rebuilt(events, {}));
}

TEST(ContentSummaryIndex, AnEventInAMissingSectionCountsOnlyThere)
{
    const ContentSummaryIndex index = rebuilt(
        { point("E1", "gone", DateValue(2024, 3, 5)), point("E2", std::nullopt, DateValue(2020, 1, 1)) },
        { section("S1") });
    EXPECT_EQ(index.summary(summarySid("gone")).directEventCount, 1);
    EXPECT_EQ(index.document.recursiveEventCount, 1);
    EXPECT_EQ(index.document.directEventCount, 1);
    EXPECT_EQ(index.document.dateRange, DateRange::range(DateValue(2020, 1, 1), DateValue(2020, 1, 2)));
}

TEST(ContentSummaryIndex, AMissingParentGetsAnEntryAndCountsAsALevel)
{
    const ContentSummaryIndex index
        = rebuilt({ point("E1", "S1", DateValue(2024, 3, 5)) }, { section("S1", "gone") });
    EXPECT_EQ(index.summary(summarySid("gone")),
        summary(0, 1, 1, 1, 1, DateRange::range(DateValue(2024, 3, 5), DateValue(2024, 3, 6))));
    EXPECT_EQ(index.document.subsectionNestingDepth, 2);
    EXPECT_EQ(index.document.directSubsectionCount, 0);
    EXPECT_EQ(index.document.recursiveSubsectionCount, 1);
}

TEST(ContentSummaryIndex, AParentCycleEndsTheWalk)
{
    const ContentSummaryIndex index = rebuilt({}, { section("S1", "S2"), section("S2", "S1") });
    EXPECT_EQ(index.summary(summarySid("S1")).recursiveSubsectionCount, 1);
    EXPECT_EQ(index.summary(summarySid("S2")).recursiveSubsectionCount, 1);
    EXPECT_EQ(index.document.recursiveSubsectionCount, 2);
}

// S1 > S2 > S3 > S1 around, S4 below S1, one event in each: each section
// on the circle gets the figures of the other two and of S4, as a walk up
// from each section that stops where it has been gives them.
TEST(ContentSummaryIndex, ACycleGivesEachMemberTheOthersAndWhatHangsBelow)
{
    const DateValue day(2024, 3, 5);
    const DateValue later(2024, 5, 1);
    const ContentSummaryIndex index = rebuilt(
        { point("E1", "S1", day), point("E2", "S2", day), point("E3", "S3", day), point("E4", "S4", later) },
        { section("S1", "S2"), section("S2", "S3"), section("S3", "S1"), section("S4", "S1") });
    const DateRange both = DateRange::range(day, DateValue(2024, 5, 2));
    for (const char* member : { "S1", "S2", "S3" }) {
        const ContentSummary figures = index.summary(summarySid(member));
        EXPECT_EQ(figures.recursiveEventCount, 4) << member;
        EXPECT_EQ(figures.recursiveSubsectionCount, 3) << member;
        EXPECT_EQ(figures.dateRange, both) << member;
    }
    EXPECT_EQ(index.summary(summarySid("S1")).directSubsectionCount, 2);
    EXPECT_EQ(index.summary(summarySid("S2")).directSubsectionCount, 1);
    EXPECT_EQ(index.summary(summarySid("S4")),
        summary(1, 1, 0, 0, 0, DateRange::range(later, DateValue(2024, 5, 2))));
    EXPECT_EQ(index.document.recursiveEventCount, 4);
    EXPECT_EQ(index.document.recursiveSubsectionCount, 4);
    EXPECT_EQ(index.document.directSubsectionCount, 0);
    EXPECT_EQ(index.document.dateRange, both);
}

TEST(ContentSummaryIndex, ASectionThatIsItsOwnParentPassesNothingOn)
{
    const ContentSummaryIndex index
        = rebuilt({ point("E1", "S1", DateValue(2024, 3, 5)) }, { section("S1", "S1") });
    EXPECT_EQ(index.summary(summarySid("S1")).recursiveSubsectionCount, 0);
    EXPECT_EQ(index.summary(summarySid("S1")).directSubsectionCount, 0);
    EXPECT_EQ(index.summary(summarySid("S1")).recursiveEventCount, 1);
    EXPECT_EQ(index.document.subsectionNestingDepth, 1);
}

// Each ancestor is settled once: a chain ten thousand deep.
TEST(ContentSummaryIndex, ADeepChainPassesItsFiguresToTheTop)
{
    constexpr int depth = 10000;
    QList<Section> chain;
    for (int i = 1; i <= depth; ++i) {
        Section s;
        s.id = SectionID(QStringLiteral("S%1").arg(i));
        if (i > 1)
            s.parentID = SectionID(QStringLiteral("S%1").arg(i - 1));
        chain.append(s);
    }
    const DateValue day(2024, 3, 5);
    const DateRange oneDay = DateRange::range(day, DateValue(2024, 3, 6));
    const ContentSummaryIndex index = rebuilt({ point("E1", "S10000", day) }, chain);
    EXPECT_EQ(index.summary(summarySid("S1")), summary(0, 1, 1, depth - 1, depth - 1, oneDay));
    EXPECT_EQ(index.summary(summarySid("S9999")), summary(0, 1, 1, 1, 1, oneDay));
    EXPECT_EQ(index.document, summary(0, 1, 1, depth, depth, oneDay));
}

TEST(ContentSummaryIndex, DiffersInOneSectionsRangeEnd)
{
    const ContentSummaryIndex a
        = rebuilt({ span("E1", "S1", DateValue(2024, 3, 5), DateValue(2024, 3, 8)) }, { section("S1") });
    const ContentSummaryIndex b
        = rebuilt({ span("E1", "S1", DateValue(2024, 3, 5), DateValue(2024, 3, 9)) }, { section("S1") });
    EXPECT_NE(a, b);
}

// Sections in order, looked up by a scan.
struct SectionList {
    QList<Section> list;
    auto begin() const { return list.cbegin(); }
    auto end() const { return list.cend(); }
    std::optional<Section> lookup(const SectionID& id) const
    {
        for (const Section& s : list) {
            if (s.id == id)
                return s;
        }
        return std::nullopt;
    }
};

TEST(ContentSummaryTracker, GivesWhatAFullRebuildGivesAfterEveryEdit)
{
    // Random edits of events in a small tree; after each one the tracked
    // index must equal a rebuild from scratch.
    const QList<Section> sections { section("A"), section("B", "A"), section("C", "B"),
        section("D", "gone") };
    const std::array<std::optional<const char*>, 6> places { std::nullopt, "A", "B", "C", "D", "missing" };
    const TimeContext context = TimeContext::standard();
    std::mt19937 random(7);
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    auto makeEvent = [&](int n) {
        const QByteArray id = "E" + QByteArray::number(n);
        const std::optional<const char*> place = places.at(std::size_t(pick(int(places.size()))));
        const DateValue start(2000 + pick(5), 1 + pick(12), 1 + pick(28));
        return pick(2) == 0
            ? point(id.constData(), place, start)
            : span(id.constData(), place, start, context.add(1 + pick(40), TimeUnit::day, start));
    };

    QHash<int, Event> events;
    ContentSummaryTracker tracker;
    tracker.reset(QList<Event> {}, context);
    for (int step = 0; step < 400; ++step) {
        const int n = pick(30);
        if (const auto it = events.constFind(n); it != events.cend()) {
            tracker.remove(*it);
            events.remove(n);
        }
        if (pick(3) != 0) {
            const Event event = makeEvent(n);
            tracker.add(event);
            events.insert(n, event);
        }
        ContentSummaryIndex expected;
        expected.update(events.values(), sections, context);
        ASSERT_EQ(tracker.index(SectionList { sections }), expected) << "after step " << step;
    }
}

} // namespace
} // namespace vellumark
