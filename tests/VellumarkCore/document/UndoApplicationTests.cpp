/*
 * Checks that undo records bring a document back exactly. The first suite applies many kinds of
 * edit to one filled document and goes through undo, redo and undo, comparing complete states each
 * time. The second starts from the same content and looks at single rules: what is posted to
 * listeners, how records behave when absent or empty, and which derived data is recomputed. Both
 * depend on fill() for known identifiers and values, and on forget() to clear recorded changes
 * before the step under test.
 */
#include "DocumentTestSupport.h"

#include <VellumarkCore/customprops/CustomPropertySchemaChange.h>

#include <gtest/gtest.h>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using namespace test;

using Mutation = TimelineDocument::Mutation;
using Key = DocumentMetadataKey::BuiltIn;

// A document with a section tree, events in and outside sections, a
// bookmarked event, an event on today, an image and a custom property.
void fill(Mutation& m)
{
    m.addOrReplace(makeSection("S1"));
    m.addOrReplace(makeSection("S2", "S1"));
    m.addOrReplace(makeSection("S3"));
    // E1 and E2 are in S2, which lies below S1, so the tree under S1 holds events only at its
    // second level.
    m.addOrReplace(pointEvent("E1", DateValue(2020, 1, 1), sid("S2")));
    m.addOrReplace(fixedEvent("E2", DateValue(2020, 2, 1), DateValue(2020, 4, 1), sid("S2")));
    Event marked = pointEvent("E3", DateValue(2021, 6, 1), sid("S3"));
    marked.isBookmarked = true;
    m.addOrReplace(marked);
    // In no section, and the owner of the image O1 added below, so deleting it involves both.
    m.addOrReplace(pointEvent("E4", DateValue(1999, 1, 1)));
    m.addOrReplace(todayEvent("E5"));
    m.addOrReplace(makeObject("O1", "E4"));
    CustomPropertyDef def;
    def.id = TimelineDocument::CustomPropertyID(QStringLiteral("P1"));
    def.name = QStringLiteral("Cost");
    m.addOrReplace(def);
    // The metadata tests expect this title as the old value.
    m.setMetadataStrings({ { Key::dc_title, QStringLiteral("Voyages") } });
    // Set after E5 was added, so E5's date has to follow to May 5, 2024. Tests that move today
    // rely on E5 being the one event that moves with it.
    m.updateTimeContext([](TimeContext& c) { c.today = DateValue(2024, 5, 5); });
}

struct EditCase {
    const char* name;
    std::function<void(Mutation&)> edit;

    // googletest finds this by argument-dependent lookup and prints the case's name; otherwise it
    // would print the struct as raw bytes.
    friend void PrintTo(const EditCase& c, std::ostream* out) { *out << c.name; }
};

class UndoRoundTrip : public ::testing::TestWithParam<EditCase> { };

// Edit, undo: the document as before; redo: the document as edited.
TEST_P(UndoRoundTrip, UndoRestoresAndRedoReapplies)
{
    LiveDocument live;
    live.doc.update(QStringLiteral("Fill"), fill);
    // Leaves the edit as the only action on the stack, so a single undo() cannot reach back into
    // the fill.
    live.undoManager.removeAllActions();
    live.forget();
    const DocumentState original = DocumentState::of(live.doc);

    live.doc.update(QStringLiteral("Edit"), GetParam().edit);
    const DocumentState edited = DocumentState::of(live.doc);
    // An edit without effect would make every later comparison pass without proving anything.
    ASSERT_NE(edited, original) << "the edit changed nothing";
    ASSERT_TRUE(live.undoManager.canUndo());
    EXPECT_EQ(live.undoManager.undoActionName(), u"Edit");

    live.undoManager.undo();
    EXPECT_EQ(DocumentState::of(live.doc), original);
    ASSERT_TRUE(live.undoManager.canRedo());

    live.undoManager.redo();
    EXPECT_EQ(DocumentState::of(live.doc), edited);

    // The second undo shows that redo put a working undo action back on the stack.
    live.undoManager.undo();
    EXPECT_EQ(DocumentState::of(live.doc), original);
    // The edit, both undos and the redo must all carry the edit's own name as a user change.
    for (const DocumentChange& change : live.changes)
        EXPECT_EQ(change.origin, DocumentChange::ChangeOrigin::user(QStringLiteral("Edit")));
}

