/*
 * Drives the filter bar of a real window with keys, clicks and commands, and reads the outcome
 * from the field's text, the filter held by the editing context and the number of events laid out.
 * SetUp leaves a three-event document with the bar open and its field focused. From there text is
 * parsed as it changes: a good parse reaches the context and the layout, while a bad one changes
 * the bar's status and leaves the applied filter alone. The undo tests also keep the bar's own
 * history apart from the document's.
 */
#include "VellumarkApp/inputbars/InputBarTestSupport.h"
#include "VellumarkApp/window/WindowTestSupport.h"

#include <VellumarkApp/popovers/ErrorPopoverManager.h>
#include <VellumarkApp/timeline/TimelineView.h>
#include <VellumarkApp/window/inputbars/FilterEventsInputBarViewController.h>

#include <VellumarkCore/editing/CommandTarget.h>
#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/editing/ValidatedItems.h>
#include <VellumarkCore/filter/EventFilterInput.h>
#include <VellumarkCore/layout/Layout.h>
#include <VellumarkCore/preferences/Preferences.h>

#include "support/QStringPrinting.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace vellumark;
using namespace vellumark::test;

namespace VELLUMARK_FILE_SCOPE {

class FilterBar : public ::testing::Test {
protected:
    // The order matters: the window has to be active before the bar opens, since Qt reports a
    // focus widget only for an active window. A failed ASSERT here keeps the test body from
    // running.
    void SetUp() override
    {
        Preferences::shared().setReduceMotion(true);
        // Two titles share "Alpha" and one does not, so a count of 2, 1 or 3 tells which filter is
        // in force.
        document = openFixture(controller,
            *documentWithEvents(
                { QStringLiteral("Alpha one"), QStringLiteral("Beta"), QStringLiteral("Alpha two") }),
            QStringLiteral("filter-bar"));
        ASSERT_TRUE(document);
        document->ec().setIsEditing(true);
        document->window()->show();
        document->window()->activateWindow();
        ASSERT_TRUE(runUntil([this] { return document->window()->isActiveWindow(); }));
        ASSERT_TRUE(document->window()->performCommand(QStringLiteral("showHideFilter:")));
        // The first condition also guards the second step: bar() is null until the command has put
        // the controller in place, and the field is only used once the transition is over.
        ASSERT_TRUE(runUntil([this] { return bar() && !vc().inputBarTransitioning(); }));
        ASSERT_EQ(QApplication::focusWidget(), bar()->textView());
    }
    // The preferences are shared by the process, so the setting must not carry over into other
    // tests.
    void TearDown() override { Preferences::shared().setReduceMotion(false); }

    TimelineNSViewController& vc() const { return *document->window()->docViewController(); }
    // Null when no command bar is shown or when it is of another kind. field() dereferences the
    // result, so it may be called only while the filter bar is open.
    FilterEventsInputBarViewController* bar() const
    {
        return qobject_cast<FilterEventsInputBarViewController*>(vc().commandBarViewController());
    }
    QTextEdit* field() const { return bar()->textView(); }
    // One keystroke per turn of the event loop, as a user types.
    void type(const QString& text) const
    {
        for (const QChar c : text) {
            QTest::keyClicks(field(), QString(c));
            QCoreApplication::processEvents();
        }
    }
    QString appliedText() const { return document->ec().eventFilter().string; }
    // Lays out first, so that the count reflects the filter just applied and not the previous
    // pass.
    qsizetype shownEvents() const
    {
        const std::shared_ptr<Layout> layout = document->ec().wholeLayout();
        layout->performLayout();
        return layout->positionedEventCount();
    }

