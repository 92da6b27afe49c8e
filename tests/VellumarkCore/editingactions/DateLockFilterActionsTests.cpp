/*
 * Checks editing commands for event dates, the drag lock, read-only mode, the filter, highlights,
 * attached images and themes taken from templates. Most tests build an editing context from a few
 * elements, select something, run one action object and then read back the document, the layout or
 * the host. The host stands in for the user interface: it answers choosers and alerts with values
 * set beforehand and records scroll requests, alerts and state invalidations. An undo log created
 * after the setup collects the names of later commits, so an empty list shows that a command left
 * the document alone. Selections and prepared answers must be in place before the action runs.
 */
#include "VellumarkCore/editingactions/ActionTestSupport.h"

#include <VellumarkCore/document/RestorableStateKeys.h>
#include <VellumarkCore/editing/DocumentActions.h>
#include <VellumarkCore/editing/DocumentTemplateLoading.h>
#include <VellumarkCore/editing/actions/DocumentTemplateActions.h>
#include <VellumarkCore/editing/actions/DragLockActions.h>
#include <VellumarkCore/editing/actions/EventDateChangeActions.h>
#include <VellumarkCore/editing/actions/FilterActions.h>
#include <VellumarkCore/editing/actions/HighlightActions.h>
#include <VellumarkCore/editing/actions/InsertImageAction.h>
#include <VellumarkCore/elements/InputError.h>
#include <VellumarkCore/theme/DocumentTheme.h>

#include <Platform/errors/Error.h>

#include <support/QStringPrinting.h>
#include <support/TestEnvironment.h>

#include <QDir>
#include <QFile>
#include <QUrl>

#include <gtest/gtest.h>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using namespace test;
using namespace Qt::StringLiterals;
using Element = TimelineDocumentBuilderElement;

// Gives a fresh host per call, so counters and recorded alerts start from nothing in each test.
// Tests that inspect the host keep the pointer in a variable; the others pass the result straight
// to the action.
const auto newHost = [] { return std::make_shared<DataDrivenEditingHost>(); };

// Builds a span whose two formulas are both fixed dates. Tests that need a computed start or end
// replace the formulas afterwards, as EndChecks does.
Event fixedSpan(const char* id, DateValue start, DateValue end)
{
    Event event = spanEvent(id, start, end);
    event.dateFormula = DateFormula::fromDateValue(start);
    event.endFormula = DateFormula::fromDateValue(end);
    return event;
}

// --- Date changes

struct StartCase {
    // Becomes the readable part of the test name through ByName.
    const char* name;
    Event event;
    DateFormula start;
    DateValue expectedStart;
    DateValue expectedEnd;
    // Kept apart from the dates because equal start and end dates alone do not state which kind of
    // event is expected.
    bool expectedPoint;
};

class StartDateChange : public ::testing::TestWithParam<StartCase> { };

// Moving the start carries the end along. A span from 1 to 10 March lasts nine days, so a new
// start of 5 March gives an end of 14 March; a point keeps both dates equal. Each case must
// produce exactly one commit.
TEST_P(StartDateChange, KeepsTheLengthOrTheKind)
{
    const StartCase& c = GetParam();
    auto ec = contextWith({ Element { c.event } });
    // The action takes no event argument and works on the selection, so this has to come before
    // setStartDate.
    ec->setSel(selectionOf({ Selection::SelectedItem::event(c.event.id) }));
    UndoLog undo(ec->doc());
    EventDateChangeActions(ec, newHost()).setStartDate(c.start);
    // Copies the event out of the document after the change; the checks below therefore read the
    // committed state and not the parameter's event.
    const Event changed = *ec->doc().events().lookup(c.event.id);
    EXPECT_EQ(changed.date, c.expectedStart);
    EXPECT_EQ(changed.end, c.expectedEnd);
    EXPECT_EQ(changed.isPoint(), c.expectedPoint);
    EXPECT_EQ(undo.intents, QStringList { u"Change Event Date"_s });
}

