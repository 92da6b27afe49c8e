/*
 * Checks a collection that keeps its elements in sorted order and also finds them through an index
 * by identifier, with copies that share storage but must behave as separate values. Small builders
 * make events and property definitions, and expectConsistent tests that order and index agree
 * after an edit. The larger tests obtain the expected result by another route, such as a stable
 * sort, single edits or a plain map, and compare the collection with it. Many tests also hold a
 * copy through the edits to see that it stays as it was. The parameterized suites run one test
 * body over a table of ways to build or change a collection.
 */
#include <VellumarkCore/customprops/CustomPropertyDef.h>
#include <VellumarkCore/elements/DocumentElementCollection.h>
#include <VellumarkCore/elements/Event.h>
#include <VellumarkCore/styles/TimeIndexStyle.h>

#include "support/CaseNames.h"
#include "support/LogProbe.h"
#include "support/QStringPrinting.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <random>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using namespace Qt::StringLiterals;
using Events = DocumentElementCollection<Event>;
using ID = DocumentElementID<Event>;
using Definitions = DocumentElementCollection<CustomPropertyDef>;
using DefinitionID = DocumentElementID<CustomPropertyDef>;

// Builds an event of a single day: start and end are the same date, and the formula is derived
// from it, so all three agree until a test edits one. Leaving out the track gives an event that
// sorts after the tracked ones of its day.
Event eventOn(const QString& id, DateValue date, std::optional<std::int64_t> track = std::nullopt)
{
    return Event { .id = ID(id),
        .dateFormula = DateFormula::fromDateValue(date),
        .date = date,
        .end = date,
        .track = track };
}
Event eventOn(const char* id, DateValue date, std::optional<std::int64_t> track = std::nullopt)
{
    // fromUtf8 copies the bytes, so callers may pass a qPrintable pointer, which stays valid only
    // until the end of the full expression that made it.
    return eventOn(QString::fromUtf8(id), date, track);
}

// The sequence is the order key here. Name plays no part in the tests' expected positions, so it
// can mark which of several elements with the same identifier survived.
CustomPropertyDef definition(const char* id, std::int64_t sequence, const char* name = "")
{
    return CustomPropertyDef { .id = DefinitionID(QString::fromUtf8(id)),
        .sequence = sequence,
        .name = QString::fromUtf8(name),
        .type = {} };
}

template <class Collection> QStringList idsInOrder(const Collection& collection)
{
    // Collects the raw text, so a wrong order shows up in a failure message as a readable list of
    // identifiers instead of whole elements.
    QStringList ids;
    for (const auto& element : collection.inOrder())
        ids.append(element.id.rawValue());
    return ids;
}

// Events without track numbers, spread over sixty days of 2000.
Events untrackedEventsOfCount(int count)
{
    // The day repeats after 60 steps, the least common multiple of 12 and 5: E0, E60 and E120 all
    // fall on 1 January. Having no track, such events are ordered by identifier text. Every date
    // lies in 2000, which lets other tests place events before or after all of these by choosing
    // another year.
    QList<Event> list;
    for (int i = 0; i < count; ++i)
        list.append(eventOn(QStringLiteral("E%1").arg(i), DateValue(2000, 1 + i % 12, 1 + i % 5)));
    return Events(list);
}

// The invariants: the order and the index hold the same elements once each,
// and the order is sorted.
template <class Collection> void expectConsistent(const Collection& collection)
{
    using Element = std::decay_t<decltype(collection[0])>;
    // Equal sizes alone prove little. Together with the two checks in the loop, that no identifier
    // repeats and that each one is found in the index, they show that the index holds nothing
    // beyond what the order holds.
    EXPECT_EQ(collection.byKey().size(), collection.count());
    QSet<typename Collection::ID> seen;
    for (qsizetype i = 0; i < collection.count(); ++i) {
        const Element& element = collection[i];
        EXPECT_FALSE(seen.contains(element.id)) << element.id.rawValue().toStdString();
        seen.insert(element.id);
        const Element* indexed = collection.byKey().find(element.id);
        // A fatal assertion returns from this function only, not from the calling test. It is
        // needed because the failure messages and checks that follow make sense only for an
        // element the index has found.
        ASSERT_NE(indexed, nullptr);
        // Not a copy: the index holds the very element of the order.
        EXPECT_EQ(indexed, &element) << element.id.rawValue().toStdString();
        if (i > 0) {
            // Asks only that an element does not sort before its predecessor, so ties pass. The
            // order within a run of ties has to be checked by comparing identifier lists.
            EXPECT_FALSE(Element::sortsBefore(element, collection[i - 1]));
        }
    }
}

TEST(EventOrder, StartDayThenTrackAbsentLastThenIdentifierText)
{
    // The events go in out of order on purpose. E3 leads its day because it has a track, and E10
    // comes before E9 because identifiers compare as text, where "1" precedes "9". The years -44
    // and 0 check that dates sort by value across the start of the era.
    Events events;
    events.insertOrReplace(eventOn("E9", DateValue(2020, 1, 5)));
    events.insertOrReplace(eventOn("E10", DateValue(2020, 1, 5)));
    events.insertOrReplace(eventOn("E3", DateValue(2020, 1, 5), 2));
    events.insertOrReplace(eventOn("E4", DateValue(2019, 12, 31), 7));
    events.insertOrReplace(eventOn("E5", DateValue(-44, 1, 1)));
    events.insertOrReplace(eventOn("E6", DateValue(0, 1, 1)));
    EXPECT_EQ(idsInOrder(events), (QStringList { "E5", "E6", "E4", "E3", "E10", "E9" }));
    EXPECT_EQ(events.byKey().size(), 6);
}

