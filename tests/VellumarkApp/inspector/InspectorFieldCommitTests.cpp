#include "VellumarkApp/inspector/InspectorTestSupport.h"
#include "VellumarkApp/window/WindowTestSupport.h"

#include <VellumarkApp/inspector/InspectorDateItemVC.h>
#include <VellumarkApp/inspector/InspectorNumberItemVC.h>
#include <VellumarkApp/inspector/InspectorStringItemVC.h>
#include <VellumarkApp/inspector/InspectorTagListItemVC.h>
#include <VellumarkApp/timeline/TimelineView.h>
#include <VellumarkApp/window/InspectorContainerViewController.h>

#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/preferences/Preferences.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using namespace test;

struct FieldUndoCase {
    const char* name;
    // The event group with the event selected, else the document group.
    bool selectsEvent;
    const char* moduleID;
    const char* rowTitle;
    const char* typed;
    const char* undoName;
};

void PrintTo(const FieldUndoCase& c, std::ostream* out)
{
    *out << c.name;
}

QLineEdit* fieldOf(InspectorItemVC* row)
{
    if (auto* string = dynamic_cast<InspectorStringItemVC*>(row))
        return string->field();
    if (auto* tags = dynamic_cast<InspectorTagListItemVC*>(row))
        return tags->field();
    if (auto* number = dynamic_cast<InspectorNumberItemVC*>(row))
        return number->field();
    return nullptr;
}

// A window on one event with its inspector shown, on the Event group when
// the case selects the event, else on the Document group.
class FieldCommitTest : public ::testing::TestWithParam<FieldUndoCase> {
protected:
    void SetUp() override
    {
        Preferences::shared().setReduceMotion(true);
        document = openFixture(controller, *documentWithEvents({ QStringLiteral("Alpha") }),
            QStringLiteral("field-") + QString::fromLatin1(GetParam().name));
        ASSERT_TRUE(document);
        window = document->window();
        ASSERT_TRUE(window->performCommand(QStringLiteral("toggleInspector:")));
        column = window->inspectorViewController()->inspector();
        Selection selection;
        if (GetParam().selectsEvent)
            selection.select(Selection::SelectedItem::event(DocumentElementID<Event>(QStringLiteral("E1"))));
        document->ec().setSel(selection);
        ASSERT_TRUE(settle());
    }
    void TearDown() override
    {
        if (column)
            window->performCommand(QStringLiteral("toggleInspector:"));
        Preferences::shared().setReduceMotion(false);
    }
    // The case's field as the column shows it now (rows are made anew).
    QLineEdit* shownField() const
    {
        return fieldOf(rowTitled(
            column, QString::fromLatin1(GetParam().moduleID), QString::fromLatin1(GetParam().rowTitle)));
    }
    bool settle() const
    {
        return runUntil([this] { return !column->isUpdatePending(); });
    }

    ScriptedPromptsScope prompts;
    TimelineDocumentController controller;
    std::shared_ptr<TimelineNSDocument> document;
    TimelineNSWindowController* window = nullptr;
    InspectorVC* column = nullptr;
};

class InspectorFieldUndo : public FieldCommitTest { };