// The last case passes a computed start, today, to a span that begins and ends on 5 March 2020.
// With no length to keep it is accepted and turns into a point, whereas the next test shows the
// same formula being refused for a span of nine days.
INSTANTIATE_TEST_SUITE_P(Table, StartDateChange,
    ::testing::Values(
        StartCase { "span_keeps_days", fixedSpan("S", DateValue(2020, 3, 1), DateValue(2020, 3, 10)),
            DateFormula::fromDateValue(DateValue(2020, 3, 5)), DateValue(2020, 3, 5), DateValue(2020, 3, 14),
            false },
        StartCase { "span_keeps_whole_years", fixedSpan("S", DateValue(1900, 1, 1), DateValue(1905, 1, 1)),
            DateFormula::fromDateValue(DateValue(1910, 1, 1)), DateValue(1910, 1, 1), DateValue(1915, 1, 1),
            false },
        StartCase { "point_stays_a_point", pointEvent("P", 3, 1),
            DateFormula::fromDateValue(DateValue(2022, 7, 4)), DateValue(2022, 7, 4), DateValue(2022, 7, 4),
            true },
        StartCase { "same_day_span_becomes_point_on_today",
            fixedSpan("S", DateValue(2020, 3, 5), DateValue(2020, 3, 5)), DateFormula::today(),
            TimeContext::standard().today, TimeContext::standard().today, true }),
    ByName {});

// A span with a real length needs a fixed start. The refusal comes as an InputError carrying both
// a case that code can compare and a sentence for the user, and it is raised before anything is
// committed.
TEST(EventDateChange, ComputedStartOfARealSpanIsRefused)
{
    auto ec = contextWith({ Element { fixedSpan("S", DateValue(2020, 3, 1), DateValue(2020, 3, 10)) } });
    ec->setSel(selectionOf({ ev("S") }));
    UndoLog undo(ec->doc());
    try {
        EventDateChangeActions(ec, newHost()).setStartDate(DateFormula::today());
        // Reached only if setStartDate returns normally; without it a missing exception would let
        // the test pass without checking the error.
        FAIL() << "no error";
    } catch (const InputError& error) {
        EXPECT_EQ(error.error.errorCase(), InputError::ErrorType::Case::startOfSpanMayNotBeComputed);
        EXPECT_EQ(error.errorDescription(), u"The start of a span event must be a fixed date"_s);
    }
    EXPECT_TRUE(undo.intents.isEmpty());
}

// Walks through the limits on an end date for a fixed span S and a computed span C. An end before
// the start is refused, an end equal to the start makes a point, and a fixed end is refused for an
// event whose start is computed.
TEST(EventDateChange, EndChecks)
{
    // Starts today and ends two days later.
    Event computed = fixedSpan("C", DateValue(2020, 3, 5), DateValue(2020, 3, 9));
    computed.dateFormula = DateFormula::today();
    // The end is expressed relative to the event's own start, so it moves along with today instead
    // of naming a calendar day.
    computed.endFormula = DateFormula::adding(2, TimeUnit::day, DateFormula::eventStartDate());
    auto ec = contextWith(
        { Element { fixedSpan("S", DateValue(2020, 3, 5), DateValue(2020, 3, 9)) }, Element { computed } });
    UndoLog undo(ec->doc());
    EventDateChangeActions actions(ec, newHost());

    // The same action object serves both events: changing the selection between calls is enough to
    // redirect it.
    ec->setSel(selectionOf({ ev("S") }));
    try {
        actions.setEndDate(DateFormula::fromDateValue(DateValue(2020, 3, 1)));
        FAIL() << "no error";
    } catch (const InputError& error) {
        // The error carries the start first and the rejected end second, here 5 March and 1 March.
        EXPECT_EQ(
            error.error, InputError::ErrorType::endBeforeStart(DateValue(2020, 3, 5), DateValue(2020, 3, 1)));
    }
    actions.setEndDate(DateFormula::fromDateValue(DateValue(2020, 3, 5)));
    EXPECT_TRUE(ec->doc().events().lookup(eventID("S"))->isPoint());

    ec->setSel(selectionOf({ ev("C") }));
    // Even a date as late as 2030 is refused, so the reason is the mix of a computed start with a
    // fixed end and not the order of the dates.
    EXPECT_THROW(actions.setEndDate(DateFormula::fromDateValue(DateValue(2030, 1, 1))), InputError);
    // An end formula that simply repeats the start is allowed for a computed event and leaves it
    // with no length.
    actions.setEndDate(DateFormula::eventStartDate());
    EXPECT_TRUE(ec->doc().events().lookup(eventID("C"))->isPoint());
    // Four calls were made but two threw, so two commits remain.
    EXPECT_EQ(undo.intents, QStringList({ u"Change Event Date"_s, u"Change Event Date"_s }));
}

