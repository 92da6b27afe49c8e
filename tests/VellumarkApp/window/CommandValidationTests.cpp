/*
 * Checks how menu commands are validated against a real document window: whether an item comes out
 * enabled, checked, checkable or retitled for a given selection, editing mode and view state. The
 * suites on the shared fixture open one window per suite and reset editing mode, view state and
 * selection before each test; a test that changes something else puts it back itself. Most tests
 * build a throwaway action with validated() and read its flags, while a few perform or trigger
 * commands and look at the document. The last test opens a document of its own, because it needs
 * one without sections.
 */
#include "VellumarkApp/window/WindowTestSupport.h"

#include <VellumarkApp/app/MainMenu.h>
#include <VellumarkApp/timeline/TimelineBodyNSView.h>
#include <VellumarkApp/window/InspectorContainerViewController.h>
#include <VellumarkApp/window/inputbars/FilterEventsInputBarViewController.h>
#include <VellumarkApp/window/inputbars/QuickAddInputBarViewController.h>

#include <VellumarkCore/editing/ActionBinding.h>
#include <VellumarkCore/editing/CommandDispatcher.h>
#include <VellumarkCore/editing/EditingContext.h>

#include <QAction>
#include <QMenuBar>
#include <QTabBar>

#include <gtest/gtest.h>

using namespace vellumark;
using namespace vellumark::test;

namespace VELLUMARK_FILE_SCOPE {

using Item = Selection::SelectedItem;

// The id is not checked against the document here, so a misspelt one in a table row would go
// unnoticed until the validation result differs.
Item ev(const char* id)
{
    return Item::event(DocumentElementID<Event>(QString::fromLatin1(id)));
}
Item sec(const char* id)
{
    return Item::section(DocumentElementID<Section>(QString::fromLatin1(id)));
}

// Builds the link as an RTF HYPERLINK field and has it parsed, so the title carries a link the way
// imported rich text does. The text goes into the RTF unescaped and so must not contain
// backslashes or braces.
RichText linked(const QString& text)
{
    return RichText::fromRTF(
        QStringLiteral("{\\rtf1{\\field{\\*\\fldinst{HYPERLINK \"https://example.com/\"}}"
                       "{\\fldrslt %1}}}")
            .arg(text));
}

// Two sections, the second titled with a link; three bookmarked events (the
// last titled with a link) and a span.
std::unique_ptr<TimelineDocument> fixture(bool withSections = true)
{
    // Sections go in before events, because the events refer to the section ids that adding the
    // sections returns.
    return TimelineDocument::build([withSections](TimelineDocument::Mutation& m) {
        // Both stay empty when sections are left out, so the same three add() calls then make
        // events that belong to no section.
        std::optional<DocumentElementID<Section>> s1;
        std::optional<DocumentElementID<Section>> s2;
        if (withSections) {
            Section first;
            first.id = DocumentElementID<Section>(QStringLiteral("S1"));
            first.title = RichText::fromString(QStringLiteral("Plain"));
            Section second;
            second.id = DocumentElementID<Section>(QStringLiteral("S2"));
            second.title = linked(QStringLiteral("Linked"));
            s1 = m.addOrReplace(first);
            s2 = m.addOrReplace(second);
        }
        // Equal start and end dates make a point event, different ones a span: E1 and E3 cover a
        // single date, while E2 runs from 10 to 20 January.
        const auto add = [&](const char* id, std::optional<DocumentElementID<Section>> section,
                             DateValue start, DateValue end, RichText title, bool bookmarked) {
            Event event = Event::make(DocumentElementID<Event>(QString::fromLatin1(id)), section, start, end);
            event.title = std::move(title);
            event.isBookmarked = bookmarked;
            m.addOrReplace(event);
        };
        add("E1", s1, DateValue(2020, 1, 6), DateValue(2020, 1, 6),
            RichText::fromString(QStringLiteral("One")), true);
        add("E2", s1, DateValue(2020, 1, 10), DateValue(2020, 1, 20),
            RichText::fromString(QStringLiteral("Two")), true);
        add("E3", s2, DateValue(2020, 2, 1), DateValue(2020, 2, 1), linked(QStringLiteral("Three")), true);
    });
}

// One shared window for the table: opened once, the selection set per case.
class CommandValidation : public ::testing::Test {
protected:
    // GoogleTest calls this once for each suite, so the EnablingTable suite opens a window of its
    // own and the pointers below are assigned anew. The prompts come first, so that they are in
    // place before the controller and the window exist.
    static void SetUpTestSuite()
    {
        prompts = new ScriptedPromptsScope;
        controller = new TimelineDocumentController;
        // The document from fixture() is a temporary that is destroyed at the end of this
        // statement, so openFixture must be done with it by the time it returns.
        document = openFixture(*controller, *fixture(), QStringLiteral("validation"));
    }
    // Takes things down in the reverse order of the setup: the document while its controller still
    // exists, and the prompts last, so that they cover the closing too.
    static void TearDownTestSuite()
    {
        document.reset();
        delete controller;
        delete prompts;
    }
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, which is why the helpers
        // below can dereference the document without a check.
        ASSERT_TRUE(document);
        // Undoes what an earlier test left in the shared window: viewing mode, an unfinished
        // insertion or placement, and a selection. Dateline mode, the inspector and the input bars
        // are put back by the tests that change them.
        document->ec().setIsEditing(true);
        vc().resetToNormalState();
        document->ec().setSel(Selection {});
    }

