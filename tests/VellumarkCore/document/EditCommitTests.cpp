/*
 * Checks what committing an edit does to a live document and what it posts. Edits arrive through
 * update, through asyncUpdate, or as a separately edited copy given to atomicallyBecome. The
 * recorder in LiveDocument collects each posted DocumentChange, and the tests compare its old and
 * new sides with the document as stored. The fixture fills the document and then forgets what that
 * posted, so the counts belong to the test alone. Later tests refuse outdated copies, refresh the
 * time context and follow dates that depend on today.
 */
#include "DocumentTestSupport.h"

#include "support/LogProbe.h"

#include <gtest/gtest.h>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using namespace test;

using Mutation = TimelineDocument::Mutation;
using Key = DocumentMetadataKey::BuiltIn;

// Accepts any range whose elements have an identifier and keeps its order, so comparisons with the
// result check the order of a change list too.
QStringList idsOf(const auto& elements)
{
    QStringList ids;
    for (const auto& element : elements)
        ids << element.id.rawValue();
    return ids;
}

// Two sections, S2 inside S1; E1 and E2 in S2, E3 without section; an
// image on E1; some metadata.
class EditCommit : public ::testing::Test {
protected:
    // E1 and E2 lie in the inner section only, so deleting S1 has to reach them through S2. E3 has
    // no section and serves as the event that must survive.
    EditCommit()
    {
        live.doc.update(QStringLiteral("setup"), [](Mutation& m) {
            m.addOrReplace(makeSection("S1"));
            m.addOrReplace(makeSection("S2", "S1"));
            m.addOrReplace(pointEvent("E1", DateValue(2020, 1, 1), sid("S2")));
            m.addOrReplace(fixedEvent("E2", DateValue(2020, 2, 1), DateValue(2020, 3, 1), sid("S2")));
            m.addOrReplace(pointEvent("E3", DateValue(2021, 1, 1)));
            m.addOrReplace(makeObject("O1", "E1"));
            m.setMetadataStrings(
                { { Key::dc_title, QStringLiteral("Old title") }, { Key::dc_creator, QStringLiteral("Ann") },
                    { Key::creatorSoftwareName, QStringLiteral("V") } });
        });
        // The setup is itself a commit and posts a change. Without this, every expected count of
        // changes or signals would be one too low. Only the recorded changes and the signal count
        // are cleared, not the undo manager.
        live.forget();
    }

    // Commits a copy edited by the body, as update does.
    void commit(const std::function<void(Mutation&)>& body, const QString& intent = QStringLiteral("Edit"))
    {
        // The order of arguments is the reverse of update's, so that the intent can have a
        // default.
        live.doc.update(intent, body);
    }

    LiveDocument live;
};

// The will-change signal goes out even though the copy turns out to be equal, so its count is 1
// while no change follows. A listener to the signal cannot conclude that something differs.
TEST_F(EditCommit, AnUnchangedCopySignalsAndPostsNothing)
{
    commit([](Mutation&) {});
    EXPECT_EQ(live.willChangeCount, 1);
    EXPECT_TRUE(live.changes.isEmpty());
}

// The new value is stored although nothing is posted. As LiveDocument registers undo from posted
// changes, such an edit makes no undo step either.
TEST_F(EditCommit, OnlyACreatorKeyChangedIsStoredAndPostsNothing)
{
    commit([](Mutation& m) {
        m.setMetadataStrings({ { Key::creatorSoftwareVersion, QStringLiteral("9") } });
    });
    EXPECT_EQ(live.doc.metadata().value(Key::creatorSoftwareVersion), QStringLiteral("9"));
    EXPECT_TRUE(live.changes.isEmpty());
}

struct MetadataCase {
    const char* name;
    std::function<void(Mutation&)> edit;
    // Both maps hold only the keys that differ. A changed key appears in both, a removed one only
    // in the old map and an added one only in the new.
    TimelineDocument::Metadata expectedNew;
    TimelineDocument::Metadata expectedOld;