    // Members are destroyed in reverse order: the document pointer goes first, then the
    // controller, and the scripted prompts stay in place until both are gone.
    ScriptedPromptsScope prompts;
    TimelineDocumentController controller;
    std::shared_ptr<TimelineNSDocument> document;
};

TEST_F(FilterBar, FiltersAsTheUserTypesAndKeepsTheLastGoodFilterOnBadSyntax)
{
    QTest::keyClicks(field(), QStringLiteral("Alph"));
    EXPECT_EQ(appliedText(), QStringLiteral("Alph"));
    EXPECT_EQ(shownEvents(), 2);

    // An unmatched parenthesis does not parse: the timeline keeps the last filter, silently.
    QTest::keyClicks(field(), QStringLiteral(" ("));
    EXPECT_TRUE(std::holds_alternative<InputError>(bar()->status()));
    // The two characters arrive as separate keystrokes. After the space the text still parses and
    // is applied; the parenthesis then fails, so "Alph " with its space is the last good filter.
    EXPECT_EQ(appliedText(), QStringLiteral("Alph "));
    EXPECT_EQ(shownEvents(), 2);
    EXPECT_EQ(visibleErrorLabel(document->window()), nullptr);

    // Return shows the error with the offending text selected, and inserts nothing.
    QTest::keyClick(field(), Qt::Key_Return);
    QLabel* error = visibleErrorLabel(document->window());
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->text(), std::get<InputError>(bar()->status()).errorDescription());
    EXPECT_EQ(field()->toPlainText(), QStringLiteral("Alph ("));
    EXPECT_TRUE(field()->textCursor().hasSelection());

    // The next edit closes the popover; a good parse applies again.
    QTest::keyClick(field(), Qt::Key_Backspace);
    EXPECT_EQ(visibleErrorLabel(document->window()), nullptr);
    EXPECT_EQ(appliedText(), QStringLiteral("Alph "));
    // With a good parse Return shows no error, and it still adds no line break to the field.
    QTest::keyClick(field(), Qt::Key_Return);
    EXPECT_EQ(visibleErrorLabel(document->window()), nullptr);
    EXPECT_EQ(field()->toPlainText(), QStringLiteral("Alph "));
}

// A keystroke lays out the rows in view at once; the event loop, once idle,
// lays out the rest, ending where a full pass ends.
TEST_F(FilterBar, KeystrokeLaysOutTheRowsInViewAndTheIdleLoopTheRest)
{
    TimelineView& view = *vc().timelineView();
    // Finishes the pending layout first, so that whatever is deferred below comes from the typing.
    view.layoutSubtreeIfNeeded();
    const std::shared_ptr<Layout> layout = document->ec().wholeLayout();
    QTest::keyClicks(field(), QStringLiteral("Alpha"));
    view.layoutSubtreeIfNeeded();
    // Rows that were put off are not counted as invalidations, so the layout can report nothing
    // invalid and still have deferred rows.
    EXPECT_EQ(layout->layoutInvalidations().rawValue, 0);
    EXPECT_TRUE(layout->hasDeferredRows());
    // Every row of this small document is in view.
    EXPECT_EQ(layout->positionedEventCount(), 2);
    // runUntil keeps the event loop turning, which is what gives the deferred rows their chance to
    // be laid out.
    ASSERT_TRUE(runUntil([&] { return !layout->hasDeferredRows(); }));
    EXPECT_EQ(layout->positionedEventCount(), 2);
}