// Once a field has committed, the undo keys pressed in it reach the
// document's steps; typing not yet committed is still the field's own.
TEST_P(InspectorFieldUndo, UndoKeysReachTheDocumentOnceTheFieldHasCommitted)
{
    const FieldUndoCase& c = GetParam();
    QLineEdit* field = shownField();
    ASSERT_TRUE(field);
    const QString before = field->text();
    const QString undoName = QString::fromLatin1(c.undoName);

    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, QString::fromLatin1(c.typed));
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_EQ(document->undoManager().undoActionName(), undoName);
    ASSERT_TRUE(settle());
    QLineEdit* shown = shownField();
    ASSERT_TRUE(shown);
    shown->setFocus();

    QTest::keyClick(shown, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(document->undoManager().redoActionName(), undoName);
    EXPECT_TRUE(runUntil([&] {
        QLineEdit* now = shownField();
        return now && now->text() == before;
    }));
    shown = shownField();
    ASSERT_TRUE(shown);
    shown->setFocus();
    const QAction* redo = window->commandAction(QStringLiteral("redo:"));
    ASSERT_TRUE(redo && !redo->shortcut().isEmpty());
    QTest::keyClick(shown, redo->shortcut()[0].key(), redo->shortcut()[0].keyboardModifiers());
    EXPECT_EQ(document->undoManager().undoActionName(), undoName);
    EXPECT_FALSE(document->undoManager().canRedo());

    // Typing not committed is undone in the field and leaves the document's steps alone.
    ASSERT_TRUE(settle());
    shown = shownField();
    ASSERT_TRUE(shown);
    shown->setFocus();
    const QString committed = shown->text();
    shown->end(false);
    QTest::keyClicks(shown, QStringLiteral("9"));
    QTest::keyClick(shown, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(shown->text(), committed);
    EXPECT_EQ(document->undoManager().undoActionName(), undoName);
    EXPECT_FALSE(document->undoManager().canRedo());
}

INSTANTIATE_TEST_SUITE_P(Inspector, InspectorFieldUndo,
    ::testing::Values(FieldUndoCase { "eventTitle", true, "EventPropertiesModule", "Title", "Crossing",
                          "Change Event Title" },
        FieldUndoCase { "eventTags", true, "EventPropertiesModule", "Tags", "sea", "Change Event Tags" },
        FieldUndoCase {
            "rowHeight", false, "DocumentVerticalLayoutModule", "Row Height", "20", "Change Row Height" }),
    [](const ::testing::TestParamInfo<FieldUndoCase>& info) { return std::string(info.param.name); });

// Chooses the command from its menu with the mouse, as a person does: the
// open menu takes the focus from the field and hands it back as it closes.
void chooseFromMenu(QAction* command, QWidget* near)
{
    QMenu* menu = nullptr;
    for (QObject* owner : command->associatedObjects()) {
        if (auto* candidate = qobject_cast<QMenu*>(owner))
            menu = candidate;
    }
    ASSERT_TRUE(menu);
    menu->popup(near->mapToGlobal(QPoint(4, 4)));
    ASSERT_TRUE(runUntil([&] { return menu->isVisible(); }));
    ASSERT_TRUE(command->isEnabled()) << command->text().toStdString();
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(command).center());
    ASSERT_TRUE(runUntil([&] { return !menu->isVisible(); }));
}

// The field takes the keyboard in its active window, as a click gives it.
void focus(QLineEdit* field)
{
    field->activateWindow();
    field->setFocus();
    ASSERT_TRUE(runUntil([&] { return QApplication::focusWidget() == field; }));
}

class InspectorFieldMenuUndo : public FieldCommitTest { };

// Edit > Undo from the menu after a field committed with Return undoes that
// commit, as the key does; the field's text, equal to what it committed,
// is not committed again, neither as the menu closes nor over a Redo.
TEST_P(InspectorFieldMenuUndo, TheMenusUndoAndRedoAreNotOverwrittenByTheFieldsText)
{
    const FieldUndoCase& c = GetParam();
    QLineEdit* field = shownField();
    ASSERT_TRUE(field);
    const QString before = field->text();
    const QString undoName = QString::fromLatin1(c.undoName);
    focus(field);
    field->selectAll();
    QTest::keyClicks(field, QString::fromLatin1(c.typed));
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_EQ(document->undoManager().undoActionName(), undoName);
    ASSERT_TRUE(settle());
    const QString committed = shownField()->text();
    ASSERT_NE(committed, before);

    QAction* undo = window->commandAction(QStringLiteral("undo:"));
    QAction* redo = window->commandAction(QStringLiteral("redo:"));
    ASSERT_TRUE(undo && redo);
    chooseFromMenu(undo, shownField());
    ASSERT_TRUE(settle());
    EXPECT_EQ(shownField()->text(), before);
    EXPECT_EQ(document->undoManager().redoActionName(), undoName);
    EXPECT_FALSE(document->undoManager().canUndo());
    // Opened again, the menu offers the Redo.
    QMenu* menu = nullptr;
    for (QObject* owner : redo->associatedObjects())
        menu = menu ? menu : qobject_cast<QMenu*>(owner);
    ASSERT_TRUE(menu);
    menu->popup(shownField()->mapToGlobal(QPoint(4, 4)));
    EXPECT_TRUE(redo->isEnabled());
    menu->hide();
    ASSERT_TRUE(settle());

    // A Redo made with the cursor in the field keeps the redone value.
    QLineEdit* shown = shownField();
    focus(shown);
    QTest::keyClick(shown, redo->shortcut()[0].key(), redo->shortcut()[0].keyboardModifiers());
    ASSERT_TRUE(settle());
    shown = shownField();
    EXPECT_EQ(shown->text(), committed);
    EXPECT_EQ(document->undoManager().undoActionName(), undoName);
    EXPECT_FALSE(document->undoManager().canRedo());
    // And the menu's Undo after it takes the value back once more.
    chooseFromMenu(undo, shown);
    ASSERT_TRUE(settle());
    EXPECT_EQ(shownField()->text(), before);
    EXPECT_TRUE(document->undoManager().canRedo());
}