// Built from an unordered list, a collection sorts on its order's keys and
// falls back to the identifiers on ties; the result is the element order.
TEST(EventOrder, SortingAListKeepsTheElementOrder)
{
    // The fixed seed repeats the same generator sequence on each run. The ranges are narrow: 5
    // years, 12 months and 3 days give 180 dates for 3000 events, so ties on the date are certain
    // and the track and identifier have to decide.
    std::mt19937 random(11);
    QList<Event> shuffled;
    for (int i = 0; i < 3000; ++i) {
        const DateValue day(int(random() % 5) - 2, 1 + int(random() % 12), 1 + int(random() % 3));
        const std::optional<std::int64_t> track
            = random() % 3 == 0 ? std::nullopt : std::optional<std::int64_t>(int(random() % 5) - 1);
        // Identifiers that differ early, late, past a long shared start, in
        // composed and decomposed accents and above U+FFFF.
        static const QStringList stems { u"E"_s, u"Identifier shared by many "_s, u"\u00e9"_s, u"e\u0301x"_s,
            u"\U0001F600"_s, u"\uFF21"_s };
        // Multiplying by 7, which shares no factor with 3000, gives every i a different number: 0,
        // 7, 14 and so on, wrapping to 1 at i = 429. All identifiers are therefore distinct, while
        // their numbers do not arrive in rising order.
        shuffled.append(eventOn(stems.at(i % stems.size()) + QString::number(i * 7 % 3000), day, track));
    }
    // The reference order comes from sorting the plain list with the element's own comparison,
    // independently of the way the collection sorts when it is built.
    QList<Event> expected = shuffled;
    std::stable_sort(expected.begin(), expected.end(), &Event::sortsBefore);
    const Events events(shuffled);
    EXPECT_TRUE(events.inOrder() == expected);
    expectConsistent(events);
}

TEST(DocumentElementCollection, ReplacingMovesOnlyWhenTheOrderKeyChanges)
{
    Events events;
    for (int day = 1; day <= 9; ++day)
        events.insertOrReplace(eventOn(qPrintable(QStringLiteral("E%1").arg(day)), DateValue(2020, 1, day)));

    // Changes the date alone and leaves the formula on day 2, so the move that follows shows that
    // the order goes by the date. On day 7 the event ties with E7 and lands before it, since "E2"
    // precedes "E7" as text.
    Event later = *events.lookup(ID("E2"));
    later.date = DateValue(2020, 1, 7);
    events.insertOrReplace(later);
    EXPECT_EQ(idsInOrder(events), (QStringList { "E1", "E3", "E4", "E5", "E6", "E2", "E7", "E8", "E9" }));

    // The end formula is not part of the order key, so E5 has to keep position 3. The new content
    // must still arrive in both places, which is why the index and the order are each read
    // afterwards.
    Event retitled = *events.lookup(ID("E5"));
    retitled.endFormula = DateFormula::adding(1, TimeUnit::day, DateFormula::eventStartDate());
    events.insertOrReplace(retitled);
    EXPECT_EQ(idsInOrder(events), (QStringList { "E1", "E3", "E4", "E5", "E6", "E2", "E7", "E8", "E9" }));
    EXPECT_EQ(events.lookup(ID("E5")), retitled);
    EXPECT_TRUE(events.inOrder()[3] == retitled);
}

TEST(DocumentElementCollection, PlaceholderIdentifiersAreNeverAdded)
{
    // An empty identifier and one that begins with an asterisk are both dropped silently. The
    // collection stays empty, so the lookups below also cover the answers for an absent
    // identifier: an empty optional, not an error.
    Events events;
    events.insertOrReplace(eventOn("", DateValue(2020, 1, 1)));
    events.insertOrReplace(eventOn("*new", DateValue(2020, 1, 1)));
    EXPECT_TRUE(events.isEmpty());
    EXPECT_EQ(events.lookup(std::nullopt), std::nullopt);
    EXPECT_EQ(events.lookup(ID("E1")), std::nullopt);
    EXPECT_EQ(events.positionOf(ID("E1")), std::nullopt);
    EXPECT_EQ(events.neighborOf(ID("E1")), std::nullopt);
    EXPECT_TRUE(events.ids().isEmpty());
}

TEST(DocumentElementCollection, BuildingFromAnIndexSortsIt)
{
    // The hash has no useful order, so the sorted result can come only from the dates: 2020 for
    // E3, 2021 for E2 and 2022 for E1.
    QHash<ID, Event> byKey;
    for (const Event& event : { eventOn("E2", DateValue(2021, 1, 1)), eventOn("E1", DateValue(2022, 1, 1)),
             eventOn("E3", DateValue(2020, 1, 1)) })
        byKey.insert(event.id, event);
    const Events events(byKey);
    EXPECT_EQ(idsInOrder(events), (QStringList { "E3", "E2", "E1" }));
    EXPECT_TRUE(events.byKey() == byKey);
}

TEST(DocumentElementCollection, BuildingFromElementsCombinesRepeatedIdentifiers)
{
    // Without a combining function the first element given wins. P1 keeps sequence 5 and therefore
    // sorts after P2, whose sequence is 1.
    const Definitions kept(
        { definition("P1", 5, "first"), definition("P2", 1), definition("P1", 0, "second") });
    EXPECT_EQ(idsInOrder(kept), (QStringList { "P2", "P1" }));
    EXPECT_EQ(kept.lookup(DefinitionID("P1"))->name, "first");
    expectConsistent(kept);

    // Here the later element replaces the earlier one. P1 takes sequence 0 and moves ahead of P2,
    // which shows that sorting uses the combined element and not the one first given.
    const Definitions replaced(
        { definition("P1", 5, "first"), definition("P2", 1), definition("P1", 0, "second") },
        [](const CustomPropertyDef&, const CustomPropertyDef& incoming) { return incoming; });
    EXPECT_EQ(idsInOrder(replaced), (QStringList { "P1", "P2" }));
    EXPECT_EQ(replaced[0].name, "second");
    expectConsistent(replaced);
}

// Elements that tie in the order keep the order they were given in; an
// identifier given again, however often, is combined where it first stood.
TEST(DocumentElementCollection, CombinedElementsTakeTheFirstPlaceAmongTies)
{
    QList<CustomPropertyDef> given;
    // All definitions share sequence 1, so nothing but the order of the list can decide their
    // places. Sorting by identifier text would put P10 right after P1 and fail the loop below.
    for (int i = 0; i < 200; ++i)
        given.append(definition(QStringLiteral("P%1").arg(i).toUtf8().constData(), 1, "first"));
    given.append(definition("P7", 1, "second"));
    given.append(definition("P150", 1, "second"));
    given.append(definition("P7", 1, "third"));
    // Joining the names records each call and its argument order. P7 is given three times and must
    // become "first+second+third", so the result of one combination has to be the existing element
    // of the next.
    const Definitions combined(given, [](const CustomPropertyDef& existing, const CustomPropertyDef& incoming) {
        return CustomPropertyDef { existing.id, existing.sequence, existing.name + "+" + incoming.name, {} };
    });
    ASSERT_EQ(combined.count(), 200);
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(combined[i].id.rawValue(), QStringLiteral("P%1").arg(i));
    EXPECT_EQ(combined.lookup(DefinitionID("P7"))->name, "first+second+third");
    EXPECT_EQ(combined.lookup(DefinitionID("P150"))->name, "first+second");
    EXPECT_EQ(combined.lookup(DefinitionID("P8"))->name, "first");
    expectConsistent(combined);
}

