/*
 * Sends command strings to a real document window and checks what reaches the document: the
 * changed values, the undo action name and whether anything was committed. The fixture opens a
 * saved document with two spans and a point; a test runs a command, finds the resulting sheet
 * among the window's children, works its controls and reads the document back. Waits go through
 * runUntil, because sheets and some edits may need turns of the event loop. The undo manager
 * starts with nothing to undo, so canUndo() being false after a cancel means that no edit was
 * made.
 */
#include "VellumarkApp/window/WindowTestSupport.h"

#include <VellumarkApp/locale/LocaleChooserVC.h>
#include <VellumarkApp/print/PNGExportVC.h>
#include <VellumarkApp/sheets/AutomaticEventLayoutDialog.h>
#include <VellumarkApp/window/DocumentCommandSheets.h>
#include <VellumarkApp/window/InputBarViewController.h>

#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/layout/Layout.h>

#include "support/LogProbe.h"

#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QTreeView>
#include <VellumarkCoreUI/dialogs/YearNumberTextField.h>

#include <gtest/gtest.h>

using namespace vellumark;
using namespace vellumark::test;

namespace VELLUMARK_FILE_SCOPE {

using Position = EventTitlePositioning;

// Two spans with centred titles, a point event and a section.
std::unique_ptr<TimelineDocument> centredTitles()
{
    return TimelineDocument::build([](TimelineDocument::Mutation& m) {
        // The event goes in before its style is updated, since the update addresses it by id.
        // Setting insideCentered on each event gives the title tests a known starting position
        // that does not depend on the theme.
        const auto add = [&](const char* id, DateValue start, DateValue end) {
            const DocumentElementID<Event> eid(QString::fromLatin1(id));
            m.addOrReplace(Event::make(eid, std::nullopt, start, end));
            m.updateEventStyle(
                eid, [](EventStyle& style) { style.titlePositioning = Position::insideCentered; });
        };
        // S1 ends on 6 February and S2 starts on 1 March, so the spans do not overlap. The
        // arranging test relies on that gap.
        add("S1", DateValue(2020, 1, 6), DateValue(2020, 2, 6));
        add("S2", DateValue(2020, 3, 1), DateValue(2020, 5, 1));
        // An equal start and end makes P1 a point. It falls inside S2, and the title tests use it
        // to mix a point into a selection of spans.
        add("P1", DateValue(2020, 4, 1), DateValue(2020, 4, 1));
    });
}

// Each test gets its own controller, document and window, so undo state and selection do not carry
// over from one test to the next.
class DocumentCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The document built by centredTitles() is a temporary that lives until the end of this
        // statement. Nothing may keep a reference to it beyond the call.
        document = openFixture(controller, *centredTitles(), QStringLiteral("commands"));
        ASSERT_TRUE(document);
        document->window()->show();
    }

    TimelineNSWindowController& window() const { return *document->window(); }
    TimelineDocument& doc() const { return document->ec().doc(); }
    // Replaces the whole selection with the given events, in the order given. An empty list clears
    // it. The ids are not checked against the document here.
    void select(const QStringList& ids) const
    {
        QList<Selection::SelectedItem> items;
        for (const QString& id : ids)
            items.append(Selection::SelectedItem::event(DocumentElementID<Event>(id)));
        Selection selection;
        selection.selectContentsOf(items);
        document->ec().setSel(selection);
    }
    // Reads the effective style, not just what the event itself stores. The lookup result is
    // dereferenced at once, so the id must name an event of the document.
    Position position(const char* id) const
    {
        const Event* event = doc().events().byKey().find(DocumentElementID<Event>(QString::fromLatin1(id)));
        return doc().effectiveEventStyle(*event).titlePositioning;
    }
    QString undoName() const { return document->undoManager().undoActionName(); }
    bool canUndo() const { return document->undoManager().canUndo(); }
    // Polls until a child of type Sheet exists and is visible. If the wait runs out the result is
    // whatever the last search found, possibly null, so callers assert on it. The search takes the
    // first match, so an earlier sheet of the same type has to be gone before this is used again.
    template <class Sheet> Sheet* shownSheet() const
    {
        Sheet* sheet = nullptr;
        runUntil([&] {
            sheet = window().findChild<Sheet*>();
            return sheet && sheet->isVisible();
        });
        return sheet;
    }

    // Members are destroyed in reverse order: the document reference goes first, then the
    // controller, and the scripted prompts last, so they are still in place while the other two
    // shut down.
    ScriptedPromptsScope prompts;
    TimelineDocumentController controller;
    std::shared_ptr<TimelineNSDocument> document;
};