INSTANTIATE_TEST_SUITE_P(Inspector, InspectorFieldMenuUndo,
    ::testing::Values(FieldUndoCase { "eventTitle", true, "EventPropertiesModule", "Title", "Crossing",
                          "Change Event Title" },
        FieldUndoCase {
            "documentTitle", false, "DocumentPropertiesModule", "Title", "Annals", "Change Title" },
        FieldUndoCase {
            "rowHeight", false, "DocumentVerticalLayoutModule", "Row Height", "20", "Change Row Height" }),
    [](const ::testing::TestParamInfo<FieldUndoCase>& info) { return std::string(info.param.name); });

// A date that does not read keeps the field, its text and the focus against
// clicks elsewhere, however often; once it reads, the next click commits it.
TEST(InspectorDateField, AnUnreadableDateHoldsTheFocusAgainstEveryClickElsewhere)
{
    ScriptedPromptsScope prompts;
    Preferences::shared().setReduceMotion(true);
    TimelineDocumentController controller;
    std::shared_ptr<TimelineNSDocument> document = openFixture(
        controller, *documentWithEvents({ QStringLiteral("Alpha") }), QStringLiteral("date-guard"));
    ASSERT_TRUE(document);
    TimelineNSWindowController* window = document->window();
    ASSERT_TRUE(window->performCommand(QStringLiteral("toggleInspector:")));
    InspectorVC* column = window->inspectorViewController()->inspector();
    const DocumentElementID<Event> id(QStringLiteral("E1"));
    Selection selection;
    selection.select(Selection::SelectedItem::event(id));
    document->ec().setSel(selection);
    // The column shows the selection in a later turn, refilling its fields:
    // typing before that would be overwritten by the event's date.
    ASSERT_TRUE(runUntil([&] { return !column->isUpdatePending(); }));
    const DateFormula before = document->ec().doc().events().lookup(id)->dateFormula;
    auto* date = dynamic_cast<InspectorDateItemVC*>(
        rowTitled(column, QStringLiteral("EventPropertiesModule"), QStringLiteral("Date")));
    ASSERT_TRUE(date);
    QLineEdit* field = date->field();
    field->activateWindow();
    field->setFocus();
    // The window may be made active a while after it is shown.
    ASSERT_TRUE(runUntil([&] { return QApplication::focusWidget() == field; }));
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("someday soon"));

    QWidget* elsewhere = window->timelineView();
    for (int click = 0; click < 2; ++click) {
        QTest::mouseClick(elsewhere, Qt::LeftButton, {}, QPoint(40, 40));
        QCoreApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), field) << "click " << click;
        EXPECT_EQ(field->text(), QStringLiteral("someday soon")) << "click " << click;
        EXPECT_EQ(document->ec().sel(), selection) << "click " << click;
        EXPECT_EQ(document->ec().doc().events().lookup(id)->dateFormula, before) << "click " << click;
    }
    // The selection's value published again meanwhile (a late refresh)
    // leaves the typed text in place.
    date->setValue(date->value());
    EXPECT_EQ(field->text(), QStringLiteral("someday soon"));

    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("2021-03-04"));
    QTest::mouseClick(elsewhere, Qt::LeftButton, {}, QPoint(40, 40));
    EXPECT_EQ(document->ec().doc().events().lookup(id)->dateFormula,
        DateFormula::fromDateValue(DateValue(2021, 3, 4)));
    ASSERT_TRUE(window->performCommand(QStringLiteral("toggleInspector:")));
    Preferences::shared().setReduceMotion(false);
}

} // namespace VELLUMARK_FILE_SCOPE
} // namespace vellumark