// A copy edited after the collection it was copied from is gone still
// finds every element it holds, the replaced and removed ones excepted.
TEST(DocumentElementCollection, ACopyOutlivesItsOriginal)
{
    // Held by pointer so that the original can be destroyed while the copy lives on. Whatever
    // storage the two shared must then be kept alive by the copy alone.
    auto original = std::make_unique<Events>(untrackedEventsOfCount(3000));
    Events copy = *original;
    original.reset();
    QList<ID> removing;
    QList<Event> moving;
    // Removes E0, E7, E14 and so on, and moves the neighbour of each, E1, E8, E15, to 2001. The
    // two sets never meet, and the highest moved identifier, E2997, already exists, so the moves
    // replace without adding. The count falls by the 429 removals alone, to 2571.
    for (int i = 0; i < 3000; i += 7) {
        removing.append(ID(QStringLiteral("E%1").arg(i)));
        moving.append(eventOn(QStringLiteral("E%1").arg(i + 1), DateValue(2001, 1 + i % 12, 9), i));
    }
    copy.removeIDs(removing);
    copy.insertOrReplaceAll(moving);
    // 1999 is earlier than every other date in the copy, so the replaced E3 must come first. It
    // was not removed before, because 3 is not a multiple of 7.
    copy.insertOrReplace(eventOn("E3", DateValue(1999, 1, 1)));
    EXPECT_EQ(copy.count(), 3000 - removing.size());
    EXPECT_FALSE(copy.contains(ID("E7")));
    EXPECT_EQ(copy.lookup(ID("E8"))->track, 7);
    EXPECT_EQ(copy[0].id, ID("E3"));
    expectConsistent(copy);
}

// Every way of making or changing a collection leaves the order and the
// index holding one element each.
struct MakingCase {
    const char* name;
    // A factory instead of a ready collection, so the building happens inside the test body and
    // its failures belong to that test.
    std::function<Events()> make;
};

// GoogleTest finds this function through the namespace of its argument and uses it to print the
// parameter. Without it a failure would show the raw bytes of the struct.
void PrintTo(const MakingCase& c, std::ostream* out)
{
    *out << c.name;
}

class MakingACollection : public ::testing::TestWithParam<MakingCase> { };

TEST_P(MakingACollection, HoldsEachElementOnce)
{
    const Events events = GetParam().make();
    // An empty collection would pass the consistency check without anything being compared, so it
    // is ruled out first.
    EXPECT_FALSE(events.isEmpty());
    expectConsistent(events);
}

QList<Event> unsortedEvents()
{
    // Because 37 and 50 share no factor, the years run through all of 2000 to 2049 in mixed order:
    // 2000, 2037, 2024, 2011. Each year gets 14 of the 700 events, so ties on the date occur as
    // well.
    QList<Event> list;
    for (int i = 0; i < 700; ++i)
        list.append(eventOn(QStringLiteral("E%1").arg(i), DateValue(2000 + i * 37 % 50, 1, 1)));
    return list;
}

INSTANTIATE_TEST_SUITE_P(Cases, MakingACollection,
    ::testing::Values(MakingCase { "fromList", [] { return Events(unsortedEvents()); } },
        MakingCase { "fromListWithRepeats",
            [] {
                QList<Event> list = unsortedEvents();
                // E3 is in the list already, with the year 2011. The combining function picks the
                // incoming element, so E3 must end up with 1900 and stand once, at the front.
                list.append(eventOn("E3", DateValue(1900, 1, 1)));
                return Events(list, [](const Event&, const Event& incoming) { return incoming; });
            } },
        MakingCase { "fromIndex",
            [] {
                QHash<ID, Event> byKey;
                for (const Event& event : unsortedEvents())
                    byKey.insert(event.id, event);
                return Events(byKey);
            } },
        MakingCase { "builderOutOfOrder",
            [] {
                Events::Builder builder(10);
                for (const Event& event : unsortedEvents())
                    builder.append(event);
                // build is called on an rvalue, so the builder has to be given up with std::move
                // and is not used again.
                return std::move(builder).build();
            } },
        MakingCase { "builderWithRepeats",
            [] {
                Events::Builder builder(10);
                for (const Event& event : unsortedEvents())
                    builder.append(event);
                // A repeated identifier reaches the builder only after 700 others, with a date
                // before all of them, so it disturbs both uniqueness and order at the last moment.
                builder.append(eventOn("E3", DateValue(1900, 1, 1)));
                return std::move(builder).build();
            } },
        MakingCase { "insertedAndReplaced",
            [] {
                Events events;
                for (const Event& event : unsortedEvents())
                    events.insertOrReplace(event);
                // Two kinds of replacement: E3 moves to the very front, while E4 keeps its date,
                // since 4 * 37 % 50 is 48 and gives 2048 again. E4 gains a track and so moves only
                // within its day, ahead of the events without one.
                events.insertOrReplace(eventOn("E3", DateValue(1900, 1, 1)));
                events.insertOrReplace(eventOn("E4", DateValue(2000 + 4 * 37 % 50, 1, 1), 2));
                return events;
            } },
        MakingCase { "modifiedInPlace",
            [] {
                Events events(unsortedEvents());
                // The function answers with an empty optional for the 70 identifiers ending in 7
                // and with a locked event for the rest, so both kinds of answer are mixed through
                // the whole order.
                events.modifyEachInPlace([](Event event) -> std::optional<Event> {
                    if (event.id.rawValue().endsWith(u'7'))
                        return std::nullopt;
                    event.isLocked = true;
                    return event;
                });
                return events;
            } },
        MakingCase { "rebuilt",
            [] {
                Events events(unsortedEvents());
                // The 70 events whose identifiers end in 1 get a start in 1800, before the 2000 to
                // 2049 of the others, so the order cannot simply be carried over.
                events.modifyAll([](Event event) {
                    if (event.id.rawValue().endsWith(u'1'))
                        event.setFixedStart(DateValue(1800, 1, 1));
                    return event;
                });
                return events;
            } },
        MakingCase { "undone",
            [] {
                Events events(unsortedEvents());
                // This copy must be taken before the edits. The change is computed from it towards
                // the edited collection, so its undo record restores E1 and E2 and takes E9000
                // out.
                const Events before = events;
                events.removeIDs(QList<ID> { ID("E1"), ID("E2") });
                events.insertOrReplace(eventOn("E9000", DateValue(1999, 1, 1)));
                events.applyUndo(before.changesTo(events).undoRecord());
                return events;
            } }),
    test::PrintedName());