// --- Title position.

struct TitleCase {
    // The commands run in order on one unchanged selection. The expected list may also name events
    // outside the selection, to show that they were left alone.
    const char* name;
    QStringList selection;
    QStringList commands;
    QList<std::pair<const char*, Position>> expected;
};

// Adds the parameter through WithParamInterface because DocumentCommands already derives from
// Test; TestWithParam would bring in a second Test base.
class TitlePosition : public DocumentCommands, public ::testing::WithParamInterface<TitleCase> { };

TEST_P(TitlePosition, StepsBetweenInsideAndOutside)
{
    const TitleCase& c = GetParam();
    select(c.selection);
    for (const QString& command : c.commands)
        ASSERT_TRUE(window().performCommand(command)) << command.toStdString();
    for (const auto& [id, expected] : c.expected)
        EXPECT_EQ(position(id), expected) << id;
    // The name belongs to the newest edit, so this checks the last command of the case.
    EXPECT_EQ(undoName(), QStringLiteral("Change Event Style"));
}

const QString titleLeft = QStringLiteral("qv_setTitlePositionLeft:");
const QString titleRight = QStringLiteral("qv_setTitlePositionRight:");
const QString titleCentre = QStringLiteral("qv_setTitlePositionCenter:");

// Left takes centred spans to insideLeft, a second left to beforeGraphic and a third back to
// insideLeft. Only repeating the same side leads outside: left then right gives insideRight, not
// afterGraphic. The step is chosen for the selection as a whole, so S1 goes to insideLeft alone
// but to beforeGraphic together with P1. The case name becomes part of the test name, so it must
// be unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Window, TitlePosition,
    ::testing::Values(TitleCase { "leftOnCentredSpans", { "S1", "S2" }, { titleLeft },
                          { { "S1", Position::insideLeft }, { "S2", Position::insideLeft } } },
        TitleCase { "leftTwiceGoesOutside", { "S1", "S2" }, { titleLeft, titleLeft },
            { { "S1", Position::beforeGraphic }, { "S2", Position::beforeGraphic } } },
        TitleCase { "leftThriceComesBackInside", { "S1", "S2" }, { titleLeft, titleLeft, titleLeft },
            { { "S1", Position::insideLeft } } },
        TitleCase { "leftWithAPointGoesOutsideForAll", { "S1", "P1" }, { titleLeft },
            { { "S1", Position::beforeGraphic }, { "P1", Position::beforeGraphic } } },
        TitleCase { "rightOnCentredSpans", { "S2" }, { titleRight },
            { { "S2", Position::insideRight }, { "S1", Position::insideCentered } } },
        TitleCase { "rightTwiceGoesAfter", { "S2" }, { titleRight, titleRight },
            { { "S2", Position::afterGraphic } } },
        TitleCase { "leftThenRightStaysInside", { "S1" }, { titleLeft, titleRight },
            { { "S1", Position::insideRight } } },
        TitleCase { "centreAfterOutside", { "S1", "P1" }, { titleLeft, titleCentre },
            { { "S1", Position::insideCentered }, { "P1", Position::insideCentered } } }),
    [](const ::testing::TestParamInfo<TitleCase>& info) { return std::string(info.param.name); });

TEST_F(DocumentCommands, TitlePositionIsOneEditPerCommand)
{
    select({ QStringLiteral("S1"), QStringLiteral("S2") });
    ASSERT_TRUE(window().performCommand(titleLeft));
    // One undo has to bring back both spans. With a separate edit for each event, one of them
    // would still be at insideLeft.
    document->undoManager().undo();
    EXPECT_EQ(position("S1"), Position::insideCentered);
    EXPECT_EQ(position("S2"), Position::insideCentered);
}

// --- Sheets.

