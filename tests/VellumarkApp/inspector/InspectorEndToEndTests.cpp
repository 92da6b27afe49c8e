#include "VellumarkApp/window/WindowTestSupport.h"

#include <VellumarkApp/inspector/InspectorModuleVC.h>
#include <VellumarkApp/inspector/InspectorColorItemVC.h>
#include <VellumarkApp/inspector/InspectorNumberItemVC.h>
#include <VellumarkApp/inspector/InspectorPickerItemVC.h>
#include <VellumarkApp/pickers/ColorPicker.h>
#include <VellumarkApp/inspector/InspectorStringItemVC.h>
#include <VellumarkApp/window/InspectorContainerViewController.h>

#include <VellumarkCore/editing/ActionBinding.h>
#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/layout/Layout.h>
#include <VellumarkCore/preferences/Preferences.h>

#include <VellumarkInspector/PropertyAccess.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMessageBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTabBar>

#include <gtest/gtest.h>

namespace vellumark {
namespace {

using namespace test;

QStringList chooserTabs(const InspectorContainerViewController& container)
{
    QStringList tabs;
    for (int i = 0; i < container.groupChooser()->count(); ++i)
        tabs.append(container.groupChooser()->tabText(i));
    return tabs;
}

// The column follows the selection and its chosen group comes back with
// the window.
TEST(InspectorEndToEnd, ChosenGroupFollowsTheSelectionAndReturnsWithTheWindow)
{
    ScriptedPromptsScope prompts;
    Preferences::shared().setReduceMotion(true);
    TimelineDocumentController controller;
    std::shared_ptr<TimelineNSDocument> document = openFixture(
        controller, *documentWithEvents({ QStringLiteral("Alpha"), QStringLiteral("Beta") }), QStringLiteral("inspector"));
    ASSERT_TRUE(document);
    const QString path = *document->fileURL();
    TimelineNSWindowController* window = document->window();

    // View > Inspector shows the column and is checked while it shows.
    QAction* menuItem = window->commandAction(QStringLiteral("toggleInspector:"));
    ASSERT_TRUE(menuItem);
    EXPECT_EQ(menuItem->shortcut(), QKeySequence(QStringLiteral("Ctrl+Alt+I")));
    menuItem->trigger();
    ASSERT_TRUE(runUntil([&] { return !window->isInspectorCollapsed() && window->inspectorWidth() > 200; }));
    ActionBinding::validateAsMenuItem(menuItem, *window->dispatcher());
    EXPECT_TRUE(menuItem->isChecked());
    InspectorContainerViewController* container = window->inspectorViewController();
    InspectorVC* column = container->inspector();

    Selection one;
    one.select(Selection::SelectedItem::event(DocumentElementID<Event>(QStringLiteral("E1"))));
    document->ec().setSel(one);
    ASSERT_TRUE(runUntil([&] { return column->availableGroupNames() == QStringList { QStringLiteral("Event") }; }));
    EXPECT_TRUE(container->groupTitle()->isVisible());
    EXPECT_EQ(container->groupTitle()->text(), QStringLiteral("Event"));

    document->ec().setSel(Selection {});
    ASSERT_TRUE(runUntil([&] { return column->availableGroupNames().size() == 2; }));
    EXPECT_EQ(chooserTabs(*container), (QStringList { QStringLiteral("Document"), QStringLiteral("Timeline") }));
    container->groupChooser()->setCurrentIndex(1);
    EXPECT_EQ(column->activeGroupIndex(), 1);
    ASSERT_FALSE(column->realizedModules().isEmpty());
    EXPECT_EQ(column->realizedModules().first()->moduleID(), QStringLiteral("TimeIndexConfigPickerModule"));

    ASSERT_TRUE(window->performCommand(QStringLiteral("qv_enableUnpackagedSaving:")));
    ASSERT_TRUE(window->performCommand(QStringLiteral("saveDocument:")));
    ASSERT_TRUE(runUntil([&] { return !document->isSaving(); }));
    ASSERT_TRUE(window->performCommand(QStringLiteral("performClose:")));
    ASSERT_TRUE(runUntil([&] { return controller.documents().isEmpty(); }));
    document.reset();

    std::shared_ptr<TimelineNSDocument> reopened = openInWindow(controller, path);
    ASSERT_TRUE(reopened);
    EXPECT_FALSE(reopened->window()->isInspectorCollapsed());
    InspectorContainerViewController* again = reopened->window()->inspectorViewController();
    ASSERT_TRUE(runUntil([&] { return again->inspector()->availableGroupNames().size() == 2; }));
    EXPECT_EQ(again->inspector()->activeGroupIndex(), 1);
    EXPECT_EQ(again->groupChooser()->currentIndex(), 1);
    ASSERT_TRUE(reopened->window()->performCommand(QStringLiteral("toggleInspector:")));
    EXPECT_TRUE(runUntil([&] { return reopened->window()->isInspectorCollapsed(); }));
    Preferences::shared().setReduceMotion(false);
}

// With nothing selected the Document group edits the title as one undo step.
TEST(InspectorEndToEnd, DocumentTitleIsEditedFromTheDocumentGroup)
{
    ScriptedPromptsScope prompts;
    Preferences::shared().setReduceMotion(true);
    TimelineDocumentController controller;
    std::shared_ptr<TimelineNSDocument> document
        = openFixture(controller, *documentWithEvents({ QStringLiteral("Alpha") }), QStringLiteral("inspector-title"));
    ASSERT_TRUE(document);
    TimelineNSWindowController* window = document->window();
    ASSERT_TRUE(window->performCommand(QStringLiteral("toggleInspector:")));
    InspectorVC* column = window->inspectorViewController()->inspector();
    document->ec().setSel(Selection {});
    ASSERT_TRUE(runUntil([&] { return !column->realizedModules().isEmpty()
        && column->realizedModules().first()->moduleID() == QStringLiteral("DocumentPropertiesModule")
        && !column->realizedModules().first()->realizedItems().isEmpty(); }));
    EXPECT_EQ(column->realizedModules().size(), 6);
    const auto& row = column->realizedModules().first()->realizedItems().first();
    EXPECT_EQ(row.item.title(), QStringLiteral("Title"));
    auto* title = dynamic_cast<InspectorStringItemVC*>(row.vc);
    ASSERT_TRUE(title);
    title->field()->setFocus();
    QTest::keyClicks(title->field(), QStringLiteral("Voyages"));
    QTest::keyClick(title->field(), Qt::Key_Return);
    EXPECT_EQ(PropertyAccess::value(document->ec(), DocumentProperty<QString>::metadata(DocumentMetadataKey::BuiltIn::dc_title)),
        SelectionAttributeValue<QString>::commonValue(QStringLiteral("Voyages")));
    EXPECT_EQ(document->undoManager().undoActionName(), QStringLiteral("Change Title"));

    // Row Height is held to its range: 500 is refused, 20 is one undo step.
    InspectorNumberItemVC* rowHeight = nullptr;
    for (InspectorModuleVC* panel : column->realizedModules()) {
        if (panel->moduleID() == QStringLiteral("DocumentVerticalLayoutModule") && !panel->realizedItems().isEmpty())
            rowHeight = dynamic_cast<InspectorNumberItemVC*>(panel->realizedItems().first().vc);
    }
    ASSERT_TRUE(rowHeight);
    rowHeight->field()->setFocus();
    rowHeight->field()->selectAll();
    QTest::keyClick(rowHeight->field(), Qt::Key_Backspace);
    QTest::keyClicks(rowHeight->field(), QStringLiteral("500"));
    QTest::keyClick(rowHeight->field(), Qt::Key_Return);
    EXPECT_EQ(document->undoManager().undoActionName(), QStringLiteral("Change Title"));
    rowHeight->field()->selectAll();
    QTest::keyClick(rowHeight->field(), Qt::Key_Backspace);
    QTest::keyClicks(rowHeight->field(), QStringLiteral("20"));
    QTest::keyClick(rowHeight->field(), Qt::Key_Return);
    EXPECT_EQ(document->ec().doc().theme().documentStyle.eventSpanHeight, 20);
    EXPECT_EQ(document->undoManager().undoActionName(), QStringLiteral("Change Row Height"));
    ASSERT_TRUE(window->performCommand(QStringLiteral("toggleInspector:")));
    Preferences::shared().setReduceMotion(false);
}

// The first row of a realized module, once the module shows its items.
InspectorItemVC* firstRowOf(InspectorVC* column, const QString& moduleID, qsizetype rows)
{
    InspectorItemVC* found = nullptr;
    runUntil([&] {
        for (InspectorModuleVC* panel : column->realizedModules()) {
            if (panel->moduleID() == moduleID && panel->realizedItems().size() == rows) {
                found = panel->realizedItems().first().vc;
                return true;
            }
        }
        return false;
    });
    return found;
}

// Today's highlight and the section headers from the Document group, saved
// and read back.
TEST(InspectorEndToEnd, TodayHighlightAndSectionHeadersFromTheDocumentGroup)
{
    ScriptedPromptsScope prompts;
    Preferences::shared().setReduceMotion(true);
    TimelineDocumentController controller;
    std::unique_ptr<TimelineDocument> fixture = documentWithEvents({ QStringLiteral("Alpha") });
    fixture->update(QStringLiteral("sections"), [](TimelineDocument::Mutation& m) {
        Section outer;
        outer.id = DocumentElementID<Section>(QStringLiteral("S1"));
        outer.title = RichText::fromString(QStringLiteral("Outer"));
        Section inner;
        inner.id = DocumentElementID<Section>(QStringLiteral("S2"));
        inner.title = RichText::fromString(QStringLiteral("Inner"));
        inner.parentID = outer.id;
        m.addOrReplace(outer);
        m.addOrReplace(inner);
        m.updateTheme([](DocumentTheme& theme) {
            theme.documentStyle.toplevelSectionHeaderStyle = ToplevelSectionHeaderStyle::headerOnLeft;
        });
    });
    std::shared_ptr<TimelineNSDocument> document = openFixture(controller, *fixture, QStringLiteral("inspector-today"));
    ASSERT_TRUE(document);
    const QString path = *document->fileURL();
    TimelineNSWindowController* window = document->window();
    ASSERT_TRUE(window->performCommand(QStringLiteral("toggleInspector:")));
    InspectorVC* column = window->inspectorViewController()->inspector();
    document->ec().setSel(Selection {});

    // A colour for today highlights it: one undo step, and the module grows.
    auto* today = dynamic_cast<InspectorOptionalColorItemVC*>(
        firstRowOf(column, QStringLiteral("DocumentTodayHighlighterModule"), 1));
    ASSERT_TRUE(today);
    EXPECT_EQ(today->field()->text(), QStringLiteral("None"));
    const QColor orange(255, 128, 0);
    today->field()->colorChosen(orange);
    const Layout* layout = document->ec().layout().wholeLayout();
    ASSERT_TRUE(layout);
    EXPECT_TRUE(layout->isTodayHighlighted());
    EXPECT_EQ(document->undoManager().undoActionName(), QStringLiteral("Set Today Highlight Style"));
    ASSERT_TRUE(firstRowOf(column, QStringLiteral("DocumentTodayHighlighterModule"), 4));

    // Headers above while subsections exist asks first; cancelling shows On Left again.
    auto* headers = dynamic_cast<InspectorPickerItemVC<ToplevelSectionHeaderStyle>*>(
        firstRowOf(column, QStringLiteral("DocumentSectionsAndDividersModule"), 4));
    ASSERT_TRUE(headers);
    ASSERT_EQ(headers->field()->segments().size(), 2);
    EXPECT_FALSE(headers->field()->segments().at(0)->icon().isNull());
    headers->field()->segments().at(1)->click();
    QMessageBox* question = nullptr;
    ASSERT_TRUE(runUntil([&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            for (QMessageBox* box : widget->findChildren<QMessageBox*>()) {
                if (box->isVisible())
                    question = box;
            }
            if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
                question = box;
        }
        return question != nullptr;
    }));
    QAbstractButton* cancel = nullptr;
    for (QAbstractButton* button : question->buttons()) {
        if (button->text() == QStringLiteral("Cancel"))
            cancel = button;
    }
    ASSERT_TRUE(cancel);
    cancel->click();
    EXPECT_EQ(document->ec().doc().theme().documentStyle.toplevelSectionHeaderStyle,
        ToplevelSectionHeaderStyle::headerOnLeft);
    ASSERT_TRUE(runUntil([&] { return !column->isUpdatePending() && headers->field()->selectedIndex() == 0; }));