// One unsuitable event blocks the change for the whole selection. An end of 5 March would suit A
// and B, which start on 1 and 2 March, but not C, which starts on 8 March.
TEST(EventDateChange, AllOrNothingOverSeveralEvents)
{
    auto ec = contextWith({ Element { fixedSpan("A", DateValue(2020, 3, 1), DateValue(2020, 3, 9)) },
        Element { fixedSpan("B", DateValue(2020, 3, 2), DateValue(2020, 3, 9)) },
        Element { fixedSpan("C", DateValue(2020, 3, 8), DateValue(2020, 3, 9)) } });
    UndoLog undo(ec->doc());
    ec->setSel(selectionOf({ ev("A"), ev("B"), ev("C") }));
    EXPECT_THROW(
        EventDateChangeActions(ec, newHost()).setEndDate(DateFormula::fromDateValue(DateValue(2020, 3, 5))),
        InputError);
    // A is the first event and would accept the new end by itself; its old end shows that no
    // partial change is left behind by the exception.
    EXPECT_EQ(ec->doc().events().lookup(eventID("A"))->end, DateValue(2020, 3, 9));
    EXPECT_TRUE(undo.intents.isEmpty());

    EventDateChangeActions(ec, newHost()).setEndDate(DateFormula::fromDateValue(DateValue(2020, 4, 1)));
    for (const char* id : { "A", "B", "C" })
        EXPECT_EQ(ec->doc().events().lookup(eventID(id))->end, DateValue(2020, 4, 1)) << id;
    // Three changed events share a single commit whose name carries the count, so one undo step
    // covers them all.
    EXPECT_EQ(undo.intents, QStringList { u"Change Date of 3 Events"_s });
}

// --- Drag lock

TEST(DragLock, StatesAndCommand)
{
    auto ec = contextWith({ Element { pointEvent("A", 1, 1) }, Element { pointEvent("B", 1, 2) },
        Element { pointEvent("C", 1, 3) }, Element { section("S", 0) } });
    UndoLog undo(ec->doc());
    const QString selector = u"vellumark_toggleDragLock:"_s;
    // Creates a new action object for each query, so the answer has to come from the context's
    // current selection and document and not from anything remembered by an earlier object.
    const auto state = [&] { return DragLockActions(ec, newHost()).toggleStateForAction(selector, 0); };

    // A selection with no events makes the command unready, and its toggle state is off rather
    // than mixed.
    ec->setSel(selectionOf({ sec("S") }));
    EXPECT_EQ(DragLockActions(ec, newHost()).availabilityForAction(selector), ActionAvailability::unready);
    EXPECT_EQ(state(), ToggleActionState::off);

    ec->setSel(selectionOf({ ev("A"), ev("B"), ev("C") }));
    EXPECT_EQ(state(), ToggleActionState::off);
    DragLockActions(ec, newHost()).performAction(selector, nullptr);
    EXPECT_EQ(state(), ToggleActionState::on);
    // The name stays singular although three events were locked in this commit.
    EXPECT_EQ(undo.intents, QStringList { u"Lock Event"_s });

    // A is locked at this point and X is not in the document. The missing event keeps the state
    // from being fully on.
    ec->setSel(selectionOf({ ev("A"), ev("X") }));
    EXPECT_EQ(state(), ToggleActionState::mixed); // a missing event

    // Takes back the lock on A, B and C. Without this step A would still be locked and locking B
    // below would give on instead of mixed.
    undo.undoLast();
    ec->doc().update(u"lock one"_s, [](const TimelineDocument::Mutation& m) {
        m.updateEvent(eventID("B"), [](Event& e) { e.isLocked = true; });
    });
    ec->setSel(selectionOf({ ev("A"), ev("B") }));
    EXPECT_EQ(state(), ToggleActionState::mixed);
    // From a mixed state the toggle unlocks: B loses its lock and A stays unlocked. Locking
    // happens when the state is off, as in the first half of the test.
    DragLockActions(ec, newHost()).toggleDragLock();
    EXPECT_FALSE(ec->doc().events().lookup(eventID("A"))->isLocked);
    EXPECT_FALSE(ec->doc().events().lookup(eventID("B"))->isLocked);
    EXPECT_EQ(undo.intents.last(), u"Unlock Event"_s);
}

