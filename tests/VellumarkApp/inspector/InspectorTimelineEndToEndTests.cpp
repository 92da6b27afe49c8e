/*
 * Runs the inspector's Timeline group against a real document in a window, from a click in a row
 * to the document's theme, its undo name and, in the first test, the saved file. Both tests open a
 * fixture, show the inspector, clear the selection and choose the second group before they look
 * for rows. The column builds and replaces its rows in its own time, so rows are found by polling
 * and are looked up again after a change. The second test checks where font changes go while a
 * text view has the focus.
 */
#include "VellumarkApp/window/WindowTestSupport.h"

#include <VellumarkApp/inspector/InspectorActionBarItemVC.h>
#include <VellumarkApp/inspector/InspectorFontItemVC.h>
#include <VellumarkApp/inspector/InspectorModuleVC.h>
#include <VellumarkApp/inspector/InspectorPickerItemVC.h>
#include <VellumarkApp/sheets/RenameItemVC.h>
#include <VellumarkApp/textviews/QvNSTextView.h>
#include <VellumarkApp/window/InspectorContainerViewController.h>

#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/layout/Layout.h>
#include <VellumarkCore/preferences/Preferences.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using namespace test;

// The view of a module's row with the item identifier, once the column shows it
// and nothing is waiting to update.
InspectorItemVC* timelineRowWithID(InspectorVC* column, const QString& moduleID, const QString& itemID)
{
    InspectorItemVC* found = nullptr;
    runUntil([&] {
        // Cleared on each poll, so that a row found in an earlier round, which may have been
        // replaced since, is not returned.
        found = nullptr;
        // Rows seen while an update is waiting may be about to change, so the search holds off
        // until the column has settled.
        if (column->isUpdatePending())
            return false;
        for (InspectorModuleVC* panel : column->realizedModules()) {
            if (panel->moduleID() != moduleID)
                continue;
            for (const auto& row : panel->realizedItems()) {
                // Item ids carry their module's id in front. Row "1.?." of
                // TimeIndexConfigPickerModule is found as "TimeIndexConfigPickerModule.1.?.".
                if (row.item.id == moduleID + QLatin1Char('.') + itemID)
                    found = row.vc;
            }
        }
        return found != nullptr;
    });
    return found;
}

// Accepts null, because dynamic_cast passes it through. A row that has not appeared, a row of
// another kind and an unknown action all give null, so callers can poll with it.
QToolButton* timelineActionButton(InspectorItemVC* bar, const QString& actionID)
{
    auto* actions = dynamic_cast<InspectorActionBarItemVC*>(bar);
    if (!actions)
        return nullptr;
    for (QToolButton* button : actions->buttons()) {
        if (button->objectName() == actionID)
            return button;
    }
    return nullptr;
}

// The sheet is a top-level widget and is not reached through the document's window here. Hidden
// sheets are passed over, so the result is one that is on screen.
RenameItemVC* shownDesignRenameSheet()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* sheet = qobject_cast<RenameItemVC*>(widget); sheet && sheet->isVisible())
            return sheet;
    }
    return nullptr;
}

