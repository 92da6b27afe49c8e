/*
 * Runs event filters against hand-built events and checks which ones match. Most tests build an
 * event with FilterFixture and a criterion with an EventFilter factory, then hand both to
 * eventMatches along with a list of sections. Later tests go up a level: sectionChain works out
 * such a list from parent links, and eventsMatching walks a whole collection of sections and
 * events. One test holds eventCannotMatch, a quick rejection by text signature, against the full
 * evaluation, because a wrong rejection would hide a matching event.
 */
#include "FilterFixture.h"

#include <VellumarkCore/filter/EventFilterEvaluation.h>
#include <VellumarkCore/filter/TextSearchKeyCache.h>

#include "support/QStringPrinting.h"

#include <gtest/gtest.h>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using test::FilterFixture;
using F = EventFilter;
using SectionID = DocumentElementID<Section>;

// An engaged optional around an empty list: the sections are known and there are none. This is
// distinct from std::nullopt, which SectionCriteriaNeedSections passes separately.
const std::optional<QList<Section>> noSections = QList<Section>();

// Starts from a point without a section and adds one property value, so a failing check can be
// traced to that value. The id is not looked up here, which lets a test store a value of any type
// under any property.
Event withValue(const F::PropertyID& id, CustomPropertyValue value)
{
    Event event = FilterFixture::point("E", "x", "2024-01-01", nullptr);
    event.customProperties.props.insert(id, std::move(value));
    return event;
}

// With no members, "all of" holds because nothing fails, and "any of" fails because nothing holds.
// Code that builds member lists has to allow for this difference.
TEST(EventFilterEvaluation, EmptyListsOfMembers)
{
    const Event event = FilterFixture::point("E", "x", "2024-01-01", nullptr);
    EXPECT_TRUE(eventMatches(event, F::allof({}), noSections));
    EXPECT_FALSE(eventMatches(event, F::anyof({}), noSections));
}

// Separates three states that are easy to confuse: no stored value, a stored empty string and a
// stored value of another type. The first two behave alike, while a number fails every string
// criterion tried here, even those with an empty pattern.
TEST(EventFilterEvaluation, StringPropertyCriteria)
{
    const auto p = FilterFixture::status();
    const Event noValue = FilterFixture::point("E", "x", "2024-01-01", nullptr);
    const Event emptyText = withValue(p, CustomPropertyValue::string(QString()));
    const Event text = withValue(p, CustomPropertyValue::string(QStringLiteral("Done")));
    const Event number = withValue(p, CustomPropertyValue::number(3));

    const F equalsEmpty = F::customStringPropertyEquals(p, QString());
    EXPECT_TRUE(eventMatches(noValue, equalsEmpty, noSections));
    EXPECT_TRUE(eventMatches(emptyText, equalsEmpty, noSections));
    EXPECT_FALSE(eventMatches(text, equalsEmpty, noSections));
    EXPECT_FALSE(eventMatches(number, equalsEmpty, noSections));
    // Equality folds case but still needs the whole value; the contains check further down accepts
    // "ON" as a part of "Done".
    EXPECT_TRUE(eventMatches(text, F::customStringPropertyEquals(p, QStringLiteral("dONE")), noSections));
    // The number 3 is not converted to the text "3" for the comparison.
    EXPECT_FALSE(eventMatches(number, F::customStringPropertyEquals(p, QStringLiteral("3")), noSections));

    // An empty pattern is contained in any text and in a missing value, yet the number still
    // fails. Returning true early for an empty pattern, before looking at the value's type, would
    // break that last case.
    const F containsEmpty = F::customStringPropertyContains(p, QString());
    EXPECT_TRUE(eventMatches(noValue, containsEmpty, noSections));
    EXPECT_TRUE(eventMatches(text, containsEmpty, noSections));
    EXPECT_FALSE(eventMatches(number, containsEmpty, noSections));
    EXPECT_TRUE(eventMatches(text, F::customStringPropertyContains(p, QStringLiteral("ON")), noSections));
    EXPECT_FALSE(eventMatches(noValue, F::customStringPropertyContains(p, QStringLiteral("on")), noSections));

    // A definition that does not exist acts as no value.
    const F::PropertyID missing(QStringLiteral("P99"));
    EXPECT_TRUE(eventMatches(text, F::customStringPropertyEquals(missing, QString()), noSections));
}