// Read-only mode is the inverse of the context's editing flag, so the toggle reads on when editing
// is off. The flag belongs to the context and not to the document, hence no commit in either
// direction.
TEST(ReadOnlyMode, TogglesOnlyTheEditingFlag)
{
    auto ec = contextWith({ Element { pointEvent("A", 1, 1) } });
    UndoLog undo(ec->doc());
    // Looks the handler up by selector instead of constructing it, which also checks that the
    // selector is routed to some handler.
    auto handler = DocumentActions::handlerForAction(u"qv_toggleReadOnlyMode:"_s, ec, newHost());
    ASSERT_TRUE(handler);
    handler->performAction(u"qv_toggleReadOnlyMode:"_s, nullptr);
    EXPECT_FALSE(ec->isEditing());
    EXPECT_EQ(handler->toggleStateForAction(u"qv_toggleReadOnlyMode:"_s, 0), ToggleActionState::on);
    handler->performAction(u"qv_toggleReadOnlyMode:"_s, nullptr);
    EXPECT_TRUE(ec->isEditing());
    EXPECT_TRUE(undo.intents.isEmpty());
}

// --- Filter

TEST(FilterActionsTest, EqualFilterDoesNotRelayoutAndClearingHidesEmptySections)
{
    auto ec = contextWith({ Element { pointEvent("A", 1, 1, RichText::fromString(u"apple"_s)) },
        Element { pointEvent("B", 1, 2, RichText::fromString(u"banana"_s)) } });
    IntentLog log(*ec);
    FilterActions filter(ec, newHost());
    filter.setFilterText(u"apple"_s, false);
    // Brings the layout up to date so that the count reflects the filter and the pending
    // invalidations are empty; the check after the next filter change depends on that clean start.
    layoutOf(*ec).performLayout();
    EXPECT_EQ(layoutOf(*ec).positionedEventCount(), 1);
    EXPECT_EQ(ec->eventFilter().options, FilteringOptions());

    // Only the text differs, by a trailing space. The new text is stored so that the user's typing
    // is kept, but the resulting filter is equal, and so the layout has nothing to redo.
    EventFilterInput spaced = ec->eventFilter();
    spaced.string = u"apple "_s;
    filter.setFilter(spaced);
    EXPECT_EQ(ec->eventFilter().string, u"apple "_s);
    EXPECT_EQ(layoutOf(*ec).layoutInvalidations(), Layout::LayoutInvalidations {});

    filter.clearFilter();
    // Clearing does more than empty the text: the options change from the default FilteringOptions
    // seen above to those of EventFilterInput::empty().
    EXPECT_EQ(ec->eventFilter(), EventFilterInput::empty());
    EXPECT_EQ(ec->eventFilter().options.rawValue, 1);
    layoutOf(*ec).performLayout();
    EXPECT_EQ(layoutOf(*ec).positionedEventCount(), 2);
    // Clearing a filter that is already clear must not invalidate the layout that was just
    // performed.
    filter.clearFilter();
    EXPECT_EQ(layoutOf(*ec).layoutInvalidations(), Layout::LayoutInvalidations {});

    // A null string counts as no condition and gives the filter that matches any event. The log is
    // still empty after all these calls, since filtering hides events without committing to the
    // document.
    filter.setFilterText(QString(), true);
    EXPECT_EQ(ec->eventFilter().filter, EventFilter::any());
    EXPECT_TRUE(log.intents.isEmpty());
}

// The unclosed parenthesis makes the text invalid. The error is raised before the stored input is
// replaced, so the earlier text x stays in effect.
TEST(FilterActionsTest, BadTextChangesNothing)
{
    auto ec = contextWith({ Element { pointEvent("A", 1, 1) } });
    FilterActions filter(ec, newHost());
    filter.setFilterText(u"x"_s, true);
    EXPECT_THROW(filter.setFilterText(u"(x"_s, true), InputError);
    EXPECT_EQ(ec->eventFilter().string, u"x"_s);
}

