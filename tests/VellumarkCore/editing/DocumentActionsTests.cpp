/*
 * Checks how selector strings such as "copy:" are routed to handler classes, how a handler's
 * answers become the state of menu and toolbar items, and how a responder chain and Qt actions
 * carry both. The first tests put a context with two selected events into one of three document
 * states, ask DocumentActions for a handler and validate fake items against it. The rule tests
 * swap in a scripted handler whose answers come through a static pointer, which has to be set
 * before the handler is asked anything. The last tests put the registered handlers between two
 * recording links and drive them through CommandDispatcher and ActionBinding.
 */
#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/editing/ActionBinding.h>
#include <VellumarkCore/editing/CommandDispatcher.h>
#include <VellumarkCore/editing/DataDrivenEditingHost.h>
#include <VellumarkCore/editing/DocumentActions.h>
#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/editing/actions/DocumentEditModeActions.h>
#include <VellumarkCore/editing/actions/MergeEventsAction.h>

#include <support/CaseNames.h>
#include <support/QStringPrinting.h>

#include <QAction>
#include <QIcon>
#include <QPixmap>
#include <QSet>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

// Keeps what validation writes to it, so a test can preset a value and see afterwards whether it
// was overwritten.
struct FakeMenuItem final : ValidatedMenuItem {
    std::optional<ActionSelector> selector;
    int itemTag = 0;
    // Stays empty until setToggleState is called, which tells an item that was never given a state
    // from one set to off.
    std::optional<ToggleActionState> state;
    bool hidden = false;

    std::optional<ActionSelector> action() const override { return selector; }
    int tag() const override { return itemTag; }
    void setHidden(bool value) override { hidden = value; }
    void setToggleState(ToggleActionState value) override { state = value; }
};

// Stores no results: toolbar validation is checked through its returned bool alone.
struct FakeToolbarItem final : ValidatedToolbarItem {
    std::optional<ActionSelector> selector;
    std::optional<ActionSelector> action() const override { return selector; }
    int tag() const override { return 0; }
};

// The values readOnly and example both start with editing off; example additionally gets a
// basename in contextIn.
enum class DocumentState { editing, readOnly, example };

// The text becomes part of generated test names, where GoogleTest accepts only letters, digits and
// underscores, hence "read_only" with an underscore.
const char* name(DocumentState state)
{
    switch (state) {
    case DocumentState::editing:
        return "editing";
    case DocumentState::readOnly:
        return "read_only";
    case DocumentState::example:
        return "example";
    }
    // Reached only for a value outside the three enumerators; it keeps the function returning on
    // every path.
    return "?";
}

// The steps build on each other: the events must exist before they are selected, and the layout
// runs once they are in the document. Each call returns a new context, so a test may change it
// freely.
std::shared_ptr<EditingContext> contextIn(DocumentState state)
{
    auto ec = EditingContext::create(state == DocumentState::editing);
    // Two selected spans of no section: every selection command of the table is ready.
    ec->doc().update(QStringLiteral("spans"), [](const TimelineDocument::Mutation& m) {
        for (const char* id : { "E1", "E2" })
            m.addOrReplace(Event::make(DocumentElementID<Event>(QString::fromUtf8(id)), std::nullopt,
                DateValue(2020, 1, 1), DateValue(2020, 2, 1)));
    });
    Selection selection;
    // These ids must match the ones added in the update above, or the selection would name events
    // the document does not hold.
    selection.selectedItems
        = Selection::Items { Selection::SelectedItem::event(DocumentElementID<Event>("E1")),
              Selection::SelectedItem::event(DocumentElementID<Event>("E2")) };
    ec->setSel(selection);
    // Navigation is ready only where the layout places events.
    ec->layout().performLayout();
    // This is what separates example from readOnly: with the basename set,
    // "qv_toggleReadOnlyMode:" is expected to be disabled, while in plain readOnly it stays
    // enabled.
    if (state == DocumentState::example)
        ec->setBundledExampleBasename(QStringLiteral("Solar System"));
    return ec;
}

// --- The registry.

