/*
 * Moves the selected events by one step in time or one track up or down, and the selected images
 * by ten points. A horizontal move builds a drag clipping, works out new dates for each dragged
 * event through nudgedDates() and steppedDate(), and gives the clipping back to the drag machinery
 * to commit; a vertical move leaves all the work to that machinery. The date arithmetic is static
 * and depends only on its arguments, with the bounds of the time context deciding which dates may
 * be reached. Image moves write the new offsets straight into a document update and don't scroll.
 */
#include "VellumarkCore/editing/actions/NudgeActions.h"

#include "VellumarkCore/editing/EditingContext.h"
#include "VellumarkCore/editing/EditingHost.h"

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/layout/Layout.h>
#include <VellumarkCore/layout/axis/TimeLayout.h>
#include <VellumarkCore/layout/dragging/LayoutEditing.h>
#include <VellumarkCore/time/TimeContext.h>
#include <VellumarkCore/trackmap/TrackMap.h>

#include <ReZerere/localization/StringsBundle.h>

#include <QSet>

#include <array>
#include <utility>

namespace vellumark {

namespace {

// Indexed by the value of HorizontalEventNudge, so the signs must follow the order of that enum:
// forward, back, forward, back.
constexpr std::array<std::int64_t, 4> nudgeSteps { 1, -1, 1, -1 };
// Both image tables are indexed by StepDirection in the order up, down, left, right, the same
// order as the names in imageNudgeIntent(). Y grows downwards, so up is -10.
constexpr std::array<double, 4> imageStepsX { 0, 0, -10, 10 };
constexpr std::array<double, 4> imageStepsY { -10, 10, 0, 0 };

bool nudgeStartsYear(DateValue date)
{
    return date.month() == 1 && date.day() == 1;
}

// Calls the body on every dragged event directly, rather than through a
// std::function: a nudge changes thousands of them. Most rows of a nudge are
// empty and are not written.
template <class Body> void modifyEachDraggingEvent(DragClipping& clipping, const Body& body)
{
    QList<QList<DragClipping::DraggingEvent>>& rows = clipping.eventsByTrack;
    for (qsizetype r = 0; r < rows.size(); ++r) {
        // Looking through as_const keeps Qt from detaching a shared list just to test whether a
        // row is empty. The loop below does detach, because it writes.
        if (std::as_const(rows)[r].isEmpty())
            continue;
        for (DragClipping::DraggingEvent& event : rows[r])
            body(event);
    }
}

ScrollRequest nudgeScrollRequest(const Selection& selection)
{
    return { ScrollRequest::SelectionToVisible { selection }, std::nullopt, true, false };
}

} // namespace

std::int64_t NudgeActions::step(HorizontalEventNudge nudge)
{
    return nudgeSteps.at(std::size_t(nudge));
}

bool NudgeActions::isForward(HorizontalEventNudge nudge)
{
    return nudge == HorizontalEventNudge::oneDayForward
        || nudge == HorizontalEventNudge::oneDisplayUnitForward;
}

DateValue NudgeActions::steppedDate(
    DateValue date, std::int64_t step, TimeUnit unit, const TimeContext& context)
{
    const DayRange precise = context.bounds.preciseDateRange();
    const YearRange years = context.bounds.yearRange;
    DateValue result;
    // The zone of the date itself picks the size of the step. With precise days from 1900 on and a
    // step of one day, March 4, 1950 becomes March 5, 1950, but January 1, 1850 becomes January 1,
    // 1851. The upper year is excluded from the year range.
    if (precise.contains(date))
        result = context.add(step, unit, date);
    else if (DateValue::januaryFirst(years.lower) <= date && date < DateValue::januaryFirst(years.upper))
        result = context.add(step, TimeUnit::year, date);
    else
        return date;
    // The result can land in another zone than the date came from. If precise days begin on
    // January 1, 1900 and 1899 is year-precise, one day back gives December 31, 1899, which then
    // becomes January 1, 1899.
    switch (context.precisionZone(result)) {
    case TimeContext::PrecisionZone::dayPrecise:
        return result;
    case TimeContext::PrecisionZone::yearPrecise:
        return DateValue::januaryFirst(result.year());
    case TimeContext::PrecisionZone::outOfBounds:
        break;
    }
    return date;
}

std::pair<DateValue, DateValue> NudgeActions::nudgedDates(DateValue start, DateValue end, std::int64_t step,
    TimeUnit unit, MoveWhat what, const TimeContext& context)
{
    // An event whose dates coincide moves as a whole whatever part was asked for, so nudging one
    // end never stretches a point into a span.
    if (start == end) {
        const DateValue moved = steppedDate(start, step, unit, context);
        return { moved, moved };
    }
    switch (what) {
    case MoveWhat::start: {
        const DateValue moved = steppedDate(start, step, unit, context);
        // A start that would reach or pass the end stays where it was, so the span keeps a length:
        // from 4 to 5, moving the start one day later changes nothing.
        return { moved < end ? moved : start, end };
    }
    case MoveWhat::end: {
        const DateValue moved = steppedDate(end, step, unit, context);
        // The same rule seen from the other side: an end that would reach or pass the start is
        // left alone.
        return { start, start < moved ? moved : end };
    }
    case MoveWhat::both:
        break;
    }
    // The end follows by the distance the start really moved, which is zero when the step was
    // refused and may differ from the step after a snap to January 1. Between two January firsts
    // that distance is counted in years, so leap days don't disturb it: January 1, 2023 to January
    // 1, 2024 moved a year later ends on January 1, 2025, where 365 days would give December 31,
    // 2024.
    const DateValue newStart = steppedDate(start, step, unit, context);
    const bool inYears = nudgeStartsYear(start) && nudgeStartsYear(newStart);
    const TimeUnit shiftUnit = inYears ? TimeUnit::year : TimeUnit::day;
    const std::int64_t shift = context.unitsBetween(shiftUnit, start, newStart);
    DateValue newEnd = shift == 0 ? end : context.add(shift, shiftUnit, end);
    const YearRange years = context.bounds.yearRange;
    // The shifted end may have left the precise days, where only January firsts are used. With a
    // new start of January 1, 1850, an end anywhere in 1850 becomes January 1, 1851, and an end in
    // 1853 becomes January 1, 1853.
    if (!context.bounds.preciseDateRange().contains(newEnd) && DateValue::januaryFirst(years.lower) <= newEnd
        && newEnd < DateValue::januaryFirst(years.upper)) {
        // A year-precise span keeps at least one year.
        const std::int64_t year = newEnd.year();
        newEnd = newStart == DateValue::januaryFirst(year) ? DateValue::januaryFirst(year + 1)
                                                           : DateValue::januaryFirst(year);
    }
    return { newStart, newEnd };
}

void NudgeActions::nudgeEventsHorizontally(
    HorizontalEventNudge nudge, MoveWhat what, EventInjectionTrackPolicy trackPolicy)
{
    const Selection selection = ec()->sel();
    const QList<Selection::EventID> ids = selection.selectedEventIDs();
    if (ids.isEmpty())
        return;
    // The drag machinery works on the concrete Layout; with another kind of layout nothing
    // happens.
    auto* layout = dynamic_cast<Layout*>(&ec()->layout());
    if (!layout)
        return;
    const EventDragging dragging = LayoutEditing::eventDragging(*layout);
    // The rows tie the two halves of the move together: they are handed to nudgeClipping() here
    // and again to nudgeEvents() once the dates have changed.
    DraggedRows rows;
    DragClipping clipping = dragging.nudgeClipping(ids, trackPolicy, rows);
    // A refused nudge leaves the rows of its events marked, as a drag that
    // begins does. One that goes ahead needs no marks, which would cost a
    // walk of the whole map: its commit tidies the rows it rewrote, taking
    // away every row the move emptied, marked or not, and every mark.
    if (clipping.containsLockedEvents()) {
        layout->trackMap.keepTracksHoldingEvents(ids);
        return;
    }

    const bool plural = ids.size() >= 2;
    const QString intent = isForward(nudge)
        ? localizedMainString(
            plural ? QStringLiteral("Move Events Later") : QStringLiteral("Move Event Later"))
        : localizedMainString(
            plural ? QStringLiteral("Move Events Earlier") : QStringLiteral("Move Event Earlier"));
    const bool byDay
        = nudge == HorizontalEventNudge::oneDayForward || nudge == HorizontalEventNudge::oneDayBack;
    // A display-unit nudge steps by the finest unit the time axis is configured with, a day nudge
    // by days whatever the axis shows.
    const TimeUnit unit = byDay ? TimeUnit::day : layout->time().config().finestUnit();
    const std::int64_t amount = step(nudge);
    const TimeContext& context = ec()->doc().timeContext();
    // Each event is stepped from its own dates, so one held back by the bounds can stay while the
    // others move.
    modifyEachDraggingEvent(clipping, [&](DragClipping::DraggingEvent& event) {
        const auto [date, end] = nudgedDates(event.pe.date, event.pe.end, amount, unit, what, context);
        event.pe.date = date;
        event.pe.end = end;
    });
    dragging.nudgeEvents(clipping, intent, &rows);
    host()->scroll(nudgeScrollRequest(ec()->sel()));
}

void NudgeActions::nudgeEventsVertically(UpOrDown direction, EventInjectionTrackPolicy trackPolicy)
{
    const QList<Selection::EventID> ids = ec()->sel().selectedEventIDs();
    if (ids.isEmpty())
        return;
    const bool plural = ids.size() > 1;
    const QString intent = direction == UpOrDown::up
        ? localizedMainString(plural ? QStringLiteral("Move Events Up") : QStringLiteral("Move Event Up"))
        : localizedMainString(
            plural ? QStringLiteral("Move Events Down") : QStringLiteral("Move Event Down"));
    // Without a concrete Layout nothing moves, yet the scroll below still takes place.
    if (auto* layout = dynamic_cast<Layout*>(&ec()->layout())) {
        LayoutEditing::eventDragging(*layout).moveEventsVertically(
            QSet<Selection::EventID>(ids.cbegin(), ids.cend()), direction, trackPolicy, intent);
    }
    host()->scroll(nudgeScrollRequest(ec()->sel()));
}

void NudgeActions::nudgeSelectedImages(StepDirection direction)
{
    const qsizetype count = ec()->sel().embeddedObjectCount();
    if (count == 0)
        return;
    const QString intent = imageNudgeIntent(direction, count);
    // The nudge gets the working copy of this update, so the changes to all the images fall under
    // one intent.
    ec()->doc().update(intent,
        [&](const TimelineDocument::Mutation& mutation) { applyImageNudge(mutation.doc(), direction); });
}

void NudgeActions::applyImageNudge(TimelineDocument& workingCopy, StepDirection direction) const
{
    const QList<Selection::EmbeddedObjectID> ids = ec()->sel().selectedEmbeddedObjectIDs();
    const std::size_t index = std::size_t(direction);
    const TimelineDocument::Mutation mutation(workingCopy);
    for (const Selection::EmbeddedObjectID& id : ids) {
        // The lookup gives a copy, so the new offset counts only once addOrReplace() writes it
        // back. An id the document no longer holds is skipped.
        std::optional<EmbeddedObject> object = workingCopy.embeddedObjects().lookup(id);
        if (!object)
            continue;
        object->offsetFromAnchor += Point { imageStepsX.at(index), imageStepsY.at(index) };
        mutation.addOrReplace(*object);
    }
}

QString NudgeActions::imageNudgeIntent(StepDirection direction, qsizetype count)
{
    static const std::array<const char*, 4> names { "Up", "Down", "Left", "Right" };
    const QString noun = count == 1 ? QStringLiteral("Move Image ") : QStringLiteral("Move Images ");
    return noun + QString::fromLatin1(names.at(std::size_t(direction)));
}

} // namespace vellumark
