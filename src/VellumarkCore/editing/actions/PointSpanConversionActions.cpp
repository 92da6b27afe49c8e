/*
 * Converts the selected events between points, whose end is tied to their start, and spans with an
 * end date of their own. Both commands hand an event-to-event function to convert(), which applies
 * it to the selected events in one document update and then scrolls to them. Each conversion sets
 * the end date and the formula behind it together, so the two agree.
 */
#include "VellumarkCore/editing/actions/PointSpanConversionActions.h"

#include "VellumarkCore/editing/EditingContext.h"
#include "VellumarkCore/editing/EditingHost.h"

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/layout/axis/TimeLayout.h>
#include <VellumarkCore/time/TimeContext.h>

#include <ReZerere/localization/StringsBundle.h>

#include <QSet>

namespace vellumark {

namespace {

const QString pointToSpanSelector = QStringLiteral("qv_convertPointToSpan:");
const QString spanToPointSelector = QStringLiteral("qv_convertSpanToPoint:");

} // namespace

QList<ActionSelector> PointSpanConversionActions::handledActions()
{
    return { pointToSpanSelector, spanToPointSelector };
}

bool PointSpanConversionActions::actionModifiesDocument(const ActionSelector& action)
{
    return handledActions().contains(action);
}

ActionAvailability PointSpanConversionActions::availabilityForAction(const ActionSelector& action) const
{
    if (!handlesAction(action))
        return ActionAvailability::ready;
    // One fitting event is enough, so a selection that mixes points and spans makes both commands
    // ready.
    const bool wantPoint = action == pointToSpanSelector;
    const bool found = ec()->sel().anySelectedEvent(
        ec()->doc(), [wantPoint](const Event& event) { return event.isPoint() == wantPoint; });
    return found ? ActionAvailability::ready : ActionAvailability::unready;
}

void PointSpanConversionActions::performAction(const ActionSelector& action, QObject*)
{
    if (action == pointToSpanSelector)
        convertPointToSpan();
    else if (action == spanToPointSelector)
        convertSpanToPoint();
}

Event PointSpanConversionActions::pointToSpan(Event event, TimeUnit displayUnit, const TimeContext& context)
{
    // From a mixed selection convert() sends spans here as well; handing them back unchanged keeps
    // their length.
    if (!event.isPoint())
        return event;
    // The start is pinned to its present date so that both ends are fixed dates. With days as the
    // display unit, a point on March 3 becomes a span from March 3 to March 4.
    event.dateFormula = DateFormula::fromDateValue(event.date);
    event.end = context.add(1, displayUnit, event.date);
    event.endFormula = DateFormula::fromDateValue(event.end);
    return event;
}

Event PointSpanConversionActions::spanToPoint(Event event)
{
    // The formula ties the end to the start, and the date is set at once to match it.
    event.endFormula = DateFormula::eventStartDate();
    event.end = event.date;
    return event;
}

void PointSpanConversionActions::convertPointToSpan()
{
    static const QString intent = localizedMainString(QStringLiteral("Convert Point to Span"));
    // The unit and a copy of the time context are taken before the update begins, so every point
    // is converted by the same measure and the function doesn't look into the document while it is
    // being changed.
    const TimeUnit unit = ec()->layout().time().config().finestUnit();
    const TimeContext context = ec()->doc().timeContext();
    convert(intent, [&](Event event) { return pointToSpan(std::move(event), unit, context); });
}

void PointSpanConversionActions::convertSpanToPoint()
{
    static const QString intent = localizedMainString(QStringLiteral("Convert Span to Point"));
    convert(intent, [](Event event) { return spanToPoint(std::move(event)); });
}

void PointSpanConversionActions::convert(const QString& intent, const std::function<Event(Event)>& conversion)
{
    const Selection selection = ec()->sel();
    // The ids go into a set because the predicate below tests events of the document one by one,
    // and a hash lookup stays cheap with a large selection.
    const QList<Selection::EventID> ids = selection.selectedEventIDs();
    const QSet<Selection::EventID> selected(ids.begin(), ids.end());
    // The mutation restyles the converted events under their new kind.
    ec()->doc().update(intent, [&](const TimelineDocument::Mutation& m) {
        m.transformEventsWhere([&](const Event& event) { return selected.contains(event.id); }, conversion);
    });
    host()->scroll({ ScrollRequest::SelectionToVisible { ec()->sel() }, std::nullopt, true, false });
}

} // namespace vellumark