TEST(DocumentActions, RegistersTheSeventeenClassesInOrder)
{
    // Both lists are filled in one pass, so equal positions belong together: the seventh name,
    // SectionManagementActions, goes with the seventh count, 19.
    QStringList names;
    QList<qsizetype> counts;
    for (const DocumentActionHandlerClass* handlerClass : DocumentActions::registeredClasses()) {
        names.append(handlerClass->name);
        counts.append(handlerClass->handledActions().size());
    }
    EXPECT_EQ(names,
        (QStringList { "InsertImageAction", "PointSpanConversionActions", "SectionVisibilityActions",
            "MergeEventsAction", "CopyPasteDupeActions", "DeleteActions", "SectionManagementActions",
            "SelectionActions", "TimeIndexActions", "DocumentEditModeActions", "CopyPasteStyleActions",
            "HighlightActions", "EventNavigationActions", "DocumentTemplateActions", "StyleDefaultsActions",
            "SectionNavigationActions", "DragLockActions" }));
    // The counts add up to 76, the total expected by the next test, so adding or removing a
    // selector means changing both numbers.
    EXPECT_EQ(counts, (QList<qsizetype> { 0, 2, 7, 1, 8, 3, 19, 4, 1, 1, 5, 2, 12, 1, 5, 4, 1 }));
}

TEST(DocumentActions, NoSelectorIsListedTwiceAndEachRoutesToItsClass)
{
    // Shared by all classes, so a selector listed by two classes fails just like one listed twice
    // in the same class. With a duplicate, the first class would take the action and the later one
    // would never be reached by it.
    QSet<ActionSelector> seen;
    const auto ec = contextIn(DocumentState::editing);
    const auto host = std::make_shared<DataDrivenEditingHost>();
    for (const DocumentActionHandlerClass* handlerClass : DocumentActions::registeredClasses()) {
        for (const ActionSelector& selector : handlerClass->handledActions()) {
            EXPECT_FALSE(seen.contains(selector)) << selector.toStdString();
            seen.insert(selector);
            // The trailing colon belongs to the selector: the routing table below expects "copy"
            // without it to find nothing.
            EXPECT_TRUE(selector.endsWith(QLatin1Char(':'))) << selector.toStdString();
            const auto handler = DocumentActions::handlerForAction(selector, ec, host);
            // Must stop the test here, since the next lines dereference the handler.
            ASSERT_TRUE(handler);
            EXPECT_EQ(handler->handlerClass().name, handlerClass->name) << selector.toStdString();
            EXPECT_TRUE(handler->handlesAction(selector));
        }
    }
    EXPECT_EQ(seen.size(), 76);
}

// A handlerClass of nullopt marks a selector that no class lists; the lookup must then return null
// and canHandleAction must say false.
struct RouteCase {
    std::string name;
    ActionSelector selector;
    std::optional<QString> handlerClass;
};

// GoogleTest finds this overload by argument type and prints the case name in failure messages
// instead of the raw bytes of the struct.
void PrintTo(const RouteCase& c, std::ostream* os)
{
    *os << c.name;
}

class Routing : public ::testing::TestWithParam<RouteCase> { };

TEST_P(Routing, FindsTheFirstClassListingTheSelector)
{
    const auto ec = contextIn(DocumentState::editing);
    const auto handler = DocumentActions::handlerForAction(
        GetParam().selector, ec, std::make_shared<DataDrivenEditingHost>());
    // Turning a null handler into nullopt lets one comparison cover both a wrong class and a
    // missing one. The static canHandleAction has to agree although it gets no context or host.
    EXPECT_EQ(handler ? std::optional(handler->handlerClass().name) : std::nullopt, GetParam().handlerClass);
    EXPECT_EQ(DocumentActions::canHandleAction(GetParam().selector), GetParam().handlerClass.has_value());
}

