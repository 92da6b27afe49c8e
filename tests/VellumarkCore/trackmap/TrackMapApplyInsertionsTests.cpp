#include "TrackMapFixture.h"

#include "support/CaseNames.h"

#include <gtest/gtest.h>

#include <string>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using namespace test;
using Insertions = TrackMapInsertions;
using IntoTrack = TrackMapInsertions::IntoTrack;
using IntoNewTrack = TrackMapInsertions::IntoNewTrack;

QList<PositionableEvent> group(const QStringList& ids)
{
    QList<PositionableEvent> events;
    for (const QString& id : ids)
        events.append(PositionableEvent(eventFrom({ id, "", 1, 3 })));
    return events;
}

// A root leaf of three rows [A] [B] [C]; `keptEmpty` adds an empty row kept
// by a drag after B.
TrackGroupEntry leaf(bool keptEmpty)
{
    TrackList tracks { TrackEntry::withEvents(group({ "A" }), true),
        TrackEntry::withEvents(group({ "B" }), true), TrackEntry::withEvents(group({ "C" }), true) };
    if (keptEmpty) {
        TrackEntry empty;
        empty.keepEvenIfEmpty = true;
        tracks.insert(2, empty);
    }
    TrackGroupEntry root;
    root.contents = TrackGroupContents::tracks(tracks);
    return root;
}

struct ApplyCase {
    std::string name;
    QList<TrackMapInsertions::Insertion> insertions;
    QString expected;
    bool keptEmpty = false;
    QSet<QString> moved = {};
};

void PrintTo(const ApplyCase& c, std::ostream* os)
{
    *os << c.name;
}

class TrackMapApplyInsertions : public ::testing::TestWithParam<ApplyCase> { };

// The recorded insertions of a leaf, applied together, land where applying
// them one at a time from the last row up puts them.
TEST_P(TrackMapApplyInsertions, PutsTheRowsInPlace)
{
    const ApplyCase& c = GetParam();
    QSet<DocumentElementID<Event>> moved;
    for (const QString& id : c.moved)
        moved.insert(DocumentElementID<Event>(id));
    Insertions recorded;
    recorded.insertions = c.insertions;
    const TrackGroupEntry result = TrackMap::applyInsertions(
        leaf(c.keptEmpty), TreeIndexPath(), moved, { { TreeIndexPath(), recorded } });
    EXPECT_EQ(result.debugDescription(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, TrackMapApplyInsertions,
    ::testing::Values(ApplyCase { "nothing_recorded", {}, "- {[A] [B] [C]}" },
        ApplyCase { "new_rows_before_each_row_and_at_the_end",
            { IntoNewTrack { 0, { group({ "N0" }) } },
                IntoNewTrack { 1, { group({ "N1" }), group({ "N2" }) } },
                IntoNewTrack { 3, { group({ "N3" }) } } },
            "- {[N0] [A] [N1] [N2] [B] [C] [N3]}" },
        ApplyCase { "recorded_out_of_order",
            { IntoNewTrack { 3, { group({ "N3" }) } }, IntoNewTrack { 0, { group({ "N0" }) } },
                IntoNewTrack { 2, { group({ "N2" }) } } },
            "- {[N0] [A] [B] [N2] [C] [N3]}" },
        ApplyCase { "same_row_later_record_goes_first",
            { IntoNewTrack { 1, { group({ "N1" }) } },
                IntoNewTrack { 1, { group({ "N2" }), group({ "N3" }) } } },
            "- {[A] [N2] [N3] [N1] [B] [C]}" },
        ApplyCase { "into_a_row_and_before_it",
            { IntoNewTrack { 1, { group({ "N1" }) } }, IntoTrack { 1, group({ "X" }) },
                IntoTrack { 1, group({ "Y" }) } },
            "- {[A] [N1] [B X Y] [C]}" },
        ApplyCase { "into_a_row_past_the_last_makes_a_new_one",
            { IntoTrack { 7, group({ "X" }) }, IntoNewTrack { 3, { group({ "N3" }) } } },
            "- {[A] [B] [C] [N3] [X]}" },
        ApplyCase { "new_rows_past_the_last_row",
            { IntoNewTrack { 5, { group({ "N5" }) } },
                IntoNewTrack { 4, { group({ "N4" }), group({ "N6" }) } } },
            "- {[A] [B] [C] [N5] [N4] [N6]}" },
        ApplyCase { "empty_groups_make_no_row", { IntoNewTrack { 2, { {}, group({ "N" }), {} } } },
            "- {[A] [B] [N] [C]}" },
        ApplyCase { "moved_events_leave_and_their_emptied_row_goes",
            { IntoNewTrack { 0, { group({ "B" }) } }, IntoTrack { 2, group({ "X" }) } }, "- {[B] [A] [C X]}",
            false, { "B" } },
        ApplyCase { "kept_empty_row_is_filled",
            { IntoNewTrack { 2, { group({ "N" }) } }, IntoNewTrack { 0, { group({ "M" }) } } },
            "- {[M] [A] [B] [N] [C]}", true }),
    PrintedName {});

} // namespace
} // namespace vellumark