// The range 1 to 5 is closed, so 1 and 5 match and 5.01 does not. The string "3" fails although
// its digits lie within the range, and so does an event that has no value at all.
TEST(EventFilterEvaluation, NumberRangeIncludesBothBounds)
{
    const auto p = FilterFixture::budget();
    const F range = F::customNumericPropertyInRange(p, { 1, 5 });
    EXPECT_TRUE(eventMatches(withValue(p, CustomPropertyValue::number(1)), range, noSections));
    EXPECT_TRUE(eventMatches(withValue(p, CustomPropertyValue::number(5)), range, noSections));
    EXPECT_FALSE(eventMatches(withValue(p, CustomPropertyValue::number(5.01)), range, noSections));
    EXPECT_FALSE(
        eventMatches(withValue(p, CustomPropertyValue::string(QStringLiteral("3"))), range, noSections));
    EXPECT_FALSE(eventMatches(FilterFixture::point("E", "x", "2024-01-01", nullptr), range, noSections));
}

TEST(EventFilterEvaluation, TextIgnoresDiacriticsAndTagsAreExact)
{
    const Event titled = FilterFixture::point("E1", "Café", "2024-01-01", nullptr);
    Event tagged = FilterFixture::point("E2", "x", "2024-01-01", nullptr);
    tagged.tags = { QString::fromUtf8("Cafés") };
    // The two events reach the text check by different routes: "Café" is in the first one's title
    // and "Cafés" in the second one's tag. Searching for "cafe" finds both, ignoring case and
    // accents and accepting a part of a word, while hasTag with the same letters finds neither.
    for (const Event& event : { titled, tagged }) {
        EXPECT_TRUE(eventMatches(event, F::textContains(QStringLiteral("cafe")), noSections));
        EXPECT_FALSE(eventMatches(event, F::hasTag(QStringLiteral("cafe")), noSections));
    }
    // No tag is stored on this event. The match has to come from the "#plan" written in the title,
    // and such tags are compared with case, as "Plan" shows.
    Event inlineTag = FilterFixture::point("E3", "see #plan", "2024-01-01", nullptr);
    EXPECT_TRUE(eventMatches(inlineTag, F::hasTag(QStringLiteral("plan")), noSections));
    EXPECT_FALSE(eventMatches(inlineTag, F::hasTag(QStringLiteral("Plan")), noSections));
    // Stored tags match by canonical equivalence.
    tagged.tags = { QStringLiteral("cafe\u0301") };
    // The stored tag ends in "e" plus a combining accent (five UTF-16 units) and the filter uses
    // the single accented letter (four). A plain comparison of units would miss this match.
    EXPECT_TRUE(eventMatches(tagged, F::hasTag(QStringLiteral("caf\u00E9")), noSections));
}