    static TimelineNSWindowController& window() { return *document->window(); }
    static TimelineNSViewController& vc() { return *window().docViewController(); }
    // Replaces the selection as a whole and does not add to it; an empty list clears it.
    static void select(const QList<Item>& items)
    {
        Selection selection;
        selection.selectContentsOf(items);
        document->ec().setSel(selection);
    }
    // A menu item of the command, validated as the menu does before it shows.
    static std::unique_ptr<QAction> validated(const QString& selector, int tag = 0)
    {
        // The selector doubles as the item's first text, so a test that finds another text knows
        // that validation has set it.
        auto action = std::make_unique<QAction>(selector);
        ActionBinding::setSelector(action.get(), selector, tag);
        ActionBinding::validateAsMenuItem(action.get(), *window().dispatcher());
        return action;
    }

    // Static because GoogleTest makes a new fixture object for every test, while the window has to
    // outlive them. The raw pointers leave the moment of deletion to TearDownTestSuite and not to
    // static destruction at exit.
    static inline ScriptedPromptsScope* prompts = nullptr;
    static inline TimelineDocumentController* controller = nullptr;
    static inline std::shared_ptr<TimelineNSDocument> document;
};

// One row of the table: a command, the conditions it is validated under and the expected outcome.
// The name becomes part of the test's name, so it must be unique and free of spaces and
// punctuation.
struct EnablingCase {
    // GoogleTest finds this function through the argument type and prints the row's name in a
    // failure, where it would otherwise dump the bytes of the struct.
    friend void PrintTo(const EnablingCase& c, std::ostream* os) { *os << c.name; }
    const char* name;
    const char* selector;
    // Goes with the selector as the command's argument. For the bookmark command it is a position
    // counted from zero.
    int tag;
    QList<Item> selection;
    // Overrides the editing mode that SetUp has just switched on.
    bool editing;
    bool enabled;
};

class EnablingTable : public CommandValidation, public ::testing::WithParamInterface<EnablingCase> { };

// SetUp has already cleared the selection and the view state, so the rows differ in nothing but
// command, tag, selection and mode.
TEST_P(EnablingTable, FollowsTheSelectionAndEditingMode)
{
    const EnablingCase& c = GetParam();
    document->ec().setIsEditing(c.editing);
    select(c.selection);
    EXPECT_EQ(validated(QString::fromLatin1(c.selector), c.tag)->isEnabled(), c.enabled);
}

