/*
 * Controls two highlights in the layout: today, and a range of dates. The shown range lives in the
 * layout, while the editing context remembers the last one so that it can return after being
 * cleared. toggleDateRangeHighlight switches between clearing, which stores the range, and
 * restoring, which reads it back.
 */
#include "VellumarkCore/editing/actions/HighlightActions.h"

#include "VellumarkCore/editing/EditingContext.h"
#include "VellumarkCore/editing/EditingHost.h"

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/layout/Layout.h>

namespace vellumark {

namespace {

const QString highlightTodaySelector = QStringLiteral("qv_highlightToday:");
const QString toggleRangeSelector = QStringLiteral("qv_toggleDateRangeHighlight:");

} // namespace

QList<ActionSelector> HighlightActions::handledActions()
{
    return { highlightTodaySelector, toggleRangeSelector };
}

bool HighlightActions::actionModifiesDocument(const ActionSelector& action)
{
    return DocumentActionHandler::actionModifiesDocument(action);
}

Layout* HighlightActions::liveLayout() const
{
    return dynamic_cast<Layout*>(&ec()->layout());
}

ActionAvailability HighlightActions::availabilityForAction(const ActionSelector& action) const
{
    if (action != toggleRangeSelector)
        return ActionAvailability::ready;
    // Something must be shown to hide or remembered to restore; with neither, the toggle would do
    // nothing.
    const bool shown = !dateRangeHighlight().isNone();
    return shown || !ec()->previousAdHocHighlight().isNone() ? ActionAvailability::ready
                                                             : ActionAvailability::unready;
}

DocumentActionHandler::ToggleActionState HighlightActions::toggleStateForAction(
    const ActionSelector& action, int) const
{
    if (action == highlightTodaySelector) {
        const Layout* layout = liveLayout();
        return layout && layout->isTodayHighlighted() ? ToggleActionState::on : ToggleActionState::off;
    }
    if (action == toggleRangeSelector)
        return dateRangeHighlight().isNone() ? ToggleActionState::off : ToggleActionState::on;
    return ToggleActionState::na;
}

void HighlightActions::performAction(const ActionSelector& action, QObject*)
{
    if (action == highlightTodaySelector)
        highlightToday();
    else if (action == toggleRangeSelector)
        toggleDateRangeHighlight();
}

void HighlightActions::toggleTodayHighlight()
{
    if (Layout* layout = liveLayout())
        layout->setTodayHighlighted(!layout->isTodayHighlighted());
}

void HighlightActions::setHighlightToday(bool highlighted)
{
    // The layout marks itself for an update only on a change.
    if (Layout* layout = liveLayout())
        layout->setTodayHighlighted(highlighted);
}

void HighlightActions::highlightToday()
{
    // The scroll to today follows whichever way the toggle went.
    toggleTodayHighlight();
    const DateValue today = ec()->doc().timeContext().today;
    host()->scroll({ ScrollRequest::DateToVisible { today }, std::nullopt, true, true });
    host()->invalidateRestorableState();
}

void HighlightActions::clearDateRangeHighlight()
{
    Layout* layout = liveLayout();
    if (!layout || layout->highlightRange().isNone())
        return;
    // Store the range before wiping it; in the other order only an empty range would be
    // remembered.
    ec()->setPreviousAdHocHighlight(layout->highlightRange());
    layout->setHighlightRange(DateRange::none());
    host()->invalidateRestorableState();
}

void HighlightActions::setDateRangeHighlight(DateValue a, DateValue b)
{
    // Equal dates mean no range, so passing the same day twice clears the highlight and remembers
    // the one that was shown.
    if (a == b) {
        clearDateRangeHighlight();
        return;
    }
    const DateRange range(a, b);
    if (Layout* layout = liveLayout())
        layout->setHighlightRange(range);
    // Remembered as soon as it is set, even when there is no Layout to show it.
    ec()->setPreviousAdHocHighlight(range);
}

void HighlightActions::restoreDateRangeHighlight()
{
    const DateRange previous = ec()->previousAdHocHighlight();
    // This test must come first, because the start and end are dereferenced below.
    if (previous.isNone())
        return;
    setDateRangeHighlight(*previous.start(), *previous.end());
    ec()->revealDateRange(previous, *host());
    host()->invalidateRestorableState();
}

// With 1 May to 5 May shown, the first call hides and remembers it, and the second shows it again
// and reveals those dates.
void HighlightActions::toggleDateRangeHighlight()
{
    if (!dateRangeHighlight().isNone())
        clearDateRangeHighlight();
    else
        restoreDateRangeHighlight();
}

DateRange HighlightActions::dateRangeHighlight() const
{
    // Reads through the context's layout without a cast, so no null check is needed here.
    return ec()->layout().highlightRange();
}

} // namespace vellumark
