/*
 * Follows a document change through undo and redo. Contents stands in for a document: changeTo()
 * compares it with an edited copy, makeUndoRecord() turns the change into a record, and apply()
 * plays that record back on the edited copy. Applying returns a change of its own, from which the
 * redo record is made. The round-trip tests check that the contents come back equal, and they also
 * look at how each record stores what it needs.
 */
#include <VellumarkCore/elements/DocumentChange.h>

#include "support/QStringPrinting.h"

#include <gtest/gtest.h>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using namespace Qt::StringLiterals;
using Origin = DocumentChange::ChangeOrigin;
using EventID = DocumentElementID<Event>;

// Start and end share one day in January 2020, so the day number alone decides the order of
// events.
Event eventOn(const char* id, int day, const char* title = "")
{
    const DateValue date(2020, 1, day);
    return Event { .id = EventID(QString::fromUtf8(id)),
        .dateFormula = DateFormula::fromDateValue(date),
        .date = date,
        .end = date,
        .title = RichText::fromString(QString::fromUtf8(title), RichText::noteStorageFont()) };
}

const DocumentMetadataKey k = DocumentMetadataKey::userDefined(u"k"_s);

// A document's contents, to edit, diff, undo and compare.
struct Contents {
    DocumentElementCollection<Event> events;
    DocumentElementCollection<Section> sections;
    DocumentElementCollection<EmbeddedObject> embeddedObjects;
    DocumentElementCollection<CustomPropertyDef> customProperties;
    DocumentTheme theme;
    DocumentMetadata metadata;
    TimeContext timeContext;

    // Compares every member, so a round trip that misses any one kind of content fails.
    bool operator==(const Contents&) const = default;

    // The change a commit of the edited copy would post.
    DocumentChange changeTo(const Contents& edited, const QString& intent) const
    {
        DocumentChange change { .origin = Origin::user(intent),
            .eventChange = events.changesTo(edited.events),
            .sectionChange = sections.changesTo(edited.sections),
            .embeddedObjectChange = embeddedObjects.changesTo(edited.embeddedObjects),
            .customPropertyChange = customProperties.changesTo(edited.customProperties) };
        // The theme is recorded just when it differs. An empty optional thus means "untouched",
        // which keeps an undo from overwriting a theme that the change never concerned.
        if (!(theme == edited.theme)) {
            change.oldTheme = theme;
            change.newTheme = edited.theme;
        }
        if (!(timeContext == edited.timeContext)) {
            change.oldTimeContext = timeContext;
            change.newTimeContext = edited.timeContext;
        }
        // The new side takes keys that were added or have another value, and the loop after it
        // takes removed or changed keys for the old side. With k going from a to b, k appears in
        // both, as a in the old and b in the new. Keys with equal values appear in neither.
        for (auto it = edited.metadata.cbegin(); it != edited.metadata.cend(); ++it) {
            if (!metadata.contains(it.key()) || metadata.value(it.key()) != it.value())
                change.newMetadata.insert(it.key(), it.value());
        }
        for (auto it = metadata.cbegin(); it != metadata.cend(); ++it) {
            if (!edited.metadata.contains(it.key()) || edited.metadata.value(it.key()) != it.value())
                change.oldMetadata.insert(it.key(), it.value());
        }
        return change;
    }

    // Changes these contents in place and returns the change this made, from which a redo record
    // can be built.
    DocumentChange apply(const DocumentUndoRecord& record)
    {
        return applyUndoRecord(
            record, events, sections, embeddedObjects, customProperties, theme, metadata, timeContext);
    }
};

TEST(DocumentChange, OnlyUserChangesMakeUndoRecords)
{
    EXPECT_EQ(DocumentChange { .origin = Origin::automatic() }.makeUndoRecord(), std::nullopt);
    EXPECT_EQ(DocumentChange { .origin = Origin::reloaded() }.makeUndoRecord(), std::nullopt);
    // A user change without any content still makes a record. The origin decides, not whether
    // something changed.
    const auto record = DocumentChange { .origin = Origin::user(u"Nothing"_s) }.makeUndoRecord();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->intentOfChange, u"Nothing"_s);
    EXPECT_EQ(record->intent(), u"Nothing"_s);
    // The intent is part of the origin's identity.
    EXPECT_NE(Origin::user(u"a"_s), Origin::user(u"b"_s));
    EXPECT_EQ(Origin::user(u"a"_s), Origin::user(u"a"_s));
}