TEST(DocumentElementCollection, ReadingByPosition)
{
    // All three events tie on the date, so the identifiers fix the positions: E1 at 0, E2 at 1 and
    // E3 at 2.
    Events events;
    for (const char* id : { "E1", "E2", "E3" })
        events.insertOrReplace(eventOn(id, DateValue(2020, 1, 1)));
    EXPECT_EQ(events.elementAt(0)->id, ID("E1"));
    // Positions outside the range, on either side, give an empty optional, so callers need not
    // check the bounds first.
    EXPECT_EQ(events.elementAt(3), std::nullopt);
    EXPECT_EQ(events.elementAt(-1), std::nullopt);
    EXPECT_EQ(events.positionOf(ID("E3")), 2);
    // The neighbour is the following element, or the preceding one for the last element. A lone
    // element has none, as the end of this test shows.
    EXPECT_EQ(events.neighborOf(ID("E1"))->id, ID("E2"));
    EXPECT_EQ(events.neighborOf(ID("E3"))->id, ID("E2"));
    EXPECT_EQ(events.idsFrom(1).toList(), (QList<ID> { ID("E2"), ID("E3") }));
    EXPECT_TRUE(events.idsFrom(3).toList().isEmpty());
    // Identifiers come back walking backwards from the position, which is itself left out: 2 gives
    // E2 and E1. A position of -1 stands for the end and gives all three, while 0 gives none.
    EXPECT_EQ(events.idsBefore(-1).toList(), (QList<ID> { ID("E3"), ID("E2"), ID("E1") }));
    EXPECT_EQ(events.idsBefore(2).toList(), (QList<ID> { ID("E2"), ID("E1") }));
    EXPECT_TRUE(events.idsBefore(0).toList().isEmpty());
    EXPECT_EQ(events.filter([](const Event& e) { return e.id != ID("E2"); }).size(), 2);
    EXPECT_EQ(events.countWhere([](const Event& e) { return e.id == ID("E2"); }), 1);
    EXPECT_EQ(events.end() - events.begin(), 3);
    EXPECT_EQ((events.begin() + 2)->id, ID("E3"));
    EXPECT_EQ(std::prev(events.end())->id, ID("E3"));
    // A slice that reaches past the end is cut short: from position 1 only E2 and E3 are left,
    // although 5 was asked for.
    EXPECT_EQ(events.slice(1, 5).size(), 2);

    Events single;
    single.insertOrReplace(eventOn("E1", DateValue(2020, 1, 1)));
    EXPECT_EQ(single.neighborOf(ID("E1")), std::nullopt);
}

TEST(DocumentElementCollection, ForEachIDMayChangeTheCollection)
{
    Events events;
    for (const char* id : { "E1", "E2", "E3" })
        events.insertOrReplace(eventOn(id, DateValue(2020, 1, 1)));
    QStringList visited;
    // Each call removes the identifier being visited. That all three are still visited shows that
    // the walk does not depend on the collection staying unchanged. The text is recorded before
    // the removal, so the reference is read while nothing has changed yet.
    events.forEachID([&](const ID& id) {
        visited.append(id.rawValue());
        events.removeIDs(QList<ID> { id });
    });
    EXPECT_EQ(visited, (QStringList { "E1", "E2", "E3" }));
    EXPECT_TRUE(events.isEmpty());
}

// Elements whose order keys tie: replacing one must find it wherever it
// stands in the run of ties, never add a second copy.
TEST(DocumentElementCollection, ReplacingInsideARunOfTiesKeepsOneCopy)
{
    Definitions definitions;
    // Seven of the twelve definitions share sequence 1, with others scattered between them. The
    // expected list keeps insertion order inside a run, so P10 follows P0 and P9 precedes P3.
    const QList<std::int64_t> sequences { 0, 1, 1, 2, 1, 1, 3, 1, 1, 1, 0, 2 };
    for (qsizetype i = 0; i < sequences.size(); ++i)
        definitions.insertOrReplace(definition(qPrintable(QStringLiteral("P%1").arg(i)), sequences[i]));
    EXPECT_EQ(idsInOrder(definitions),
        (QStringList { "P0", "P10", "P1", "P2", "P4", "P5", "P7", "P8", "P9", "P3", "P11", "P6" }));
    for (qsizetype i = 0; i < sequences.size(); ++i) {
        // The sequence is left alone, so the order key cannot tell the replaced definition from
        // its ties. Going through all twelve covers the first, middle and last place of the runs.
        CustomPropertyDef renamed = *definitions.lookup(DefinitionID(QStringLiteral("P%1").arg(i)));
        renamed.name = QStringLiteral("renamed");
        definitions.insertOrReplace(renamed);
        expectConsistent(definitions);
        EXPECT_EQ(definitions.count(), sequences.size());
        EXPECT_TRUE(definitions.positionOf(renamed.id).has_value());
    }
    const qsizetype before = definitions.count();
    // Both come from the run of ties and are listed against their order, so the removal cannot
    // rely on being given sorted identifiers.
    definitions.removeIDs(QList<DefinitionID> { DefinitionID("P8"), DefinitionID("P2") });
    EXPECT_EQ(definitions.count(), before - 2);
    expectConsistent(definitions);
}