// With nothing selected, the Timeline group customizes the shown design,
// renames it, duplicates a row and relabels it; each is one named undo step
// and the design comes back with the document.
TEST(InspectorTimelineEndToEnd, ACustomDesignIsMadeRenamedAndEditedFromTheTimelineGroup)
{
    ScriptedPromptsScope prompts;
    Preferences::shared().setReduceMotion(true);
    TimelineDocumentController controller;
    std::shared_ptr<TimelineNSDocument> document = openFixture(
        controller, *documentWithEvents({ QStringLiteral("Alpha") }), QStringLiteral("inspector-timeline"));
    ASSERT_TRUE(document);
    const QString path = *document->fileURL();
    TimelineNSWindowController* window = document->window();
    ASSERT_TRUE(window->performCommand(QStringLiteral("toggleInspector:")));
    InspectorContainerViewController* container = window->inspectorViewController();
    InspectorVC* column = container->inspector();
    // The Timeline group is offered when nothing is selected. The wait for two group names must
    // come before the choice of index 1, which does not exist until then.
    document->ec().setSel(Selection {});
    ASSERT_TRUE(runUntil([&] { return column->availableGroupNames().size() == 2; }));
    container->groupChooser()->setCurrentIndex(1);
    const QString unitsAndHeadings = QStringLiteral("Change Units & Headings");
    const QString picker = QStringLiteral("TimeIndexConfigPickerModule");
    const QString design = QStringLiteral("TimeIndexConfigEditorModule");

    // The shown design is built in: only Customize.
    InspectorItemVC* bar = timelineRowWithID(column, picker, QStringLiteral("1.?."));
    ASSERT_TRUE(bar);
    ASSERT_TRUE(timelineActionButton(bar, QStringLiteral("cust")));
    EXPECT_TRUE(timelineActionButton(bar, QStringLiteral("cust"))->isEnabled());
    EXPECT_FALSE(timelineActionButton(bar, QStringLiteral("rena"))->isEnabled());
    timelineActionButton(bar, QStringLiteral("cust"))->click();
    EXPECT_EQ(document->undoManager().undoActionName(), QStringLiteral("Create Custom Calendar Design"));
    // A copy of the new design's id, used as the key for the theme lookups below and again after
    // the document is reopened.
    const TimeIndexStyle::ID customID = document->ec().wholeLayout()->time().config().id;
    ASSERT_FALSE(customID.rawValue().startsWith(u'#'));

    // Rename through the sheet.
    ASSERT_TRUE(runUntil([&] {
        // Looked up afresh on each poll, because customizing changes the module's rows. Rename
        // becomes enabled once the shown design is a custom one.
        InspectorItemVC* now = timelineRowWithID(column, picker, QStringLiteral("1.?."));
        QToolButton* rename = timelineActionButton(now, QStringLiteral("rena"));
        return rename && rename->isEnabled();
    }));
    timelineActionButton(timelineRowWithID(column, picker, QStringLiteral("1.?.")), QStringLiteral("rena"))
        ->click();
    RenameItemVC* sheet = nullptr;
    ASSERT_TRUE(runUntil([&] { return (sheet = shownDesignRenameSheet()) != nullptr; }));
    sheet->newNameField->setText(QStringLiteral("Quarterly"));
    // Calls the sheet's action directly, so the test does not depend on its buttons or on keyboard
    // focus.
    sheet->doRename();
    EXPECT_EQ(document->ec().doc().theme().timeIndexStyle(customID)->title, QStringLiteral("Quarterly"));
    EXPECT_EQ(document->undoManager().undoActionName(), QStringLiteral("Rename Timeline View"));

    // Duplicate the second row, then label the copy by month number.
    const QList<TimeIndexStyle::Row> before = document->ec().doc().theme().timeIndexStyle(customID)->rows;
    ASSERT_EQ(before.size(), 2);
    // The number in brackets counts rows from 0, so [1] is the second row and its copy is later
    // found as [2]. The check on [0] shows that the first row cannot be moved up.
    QToolButton* duplicate = timelineActionButton(
        timelineRowWithID(column, design, QStringLiteral("[1].4.?.")), QStringLiteral("dupe"));
    ASSERT_TRUE(duplicate);
    EXPECT_FALSE(timelineActionButton(
        timelineRowWithID(column, design, QStringLiteral("[0].4.?.")), QStringLiteral("mvup"))
                     ->isEnabled());
    duplicate->click();
    EXPECT_EQ(document->undoManager().undoActionName(), unitsAndHeadings);
    ASSERT_EQ(document->ec().doc().theme().timeIndexStyle(customID)->rows.size(), 3);

    auto* labels = dynamic_cast<InspectorPickerItemVC<std::optional<TimeIndexLabelFormat>>*>(
        timelineRowWithID(column, design, QStringLiteral("[2].1.")));
    ASSERT_TRUE(labels);
    // Searched by value, so the test does not depend on the order of the choices. It stays -1 if
    // the format is not offered, which the assertion below catches.
    qsizetype monthNumber = -1;
    for (qsizetype i = 0; i < labels->choices().size(); ++i) {
        if (labels->choices()[i].value == TimeIndexLabelFormat::monthNumber)
            monthNumber = i;
    }
    ASSERT_GE(monthNumber, 0);
    QComboBox* combo = labels->field()->comboBox();
    combo->setCurrentIndex(int(monthNumber));
    // QComboBox emits activated only when a user picks an entry, not on setCurrentIndex, so the
    // signal is sent by hand to stand for the pick.
    Q_EMIT combo->activated(int(monthNumber));
    // A copy, so it is still valid after the document is closed and can be compared with the
    // reopened one.
    const TimeIndexStyle edited = *document->ec().doc().theme().timeIndexStyle(customID);
    // The copy comes right after its source and keeps its unit, text style and grid style; only
    // the label format differs. The first two rows must be unchanged.
    EXPECT_EQ(edited.rows,
        (QList<TimeIndexStyle::Row> { before[0], before[1],
            { before[1].unit, TimeIndexLabelFormat::monthNumber, before[1].textStyle,
                before[1].gridStyle } }));
    EXPECT_EQ(document->undoManager().undoActionName(), unitsAndHeadings);
    // The layout has to use the edited rows too, not just the theme that stores them.
    EXPECT_EQ(document->ec().wholeLayout()->time().config().rows, edited.rows);

    // The header font row shows, and changes go to the document's header.
    auto* font = dynamic_cast<InspectorFontItemVC*>(
        timelineRowWithID(column, QStringLiteral("TimeIndexStyleModule"), QStringLiteral("0.")));
    ASSERT_TRUE(font);
    // With no text view focused, changes go to the editing context. The cast is needed to compare
    // the two as pointers to the same base class.
    EXPECT_EQ(&font->fontChangeTarget(), static_cast<FontChanging*>(&document->ec()));
    font->sizeChanged(21);
    EXPECT_EQ(document->ec().doc().theme().documentStyle.timelineHeader.primaryLabelFont.pointSize, 21);
    EXPECT_EQ(document->undoManager().undoActionName(), QStringLiteral("Change Font Size"));

    ASSERT_TRUE(window->performCommand(QStringLiteral("qv_enableUnpackagedSaving:")));
    ASSERT_TRUE(window->performCommand(QStringLiteral("saveDocument:")));
    // Saving may go on after the command returns, so the window is closed only once it has ended.
    ASSERT_TRUE(runUntil([&] { return !document->isSaving(); }));
    ASSERT_TRUE(window->performCommand(QStringLiteral("performClose:")));
    ASSERT_TRUE(runUntil([&] { return controller.documents().isEmpty(); }));
    // Drops the test's own reference before the same path is opened again. The window, column and
    // row pointers taken from this document are not used after this point.
    document.reset();

    std::shared_ptr<TimelineNSDocument> reopened = openInWindow(controller, path);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->ec().doc().theme().timeIndexStyle(customID), edited);
    EXPECT_EQ(reopened->ec().doc().theme().documentStyle.timelineHeader.primaryLabelFont.pointSize, 21);
    Preferences::shared().setReduceMotion(false);
}