TEST(FilterActionsTest, QuotesComeFromTheLocale)
{
    const TimeContext context = TimeContext::standard();
    const DocumentElementCollection<CustomPropertyDef> none;
    const EventFilterParser german = FilterActions::makeFilterParseContext(u"de_DE"_s, context, none);
    // German opens with a low quote and closes with U+201C, the character that opens a quotation
    // in English, so the pair cannot be taken from one fixed set. For the POSIX locale the test
    // asks merely that both marks exist, because an empty mark could not delimit text.
    EXPECT_EQ(german.openq(), u"\u201E"_s);
    EXPECT_EQ(german.closeq(), u"\u201C"_s);
    const EventFilterParser posix = FilterActions::makeFilterParseContext(u"en_US_POSIX"_s, context, none);
    EXPECT_FALSE(posix.openq().isEmpty());
    EXPECT_FALSE(posix.closeq().isEmpty());
}

// --- Highlights

TEST(HighlightActionsTest, RangeToggleBringsBackTheLastBand)
{
    auto ec = contextWith({ Element { pointEvent("A", 1, 1) } });
    auto h = newHost();
    HighlightActions actions(ec, h);
    const QString toggle = u"qv_toggleDateRangeHighlight:"_s;
    EXPECT_EQ(actions.availabilityForAction(toggle), ActionAvailability::unready);
    EXPECT_EQ(actions.toggleStateForAction(toggle, 0), ToggleActionState::off);

    // A backward drag gives the same band as a forward one.
    actions.setDateRangeHighlight(DateValue(2021, 1, 10), DateValue(2021, 1, 3));
    const DateRange band = DateRange::range(DateValue(2021, 1, 3), DateValue(2021, 1, 10));
    EXPECT_EQ(actions.dateRangeHighlight(), band);
    EXPECT_EQ(actions.toggleStateForAction(toggle, 0), ToggleActionState::on);
    // Setting a band by dragging leaves the count at zero, while the clearing drag and the toggle
    // below each raise it by one.
    EXPECT_EQ(h->restorableStateInvalidationCount, 0);

    // A one-day drag clears the band; the toggle brings it back.
    actions.setDateRangeHighlight(DateValue(2021, 2, 1), DateValue(2021, 2, 1));
    EXPECT_TRUE(actions.dateRangeHighlight().isNone());
    EXPECT_EQ(actions.availabilityForAction(toggle), ActionAvailability::ready);
    EXPECT_EQ(h->restorableStateInvalidationCount, 1);
    actions.performAction(toggle, nullptr);
    EXPECT_EQ(actions.dateRangeHighlight(), band);
    EXPECT_EQ(h->restorableStateInvalidationCount, 2);

    actions.toggleDateRangeHighlight();
    EXPECT_TRUE(actions.dateRangeHighlight().isNone());
    // Turning the band off through the toggle saves it just as the one-day drag did, so a further
    // toggle can restore 3 to 10 January.
    EXPECT_EQ(ec->previousAdHocHighlight(), band);
}

// Runs the toggle twice to return to the initial state, then checks the setter separately. The
// initial value is read from the layout instead of assumed, so the test holds whichever default
// the layout has.
TEST(HighlightActionsTest, TodayToggleScrollsWithFlashAndSetterMarksOnlyChanges)
{
    auto ec = contextWith({ Element { pointEvent("A", 1, 1) } });
    auto h = newHost();
    HighlightActions actions(ec, h);
    Layout& layout = layoutOf(*ec);
    layout.performLayout();
    const QString today = u"qv_highlightToday:"_s;
    const bool before = layout.isTodayHighlighted();
    actions.performAction(today, nullptr);
    EXPECT_NE(layout.isTodayHighlighted(), before);
    // The target is the document's own idea of today, taken from its time context, which keeps the
    // expectation independent of the machine's clock.
    const ScrollRequest expected { ScrollRequest::DateToVisible { ec->doc().timeContext().today },
        std::nullopt, true, true };
    EXPECT_EQ(h->lastScrollRequest, expected);
    actions.performAction(today, nullptr);
    EXPECT_EQ(layout.isTodayHighlighted(), before);
    EXPECT_EQ(h->restorableStateInvalidationCount, 2);

    // Clears the update flag left by the two toggles. The check that follows is an assertion
    // because the setter tests mean nothing if an update is already pending.
    layout.performLayout();
    ASSERT_FALSE(layout.highlights().needsUpdate());
    // Setting the value already in force must not request an update; setting the opposite value
    // must.
    actions.setHighlightToday(before);
    EXPECT_FALSE(layout.highlights().needsUpdate());
    actions.setHighlightToday(!before);
    EXPECT_TRUE(layout.highlights().needsUpdate());
    EXPECT_EQ(
        actions.toggleStateForAction(today, 0), before ? ToggleActionState::off : ToggleActionState::on);
}

