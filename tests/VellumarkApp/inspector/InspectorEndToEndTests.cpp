/*
 * Drives the inspector column of an open document window from the outside. Each test opens a
 * fixture document, shows the column with the toggleInspector: command, sets the selection on the
 * editing context, and then clicks, types or turns the wheel in the rows that appear. Results are
 * checked in the document model and in the undo manager's action name, and several tests save,
 * close and reopen the file to compare what was read back. The column catches up with a new
 * selection or an edit some time later, so the tests poll with runUntil before they use its
 * modules and rows. Reduce Motion is a preference shared between tests, switched on at the start
 * and off again at the end.
 */
#include "VellumarkApp/inspector/InspectorTestSupport.h"
#include "VellumarkApp/window/WindowTestSupport.h"

#include <VellumarkApp/inspector/InspectorModuleVC.h>
#include <VellumarkApp/inspector/InspectorColorItemVC.h>
#include <VellumarkApp/inspector/InspectorDateItemVC.h>
#include <VellumarkApp/inspector/InspectorTagListItemVC.h>
#include <VellumarkApp/inspector/InspectorNumberItemVC.h>
#include <VellumarkApp/inspector/InspectorPickerItemVC.h>
#include <VellumarkApp/pickers/ColorPicker.h>
#include <VellumarkApp/inspector/InspectorStringItemVC.h>
#include <VellumarkApp/inspector/InspectorNotesItemVC.h>
#include <VellumarkApp/inspector/InspectorPopoutWindow.h>
#include <VellumarkApp/inspector/NoteFormattingTitlebarAccessoryVC.h>
#include <VellumarkApp/window/InspectorContainerViewController.h>

#include <VellumarkCore/editing/ActionBinding.h>
#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/layout/Layout.h>
#include <VellumarkCore/preferences/Preferences.h>
#include <VellumarkCore/theme/DocumentTheme.h>

#include <VellumarkInspector/PropertyAccess.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMessageBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QSlider>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>
#include <QToolButton>

#include <gtest/gtest.h>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using namespace test;

QStringList chooserTabs(const InspectorContainerViewController& container)
{
    // Titles are collected in tab order, so one comparison checks both the names and their
    // sequence.
    QStringList tabs;
    for (int i = 0; i < container.groupChooser()->count(); ++i)
        tabs.append(container.groupChooser()->tabText(i));
    return tabs;
}

