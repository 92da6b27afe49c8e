/*
 * Checks that row numbers written from a built track map into a copy of a document reproduce that
 * map when the copy is built again. Most tests follow one path: specs become a document, the
 * document becomes a map, storeTrackPlacements writes the map into a fresh copy, and the copy is
 * compared with the per-element write or with the checked document. The source document is never
 * the target of a write-back, so it stays usable as the reference. keptOrFilledNumbers, which
 * decides between stored and new numbers, is tested separately on plain number lists.
 */
#include "TrackMapFixture.h"

#include "support/CaseNames.h"

#include <VellumarkCore/elements/DocumentCheckProblemHandling.h>
#include <VellumarkCore/trackmap/TrackPlacements.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using namespace test;

// One document to build and write back. The sections and events describe its content; pack is
// handed to the first map build only, and CheckedDocumentWriteBack does not read it.
struct WriteBackCase {
    const char* name;
    QList<SectionSpec> sections;
    QList<EventSpec> events;
    bool pack = false;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the name in messages
// instead of the bytes of the struct.
void PrintTo(const WriteBackCase& c, std::ostream* out)
{
    *out << c.name;
}

// Many events, none with a stored number: a write-back changes every one.
QList<EventSpec> untrackedSpecs(const QString& section, int count)
{
    // Start days cycle through 1 to 9 and each event ends one to three days after its start, so
    // many events overlap and tie. For example i = 10 starts on day 2 and ends on day 4. The track
    // field is left unset.
    QList<EventSpec> events;
    for (int i = 0; i < count; ++i)
        events.append({ section + QStringLiteral("E%1").arg(i), section, 1 + i % 9, 2 + i % 9 + i % 3 });
    return events;
}

class TrackPlacementWriting : public ::testing::TestWithParam<WriteBackCase> { };

// The bulk write leaves numbers a build reads as the map's rows; without
// stored numbers they are the pass from 0, as the per-element callbacks
// write it.
TEST_P(TrackPlacementWriting, BuildsTheMapAgainAndNumbersFromZeroWithoutStoredNumbers)
{
    const WriteBackCase& c = GetParam();
    const auto document = makeDocument(c.sections, c.events);
    const TrackMap map = builtMap(*document, c.pack);

    // The write goes to a copy so that the document keeps its old numbers for the state comparison
    // below.
    TimelineDocument bulk(*document, false);
    storeTrackPlacements(map.rootTrackGroup, TimelineDocument::Mutation(bulk));
    // The rebuild gets no pack argument, so in the packed case the stored numbers alone must bring
    // back the packed rows. Comparing descriptions as std::string gives readable text when the
    // maps differ.
    EXPECT_EQ(builtMap(bulk).debugDescription().toStdString(), map.debugDescription().toStdString());
    // Guards against a write that does nothing: each case has at least one event without a number,
    // so the state of the copy has to change.
    EXPECT_FALSE(DocumentState::of(bulk) == DocumentState::of(*document));

    const bool numbered = std::any_of(
        c.events.cbegin(), c.events.cend(), [](const EventSpec& event) { return event.track.has_value(); });
    // The two ways of writing are compared only when no event came with a number. The per-element
    // pass counts on from 0 regardless, while the bulk write may keep stored numbers, so with
    // stored numbers their results can differ rightly.
    if (!numbered) {
        TimelineDocument perElement(*document, false);
        const TimelineDocument::Mutation each(perElement);
        map.rootTrackGroup.visitTracks(0, storeSectionPlacement(each), storeEventPlacement(each));
        EXPECT_EQ(DocumentState::of(bulk), DocumentState::of(perElement));
    }
}

// Three parallel lists, one entry per item in row order: the number already stored or none, the
// number a new pass would give, and the result expected from the two. The result must strictly
// increase.
struct NumbersCase {
    const char* name;
    std::vector<std::int64_t> preferred;
    std::vector<std::int64_t> fresh;
    std::vector<std::int64_t> numbers;
};

void PrintTo(const NumbersCase& c, std::ostream* out)
{
    *out << c.name;
}

class KeptOrFilledNumbers : public ::testing::TestWithParam<NumbersCase> { };

// A stored number survives when it fits an increasing sequence. Other items take their fresh
// number if it lies between their neighbours; otherwise they are squeezed into the gap, and later
// items move up when the gap is too small.
TEST_P(KeptOrFilledNumbers, KeepWhatStillIncreasesAndFillTheGaps)
{
    EXPECT_EQ(keptOrFilledNumbers(GetParam().preferred, GetParam().fresh), GetParam().numbers);
}

// A short alias that keeps the case table readable; it marks an item without a stored number.
constexpr std::int64_t none = unstoredRow;

// In { 1, none, 9 } the fresh 5 fits between 1 and 9 and is used; in { 1, none, 3 } it does not,
// so the item gets 2. In { none, none, 2 } the fresh 7 and 8 are both too high, and the items take
// 0 and 1, the only places left below 2. In { 4, 1, 2, 3 } giving up the 4 lets the other three
// stay.
INSTANTIATE_TEST_SUITE_P(Cases, KeptOrFilledNumbers,
    ::testing::Values(NumbersCase { "nothing_stored_takes_the_fresh_numbers", { none, none, none }, { 0, 2, 3 },
                          { 0, 2, 3 } },
        NumbersCase { "gaps_kept", { 10, 20, 30 }, { 0, 1, 2 }, { 10, 20, 30 } },
        NumbersCase { "new_item_in_a_gap_at_its_fresh_number", { 1, none, 9 }, { 0, 5, 6 }, { 1, 5, 9 } },
        NumbersCase { "new_item_in_a_gap_below_its_fresh_number", { 1, none, 3 }, { 0, 5, 6 }, { 1, 2, 3 } },
        NumbersCase { "new_items_before_the_first", { none, none, 2 }, { 7, 8, 9 }, { 0, 1, 2 } },
        // No room between 1 and 2: 2 moves up, and so does 3; 9 keeps.
        NumbersCase { "gap_ran_out", { 1, none, 2, 3, 9 }, { 0, 0, 0, 0, 0 }, { 1, 2, 3, 4, 9 } },
        NumbersCase { "out_of_order_item_renumbered", { 4, 1, 2, 3 }, { 0, 1, 2, 3 }, { 0, 1, 2, 3 } },
        NumbersCase { "equal_numbers_keep_one", { 2, 2, 2 }, { 0, 1, 2 }, { 0, 1, 2 } },
        NumbersCase { "negative_numbers_are_not_kept", { -5, 1 }, { 0, 1 }, { 0, 1 } }),
    test::PrintedName {});

// A map edited apart from the copy: one event in two rows (the later row's
// number wins, as with the per-element writes) and one event the copy does
// not hold (passed over, and told).
TEST(TrackPlacementWriting, PassesOverWhatTheCopyLacksAndTellsIt)
{
    // With 30 events in each section and no stored numbers, each event gets a row of its own,
    // which makes the numbers checked below predictable.
    const auto document = makeDocument({ { QStringLiteral("S1") }, { QStringLiteral("S2") } },
        untrackedSpecs(QStringLiteral("S1"), 30) + untrackedSpecs(QStringLiteral("S2"), 30));
    TrackMap map = builtMap(*document);
    // A reference into the map, not a copy: the append below must change the map that is written.
    // Index 1 is the second section, S2.
    TrackList& tracks = *(*map.rootTrackGroup.contents.subgroupList())[1].contents.trackList();
    // Taken from the fourth row of S2, which is numbered 35, so the later row has an earlier
    // number to override.
    const PositionableEvent again = tracks.at(3).assignedEvents.constFirst();
    const PositionableEvent unknown(
        EventID(QStringLiteral("X")), RichText::fromString(QStringLiteral("X")), jan(2), jan(3), false);
    tracks.append(TrackEntry::withEvents({ again, unknown }, true));

    TimelineDocument perElement(*document, false);
    const TimelineDocument::Mutation each(perElement);
    map.rootTrackGroup.visitTracks(0, storeSectionPlacement(each), storeEventPlacement(each));
    TimelineDocument bulk(*document, false);
    const StoredTrackPlacements met
        = storeTrackPlacements(map.rootTrackGroup, TimelineDocument::Mutation(bulk));

    // Both writes must agree on the edited map too, including the event that appears twice and the
    // one the copy does not hold.
    EXPECT_EQ(DocumentState::of(bulk), DocumentState::of(perElement));
    // S1 at 0, its rows 1 to 30, S2 at 31, its rows 32 to 61, the new row.
    EXPECT_EQ(bulk.events().lookup(again.id)->track, 62);
    // Counts placements met, not distinct events: the 60 events of the document, the second
    // appearance of one of them, and the unknown one. That it equals the row number above is a
    // coincidence.
    EXPECT_EQ(met.events, 62);
    EXPECT_EQ(met.missing, 1);
}

class CheckedDocumentWriteBack : public ::testing::TestWithParam<WriteBackCase> { };

// The document check numbers events by walking the tree a build makes
// without building it; the map built from those numbers writes back the
// same numbers, so the first edit after opening a document rewrites only
// what it changes.
TEST_P(CheckedDocumentWriteBack, ChangesNothing)
{
    const WriteBackCase& c = GetParam();
    const auto document = makeDocument(c.sections, c.events);
    // The silent handler takes the problems found by the check. The check runs on the document
    // itself, before the map is built, so the map is built from the numbers it assigned.
    DocumentCheckProblemHandling problems = DocumentCheckProblemHandling::makeSilent();
    document->checkAndFixup(problems);
    const TrackMap map = builtMap(*document);

    TimelineDocument copy(*document, false);
    const StoredTrackPlacements met = storeTrackPlacements(map.rootTrackGroup, TimelineDocument::Mutation(copy));

    EXPECT_EQ(met.events, document->events().count());
    // Going through the events one at a time names the event that differs, which the comparison of
    // whole states at the end does not do as directly. The assertion also protects the
    // dereferences after it, and demands that the check left every event with a number.
    for (const Event& event : copy.events()) {
        const std::optional<Event> checked = document->events().lookup(event.id);
        ASSERT_TRUE(checked && checked->track) << event.id.rawValue().toStdString();
        EXPECT_EQ(event.track, checked->track) << event.id.rawValue().toStdString();
        EXPECT_EQ(event.sectionID, checked->sectionID) << event.id.rawValue().toStdString();
    }
    EXPECT_EQ(DocumentState::of(copy), DocumentState::of(*document));
}

// The nested case has sections without events of their own: S1 and S4 only hold other sections,
// and S3 is empty. Both the check and the build must count such heading rows alike, or the numbers
// after them would shift.
INSTANTIATE_TEST_SUITE_P(Cases, CheckedDocumentWriteBack,
    ::testing::Values(
        // Points on few days, so that days and ends tie and identifiers
        // ("E10" before "E9") decide the order.
        WriteBackCase { "no_sections_many_on_one_day", {},
            [] {
                QList<EventSpec> events;
                // Start and end are the same day, and only three days are used, so 20 events share
                // each day.
                for (int i = 0; i < 60; ++i)
                    events.append({ QStringLiteral("E%1").arg(i), {}, 1 + i % 3, 1 + i % 3 });
                return events;
            }() },
        WriteBackCase { "no_sections_some_numbers_with_gaps_and_shared", {},
            [] {
                QList<EventSpec> events = untrackedSpecs({}, 40);
                // Every third event gets a number in the order 0, 30, 60, 20, 50, 10, 40, then
                // again from 0. With 14 such events each number is used twice, and the numbers do
                // not rise with the index.
                for (qsizetype i = 0; i < events.size(); i += 3)
                    events[i].track = 10 * (i % 7);
                return events;
            }() },
        WriteBackCase { "nested_and_empty_sections",
            { { QStringLiteral("S1") }, { QStringLiteral("S2"), QStringLiteral("S1") },
                { QStringLiteral("S3"), QStringLiteral("S1") }, { QStringLiteral("S4") },
                { QStringLiteral("S5"), QStringLiteral("S4") }, { QStringLiteral("S6") } },
            untrackedSpecs(QStringLiteral("S2"), 20) + untrackedSpecs(QStringLiteral("S5"), 20)
                + untrackedSpecs(QStringLiteral("S6"), 5) }),
    test::PrintedName {});

INSTANTIATE_TEST_SUITE_P(Cases, TrackPlacementWriting,
    ::testing::Values(WriteBackCase { "no_sections_and_no_stored_numbers", {}, untrackedSpecs({}, 400) },
        WriteBackCase { "packed_rows", {}, untrackedSpecs({}, 400), true },
        WriteBackCase { "nested_sections_with_some_numbers_stored",
            { { QStringLiteral("S1") }, { QStringLiteral("S2"), QStringLiteral("S1") },
                { QStringLiteral("S3"), QStringLiteral("S1") }, { QStringLiteral("S4") } },
            [] {
                QList<EventSpec> events = untrackedSpecs(QStringLiteral("S2"), 150);
                events.append(untrackedSpecs(QStringLiteral("S3"), 150));
                events.append(untrackedSpecs(QStringLiteral("S4"), 10));
                // Every fourth event across the three sections gets a number from 0 to 4, in the
                // order 0, 4, 3, 2, 1. That is 78 numbered events on five values, so most of these
                // numbers clash and cannot all be kept.
                for (qsizetype i = 0; i < events.size(); i += 4)
                    events[i].track = i % 5;
                return events;
            }() },
        WriteBackCase { "few_events_in_a_section", { { QStringLiteral("S1") } },
            { { QStringLiteral("E1"), QStringLiteral("S1"), 1, 3 },
                { QStringLiteral("E2"), QStringLiteral("S1"), 2, 4, 7 } } }),
    test::PrintedName {});

} // namespace
} // namespace vellumark
