/*
 * Drives the custom property editor and the bounds dialog through window commands, checking the
 * document, the undo title and the details popover along the way. The fixture opens a document
 * with one event, and its helpers trigger a command, wait for a sheet to show and type into a
 * field. The one test must run in order: the property defined first is the one the event is then
 * given a value for, and the popover's text depends on that definition. The bounds come last, and
 * their dialog is opened a second time to read them back.
 */
#include "VellumarkApp/window/WindowTestSupport.h"

#include <VellumarkApp/popovers/DetailsPopoverController.h>
#include <VellumarkApp/window/DocumentCommandSheets.h>

#include <VellumarkCoreUI/dialogs/CustomPropertyTypePicker.h>
#include <VellumarkCoreUI/dialogs/YearNumberTextField.h>

#include <VellumarkCore/editing/EditingContext.h>

#include "support/QStringPrinting.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace vellumark;
using namespace vellumark::test;

namespace VELLUMARK_FILE_SCOPE {

// The custom property editor and the timeline bounds dialog as a user meets
// them: through the window's menus, ending in undoable edits, with the
// details popover showing what they made.
class DetailsAndDialogs : public ::testing::Test {
protected:
    // A failed assertion in SetUp keeps gtest from running the test body, so the tests can
    // dereference document without checking it.
    void SetUp() override
    {
        const auto doc = TimelineDocument::build([](TimelineDocument::Mutation& m) {
            m.addOrReplace(Event::make(DocumentElementID<Event>(QStringLiteral("E1")), std::nullopt,
                DateValue(1950, 1, 6), DateValue(1950, 2, 6)));
        });
        document = openFixture(controller, *doc, QStringLiteral("details-dialogs"));
        ASSERT_TRUE(document);
        window().show();
    }

    TimelineNSWindowController& window() const { return *document->window(); }
    TimelineDocument& doc() const { return document->ec().doc(); }
    // The menu is never really opened, so its aboutToShow is emitted by hand to run whatever
    // updates the action. The enabled state is asserted because a disabled QAction ignores
    // trigger(). A failed assertion leaves only this helper, not the test that called it.
    void choose(const QString& selector) const
    {
        QAction* action = window().commandAction(selector);
        ASSERT_TRUE(action) << selector.toStdString();
        Q_EMIT qobject_cast<QMenu*>(action->parent())->aboutToShow();
        ASSERT_TRUE(action->isEnabled()) << selector.toStdString();
        action->trigger();
    }
    // As in choose, the menu's signal goes out first, so the text is read after the menu's own
    // update.
    QString undoTitle() const
    {
        QAction* undo = window().commandAction(QStringLiteral("undo:"));
        Q_EMIT qobject_cast<QMenu*>(undo->parent())->aboutToShow();
        return undo->text();
    }
    // Polls because the sheet may appear some event loop turns after the command. The result is
    // null when no such child was found, so callers assert on it before use.
    template <class Sheet> Sheet* shownSheet() const
    {
        Sheet* sheet = nullptr;
        runUntil([&] {
            sheet = window().findChild<Sheet*>();
            return sheet && sheet->isVisible();
        });
        return sheet;
    }
    // The selection makes the first key replace the old contents. An empty text types no key and
    // so leaves the field as it was.
    static void retype(QLineEdit* field, const QString& text)
    {
        field->selectAll();
        QTest::keyClicks(field, text);
    }