    // As a friend defined inside the struct, this is found through the argument's type, and
    // GoogleTest then prints the name instead of raw bytes.
    friend void PrintTo(const MetadataCase& c, std::ostream* out) { *out << c.name; }
};

// Deriving from the fixture gives each row a freshly filled document besides its parameter, so the
// removal of one row does not affect the next.
class CommittingMetadata : public EditCommit, public ::testing::WithParamInterface<MetadataCase> { };

TEST_P(CommittingMetadata, ListsEachChangedKeyOnItsSides)
{
    commit(GetParam().edit);
    // An assertion that stops the test, because first() must not be called on an empty list.
    ASSERT_EQ(live.changes.size(), 1);
    EXPECT_EQ(live.changes.first().newMetadata, GetParam().expectedNew);
    EXPECT_EQ(live.changes.first().oldMetadata, GetParam().expectedOld);
}

INSTANTIATE_TEST_SUITE_P(Cases, CommittingMetadata,
    ::testing::Values(MetadataCase { "changed_key",
                          [](Mutation& m) {
                              // Keys not mentioned here stay as they are: dc_creator is absent
                              // from both expected maps, which shows that the strings are merged
                              // into the metadata and do not replace it.
                              m.setMetadataStrings({ { Key::dc_title, QStringLiteral("New title") } });
                          },
                          { { Key::dc_title, QStringLiteral("New title") } },
                          { { Key::dc_title, QStringLiteral("Old title") } } },
        MetadataCase { "removed_key", [](Mutation& m) { m.removeMetadata(Key::dc_creator); }, {},
            { { Key::dc_creator, QStringLiteral("Ann") } } },
        MetadataCase { "added_key",
            [](Mutation& m) {
                // The setup leaves dc_subject unset, so there is no old value to list.
                m.setMetadataStrings({ { Key::dc_subject, QStringLiteral("Ships") } });
            },
            { { Key::dc_subject, QStringLiteral("Ships") } }, {} }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditCommit, ReinstalledEqualEventsPostNothing)
{
    TimelineDocument copy(live.doc, false);
    // Every event touched, none different.
    copy.setEvents(live.doc.events().byKey().toHash());
    // The commit is accepted and returns true although nothing differs. The result tells whether
    // the copy was taken over, not whether a change was posted.
    EXPECT_TRUE(live.doc.atomicallyBecome(copy, QStringLiteral("Reorder")));
    EXPECT_TRUE(live.changes.isEmpty());
}

TEST_F(EditCommit, DeletingASectionTakesItsEventsTheirStylesAndTheirImages)
{
    // Makes sure that both styles exist beforehand; otherwise their absence after the deletion
    // would prove nothing.
    ASSERT_TRUE(live.doc.theme().eventStyles.contains(eid("E1")));
    ASSERT_TRUE(live.doc.theme().imageStyles.contains(EmbeddedObjectID(QStringLiteral("O1"))));
    commit([](Mutation& m) {
        // E9 enters S2 and leaves again with it in the same edit. It was never in the live
        // document, so neither the change nor the theme may mention it.
        m.addOrReplace(pointEvent("E9", DateValue(2020, 5, 5), sid("S2")));
        // Only S1 is named. S2 goes as its subsection, E1 and E2 go with S2, and O1 goes with E1,
        // on which it is anchored.
        m.deleteSections({ sid("S1") });
    });
    ASSERT_EQ(live.changes.size(), 1);
    const DocumentChange& change = live.changes.first();
    EXPECT_EQ(idsOf(change.sectionChange.old), (QStringList { "S1", "S2" }));
    EXPECT_EQ(idsOf(change.eventChange.old), (QStringList { "E1", "E2" }));
    // Added and deleted in one edit: in no list.
    EXPECT_TRUE(change.eventChange.new_.isEmpty());
    EXPECT_EQ(idsOf(change.embeddedObjectChange.old), QStringList { "O1" });
    EXPECT_EQ(idsOf(listOf(live.doc.events())), QStringList { "E3" });
    EXPECT_FALSE(live.doc.theme().eventStyles.contains(eid("E1")));
    EXPECT_FALSE(live.doc.theme().eventStyles.contains(eid("E9")));
    // The image's style goes with it, so a reused identifier starts afresh.
    EXPECT_FALSE(live.doc.theme().imageStyles.contains(EmbeddedObjectID(QStringLiteral("O1"))));
    EXPECT_TRUE(live.doc.embeddedObjects().isEmpty());
    // Removing the styles alters the theme, so the change has to carry it on both sides.
    ASSERT_TRUE(change.newTheme && change.oldTheme);
}

// An edit of E1 keeps its image; an edit that deletes E1 and adds another
// event in its place, one event out and one in, still takes the image.
TEST_F(EditCommit, AnImageGoesWithItsEventOnlyWhenTheEventGoes)
{
    commit([](Mutation& m) { m.updateEvent(eid("E1"), [](Event& e) { e.date = DateValue(2020, 1, 2); }); });
    ASSERT_EQ(live.changes.size(), 1);
    EXPECT_TRUE(live.changes.last().embeddedObjectChange.isEmpty());
    EXPECT_EQ(live.doc.embeddedObjects().count(), 1);

    // The document holds three events before and after this edit, so comparing their number would
    // not reveal that E1 is gone.
    commit([](Mutation& m) {
        m.deleteEvent(eid("E1"));
        m.addOrReplace(pointEvent("E4", DateValue(2020, 1, 3), sid("S2")));
    });
    ASSERT_EQ(live.changes.size(), 2);
    const DocumentChange& swap = live.changes.last();
    EXPECT_EQ(idsOf(swap.eventChange.old), QStringList { "E1" });
    EXPECT_EQ(idsOf(swap.eventChange.new_), QStringList { "E4" });
    EXPECT_EQ(idsOf(swap.embeddedObjectChange.old), QStringList { "O1" });
    EXPECT_TRUE(live.doc.embeddedObjects().isEmpty());
}

TEST_F(EditCommit, AnAddedTitleWithoutStylingGetsTheDefaultFontButTheChangeListsItUnchanged)
{
    // The helper makes the title from plain text without styling, which is the case in which the
    // commit fills in a font.
    commit([](Mutation& m) { m.addOrReplace(pointEvent("E7", DateValue(2020, 6, 1))); });
    const Event stored = *live.doc.events().lookup(eid("E7"));
    EXPECT_FALSE(stored.title.indeterminateStyling());
    // The event is a point, so the font is that of the default style for points.
    EXPECT_EQ(stored.title.initialNonEmojiFont(),
        live.doc.theme().defaultEventStyle(EventDurationType::point).baseFont);
    ASSERT_EQ(live.changes.size(), 1);
    ASSERT_EQ(live.changes.first().eventChange.new_.size(), 1);
    // The posted event is the one that was added, before the commit filled in the font. Code that
    // reads the change must not expect it to equal the stored event.
    EXPECT_TRUE(live.changes.first().eventChange.new_.first().title.indeterminateStyling());
}

TEST_F(EditCommit, AnAddedImageGetsTheDefaultImageStyle)
{
    // The commit writes an entry for O5 into the theme. An added image therefore brings a theme
    // change along, though the edit itself did not touch the theme.
    commit([](Mutation& m) { m.addOrReplace(makeObject("O5", "E3")); });
    EXPECT_EQ(live.doc.theme().imageStyles.value(EmbeddedObjectID(QStringLiteral("O5"))),
        live.doc.theme().defaultImageStyle);
    ASSERT_EQ(live.changes.size(), 1);
    EXPECT_TRUE(live.changes.first().newTheme.has_value());
    EXPECT_TRUE(live.changes.first().oldTheme.has_value());
}

// The set of bookmarked events has to follow three kinds of edit: setting the flag, clearing it,
// and deleting an event while its flag is set. In the last case no edit clears the flag first, so
// a leftover identifier would show.
TEST_F(EditCommit, BookmarksFollowTheEvents)
{
    commit([](Mutation& m) { m.updateEvent(eid("E3"), [](Event& e) { e.isBookmarked = true; }); });
    EXPECT_EQ(live.doc.bookmarkedEvents(), QSet<EventID> { eid("E3") });
    commit([](Mutation& m) { m.updateEvent(eid("E3"), [](Event& e) { e.isBookmarked = false; }); });
    EXPECT_TRUE(live.doc.bookmarkedEvents().isEmpty());
    commit([](Mutation& m) { m.updateEvent(eid("E2"), [](Event& e) { e.isBookmarked = true; }); });
    commit([](Mutation& m) { m.deleteEvent(eid("E2")); });
    EXPECT_TRUE(live.doc.bookmarkedEvents().isEmpty());
}

TEST_F(EditCommit, TheEmptyIntentIsCarried)
{
    // Overrides the helper's default intent. The change must still be a user change and carry the
    // intent as given, without a substitute.
    commit([](Mutation& m) { m.deleteEvent(eid("E3")); }, QString());
    ASSERT_EQ(live.changes.size(), 1);
    EXPECT_EQ(live.changes.first().origin, DocumentChange::ChangeOrigin::user(QString()));
}

TEST_F(EditCommit, TheCounterNeverGoesBack)
{
    // Raises the counter on the live document itself, outside any commit.
    for (int i = 0; i < 10; ++i)
        live.doc.allocateFreshEventID();
    const std::int64_t counter = live.doc.allocatedIdCounter();
    commit([](Mutation& m) { m.addOrReplace(pointEvent(QString(), DateValue(2020, 1, 1))); });
    // The commit may allocate identifiers of its own, so the counter can rise, but it must not
    // fall behind the ten already handed out, or one of them could be given out again.
    EXPECT_GE(live.doc.allocatedIdCounter(), counter);
}

TEST_F(EditCommit, TheSummaryIsThatOfAFullRebuild)
{
    commit([](Mutation& m) {
        // E2 now ends in 2022, later than any date of the setup, while E3, so far the latest
        // event, is deleted in the same edit.
        m.updateEvent(eid("E2"), [](Event& e) { e.setFixedEnd(DateValue(2022, 1, 1)); });
        m.deleteEvent(eid("E3"));
    });
    // An index filled from the complete lists is the yardstick for the one the commit maintained.
    ContentSummaryIndex rebuilt;
    rebuilt.update(live.doc.events().inOrder(), live.doc.sections(), live.doc.timeContext());
    EXPECT_EQ(live.doc.summary(), rebuilt);
    ASSERT_EQ(live.changes.size(), 1);
    EXPECT_TRUE(live.changes.first().summaryDidChange);
}

// A section edit that keeps which sections there are and their parents
// keeps the summary's very table, on commit and on undo; any other is the
// full rebuild's.
struct SectionSummaryCase {
    const char* name;
    std::function<void(Mutation&)> edit;
    // Whether the per-section table must still share its storage with the one from before the
    // edit.
    bool tableKept;
};

void PrintTo(const SectionSummaryCase& c, std::ostream* os)
{
    *os << c.name;
}

class SectionEditSummary : public EditCommit, public ::testing::WithParamInterface<SectionSummaryCase> { };

TEST_P(SectionEditSummary, KeepsTheTableOnlyWhileNoSectionOrParentChanges)
{
    // A spare section at the top level, needed by the rows as a new parent for S2 and as a section
    // to delete.
    commit([](Mutation& m) { m.addOrReplace(makeSection("S3")); });
    // Runs once after the commit and once after the undo, each time against the summary from just
    // before that step.
    const auto expectSummary = [&](const ContentSummaryIndex& before, const char* when) {
        ContentSummaryIndex rebuilt;
        rebuilt.update(live.doc.events().inOrder(), live.doc.sections(), live.doc.timeContext());
        EXPECT_EQ(live.doc.summary(), rebuilt) << when;
        // Asks for shared storage and not for equal content, because a rebuilt table could be
        // equal and would hide that the work was done again.
        EXPECT_EQ(live.doc.summary().perSection.isSharedWith(before.perSection), GetParam().tableKept)
            << when;
        ASSERT_EQ(live.changes.size(), 1) << when;
        // The flag follows from comparing the two summaries and not from tableKept, since a new
        // table does not by itself mean a different summary.
        EXPECT_EQ(live.changes.first().summaryDidChange, !(live.doc.summary() == before)) << when;
    };
    const ContentSummaryIndex before = live.doc.summary();
    live.forget();
    commit(GetParam().edit);
    expectSummary(before, "commit");

    // The state after the edit is the starting point for the undo. The recorded changes are
    // cleared again because the undo posts one of its own, and expectSummary wants exactly one.
    const ContentSummaryIndex edited = live.doc.summary();
    live.forget();
    live.undoManager.undo();
    expectSummary(edited, "undo");
}

void renameSection(Mutation& m, const char* id)
{
    m.updateSection(sid(id), [](Section& s) { s.title = RichText::fromString(QStringLiteral("Renamed")); });
}

// Without a parent the section moves to the top level. Its title stays as it is, so a row can tell
// a move from a rename.
void reparentSection(Mutation& m, const char* id, std::optional<const char*> parent)
{
    m.updateSection(
        sid(id), [&](Section& s) { s.parentID = parent ? std::optional(sid(*parent)) : std::nullopt; });
}

INSTANTIATE_TEST_SUITE_P(Table, SectionEditSummary,
    ::testing::Values(SectionSummaryCase { "rename", [](Mutation& m) { renameSection(m, "S2"); }, true },
        SectionSummaryCase { "rename_two",
            [](Mutation& m) {
                renameSection(m, "S1");
                renameSection(m, "S3");
            },
            true },
        SectionSummaryCase {
            "to_another_parent", [](Mutation& m) { reparentSection(m, "S2", "S3"); }, false },
        SectionSummaryCase {
            "to_the_top", [](Mutation& m) { reparentSection(m, "S2", std::nullopt); }, false },
        // The second pair moves: a look at the first alone would miss it.
        SectionSummaryCase { "rename_and_move",
            [](Mutation& m) {
                renameSection(m, "S1");
                reparentSection(m, "S2", "S3");
            },
            false },
        SectionSummaryCase { "one_out_one_in",
            [](Mutation& m) {
                // There are three sections before and after, so an equal number is not enough to
                // keep the table; which sections they are counts.
                m.deleteSections({ sid("S3") });
                m.addOrReplace(makeSection("S4"));
            },
            false }),
    [](const ::testing::TestParamInfo<SectionSummaryCase>& info) { return std::string(info.param.name); });

TEST_F(EditCommit, TheChangeListsWhatAFullComparisonFinds)
{
    // The commit compares only the elements the copy touched; the
    // result must be the full comparison's, in its order.
    TimelineDocument copy(live.doc, false);
    // Edits go to the copy alone; the live document stays as it was until atomicallyBecome.
    const Mutation m(copy);
    m.updateEvent(eid("E2"), [](Event& e) { e.title = RichText::fromString(QStringLiteral("Two")); });
    m.updateEvent(eid("E1"), [](Event& e) { e.setFixedStart(DateValue(2019, 1, 1)); });
    m.deleteEvent(eid("E3"));
    // E0 is added before E00, yet the expected list has E00 first, so a list in the order of the
    // edits would fail.
    m.addOrReplace(pointEvent("E0", DateValue(2025, 1, 1)));
    m.addOrReplace(pointEvent("E00", DateValue(2018, 1, 1)));
    // Touched, then put back as it was: not a change.
    const RichText title = live.doc.events().lookup(eid("E2"))->title;
    m.updateEvent(eid("E2"), [&](Event& e) { e.title = title; });
    // Has to be taken before the commit. Afterwards the live document has the content of the copy,
    // and there would be no difference left to find.
    const auto expected = live.doc.events().changesTo(copy.events());
    ASSERT_TRUE(live.doc.atomicallyBecome(copy, QStringLiteral("Several")));
    ASSERT_EQ(live.changes.size(), 1);
    EXPECT_EQ(live.changes.first().eventChange, expected);
    // The lists are also spelled out, so that the test does not rest on the full comparison alone.
    // E2 is in neither, E1 in both, E3 only among the old and the two added events only among the
    // new.
    EXPECT_EQ(idsOf(expected.old), (QStringList { "E1", "E3" }));
    EXPECT_EQ(idsOf(expected.new_), (QStringList { "E1", "E00", "E0" }));
}

TEST_F(EditCommit, ACopyOfAnEarlierStateIsRefused)
{
    // Taken before E2 is deleted, so this copy still contains it. Accepting the copy later would
    // bring E2 back and silently revert the other edit.
    TimelineDocument late(live.doc, false);
    Mutation(late).updateEvent(
        eid("E3"), [](Event& e) { e.title = RichText::fromString(QStringLiteral("late")); });
    commit([](Mutation& m) { m.deleteEvent(eid("E2")); });
    const DocumentState afterOther = DocumentState::of(live.doc);
    live.forget();

    EXPECT_FALSE(live.doc.atomicallyBecome(late, QStringLiteral("Late edit")));
    // A refusal must leave everything as the other edit made it, not only the event that the late
    // copy touched.
    EXPECT_EQ(DocumentState::of(live.doc), afterOther);
    EXPECT_TRUE(live.changes.isEmpty());
    EXPECT_GE(test::timesLogged(QStringLiteral("|ERR] refused to commit \"Late edit\": it was edited on a "
                                               "copy of an earlier state of the document")),
        1);
}

TEST_F(EditCommit, AnAsyncEditCommitsLaterOnceAndNotAfterAnotherEdit)
{
    TimelineDocument::CommitFunction commitLater;
    std::optional<Mutation> held;
    // The body stores both the mutation and the commit function and returns without committing, so
    // the edit outlives the call to asyncUpdate.
    live.doc.asyncUpdate(QStringLiteral("Async"), [&](Mutation m, TimelineDocument::CommitFunction commitFn) {
        m.deleteEvent(eid("E3"));
        held = m;
        commitLater = std::move(commitFn);
    });
    // Nothing may be posted before the stored function is called.
    EXPECT_TRUE(live.changes.isEmpty());
    EXPECT_TRUE(commitLater(*held));
    EXPECT_FALSE(live.doc.events().contains(eid("E3")));
    ASSERT_EQ(live.changes.size(), 1);
    // The same copy again is now out of date.
    EXPECT_FALSE(commitLater(*held));
    EXPECT_EQ(live.changes.size(), 1);
}

// A document that was built on its own is no outdated copy of this one, so it is accepted where a
// copy of an earlier state is refused. All its content takes the place of the old, and the three
// former events are listed as old.
TEST_F(EditCommit, AFreshDocumentMayBeCommittedWhole)
{
    const auto built = TimelineDocument::build(
        [](Mutation& m) { m.addOrReplace(pointEvent("E50", DateValue(2020, 1, 1))); });
    EXPECT_TRUE(live.doc.atomicallyBecome(*built, QStringLiteral("Replace")));
    EXPECT_EQ(idsOf(listOf(live.doc.events())), QStringList { "E50" });
    ASSERT_EQ(live.changes.size(), 1);
    EXPECT_EQ(idsOf(live.changes.first().eventChange.old), (QStringList { "E1", "E2", "E3" }));
}

// An event whose start is today: its days follow the time context.
TEST_F(EditCommit, ChangingTheTimeContextRecomputesFormulaDates)
{
    // The helper gives E8 a date in 2000 together with a formula for today. The commit evaluates
    // the formula with the context set in the same edit, which yields the first day of 2030.
    commit([](Mutation& m) {
        m.addOrReplace(todayEvent("E8"));
        m.updateTimeContext([](TimeContext& c) { c.today = DateValue(2030, 1, 1); });
    });
    EXPECT_EQ(live.doc.events().lookup(eid("E8"))->date, DateValue(2030, 1, 1));
    live.forget();
    // No event is touched here. E8 must still be listed on both sides, since its day moves with
    // the context; the other events have fixed days and stay out.
    commit([](Mutation& m) { m.updateTimeContext([](TimeContext& c) { c.today = DateValue(2031, 2, 2); }); });
    ASSERT_EQ(live.changes.size(), 1);
    const DocumentChange& change = live.changes.first();
    EXPECT_EQ(idsOf(change.eventChange.old), QStringList { "E8" });
    ASSERT_EQ(change.eventChange.new_.size(), 1);
    EXPECT_EQ(change.eventChange.new_.first().date, DateValue(2031, 2, 2));
    EXPECT_TRUE(change.newTimeContext && change.oldTimeContext);
}

// Days a copy computed ahead of its commit are kept; anything the copy
// changed afterwards is still evaluated by the commit.
TEST_F(EditCommit, DaysSettledOnTheCopyMatchAFullEvaluation)
{
    const DateValue today(2030, 1, 1);
    // Set on the live document first, so that each copy taken below starts with this day.
    commit([&](Mutation& m) { m.updateTimeContext([&](TimeContext& c) { c.today = today; }); });
    struct Case {
        const char* name;
        std::function<void(TimelineDocument&)> afterSettling;
    };
    const QList<Case> cases {
        { "nothing after settling", [](TimelineDocument&) {} },
        { "an event added after settling",
            [](TimelineDocument& copy) { Mutation(copy).addOrReplace(todayEvent("E10")); } },
        { "a settled event edited again",
            [](TimelineDocument& copy) {
                Event event = *copy.events().lookup(eid("E9"));
                // Puts a wrong day on the event while its formula still says today. The settled
                // result no longer applies, and the commit has to evaluate E9 again.
                event.date = DateValue(2000, 1, 1);
                Mutation(copy).addOrReplace(event);
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a new copy, because the commit of the previous case has made the earlier
        // one out of date.
        TimelineDocument copy(live.doc, false);
        Mutation(copy).addOrReplace(todayEvent("E9"));
        // Only E9 is settled, so an E10 added afterwards depends on the commit for its day.
        copy.settleDatesBeforeCommit({ eid("E9") });
        c.afterSettling(copy);
        ASSERT_TRUE(live.doc.atomicallyBecome(copy, QStringLiteral("Import")));
        EXPECT_EQ(live.doc.events().lookup(eid("E9"))->date, today);
        // E10 exists in just one of the cases; the others skip this check.
        if (const std::optional<Event> added = live.doc.events().lookup(eid("E10"))) {
            EXPECT_EQ(added->date, today);
        }
        // Removes what the case added, so that the next one starts from the same events.
        live.doc.update(QStringLiteral("Clear"), [](Mutation& m) { m.deleteEvents({ eid("E9"), eid("E10") }); });
    }
}

TEST_F(EditCommit, ARefreshPostsAnAutoChangeOnlyWhenSomethingDiffers)
{
    TimeContext context = live.doc.timeContext();
    // The context is the current one, so only the will-change signal goes out.
    live.doc.refreshAfterDateChange(context);
    EXPECT_TRUE(live.changes.isEmpty());
    EXPECT_EQ(live.willChangeCount, 1);

    // Picks whichever of the two days is not in use, so the context differs whatever the starting
    // value was. No event date depends on it, and the list of events stays empty.
    context.firstWeekday = context.firstWeekday == DayOfWeek::monday ? DayOfWeek::sunday : DayOfWeek::monday;
    live.doc.refreshAfterDateChange(context);
    ASSERT_EQ(live.changes.size(), 1);
    const DocumentChange& change = live.changes.first();
    EXPECT_EQ(change.origin, DocumentChange::ChangeOrigin::automatic());
    EXPECT_TRUE(change.eventChange.isEmpty());
    EXPECT_TRUE(change.newTimeContext && change.oldTimeContext);
    // An automatic change gives no undo record, so a refresh adds no step for the user to undo.
    EXPECT_FALSE(change.makeUndoRecord().has_value());
}

TEST_F(EditCommit, ARefreshRecomputesTheDatesOnTodayAndRebuildsTheSummary)
{
    commit([](Mutation& m) { m.addOrReplace(todayEvent("E8")); });
    const ContentSummaryIndex summary = live.doc.summary();
    live.forget();
    TimeContext tomorrow = live.doc.timeContext();
    tomorrow.today = DateValue(2040, 4, 4);
    live.doc.refreshAfterDateChange(tomorrow);
    ASSERT_EQ(live.changes.size(), 1);
    const DocumentChange& change = live.changes.first();
    EXPECT_EQ(idsOf(change.eventChange.new_), QStringList { "E8" });
    EXPECT_EQ(change.eventChange.new_.first().date, DateValue(2040, 4, 4));
    ContentSummaryIndex rebuilt;
    rebuilt.update(live.doc.events().inOrder(), live.doc.sections(), live.doc.timeContext());
    EXPECT_EQ(live.doc.summary(), rebuilt);
    // Shows that the refresh really had to alter the summary; otherwise a stale one could pass the
    // comparison above.
    EXPECT_NE(live.doc.summary(), summary);
    EXPECT_TRUE(change.summaryDidChange);
}

TEST_F(EditCommit, AFailedRefreshKeepsThePreviousTimeContextAndPostsNothing)
{
    // A start that refers to itself cannot be computed.
    commit([](Mutation& m) {
        Event broken = pointEvent("E9", DateValue(2001, 1, 1));
        // The event's start is defined as its own start, so the formula has no day to arrive at.
        broken.dateFormula = DateFormula::eventStartDate();
        m.addOrReplace(broken);
    });
    const TimeContext before = live.doc.timeContext();
    // Taken after the broken event is in, so that the comparison below sees only what the refresh
    // does.
    const DocumentState state = DocumentState::of(live.doc);
    live.forget();
    TimeContext next = before;
    // A different day forces the refresh to evaluate the formulas again, and E9 then makes it
    // fail. The new context must be given up as a whole, or the dates would no longer match it.
    next.today = DateValue(2040, 4, 4);
    live.doc.refreshAfterDateChange(next);
    EXPECT_TRUE(live.changes.isEmpty());
    EXPECT_EQ(live.doc.timeContext(), before);
    EXPECT_EQ(DocumentState::of(live.doc), state);
}

// The pair is a start and an end. An end that refers to the event's start is zero length whatever
// the start is, and so are two equal fixed days; January 1 and January 2 are not.
TEST(ZeroDuration, OfFormulaPairs)
{
    const DateFormula day = DateFormula::fromDateValue(DateValue(2020, 1, 1));
    EXPECT_TRUE(TimelineDocument::isFormulaPairKnownToBeZeroDuration(day, DateFormula::eventStartDate()));
    EXPECT_TRUE(TimelineDocument::isFormulaPairKnownToBeZeroDuration(day, day));
    EXPECT_FALSE(TimelineDocument::isFormulaPairKnownToBeZeroDuration(
        day, DateFormula::fromDateValue(DateValue(2020, 1, 2))));
}

} // namespace VELLUMARK_FILE_SCOPE
} // namespace vellumark