// Removing many identifiers at once (absent ones and repeats among them,
// and ties on the date) leaves what removing them one by one leaves, and a
// copy made before either as it was.
TEST(DocumentElementCollection, RemovingManyAtOnceAsOneByOne)
{
    Events bulk;
    for (int i = 0; i < 400; ++i)
        bulk.insertOrReplace(
            eventOn(qPrintable(QStringLiteral("E%1").arg(i)), DateValue(2020, 1, 1 + i % 7)));
    const Events before = bulk;
    const QStringList idsBefore = idsInOrder(bulk);
    // Three collections start from the same storage: one edited in bulk, one edited singly and one
    // left alone. An edit that leaked through shared storage would show up in the untouched one.
    Events single = bulk;
    QList<ID> removing;
    for (int i = 0; i < 400; i += 3)
        removing.append(ID(QStringLiteral("E%1").arg(i)));
    // Multiples of 3 from 0 to 399 make 134 identifiers, and E3 is among them already. The repeat
    // and the absent one must not count, which leaves 400 - 134 = 266 events.
    removing.append(ID("E3"));
    removing.append(ID("absent"));
    bulk.removeIDs(removing);
    for (const ID& id : removing)
        single.removeIDs(QList<ID> { id });
    expectConsistent(bulk);
    EXPECT_EQ(idsInOrder(bulk), idsInOrder(single));
    EXPECT_EQ(bulk.count(), 400 - 134);
    expectConsistent(before);
    EXPECT_EQ(idsInOrder(before), idsBefore);
    EXPECT_TRUE(before.contains(ID("E3")));
}

// The index finds, replaces and removes an element under any canonically
// equivalent spelling of its identifier, in a collection large enough to
// spread over many shards, and in a copy whose shards it still shares.
TEST(DocumentElementCollection, AnIdentifierWorksInEveryCanonicalSpelling)
{
    Events events;
    for (int i = 0; i < 3000; ++i)
        events.insertOrReplace(eventOn(QStringLiteral("E%1").arg(i), DateValue(2020, 1, 1 + i % 28)));
    events.insertOrReplace(eventOn(u"caf\u00E9"_s, DateValue(2020, 2, 1)));
    // The same word written as a plain e followed by a combining acute accent. It differs from the
    // stored text in code units and in length, so comparing or hashing the raw text would miss it.
    const ID decomposed(u"cafe\u0301"_s);
    ASSERT_TRUE(events.lookup(decomposed));
    EXPECT_EQ(events.lookup(decomposed)->date, DateValue(2020, 2, 1));

    Events copy = events;
    // Inserting under the other spelling has to replace, so the count stays at 3001. The original
    // must keep its date in February even though the copy now says March.
    copy.insertOrReplace(eventOn(u"cafe\u0301"_s, DateValue(2020, 3, 1)));
    EXPECT_EQ(copy.count(), 3001);
    EXPECT_EQ(copy.lookup(ID(u"caf\u00E9"_s))->date, DateValue(2020, 3, 1));
    EXPECT_EQ(events.lookup(decomposed)->date, DateValue(2020, 2, 1));

    // Takes out one event by its other spelling and one plain one, which brings the copy from 3001
    // to 2999. The original still holds both.
    copy.removeIDs(QList<ID> { decomposed, ID("E7") });
    expectConsistent(copy);
    EXPECT_EQ(copy.count(), 2999);
    EXPECT_FALSE(copy.contains(ID(u"caf\u00E9"_s)));
    EXPECT_TRUE(events.contains(ID(u"caf\u00E9"_s)));
    EXPECT_TRUE(events.contains(ID("E7")));
}

TEST(DocumentElementCollection, SeveralDesignsOfOneTitle)
{
    // Five built-in styles and nine added ones make the 14 that every replacement must preserve.
    // I3, I6 and I9 share one title and the other six share another, so titles tie in two runs.
    DocumentElementCollection<TimeIndexStyle> styles(TimeIndexStyle::builtIns());
    for (int i = 1; i <= 9; ++i)
        styles.insertOrReplace(TimeIndexStyle { .id = TimeIndexStyle::ID(QStringLiteral("I%1").arg(i)),
            .title = i % 3 == 0 ? QStringLiteral("Alpha") : QStringLiteral("Years"),
            .rows = {} });
    for (int i = 1; i <= 9; ++i) {
        TimeIndexStyle changed = *styles.lookup(TimeIndexStyle::ID(QStringLiteral("I%1").arg(i)));
        // Only the rows change. Identifier and title stay, so each replacement has to find the old
        // style inside its run of equal titles.
        changed.rows = { TimeIndexStyle::Row::defaultRow() };
        styles.insertOrReplace(changed);
        expectConsistent(styles);
        EXPECT_EQ(styles.count(), 14);
    }
    // The built-in styles come first, and the title "Alpha" follows them ahead of "Years", even
    // though I1 and I2 were added before I3.
    EXPECT_EQ(idsInOrder(styles).mid(0, 8),
        (QStringList { "#year", "#quarter", "#month", "#week", "#day", "I3", "I6", "I9" }));
}

TEST(DocumentElementCollection, ADefinitionWithAnExistingSequenceGoesAfterIt)
{
    Definitions definitions;
    // Unlike events, definitions do not fall back to the identifier on a tie: P0 comes after P3
    // because it was inserted later, although its text sorts first.
    definitions.insertOrReplace(definition("P1", 1));
    definitions.insertOrReplace(definition("P2", 2));
    definitions.insertOrReplace(definition("P3", 1));
    definitions.insertOrReplace(definition("P0", 1));
    EXPECT_EQ(idsInOrder(definitions), (QStringList { "P1", "P3", "P0", "P2" }));
}

TEST(DocumentElementCollection, ChangesBetweenCollections)
{
    Events older;
    for (const char* id : { "E1", "E2", "E3" })
        older.insertOrReplace(eventOn(id, DateValue(2020, 1, 1)));
    EXPECT_TRUE(older.changesTo(older).isEmpty());

    Events added = older;
    added.insertOrReplace(eventOn("E4", DateValue(2021, 1, 1)));
    // A change reads from the receiver to the argument: `old` holds what the receiver had and
    // `new_` what the argument has instead. Unchanged elements such as E1 appear in neither.
    const auto adding = older.changesTo(added);
    EXPECT_TRUE(adding.old.isEmpty());
    EXPECT_EQ(adding.new_, QList<Event> { eventOn("E4", DateValue(2021, 1, 1)) });

    Events removed = older;
    // E9 was never present, so removing it leaves no trace in the change.
    removed.removeIDs(QList<ID> { ID("E2"), ID("E9") });
    const auto removing = older.changesTo(removed);
    EXPECT_EQ(removing.old, QList<Event> { eventOn("E2", DateValue(2020, 1, 1)) });
    EXPECT_TRUE(removing.new_.isEmpty());
    EXPECT_TRUE(removing.removes(ID("E2")));
    EXPECT_FALSE(removing.removes(ID("E1")));

    Events edited = older;
    // An edited element appears on both sides, with its former version in `old` and its present
    // one in `new_`. That is why removes answers false for E3, although `old` contains it.
    edited.insertOrReplace(eventOn("E3", DateValue(2019, 1, 1)));
    const auto editing = older.changesTo(edited);
    EXPECT_EQ(editing.old, QList<Event> { eventOn("E3", DateValue(2020, 1, 1)) });
    EXPECT_EQ(editing.new_, QList<Event> { eventOn("E3", DateValue(2019, 1, 1)) });
    EXPECT_FALSE(editing.removes(ID("E3")));
    EXPECT_EQ(idsInOrder(older), (QStringList { "E1", "E2", "E3" })) << "copies are independent";
}