    // Members are destroyed in reverse order, so the scripted prompts stay in place until the
    // document pointer and the controller are gone.
    ScriptedPromptsScope prompts;
    TimelineDocumentController controller;
    std::shared_ptr<TimelineNSDocument> document;
};

TEST_F(DetailsAndDialogs, PropertiesAndBoundsFromTheMenusAreUndoableAndShown)
{
    // Timeline ▸ Custom Properties…: two new properties, one a number named Budget.
    choose(QStringLiteral("vellumark_editCustomProperties:"));
    auto* editor = shownSheet<CustomPropertiesSchemaView>();
    ASSERT_TRUE(editor);
    // A QPointer turns null when its widget is deleted, so the wait after Apply works whether the
    // sheet is deleted or only hidden.
    QPointer<CustomPropertiesSchemaView> editorWatch(editor);
    QTest::mouseClick(editor->addButton(), Qt::LeftButton);
    QTest::mouseClick(editor->addButton(), Qt::LeftButton);
    ASSERT_EQ(editor->shadow().size(), 2);
    // The first of the two new definitions becomes Budget; its id finds the matching row widget.
    const auto budgetID = editor->shadow()[0].id;
    QWidget* row = editor->rowWidget(budgetID);
    retype(row->findChild<QLineEdit*>(QStringLiteral("name")), QStringLiteral("Budget"));
    auto* picker = row->findChild<CustomPropertyTypePicker*>(QStringLiteral("CustomPropertyTypePicker"));
    ASSERT_TRUE(picker);
    const int number = picker->menu()->findText(QStringLiteral("Number"));
    picker->menu()->setCurrentIndex(number);
    // QComboBox emits activated only for a user's choice, not for setCurrentIndex, so the signal
    // is sent by hand.
    Q_EMIT picker->menu()->activated(number);
    QTest::mouseClick(picker->gearButton(), Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return picker->numberSettings() != nullptr; }));
    retype(picker->numberSettings()->fracDigField(), QStringLiteral("2"));
    EXPECT_EQ(editor->summaryLabel()->text(), QStringLiteral("Changes: 2 added"));
    QTest::mouseClick(editor->applyButton(), Qt::LeftButton);
    EXPECT_TRUE(runUntil([&] { return !editorWatch || !editorWatch->isVisible(); }));
    EXPECT_EQ(undoTitle(), QStringLiteral("Undo Update Custom Properties"));
    ASSERT_EQ(doc().customProperties().size(), 2);
    const CustomPropertyDef budget = doc().customProperties().inOrder().first();
    EXPECT_EQ(budget.name, QStringLiteral("Budget"));
    // The 2 typed as fraction digits has become part of the property's type.
    EXPECT_EQ(budget.type, CustomPropertyType::number(2));

    // An event holding 3 shows 3.00 in Event ▸ Show Details.
    doc().update(QStringLiteral("Value"), [&](TimelineDocument::Mutation& m) {
        m.updateEvent(DocumentElementID<Event>(QStringLiteral("E1")),
            [&](Event& event) { event.customProperties.props.insert(budget.id, CustomPropertyValue(3.0)); });
    });
    // The selection is set before the command that presents the selected item; with E1 alone in
    // it, one popover is expected.
    Selection selection;
    selection.selectContentsOf(QList<Selection::SelectedItem> {
        Selection::SelectedItem::event(DocumentElementID<Event>(QStringLiteral("E1"))) });
    document->ec().setSel(selection);
    choose(QStringLiteral("qv_presentDetailsOfSelectedItem:"));
    const auto& shown = window().docViewController()->detailsPopoverController().popovers();
    ASSERT_EQ(shown.size(), 1);
    const QLabel* value = shown.first().popover->findChild<QLabel*>(QStringLiteral("propertyValue"));
    ASSERT_TRUE(value);
    // The stored value is 3.0, and the definition's two fraction digits make it 3.00.
    EXPECT_EQ(value->text(), QStringLiteral("3.00"));
    // The label belongs to the popover, so value is not used after this.
    window().docViewController()->detailsPopoverController().closePopover(shown.first().popover);

    // Timeline ▸ Timeline Bounds…: 1900 through 2000.
    choose(QStringLiteral("qv_showTimeBounds:"));
    auto* bounds = shownSheet<TimeBoundsView>();
    ASSERT_TRUE(bounds);
    QPointer<TimeBoundsView> boundsWatch(bounds);
    EXPECT_FALSE(bounds->extendedToggle()->isChecked());
    bounds->extendedToggle()->click();
    retype(bounds->minimumField(), QStringLiteral("1900"));
    retype(bounds->maximumField(), QStringLiteral("2000"));
    QTest::mouseClick(bounds->updateButton(), Qt::LeftButton);
    EXPECT_TRUE(runUntil([&] { return !boundsWatch || !boundsWatch->isVisible(); }));
    // The upper end of the range is one past the last year: 2000 in the field is stored as 2001,
    // and shows as 2000 again when the dialog reopens.
    EXPECT_EQ(doc().timeContext().bounds.yearRange, (YearRange { 1900, 2001 }));
    EXPECT_EQ(undoTitle(), QStringLiteral("Undo Change Timeline Bounds"));

    // It opens again as the document now has it.
    choose(QStringLiteral("qv_showTimeBounds:"));
    bounds = shownSheet<TimeBoundsView>();
    ASSERT_TRUE(bounds);
    EXPECT_TRUE(bounds->extendedToggle()->isChecked());
    // The expected text comes from the dialog's own year formatter, so the check doesn't depend on
    // how a year is written.
    EXPECT_EQ(bounds->minimumField()->text(), YearNumberTextField::formattedYear(bounds->yf(), 1900));
    EXPECT_EQ(bounds->maximumField()->text(), YearNumberTextField::formattedYear(bounds->yf(), 2000));
    // Cancelling must leave the last step on the undo stack as it was, title included.
    QTest::mouseClick(bounds->cancelButton(), Qt::LeftButton);
    EXPECT_EQ(undoTitle(), QStringLiteral("Undo Change Timeline Bounds"));
}

} // namespace