    // A divider for the top level is one named step.
    InspectorModuleVC* sections = nullptr;
    for (InspectorModuleVC* panel : column->realizedModules()) {
        if (panel->moduleID() == QStringLiteral("DocumentSectionsAndDividersModule"))
            sections = panel;
    }
    ASSERT_TRUE(sections);
    auto* dividers = dynamic_cast<InspectorPickerItemVC<GridlineStyle>*>(sections->realizedItems().at(1).vc);
    ASSERT_TRUE(dividers);
    QComboBox* combo = dividers->field()->comboBox();
    ASSERT_TRUE(combo);
    combo->setCurrentIndex(4);
    Q_EMIT combo->activated(4);
    const QList<GridlineStyle> storedDividers = document->ec().doc().theme().documentStyle.sectionDividerGridStyles;
    ASSERT_EQ(storedDividers.size(), 1);
    EXPECT_NE(storedDividers.first(), GridlineStyle::none());
    EXPECT_EQ(document->undoManager().undoActionName(), QStringLiteral("Change Section Dividers"));

    ASSERT_TRUE(window->performCommand(QStringLiteral("qv_enableUnpackagedSaving:")));
    ASSERT_TRUE(window->performCommand(QStringLiteral("saveDocument:")));
    ASSERT_TRUE(runUntil([&] { return !document->isSaving(); }));
    const DocumentStyle saved = document->ec().doc().theme().documentStyle;
    ASSERT_TRUE(window->performCommand(QStringLiteral("performClose:")));
    ASSERT_TRUE(runUntil([&] { return controller.documents().isEmpty(); }));
    document.reset();

    std::shared_ptr<TimelineNSDocument> reopened = openInWindow(controller, path);
    ASSERT_TRUE(reopened);
    const DocumentStyle read = reopened->ec().doc().theme().documentStyle;
    EXPECT_EQ(read.todayHighlightColor, saved.todayHighlightColor);
    EXPECT_EQ(read.todayHighlightColor.cgColor().toQColor(), orange);
    EXPECT_EQ(read.sectionDividerGridStyles, storedDividers);
    EXPECT_EQ(read.toplevelSectionHeaderStyle, ToplevelSectionHeaderStyle::headerOnLeft);
    Preferences::shared().setReduceMotion(false);
}

} // namespace
} // namespace vellumark
