/*
 * Checks that a commit lists its changes in the right order when elements tie on their sort keys.
 * Each case sets up a live document and then edits a copy of it in an order unlike the document's.
 * The expected lists come from changesTo(), which has to run before atomicallyBecome(), since
 * afterwards the live document already has the copy's content. The posted change must equal those
 * lists, and applying its undo record must restore the state captured before the edit.
 */
#include "DocumentTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using namespace test;

using Mutation = TimelineDocument::Mutation;

// Each definition gets the same 0, so definitions made here tie and differ only in identifier and
// name.
CustomPropertyDef definition(const QString& id, const QString& name)
{
    return { DocumentElementID<CustomPropertyDef>(id), 0, name, CustomPropertyType::string() };
}

// Events made here share day and track, which leaves the identifier as their one difference.
Event onDayAndTrack(const QString& id)
{
    Event event = pointEvent(id, DateValue(2020, 5, 5));
    event.track = 3;
    return event;
}

Section onTrack(const QString& id)
{
    Section section = makeSection(id);
    section.track = 2;
    return section;
}

// Elements whose sort keys tie, put in by `setup` in the order P1, P2, …;
// `edit` then changes several of them in one commit.
struct TieCase {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    std::function<void(Mutation&)> setup;
    std::function<void(Mutation&)> edit;
};

// Neither rising nor falling: a change list kept in the order of editing would start with 6, 1, 4
// and so differ from the document's order.
const QStringList tiedIDs { "6", "1", "4", "2", "5", "3" };

class TiedOrderCommit : public ::testing::TestWithParam<TieCase> { };