// The rows with a class name cover six different classes. "copy:" is found and "copy" is not, so
// the whole selector has to match, not a prefix of it.
INSTANTIATE_TEST_SUITE_P(Table, Routing,
    ::testing::Values(RouteCase { "merge", "qv_mergeSelectedEvents:", "MergeEventsAction" },
        RouteCase { "copy", "copy:", "CopyPasteDupeActions" },
        RouteCase { "delete_forward", "deleteForward:", "DeleteActions" },
        RouteCase { "split_section_here", "qv_splitSectionHere:", "SectionManagementActions" },
        RouteCase { "drag_lock", "vellumark_toggleDragLock:", "DragLockActions" },
        RouteCase { "clear_bookmarks", "qv_clearBookmarks:", "EventNavigationActions" },
        RouteCase { "unknown", "qv_noSuchThing:", std::nullopt },
        RouteCase { "without_colon", "copy", std::nullopt }, RouteCase { "empty", "", std::nullopt }),
    test::PrintedName {});

TEST(DocumentActions, EveryLookupMakesAFreshHandlerThatKeepsItsContextAndHost)
{
    const auto ec = contextIn(DocumentState::editing);
    auto host = std::make_shared<DataDrivenEditingHost>();
    const auto first = DocumentActions::handlerForAction("qv_mergeSelectedEvents:", ec, host);
    const auto second = DocumentActions::handlerForAction("qv_mergeSelectedEvents:", ec, host);
    ASSERT_TRUE(first && second);
    // Both handlers are still alive here, so different pointers really mean two objects and not
    // one reused address.
    EXPECT_NE(first, second);
    EXPECT_TRUE(std::dynamic_pointer_cast<MergeEventsAction>(first));
    const std::weak_ptr<DataDrivenEditingHost> weakHost = host;
    // With the test's own reference gone, only the handlers can still keep the host alive. An
    // unexpired weak pointer therefore shows that they own it rather than just point at it.
    host.reset();
    EXPECT_FALSE(weakHost.expired());
    EXPECT_EQ(first->ec(), ec);

    // Makes a handler of another class from an existing one without a selector lookup; it has to
    // work on the same context and the same host object, not on copies.
    const auto sibling = DocumentActionHandler::sharingContextOf<DocumentEditModeActions>(*first);
    EXPECT_EQ(sibling->ec(), ec);
    EXPECT_EQ(sibling->host(), first->host());
    EXPECT_EQ(sibling->handlerClass().name, "DocumentEditModeActions");
}

TEST(DocumentActions, InstantiatesOneHandlerPerClassIncludingTheOneThatListsNothing)
{
    const auto handlers = DocumentActions::instantiateAllHandlers(
        contextIn(DocumentState::editing), std::make_shared<DataDrivenEditingHost>());
    // An assertion rather than an expectation, because first() and last() must not be called on an
    // empty list.
    ASSERT_EQ(handlers.size(), 17);
    EXPECT_EQ(handlers.first()->handlerClass().name, "InsertImageAction");
    // A class that lists no selectors cannot be found through a selector lookup, yet it still has
    // to get its handler here, in registry order.
    EXPECT_TRUE(handlers.first()->handlerClass().handledActions().isEmpty());
    EXPECT_EQ(handlers.last()->handlerClass().name, "DragLockActions");
}

// --- Validation of the registered classes: selector x document state.

struct ValidationCase {
    ActionSelector selector;
    DocumentState state;
    bool enabled;
    // The default nullopt means that validation must not set a state at all, which is a different
    // result from off.
    std::optional<ToggleActionState> toggle = std::nullopt;
};

// Each selector occurs with several document states, so a failure message needs both to identify
// the row.
void PrintTo(const ValidationCase& c, std::ostream* os)
{
    *os << c.selector.toStdString() << " " << name(c.state);
}

class RegisteredValidation : public ::testing::TestWithParam<ValidationCase> { };