// Details is refused for an empty selection and for two events with two sections, but allowed as
// soon as one of the kinds is down to a single item. Removing a link looks at events: the linked
// section S2 alone leaves it off, while E1 with E3 turns it on, since one linked title is enough.
// Three events are bookmarked, so tags 0 and 2 find one and 5 and -1 do not. The filter stays
// enabled in viewing mode because it changes no content; the rows for quick add, autolayout,
// sections, title position and locale are disabled there.
INSTANTIATE_TEST_SUITE_P(Window, EnablingTable,
    ::testing::Values(
        EnablingCase { "detailsNothingSelected", "qv_presentDetailsOfSelectedItem:", 0, {}, true, false },
        EnablingCase { "detailsOneEventTwoSections", "qv_presentDetailsOfSelectedItem:", 0,
            { ev("E1"), sec("S1"), sec("S2") }, true, true },
        EnablingCase { "detailsTwoEventsOneSection", "qv_presentDetailsOfSelectedItem:", 0,
            { ev("E1"), ev("E2"), sec("S1") }, true, true },
        EnablingCase { "detailsTwoEventsTwoSections", "qv_presentDetailsOfSelectedItem:", 0,
            { ev("E1"), ev("E2"), sec("S1"), sec("S2") }, true, false },
        EnablingCase { "removeLinkOnlyLinkedSection", "qv_removeHyperlink:", 0, { sec("S2") }, true, false },
        EnablingCase {
            "removeLinkLinkedEvent", "qv_removeHyperlink:", 0, { ev("E1"), ev("E3") }, true, true },
        EnablingCase { "removeLinkPlainEvent", "qv_removeHyperlink:", 0, { ev("E1") }, true, false },
        EnablingCase { "addLinkSection", "qv_addHyperlink:", 0, { sec("S1") }, true, true },
        EnablingCase { "addLinkNothing", "qv_addHyperlink:", 0, {}, true, false },
        EnablingCase { "bookmarkFirst", "qv_gotoBookmarkedEvent:", 0, {}, true, true },
        EnablingCase { "bookmarkLast", "qv_gotoBookmarkedEvent:", 2, {}, true, true },
        EnablingCase { "bookmarkPastTheEnd", "qv_gotoBookmarkedEvent:", 5, {}, true, false },
        EnablingCase { "bookmarkNegative", "qv_gotoBookmarkedEvent:", -1, {}, true, false },
        EnablingCase { "titlePositionWithEvent", "qv_setTitlePositionLeft:", 0, { ev("E2") }, true, true },
        EnablingCase {
            "titlePositionSectionOnly", "qv_setTitlePositionCenter:", 0, { sec("S1") }, true, false },
        EnablingCase { "titlePositionViewing", "qv_setTitlePositionRight:", 0, { ev("E2") }, false, false },
        EnablingCase { "quickAddViewing", "toggleQuickAdd:", 0, {}, false, false },
        EnablingCase { "quickAddEditing", "toggleQuickAdd:", 0, {}, true, true },
        EnablingCase { "filterViewing", "showHideFilter:", 0, {}, false, true },
        EnablingCase { "autolayoutEditing", "beginAutolayoutDialog:", 0, {}, true, true },
        EnablingCase { "autolayoutViewing", "beginAutolayoutDialog:", 0, {}, false, false },
        EnablingCase { "newSectionViewing", "qv_createNewSection:", 0, {}, false, false },
        EnablingCase { "newPointHereEditing", "qv_createNewPointEventHere:", 0, {}, true, true },
        EnablingCase { "localeViewing", "qv_chooseDocumentLocale:", 0, {}, false, false }),
    [](const ::testing::TestParamInfo<EnablingCase>& info) { return std::string(info.param.name); });

// Checkable and checked are separate flags: at rest the item must not even be checkable, or the
// menu would show an empty box beside a plain command.
TEST_F(CommandValidation, NewSectionItemIsTitledAndMarkedWhileInserting)
{
    std::unique_ptr<QAction> item = validated(QStringLiteral("qv_createNewSection:"));
    EXPECT_EQ(item->text(), QStringLiteral("Add Section"));
    EXPECT_FALSE(item->isChecked());
    EXPECT_FALSE(item->isCheckable()) << "a command, not a toggle: no check box";
    vc().setState({ TimelineVCState::InsertingNewSection {} });
    // The same action is validated a second time, so its mark can come only from the new state.
    // The item stays enabled while its own insertion is running.
    ActionBinding::validateAsMenuItem(item.get(), *window().dispatcher());
    EXPECT_TRUE(item->isChecked());
    EXPECT_TRUE(item->isEnabled());
}