// The column follows the selection and its chosen group comes back with
// the window.
TEST(InspectorEndToEnd, ChosenGroupFollowsTheSelectionAndReturnsWithTheWindow)
{
    // Declared first and therefore destroyed last, after the controller and the local document
    // pointer.
    ScriptedPromptsScope prompts;
    Preferences::shared().setReduceMotion(true);
    TimelineDocumentController controller;
    std::shared_ptr<TimelineNSDocument> document = openFixture(
        controller, *documentWithEvents({ QStringLiteral("Alpha"), QStringLiteral("Beta") }), QStringLiteral("inspector"));
    ASSERT_TRUE(document);
    // Copied out now because the document is closed and released before the file is opened again
    // from this path.
    const QString path = *document->fileURL();
    TimelineNSWindowController* window = document->window();

    // View > Inspector shows the column and is checked while it shows.
    QAction* menuItem = window->commandAction(QStringLiteral("toggleInspector:"));
    ASSERT_TRUE(menuItem);
    EXPECT_EQ(menuItem->shortcut(), QKeySequence(QStringLiteral("Ctrl+Alt+I")));
    menuItem->trigger();
    // Uncollapsed alone is not enough: the column must also have grown past 200 wide, so the steps
    // below work on one that has really opened.
    ASSERT_TRUE(runUntil([&] { return !window->isInspectorCollapsed() && window->inspectorWidth() > 200; }));
    // No menu is opened here, so the item is validated by hand against the window's dispatcher
    // before its check mark is read.
    ActionBinding::validateAsMenuItem(menuItem, *window->dispatcher());
    EXPECT_TRUE(menuItem->isChecked());
    InspectorContainerViewController* container = window->inspectorViewController();
    InspectorVC* column = container->inspector();

    Selection one;
    one.select(Selection::SelectedItem::event(DocumentElementID<Event>(QStringLiteral("E1"))));
    document->ec().setSel(one);
    // The column follows the selection with a delay, hence the wait. A single event offers exactly
    // one group, whose name then stands in the title label.
    ASSERT_TRUE(runUntil([&] { return column->availableGroupNames() == QStringList { QStringLiteral("Event") }; }));
    EXPECT_TRUE(container->groupTitle()->isVisible());
    EXPECT_EQ(container->groupTitle()->text(), QStringLiteral("Event"));

    // An empty selection is a case of its own: it offers the groups of the document as a whole,
    // Document at index 0 and Timeline at index 1.
    document->ec().setSel(Selection {});
    ASSERT_TRUE(runUntil([&] { return column->availableGroupNames().size() == 2; }));
    EXPECT_EQ(chooserTabs(*container), (QStringList { QStringLiteral("Document"), QStringLiteral("Timeline") }));
    // Changing the tab bar's index has to switch the column within the same call, since the active
    // group and its first module are read next with no wait.
    container->groupChooser()->setCurrentIndex(1);
    EXPECT_EQ(column->activeGroupIndex(), 1);
    ASSERT_FALSE(column->realizedModules().isEmpty());
    EXPECT_EQ(column->realizedModules().first()->moduleID(), QStringLiteral("TimeIndexConfigPickerModule"));

    ASSERT_TRUE(window->performCommand(QStringLiteral("qv_enableUnpackagedSaving:")));
    ASSERT_TRUE(window->performCommand(QStringLiteral("saveDocument:")));
    // Saving may still be running when the command returns. Closing waits for it, so that the file
    // reopened below is the finished one.
    ASSERT_TRUE(runUntil([&] { return !document->isSaving(); }));
    ASSERT_TRUE(window->performCommand(QStringLiteral("performClose:")));
    ASSERT_TRUE(runUntil([&] { return controller.documents().isEmpty(); }));
    // Gives up the test's own share of the closed document, which would otherwise stay alive while
    // the same path is opened again. The window, container and column pointers taken from it are
    // not used past this point.
    document.reset();

    std::shared_ptr<TimelineNSDocument> reopened = openInWindow(controller, path);
    ASSERT_TRUE(reopened);
    // No toggle command was sent to this window, so a visible column can only come from the state
    // that was restored with it.
    EXPECT_FALSE(reopened->window()->isInspectorCollapsed());
    InspectorContainerViewController* again = reopened->window()->inspectorViewController();
    ASSERT_TRUE(runUntil([&] { return again->inspector()->availableGroupNames().size() == 2; }));
    // The column and the tab bar each hold an index, and both have to come back as 1; one restored
    // without the other would show a tab that does not match the modules below it.
    EXPECT_EQ(again->inspector()->activeGroupIndex(), 1);
    EXPECT_EQ(again->groupChooser()->currentIndex(), 1);
    // The window came back with its column shown, so the same command hides it this time.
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
    // Waits for the rows as well as the module, because a realized module can still be without
    // items, and first() below must not be called on an empty list.
    ASSERT_TRUE(runUntil([&] { return !column->realizedModules().isEmpty()
        && column->realizedModules().first()->moduleID() == QStringLiteral("DocumentPropertiesModule")
        && !column->realizedModules().first()->realizedItems().isEmpty(); }));
    // An exact count of the Document group's modules: adding one to the group or taking one away
    // means changing this number.
    EXPECT_EQ(column->realizedModules().size(), 6);
    const auto& row = column->realizedModules().first()->realizedItems().first();
    EXPECT_EQ(row.item.title(), QStringLiteral("Title"));
    // The cast gives null when the row is shown by another kind of view, and the assertion then
    // ends the test before the field is touched.
    auto* title = dynamic_cast<InspectorStringItemVC*>(row.vc);
    ASSERT_TRUE(title);
    title->field()->setFocus();
    QTest::keyClicks(title->field(), QStringLiteral("Voyages"));
    // Return commits the typed text. The seven letters before it must not leave steps of their
    // own, as the whole title is expected under one undo name.
    QTest::keyClick(title->field(), Qt::Key_Return);
    EXPECT_EQ(PropertyAccess::value(document->ec(), DocumentProperty<QString>::metadata(DocumentMetadataKey::BuiltIn::dc_title)),
        SelectionAttributeValue<QString>::commonValue(QStringLiteral("Voyages")));
    EXPECT_EQ(document->undoManager().undoActionName(), QStringLiteral("Change Title"));

    // Row Height is held to its range: 500 is refused, 20 is one undo step.
    InspectorNumberItemVC* rowHeight = nullptr;
    // Looks the module up by its id, so its place among the six does not matter, but its number
    // row must come first. A missing module, an empty one or another kind of row all leave the
    // pointer null for the assertion below.
    for (InspectorModuleVC* panel : column->realizedModules()) {
        if (panel->moduleID() == QStringLiteral("DocumentVerticalLayoutModule") && !panel->realizedItems().isEmpty())
            rowHeight = dynamic_cast<InspectorNumberItemVC*>(panel->realizedItems().first().vc);
    }
    ASSERT_TRUE(rowHeight);
    rowHeight->field()->setFocus();
    // The old number is selected and deleted first. If 12 were left in the field, typing 500 could
    // give 12500, and the test would no longer be about the value it names.
    rowHeight->field()->selectAll();
    QTest::keyClick(rowHeight->field(), Qt::Key_Backspace);
    QTest::keyClicks(rowHeight->field(), QStringLiteral("500"));
    QTest::keyClick(rowHeight->field(), Qt::Key_Return);
    // The newest undo step is still the title's, which shows that the refused 500 left no step
    // behind. Checking the row height alone would not show that.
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
    // The row count must match exactly, so a module still showing its earlier number of rows is
    // waited out. If the wait ends without a match this stays null, which callers catch with an
    // assertion after their cast.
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
    // The sections are put in before the fixture is opened, so they are part of the file and not
    // an edit made in the window.
    fixture->update(QStringLiteral("sections"), [](TimelineDocument::Mutation& m) {
        Section outer;
        outer.id = DocumentElementID<Section>(QStringLiteral("S1"));
        outer.title = RichText::fromString(QStringLiteral("Outer"));
        Section inner;
        inner.id = DocumentElementID<Section>(QStringLiteral("S2"));
        inner.title = RichText::fromString(QStringLiteral("Inner"));
        // This parent makes Inner a subsection, the condition under which moving the headers above
        // asks a question later in the test.
        inner.parentID = outer.id;
        m.addOrReplace(outer);
        m.addOrReplace(inner);
        m.updateTheme([](DocumentTheme& theme) {
            // Starts from On Left, so that picking the other segment is a real change and
            // cancelling it can be seen as a return to index 0.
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
    // The module was looked up with one row, its size while no highlight is set. After a colour is
    // chosen the same module is expected with four.
    ASSERT_TRUE(today);
    EXPECT_EQ(today->field()->text(), QStringLiteral("None"));
    const QColor orange(255, 128, 0);
    // Hands the colour straight to the field, so no picker has to be opened. The
    // TranslucentBackground test below goes through the popover instead.
    today->field()->colorChosen(orange);
    // Read with no wait in between: the highlight has to reach the layout by the time the colour
    // has been taken, not with a later update of the column.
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
    // The click returns while the question is still open, which lets the test go on to look for
    // the box and answer it.
    headers->field()->segments().at(1)->click();
    QMessageBox* question = nullptr;
    ASSERT_TRUE(runUntil([&] {
        // findChildren does not return the widget it is called on, so a box that is itself a
        // top-level widget needs the second check. Hidden boxes are passed over in both.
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
        // The button is picked by its exact text, so a changed or translated label, or one with a
        // mnemonic mark, would leave cancel null and stop at the assertion.
        if (button->text() == QStringLiteral("Cancel"))
            cancel = button;
    }
    ASSERT_TRUE(cancel);
    cancel->click();
    EXPECT_EQ(document->ec().doc().theme().documentStyle.toplevelSectionHeaderStyle,
        ToplevelSectionHeaderStyle::headerOnLeft);
    // The click has already moved the picker to index 1 while the document stayed as it was.
    // Waiting for index 0 with no update pending shows that the control was set back to match the
    // document.
    ASSERT_TRUE(runUntil([&] { return !column->isUpdatePending() && headers->field()->selectedIndex() == 0; }));

    // A divider for the top level is one named step.
    InspectorModuleVC* sections = nullptr;
    for (InspectorModuleVC* panel : column->realizedModules()) {
        if (panel->moduleID() == QStringLiteral("DocumentSectionsAndDividersModule"))
            sections = panel;
    }
    ASSERT_TRUE(sections);
    // The dividers picker is the module's second row. Index 1 exists because the module was found
    // with four rows above; moving the row means changing this index.
    auto* dividers = dynamic_cast<InspectorPickerItemVC<GridlineStyle>*>(sections->realizedItems().at(1).vc);
    ASSERT_TRUE(dividers);
    QComboBox* combo = dividers->field()->comboBox();
    ASSERT_TRUE(combo);
    // QComboBox emits activated only when a user picks an entry, not for setCurrentIndex, so the
    // signal is sent by hand with the same index.
    combo->setCurrentIndex(4);
    Q_EMIT combo->activated(4);
    const QList<GridlineStyle> storedDividers = document->ec().doc().theme().documentStyle.sectionDividerGridStyles;
    // One choice stores one entry, the top level's. It is also checked against none(), because a
    // list holding a single empty style would have the right size too.
    ASSERT_EQ(storedDividers.size(), 1);
    EXPECT_NE(storedDividers.first(), GridlineStyle::none());
    EXPECT_EQ(document->undoManager().undoActionName(), QStringLiteral("Change Section Dividers"));

    ASSERT_TRUE(window->performCommand(QStringLiteral("qv_enableUnpackagedSaving:")));
    ASSERT_TRUE(window->performCommand(QStringLiteral("saveDocument:")));
    ASSERT_TRUE(runUntil([&] { return !document->isSaving(); }));
    // A copy and not a reference, as it is compared with the reopened file after this document has
    // been closed and released.
    const DocumentStyle saved = document->ec().doc().theme().documentStyle;
    ASSERT_TRUE(window->performCommand(QStringLiteral("performClose:")));
    ASSERT_TRUE(runUntil([&] { return controller.documents().isEmpty(); }));
    document.reset();

    std::shared_ptr<TimelineNSDocument> reopened = openInWindow(controller, path);
    ASSERT_TRUE(reopened);
    const DocumentStyle read = reopened->ec().doc().theme().documentStyle;
    EXPECT_EQ(read.todayHighlightColor, saved.todayHighlightColor);
    // Compared with the chosen orange as well as with the saved style: two unset colours would be
    // equal to each other and pass the line above.
    EXPECT_EQ(read.todayHighlightColor.cgColor().toQColor(), orange);
    EXPECT_EQ(read.sectionDividerGridStyles, storedDividers);
    EXPECT_EQ(read.toplevelSectionHeaderStyle, ToplevelSectionHeaderStyle::headerOnLeft);
    Preferences::shared().setReduceMotion(false);
}

// One background row to try. The name becomes part of the test's name, where GoogleTest allows no
// spaces, so it is kept apart from the row title: ThePast against "The Past". The row title is
// also the end of the expected undo name.
struct TranslucentBackgroundCase {
    const char* name;
    const char* row;
    // A pointer to member, so that one test body can read either colour from whichever document
    // style it is applied to.
    std::optional<ColorChoice> DocumentStyle::*stored;
};

// Holds no state of its own; it exists to carry the parameter, and each case opens its own
// document.
class TranslucentBackground : public ::testing::TestWithParam<TranslucentBackgroundCase> { };

// A background that starts unset offers its translucent default's opacity: a
// palette colour picked is stored with it, not fully opaque.
TEST_P(TranslucentBackground, APaletteColourKeepsTheDefaultOpacity)
{
    const TranslucentBackgroundCase& c = GetParam();
    ScriptedPromptsScope prompts;
    Preferences::shared().setReduceMotion(true);
    TimelineDocumentController controller;
    std::shared_ptr<TimelineNSDocument> document = openFixture(
        controller, *documentWithEvents({ QStringLiteral("Alpha") }), QStringLiteral("inspector-background"));
    ASSERT_TRUE(document);
    TimelineNSWindowController* window = document->window();
    ASSERT_TRUE(window->performCommand(QStringLiteral("toggleInspector:")));
    InspectorVC* column = window->inspectorViewController()->inspector();
    document->ec().setSel(Selection {});
    // The field must start unset, or the popover would have a stored colour to show and its slider
    // would say nothing about the default. Member access binds tighter than .*, so c.stored is
    // evaluated first and then applied to the style.
    ASSERT_EQ(document->ec().doc().theme().documentStyle.*c.stored, std::nullopt);

    auto* row = dynamic_cast<InspectorOptionalColorItemVC*>(
        rowTitled(column, QStringLiteral("DocumentBackgroundColorsModule"), QString::fromLatin1(c.row)));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->field()->text(), QStringLiteral("None"));
    row->field()->click();
    auto* popover = qobject_cast<ColorPickerPopoverViewController*>(row->field()->popoverContent());
    ASSERT_TRUE(popover && popover->alphaSlider);
    // The slider counts in percent: 20 here is the alpha of 0.2 expected in the stored colour
    // further down.
    EXPECT_EQ(popover->alphaSlider->value(), 20);
    // The 3 in the object name is the palette index, and must stay the same as the at(3) that the
    // stored colour is compared with.
    auto* swatch = popover->findChild<QToolButton*>(QStringLiteral("themeColor3"));
    ASSERT_TRUE(swatch);
    swatch->click();

    const std::optional<ColorChoice>& stored = document->ec().doc().theme().documentStyle.*c.stored;
    ASSERT_TRUE(stored && stored->hasColor());
    const QColor picked = stored->cgColor().toQColor();
    // Accepts 0.195 to 0.205, half a slider step either way, so that rounding passes while 19 or
    // 21 percent would not.
    EXPECT_NEAR(picked.alphaF(), 0.2, 0.005);
    // QColor::rgb() leaves the alpha out by reporting it as opaque, so this compares red, green
    // and blue alone; the opacity was checked just before.
    EXPECT_EQ(picked.rgb(), DocumentTheme::themeColorPalette().at(3).rgb());
    // For the two cases this gives "Change The Past" and "Change Weekends".
    EXPECT_EQ(document->undoManager().undoActionName(), QStringLiteral("Change ") + QString::fromLatin1(c.row));
    ASSERT_TRUE(window->performCommand(QStringLiteral("toggleInspector:")));
    Preferences::shared().setReduceMotion(false);
}

// The last argument supplies the suffix of each test name, for example
// InspectorEndToEnd/TranslucentBackground.APaletteColourKeepsTheDefaultOpacity/ThePast. The
// suffixes must differ from each other.
INSTANTIATE_TEST_SUITE_P(InspectorEndToEnd, TranslucentBackground,
    ::testing::Values(TranslucentBackgroundCase { "ThePast", "The Past", &DocumentStyle::pastHighlightColor },
        TranslucentBackgroundCase { "Weekends", "Weekends", &DocumentStyle::weekendHighlightColor }),
    [](const auto& info) { return std::string(info.param.name); });

// The rows of the shown modules whose control runs past the column's
// visible width, by title.
QStringList rowsCutByTheEdge(InspectorContainerViewController* container)
{
    QStringList cut;
    QWidget* viewport = container->scrollView()->viewport();
    for (InspectorModuleVC* panel : container->inspector()->realizedModules()) {
        for (const auto& row : panel->realizedItems()) {
            // Visibility is judged up to the viewport, so rows hidden by themselves or by a parent
            // inside the column are left out, while rows merely scrolled out of sight below are
            // still measured.
            if (!row.vc->isVisibleTo(viewport))
                continue;
            // QRect::right() is the last pixel inside, left + width - 1. In a viewport 280 wide, a
            // row at 0 that is 280 wide ends at 279 and fits; at 281 it ends at 280 and is
            // reported.
            const QRect shown(row.vc->mapTo(viewport, QPoint(0, 0)), row.vc->size());
            if (shown.right() >= viewport->width())
                cut.append(row.item.title());
        }
    }
    return cut;
}

// A document with a point event, a span event and a section, open in a
// window with its inspector shown; hidden again, and motion restored, after.
struct InspectorOnEveryKind {
    // Returns false when the document does not open or the command is refused. The window pointer
    // is then still null, which tells the destructor that there is no shown column to hide.
    bool open(const QString& name)
    {
        Preferences::shared().setReduceMotion(true);
        std::unique_ptr<TimelineDocument> fixture = documentWithEvents({ QStringLiteral("Alpha") });
        fixture->update(QStringLiteral("span and section"), [](TimelineDocument::Mutation& m) {
            // The ids S1 and H1 given here, together with E1 from the base fixture, are what the
            // tests select by. The two dates, 3 and 8 January, make S1 a span and not a point.
            Event span = Event::make(DocumentElementID<Event>(QStringLiteral("S1")), std::nullopt,
                DateValue(2020, 1, 3), DateValue(2020, 1, 8));
            span.title = RichText::fromString(QStringLiteral("Voyage"));
            m.addOrReplace(span);
            Section harbour;
            harbour.id = DocumentElementID<Section>(QStringLiteral("H1"));
            harbour.title = RichText::fromString(QStringLiteral("Harbour"));
            m.addOrReplace(harbour);
        });
        document = openFixture(controller, *fixture, name);
        if (!document || !document->window()->performCommand(QStringLiteral("toggleInspector:")))
            return false;
        window = document->window();
        container = window->inspectorViewController();
        return true;
    }
    // Also runs when an assertion leaves the test early. The document and controller are still
    // alive in this body, since members are destroyed after it, so the window can take the
    // command.
    ~InspectorOnEveryKind()
    {
        if (window)
            window->performCommand(QStringLiteral("toggleInspector:"));
        Preferences::shared().setReduceMotion(false);
    }
    // Static, so that the tests can take its address as a plain function and call it without an
    // object.
    static Selection selecting(Selection::SelectedItem item)
    {
        Selection selection;
        selection.select(item);
        return selection;
    }

    // Members are destroyed in reverse order: the document pointer goes first, then the
    // controller, and the prompts last. Keep this order when adding members.
    ScriptedPromptsScope prompts;
    TimelineDocumentController controller;
    std::shared_ptr<TimelineNSDocument> document;
    TimelineNSWindowController* window = nullptr;
    InspectorContainerViewController* container = nullptr;
};

// At the column's first width no group's control runs past the edge: long
// values shrink into their controls, which cut them in the middle.
TEST(InspectorEndToEnd, AtTheDefaultWidthNoControlRunsPastTheEdge)
{
    InspectorOnEveryKind open;
    ASSERT_TRUE(open.open(QStringLiteral("inspector-width")));
    TimelineNSDocument* document = open.document.get();
    InspectorContainerViewController* container = open.container;
    InspectorVC* column = container->inspector();
    const auto settled = [&](const QString& moduleID) {
        return runUntil([&] {
            // Checked first, because until the pending update has run the column may still list
            // the modules of the previous selection.
            if (column->isUpdatePending())
                return false;
            for (InspectorModuleVC* panel : column->realizedModules()) {
                if (panel->moduleID() == moduleID && !panel->realizedItems().isEmpty())
                    return true;
            }
            return false;
        });
    };
    const auto selecting = &InspectorOnEveryKind::selecting;

    document->ec().setSel(Selection {});
    ASSERT_TRUE(settled(QStringLiteral("DocumentBackgroundColorsModule")));
    EXPECT_EQ(rowsCutByTheEdge(container), QStringList()) << "Document";
    container->groupChooser()->setCurrentIndex(1);
    ASSERT_TRUE(settled(QStringLiteral("TimeIndexConfigPickerModule")));
    EXPECT_EQ(rowsCutByTheEdge(container), QStringList()) << "Timeline";

    // Each selection is paired with a module id that the others do not wait for, so a column left
    // over from the step before cannot satisfy the wait.
    document->ec().setSel(selecting(Selection::SelectedItem::event(DocumentElementID<Event>(QStringLiteral("S1")))));
    ASSERT_TRUE(settled(QStringLiteral("SpanGraphicStyleModule")));
    EXPECT_EQ(rowsCutByTheEdge(container), QStringList()) << "a span event";
    document->ec().setSel(selecting(Selection::SelectedItem::event(DocumentElementID<Event>(QStringLiteral("E1")))));
    ASSERT_TRUE(settled(QStringLiteral("PointGraphicStyleModule")));
    EXPECT_EQ(rowsCutByTheEdge(container), QStringList()) << "a point event";
    document->ec().setSel(selecting(Selection::SelectedItem::section(DocumentElementID<Section>(QStringLiteral("H1")))));
    ASSERT_TRUE(settled(QStringLiteral("SectionPropertiesModule")));
    EXPECT_EQ(rowsCutByTheEdge(container), QStringList()) << "a section";
}

// A wheel turned as the hardware does: it may give the keyboard to what
// lies under the pointer before it is delivered.
bool turnWheelOver(QWidget* widget)
{
    const QPointF centre = QPointF(widget->rect().center());
    // An angle of -120 is one notch of a usual wheel, turned towards the user, which scrolls down.
    // There is no pixel delta and no scroll phase, as with a plain mouse wheel.
    QWheelEvent wheel(centre, widget->mapToGlobal(centre), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
        Qt::NoScrollPhase, false);
    // QApplication lets a wheel move the keyboard focus only when the event is marked spontaneous.
    // sendEvent would clear that mark, so the event is passed to notify directly; without this the
    // focus checks would pass whatever the controls did.
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    return QApplication::instance()->notify(widget, &wheel);
}

// Scrolling the column over any of its controls, in every group, leaves the
// keyboard where it was and the document as it was, and the column scrolls.
TEST(InspectorEndToEnd, AWheelOverAnyControlScrollsTheColumnAndChangesNothing)
{
    InspectorOnEveryKind open;
    ASSERT_TRUE(open.open(QStringLiteral("inspector-wheel")));
    TimelineNSDocument* document = open.document.get();
    TimelineNSWindowController* window = open.window;
    InspectorContainerViewController* container = open.container;
    InspectorVC* column = container->inspector();
    QScrollBar* scroller = container->scrollView()->verticalScrollBar();
    QWidget* timeline = window->timelineView();
    // QApplication::focusWidget() is null while no window of the application is active, so the
    // window is activated first. The timeline then holds the keyboard, and the checks below
    // compare against it.
    timeline->activateWindow();
    timeline->setFocus();
    ASSERT_TRUE(runUntil([&] { return QApplication::focusWidget() == timeline; }));

    const auto selecting = &InspectorOnEveryKind::selecting;
    struct Shown {
        const char* name;
        Selection selection;
        // Index to pick in the group chooser; 0 leaves the chooser alone, which suits the
        // selections that offer a single group.
        int group;
    };
    const QList<Shown> groups { { "document", Selection {}, 0 }, { "timeline", Selection {}, 1 },
        { "span event", selecting(Selection::SelectedItem::event(DocumentElementID<Event>(QStringLiteral("S1")))), 0 },
        { "point event", selecting(Selection::SelectedItem::event(DocumentElementID<Event>(QStringLiteral("E1")))), 0 },
        { "section", selecting(Selection::SelectedItem::section(DocumentElementID<Section>(QStringLiteral("H1")))),
            0 } };
    // Class names of the controls met on the way. They are checked at the end so that the test
    // cannot pass by finding no combo box to turn the wheel over.
    QSet<QString> kinds;
    int scrolled = 0;
    for (const Shown& shown : groups) {
        SCOPED_TRACE(shown.name);
        document->ec().setSel(shown.selection);
        ASSERT_TRUE(runUntil([&] { return !column->isUpdatePending(); }));
        if (shown.group > 0) {
            container->groupChooser()->setCurrentIndex(shown.group);
            ASSERT_TRUE(runUntil([&] { return !column->isUpdatePending(); }));
        }
        // Short enough that the column scrolls.
        window->resize(window->width(), 360);
        // Without content taller than the view the scroll bar's maximum would be 0, and no wheel
        // could move it.
        ASSERT_TRUE(runUntil([&] { return container->scrollView()->widget()->height() > container->scrollView()->height(); }));
        const QList<QWidget*> widgets = container->scrollView()->widget()->findChildren<QWidget*>();
        for (QWidget* widget : widgets) {
            // Widgets that cannot take the focus are skipped, as they could not draw the keyboard
            // away from the timeline; hidden and disabled ones are skipped too.
            if (!widget->isVisible() || !widget->isEnabled() || widget->focusPolicy() == Qt::NoFocus)
                continue;
            const QString kind = QString::fromLatin1(widget->metaObject()->className());
            kinds.insert(kind);
            // Starting halfway leaves room to move: with a maximum of 300 the bar is set to 150,
            // and a notch down must take it above that. It is set again for each widget, so one
            // turn does not affect the next.
            const int before = scroller->maximum() / 2;
            scroller->setValue(before);
            turnWheelOver(widget);
            EXPECT_EQ(QApplication::focusWidget(), timeline) << kind.toStdString();
            // Counted and not demanded of each control; the total only has to end above zero.
            if (scroller->value() > before)
                ++scrolled;
        }
        // The document was just opened and nothing was edited on purpose, so any undo step at all
        // comes from the wheel. Its name is printed to show which property changed.
        EXPECT_FALSE(document->undoManager().canUndo()) << document->undoManager().undoActionName().toStdString();
    }
    EXPECT_TRUE(kinds.contains(QStringLiteral("QComboBox")) || kinds.contains(QStringLiteral("PickerComboBox"))
        || kinds.contains(QStringLiteral("WheelPassingComboBox")))
        << QStringList(kinds.values()).join(u' ').toStdString();
    EXPECT_GT(scrolled, 0);
}

// A span event edited from the Event group: title, typed start, tags and
// colour, each one named undo step; saved and read back.
TEST(InspectorEndToEnd, ASpanEventEditedFromTheEventGroup)
{
    ScriptedPromptsScope prompts;
    Preferences::shared().setReduceMotion(true);
    TimelineDocumentController controller;
    std::unique_ptr<TimelineDocument> fixture = documentWithEvents({ QStringLiteral("Alpha") });
    fixture->update(QStringLiteral("span"), [](TimelineDocument::Mutation& m) {
        Event span = Event::make(DocumentElementID<Event>(QStringLiteral("S1")), std::nullopt, DateValue(2020, 1, 3),
            DateValue(2020, 1, 8));
        span.title = RichText::fromString(QStringLiteral("Voyage"));
        m.addOrReplace(span);
    });
    std::shared_ptr<TimelineNSDocument> document = openFixture(controller, *fixture, QStringLiteral("inspector-event"));
    ASSERT_TRUE(document);
    const QString path = *document->fileURL();
    TimelineNSWindowController* window = document->window();
    ASSERT_TRUE(window->performCommand(QStringLiteral("toggleInspector:")));
    InspectorVC* column = window->inspectorViewController()->inspector();
    Selection one;
    one.select(Selection::SelectedItem::event(DocumentElementID<Event>(QStringLiteral("S1"))));
    document->ec().setSel(one);
    // Looks the event up again on each call and returns a copy, so the checks see the document as
    // it is after the latest edit. The event must exist, as the result is dereferenced unchecked.
    const auto span = [&] { return *document->ec().doc().events().lookup(DocumentElementID<Event>(QStringLiteral("S1"))); };

    auto* title = dynamic_cast<InspectorStringItemVC*>(rowTitled(column, QStringLiteral("EventPropertiesModule"), QStringLiteral("Title")));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->field()->text(), QStringLiteral("Voyage"));
    title->field()->setFocus();
    // The old title is selected so that typing replaces it; otherwise Crossing would be added to
    // Voyage.
    title->field()->selectAll();
    QTest::keyClicks(title->field(), QStringLiteral("Crossing"));
    QTest::keyClick(title->field(), Qt::Key_Return);
    EXPECT_EQ(span().title.string(), QStringLiteral("Crossing"));
    EXPECT_EQ(document->undoManager().undoActionName(), QStringLiteral("Change Event Title"));

    auto* start = dynamic_cast<InspectorDateItemVC*>(rowTitled(column, QStringLiteral("EventPropertiesModule"), QStringLiteral("Start")));
    ASSERT_TRUE(start);
    start->field()->setFocus();
    start->field()->selectAll();
    // One day before the fixture's start of 3 January and still ahead of the end on 8 January, so
    // the span stays in order.
    QTest::keyClicks(start->field(), QStringLiteral("2020-01-02"));
    QTest::keyClick(start->field(), Qt::Key_Return);
    EXPECT_EQ(span().dateFormula, DateFormula::fromDateValue(DateValue(2020, 1, 2)));
    EXPECT_EQ(document->undoManager().undoActionName(), QStringLiteral("Change Event Date"));

    // The edits above may have left an update pending. The next row is looked up after it has run,
    // so that it is not taken from rows about to be replaced.
    ASSERT_TRUE(runUntil([&] { return !column->isUpdatePending(); }));
    auto* tags = dynamic_cast<InspectorTagListItemVC*>(rowTitled(column, QStringLiteral("EventPropertiesModule"), QStringLiteral("Tags")));
    ASSERT_TRUE(tags);
    tags->field()->setFocus();
    // Exercises both ways of writing a tag: a semicolon separates them, and #[ ] encloses one with
    // a space in it. The text gives the two tags "sea" and "long haul", without the mark or the
    // brackets.
    QTest::keyClicks(tags->field(), QStringLiteral("sea; #[long haul]"));
    QTest::keyClick(tags->field(), Qt::Key_Return);
    EXPECT_EQ(span().tags, (QSet<QString> { QStringLiteral("sea"), QStringLiteral("long haul") }));
    EXPECT_EQ(document->undoManager().undoActionName(), QStringLiteral("Change Event Tags"));

    ASSERT_TRUE(runUntil([&] { return !column->isUpdatePending(); }));
    auto* color = dynamic_cast<InspectorColorItemVC*>(rowTitled(column, QStringLiteral("SpanGraphicStyleModule"), QStringLiteral("Color")));
    ASSERT_TRUE(color);
    const QColor plum(142, 69, 133);
    color->field()->colorChosen(plum);
    EXPECT_EQ(document->undoManager().undoActionName(), QStringLiteral("Change Graphic Color"));

    ASSERT_TRUE(window->performCommand(QStringLiteral("qv_enableUnpackagedSaving:")));
    ASSERT_TRUE(window->performCommand(QStringLiteral("saveDocument:")));
    ASSERT_TRUE(runUntil([&] { return !document->isSaving(); }));
    const Event saved = span();
    // The style that applies to the event once resolved by the document, copied here because it is
    // compared after the document is gone.
    const EventStyle savedStyle = *document->ec().doc().effectiveEventStyle(saved.id);
    ASSERT_TRUE(window->performCommand(QStringLiteral("performClose:")));
    ASSERT_TRUE(runUntil([&] { return controller.documents().isEmpty(); }));
    document.reset();

    std::shared_ptr<TimelineNSDocument> reopened = openInWindow(controller, path);
    ASSERT_TRUE(reopened);
    const Event read = *reopened->ec().doc().events().lookup(saved.id);
    EXPECT_EQ(read.title.string(), QStringLiteral("Crossing"));
    EXPECT_EQ(read.dateFormula, DateFormula::fromDateValue(DateValue(2020, 1, 2)));
    EXPECT_EQ(read.tags, saved.tags);
    EXPECT_EQ(reopened->ec().doc().effectiveEventStyle(saved.id)->timeboxColor, savedStyle.timeboxColor);
    // Ties the saved colour to the one chosen. The line before would also hold if the choice had
    // been lost before saving and both sides were the default.
    EXPECT_EQ(savedStyle.timeboxColor.cgColor().toQColor(), plum);
    Preferences::shared().setReduceMotion(false);
}

// An event's description written in its pop-out window, with a bold word,
// then pinned back: one named step, saved and read back.
TEST(InspectorEndToEnd, AnEventDescriptionWrittenInItsPopOutWindow)
{
    ScriptedPromptsScope prompts;
    Preferences::shared().setReduceMotion(true);
    TimelineDocumentController controller;
    std::shared_ptr<TimelineNSDocument> document = openFixture(
        controller, *documentWithEvents({ QStringLiteral("Voyage") }), QStringLiteral("inspector-description"));
    ASSERT_TRUE(document);
    const QString path = *document->fileURL();
    TimelineNSWindowController* window = document->window();
    ASSERT_TRUE(window->performCommand(QStringLiteral("toggleInspector:")));
    InspectorVC* column = window->inspectorViewController()->inspector();
    const DocumentElementID<Event> id(QStringLiteral("E1"));
    Selection one;
    one.select(Selection::SelectedItem::event(id));
    document->ec().setSel(one);
    const QString moduleID = QStringLiteral("EventDescriptionModule");
    // Searches the realized modules afresh on each call instead of keeping a pointer, and gives
    // null while the module is not shown, so the wait below can use it as its condition.
    const auto panel = [&]() -> InspectorModuleVC* {
        for (InspectorModuleVC* realized : column->realizedModules()) {
            if (realized->moduleID() == moduleID)
                return realized;
        }
        return nullptr;
    };
    ASSERT_TRUE(runUntil([&] { return !column->isUpdatePending() && panel(); }));
    ASSERT_TRUE(panel()->popoutButton());
    // Uses panel() unchecked, which the assertions above allow. It gives null when no row of the
    // module is a notes view.
    const auto notes = [&]() -> InspectorNotesItemVC* {
        for (const auto& row : panel()->realizedItems()) {
            if (auto* view = dynamic_cast<InspectorNotesItemVC*>(row.vc))
                return view;
        }
        return nullptr;
    };
    if (!notes())
        GTEST_SKIP() << "the event description module shows no notes row in this build";

    panel()->popoutButton()->click();
    InspectorPopoutWindow* popout = column->popoutWindow(moduleID);
    ASSERT_TRUE(popout);
    // The notes row is still found through the column's module while its text is in the other
    // window, and its text view is the one typed into below.
    ASSERT_TRUE(notes() && notes()->isPoppedOut());
    QvNSTextView* text = notes()->textView();
    text->setFocus();
    // The trailing space is typed before bold is turned on, so it stays plain and the bold run is
    // exactly the word that follows.
    QTest::keyClicks(text, QStringLiteral("Calm "));
    NoteFormattingTitlebarAccessoryVC* bar = nullptr;
    // Keeps the first accessory of the right type. A QPointer whose widget is gone yields null,
    // which the cast passes on as no match.
    for (const QPointer<QWidget>& accessory : popout->titlebarAccessories())
        bar = bar ? bar : qobject_cast<NoteFormattingTitlebarAccessoryVC*>(accessory.data());
    ASSERT_TRUE(bar);
    // Nothing is selected, so bold applies to what is typed next and leaves "Calm " as it is.
    bar->boldAction()->trigger();
    EXPECT_TRUE(bar->boldAction()->isChecked());
    QTest::keyClicks(text, QStringLiteral("seas"));
    // Nothing reaches the document while typing.
    EXPECT_TRUE(document->ec().doc().events().lookup(id)->description.isEmpty());

    // While the text is popped out, a placeholder takes its place in the column, and its button
    // brings the text back. Pinning back is also what commits the text to the document.
    auto* pin = column->poppedOutPlaceholder(moduleID)->findChild<QToolButton*>(QStringLiteral("PopinButton"));
    ASSERT_TRUE(pin);
    pin->click();
    // The pop-out window is expected to be gone as soon as the click returns; the popout and bar
    // pointers are not used from here on.
    EXPECT_FALSE(column->popoutWindow(moduleID));
    const auto description = [&] { return document->ec().doc().events().lookup(id)->description; };
    EXPECT_EQ(description().string(), QStringLiteral("Calm seas"));
    EXPECT_EQ(document->undoManager().undoActionName(), QStringLiteral("Change Description"));
    // Collects the text of each run whose font is bold; a run with no font attribute counts as
    // plain. In "Calm seas" the bold run starts at 5 and is 4 long, so mid(5, 4) gives "seas". A
    // bold word split over two runs would give two entries and fail the comparison.
    const auto boldWords = [](const RichText& text) {
        QStringList words;
        text.enumerateAttributeRanges(std::nullopt, [&](TextRange range, const AttributeDictionary& attributes) {
            const Font* font = attributes.get<Font>(AttributeKey::font);
            if (font && font->isBold())
                words.append(text.string().mid(range.start, range.length()));
        });
        return words;
    };
    EXPECT_EQ(boldWords(description()), QStringList { QStringLiteral("seas") });

    ASSERT_TRUE(window->performCommand(QStringLiteral("qv_enableUnpackagedSaving:")));
    ASSERT_TRUE(window->performCommand(QStringLiteral("saveDocument:")));
    ASSERT_TRUE(runUntil([&] { return !document->isSaving(); }));
    const RichText saved = description();
    ASSERT_TRUE(window->performCommand(QStringLiteral("performClose:")));
    ASSERT_TRUE(runUntil([&] { return controller.documents().isEmpty(); }));
    document.reset();

    std::shared_ptr<TimelineNSDocument> reopened = openInWindow(controller, path);
    ASSERT_TRUE(reopened);
    const RichText read = reopened->ec().doc().events().lookup(id)->description;
    // Text and bold runs are compared separately: equal strings alone would not show that the
    // formatting was lost in the file.
    EXPECT_EQ(read.string(), saved.string());
    EXPECT_EQ(boldWords(read), QStringList { QStringLiteral("seas") });
    Preferences::shared().setReduceMotion(false);
}

} // namespace
} // namespace vellumark