INSTANTIATE_TEST_SUITE_P(Edits, UndoRoundTrip,
    ::testing::Values(
        EditCase { "add_event",
            [](Mutation& m) { m.addOrReplace(pointEvent(QString(), DateValue(2022, 2, 2), sid("S3"))); } },
        EditCase { "add_event_with_styled_title",
            [](Mutation& m) {
                Event e = pointEvent("*x", DateValue(2022, 2, 2));
                // The title brings a font of its own, so the undo has to deal with text that
                // carries styling.
                e.title = RichText::fromString(
                    QStringLiteral("Big"), Font::withFamily(QStringLiteral("Serif"), 40));
                m.addOrReplace(e);
            } },
        EditCase { "retitle_event",
            [](Mutation& m) {
                m.updateEvent(
                    eid("E1"), [](Event& e) { e.title = RichText::fromString(QStringLiteral("Renamed")); });
            } },
        EditCase { "move_event_past_its_neighbours",
            [](Mutation& m) {
                // Moves E1 from 2020 to 2030, past all other events, so undo has to restore its
                // place in the order as well as its date.
                m.updateEvent(eid("E1"), [](Event& e) { e.setFixedStart(DateValue(2030, 1, 1)); });
            } },
        EditCase { "bookmark_and_unbookmark",
            [](Mutation& m) {
                // Covers both directions in one commit: E1 gains a bookmark and E3 loses the one
                // it got in fill().
                m.updateEvent(eid("E1"), [](Event& e) { e.isBookmarked = true; });
                m.updateEvent(eid("E3"), [](Event& e) { e.isBookmarked = false; });
            } },
        EditCase { "delete_event_with_image", [](Mutation& m) { m.deleteEvent(eid("E4")); } },
        EditCase { "delete_bookmarked_event", [](Mutation& m) { m.deleteEvent(eid("E3")); } },
        EditCase { "delete_section_tree", [](Mutation& m) { m.deleteSections({ sid("S1") }); } },
        EditCase { "add_section",
            [](Mutation& m) { m.addOrReplace(makeSection(QString(), QStringLiteral("S3"))); } },
        EditCase { "restyle_event",
            [](Mutation& m) {
                // Changes the style through its own update function and leaves the event's other
                // fields alone.
                m.updateEventStyle(eid("E2"),
                    [](EventStyle& s) { s.baseFont = Font::withFamily(QStringLiteral("Sans"), 33); });
            } },
        EditCase { "restyle_section",
            [](Mutation& m) {
                m.updateSectionStyle(sid("S1"), [](SectionStyle& s) { s.preferCommonEventColors = true; });
            } },
        EditCase {
            "add_image", [](Mutation& m) { m.addOrReplace(makeObject(QString(), QStringLiteral("E1"))); } },
        EditCase { "delete_image",
            [](Mutation& m) { m.deleteEmbeddedObjects({ EmbeddedObjectID(QStringLiteral("O1")) }); } },
        EditCase { "transform_every_event",
            [](Mutation& m) {
                // setting() gives back a changed event from a const one, and the transform puts
                // that in place of each event.
                m.transformEvents([](const Event& e) { return e.setting(&Event::isLocked, true); });
            } },
        EditCase { "collapse_every_section",
            [](Mutation& m) {
                m.transformSections([](const Section& s) { return s.withState(Section::State::collapsed); });
            } },
        EditCase { "set_and_remove_metadata",
            [](Mutation& m) {
                // One key goes and another comes, so undo must restore the title and also take the
                // subject out again.
                m.removeMetadata(Key::dc_title);
                m.setMetadataStrings({ { Key::dc_subject, QStringLiteral("Sea") } });
            } },
        EditCase { "change_metadata",
            [](Mutation& m) {
                // Overwrites a key that already has a value, unlike the case above, where no key
                // appears on both sides.
                m.setMetadataStrings({ { Key::dc_title, QStringLiteral("Other") } });
            } },
        EditCase { "move_today",
            [](Mutation& m) {
                // No event is named here, but E5 follows today, so undo must bring back its date
                // together with the time context.
                m.updateTimeContext([](TimeContext& c) { c.today = DateValue(2025, 1, 1); });
            } },
        EditCase { "remove_custom_property",
            [](Mutation& m) {
                CustomPropertySchemaChange change;
                // Takes every definition the document has at this point, here P1 alone.
                change.removed = listOf(m.doc().customProperties());
                m.updateCustomPropertySchema(change);
            } },
        EditCase { "add_custom_property",
            [](Mutation& m) {
                CustomPropertyDef def;
                def.name = QStringLiteral("Crew");
                def.sequence = 5;
                m.addOrReplace(def);
            } },
        EditCase { "change_default_image_style",
            [](Mutation& m) {
                // Reaches the theme, which belongs to no single element.
                m.updateTheme([](DocumentTheme& t) {
                    t.defaultImageStyle.lineColor = ColorChoice::color(Color::sRGB(1, 0, 0, 1));
                });
            } }),
    [](const auto& info) { return std::string(info.param.name); });