// --- Attach image

struct AttachFixture {
    std::shared_ptr<EditingContext> ec
        = contextWith({ Element { pointEvent("A", 1, 1) }, Element { pointEvent("B", 1, 2) } });
    std::shared_ptr<DataDrivenEditingHost> h = std::make_shared<DataDrivenEditingHost>();
};

// Selected events are what counts. An image selected beside one event does no harm, but two events
// leave the target unclear and a section offers none.
TEST(AttachImage, AvailableWithExactlyOneSelectedEvent)
{
    AttachFixture f;
    const auto available = [&](std::initializer_list<Selection::SelectedItem> items) {
        f.ec->setSel(selectionOf(items));
        return InsertImageAction(f.ec, f.h).isAvailable();
    };
    EXPECT_TRUE(available({ ev("A") }));
    EXPECT_TRUE(available({ ev("A"), img("I") }));
    EXPECT_FALSE(available({ ev("A"), ev("B") }));
    EXPECT_FALSE(available({ sec("S") }));
}

// The image is anchored to the selected event, and the selection then moves from the event to the
// new object. A scroll request is made as well, and the whole operation is one commit.
TEST(AttachImage, PngBecomesTheSelectedImage)
{
    AttachFixture f;
    UndoLog undo(f.ec->doc());
    f.ec->setSel(selectionOf({ ev("A") }));
    InsertImageAction(f.ec, f.h).attachImage(QUrl::fromLocalFile(testDataPath(u"images/right-8x4.png"_s)));
    EXPECT_EQ(undo.intents, QStringList { u"Attach Image to Event"_s });
    ASSERT_EQ(f.ec->doc().embeddedObjects().count(), 1);
    const EmbeddedObject attached = *f.ec->doc().embeddedObjects().begin();
    EXPECT_EQ(attached.anchor.event, eventID("A"));
    EXPECT_EQ(f.ec->sel(), selectionOf({ Selection::SelectedItem::embeddedObject(attached.id) }));
    EXPECT_TRUE(f.h->lastScrollRequest);
    EXPECT_EQ(f.h->alertCount, 0);
}

// A file that cannot be used is reported through the host's alert and not by an exception. The
// document and the selection stay as they were, so the user can try again with the same event
// selected.
TEST(AttachImage, UnreadableOrSvgFileIsAnAlertAndNoChange)
{
    AttachFixture f;
    const QString fake = QDir(makeScratchFolder()).filePath(u"notes.png"_s);
    QFile file(fake);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Plain text under a .png name shows that the contents decide and not the file extension.
    file.write("just some text\n");
    file.close();
    UndoLog undo(f.ec->doc());
    f.ec->setSel(selectionOf({ ev("A") }));
    InsertImageAction(f.ec, f.h).attachImage(QUrl::fromLocalFile(fake));
    EXPECT_EQ(f.h->lastAlertMessage, u"Could not load the image notes.png"_s);
    EXPECT_EQ(f.h->lastAlertInformativeText,
        u"Make sure that this image opens in other apps, such as an image viewer. Vellumark supports PNG, "
        u"JPEG, "
        u"BMP, HEIC, and other image formats."_s);

    InsertImageAction(f.ec, f.h).attachImage(QUrl::fromLocalFile(testDataPath(u"svg/diamond.svg"_s)));
    EXPECT_EQ(f.h->lastAlertMessage, u"Could not load the image diamond.svg"_s);
    EXPECT_EQ(f.h->alertCount, 2);
    EXPECT_TRUE(undo.intents.isEmpty());
    EXPECT_EQ(f.ec->doc().embeddedObjects().count(), 0);
    EXPECT_EQ(f.ec->sel(), selectionOf({ ev("A") }));
}