TEST_F(DocumentCommands, CustomPropertiesClosedWithoutChangesCommitNothing)
{
    ASSERT_TRUE(window().performCommand(QStringLiteral("vellumark_editCustomProperties:")));
    auto* sheet = shownSheet<CustomPropertiesSchemaView>();
    ASSERT_TRUE(sheet);
    // QPointer turns null when the sheet is deleted, so the wait below accepts a sheet that was
    // destroyed as well as one that was only hidden, without touching a dangling pointer.
    QPointer<CustomPropertiesSchemaView> watched(sheet);
    // With nothing changed there is nothing to apply, so the button must start out disabled.
    EXPECT_FALSE(sheet->applyButton()->isEnabled());
    sheet->cancelButton()->click();
    EXPECT_TRUE(runUntil([&] { return !watched || !watched->isVisible(); }));
    EXPECT_FALSE(canUndo());
    EXPECT_TRUE(doc().customProperties().isEmpty());
}

TEST_F(DocumentCommands, CustomPropertiesAddedAreOneEdit)
{
    ASSERT_TRUE(window().performCommand(QStringLiteral("vellumark_editCustomProperties:")));
    auto* sheet = shownSheet<CustomPropertiesSchemaView>();
    ASSERT_TRUE(sheet);
    QPointer<CustomPropertiesSchemaView> watched(sheet);
    sheet->addButton()->click();
    // shadow() is the sheet's working list. The document's own list is read only after Apply.
    ASSERT_EQ(sheet->shadow().size(), 1);
    // The new property's id is not chosen by the test, so it is read back from the working list to
    // address the rename.
    sheet->setName(sheet->shadow()[0].id, QStringLiteral("Cost"));
    sheet->applyButton()->click();
    ASSERT_EQ(doc().customProperties().size(), 1);
    EXPECT_EQ(doc().customProperties()[0].name, QStringLiteral("Cost"));
    EXPECT_EQ(undoName(), QStringLiteral("Update Custom Properties"));
    EXPECT_TRUE(runUntil([&] { return !watched || !watched->isVisible(); }));
}

TEST_F(DocumentCommands, CancelledTimeBoundsSheetStillClosesAndChangesNothing)
{
    // A copy, so that it still holds the old bounds when compared after the sheet has closed.
    const TimeBounds before = doc().timeContext().bounds;
    ASSERT_TRUE(window().performCommand(QStringLiteral("qv_showTimeBounds:")));
    auto* sheet = shownSheet<TimeBoundsView>();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->objectName(), QStringLiteral("timeBounds"));
    QPointer<TimeBoundsView> watched(sheet);
    sheet->reject();
    // Rejecting has to close the sheet too, not merely skip the commit.
    EXPECT_TRUE(runUntil([&] { return !watched || !watched->isVisible(); }));
    EXPECT_EQ(doc().timeContext().bounds, before);
    EXPECT_FALSE(canUndo());
}

TEST_F(DocumentCommands, TimeBoundsFromTheSheetAreCommitted)
{
    ASSERT_TRUE(window().performCommand(QStringLiteral("qv_showTimeBounds:")));
    auto* sheet = shownSheet<TimeBoundsView>();
    ASSERT_TRUE(sheet);
    sheet->extendedToggle()->click();
    sheet->minimumField()->setText(QStringLiteral("1900"));
    sheet->maximumField()->setText(QStringLiteral("2100"));
    sheet->updateButton()->click();
    // The typed maximum of 2100 is stored as 2101: the upper end of the range lies one past the
    // last year, while the minimum of 1900 is stored as typed.
    EXPECT_EQ(doc().timeContext().bounds.yearRange, (YearRange { 1900, 2101 }));
    EXPECT_EQ(undoName(), QStringLiteral("Change Timeline Bounds"));
}

TEST_F(DocumentCommands, DocumentLanguageIsCommittedWhenChosen)
{
    // Starting from fr_FR makes the later choice of the system setting a real change. This edit
    // also carries a different name from the command's, so the final undo name can only come from
    // the chooser.
    document->ec().doc().update(QStringLiteral("Language"), [](TimelineDocument::Mutation& m) {
        m.updateTheme([](DocumentTheme& theme) {
            theme.documentStyle.locale = LocaleChoice::use(QStringLiteral("fr_FR"));
        });
    });
    ASSERT_TRUE(window().performCommand(QStringLiteral("qv_chooseDocumentLocale:")));
    auto* chooser = shownSheet<LocaleChooserVC>();
    ASSERT_TRUE(chooser);
    // The chooser must open on the document's current choice, otherwise pressing OK at once would
    // change the language.
    EXPECT_EQ(chooser->localeData().localeChoice(), LocaleChoice::use(QStringLiteral("fr_FR")));
    chooser->radioSystem()->click();
    chooser->onOk();
    EXPECT_EQ(doc().theme().documentStyle.locale, LocaleChoice::useSystemSettings());
    EXPECT_EQ(undoName(), QStringLiteral("Change Document Language"));
}

