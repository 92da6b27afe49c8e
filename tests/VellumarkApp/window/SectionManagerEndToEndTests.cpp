/*
 * Plays one long editing session through the section sheet of a document window: a drop, a rename,
 * a hide, a removal and a cancelled change of header style. The fixture supplies a small two-level
 * tree, and the test drives the sheet's outline and model while the edits land in the open
 * document. Sections and events are then rendered as text and compared with one expected list,
 * first for the open document and again after a save and a reopen. The steps build on each other,
 * so dropping or reordering one can change that list.
 */
#include "VellumarkApp/window/WindowTestSupport.h"

#include <VellumarkApp/window/SectionManagementVC.h>
#include <VellumarkApp/window/SectionTreeModel.h>

#include <VellumarkCore/editing/EditingContext.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QMimeData>
#include <QTreeView>

#include <gtest/gtest.h>

#include <algorithm>

using namespace vellumark;
using namespace vellumark::test;
using namespace Qt::StringLiterals;

namespace VELLUMARK_FILE_SCOPE {

using SectionID = DocumentElementID<Section>;

// Headers on the left. P holds P1 (E1) and P2 (E2); Q holds Q1 (E3) and the
// empty Q2; R holds E4.
std::unique_ptr<TimelineDocument> sectionManagerFixture()
{
    return TimelineDocument::build([](TimelineDocument::Mutation& m) {
        m.updateTheme([](DocumentTheme& theme) {
            theme.documentStyle.toplevelSectionHeaderStyle = ToplevelSectionHeaderStyle::headerOnLeft;
        });
        // One counter numbers sections and events alike in order of creation, so no two share a
        // track: P gets 0, P1 1, E1 2, P2 3, and so on up to E4 with 10.
        std::int64_t track = 0;
        const auto section = [&](const char* id, std::optional<SectionID> parent) {
            Section s;
            s.id = SectionID(QString::fromLatin1(id));
            s.title = RichText::fromString(QString::fromLatin1(id));
            s.track = track++;
            s.parentID = parent;
            return m.addOrReplace(s);
        };
        const auto add = [&](const char* id, SectionID in) {
            Event event = Event::make(DocumentElementID<Event>(QString::fromLatin1(id)), in,
                DateValue(2020, 3, 4), DateValue(2020, 3, 4));
            event.title = RichText::fromString(QString::fromLatin1(id));
            event.track = track++;
            m.addOrReplace(event);
        };
        const SectionID p = section("P", std::nullopt);
        // The inner call is an argument and so runs first: P1 is already in the mutation when E1
        // refers to it, and has the lower track.
        add("E1", section("P1", p));
        add("E2", section("P2", p));
        const SectionID q = section("Q", std::nullopt);
        add("E3", section("Q1", q));
        section("Q2", q);
        add("E4", section("R", std::nullopt));
    });
}

// The section tree, "-" per level, with "(hidden)" after hidden sections;
// then each event with its section's title.
QStringList describeManaged(const TimelineDocument& doc)
{
    // A sorted copy, so siblings follow the section order whatever order the document iterates in.
    QList<Section> all(doc.sections().begin(), doc.sections().end());
    std::sort(all.begin(), all.end(), Section::sortsBefore);
    QStringList rows;
    // A std::function, because the lambda calls itself by name. Each call scans the whole list for
    // the children of one parent, and nullopt stands for the top level. A section whose parent is
    // not in the list gets no row, so an orphan shows up as a missing line.
    const std::function<void(const std::optional<SectionID>&, int)> add
        = [&](const std::optional<SectionID>& parent, int depth) {
              for (const Section& section : all) {
                  if (section.parentID == parent) {
                      rows.append(QString(depth, u'-') + section.title.string()
                          + (section.state == Section::State::hidden ? u" (hidden)"_s : QString()));
                      add(section.id, depth + 1);
                  }
              }
          };
    add(std::nullopt, 0);
    QStringList events;
    // An event reads as id@title, such as E3@Q1, and one without a section ends at the @. A
    // sectionID that is set must resolve, since the lookup result is dereferenced.
    for (const Event& event : doc.events())
        events.append(event.id.rawValue() + u'@'
            + (event.sectionID ? doc.sections().lookup(*event.sectionID)->title.string() : QString()));
    // Sorted as text, so the order of doc.events() does not affect the comparison.
    events.sort();
    return rows + events;
}

TEST(SectionManagerEndToEnd, EditsInTheSheetAreSavedAndTheOutlineKeepsItsExpandedRows)
{
    ScriptedPromptsScope prompts;
    TimelineDocumentController controller;
    const std::shared_ptr<TimelineNSDocument> document
        = openFixture(controller, *sectionManagerFixture(), QStringLiteral("section-manager"));
    ASSERT_TRUE(document);
    document->ec().setIsEditing(true);
    TimelineDocument& doc = document->ec().doc();
    // ASSERT_TRUE returns from the function it stands in, here the lambda: a missing alert is
    // recorded as a failure, and the test body carries on.
    const auto answer = [&](const QString& button) { ASSERT_TRUE(answerAlert(document->window(), button)); };

    ASSERT_TRUE(document->window()->performCommand(u"qv_manageSections:"_s));
    SectionManagementVC* sheet = nullptr;
    // The sheet may appear only after events have run, so the window is polled until the child
    // exists and is visible.
    ASSERT_TRUE(runUntil([&] {
        sheet = document->window()->findChild<SectionManagementVC*>();
        return sheet && sheet->isVisible();
    }));
    QTreeView* outline = sheet->outlineView();
    SectionTreeModel* model = sheet->model();
    // Looks the node up by id at each call, so the index fits the tree as it is after the
    // preceding edits. Renaming a section does not disturb this, since the id stays: Q1 is still
    // found once its title is Renamed.
    const auto row = [&](const char* id) {
        return model->indexOf(sheet->tree().node(SectionID(QString::fromLatin1(id))).get());
    };
    outline->expand(row("P"));
    outline->expand(row("Q"));

    // P2 dragged between Q1 and Q2.
    const std::unique_ptr<QMimeData> dragged(model->mimeData({ row("P2") }));
    ASSERT_TRUE(dragged);
    // Row 1 under Q is the gap after Q1 (row 0) and before Q2, which gives the order Q1, P2, Q2.
    ASSERT_TRUE(model->dropMimeData(dragged.get(), Qt::MoveAction, 1, 0, row("Q")));
    // Q1 renamed in place, R hidden from its pop-up.
    ASSERT_TRUE(model->setData(row("Q1"), u"Renamed"_s, Qt::EditRole));
    sheet->changeState(sheet->tree().node(SectionID(u"R"_s)), Section::State::hidden);
    // P removed; its subsection stays.
    outline->selectionModel()->select(
        row("P"), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // The button is given by its tag and the section by the outline's selection, so P has to be
    // the only selected row by now.
    sheet->addRemovePressed(SectionManagementVC::buttonTagForRemove);
    answer(u"Keep Contents"_s);
    // Headers above asks first; cancelling shows the document's placement again.
    sheet->stylePicker()->setCurrentIndex(1);
    // Called by hand, since setCurrentIndex does not emit the activated signal that QComboBox
    // sends for a user's choice.
    sheet->toplevelStyleChanged();
    answer(u"Cancel"_s);
    EXPECT_EQ(sheet->stylePicker()->currentData().toInt(), int(ToplevelSectionHeaderStyle::headerOnLeft));

    // P is gone and P1 has moved to the top level, ahead of Q. The event rows show that E1 and E2
    // kept their sections through the removal and the move.
    const QStringList expected { u"P1"_s, u"Q"_s, u"-Renamed"_s, u"-P2"_s, u"-Q2"_s, u"R (hidden)"_s,
        u"E1@P1"_s, u"E2@P2"_s, u"E3@Renamed"_s, u"E4@R"_s };
    EXPECT_EQ(describeManaged(doc), expected);
    EXPECT_TRUE(outline->isExpanded(row("Q")));
    EXPECT_EQ(model->rowCount(row("Q")), 3);
    EXPECT_EQ(model->index(1, 0, row("Q")).data().toString(), u"P2"_s);

    sheet->cancelOperation();
    // Waits for the sheet to leave the window's children, not just to hide. The sheet, outline and
    // model pointers must not be used from here on.
    EXPECT_TRUE(runUntil([&] { return !document->window()->findChild<SectionManagementVC*>(); }));

    const QString copyPath
        = QDir(makeScratchFolder(u"section-manager-saved"_s)).filePath(u"saved.vellumark"_s);
    bool saved = false;
    // The callback sets a local flag by reference, and the file is opened only once that flag is
    // set.
    document->saveToURL(
        copyPath, TimelineNSDocument::SaveOperation::saveTo, [&](const auto&) { saved = true; });
    ASSERT_TRUE(runUntil([&] { return saved; }));
    const std::shared_ptr<TimelineNSDocument> reopened = openInWindow(controller, copyPath);
    ASSERT_TRUE(reopened);
    // The same list again, so the new parents, order, title and hidden state must all have come
    // back from the file.
    EXPECT_EQ(describeManaged(reopened->ec().doc()), expected);
}

} // namespace