TEST_P(RegisteredValidation, MenuAndToolbarFollowTheEditabilityGate)
{
    const ValidationCase& c = GetParam();
    const auto handler = DocumentActions::handlerForAction(
        c.selector, contextIn(c.state), std::make_shared<DataDrivenEditingHost>());
    ASSERT_TRUE(handler);
    FakeMenuItem menuItem;
    menuItem.selector = c.selector;
    // Preset to true so that the check below proves validation writes false. It holds for the
    // disabled rows as well: a command blocked by the document state is greyed out, not hidden.
    menuItem.hidden = true;
    EXPECT_EQ(handler->validateMenuItem(menuItem), c.enabled);
    EXPECT_FALSE(menuItem.hidden);
    EXPECT_EQ(menuItem.state, c.toggle);
    FakeToolbarItem toolbarItem;
    toolbarItem.selector = c.selector;
    // A toolbar item has no state or visibility to compare, but it must be enabled in exactly the
    // same cases as the menu item.
    EXPECT_EQ(handler->validateToolbarItem(toolbarItem), c.enabled);
}

using enum DocumentState;
using enum ToggleActionState;

// The rows use bare enumerators through the two using declarations above. Commands that only look,
// such as "copy:", stay enabled while read-only, and commands that change the document do not.
// Toggles report their state even when disabled. "qv_toggleReadOnlyMode:" is enabled in readOnly
// although editing is off, since it could not switch editing back on otherwise.
INSTANTIATE_TEST_SUITE_P(Table, RegisteredValidation,
    ::testing::Values(ValidationCase { "qv_mergeSelectedEvents:", editing, true },
        ValidationCase { "qv_mergeSelectedEvents:", readOnly, false },
        ValidationCase { "qv_mergeSelectedEvents:", example, false },
        ValidationCase { "copy:", readOnly, true }, ValidationCase { "qv_copyAsPlainText:", example, true },
        ValidationCase { "cut:", readOnly, false }, ValidationCase { "paste:", readOnly, false },
        ValidationCase { "qv_duplicateSelectedItem:", example, false },
        // Copying a style needs editing as well as a single item.
        ValidationCase { "qv_copyStyle:", readOnly, false },
        ValidationCase { "qv_pasteStyle:", readOnly, false },
        ValidationCase { "qv_pasteSectionStyle:", example, false },
        ValidationCase { "qv_pasteHexColor:", readOnly, false },
        ValidationCase { "qv_pasteHexColor:", editing, true },
        ValidationCase { "qv_applyDefaultStyleToSelection:", readOnly, false },
        ValidationCase { "qv_applyDefaultStyleToSelection:", editing, true },
        ValidationCase { "qv_applyDefaultStyleToSelection:", example, false },
        ValidationCase { "qv_gotoNextEvent:", readOnly, true },
        ValidationCase { "qv_toggleSelectedEventBookmark:", readOnly, false },
        ValidationCase { "qv_clearBookmarks:", example, false },
        ValidationCase { "qv_selectAllEvents:", example, true },
        ValidationCase { "qv_moveUpwardInSections:", readOnly, false },
        ValidationCase { "qv_hideSection:", readOnly, false },
        ValidationCase { "qv_toggleDatesHidden:", readOnly, false, off },
        ValidationCase { "qv_toggleDatesHidden:", editing, true, off },
        ValidationCase { "qv_highlightToday:", readOnly, true, off },
        // Two unlocked events: the lock shows off, disabled while read-only.
        ValidationCase { "vellumark_toggleDragLock:", readOnly, false, off },
        ValidationCase { "qv_applyThemeFromTemplate:", example, false },
        ValidationCase { "qv_toggleReadOnlyMode:", editing, true, off },
        ValidationCase { "qv_toggleReadOnlyMode:", readOnly, true, on },
        ValidationCase { "qv_toggleReadOnlyMode:", example, false, on }),
    [](const ::testing::TestParamInfo<ValidationCase>& info) {
        // Selector plus state is unique across the table, as GoogleTest requires of parameter
        // names. The selector goes through caseName first because its colon is not allowed in such
        // a name.
        return test::caseName(info.param.selector) + "_" + name(info.param.state);
    });

// --- Validation rules, with a handler whose answers are set by the test.

struct ScriptedAnswers {
    // The test sets availability and toggle before it validates, and the handler only reads them;
    // tagsAsked goes the other way, filled by the handler and read by the test.
    ActionAvailability availability = ActionAvailability::ready;
    ToggleActionState toggle = ToggleActionState::na;
    QList<int> tagsAsked;
};