TEST_F(DocumentCommands, ArrangingEventsHappensOnlyOnOK)
{
    ASSERT_TRUE(window().performCommand(QStringLiteral("beginAutolayoutDialog:")));
    auto* dialog = shownSheet<AutomaticEventLayoutDialog>();
    ASSERT_TRUE(dialog);
    // A layout type is picked before cancelling, so that the cancel has a choice to discard.
    dialog->selectLayoutType(dialog->compactLayoutTypeButton);
    const QPointer<AutomaticEventLayoutDialog> cancelled(dialog);
    dialog->cancel();
    EXPECT_FALSE(canUndo());
    // The cancelled dialog must be deleted, not just hidden, before the command runs again;
    // otherwise the search below could find the old one.
    ASSERT_TRUE(runUntil([&] { return !cancelled; }));

    ASSERT_TRUE(window().performCommand(QStringLiteral("beginAutolayoutDialog:")));
    // The old dialog pointer dangles by now, so the predicate assigns the new dialog before
    // anything uses it.
    EXPECT_TRUE(runUntil([&] {
        dialog = window().findChild<AutomaticEventLayoutDialog*>();
        return dialog && dialog->isVisible();
    }));
    // The two spans that do not overlap share a track only when packed.
    dialog->selectLayoutType(dialog->compactLayoutTypeButton);
    dialog->ok();
    EXPECT_EQ(undoName(), QStringLiteral("Arrange Events"));
    const auto track = [&](const char* id) {
        return doc().events().byKey().find(DocumentElementID<Event>(QString::fromLatin1(id)))->track;
    };
    // S1 is over before S2 begins, so the compact layout can put both on one track.
    EXPECT_EQ(track("S1"), track("S2"));
}

TEST_F(DocumentCommands, ImageExportOfASavedDocumentProposesItsFileName)
{
    ASSERT_TRUE(window().performCommand(QStringLiteral("qv_startPNGExport:")));
    auto* sheet = shownSheet<PNGExportVC>();
    ASSERT_TRUE(sheet);
    // This is the name the fixture passed to openFixture, without folder or extension.
    EXPECT_EQ(sheet->documentName, QStringLiteral("commands"));
    sheet->reject();
}

TEST_F(DocumentCommands, ImageExportOfANewDocumentProposesVellumark)
{
    // Opens a second window beside the fixture's through the same controller, so the checks below
    // go to this window and not to window().
    std::shared_ptr<TimelineNSDocument> untitled = controller.openUntitledDocumentAndDisplay();
    ASSERT_TRUE(untitled && untitled->window());
    TimelineNSWindowController& other = *untitled->window();
    ASSERT_TRUE(runUntil([&] { return other.isVisible(); }));
    EXPECT_EQ(other.docViewController()->exportBaseName(), QStringLiteral("Vellumark"));
    ASSERT_TRUE(other.performCommand(QStringLiteral("qv_startPNGExport:")));
    PNGExportVC* sheet = nullptr;
    // The assignment inside the predicate keeps the sheet for the lines after the wait. Only its
    // existence is awaited, not its visibility.
    ASSERT_TRUE(runUntil([&] { return (sheet = other.findChild<PNGExportVC*>()) != nullptr; }));
    EXPECT_EQ(sheet->documentName, QStringLiteral("Vellumark"));
    sheet->reject();
}