// Edit, take the change's undo record back, compare; then redo from the
// change the undo made.
TEST(DocumentElementCollection, DiffUndoRedoRoundTrip)
{
    Events older;
    for (int i = 0; i < 1200; ++i)
        older.insertOrReplace(
            eventOn(QStringLiteral("E%1").arg(i), DateValue(2000 + i % 30, 1 + i % 12, 1 + i % 28)));
    Events newer = older;
    // The steps of 7 and 11 overlap: E14 is first moved and then removed. The change compares the
    // two end states, so it must carry the original E14 and not the moved one, or the undo would
    // bring back the wrong date.
    for (int i = 0; i < 1200; i += 7) {
        Event event = *newer.lookup(ID(QStringLiteral("E%1").arg(i)));
        event.date = DateValue(1990 + i % 50, 6, 1);
        newer.insertOrReplace(event);
    }
    QList<ID> removing;
    for (int i = 3; i < 1200; i += 11)
        removing.append(ID(QStringLiteral("E%1").arg(i)));
    newer.removeIDs(removing);
    for (int i = 0; i < 40; ++i)
        newer.insertOrReplace(eventOn(QStringLiteral("N%1").arg(i), DateValue(2010, 1, 1 + i % 28)));
    expectConsistent(newer);

    const auto change = older.changesTo(newer);
    Events undone = newer;
    // applyUndo returns the change it made itself, which runs from newer back to older. Its undo
    // record therefore leads forward again and serves as the redo.
    const auto undoChange = undone.applyUndo(change.undoRecord());
    EXPECT_TRUE(undone == older);
    expectConsistent(undone);

    Events redone = undone;
    redone.applyUndo(undoChange.undoRecord());
    // Compares whole collections, so moved, removed and added elements must all come back with
    // their content and not just their identifiers.
    EXPECT_TRUE(redone == newer);
}

// A change and its undo record hold the very elements the collections
// hold; an edit made later where an element stands must not reach them.
TEST(DocumentElementCollection, AChangeAndItsUndoRecordKeepTheirElementsThroughLaterEdits)
{
    const Event first = eventOn("E1", DateValue(2020, 1, 1));
    const Event moved = eventOn("E1", DateValue(2020, 1, 5));
    // Held by pointer so that it can be dropped later on. While it lives, the two collections
    // share storage and an edit has to copy.
    auto older = std::make_unique<Events>(QList<Event> { first, eventOn("E2", DateValue(2020, 2, 1)) });
    Events newer = *older;
    newer.insertOrReplace(moved);
    const auto change = older->changesTo(newer);
    const auto record = change.undoRecord();
    // Nothing else shares the newer collection's storage now: an edit may
    // change elements where they stand.
    older.reset();
    const auto onE1 = [](const Event& event) { return event.id == ID("E1"); };
    newer.changeWhere(onE1, [](Event& event) { event.track = 7; });
    // Fatal, because without a successful edit the comparisons that follow would pass for the
    // wrong reason.
    ASSERT_EQ(newer.lookup(ID("E1"))->track, 7);
    EXPECT_EQ(change.old, QList<Event> { first });
    EXPECT_EQ(change.new_, QList<Event> { moved });

    // Put back, the old version is held by the collection and the record.
    const auto undoChange = newer.applyUndo(record);
    newer.changeWhere(onE1, [](Event& event) { event.track = 8; });
    ASSERT_EQ(newer.lookup(ID("E1"))->track, 8);
    EXPECT_EQ(record.didDelete, QList<Event> { first });
    EXPECT_EQ(change.old, QList<Event> { first });
    EXPECT_EQ(undoChange.new_, QList<Event> { first });
}

TEST(DocumentElementCollection, UndoSkipsIdentifiersNoLongerPresent)
{
    Events events;
    events.insertOrReplace(eventOn("E1", DateValue(2020, 1, 1)));
    // didAdd lists the identifiers the undo takes out, and didDelete the elements it puts back. E7
    // is absent, so the returned change mentions E1 alone.
    const auto change = events.applyUndo({ .didAdd = { ID("E1"), ID("E7") }, .didDelete = {} });
    EXPECT_EQ(change.old, QList<Event> { eventOn("E1", DateValue(2020, 1, 1)) });
    EXPECT_TRUE(events.isEmpty());
}

TEST(DocumentElementCollection, CopiesAreIndependent)
{
    Events original;
    for (int i = 0; i < 2000; ++i)
        original.insertOrReplace(eventOn(QStringLiteral("E%1").arg(i), DateValue(2020, 1 + i % 12, 1)));
    // The snapshot serves as the reference for the original. It is a copy too, so the date of E5
    // is also compared with a literal: 1 + 5 % 12 gives month 6.
    const Events snapshot = original;
    Events copy = original;
    copy.insertOrReplace(eventOn("E5", DateValue(1900, 1, 1)));
    copy.removeIDs(QList<ID> { ID("E6") });
    EXPECT_TRUE(original == snapshot);
    EXPECT_EQ(original.lookup(ID("E5"))->date, DateValue(2020, 6, 1));
    EXPECT_EQ(copy[0].id, ID("E5"));
    EXPECT_FALSE(copy == original);
}

TEST(DocumentElementCollection, AnEqualElementMissingFromTheIndexIsReported)
{
    const QString line
        = u"found an exact match for id E2 but didn't find it earlier... `==` must be inconsistent with ID"_s;
    // Taken before the insertion, since the test asks for exactly one more line and not for a
    // total.
    const int before = test::timesLogged(line);
    // Built from a ready index whose key disagrees with its element's
    // identifier: the order holds E2, the index does not.
    QHash<ID, Event> broken { { ID("E1"), eventOn("E2", DateValue(2020, 1, 1)) } };
    Events inconsistent(broken);
    // The index has no entry under E2, so the insertion is treated as new until it meets an equal
    // element in the order. The line is logged then, and the element is still added, hence a count
    // of 2.
    inconsistent.insertOrReplace(eventOn("E2", DateValue(2020, 1, 1)));
    EXPECT_EQ(test::timesLogged(line), before + 1);
    EXPECT_EQ(inconsistent.count(), 2);
}