TEST(DocumentChange, Emptiness)
{
    DocumentChange change { .origin = Origin::user(u"Edit"_s) };
    EXPECT_TRUE(change.isEmpty());
    // The summary flag and the old theme or time context don't make a change count as filled. For
    // those two the new value decides.
    change.summaryDidChange = true;
    change.oldTheme = DocumentTheme();
    change.oldTimeContext = TimeContext();
    EXPECT_TRUE(change.isEmpty());
    EXPECT_TRUE(DocumentChange { .origin = Origin::reloaded() }.isEmpty());

    // Each filling sets one field on a fresh change, so every one of them must suffice by itself.
    // For elements and metadata the old side is enough, since a pure removal has no new side.
    const QList<std::function<void(DocumentChange&)>> fillings {
        [](DocumentChange& c) { c.newTheme = DocumentTheme(); },
        [](DocumentChange& c) { c.newTimeContext = TimeContext(); },
        [](DocumentChange& c) { c.eventChange.old.append(eventOn("E1", 1)); },
        [](DocumentChange& c) { c.customPropertyChange.new_.append(CustomPropertyDef {}); },
        [](DocumentChange& c) { c.oldMetadata.insert(k, u"v"_s); },
    };
    for (const auto& fill : fillings) {
        DocumentChange filled { .origin = Origin::user(u"Edit"_s) };
        fill(filled);
        EXPECT_FALSE(filled.isEmpty());
    }
}

TEST(DocumentChange, EventUndoRecordAndItsApplication)
{
    Contents contents;
    for (const Event& event : { eventOn("E2", 2, "A"), eventOn("E3", 3) })
        contents.events.insertOrReplace(event);
    // A copy from before the edit, needed because the undone contents are compared with it as a
    // whole.
    const Contents before = contents;
    Contents edited = contents;
    // One edit of each kind: E2 is replaced, E3 removed and E1 added.
    edited.events.insertOrReplace(eventOn("E2", 2, "B"));
    edited.events.removeIDs(QList<EventID> { EventID("E3") });
    edited.events.insertOrReplace(eventOn("E1", 1));

    const DocumentChange change = contents.changeTo(edited, u"Edit"_s);
    EXPECT_EQ(change.eventChange.old, (QList<Event> { eventOn("E2", 2, "A"), eventOn("E3", 3) }));
    // The replacement for E2 comes before the added E1, although E1 has the earlier date.
    EXPECT_EQ(change.eventChange.new_, (QList<Event> { eventOn("E2", 2, "B"), eventOn("E1", 1) }));
    EXPECT_EQ(change.oldEventIDs(), (QList<EventID> { EventID("E2"), EventID("E3") }));
    const DocumentUndoRecord record = *change.makeUndoRecord();
    // For what was added the record needs identifiers alone, as undo just removes it. What was
    // deleted has to be kept as whole events so that it can be put back. The replaced E2 is
    // therefore in both lists.
    EXPECT_EQ(record.eventsUndo.didAdd, (QList<EventID> { EventID("E2"), EventID("E1") }));
    EXPECT_EQ(record.eventsUndo.didDelete, change.eventChange.old);
    EXPECT_FALSE(record.isThemeOnly());

    Contents undone = edited;
    const DocumentChange undoChange = undone.apply(record);
    EXPECT_TRUE(undone == before);
    // The undo counts as a user change with the same intent. Without that origin it would make no
    // record, and there would be no redo.
    EXPECT_EQ(undoChange.origin, Origin::user(u"Edit"_s));
    // Old and new have traded places compared with the original change.
    EXPECT_EQ(undoChange.eventChange.old, (QList<Event> { eventOn("E2", 2, "B"), eventOn("E1", 1) }));
    EXPECT_EQ(undoChange.eventChange.new_, (QList<Event> { eventOn("E2", 2, "A"), eventOn("E3", 3) }));

    Contents redone = undone;
    redone.apply(*undoChange.makeUndoRecord());
    EXPECT_TRUE(redone == edited);
}

