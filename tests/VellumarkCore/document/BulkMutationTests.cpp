#include "DocumentTestSupport.h"

#include "support/CaseNames.h"

#include <gtest/gtest.h>

#include <functional>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using namespace test;
using Mutation = TimelineDocument::Mutation;

// 300 events without track numbers (every tenth on today, every seventh in
// a section), so that a bulk write goes past the per-event path.
void addStartingEvents(Mutation& m)
{
    m.updateTimeContext([](TimeContext& c) { c.today = DateValue(2030, 6, 15); });
    m.addOrReplace(makeSection(QStringLiteral("S1")));
    for (int i = 0; i < 300; ++i) {
        const QString id = QStringLiteral("E%1").arg(i);
        Event event = i % 10 == 0 ? todayEvent(id) : pointEvent(id, DateValue(2020, 1 + i % 12, 1 + i % 3));
        if (i % 7 == 0)
            event.sectionID = sid(QStringLiteral("S1"));
        m.addOrReplace(event);
    }
}

struct BulkWriteCase {
    const char* name;
    std::function<QList<Event>(const TimelineDocument&)> batch;
};

void PrintTo(const BulkWriteCase& c, std::ostream* out)
{
    *out << c.name;
}

class BulkMutation : public ::testing::TestWithParam<BulkWriteCase> { };

// Each bulk write (of events, of handles to them) and the per-event writes
// of the same events, each committed to a live document of its own: the
// documents, the posted changes and what a later change of today does to
// them must not differ.
TEST_P(BulkMutation, EqualsWritingEachEvent)
{
    LiveDocument perEvent;
    LiveDocument bulk;
    LiveDocument handles;
    for (LiveDocument* live : { &perEvent, &bulk, &handles }) {
        live->doc.update(QStringLiteral("setup"), addStartingEvents);
        live->forget();
    }
    const QList<Event> batch = GetParam().batch(perEvent.doc);
    QList<EventID> perEventIDs;
    perEvent.doc.update(QStringLiteral("Write"), [&](Mutation& m) {
        for (const Event& event : batch)
            perEventIDs.append(m.addOrReplace(event));
    });
    QList<EventID> bulkIDs;
    bulk.doc.update(QStringLiteral("Write"), [&](Mutation& m) { bulkIDs = m.addOrReplace(batch); });
    // The caller keeps its handles; a placeholder's fresh identifier must
    // not reach them.
    const DocumentElementCollection<Event>::List batchHandles(batch);
    QList<EventID> handleIDs;
    handles.doc.update(
        QStringLiteral("Write"), [&](Mutation& m) { handleIDs = m.addOrReplace(batchHandles); });
    EXPECT_EQ(batchHandles, batch);

    for (LiveDocument* live : { &bulk, &handles }) {
        SCOPED_TRACE(live == &bulk ? "events" : "handles");
        EXPECT_EQ(live == &bulk ? bulkIDs : handleIDs, perEventIDs);
        EXPECT_EQ(DocumentState::of(live->doc), DocumentState::of(perEvent.doc));
        ASSERT_EQ(live->changes.size(), perEvent.changes.size());
        ASSERT_FALSE(live->changes.isEmpty());
        EXPECT_EQ(live->changes.last().eventChange, perEvent.changes.last().eventChange);
    }

    // Which events follow today is kept alike too.
    for (LiveDocument* live : { &perEvent, &bulk, &handles }) {
        live->doc.update(QStringLiteral("Move today"), [](Mutation& m) {
            m.updateTimeContext([](TimeContext& c) { c.today = DateValue(2031, 2, 3); });
        });
    }
    EXPECT_EQ(DocumentState::of(bulk.doc), DocumentState::of(perEvent.doc));
    EXPECT_EQ(DocumentState::of(handles.doc), DocumentState::of(perEvent.doc));

    for (LiveDocument* live : { &perEvent, &bulk, &handles })
        live->doc.applyUndo(live->changes[live->changes.size() - 2].makeUndoRecord());
    EXPECT_EQ(DocumentState::of(bulk.doc), DocumentState::of(perEvent.doc));
    EXPECT_EQ(DocumentState::of(handles.doc), DocumentState::of(perEvent.doc));
}

QList<Event> everyEvent(const TimelineDocument& doc)
{
    return listOf(doc.events());
}

INSTANTIATE_TEST_SUITE_P(Cases, BulkMutation,
    ::testing::Values(BulkWriteCase { "store_a_track_number_on_every_event",
                          [](const TimelineDocument& doc) {
                              QList<Event> batch = everyEvent(doc);
                              for (qsizetype i = 0; i < batch.size(); ++i)
                                  batch[i].track = (i * 37) % 11;
                              return batch;
                          } },
        BulkWriteCase { "new_events_with_placeholder_identifiers",
            [](const TimelineDocument&) {
                QList<Event> batch;
                for (int i = 0; i < 100; ++i) {
                    Event event = pointEvent(QString(), DateValue(2021, 3, 1 + i % 20));
                    event.id = EventID();
                    batch.append(event);
                }
                return batch;
            } },
        BulkWriteCase { "fix_the_days_of_events_on_today",
            [](const TimelineDocument& doc) {
                QList<Event> batch = everyEvent(doc);
                for (Event& event : batch) {
                    event.track = 1;
                    if (event.dateFormula.formulaCase() == DateFormula::Case::today)
                        event.dateFormula = DateFormula::fromDateValue(DateValue(2019, 9, 9));
                }
                return batch;
            } },
        BulkWriteCase { "put_events_on_today_and_set_a_day_against_its_formula",
            [](const TimelineDocument& doc) {
                QList<Event> batch = everyEvent(doc);
                for (qsizetype i = 0; i < batch.size(); ++i) {
                    batch[i].track = i;
                    if (i % 9 == 0)
                        batch[i].dateFormula = DateFormula::today();
                    if (i % 13 == 0)
                        batch[i].date = DateValue(1999, 1, 1);
                }
                return batch;
            } },
        BulkWriteCase { "titles_with_fonts_of_their_own_and_repeated_events",
            [](const TimelineDocument& doc) {
                QList<Event> batch = everyEvent(doc);
                for (qsizetype i = 0; i < batch.size(); i += 4)
                    batch[i].title = RichText::fromString(
                        QStringLiteral("Own"), Font::withFamily(QStringLiteral("Serif"), 30));
                batch.append(batch[5]);
                batch.last().track = 99;
                batch.append(batch[0]);
                return batch;
            } }),
    test::PrintedName {});

} // namespace
} // namespace vellumark