// Random edits against a plain sorted list and dictionary, across sizes that
// split, join and re-shard the storage.
TEST(DocumentElementCollection, RandomEditsMatchAPlainModel)
{
    std::mt19937 random(7);
    // The collection and the map receive the same edits. With 1500 possible identifiers and seven
    // insertions in ten steps, many insertions replace an element and some removals hit nothing.
    Events events;
    std::map<QString, Event> model;
    QList<Events> snapshots;
    for (int step = 0; step < 6000; ++step) {
        const int action = int(random() % 10);
        const QString id = QStringLiteral("E%1").arg(random() % 1500);
        if (action < 7) {
            // C++ does not fix the order in which the arguments draw their random numbers, so the
            // events may differ between compilers. The event is built once and given to both
            // sides, so the comparison holds either way.
            const Event event = eventOn(id, DateValue(2000 + int(random() % 5), 1 + int(random() % 12), 1),
                random() % 3 == 0 ? std::nullopt : std::optional<std::int64_t>(random() % 4));
            events.insertOrReplace(event);
            model[id] = event;
        } else {
            events.removeIDs(QList<ID> { ID(id) });
            model.erase(id);
        }
        // Copies are kept from steps 0, 1500, 3000 and 4500. Each shares storage with the
        // collection at that moment and must stay consistent through all later edits.
        if (step % 1500 == 0)
            snapshots.append(events);
    }
    QList<Event> expected;
    for (const auto& [id, event] : model)
        expected.append(event);
    // The map iterates by identifier, so its elements have to be put into element order before
    // they can be compared.
    std::stable_sort(expected.begin(), expected.end(), &Event::sortsBefore);
    EXPECT_TRUE(events.inOrder() == expected);
    expectConsistent(events);
    for (const Events& snapshot : snapshots)
        expectConsistent(snapshot);

    // Taking out many at once.
    QList<ID> half;
    for (const auto& [id, event] : model) {
        // An even length means an odd count of digits after the E, so E7 and E123 are taken and
        // E42 and E1234 stay. The removals are thereby scattered over the whole order.
        if (id.size() % 2 == 0)
            half.append(event.id);
    }
    events.removeIDs(half);
    expectConsistent(events);
    EXPECT_EQ(events.count(), qsizetype(model.size()) - half.size());
}

// Many elements written at once must leave the collection exactly as
// writing them one by one does, whichever way the collection takes them.
struct BulkCase {
    const char* name;
    // Receives the starting collection, so a batch can be made from elements that are really
    // stored and from their positions.
    std::function<QList<Event>(const Events&)> batch;
};

void PrintTo(const BulkCase& c, std::ostream* out)
{
    *out << c.name;
}

class BulkInsertion : public ::testing::TestWithParam<BulkCase> { };

// 700 events without track numbers, twelve or so to a day, in several chunks.
Events untrackedEvents()
{
    return untrackedEventsOfCount(700);
}

TEST_P(BulkInsertion, EqualsInsertingOneByOne)
{
    // One start for both routes. The batch is computed from it once, so single and bulk insertion
    // see identical input in the same order.
    const Events start = untrackedEvents();
    const QList<Event> batch = GetParam().batch(start);
    Events oneByOne = start;
    for (const Event& event : batch)
        oneByOne.insertOrReplace(event);
    Events bulk = start;
    bulk.insertOrReplaceAll(batch);
    EXPECT_EQ(idsInOrder(bulk), idsInOrder(oneByOne));
    EXPECT_TRUE(bulk == oneByOne);
    expectConsistent(bulk);
    // The collection it was copied from is left as it was.
    EXPECT_TRUE(start == untrackedEvents());
}

INSTANTIATE_TEST_SUITE_P(Cases, BulkInsertion,
    ::testing::Values(BulkCase { "number_every_event_in_reverse",
                          [](const Events& events) {
                              QList<Event> batch;
                              // The decrement comes before the use, so the first event gets 699
                              // and the last one 0. Dates do not change, and lower tracks sort
                              // first, so every day has its events turned around.
                              std::int64_t track = events.count();
                              for (const Event& event : events) {
                                  Event numbered = event;
                                  numbered.track = --track;
                                  batch.append(numbered);
                              }
                              return batch;
                          } },
        BulkCase { "move_some_and_add_new_between_them",
            [](const Events& events) {
                QList<Event> batch;
                // Takes 140 stored events and pairs each with a new one, so replacements and
                // additions alternate within the batch. Days 2 and 3 lie between those already in
                // use, which spreads the new places over the whole order.
                for (qsizetype i = 0; i < events.count(); i += 5) {
                    Event moved = events[i];
                    moved.date = DateValue(2000, 12 - i % 12, 3);
                    moved.dateFormula = DateFormula::fromDateValue(moved.date);
                    batch.append(moved);
                    batch.append(eventOn(QStringLiteral("N%1").arg(i), DateValue(2000, 1 + i % 12, 2)));
                }
                return batch;
            } },
        BulkCase { "a_repeated_identifier_takes_the_later_element",
            [](const Events& events) {
                QList<Event> batch;
                // The first 100 positions all lie in January and February, while E3 is an April
                // event. E3 is therefore in the batch exactly twice, from the two lines after this
                // loop.
                for (qsizetype i = 0; i < 100; ++i) {
                    Event numbered = events[i];
                    numbered.track = i;
                    batch.append(numbered);
                }
                batch.append(eventOn("E3", DateValue(1990, 1, 1), 4));
                // The version dated 2030 goes to the front, so the one dated 1990 is the later and
                // must win. N1 does the same for an identifier that is not stored yet, where 1999
                // must win.
                batch.prepend(eventOn("E3", DateValue(2030, 1, 1)));
                batch.append(eventOn("N1", DateValue(2000, 5, 1)));
                batch.append(eventOn("N1", DateValue(1999, 5, 1)));
                return batch;
            } },
        BulkCase { "unchanged_and_invalid_elements_among_changed_ones",
            [](const Events& events) {
                QList<Event> batch;
                for (qsizetype i = 0; i < events.count(); ++i) {
                    Event event = events[i];
                    // Positions 0, 3, 6 and so on get a track, and the rest are given back exactly
                    // as stored. The event with the empty identifier at the end must be skipped,
                    // as a single insertion skips it.
                    if (i % 3 == 0)
                        event.track = 1;
                    batch.append(event);
                }
                batch.append(eventOn("", DateValue(2000, 1, 1)));
                return batch;
            } },
        BulkCase { "only_new_events_after_every_stored_one",
            [](const Events&) {
                QList<Event> batch;
                // All dates are in January 2001, after the last stored day in 2000, so the whole
                // batch belongs at the end. The days repeat every 28 events, so the batch itself
                // is not sorted.
                for (int i = 0; i < 300; ++i)
                    batch.append(eventOn(QStringLiteral("N%1").arg(i), DateValue(2001, 1, 1 + i % 28)));
                return batch;
            } },
        BulkCase { "moved_in_order_as_a_nudge_moves_them",
            [](const Events& events) {
                // Each a year later: the batch comes already in order.
                QList<Event> batch;
                for (qsizetype i = 0; i < events.count(); i += 3) {
                    Event moved = events[i];
                    // No stored day goes beyond the 5th, so the same month and day exist in the
                    // next year as well. A shift by one whole year keeps the events in their
                    // relative order.
                    moved.date = DateValue(moved.date.year() + 1, moved.date.month(), moved.date.day());
                    moved.dateFormula = DateFormula::fromDateValue(moved.date);
                    batch.append(moved);
                }
                return batch;
            } },
        BulkCase { "a_few_events_below_the_bulk_share",
            [](const Events& events) {
                QList<Event> batch;
                // Takes positions 0, 7 and 14 and gives them tracks 9, 8 and 7. The first two
                // share 1 January, so the one from position 7 must now come before the one from
                // position 0, and both before the untracked events of that day.
                for (int i = 0; i < 3; ++i) {
                    Event numbered = events[i * 7];
                    numbered.track = 9 - i;
                    batch.append(numbered);
                }
                return batch;
            } }),
    test::PrintedName {});