// The two items are told apart by the dates of the event being placed: with start and end both on
// 8 January the point item is marked, and with the end moved to 9 January the span item is.
TEST_F(CommandValidation, PlacingAPointEventMarksOnlyThePointItem)
{
    Event placeholder = Event::make(DocumentElementID<Event>(QStringLiteral("E9")), std::nullopt,
        DateValue(2020, 1, 8), DateValue(2020, 1, 8));
    DragClipping clipping;
    // One track holding one event, the smallest clipping from which the kind can be read.
    clipping.eventsByTrack = { { DragClipping::DraggingEvent { PositionableEvent(placeholder) } } };
    EXPECT_FALSE(validated(QStringLiteral("qv_createNewPointEvent:"))->isCheckable());
    EXPECT_TRUE(validated(QStringLiteral("toggleDateline:"))->isCheckable()) << "a toggle keeps its box";
    vc().setState({ TimelineVCState::PlacingNewEvent { clipping, std::nullopt, false } });
    EXPECT_TRUE(validated(QStringLiteral("qv_createNewPointEvent:"))->isChecked());
    EXPECT_FALSE(validated(QStringLiteral("qv_createNewSpanEvent:"))->isChecked());
    EXPECT_FALSE(validated(QStringLiteral("qv_createNewSpanEvent:"))->isCheckable());

    // Clipping and state are built again after the date change, so that the view gets the new end.
    placeholder.end = DateValue(2020, 1, 9);
    clipping.eventsByTrack = { { DragClipping::DraggingEvent { PositionableEvent(placeholder) } } };
    vc().setState({ TimelineVCState::PlacingNewEvent { clipping, std::nullopt, false } });
    EXPECT_FALSE(validated(QStringLiteral("qv_createNewPointEvent:"))->isChecked());
    EXPECT_TRUE(validated(QStringLiteral("qv_createNewSpanEvent:"))->isChecked());
}

// Sends the same command twice with the same selection. While a section is being inserted it only
// cancels the insertion, so 3 events remain; back in the normal state it deletes E1 and leaves 2.
TEST_F(CommandValidation, DeleteWhilePlacingCancelsAndDeletesNothing)
{
    // Something must be selected during the insertion, or the first command would have nothing to
    // delete and the test would prove nothing.
    select({ ev("E1") });
    vc().setState({ TimelineVCState::InsertingNewSection {} });
    ASSERT_TRUE(window().performCommand(QStringLiteral("delete:")));
    EXPECT_TRUE(vc().state().is<TimelineVCState::Normal>());
    EXPECT_EQ(document->ec().doc().events().count(), 3);

    ASSERT_TRUE(window().performCommand(QStringLiteral("delete:")));
    EXPECT_EQ(document->ec().doc().events().count(), 2);
    EXPECT_FALSE(document->ec().doc().events().lookup(DocumentElementID<Event>(QStringLiteral("E1"))));
    // The window is shared, and other tests count on finding three events.
    document->undoManager().undo();
    ASSERT_EQ(document->ec().doc().events().count(), 3);
}

// The menu's own Select All item, triggered while a control of the
// inspector has the focus.
TEST_F(CommandValidation, SelectAllReachesTheRegistryWithFocusInTheInspector)
{
    window().setInspectorVisible(true);
    // The inspector gets its width from the event loop, so the test waits for it before giving the
    // focus to a control inside.
    ASSERT_TRUE(runUntil([&] { return window().inspectorWidth() > 20; }));
    QWidget* field = window().inspectorViewController()->findChild<QTabBar*>();
    ASSERT_TRUE(field);
    field->setFocus();
    // Taken from the window and not built by validated(), because this item is triggered as well
    // and has to take the real route.
    QAction* selectAll = window().commandAction(QStringLiteral("selectAll:"));
    ASSERT_TRUE(selectAll);
    ActionBinding::validateAsMenuItem(selectAll, *window().dispatcher());
    ASSERT_TRUE(selectAll->isEnabled());
    selectAll->trigger();
    // Three selected events, the whole fixture, show that the command went past the focused tab
    // bar to the document.
    EXPECT_EQ(document->ec().sel().eventCount(), 3);
    window().setInspectorVisible(false);
}

// Opens quick add, lets the filter command replace it, and closes the filter by sending the same
// command again. Each step waits until the expected controller is in place and the transition is
// over, since validating halfway would read the bar of the previous step.
TEST_F(CommandValidation, FilterAndQuickAddItemsFollowTheShownBar)
{
    window().show();
    ASSERT_TRUE(window().performCommand(QStringLiteral("toggleQuickAdd:")));
    // The bars are installed from the event loop.
    ASSERT_TRUE(runUntil([&] {
        return qobject_cast<QuickAddInputBarViewController*>(vc().commandBarViewController())
            && !vc().inputBarTransitioning();
    }));
    EXPECT_TRUE(validated(QStringLiteral("toggleQuickAdd:"))->isChecked());
    EXPECT_FALSE(validated(QStringLiteral("showHideFilter:"))->isChecked());

    ASSERT_TRUE(window().performCommand(QStringLiteral("showHideFilter:")));
    ASSERT_TRUE(runUntil([&] {
        return qobject_cast<FilterEventsInputBarViewController*>(vc().commandBarViewController())
            && !vc().inputBarTransitioning();
    }));
    EXPECT_FALSE(validated(QStringLiteral("toggleQuickAdd:"))->isChecked());
    EXPECT_TRUE(validated(QStringLiteral("showHideFilter:"))->isChecked());

    ASSERT_TRUE(window().performCommand(QStringLiteral("showHideFilter:")));
    ASSERT_TRUE(runUntil([&] { return !vc().commandBarViewController() && !vc().inputBarTransitioning(); }));
}