TEST_F(FilterBar, ClearFilterTextIsUndoneAndRedoneInTheBarsOwnHistory)
{
    type(QStringLiteral("Beta"));
    ASSERT_EQ(shownEvents(), 1);
    QTest::mouseClick(bar()->clearButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(field()->toPlainText(), QString());
    EXPECT_EQ(appliedText(), QString());
    EXPECT_EQ(shownEvents(), 3);
    // Clearing is recorded as a named step in the bar's own undo manager; the name is what the
    // Undo and Redo items show.
    EXPECT_EQ(bar()->privateUndoManager().undoActionName(), QStringLiteral("Clear Filter Text"));

    field()->setFocus();
    QTest::keyClick(field(), Qt::Key_Z, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(field()->toPlainText(), QStringLiteral("Beta"));
    // Undo has to restore the applied filter along with the text, or the timeline would go on
    // showing all three events under "Beta".
    EXPECT_EQ(appliedText(), QStringLiteral("Beta"));
    EXPECT_EQ(bar()->privateUndoManager().redoActionName(), QStringLiteral("Clear Filter Text"));
    QTest::keyClick(field(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(field()->toPlainText(), QString());
    EXPECT_EQ(appliedText(), QString());

    // Typing is undone in the field only; the document's history stays empty.
    type(QStringLiteral("ab"));
    QTest::keyClick(field(), Qt::Key_Z, Qt::ControlModifier);
    // One undo takes back one letter here, not the whole word.
    EXPECT_EQ(field()->toPlainText(), QStringLiteral("a"));
    EXPECT_FALSE(document->undoManager().canUndo());
}

// A menu item that keeps the title validation gives it.
struct TitledItem final : ValidatedMenuItem {
    QString selector;
    QString title;
    explicit TitledItem(QString s)
        : selector(std::move(s))
    {
    }
    // Validation picks the command by this selector, so the item has to be made with the one under
    // test, such as "undo:".
    std::optional<ActionSelector> action() const override { return selector; }
    int tag() const override { return 0; }
    // The setters for visibility and toggle state do nothing because the test reads only the
    // title.
    void setHidden(bool) override { }
    void setToggleState(ToggleActionState) override { }
    void setTitle(const QString& text) override { title = text; }
};

TEST_F(FilterBar, TheWindowsUndoAndRedoActOnTheFieldsHistoryWhileItHasFocus)
{
    type(QStringLiteral("Beta"));
    QTest::mouseClick(bar()->clearButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    field()->setFocus();
    // The window's undo: and redo: act on the field's history while the field has focus, and the
    // click on the button may have moved it.
    ASSERT_TRUE(runUntil([this] { return field()->hasFocus(); }));

    TitledItem undoItem(QStringLiteral("undo:"));
    // Validation does two things: it returns whether the command is available, and it writes the
    // title, here "Undo " followed by the name of the recorded step.
    EXPECT_TRUE(bar()->textView()->commandTarget()->validateMenuItem(undoItem));
    EXPECT_EQ(undoItem.title, QStringLiteral("Undo Clear Filter Text"));

    // Sent to the window and not to the bar, so this also covers the routing to the focused field.
    ASSERT_TRUE(document->window()->performCommand(QStringLiteral("undo:")));
    QCoreApplication::processEvents();
    EXPECT_EQ(field()->toPlainText(), QStringLiteral("Beta"));
    EXPECT_EQ(appliedText(), QStringLiteral("Beta"));
    ASSERT_TRUE(document->window()->performCommand(QStringLiteral("redo:")));
    QCoreApplication::processEvents();
    EXPECT_EQ(field()->toPlainText(), QString());
    // The document had nothing to undo at any point, so the restored text can only have come from
    // the field's history.
    EXPECT_FALSE(document->undoManager().canUndo());
}

TEST_F(FilterBar, ClearingAnEmptyFieldRecordsNothing)
{
    // Otherwise Undo would offer a step that changes nothing.
    bar()->clearFilterText();
    EXPECT_FALSE(bar()->privateUndoManager().canUndo());
}

// One insertion: the field's text before, the template, the whole text afterwards and the part
// left selected, which is empty for a template without parameters.
struct TemplateCase {
    const char* name;
    QString before;
    EventFilterTemplate filterTemplate;
    QString after;
    QString selected;
};

// FilterBar is already a Test, so only the parameter interface is added.
class FilterBarTemplates : public FilterBar, public ::testing::WithParamInterface<TemplateCase> { };

TEST_P(FilterBarTemplates, InsertAfterOneSpaceAndSelectTheLastParameter)
{
    const TemplateCase& c = GetParam();
    bar()->setText(c.before);
    bar()->applyTemplate(c.filterTemplate);
    EXPECT_EQ(field()->toPlainText(), c.after);
    EXPECT_EQ(field()->textCursor().selectedText(), c.selected);
    EXPECT_EQ(QApplication::focusWidget(), field());
    // The inserted text is applied at once with its sample values, so it has to parse before the
    // user has replaced any of them.
    EXPECT_EQ(appliedText(), c.after);
}

using Component = EventFilterTemplate::Component;
const EventFilterTemplate pointTemplate { QStringLiteral("Point Event"),
    { Component::literal(QStringLiteral("is:point")) } };
// The parts join to <"1/2/2020">-style input without the last bracket, that is, a less-than sign
// and a quoted date. Only the date is a parameter, so typing over the selection leaves the
// quotation marks in place.
const EventFilterTemplate dateTemplate { QStringLiteral("Starts Before Date"),
    { Component::literal(QStringLiteral("<\"")), Component::parameter(QStringLiteral("1/2/2020")),
        Component::literal(QStringLiteral("\"")) } };

// "Alpha" and "Alpha " both end as "Alpha is:point": a space is added only where one is lacking,
// and an empty field gets none in front. The case names have no spaces because GoogleTest allows
// only letters, digits and underscores there.
INSTANTIATE_TEST_SUITE_P(Window, FilterBarTemplates,
    ::testing::Values(TemplateCase { "afterALetter", QStringLiteral("Alpha"), pointTemplate,
                          QStringLiteral("Alpha is:point"), {} },
        TemplateCase {
            "afterASpace", QStringLiteral("Alpha "), pointTemplate, QStringLiteral("Alpha is:point"), {} },
        TemplateCase { "intoAnEmptyField", {}, dateTemplate, QStringLiteral("<\"1/2/2020\""),
            QStringLiteral("1/2/2020") },
        TemplateCase { "parameterAfterText", QStringLiteral("Beta"), dateTemplate,
            QStringLiteral("Beta <\"1/2/2020\""), QStringLiteral("1/2/2020") }),
    [](const ::testing::TestParamInfo<TemplateCase>& info) { return std::string(info.param.name); });

TEST_F(FilterBar, TemplatesMenuOffersTheStandardGroupsAndInsertsTheChosenOne)
{
    QMenu* menu = bar()->templatesButton()->menu();
    // Called directly because the test never opens the menu, and this is the call that fills it.
    bar()->menuNeedsUpdate(menu);
    QStringList titles;
    for (QAction* action : menu->actions())
        titles.append(action->text());
    // The empty text is the separator in front of the help item.
    EXPECT_EQ(titles,
        (QStringList { QStringLiteral("By Date Range"), QStringLiteral("By Event Type"), QString(),
            QStringLiteral("Filtering Help…") }));
    // The position follows from the list just checked, where "By Event Type" comes second.
    QMenu* byType = menu->actions().at(1)->menu();
    ASSERT_NE(byType, nullptr);
    QTest::keyClicks(field(), QStringLiteral("Alpha"));
    byType->actions().at(0)->trigger();
    EXPECT_EQ(field()->toPlainText(), QStringLiteral("Alpha is:point"));
}

// Every item names the text it inserts, so that the templates of one
// property, which share their description, are told apart.
TEST_F(FilterBar, TemplateItemsAreTitledByTheTextTheyInsert)
{
    // The property has to be in the document before the menu is refreshed below, as the groups are
    // made from its contents.
    document->ec().doc().update(QStringLiteral("property"), [](TimelineDocument::Mutation& m) {
        m.addOrReplace(CustomPropertyDef { DocumentElementID<CustomPropertyDef>(QStringLiteral("P1")), 0,
            QStringLiteral("Risk"), CustomPropertyType::number(0) });
    });
    QMenu* menu = bar()->templatesButton()->menu();
    bar()->menuNeedsUpdate(menu);
    // Gives null for an unknown title and also for an item without a submenu, hence the ASSERT_NE
    // after each use.
    const auto submenu = [](QMenu* in, const QString& title) -> QMenu* {
        for (QAction* action : in->actions())
            if (action->text() == title)
                return action->menu();
        return nullptr;
    };
    QMenu* byType = submenu(menu, QStringLiteral("By Event Type"));
    ASSERT_NE(byType, nullptr);
    EXPECT_EQ(byType->actions().at(0)->text(), QStringLiteral("is:point"));
    EXPECT_EQ(byType->actions().at(0)->toolTip(), QStringLiteral("Point Event"));
    QMenu* byProperty = submenu(menu, QStringLiteral("By Custom Property Value"));
    ASSERT_NE(byProperty, nullptr);
    QMenu* risk = submenu(byProperty, QStringLiteral("Risk"));
    ASSERT_NE(risk, nullptr);
    QStringList titles;
    for (QAction* action : risk->actions()) {
        titles.append(action->text());
        // The tooltip holds the shared description, which is why it cannot serve to tell the six
        // items apart.
        EXPECT_EQ(action->toolTip(), QStringLiteral("Risk"));
    }
    EXPECT_EQ(titles,
        (QStringList { QStringLiteral("[Risk] = Number"), QStringLiteral("[Risk] < Number"),
            QStringLiteral("[Risk] ≤ Number"), QStringLiteral("[Risk] > Number"), QStringLiteral("[Risk] ≥ Number"),
            QStringLiteral("[Risk] ≠ Number") }));
    // The second item is the "<" one, and the field is empty, so its title and the resulting text
    // are the same.
    risk->actions().at(1)->trigger();
    EXPECT_EQ(field()->toPlainText(), QStringLiteral("[Risk] < Number"));
}

TEST_F(FilterBar, TheOptionWaitsForAGoodParse)
{
    QTest::keyClicks(field(), QStringLiteral("Alpha"));
    // Hiding sections without matches is on from the start, so the first toggle turns it off, and
    // with a good parse that takes effect at once.
    ASSERT_TRUE(document->ec().eventFilter().options.contains(FilteringOptions::hideSectionsWithoutMatches));
    bar()->toggleHideSections();
    EXPECT_TRUE(document->ec().eventFilter().options.isEmpty());

    QTest::keyClicks(field(), QStringLiteral(" ("));
    bar()->toggleHideSections();
    // The menu item already shows the new choice while the applied filter still has the old one.
    // Backspace leaves "Alpha ", which parses, and the waiting option goes in together with the
    // text.
    EXPECT_TRUE(bar()->hideSectionsAction()->isChecked());
    EXPECT_TRUE(document->ec().eventFilter().options.isEmpty());
    QTest::keyClick(field(), Qt::Key_Backspace);
    EXPECT_TRUE(document->ec().eventFilter().options.contains(FilteringOptions::hideSectionsWithoutMatches));
}

TEST_F(FilterBar, ClosingTheBarClearsTheFilter)
{
    QTest::keyClicks(field(), QStringLiteral("Alpha"));
    ASSERT_EQ(shownEvents(), 2);
    ASSERT_TRUE(document->window()->performCommand(QStringLiteral("showHideFilter:")));
    // Both conditions are needed: the controller has to be gone and the transition finished before
    // the filter is checked.
    ASSERT_TRUE(
        runUntil([this] { return !vc().commandBarViewController() && !vc().inputBarTransitioning(); }));
    EXPECT_EQ(appliedText(), QString());
    EXPECT_EQ(shownEvents(), 3);
}

TEST_F(FilterBar, ScriptedFilterTextShowsTheBarOrRemovesItAndRefusesBadSyntax)
{
    vc().setFilterText(QStringLiteral("Beta"));
    EXPECT_EQ(field()->toPlainText(), QStringLiteral("Beta"));
    EXPECT_EQ(appliedText(), QStringLiteral("Beta"));

    // A caller from outside the bar gets the error as an exception, and the filter applied before
    // stays in force.
    EXPECT_THROW(vc().setFilterText(QStringLiteral("Beta (")), InputError);
    EXPECT_EQ(appliedText(), QStringLiteral("Beta"));

    vc().setFilterText(QString());
    // The bar goes away over several turns of the event loop, so its absence has to be waited for.
    ASSERT_TRUE(
        runUntil([this] { return !vc().commandBarViewController() && !vc().inputBarTransitioning(); }));
    EXPECT_EQ(appliedText(), QString());
    // With no bar shown an empty text does nothing.
    vc().setFilterText(QString());
    // Gives a bar that might open late the chance to appear before the check.
    QCoreApplication::processEvents();
    EXPECT_EQ(vc().commandBarViewController(), nullptr);
}

} // namespace
