/*
 * Checks that edits made through the action handlers survive being written to bytes and loaded
 * again. The helper gathers the context's restorable state, composes the document with it, loads
 * the bytes and restores the state into a new context, or returns null when loading fails. The
 * test makes the trip twice: once so that the edits run on a loaded document, and again to read
 * their results back. The handlers share one context and act on its current selection, so the
 * order of selections and commands matters.
 */
#include "VellumarkCore/editingactions/ActionTestSupport.h"

#include <VellumarkCore/document/RestorableStateKeys.h>
#include <VellumarkCore/editing/actions/DocumentEditModeActions.h>
#include <VellumarkCore/editing/actions/DragLockActions.h>
#include <VellumarkCore/editing/actions/EventDateChangeActions.h>
#include <VellumarkCore/editing/actions/EventNavigationActions.h>
#include <VellumarkCore/editing/actions/NudgeActions.h>
#include <VellumarkCore/elements/DocumentCheckProblemHandling.h>
#include <VellumarkCore/fileformat/DocumentPipelines.h>
#include <VellumarkCore/fileformat/DocumentSavingOptions.h>

#include <support/QStringPrinting.h>

#include <gtest/gtest.h>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using namespace test;
using namespace Qt::StringLiterals;
using Element = TimelineDocumentBuilderElement;

// Saves the document with the display state and opens it again in a new context.
std::shared_ptr<EditingContext> reopen(const EditingContext& ec)
{
    RestorableState state;
    ec.saveRestorableState(state);
    const QByteArray saved = composeDocument(ec.doc(), state, DocumentSavingOptions::standard());
    DocumentCheckProblemHandling problems = DocumentCheckProblemHandling::makeSilent();
    auto loaded = loadDocumentWithoutPassword(saved, problems);
    // A fatal ASSERT cannot be used in a function that returns a value, so the failure is recorded
    // here and callers have to check for null.
    EXPECT_TRUE(loaded.value);
    if (!loaded.value)
        return nullptr;
    auto reopened
        = EditingContext::forDocument(std::shared_ptr<TimelineDocument>(std::move(loaded.value->document)));
    // The editing flag travels with the window's state, not in the file.
    RestorableState restored = loaded.value->displayState;
    restored.setValue(state.value(RestorableStateKeys::isEditing), RestorableStateKeys::isEditing);
    restored.setValue(state.value(RestorableStateKeys::selection), RestorableStateKeys::selection);
    reopened->restoreRestorableState(restored);
    return reopened;
}

TEST(EditingRoundTrip, NudgedBookmarkedLockedAndRedatedEventsSurviveSaveAndReopen)
{
    Event point = pointEvent("P", 3, 10);
    point.track = 0;
    Event span = spanEvent("S", DateValue(2021, 4, 1), DateValue(2021, 4, 11));
    span.dateFormula = DateFormula::fromDateValue(span.date);
    span.endFormula = DateFormula::fromDateValue(span.end);
    span.track = 1;
    auto opened = reopen(*contextWith({ Element { point }, Element { span } }));
    ASSERT_TRUE(opened);
    auto host = std::make_shared<DataDrivenEditingHost>();

    opened->setSel(selectionOf({ ev("P") }));
    // P goes from March 10 to March 11 and stays selected, which the bookmark command after it
    // relies on.
    NudgeActions(opened, host)
        .nudgeEventsHorizontally(HorizontalEventNudge::oneDayForward, NudgeActions::MoveWhat::both,
            EventInjectionTrackPolicy::createNewTrackToAvoidSpanOverlap);
    EventNavigationActions(opened, host).bookmarkSelectedEvent();
    opened->setSel(selectionOf({ ev("S") }));
    DragLockActions(opened, host).toggleDragLock();
    // S is ten days long, so moving its start from April 1 to May 1 takes its end from April 11 to
    // May 11. The lock set just before does not stop this change.
    EventDateChangeActions(opened, host).setStartDate(DateFormula::fromDateValue(DateValue(2021, 5, 1)));
    // Read-only mode comes last so that the edits above run while the context is still editable.
    DocumentEditModeActions(opened, host).performAction(u"qv_toggleReadOnlyMode:"_s, nullptr);

    auto again = reopen(*opened);
    ASSERT_TRUE(again);
    const Event p = *again->doc().events().lookup(eventID("P"));
    EXPECT_EQ(p.date, DateValue(2021, 3, 11));
    EXPECT_TRUE(p.isPoint());
    EXPECT_TRUE(p.isBookmarked);
    EXPECT_TRUE(again->doc().bookmarkedEvents().contains(eventID("P")));
    const Event s = *again->doc().events().lookup(eventID("S"));
    EXPECT_TRUE(s.isLocked);
    EXPECT_EQ(s.date, DateValue(2021, 5, 1));
    EXPECT_EQ(s.end, DateValue(2021, 5, 11));
    EXPECT_FALSE(again->isEditing());
}

} // namespace
} // namespace vellumark