// While a rich-text view that owns a font selection has the focus, the
// font row changes its text instead of the document's selection.
TEST(InspectorTimelineEndToEnd, TheFocusedTextViewTakesFontChanges)
{
    ScriptedPromptsScope prompts;
    Preferences::shared().setReduceMotion(true);
    TimelineDocumentController controller;
    std::shared_ptr<TimelineNSDocument> document = openFixture(controller,
        *documentWithEvents({ QStringLiteral("Alpha") }), QStringLiteral("inspector-font-target"));
    ASSERT_TRUE(document);
    TimelineNSWindowController* window = document->window();
    ASSERT_TRUE(window->performCommand(QStringLiteral("toggleInspector:")));
    InspectorContainerViewController* container = window->inspectorViewController();
    InspectorVC* column = container->inspector();
    document->ec().setSel(Selection {});
    ASSERT_TRUE(runUntil([&] { return column->availableGroupNames().size() == 2; }));
    container->groupChooser()->setCurrentIndex(1);
    auto* font = dynamic_cast<InspectorFontItemVC*>(
        timelineRowWithID(column, QStringLiteral("TimeIndexStyleModule"), QStringLiteral("0.")));
    ASSERT_TRUE(font);

    // Created as a child of the window, so that it can take the focus there while the inspector is
    // showing.
    auto* text = new QvNSTextView(window);
    text->setRichText(true);
    text->setPlainText(QStringLiteral("Notes"));
    text->selectAll();
    // Gives the view an owner for its font selection, which is part of what makes the font row
    // turn to it.
    text->setQv_fontSelectionOwner(document->editingContext());
    text->show();
    window->activateWindow();
    // The focus can only move to the text view in an active window, so activation is awaited
    // first.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window, 30000));
    text->setFocus();
    ASSERT_TRUE(runUntil([&] { return text->hasFocus(); }));
    // The same row now gives another target without being rebuilt: the target follows the focus.
    EXPECT_EQ(&font->fontChangeTarget(), static_cast<FontChanging*>(text));

    // Copied before the change, to show that the document's header font stays as it was while the
    // text view takes the new size.
    const Font headerFont = document->ec().doc().theme().documentStyle.timelineHeader.primaryLabelFont;
    font->sizeChanged(40);
    EXPECT_EQ(document->ec().doc().theme().documentStyle.timelineHeader.primaryLabelFont, headerFont);
    // Collects the fonts of the selected text. A common value of 40 means that the whole selection
    // has the new size; a partial change would give multiple values.
    SelectionFontAccumulator fonts;
    text->computeFontSelection(fonts);
    EXPECT_EQ(fonts.size, SelectionAttributeValue<double>::commonValue(40));

    text->clearFocus();
    // Deleted before the last check, which shows that the row goes back to the document's editing
    // context and keeps no pointer to the text view as its target.
    delete text;
    EXPECT_EQ(&font->fontChangeTarget(), static_cast<FontChanging*>(&document->ec()));
    Preferences::shared().setReduceMotion(false);
}

} // namespace
} // namespace vellumark