// Handlers are constructed from a context and a host alone, so the scripted answers cannot be
// passed in and are reached through a static pointer instead. It must be set before either
// override runs, because neither checks it for null.
class ScriptedHandler final : public DocumentActionHandlerOf<ScriptedHandler> {
public:
    using DocumentActionHandlerOf::DocumentActionHandlerOf;
    // Does not own its target, which is a local or a fixture member in these tests, so it is
    // cleared before that target goes away.
    static inline ScriptedAnswers* answers = nullptr;

    static QString className() { return QStringLiteral("ScriptedHandler"); }
    // One selector counts as changing the document and the other does not, so the same scripted
    // answer can be tried on both sides of the editing check.
    static QList<ActionSelector> handledActions() { return { "test_change:", "test_look:" }; }
    static bool actionModifiesDocument(const ActionSelector& action) { return action == "test_change:"; }
    ActionAvailability availabilityForAction(const ActionSelector&) const override
    {
        return answers->availability;
    }
    ToggleActionState toggleStateForAction(const ActionSelector&, int tag) const override
    {
        // Appending works in a const method because the list is reached through a pointer to
        // non-const. Each call leaves one entry, so a test can check the number of calls as well
        // as the tag.
        answers->tagsAsked.append(tag);
        return answers->toggle;
    }
};

// The fields from availability to isEditing are the input; those from menuEnabled on are the
// expected result.
struct RuleCase {
    std::string name;
    ActionAvailability availability;
    ToggleActionState toggle;
    ActionSelector selector;
    bool isEditing;
    bool menuEnabled;
    bool menuHidden;
    std::optional<ToggleActionState> menuState;
    bool toolbarEnabled;
};

void PrintTo(const RuleCase& c, std::ostream* os)
{
    *os << c.name;
}

// The fixture owns the answers and lends them to the handler for one case. GoogleTest builds a new
// fixture per case, so tagsAsked starts empty each time.
class ValidationRules : public ::testing::TestWithParam<RuleCase> {
protected:
    void SetUp() override { ScriptedHandler::answers = &answers; }
    void TearDown() override { ScriptedHandler::answers = nullptr; }
    ScriptedAnswers answers;
};

TEST_P(ValidationRules, TurnAnswersIntoItemStates)
{
    const RuleCase& c = GetParam();
    answers.availability = c.availability;
    answers.toggle = c.toggle;
    ScriptedHandler handler(EditingContext::create(c.isEditing), std::make_shared<DataDrivenEditingHost>());
    FakeMenuItem menuItem;
    menuItem.selector = c.selector;
    // Differs from the default tag 0, so the check below shows that the item's own tag is passed
    // on.
    menuItem.itemTag = 7;
    EXPECT_EQ(handler.validateMenuItem(menuItem), c.menuEnabled);
    EXPECT_EQ(menuItem.hidden, c.menuHidden);
    EXPECT_EQ(menuItem.state, c.menuState);
    // Exactly one entry means the toggle state was asked for once, and that holds for the disabled
    // and hidden rows too. It is checked before the toolbar item is validated, so it speaks for
    // the menu item alone.
    EXPECT_EQ(answers.tagsAsked, QList<int> { 7 });
    FakeToolbarItem toolbarItem;
    toolbarItem.selector = c.selector;
    EXPECT_EQ(handler.validateToolbarItem(toolbarItem), c.toolbarEnabled);
}

// In "ready_changing_read_only" the handler answers ready, but "test_change:" modifies the
// document and editing is off, so the item is disabled yet visible. In "hidden_read_only" the
// hidden answer survives that check and the item is hidden as well. An answer of na leaves
// menuState empty; off, on and mixed are passed through unchanged.
INSTANTIATE_TEST_SUITE_P(Table, ValidationRules,
    ::testing::Values(RuleCase { "ready_changing_editing", ActionAvailability::ready, na,
                          "test_change:", true, true, false, std::nullopt, true },
        RuleCase { "ready_changing_read_only", ActionAvailability::ready, na, "test_change:", false, false,
            false, std::nullopt, false },
        RuleCase { "ready_looking_read_only", ActionAvailability::ready, on, "test_look:", false, true, false,
            on, true },
        RuleCase { "unready_shows_state", ActionAvailability::unready, mixed, "test_look:", true, false,
            false, mixed, false },
        RuleCase { "hidden_hides_menu_keeps_state", ActionAvailability::hidden, off, "test_look:", true,
            false, true, off, false },
        RuleCase { "hidden_read_only", ActionAvailability::hidden, na, "test_change:", false, false, true,
            std::nullopt, false }),
    test::PrintedName {});