TEST_F(DocumentCommands, AttachingAnImageUsesTheChosenFileAndCancelChangesNothing)
{
    const QString folder = makeScratchFolder(QStringLiteral("attach"));
    const QString picture = QDir(folder).filePath(QStringLiteral("dot.png"));
    QImage image(8, 8, QImage::Format_ARGB32);
    // A new QImage has uninitialised pixels, so it is filled before saving. The format written
    // follows from the .png suffix.
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(picture));

    // An empty answer stands for a cancelled file dialog; the second half of the test sets it to
    // the picture's path.
    std::optional<QString> answer;
    int asked = 0;
    TimelineNSViewController::ImageFileChooser saved = TimelineNSViewController::imageFileChooser();
    TimelineNSViewController::imageFileChooser()
        = [&](QWidget*, std::function<void(std::optional<QString>)> then) {
              ++asked;
              // Answers within the call, so the cancel has been delivered by the time
              // performCommand returns and canUndo() can be checked straight away.
              then(answer);
          };
    select({ QStringLiteral("S1") });
    ASSERT_TRUE(window().performCommand(QStringLiteral("qv_attachImageToEvent:")));
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(canUndo());

    answer = picture;
    ASSERT_TRUE(window().performCommand(QStringLiteral("qv_attachImageToEvent:")));
    // Unlike the cancel, the attachment may be committed after the command has returned, hence the
    // wait.
    EXPECT_TRUE(runUntil([&] { return canUndo(); }));
    EXPECT_EQ(undoName(), QStringLiteral("Attach Image to Event"));
    EXPECT_EQ(doc().embeddedObjects().size(), 1);
    TimelineNSViewController::imageFileChooser() = saved;
}

TEST_F(DocumentCommands, SectionManagerListsTheSections)
{
    document->ec().doc().update(QStringLiteral("Sections"), [](TimelineDocument::Mutation& m) {
        Section top;
        top.id = DocumentElementID<Section>(QStringLiteral("A"));
        top.title = RichText::fromString(QStringLiteral("Alpha"));
        m.addOrReplace(top);
    });
    ASSERT_TRUE(window().performCommand(QStringLiteral("qv_manageSections:")));
    auto* sheet = shownSheet<SectionManagementVC>();
    ASSERT_TRUE(sheet);
    // Looks at the first top-level row, where the only section that was added must appear under
    // its title.
    EXPECT_EQ(sheet->outlineView()->model()->index(0, 0).data().toString(), QStringLiteral("Alpha"));
    sheet->accept();
}

// --- The developer menu's commands on the window.

TEST_F(DocumentCommands, DeveloperCommandsLogTheSelectionAndTheMetricsAndRelayout)
{
    select({ QStringLiteral("S2"), QStringLiteral("P1") });
    // The log line joins the items without a separator, in the order in which they were selected.
    const QString selection = QStringLiteral("|LOG] selection: ev:S2ev:P1");
    // The log may already hold matching lines, so counts are compared before and after instead of
    // expecting a total of one.
    const int before = timesLogged(selection);
    ASSERT_TRUE(window().performCommand(QStringLiteral("qv_doctorDumpSelectionToLog:")));
    EXPECT_EQ(timesLogged(selection) - before, 1);

    const int metrics = timesLogged(QStringLiteral("|LOG] magnification 1.0"));
    ASSERT_TRUE(window().performCommand(QStringLiteral("qv_dumpTimelineViewMetrics:")));
    EXPECT_EQ(timesLogged(QStringLiteral("|LOG] magnification 1.0")) - metrics, 1);

    Layout& layout = *document->ec().wholeLayout();
    // Laying out first gives P1 a position to compare with and a cache entry to copy.
    layout.performLayout();
    const Rect p1 = layout.positionedEvent(DocumentElementID<Event>(QStringLiteral("P1")))->timeBounds;
    // A stale cache entry for an event that is gone goes with the cache.
    const DocumentElementID<Event> gone(QStringLiteral("gone"));
    // Files P1's layout info under an id that has no event. Relayout can bring back entries for
    // real events but has no reason to recreate this one, so its absence shows that the cache was
    // really emptied.
    layout.cachedEventLayoutInfo.insert(
        gone, layout.cachedEventLayoutInfo.value(DocumentElementID<Event>(QStringLiteral("P1"))));
    ASSERT_TRUE(window().performCommand(QStringLiteral("qv_doctorClearCacheAndRelayout:")));
    EXPECT_FALSE(layout.cachedEventLayoutInfo.contains(gone));
    // No invalidations are pending as soon as the command returns, so the relayout ran inside it
    // and was not merely scheduled.
    EXPECT_EQ(layout.layoutInvalidations().rawValue, 0);
    // Rebuilding without the cache must put P1 exactly where it was before.
    EXPECT_EQ(layout.positionedEvent(DocumentElementID<Event>(QStringLiteral("P1")))->timeBounds, p1);
}

} // namespace