// --- Apply theme from template

struct TemplateLoaderScope {
    explicit TemplateLoaderScope(DocumentTemplateLoader loader)
    {
        installDocumentTemplateLoader(std::move(loader));
    }
    ~TemplateLoaderScope() { installDocumentTemplateLoader(nullptr); }
};

// The template supplies the look while the document keeps its sections and events. Undo returns
// the theme in one step, but the highlight of today that came with the template's display state
// stays on, because it is not part of the document.
TEST(ApplyTheme, TakesTheThemeKeepsTheContentsAndUndoesInOneStep)
{
    auto ec = contextWith({ Element { section("S", 0) },
        Element { pointEvent("A", 1, 1, RichText::fromString(u"Kept title"_s), sectionID("S")) } });
    const DocumentTheme oldTheme = ec->doc().theme();
    // Derived from the current height so that the new value is certain to differ from the old one.
    const double newHeight = oldTheme.documentStyle.eventSpanHeight + 7;
    // The lambda refers to newHeight by reference. The scope is declared after that variable and
    // is therefore destroyed first, which removes the loader before the reference ends.
    TemplateLoaderScope scope([&](const DocumentTemplate& chosen) {
        EXPECT_EQ(chosen, DocumentTemplate::user(u"Dark"_s));
        LoadedDocumentContents contents;
        contents.document = std::make_unique<TimelineDocument>();
        contents.document->update(u"style"_s, [&](const TimelineDocument::Mutation& m) {
            m.updateTheme([&](DocumentTheme& theme) { theme.documentStyle.eventSpanHeight = newHeight; });
        });
        contents.displayState.setValue(std::optional(true), RestorableStateKeys::showToday);
        contents.displayState.isFromTemplate = true;
        return contents;
    });
    auto h = newHost();
    // Prepared answer to the template chooser. The loader above checks that exactly this choice
    // reaches it.
    h->nextTemplateToUse = DocumentTemplate::user(u"Dark"_s);
    UndoLog undo(ec->doc());
    DocumentTemplateActions(ec, h).performAction(u"qv_applyThemeFromTemplate:"_s, nullptr);

    EXPECT_EQ(ec->doc().theme().documentStyle.eventSpanHeight, newHeight);
    EXPECT_EQ(ec->doc().events().lookup(eventID("A"))->title.string(), u"Kept title"_s);
    EXPECT_EQ(ec->doc().events().lookup(eventID("A"))->date, DateValue(2021, 1, 1));
    EXPECT_TRUE(ec->doc().sections().contains(sectionID("S")));
    EXPECT_EQ(undo.intents, QStringList { DocumentTheme::applyDocumentThemeActionName() });
    EXPECT_TRUE(layoutOf(*ec).isTodayHighlighted());

    undo.undoLast();
    EXPECT_EQ(ec->doc().theme().documentStyle.eventSpanHeight, oldTheme.documentStyle.eventSpanHeight);
    EXPECT_TRUE(layoutOf(*ec).isTodayHighlighted());
}

// A template with headers above each section, applied to a document with
// subsections, asks how to take the placement.
struct HeaderChoiceCase {
    const char* name;
    // No value stands for cancelling the alert.
    std::optional<QString> choice;
    bool applied;
    // Whether the document still has subsections afterwards, which is not the same as whether the
    // theme was applied: one choice applies it and keeps them.
    bool nestedAfter;
    ToplevelSectionHeaderStyle placementAfter;
};

class ApplyThemeHeaders : public ::testing::TestWithParam<HeaderChoiceCase> { };