// The signature of an event's texts rules it out only where a text criterion
// it must meet cannot be met; it never rules out an event that matches.
TEST(EventFilterEvaluation, SignaturesRuleOutOnlyWhatCannotMatch)
{
    Event event = FilterFixture::point("E", "Row 12 from the export", "2024-01-01", nullptr);
    event.tags = { QStringLiteral("kind3") };
    // Bits can be compared only with bits made by the same weights, so the signature below carries
    // the address of this object along with the bits.
    const LocalizedWeightBits& madeBy = TextSearchKeyCache::forThisThread().weightBits();
    // Joining the bits with "or" makes one signature for title, description and tag together. A
    // word found in any of them stays covered, which is why "kind" is not ruled out although only
    // the tag has it.
    const EventTextBits bits { madeBy.of(event.title.string()) | madeBy.of(event.description.string())
            | madeBy.of(event.tags.values().front()),
        &madeBy };
    // Neither the title nor the tag contains the letter "a", while "kind" is part of the tag
    // "kind3". The third criterion is true for this event but concerns no text, so a signature
    // cannot decide it.
    const F lacking = F::textContains(QStringLiteral("a"));
    const F held = F::textContains(QStringLiteral("kind"));
    const F other = F::isType(event.durationType());
    const struct {
        const char* name;
        F filter;
        // False means undecided, not that the event matches. The negated row shows why caution is
        // needed: a lacking word makes the negation true, so ruling the event out would lose a
        // match. An empty "any of" matches nothing, yet is left to the full evaluation.
        bool ruledOut;
    } cases[] = {
        { "lacking_word", lacking, true },
        { "word_in_a_tag", held, false },
        { "all_of_with_a_lacking_word", F::allof({ held, lacking }), true },
        { "any_of_with_a_held_word", F::anyof({ lacking, held }), false },
        { "any_of_lacking_words", F::anyof({ lacking, F::textContains(QStringLiteral("zq")) }), true },
        { "any_of_with_another_criterion", F::anyof({ lacking, other }), false },
        { "not_a_lacking_word", F::not_(lacking), false },
        { "no_member", F::anyof({}), false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(eventCannotMatch(c.filter, bits), c.ruledOut);
        // The check runs one way. An event that is ruled out must fail the full evaluation, but
        // one that is not ruled out may fail it too.
        if (eventCannotMatch(c.filter, bits)) {
            EXPECT_FALSE(eventMatches(event, c.filter, noSections));
        }
    }
    // Without what made them, signatures tell nothing.
    EXPECT_FALSE(eventCannotMatch(lacking, { bits.bits, nullptr }));
}

// The type follows from how the end is defined. The first two events are built with an end four
// days after the start, and replacing endFormula is enough to make them points.
TEST(EventFilterEvaluation, DurationType)
{
    Event point = FilterFixture::span("E1", "x", "2024-01-01", "2024-01-05", nullptr);
    point.endFormula = DateFormula::eventStartDate();
    Event sameFormula = FilterFixture::span("E2", "x", "2024-01-01", "2024-01-05", nullptr);
    // Zero days added to the event's own start formula is written differently from eventStartDate,
    // but comes to the same day and so also counts as a point.
    sameFormula.endFormula = DateFormula::adding(0, TimeUnit::day, sameFormula.dateFormula);
    const Event span = FilterFixture::span("E3", "x", "2024-01-01", "2024-01-05", nullptr);
    const F isPoint = F::isType(EventDurationType::point);
    EXPECT_TRUE(eventMatches(point, isPoint, noSections));
    EXPECT_TRUE(eventMatches(sameFormula, isPoint, noSections));
    EXPECT_FALSE(eventMatches(span, isPoint, noSections));
    EXPECT_TRUE(eventMatches(span, F::isType(EventDurationType::span), noSections));
}

TEST(EventFilterEvaluation, DayComparisons)
{
    const DateValue d(2024, 5, 10);
    // A span's end day is exclusive here. With 10 May as the limit, a span ending on 11 May still
    // covers the 10th and matches, while one ending on 10 May has its last day on the 9th and does
    // not. A point on 10 May occupies that day and matches.
    const F onOrAfter = F::endsOnOrAfter(d);
    EXPECT_TRUE(eventMatches(
        FilterFixture::span("E", "x", "2024-05-08", "2024-05-11", nullptr), onOrAfter, noSections));
    EXPECT_FALSE(eventMatches(
        FilterFixture::span("E", "x", "2024-05-08", "2024-05-10", nullptr), onOrAfter, noSections));
    const Event startsOnD = FilterFixture::point("E", "x", "2024-05-10", nullptr);
    EXPECT_TRUE(eventMatches(startsOnD, onOrAfter, noSections));
    // The comparison is strict: a start on 10 May is not before 10 May, a start on 9 May is.
    EXPECT_FALSE(eventMatches(startsOnD, F::startsBefore(d), noSections));
    EXPECT_TRUE(
        eventMatches(FilterFixture::point("E", "x", "2024-05-09", nullptr), F::startsBefore(d), noSections));
}

TEST(EventFilterEvaluation, SectionCriteriaNeedSections)
{
    const Event event = FilterFixture::point("E", "x", "2024-01-01", nullptr);
    Section tagged = FilterFixture::section("S1", "Projects");
    tagged.tags = { QStringLiteral("client") };
    // The event has no section of its own, so the answer rests on the list passed in. Unknown
    // sections and an empty list both fail. In the last check the inner section "Sub" does not fit
    // and its parent S1 does, so the whole list has to be searched, not just its first entry.
    for (const F& filter : { F::withinSectionMatching(QStringLiteral("Projects")),
             F::withinSectionWithTag(QStringLiteral("client")) }) {
        EXPECT_FALSE(eventMatches(event, filter, std::nullopt));
        EXPECT_FALSE(eventMatches(event, filter, noSections));
        EXPECT_TRUE(eventMatches(
            event, filter, QList<Section> { FilterFixture::section("S2", "Sub", "S1"), tagged }));
    }
}

TEST(EventFilterEvaluation, SectionChainStopsAtMissingParentAndLoops)
{
    const FilterFixture fixture;
    const auto& byID = fixture.sections;
    // Joins the ids in chain order, so the checks cover order as well as content. The chain starts
    // at the given section and goes outwards: S2, then its parent S1.
    const auto titles = [](const QList<Section>& chain) {
        QStringList ids;
        for (const Section& s : chain)
            ids.append(s.id.rawValue());
        return ids.join(QLatin1Char(' '));
    };
    EXPECT_EQ(titles(sectionChain(SectionID(QStringLiteral("S2")), byID)), QStringLiteral("S2 S1"));
    EXPECT_EQ(titles(sectionChain(SectionID(QStringLiteral("S4")), byID)), QStringLiteral("S4"));
    EXPECT_EQ(titles(sectionChain(SectionID(QStringLiteral("S7")), byID)), QString());
    EXPECT_EQ(titles(sectionChain(std::nullopt, byID)), QString());

    // A damaged document whose parents loop.
    QHash<SectionID, Section> looped;
    looped.insert(SectionID(QStringLiteral("A")), FilterFixture::section("A", "a", "B"));
    looped.insert(SectionID(QStringLiteral("B")), FilterFixture::section("B", "b", "A"));
    // A leads to B and B back to A. The chain ends before repeating a section, so each appears
    // once; following parents without that check would not terminate.
    EXPECT_EQ(titles(sectionChain(SectionID(QStringLiteral("A")), looped)), QStringLiteral("A B"));
}

TEST(EventFilterEvaluation, EventsOfLoopedSectionsAreNotListed)
{
    // Works on its own fixture, as both collections are replaced below. They are copied out to
    // plain hashes, extended and wrapped again.
    FilterFixture fixture;
    QHash<SectionID, Section> sections = fixture.sections.byKey().toHash();
    sections.insert(SectionID(QStringLiteral("A")), FilterFixture::section("A", "a", "B"));
    sections.insert(SectionID(QStringLiteral("B")), FilterFixture::section("B", "b", "A"));
    fixture.sections = DocumentElementCollection<Section>(sections);
    QHash<DocumentElementID<Event>, Event> events = fixture.events.byKey().toHash();
    const Event looped = FilterFixture::point("E9", "x", "2024-01-01", "A");
    events.insert(looped.id, looped);
    fixture.events = DocumentElementCollection<Event>(events);
    // A and B are each other's parent, so no path from a top-level section reaches them, and E9
    // inside A is left out. The other events keep their usual order.
    EXPECT_EQ(FilterFixture::ids(eventsMatching(F::any(), fixture.events, fixture.sections)),
        QStringLiteral("E3 E5 E1 E2"));
}

TEST(EventFilterEvaluation, DeepSectionTreeIsWalked)
{
    // 20 000 nested sections with an event at the bottom.
    QHash<SectionID, Section> sections;
    std::optional<SectionID> parent;
    // Each section takes the previous one as its parent: S0 has none and S19999 is the innermost.
    // A walk that recursed once per level could exhaust the stack at this depth.
    for (int i = 0; i < 20000; ++i) {
        Section section;
        section.id = SectionID(QStringLiteral("S%1").arg(i));
        section.parentID = parent;
        sections.insert(section.id, section);
        parent = section.id;
    }
    // After the loop, parent holds the id of the last section made, which puts the event at the
    // very bottom. Finding it proves that the walk got through all levels.
    const Event event
        = FilterFixture::point("E1", "x", "2024-01-01", nullptr).setting(&Event::sectionID, parent);
    QHash<DocumentElementID<Event>, Event> events;
    events.insert(event.id, event);
    EXPECT_EQ(eventsMatching(F::any(), DocumentElementCollection<Event>(events),
                  DocumentElementCollection<Section>(sections))
                  .size(),
        1);
}

} // namespace VELLUMARK_FILE_SCOPE
} // namespace vellumark