// A plain TEST does not run the fixture's SetUp and TearDown, so the static pointer is set and
// cleared by hand.
TEST(ValidationRules, AnItemWithoutActionIsEnabledAndUntouched)
{
    // If the handler were consulted, these answers would disable the item and set its state to on.
    // An enabled item without a state therefore shows that they were not applied.
    ScriptedAnswers answers { ActionAvailability::hidden, ToggleActionState::on, {} };
    ScriptedHandler::answers = &answers;
    ScriptedHandler handler(EditingContext::create(false), std::make_shared<DataDrivenEditingHost>());
    FakeMenuItem menuItem;
    // Preset to true and expected to stay so: without an action, validation must not even unhide
    // the item.
    menuItem.hidden = true;
    EXPECT_TRUE(handler.validateMenuItem(menuItem));
    EXPECT_TRUE(menuItem.hidden);
    EXPECT_EQ(menuItem.state, std::nullopt);
    FakeToolbarItem toolbarItem;
    EXPECT_TRUE(handler.validateToolbarItem(toolbarItem));
    ScriptedHandler::answers = nullptr;
}

TEST(ActionAvailability, ApplyToViewHidesOnlyForHidden)
{
    // One item goes through all three calls in this order, so the unready call has to undo the
    // hidden flag left by the call before it.
    FakeMenuItem item;
    EXPECT_FALSE(applyToView(ActionAvailability::hidden, item));
    EXPECT_TRUE(item.hidden);
    EXPECT_FALSE(applyToView(ActionAvailability::unready, item));
    EXPECT_FALSE(item.hidden);
    EXPECT_TRUE(applyToView(ActionAvailability::ready, item));
    // The values na and off share the number 0, so the number alone cannot tell them apart; mixed
    // is the negative one.
    EXPECT_EQ(controlStateValue(ToggleActionState::na), 0);
    EXPECT_EQ(controlStateValue(ToggleActionState::off), 0);
    EXPECT_EQ(controlStateValue(ToggleActionState::on), 1);
    EXPECT_EQ(controlStateValue(ToggleActionState::mixed), -1);
}

// --- The command chain.

// A link that answers one action itself, recording what it was sent.
class RecordingResponder final : public CommandResponder, public CommandTarget {
public:
    // Only borrows the log, which therefore has to outlive the responder.
    RecordingResponder(ActionSelector own, QStringList* log, QString name)
        : m_own(std::move(own))
        , m_log(log)
        , m_name(std::move(name))
    {
    }
    std::shared_ptr<CommandTarget> supplementalTargetForAction(const ActionSelector&) override
    {
        // The aliasing constructor with an empty owner gives a non-null pointer that owns nothing.
        // A normal shared_ptr made from this would be a second owner and delete the object twice.
        // The result is valid only while the responder lives. It is returned for any action, so
        // respondsToAction has to decide whether the link is used.
        return std::shared_ptr<CommandTarget>(std::shared_ptr<void>(), this);
    }
    bool respondsToAction(const ActionSelector& action) const override { return action == m_own; }
    void performAction(const ActionSelector& action, QObject*) override
    {
        // The selector brings its own colon, so "copy:" sent to the link named focus is logged as
        // "focus:copy:".
        m_log->append(m_name + ":" + action);
    }

private:
    ActionSelector m_own;
    QStringList* m_log;
    QString m_name;
};