// Starts with event A in subsection T of section S and headers on the left, then applies a
// template with headers above. Merging removes T and moves A up to S; keeping the headers on the
// left takes the rest of the theme but not its placement; cancelling takes nothing.
TEST_P(ApplyThemeHeaders, AskBeforeDroppingSubsections)
{
    const HeaderChoiceCase& c = GetParam();
    auto ec = contextWith({ Element { section("S", 0) }, Element { section("T", 1, sectionID("S")) },
        Element { pointEvent("A", 1, 1, RichText::fromString(u"A"_s), sectionID("T")) },
        Element { Element::ThemePatch([](DocumentTheme& theme) {
            theme.documentStyle.toplevelSectionHeaderStyle = ToplevelSectionHeaderStyle::headerOnLeft;
        }) } });
    const double oldHeight = ec->doc().theme().documentStyle.eventSpanHeight;
    TemplateLoaderScope scope([&](const DocumentTemplate&) {
        LoadedDocumentContents contents;
        contents.document = std::make_unique<TimelineDocument>();
        contents.document->update(u"style"_s, [&](const TimelineDocument::Mutation& m) {
            m.updateTheme([&](DocumentTheme& theme) {
                // A second, unrelated theme change. It separates a theme that was applied without
                // its header placement from one that was not applied at all.
                theme.documentStyle.eventSpanHeight = oldHeight + 7;
                theme.documentStyle.toplevelSectionHeaderStyle = ToplevelSectionHeaderStyle::headerAbove;
            });
        });
        return contents;
    });
    auto h = newHost();
    // Must be set before applyTheme, which consults the host for the answer while it runs.
    h->applyChoiceInNextAlert = c.choice;
    UndoLog undo(ec->doc());
    DocumentTemplateActions(ec, h).applyTheme(DocumentTemplate::user(u"Above"_s));

    EXPECT_EQ(h->lastAlertChoices, (QStringList { u"Merge and Convert"_s, u"Keep Headers on Left"_s }));
    EXPECT_EQ(ec->doc().theme().documentStyle.eventSpanHeight, c.applied ? oldHeight + 7 : oldHeight);
    EXPECT_EQ(ec->doc().usesNestedSections(), c.nestedAfter);
    EXPECT_EQ(ec->doc().theme().documentStyle.toplevelSectionHeaderStyle, c.placementAfter);
    EXPECT_EQ(undo.intents.size(), c.applied ? 1 : 0);
    // The event is kept, in its outermost section when the subsection went.
    EXPECT_EQ(ec->doc().events().lookup(eventID("A"))->sectionID,
        c.nestedAfter ? std::optional(sectionID("T")) : std::optional(sectionID("S")));
    if (c.applied) {
        // The merge and the theme belong to one commit, so a single undo brings back the
        // subsection, the placement and the event's old section together.
        undo.undoLast();
        EXPECT_TRUE(ec->doc().usesNestedSections());
        EXPECT_EQ(ec->doc().theme().documentStyle.toplevelSectionHeaderStyle,
            ToplevelSectionHeaderStyle::headerOnLeft);
        EXPECT_EQ(ec->doc().events().lookup(eventID("A"))->sectionID, std::optional(sectionID("T")));
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ApplyThemeHeaders,
    ::testing::Values(
        HeaderChoiceCase { "cancelled", std::nullopt, false, true, ToplevelSectionHeaderStyle::headerOnLeft },
        HeaderChoiceCase {
            "mergeAndConvert", u"Merge and Convert"_s, true, false, ToplevelSectionHeaderStyle::headerAbove },
        HeaderChoiceCase { "keepHeadersOnLeft", u"Keep Headers on Left"_s, true, true,
            ToplevelSectionHeaderStyle::headerOnLeft }),
    ByName {});

// Two ways of ending without a change: no template chosen, and a template that cannot be loaded.
// The second passes the loader's own error on to the caller.
TEST(ApplyTheme, UnloadableTemplateThrowsAndChangesNothingAndNoChoiceDoesNothing)
{
    auto ec = contextWith({ Element { pointEvent("A", 1, 1) } });
    TemplateLoaderScope scope([](const DocumentTemplate&) -> LoadedDocumentContents {
        throw Error(Error::fileDomain(), Error::fileReadCorruptFileCode, u"unreadable"_s);
    });
    UndoLog undo(ec->doc());
    auto h = newHost();
    // The installed loader throws for any template, so returning quietly here also shows that
    // nothing is loaded when no choice was made.
    DocumentTemplateActions(ec, h).applyThemeFromTemplate(); // no choice made
    h->nextTemplateToUse = DocumentTemplate::user(u"Broken"_s);
    EXPECT_THROW(DocumentTemplateActions(ec, h).applyThemeFromTemplate(), Error);
    EXPECT_TRUE(undo.intents.isEmpty());
    EXPECT_TRUE(DocumentTemplateActions::actionModifiesDocument(u"qv_applyThemeFromTemplate:"_s));
}

} // namespace
} // namespace vellumark
