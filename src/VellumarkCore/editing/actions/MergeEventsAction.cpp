/*
 * Merges the selected spans of one section into a single span that reaches from the earliest start
 * to the latest end. Availability asks that every selected event pass the span and section checks,
 * while the merge filters the selection again and works with the spans it finds. The edits go into
 * a copy of the document, which then replaces the live one under one intent, and the merged event
 * is selected afterwards.
 */
#include "VellumarkCore/editing/actions/MergeEventsAction.h"

#include "VellumarkCore/editing/EditingContext.h"

#include <ReZerere/localization/StringsBundle.h>
#include <ReZerere/logging/Log.h>

namespace vellumark {

namespace {

const QString& mergeEventsIntent()
{
    static const QString intent = localizedMainString(QStringLiteral("Merge Events"));
    return intent;
}

} // namespace

QList<ActionSelector> MergeEventsAction::handledActions()
{
    return {
        QStringLiteral("qv_mergeSelectedEvents:"),
    };
}

bool MergeEventsAction::actionModifiesDocument(const ActionSelector& action)
{
    return handledActions().contains(action);
}

ActionAvailability MergeEventsAction::availabilityForAction(const ActionSelector& action) const
{
    if (!handlesAction(action))
        return ActionAvailability::ready;
    return canMergeSelectedEvents() ? ActionAvailability::ready : ActionAvailability::unready;
}

void MergeEventsAction::performAction(const ActionSelector& action, QObject*)
{
    if (handlesAction(action))
        mergeSelectedEvents();
}

bool MergeEventsAction::canMergeSelectedEvents() const
{
    const Selection selection = ec()->sel();
    if (selection.state().which != Selection::State::Case::multipleEventsSelected)
        return false;
    const auto& events = ec()->doc().events();
    const QList<EventID> ids = selection.selectedEventIDs();
    const std::optional<Event> first = events.lookup(ids.first());
    if (!first)
        return false;
    // One event that is gone from the document, is a point or sits in another section rules out
    // the merge. Events without a section match each other, since empty optionals compare equal.
    for (const EventID& id : ids) {
        const std::optional<Event> event = events.lookup(id);
        if (!event || event->sectionID != first->sectionID || !event->isSpan())
            return false;
    }
    return true;
}

std::optional<MergeEventsAction::EventID> MergeEventsAction::mergeSelectedEvents()
{
    TimelineDocument& live = ec()->doc();
    QList<Event> spans;
    for (const EventID& id : ec()->sel().selectedEventIDs())
        if (const std::optional<Event> event = live.events().lookup(id); event && event->isSpan())
            spans.append(*event);
    if (spans.isEmpty()) {
        logMessage(QStringLiteral("can't merge zero events"));
        return std::nullopt;
    }
    // Strict comparisons: among equals the first in selection order wins.
    const Event* base = &spans.first();
    // Both pointers refer into spans, so that list must not change while they are in use. Spans 1
    // to 5, 3 to 9 and 4 to 9 give the first as base and the second as last, and the merged span
    // runs from 1 to 9.
    const Event* last = &spans.first();
    for (const Event& event : spans) {
        if (event.date < base->date)
            base = &event;
        if (last->end < event.end)
            last = &event;
    }
    // Without an explicit style entry for the span that ends last, the default span style stands
    // in. Only its right end is used below; the rest of the look stays that of base.
    const EventStyle borrowed = live.theme().explicitEventStyle(last->id).value_or(
        live.theme().defaultEventStyle(EventDurationType::span));

    Event merged = *base;
    // A formula based on the event's start would be worked out from the earlier start of base and
    // give too early an end, so the date it stands for now is fixed instead.
    if (last->endFormula.isBasedOnEventStart()) {
        merged.endFormula = DateFormula::fromDateValue(last->end);
        merged.end = last->end;
    } else {
        merged.endFormula = last->endFormula;
        merged.end = last->end;
    }

    QList<EventID> others;
    for (const Event& event : spans)
        if (event.id != base->id)
            others.append(event.id);

    TimelineDocument copy(live, false);
    const TimelineDocument::Mutation mutation(copy);
    mutation.deleteEvents(others);
    // The merged event still carries the id of base, which others leaves out, so this replaces
    // base in place.
    const EventID mergedID = mutation.addOrReplace(merged);
    mutation.updateTheme([&](DocumentTheme& theme) {
        theme.modifyEventStyle(mergedID, EventDurationType::span,
            [&](EventStyle& style) { style.rightEndStyle = borrowed.rightEndStyle; });
    });
    live.atomicallyBecome(copy, mergeEventsIntent());

    Selection selection;
    selection.select(Selection::SelectedItem::event(mergedID));
    ec()->setSel(selection);
    return mergedID;
}

} // namespace vellumark