TEST(DocumentChange, MetadataAddedChangedAndRemoved)
{
    Contents contents;
    Contents added = contents;
    added.metadata.insert(k, u"v"_s);
    const DocumentUndoRecord addRecord = *contents.changeTo(added, u"Add"_s).makeUndoRecord();
    // The key had no value before, so undo must remove it and there is nothing to restore.
    EXPECT_EQ(addRecord.removeNewMetadata, QList<DocumentMetadataKey> { k });
    EXPECT_TRUE(addRecord.restoreOldMetadata.isEmpty());
    Contents undoneAdd = added;
    const DocumentChange addUndo = undoneAdd.apply(addRecord);
    EXPECT_TRUE(undoneAdd.metadata.isEmpty());
    EXPECT_EQ(addUndo.oldMetadata, (DocumentMetadata { { k, u"v"_s } }));
    EXPECT_TRUE(addUndo.newMetadata.isEmpty());

    Contents a;
    a.metadata.insert(k, u"a"_s);
    Contents b = a;
    b.metadata.insert(k, u"b"_s);
    const DocumentUndoRecord changeRecord = *a.changeTo(b, u"Change"_s).makeUndoRecord();
    Contents undoneChange = b;
    // Here the key had a value before, so undo puts a back in place of b and the change it returns
    // lists both.
    const DocumentChange changeUndo = undoneChange.apply(changeRecord);
    EXPECT_TRUE(undoneChange == a);
    EXPECT_EQ(changeUndo.oldMetadata, (DocumentMetadata { { k, u"b"_s } }));
    EXPECT_EQ(changeUndo.newMetadata, (DocumentMetadata { { k, u"a"_s } }));

    // The third case: the edit dropped the key, and undo has to bring it back with its value.
    Contents removed = a;
    removed.metadata.remove(k);
    Contents undoneRemove = removed;
    undoneRemove.apply(*a.changeTo(removed, u"Remove"_s).makeUndoRecord());
    EXPECT_TRUE(undoneRemove == a);
}

TEST(DocumentChange, ThemeAndTimeContextRoundTrip)
{
    Contents contents;
    Contents edited = contents;
    // The function alters nothing, yet asking for the style of S1 must leave the theme unequal to
    // the old one. Otherwise changeTo() would record no theme and the checks below would fail.
    edited.theme.modifySectionStyle(DocumentElementID<Section>(u"S1"_s), [](SectionStyle&) {});
    const DocumentUndoRecord themeRecord = *contents.changeTo(edited, u"Style"_s).makeUndoRecord();
    EXPECT_TRUE(themeRecord.isThemeOnly());
    EXPECT_TRUE(themeRecord.restoresTheme());
    Contents undone = edited;
    const DocumentChange undoChange = undone.apply(themeRecord);
    EXPECT_TRUE(undone == contents);
    EXPECT_EQ(undoChange.oldTheme, edited.theme);
    EXPECT_EQ(undoChange.newTheme, contents.theme);

    // The edited copy still has its changed theme, so this record holds the theme and the time
    // context together.
    edited.timeContext.today = DateValue(2001, 2, 3);
    const DocumentUndoRecord both = *contents.changeTo(edited, u"Both"_s).makeUndoRecord();
    EXPECT_FALSE(both.isThemeOnly());
    Contents undoneBoth = edited;
    undoneBoth.apply(both);
    EXPECT_TRUE(undoneBoth == contents);

    // Starts from a record that is theme-only and adds one other thing, first a metadata key and
    // then a section, to show that either ends that state.
    DocumentUndoRecord withKey = themeRecord;
    withKey.removeNewMetadata.append(k);
    EXPECT_FALSE(withKey.isThemeOnly());
    DocumentUndoRecord withElement = themeRecord;
    withElement.sectionsUndo.didAdd.append(DocumentElementID<Section>(u"S1"_s));
    EXPECT_FALSE(withElement.isThemeOnly());
    // An empty record restores no theme, so it isn't theme-only either.
    EXPECT_FALSE(DocumentUndoRecord {}.isThemeOnly());
}

} // namespace
} // namespace vellumark