// The chain runs from focus through the registered document handlers to application, and a test
// sends or validates through the dispatcher at its head.
class CommandChain : public ::testing::Test {
protected:
    CommandChain()
    {
        // Runs after the member initializers below, so the context, host, links and dispatcher
        // already exist. The order of the list is the order of precedence.
        dispatcher->setResponderChain(
            { focus, std::make_shared<DocumentActionResponder>(ec, host), application });
    }
    // Declared before the two links that keep its address; members are destroyed in reverse order,
    // so it also outlives the fixture's references to them.
    QStringList log;
    std::shared_ptr<EditingContext> ec = contextIn(DocumentState::editing);
    std::shared_ptr<DataDrivenEditingHost> host = std::make_shared<DataDrivenEditingHost>();
    std::shared_ptr<RecordingResponder> focus = std::make_shared<RecordingResponder>("copy:", &log, "focus");
    std::shared_ptr<RecordingResponder> application
        = std::make_shared<RecordingResponder>("newDocument:", &log, "application");
    std::shared_ptr<CommandDispatcher> dispatcher = std::make_shared<CommandDispatcher>();
};

TEST_F(CommandChain, TheFirstLinkThatRespondsCarriesTheAction)
{
    // CopyPasteDupeActions lists "copy:" too, so this also shows that the earlier link wins.
    EXPECT_TRUE(dispatcher->sendAction("copy:", nullptr));
    EXPECT_TRUE(dispatcher->sendAction("newDocument:", nullptr));
    EXPECT_FALSE(dispatcher->sendAction("qv_noSuchThing:", nullptr));
    // Three actions were sent but two are logged: the unknown one reaches neither recording link.
    EXPECT_EQ(log, (QStringList { "focus:copy:", "application:newDocument:" }));

    // Goes to a real handler, so the proof is the changed context and not a log entry.
    EXPECT_TRUE(dispatcher->sendAction("qv_toggleReadOnlyMode:", nullptr));
    EXPECT_FALSE(ec->isEditing());
    EXPECT_TRUE(std::dynamic_pointer_cast<DocumentEditModeActions>(
        dispatcher->targetForAction("qv_toggleReadOnlyMode:")));
}

TEST_F(CommandChain, ValidatesThroughTheTargetAndDisablesItemsWithoutOne)
{
    FakeMenuItem merge;
    merge.selector = "qv_mergeSelectedEvents:";
    EXPECT_TRUE(dispatcher->validateMenuItem(merge));
    // The same item flips from enabled to disabled without being rebuilt, so validation has to
    // read the editing flag anew each time.
    ec->setIsEditing(false);
    EXPECT_FALSE(dispatcher->validateMenuItem(merge));
    FakeMenuItem unknown;
    unknown.selector = "qv_noSuchThing:";
    EXPECT_FALSE(dispatcher->validateMenuItem(unknown));
    FakeMenuItem none;
    // No selector means enabled, while a selector without a target, as in the case above, means
    // disabled.
    EXPECT_TRUE(dispatcher->validateMenuItem(none));
    FakeToolbarItem toolbarMerge;
    toolbarMerge.selector = "qv_mergeSelectedEvents:";
    // Editing is still off from the step above, so the toolbar item is disabled for the same
    // reason as the menu item.
    EXPECT_FALSE(dispatcher->validateToolbarItem(toolbarMerge));
}

TEST_F(CommandChain, QtActionsShowValidationAndAreSentOnlyWhenEnabled)
{
    QAction readOnly(QStringLiteral("Read Only"));
    ActionBinding::setSelector(&readOnly, "qv_toggleReadOnlyMode:");
    ActionBinding::bind(&readOnly, dispatcher);
    EXPECT_TRUE(ActionBinding::validateAsMenuItem(&readOnly, *dispatcher));
    // The action was not made checkable by the test; the off state reported by validation does
    // that.
    EXPECT_TRUE(readOnly.isCheckable());
    EXPECT_FALSE(readOnly.isChecked());
    readOnly.trigger();
    EXPECT_FALSE(ec->isEditing());
    // QAction::trigger flips the check mark of a checkable action by itself, so validating again
    // makes sure that the mark shown comes from the document.
    ActionBinding::validateAsMenuItem(&readOnly, *dispatcher);
    EXPECT_TRUE(readOnly.isChecked());

    // A key may still fire a modifying action whose menu was validated while editing.
    ec->setIsEditing(true);
    QAction drag(QStringLiteral("Lock"));
    ActionBinding::setSelector(&drag, "vellumark_toggleDragLock:", 3);
    EXPECT_EQ(ActionBinding::tag(&drag), 3);
    ActionBinding::bind(&drag, dispatcher);
    EXPECT_TRUE(ActionBinding::validateAsMenuItem(&drag, *dispatcher));
    ec->setIsEditing(false);
    // The action is still enabled from the earlier validation, so Qt lets the trigger through.
    // That it ends up disabled shows that the binding validates again at that moment.
    drag.trigger();
    EXPECT_FALSE(drag.isEnabled());

    QAction plain(QStringLiteral("Plain"));
    EXPECT_EQ(ActionBinding::selector(&plain), std::nullopt);
    EXPECT_TRUE(ActionBinding::validateAsMenuItem(&plain, *dispatcher));
}