// The commit compares only what the copy touched; its change lists, and so
// the undo record, must be those of the full comparison, in the live order,
// and undoing must give the elements back in the order they had.
TEST_P(TiedOrderCommit, ListsTiesInDocumentOrderAsTheFullComparisonDoes)
{
    LiveDocument live;
    live.doc.update(QStringLiteral("setup"), GetParam().setup);
    const DocumentState before = DocumentState::of(live.doc);
    // Drops what the setup recorded, so the count of changes below covers the commit alone.
    live.forget();

    TimelineDocument copy(live.doc, false);
    Mutation edit(copy);
    GetParam().edit(edit);
    const auto expectedEvents = live.doc.events().changesTo(copy.events());
    const auto expectedSections = live.doc.sections().changesTo(copy.sections());
    const auto expectedDefinitions = live.doc.customProperties().changesTo(copy.customProperties());
    // An edit that changed nothing would let the comparisons below pass on empty lists.
    ASSERT_FALSE(expectedEvents.isEmpty() && expectedSections.isEmpty() && expectedDefinitions.isEmpty());

    ASSERT_TRUE(live.doc.atomicallyBecome(copy, QStringLiteral("Edit ties")));
    ASSERT_EQ(live.changes.size(), 1);
    const DocumentChange& change = live.changes.first();
    EXPECT_EQ(change.eventChange, expectedEvents);
    EXPECT_EQ(change.sectionChange, expectedSections);
    EXPECT_EQ(change.customPropertyChange, expectedDefinitions);

    // The record is made before applyUndo() starts. That call posts a further change to
    // live.changes, where `change` points, so `change` must not be read afterwards.
    live.doc.applyUndo(change.makeUndoRecord());
    EXPECT_EQ(DocumentState::of(live.doc), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, TiedOrderCommit,
    ::testing::Values(TieCase { "definitions_of_one_sequence_renamed",
                          [](Mutation& m) {
                              for (int i = 1; i <= 6; ++i)
                                  m.addOrReplace(definition(
                                      QStringLiteral("P%1").arg(i), QStringLiteral("Name %1").arg(i)));
                          },
                          [](Mutation& m) {
                              for (const QString& n : tiedIDs)
                                  m.addOrReplace(
                                      definition(QStringLiteral("P") + n, QStringLiteral("Renamed ") + n));
                          } },
        TieCase { "definitions_of_one_sequence_renamed_and_added",
            [](Mutation& m) {
                for (int i = 1; i <= 6; ++i)
                    m.addOrReplace(
                        definition(QStringLiteral("P%1").arg(i), QStringLiteral("Name %1").arg(i)));
            },
            [](Mutation& m) {
                // New definitions arrive before, between and after the renamed ones: P9 first, P7
                // right after P4, P8 last. The lists thus mix additions with replacements.
                m.addOrReplace(definition(QStringLiteral("P9"), QStringLiteral("Nine")));
                for (const QString& n : tiedIDs) {
                    m.addOrReplace(definition(QStringLiteral("P") + n, QStringLiteral("Renamed ") + n));
                    if (n == QStringLiteral("4"))
                        m.addOrReplace(definition(QStringLiteral("P7"), QStringLiteral("Seven")));
                }
                m.addOrReplace(definition(QStringLiteral("P8"), QStringLiteral("Eight")));
            } },
        TieCase { "events_on_one_day_and_track_retitled_and_deleted",
            [](Mutation& m) {
                for (int i = 1; i <= 6; ++i)
                    m.addOrReplace(onDayAndTrack(QStringLiteral("E%1").arg(i)));
            },
            [](Mutation& m) {
                for (const QString& n : tiedIDs)
                    m.updateEvent(eid(QStringLiteral("E") + n),
                        [&](Event& e) { e.title = RichText::fromString(QStringLiteral("Retitled ") + n); });
                // E5 and E2 were retitled just above. Against the live document they count only as
                // deletions, listed with their old titles.
                m.deleteEvents({ eid("E5"), eid("E2") });
                m.addOrReplace(onDayAndTrack(QStringLiteral("E0")));
            } },
        TieCase { "sections_on_one_track_retitled",
            [](Mutation& m) {
                for (int i = 1; i <= 6; ++i)
                    m.addOrReplace(onTrack(QStringLiteral("S%1").arg(i)));
            },
            [](Mutation& m) {
                for (const QString& n : tiedIDs)
                    m.updateSection(sid(QStringLiteral("S") + n),
                        [&](Section& s) { s.title = RichText::fromString(QStringLiteral("Retitled ") + n); });
                m.addOrReplace(onTrack(QStringLiteral("S0")));
            } },
        // Enough elements that the lists are ordered by a walk of the
        // collection rather than by a sort.
        TieCase { "many_definitions_of_one_sequence_renamed_and_added",
            [](Mutation& m) {
                // All 300 definitions tie.
                for (int i = 1; i <= 300; ++i)
                    m.addOrReplace(
                        definition(QStringLiteral("P%1").arg(i), QStringLiteral("Name %1").arg(i)));
            },
            [](Mutation& m) {
                // Runs backwards, from 300 to 1, against the order of the setup. Every third step
                // also adds a definition, which makes 100 new ones among the 300 renamed.
                for (int i = 300; i >= 1; --i) {
                    m.addOrReplace(definition(QStringLiteral("P%1").arg(i), QStringLiteral("Renamed")));
                    if (i % 3 == 0)
                        m.addOrReplace(definition(QStringLiteral("N%1").arg(i), QStringLiteral("New")));
                }
            } },
        TieCase { "many_events_retitled_deleted_and_added_in_some_chunks",
            [](Mutation& m) {
                // Spreads the events over the years 2000 to 2019 and three tracks. Day and track
                // repeat every 60 events, so each of the 60 pairs holds 50 tied events.
                for (int i = 0; i < 3000; ++i) {
                    Event event = pointEvent(QStringLiteral("E%1").arg(i), DateValue(2000 + i % 20, 1, 1));
                    event.track = i % 3;
                    m.addOrReplace(event);
                }
            },
            [](Mutation& m) {
                // The first four years only: later chunks stay shared.
                QList<EventID> deleted;
                // Of the 600 events in those years, 200 are retitled, 200 deleted and 200 left as
                // they are, so changed and unchanged events lie side by side.
                for (int i = 2999; i >= 0; --i) {
                    if (i % 20 >= 4)
                        continue;
                    if (i % 3 == 0)
                        m.updateEvent(eid(QStringLiteral("E%1").arg(i)),
                            [](Event& e) { e.title = RichText::fromString(QStringLiteral("Retitled")); });
                    else if (i % 3 == 1)
                        deleted.append(eid(QStringLiteral("E%1").arg(i)));
                }
                // Deleted in one call after the loop, once all the retitling is done.
                m.deleteEvents(deleted);
                // These share their day with the events of 2001 from the setup, so additions land
                // in a part of the collection that was also edited.
                for (int i = 0; i < 100; ++i)
                    m.addOrReplace(pointEvent(QStringLiteral("N%1").arg(i), DateValue(2001, 1, 1)));
            } }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace vellumark