// Gives each test its own filled document with nothing recorded yet.
class ApplyingUndo : public ::testing::Test {
protected:
    ApplyingUndo()
    {
        live.doc.update(QStringLiteral("Fill"), fill);
        live.forget();
    }
    LiveDocument live;
};

// Changes and undo records share their events with the document: a later
// commit of the same events leaves an earlier change as it was posted, and
// undoing step by step gives each earlier state back.
TEST_F(ApplyingUndo, EarlierChangesStayAsPostedThroughLaterEditsOfTheirEvents)
{
    // The stack then holds just the two moves made below, so two undos lead exactly to the
    // original state.
    live.undoManager.removeAllActions();
    const DocumentState original = DocumentState::of(live.doc);
    // Replaces both events in one commit. E2 keeps its end of April 1, 2020 and only its start
    // moves.
    const auto moveBoth = [&](const QString& intent, DateValue first, DateValue second) {
        live.doc.update(intent, [&](Mutation& m) {
            m.addOrReplace(QList<Event> { pointEvent("E1", first, sid("S2")),
                fixedEvent("E2", second, DateValue(2020, 4, 1), sid("S2")) });
        });
    };
    moveBoth(QStringLiteral("Move"), DateValue(2020, 1, 5), DateValue(2020, 2, 5));
    const DocumentState moved = DocumentState::of(live.doc);
    ASSERT_EQ(live.changes.size(), 1);
    // A copy, not a reference: the next commit appends to live.changes and could move its
    // elements.
    const DocumentChange first = live.changes.first();
    // Plain lists taken before the second move, to compare with after it.
    const QList<Event> oldAsPosted = first.eventChange.old.toList();
    const QList<Event> newAsPosted = first.eventChange.new_.toList();
    ASSERT_EQ(newAsPosted.size(), 2);

    moveBoth(QStringLiteral("Move again"), DateValue(2020, 1, 9), DateValue(2020, 2, 9));
    EXPECT_EQ(first.eventChange.old, oldAsPosted);
    EXPECT_EQ(first.eventChange.new_, newAsPosted);
    // The record is made only now, after the second move, and must still hold the events as they
    // were before the first.
    EXPECT_EQ(first.makeUndoRecord()->eventsUndo.didDelete, oldAsPosted);

    // The first undo leads to January 5 and February 5, the second to the dates from fill().
    live.undoManager.undo();
    EXPECT_EQ(DocumentState::of(live.doc), moved);
    live.undoManager.undo();
    EXPECT_EQ(DocumentState::of(live.doc), original);
    EXPECT_EQ(first.eventChange.new_, newAsPosted);
}

TEST_F(ApplyingUndo, AnAbsentRecordDoesNothingAtAll)
{
    const DocumentState before = DocumentState::of(live.doc);
    // An absent record must neither announce a change nor post one, unlike an empty record, which
    // does post.
    live.doc.applyUndo(std::nullopt);
    EXPECT_EQ(DocumentState::of(live.doc), before);
    EXPECT_EQ(live.willChangeCount, 0);
    EXPECT_TRUE(live.changes.isEmpty());
}

TEST_F(ApplyingUndo, AnEmptyRecordStillPostsAUserChange)
{
    DocumentUndoRecord record;
    record.intentOfChange = QStringLiteral("Nothing");
    live.doc.applyUndo(record);
    ASSERT_EQ(live.changes.size(), 1);
    // Apart from its origin the expected change is default-constructed, so the posted one must
    // list no differences.
    DocumentChange expected;
    expected.origin = DocumentChange::ChangeOrigin::user(QStringLiteral("Nothing"));
    EXPECT_EQ(live.changes.first(), expected);
}