// A link that makes a new scripted handler per lookup and returns null for an action the handler
// does not list.
class MixedLink final : public CommandResponder {
public:
    explicit MixedLink(ScriptedAnswers* answers)
        : m_answers(answers)
    {
    }
    std::shared_ptr<CommandTarget> supplementalTargetForAction(const ActionSelector& action) override
    {
        // Every lookup points the static at this link's answers, so the test can change them
        // between validations but has to clear the pointer itself at the end.
        ScriptedHandler::answers = m_answers;
        auto handler = std::make_shared<ScriptedHandler>(
            EditingContext::create(true), std::make_shared<DataDrivenEditingHost>());
        return handler->handlesAction(action) ? handler : nullptr;
    }

private:
    ScriptedAnswers* m_answers;
};

TEST(ActionBinding, HiddenAndMixedStatesReachTheQtAction)
{
    // Declared before the dispatcher so that it outlives the link, which holds its address.
    ScriptedAnswers answers;
    CommandDispatcher dispatcher;
    dispatcher.setResponderChain({ std::make_shared<MixedLink>(&answers) });
    QAction action(QStringLiteral("Bold"));
    // QPixmap needs a running QGuiApplication, so the test program has to create one first.
    QPixmap red(8, 8);
    red.fill(Qt::red);
    const QIcon own(red);
    action.setIcon(own);
    ActionBinding::setSelector(&action, "test_look:");

    // A QAction is only checked or unchecked, so mixed shows as checked plus a replaced icon; the
    // differing cache key proves the replacement.
    answers.toggle = ToggleActionState::mixed;
    EXPECT_TRUE(ActionBinding::validateAsMenuItem(&action, dispatcher));
    EXPECT_TRUE(action.isCheckable());
    EXPECT_TRUE(action.isChecked());
    EXPECT_EQ(ActionBinding::toggleState(&action), ToggleActionState::mixed);
    EXPECT_FALSE(action.icon().isNull());
    EXPECT_NE(action.icon().cacheKey(), own.cacheKey());

    // Leaving mixed has to bring back the action's own icon, which is recognised by its cache key,
    // even though the action is hidden in the same step.
    answers.toggle = ToggleActionState::off;
    answers.availability = ActionAvailability::hidden;
    EXPECT_FALSE(ActionBinding::validateAsMenuItem(&action, dispatcher));
    EXPECT_FALSE(action.isVisible());
    EXPECT_FALSE(action.isChecked());
    EXPECT_EQ(action.icon().cacheKey(), own.cacheKey());

    answers.toggle = ToggleActionState::na;
    // After hidden, unready has to make the action visible again while keeping it disabled. With
    // the answer na, the toggle state reads back as off.
    answers.availability = ActionAvailability::unready;
    EXPECT_FALSE(ActionBinding::validateAsMenuItem(&action, dispatcher));
    EXPECT_TRUE(action.isVisible());
    EXPECT_EQ(ActionBinding::toggleState(&action), ToggleActionState::off);
    // The answers are local to this test, so the static pointer must not outlive it.
    ScriptedHandler::answers = nullptr;
}

} // namespace
} // namespace vellumark