TEST(BulkInsertion, KeepsTheStoredHandleOfAnElementGivenUnchanged)
{
    Events events = untrackedEvents();
    // Keeps the address and not a copy, because an equal element stored anew would pass a
    // comparison by value. The pointer is only compared later, never followed.
    const Event* stored = events.byKey().find(ID(u"E10"_s));
    QList<Event> batch;
    for (const Event& event : events) {
        // All events but E10 really change, so the batch covers the whole collection while one
        // element in it is equal to the stored one.
        Event numbered = event;
        if (event.id != ID(u"E10"_s))
            numbered.track = 2;
        batch.append(numbered);
    }
    events.insertOrReplaceAll(batch);
    EXPECT_EQ(events.byKey().find(ID(u"E10"_s)), stored);
}

struct ChangeWhereCase {
    const char* name;
    // Another collection shares the storage while the changes are made.
    bool shared;
};

void PrintTo(const ChangeWhereCase& c, std::ostream* os)
{
    *os << c.name;
}

class ChangingSelectedElements : public ::testing::TestWithParam<ChangeWhereCase> { };

// Every third event gets a track and every fifth an earlier day: the order
// is right afterwards and the index holds the changed events. A collection
// that alone holds its events changes them where they stand; one that
// shares its storage leaves the other collection as it was.
TEST_P(ChangingSelectedElements, ChangesThemAndPutsTheOrderRight)
{
    // Built twice by this function instead of copied: a copy for reference would share the storage
    // and turn the case held alone into the shared one.
    const auto make = [] {
        Events made;
        for (int i = 0; i < 700; ++i)
            made.insertOrReplace(eventOn(QStringLiteral("E%1").arg(i), DateValue(2020, 1 + i % 3, 1)));
        return made;
    };
    Events events = make();
    const Events original = make();
    // Stays empty unless the case asks for sharing. It has to live until the end of the test,
    // since destroying it early would end the sharing.
    std::optional<Events> other;
    if (GetParam().shared)
        other = events;
    // Remembers where each event stood before the change, so that the loop below can tell an event
    // changed in place from one that was copied.
    QHash<ID, const Event*> addresses;
    for (const Event& event : events.inOrder())
        addresses.insert(event.id, &event);

    int selected = 0;
    // The selection reads the number after the leading E. Multiples of 3 from 0 to 699 make 234
    // events, which were all in January, because the month is 1 + i % 3.
    events.changeWhere([](const Event& event) { return event.id.rawValue().mid(1).toInt() % 3 == 0; },
        [&](Event& event) {
            const int number = event.id.rawValue().mid(1).toInt();
            event.track = number % 4;
            // Runs for selected events only, so in effect the day changes for multiples of 15. E15
            // gets track 3 and moves to December 2019, while E10 is not selected and keeps its
            // date.
            if (number % 5 == 0)
                event.date = DateValue(2019, 12, 1);
            ++selected;
        });

    EXPECT_EQ(selected, 234);
    expectConsistent(events);
    ASSERT_EQ(events.count(), 700);
    for (const Event& event : events.inOrder()) {
        const int number = event.id.rawValue().mid(1).toInt();
        // Looked up by identifier and not by position, because the moved events shift the
        // positions of the others.
        const Event& was = *original.lookup(event.id);
        EXPECT_EQ(event.track, number % 3 == 0 ? std::optional<std::int64_t>(number % 4) : std::nullopt)
            << number;
        EXPECT_EQ(event.date, number % 15 == 0 ? DateValue(2019, 12, 1) : was.date) << number;
        // Unselected events are never copied; selected ones only when shared.
        const bool copied = GetParam().shared && number % 3 == 0;
        // Addresses must be equal exactly when no copy was due. With shared storage E3 must have a
        // new address and E4 its old one, and without sharing both must keep theirs.
        EXPECT_EQ(&event == addresses.value(event.id), !copied) << number;
    }
    if (other) {
        // The other collection must still equal the separately built one, which shares nothing
        // with it, so a change that leaked through would be seen.
        EXPECT_TRUE(*other == original);
        expectConsistent(*other);
    }
}

// Test names come from the name field. GoogleTest needs them to be unique within the suite and
// free of spaces and punctuation, so a new row has to follow that as well.
INSTANTIATE_TEST_SUITE_P(Table, ChangingSelectedElements,
    ::testing::Values(ChangeWhereCase { "held_alone", false }, ChangeWhereCase { "storage_shared", true }),
    [](const ::testing::TestParamInfo<ChangeWhereCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace vellumark
