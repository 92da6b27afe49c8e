#include "DocumentTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using namespace test;

using Mutation = TimelineDocument::Mutation;

EventStyle withIcon(const EventStyle& style, const QString& icon)
{
    EventStyle s = style;
    s.pointShapeKey = PointIconID::inIconPack(QStringLiteral("org.example.pack"), icon);
    return s;
}

// Nested sections S1 > S2 and a top-level S3, events in each and without
// section; the events' own styles carry icons shared by events that stay
// and events that go. A bookmark, a date on today and images on two events.
void sectionsAndStyles(Mutation& m)
{
    m.addOrReplace(makeSection("S1"));
    m.addOrReplace(makeSection("S2", "S1"));
    m.addOrReplace(makeSection("S3"));
    for (int i = 0; i < 40; ++i) {
        const QString section = i % 4 == 0 ? QString() : QStringLiteral("S%1").arg(i % 4);
        const DateValue day(2000 + i % 7, 1 + i % 12, 1 + i % 28);
        Event event = i % 2 ? pointEvent(QStringLiteral("E%1").arg(i), day)
                            : fixedEvent(QStringLiteral("E%1").arg(i), day, DateValue(2010, 1, 1));
        if (!section.isEmpty())
            event.sectionID = sid(section);
        if (i % 5 == 0)
            event.track = i / 5;
        event.isBookmarked = i % 9 == 0;
        m.addOrReplace(event);
        m.updateEventStyle(event.id, [&](EventStyle& style) {
            style = withIcon(style, i % 3 == 0 ? QStringLiteral("owl") : QStringLiteral("bee"));
        });
    }
    m.addOrReplace(todayEvent("T1"));
    m.addOrReplace(makeObject("O1", "E1"));
    m.addOrReplace(makeObject("O2", "E2"));
}

// Many events on one day and track: their sort keys tie, so their order is
// the order they came in.
void tiedEvents(Mutation& m)
{
    for (int i = 0; i < 300; ++i) {
        Event event = pointEvent(QStringLiteral("P%1").arg((i * 7) % 300), DateValue(2020, 5, 5));
        event.track = 2;
        m.addOrReplace(event);
    }
}

QList<EventID> idsOf(const QString& prefix, const std::function<bool(int)>& take, int count)
{
    QList<EventID> ids;
    for (int i = count - 1; i >= 0; --i)
        if (take(i))
            ids.append(eid(prefix + QString::number(i)));
    return ids;
}

struct DeletionCase {
    const char* name;
    std::function<void(Mutation&)> setup;
    QList<EventID> deleted;
};

class EventDeletionCommit : public ::testing::TestWithParam<DeletionCase> { };

// The deletion commits what a working copy deleting the same events
// commits: the same document, the same change (and so the same undo
// record), one will-change signal; undoing it gives the document back.
TEST_P(EventDeletionCommit, CommitsWhatAWorkingCopyCommits)
{
    const DeletionCase& c = GetParam();
    LiveDocument viaCopy;
    LiveDocument direct;
    viaCopy.doc.update(QStringLiteral("setup"), c.setup);
    direct.doc.update(QStringLiteral("setup"), c.setup);
    const DocumentState before = DocumentState::of(direct.doc);
    ASSERT_EQ(DocumentState::of(viaCopy.doc), before);
    viaCopy.forget();
    direct.forget();
    const std::uint64_t generation = direct.doc.editGeneration();

    viaCopy.doc.update(QStringLiteral("Delete"), [&](Mutation& m) { m.deleteEvents(c.deleted); });
    direct.doc.deleteEventsInOneCommit(c.deleted, QStringLiteral("Delete"));

    EXPECT_EQ(DocumentState::of(direct.doc), DocumentState::of(viaCopy.doc));
    EXPECT_EQ(direct.changes, viaCopy.changes);
    EXPECT_EQ(direct.willChangeCount, viaCopy.willChangeCount);
    EXPECT_EQ(direct.doc.editGeneration() - generation, 1u);

    if (!direct.changes.isEmpty()) {
        direct.undoManager.undo();
        viaCopy.undoManager.undo();
        EXPECT_EQ(DocumentState::of(direct.doc), before);
        EXPECT_EQ(DocumentState::of(viaCopy.doc), before);
    }
}

// A copy of the document made before the deletion shares its event index
// and keeps the events as they were.
TEST(EventDeletionCommit, LeavesACopyMadeBeforeAsItWas)
{
    LiveDocument live;
    live.doc.update(QStringLiteral("setup"), sectionsAndStyles);
    const TimelineDocument copy(live.doc, false);
    const DocumentState before = DocumentState::of(copy);
    live.doc.deleteEventsInOneCommit(idsOf("E", [](int i) { return i % 2 == 0; }, 40), QStringLiteral("Delete"));
    EXPECT_EQ(live.doc.events().count(), 21);
    EXPECT_EQ(DocumentState::of(copy), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, EventDeletionCommit,
    ::testing::Values(
        DeletionCase { "events_of_nested_sections_sharing_styles_with_kept_ones", sectionsAndStyles,
            idsOf("E", [](int i) { return i % 3 != 1; }, 40) },
        DeletionCase { "the_last_events_of_an_icon_with_images_bookmarks_and_today", sectionsAndStyles,
            idsOf("E", [](int i) { return i % 3 == 0 || i < 3 || i == 9; }, 40) + QList { eid("T1") } },
        DeletionCase { "every_event", sectionsAndStyles,
            idsOf("E", [](int) { return true; }, 40) + QList { eid("T1") } },
        DeletionCase { "events_named_twice_and_identifiers_of_none",
            sectionsAndStyles, { eid("E5"), eid("nothing"), eid("E5"), eid("E7"), eid("E1") } },
        DeletionCase { "only_identifiers_of_none", sectionsAndStyles, { eid("nothing") } },
        DeletionCase { "nothing", sectionsAndStyles, {} },
        DeletionCase { "a_few_tied_events", tiedEvents, idsOf("P", [](int i) { return i % 50 == 3; }, 300) },
        // Enough that the order is found by a walk of the collection.
        DeletionCase { "many_tied_events", tiedEvents, idsOf("P", [](int i) { return i % 3 == 0; }, 300) }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace vellumark