// Sets the mode directly, without performing a command, so that validation alone is tested: an
// empty mode and range marking leave the item unmarked, and normal marks it.
TEST_F(CommandValidation, DatelineItemIsMarkedInNormalModeOnly)
{
    EXPECT_FALSE(validated(QStringLiteral("toggleDateline:"))->isChecked());
    vc().datelineMode = TimelineNSViewController::DatelineMode::normal;
    EXPECT_TRUE(validated(QStringLiteral("toggleDateline:"))->isChecked());
    vc().datelineMode = TimelineNSViewController::DatelineMode::readyToHighlightRange;
    EXPECT_FALSE(validated(QStringLiteral("toggleDateline:"))->isChecked());
    // Empty means off, the condition in which this test found the shared window and in which the
    // others expect it.
    vc().datelineMode.reset();
}

// Walks the real menu bar instead of a fixed list, so a command added to a menu later fails here
// until it has a target in the window or is entered as an exception.
TEST_F(CommandValidation, EveryMenuBarCommandHasATargetInTheWindow)
{
    // Text commands answer only while a text field has the focus; the
    // application's own commands need its delegate, which this test lacks.
    static const QSet<QString> notInTheWindow { QStringLiteral("pasteAsPlainText:"),
        QStringLiteral("pasteAsRichText:"), QStringLiteral("orderFrontFontPanel:"),
        QStringLiteral("qv_editHyperlink:"), QStringLiteral("newDocument:"),
        QStringLiteral("qv_chooseTemplate:"), QStringLiteral("qv_manageTemplates:"), QStringLiteral("openDocument:"),
        QStringLiteral("openTimelineGallery:"), QStringLiteral("showPreferences:"),
        QStringLiteral("terminate:"), QStringLiteral("qv_showWelcomeWindow:"),
        QStringLiteral("qv_showWhatsNew:"), QStringLiteral("qv_showWeb:"),
        QStringLiteral("qv_viewPointShapes:"), QStringLiteral("qv_openFeedbackDialog:"),
        QStringLiteral("qv_showAbout:"), QStringLiteral("qv_openExampleDocument:") };
    QStringList missing;
    for (QAction* action : allCommandActions(window().menuBar())) {
        // Dereferenced without a check, which relies on allCommandActions returning only actions
        // that carry a selector.
        const QString selector = *ActionBinding::selector(action);
        // Asks just for a target and does not validate the item, so the test says nothing about
        // whether the command is enabled.
        if (!notInTheWindow.contains(selector) && !window().dispatcher()->targetForAction(selector))
            missing.append(selector);
    }
    // The misses are gathered first, so that one run names them all.
    EXPECT_TRUE(missing.isEmpty()) << missing.join(QLatin1Char(' ')).toStdString();
}

// With no section in the document, the command's item gets another title and stays enabled.
TEST(CommandValidationWithoutSections, NewSectionItemOffersToStartUsingSections)
{
    // Declared in this order so that the document is released first and the prompts last, as in
    // the shared suites.
    ScriptedPromptsScope prompts;
    TimelineDocumentController controller;
    std::shared_ptr<TimelineNSDocument> document
        = openFixture(controller, *fixture(false), QStringLiteral("no-sections"));
    ASSERT_TRUE(document);
    document->ec().setIsEditing(true);
    // Starts with the title used when there are sections, so the expected one can come only from
    // validation.
    QAction item(QStringLiteral("Add Section"));
    ActionBinding::setSelector(&item, QStringLiteral("qv_createNewSection:"));
    ActionBinding::validateAsMenuItem(&item, *document->window()->dispatcher());
    EXPECT_EQ(item.text(), QStringLiteral("Start Using Sections"));
    EXPECT_TRUE(item.isEnabled());
}

} // namespace