TEST_F(ApplyingUndo, UndoingAnInsertionTakesTheEventAndItsBookmarkOut)
{
    live.doc.update(QStringLiteral("Add"), [](Mutation& m) {
        Event e = pointEvent("E9", DateValue(2022, 1, 1));
        e.isBookmarked = true;
        m.addOrReplace(e);
    });
    // Makes sure the bookmark was registered; otherwise its absence after the undo would prove
    // nothing.
    ASSERT_TRUE(live.doc.bookmarkedEvents().contains(eid("E9")));
    live.forget();
    live.undoManager.undo();
    EXPECT_FALSE(live.doc.events().contains(eid("E9")));
    EXPECT_FALSE(live.doc.bookmarkedEvents().contains(eid("E9")));
    ASSERT_EQ(live.changes.size(), 1);
    // The change posted by the undo lists the removed event on its old side.
    ASSERT_EQ(live.changes.first().eventChange.old.size(), 1);
    EXPECT_EQ(live.changes.first().eventChange.old.first().id, eid("E9"));
    // Listeners are told once beforehand, although both the event and its bookmark go.
    EXPECT_EQ(live.willChangeCount, 1);
}

TEST_F(ApplyingUndo, RestoringATimeContextRecomputesEventsTheRecordDoesNotName)
{
    // Moves E5 to May 6 along with today.
    live.doc.update(QStringLiteral("Tomorrow"),
        [](Mutation& m) { m.updateTimeContext([](TimeContext& c) { c.today = DateValue(2024, 5, 6); }); });
    // A record that only restores the time context.
    DocumentUndoRecord record;
    record.intentOfChange = QStringLiteral("Back");
    // Starts from the current context, so today is the only thing the record changes.
    TimeContext earlier = live.doc.timeContext();
    earlier.today = DateValue(2024, 5, 5);
    record.restoreOldTimeContext = earlier;
    live.forget();
    live.doc.applyUndo(record);
    ASSERT_EQ(live.changes.size(), 1);
    const DocumentChange& change = live.changes.first();
    // Only E5 may be listed: it goes from May 6 back to May 5 although the record holds no events,
    // so its date must have been worked out again from the restored context.
    ASSERT_EQ(change.eventChange.old.size(), 1);
    EXPECT_EQ(change.eventChange.old.first().date, DateValue(2024, 5, 6));
    ASSERT_EQ(change.eventChange.new_.size(), 1);
    EXPECT_EQ(change.eventChange.new_.first().date, DateValue(2024, 5, 5));
    EXPECT_EQ(live.doc.events().lookup(eid("E5"))->date, DateValue(2024, 5, 5));
}

TEST_F(ApplyingUndo, MetadataRemovedAndRestored)
{
    DocumentUndoRecord record;
    // The title is both removed and restored. Removal has to come first: in the other order the
    // restored value would be lost, while here it ends as "Before".
    record.removeNewMetadata = { Key::dc_title, Key::dc_rights };
    record.restoreOldMetadata = { { Key::dc_title, QStringLiteral("Before") } };
    live.doc.applyUndo(record);
    ASSERT_EQ(live.changes.size(), 1);
    // dc_rights had no value: it is not listed as old.
    EXPECT_EQ(live.changes.first().oldMetadata,
        (TimelineDocument::Metadata { { Key::dc_title, QStringLiteral("Voyages") } }));
    EXPECT_EQ(live.changes.first().newMetadata,
        (TimelineDocument::Metadata { { Key::dc_title, QStringLiteral("Before") } }));
    EXPECT_EQ(live.doc.metadata().value(Key::dc_title), QStringLiteral("Before"));
}

TEST_F(ApplyingUndo, TheSummaryIsThatOfAFullRebuild)
{
    // Deleting and restoring the sections under S1 sends the document's own summary through two
    // updates.
    live.doc.update(QStringLiteral("Delete"), [](Mutation& m) { m.deleteSections({ sid("S1") }); });
    live.undoManager.undo();
    // Built from nothing out of the final events, sections and time context, so anything left over
    // from those updates would show up as a difference.
    ContentSummaryIndex rebuilt;
    rebuilt.update(live.doc.events().inOrder(), live.doc.sections(), live.doc.timeContext());
    EXPECT_EQ(live.doc.summary(), rebuilt);
}

} // namespace
} // namespace vellumark
