/*
 * Saves and restores how a document is displayed, and answers display questions for the editing
 * context. Editing mode, selection and filter text are handled here, while the layout writes and
 * reads its own share of the same state object. Restoring hands a parsed filter to both the
 * context and the layout. The remaining methods look up dates and event positions in the layout,
 * and take date formatters from a pool that depends on the document's time context.
 */
#include "VellumarkCore/editing/EditingContext.h"

#include "VellumarkCore/editing/EditingHost.h"

#include <VellumarkCore/document/RestorableStateKeys.h>
#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/filter/EventFilterParser.h>
#include <VellumarkCore/layout/axis/TimeLayout.h>

#include <ReZerere/logging/Log.h>

namespace vellumark {

void EditingContext::saveRestorableState(RestorableState& state) const
{
    const EventFilterInput filter = eventFilter();
    state.setValue(std::optional(isEditing()), IsEditingRestorableStateKey {});
    // Only the selected items: the baseline belongs to a drag in progress.
    const QList<Selection::SelectedItem> items(sel().selectedItems.begin(), sel().selectedItems.end());
    state.setValue(std::optional(items), SelectionRestorableStateKey {});
    // An unfiltered view stores no text, so restoring it leaves the filter alone; the option below
    // is saved either way.
    state.setValue(filter.filter == EventFilter::any() ? std::nullopt : std::optional(filter.string),
        EventFilterStringRestorableStateKey {});
    state.setValue(std::optional(filter.options.contains(FilteringOptions::hideSectionsWithoutMatches)),
        EventFilterHideEmptySectionsRestorableStateKey {});
    m_layout->saveDisplayState(state);
}

// A missing value leaves the current editing mode, filter or selection as it is.
void EditingContext::restoreRestorableState(const RestorableState& state)
{
    m_layout->applyDisplayState(state);
    setIsEditing(state.value(IsEditingRestorableStateKey {}).value_or(isEditing()));
    if (const std::optional<QString> text = state.value(EventFilterStringRestorableStateKey {})) {
        const bool hideEmpty = state.value(EventFilterHideEmptySectionsRestorableStateKey {}).value_or(true);
        // Parsing comes before both setters, so text that raises an InputError is logged, the
        // previous filter stays in both places, and the selection below is still restored.
        try {
            const EventFilterParser parser(LocaleChoice::useSystemSettings(), m_doc->timeContext(),
                m_doc->customProperties().inOrder().toList());
            EventFilterInput input { *text, parser.parse(*text),
                hideEmpty ? FilteringOptions::hideSectionsWithoutMatches : FilteringOptions() };
            setEventFilter(input);
            m_layout->setEventFilter(input.filter, input.options);
        } catch (const InputError& error) {
            logMessage(QStringLiteral("could not apply restored filter: ") + error.errorDescription());
        }
    }
    if (const std::optional<QList<Selection::SelectedItem>> items
        = state.value(SelectionRestorableStateKey {})) {
        Selection restored;
        restored.selectContentsOf(*items);
        setSel(restored);
        restored.removeInvalidItems(*m_doc);
        setSel(std::move(restored));
    }
}

std::shared_ptr<const DateValueFormatter> EditingContext::dateValueFormatter(const DateValueFormatSpec& spec)
{
    const TimeContext& timeContext = m_doc->timeContext();
    const auto it = m_dvfpool.constFind(spec);
    if (it != m_dvfpool.cend()) {
        // Checked on each hit, so a formatter with an outdated time context is not returned.
        // Clearing drops only the pool's references; callers keep the formatters they hold.
        if (it.value()->timeContext() == timeContext)
            return it.value();
        // Every formatter of the pool has the old context.
        m_dvfpool.clear();
    }
    auto formatter = std::make_shared<const DateValueFormatter>(spec, timeContext);
    m_dvfpool.insert(spec, formatter);
    return formatter;
}

// Scrolls only when the range lies wholly outside the viewport, and then centers its nearer end.
// With March 1 to 31 visible, February 3 to 10 centers February 10, April 5 to 9 centers April 5,
// and March 30 to April 9 stays put.
void EditingContext::revealDateRange(const DateRange& range, EditingHost& host) const
{
    const std::optional<Rect> viewport = host.documentViewport();
    if (!viewport || range.isNone())
        return;
    const TimeLayout& time = m_layout->time();
    const DateValue left = time.dateForX(viewport->minX(), TimeUnit::day, DateValueRole::pointInTime);
    if (*range.end() < left) {
        host.scroll(
            ScrollRequest { ScrollRequest::DateToCenter { *range.end() }, std::nullopt, true, false });
        return;
    }
    const DateValue right = time.dateForX(viewport->maxX(), TimeUnit::day, DateValueRole::pointInTime);
    if (*range.start() > right)
        host.scroll(
            ScrollRequest { ScrollRequest::DateToCenter { *range.start() }, std::nullopt, true, false });
}

EventSummaryContext EditingContext::eventSummaryContext() const
{
    // The lambda shares ownership of the layout and looks the event up when called, so it sees the
    // latest pass at that time.
    std::shared_ptr<EditingLayout> layout = m_layout;
    auto trackTopY = [layout](const DocumentElementID<Event>& id) -> std::optional<double> {
        const std::optional<PositionedEvent> event = layout->positionedEvent(id);
        return event ? std::optional(event->trackTopY) : std::nullopt;
    };
    return EventSummaryContext { *m_doc, m_layout->time(), std::move(trackTopY) };
}

} // namespace vellumark
