#include "VellumarkCore/layout/dragging/DragClipping.h"

#include "VellumarkCore/document/TimelineDocument.h"
#include "VellumarkCore/layout/axis/TimeLayout.h"
#include "VellumarkCore/layout/dragging/DateDragSnapping.h"

#include <ReZerere/logging/Log.h>

#include <QHash>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <tuple>
#include <vector>

namespace vellumark {

std::vector<qsizetype> DragClipping::filledRows() const
{
    std::vector<qsizetype> filled;
    for (qsizetype r = 0; r < eventsByTrack.size(); ++r) {
        if (!eventsByTrack.at(r).isEmpty())
            filled.push_back(r);
    }
    return filled;
}

const std::vector<qsizetype>& DragClipping::keptFilledRows()
{
    if (!m_filledRows.isOf(eventsByTrack)) {
        m_filledRows.filled = filledRows();
        m_filledRows.rows = eventsByTrack;
    }
    return m_filledRows.filled;
}

QList<DragClipping::EventID> DragClipping::draggedEventIDs() const
{
    return draggedEventIDs(filledRows());
}

QList<DragClipping::EventID> DragClipping::draggedEventIDs(const std::vector<qsizetype>& filledRows) const
{
    // Made at its size: an identifier is not relocatable, so each growth
    // would move every one before it.
    qsizetype count = 0;
    for (const qsizetype r : filledRows)
        count += eventsByTrack.at(r).size();
    QList<EventID> ids;
    ids.reserve(count);
    for (const qsizetype r : filledRows) {
        for (const DraggingEvent& event : eventsByTrack.at(r))
            ids.append(event.pe.id);
    }
    return ids;
}

QList<PositionableEvent> DragClipping::draggedEvents() const
{
    QList<PositionableEvent> events;
    events.reserve(draggedEventCount());
    for (const auto& row : eventsByTrack) {
        for (const DraggingEvent& event : row)
            events.append(event.pe);
    }
    return events;
}

qsizetype DragClipping::draggedEventCount() const
{
    qsizetype count = 0;
    for (const auto& row : eventsByTrack)
        count += row.size();
    return count;
}

bool DragClipping::hasOneDraggedEvent() const
{
    qsizetype count = 0;
    for (const auto& row : eventsByTrack) {
        count += row.size();
        if (count > 1)
            return false;
    }
    return count == 1;
}

bool DragClipping::containsLockedEvents() const
{
    for (const auto& row : eventsByTrack) {
        for (const DraggingEvent& event : row) {
            if (event.pe.isLocked)
                return true;
        }
    }
    return false;
}

std::optional<DateValue> DragClipping::earliestDate() const
{
    std::optional<DateValue> earliest;
    for (const auto& row : eventsByTrack) {
        for (const DraggingEvent& event : row) {
            if (!earliest || event.pe.date < *earliest)
                earliest = event.pe.date;
        }
    }
    return earliest;
}

std::optional<DateValue> DragClipping::latestEnd() const
{
    std::optional<DateValue> latest;
    for (const auto& row : eventsByTrack) {
        for (const DraggingEvent& event : row) {
            if (!latest || *latest < event.pe.end)
                latest = event.pe.end;
        }
    }
    return latest;
}

std::optional<DateRange> DragClipping::draggedDateRange() const
{
    const std::optional<DateValue> from = earliestDate();
    const std::optional<DateValue> to = latestEnd();
    if (!from || !to)
        return std::nullopt;
    return DateRange::range(*from, *to);
}

std::optional<DragClipping::EventID> DragClipping::leadingEventID() const
{
    if (eventsByTrack.isEmpty() || eventsByTrack.first().isEmpty())
        return std::nullopt;
    const auto key = [](const DraggingEvent& event) {
        return std::tie(event.pe.date, event.pe.end, event.pe.id.rawValue());
    };
    const QList<DraggingEvent>& row = eventsByTrack.first();
    const DraggingEvent* leading = &row.first();
    for (const DraggingEvent& event : row) {
        if (key(event) < key(*leading))
            leading = &event;
    }
    return leading->pe.id;
}

namespace {

bool isJanuaryFirst(DateValue date)
{
    return date.month() == 1 && date.day() == 1;
}

// Whole years when both dates are January 1, else days.
TimeUnit shiftUnit(DateValue a, DateValue b)
{
    return isJanuaryFirst(a) && isJanuaryFirst(b) ? TimeUnit::year : TimeUnit::day;
}

struct LandedDates {
    DateValue date;
    DateValue end;
    bool snapped = false;
};

// Where a dragged event lands, given where its start lands when moved alone
// (by initial date, moved by the step, snapped) and what its end edge would
// snap to (none: nothing near).
template <class SnapStart, class EndSnap>
LandedDates landedDates(const DragClipping::DraggingEvent& event, const TimeContext& context, bool isSnapping,
    const SnapStart& snapStart, const EndSnap& endSnap)
{
    const DateDragSnapping::Result start = snapStart(event.initialDate);

    // A span whose start found nothing to snap to may still snap by its end.
    if (!start.snapped && isSnapping && event.pe.isSpan()) {
        const std::optional<DateValue> end = endSnap(event.initialEnd);
        if (end && context.precisionZone(*end) == TimeContext::PrecisionZone::dayPrecise) {
            const TimeUnit unit = shiftUnit(*end, event.initialEnd);
            const std::int64_t n = context.unitsBetween(unit, event.initialEnd, *end);
            const DateValue newStart = context.truncatedToPrecision(context.add(n, unit, event.initialDate));
            if (context.precisionZone(newStart) == TimeContext::PrecisionZone::dayPrecise)
                return { newStart, *end, true };
        }
    }

    const TimeUnit unit = shiftUnit(event.initialDate, start.date);
    const std::int64_t n = context.unitsBetween(unit, event.initialDate, start.date);
    return { start.date, context.roundedUpToPrecision(context.add(n, unit, event.initialEnd)),
        start.snapped };
}

// What `compute` answers for each initial date of an edge, within one
// step: the edges of events that began on one date land alike. A slot keeps
// the last of the dates that share it.
template <class Result, class Compute>
class EdgeLandings {
public:
    explicit EdgeLandings(const Compute& compute)
        : m_compute(compute)
    {
    }

    Result operator()(DateValue initial) const
    {
        std::optional<Landing>& slot = m_slots[qHash(initial) % slotCount];
        if (!slot || slot->initial != initial)
            slot = Landing { initial, m_compute(initial) };
        return slot->landed;
    }

private:
    struct Landing {
        DateValue initial;
        Result landed;
    };
    static constexpr std::size_t slotCount = 256;

    const Compute& m_compute;
    // On the stack: a heap block this size costs more than the look-ups save.
    mutable std::array<std::optional<Landing>, slotCount> m_slots {};
};

// What a step's new dates of a dragged event depend on besides the step.
struct MoveKey {
    DateValue initialDate;
    DateValue initialEnd;
    bool isSpan = false;

    bool operator==(const MoveKey&) const = default;
};

std::size_t qHash(const MoveKey& key, std::size_t seed = 0) noexcept
{
    return qHashMulti(seed, key.initialDate, key.initialEnd, key.isSpan);
}

} // namespace

bool DragClipping::moveHorizontally(const TimeLayout& timeLayout, double x)
{
    return moveHorizontally(timeLayout, x, filledRows());
}

bool DragClipping::moveHorizontally(
    const TimeLayout& timeLayout, double x, const std::vector<qsizetype>& filledRows)
{
    const double dx = x - initialAnchorLocation.x;
    if (policy.dragDirectionConstraint == HorizontalOrVertical::vertical || std::abs(dx) <= 0.125) {
        lastMoveDidSnap = false;
        return false;
    }
    // One snapping for every event: it holds a copy of the time layout.
    const DateDragSnapping snapping(policy.snapRadius, std::nullopt, timeLayout);
    bool changed = false;
    bool snapped = false;
    // Events that began on the same dates land on the same dates: the dates
    // worked out for each are kept for the others (the date arithmetic
    // dominates a step). A slot holds the last of the keys that share it,
    // which spares the allocations of a hash.
    struct Moved {
        MoveKey key;
        MovedDates dates;
    };
    constexpr std::size_t slotCount = 256;
    std::array<std::optional<Moved>, slotCount> movedBefore {};
    // Events that share only a start or an end still share where that edge lands.
    const bool isSnapping = policy.isSnapping();
    const auto snapStart = [&](DateValue initial) {
        return snapping.snap(LayoutEdge::start, isSnapping, timeLayout.xForDate(initial) + dx);
    };
    // Only an end that snaps moves its event: the rounding snap falls back
    // to is not worked out for it.
    const auto endCandidate
        = [&](DateValue initial) { return snapping.nearestCandidate(timeLayout.xForDate(initial) + dx); };
    const EdgeLandings<DateDragSnapping::Result, decltype(snapStart)> startLandings(snapStart);
    const EdgeLandings<std::optional<DateValue>, decltype(endCandidate)> endLandings(endCandidate);
    const TimeContext& context = timeLayout.timeContext();
    // Only dates change, so the record of the filled rows still holds after
    // the writes; it lets go of the rows meanwhile, so that they are written
    // in place rather than copied.
    const bool recordHeld = m_filledRows.isOf(eventsByTrack);
    m_filledRows.rows = {};
    // A drag spans many rows without dragged events: only the others are
    // looked at (and written).
    for (const qsizetype r : filledRows) {
        for (DraggingEvent& event : eventsByTrack[r]) {
            const MoveKey key { event.initialDate, event.initialEnd, event.pe.isSpan() };
            std::optional<Moved>& slot = movedBefore[qHash(key) % slotCount];
            if (!slot || !(slot->key == key)) {
                const LandedDates landed
                    = landedDates(event, context, isSnapping, startLandings, endLandings);
                slot = Moved { key, { landed.date, landed.end, landed.snapped } };
            }
            // Only the dates change: the event is not copied.
            const MovedDates& moved = slot->dates;
            if (moved.date != event.pe.date || moved.end != event.pe.end) {
                changed = true;
                event.pe.date = moved.date;
                event.pe.end = moved.end;
            }
            snapped = snapped || moved.snapped;
        }
    }
    if (recordHeld)
        m_filledRows.rows = eventsByTrack;
    lastMoveDidSnap = changed && snapped;
    return changed;
}

std::pair<DragClipping::DraggingEvent, bool> DragClipping::movedEvent(
    const DraggingEvent& event, const TimeLayout& timeLayout, double dx) const
{
    return movedEvent(event, timeLayout, DateDragSnapping(policy.snapRadius, std::nullopt, timeLayout), dx);
}

std::pair<DragClipping::DraggingEvent, bool> DragClipping::movedEvent(const DraggingEvent& event,
    const TimeLayout& timeLayout, const DateDragSnapping& snapping, double dx) const
{
    const MovedDates dates = movedDates(event, timeLayout, snapping, dx);
    DraggingEvent moved = event;
    moved.pe.date = dates.date;
    moved.pe.end = dates.end;
    return { moved, dates.snapped };
}

DragClipping::MovedDates DragClipping::movedDates(const DraggingEvent& event, const TimeLayout& timeLayout,
    const DateDragSnapping& snapping, double dx) const
{
    const bool isSnapping = policy.isSnapping();
    const LandedDates landed = landedDates(
        event, timeLayout.timeContext(), isSnapping,
        [&](DateValue initial) {
            return snapping.snap(LayoutEdge::start, isSnapping, timeLayout.xForDate(initial) + dx);
        },
        [&](DateValue initial) -> std::optional<DateValue> {
            const DateDragSnapping::Result end
                = snapping.snap(LayoutEdge::end, true, timeLayout.xForDate(initial) + dx);
            return end.snapped ? std::optional(end.date) : std::nullopt;
        });
    return { landed.date, landed.end, landed.snapped };
}

void DragClipping::mapPositionableEvents(
    const std::function<PositionableEvent(const PositionableEvent&)>& transform)
{
    for (auto& row : eventsByTrack) {
        for (DraggingEvent& event : row) {
            PositionableEvent mapped = transform(event.pe);
            if (mapped.id == event.pe.id)
                event.pe = std::move(mapped);
        }
    }
}

void DragClipping::modifyDraggingEvents(const std::function<void(DraggingEvent&)>& body)
{
    for (auto& row : eventsByTrack) {
        for (DraggingEvent& event : row)
            body(event);
    }
}

void DragClipping::cloneEvents(TimelineDocument& document)
{
    for (auto& row : eventsByTrack) {
        for (DraggingEvent& event : row)
            event.pe.renameKeepingStyle(EventID(document.allocateID(QStringLiteral("E"))));
    }
    containsClonedEvents = true;
}

namespace {

// Gives a stored event the dates it was dragged to, where it stands.
void giveDraggedDates(const PositionableEvent& pe, Event& event)
{
    if (pe.date != event.date) {
        event.dateFormula = DateFormula::fromDateValue(pe.date);
        event.date = pe.date;
        if (event.endFormula.formulaCase() == DateFormula::Case::eventStartDate)
            event.end = pe.date;
    }
    if (pe.end != event.end) {
        if (pe.end == pe.date) {
            event.endFormula = DateFormula::eventStartDate();
            event.end = pe.date;
        } else if (pe.date < pe.end) {
            event.endFormula = DateFormula::fromDateValue(pe.end);
            event.end = pe.end;
        } else {
            logSNO(QStringLiteral("dragged event somehow got an ill-formed date range"));
            event.endFormula = DateFormula::eventStartDate();
            event.end = pe.date;
        }
    }
}

// A new event from the clipping, for one the working copy lacks.
Event eventFromClipping(const PositionableEvent& pe)
{
    Event event;
    event.id = pe.id;
    event.dateFormula = DateFormula::fromDateValue(pe.date);
    event.date = pe.date;
    event.endFormula = pe.date == pe.end ? DateFormula::eventStartDate() : DateFormula::fromDateValue(pe.end);
    event.end = pe.end;
    event.title = pe.title;
    return event;
}

// The event a dragged one becomes in the working copy: its new dates, or
// a new event from the clipping for one the copy lacks.
Event eventAfterDrag(const PositionableEvent& pe, const Event* found)
{
    if (!found)
        return eventFromClipping(pe);
    Event event = *found;
    giveDraggedDates(pe, event);
    return event;
}

// The same, made straight in the handle the collection will keep: the
// stored event is copied once and changed in its new box.
SharedValue<Event> handleAfterDrag(const PositionableEvent& pe, const Event* found)
{
    if (!found)
        return SharedValue<Event>(eventFromClipping(pe));
    SharedValue<Event> handle(*found);
    // A handle just made is its value's only holder.
    giveDraggedDates(pe, *handle.ownedValue(1));
    return handle;
}

bool takesOverAStyle(const PositionableEvent& pe)
{
    return pe.eventStyleID() != pe.id && !pe.eventStyleID().isEmpty() && !pe.eventStyleID().isPlaceholder();
}

} // namespace

void DragClipping::moveEvents(TimelineDocument& workingCopy) const
{
    const TimelineDocument::Mutation mutation(workingCopy);
    const auto anyRow = [&](const auto& predicate) {
        return std::any_of(
            eventsByTrack.cbegin(), eventsByTrack.cend(), [&](const QList<DraggingEvent>& row) {
                return std::any_of(
                    row.cbegin(), row.cend(), [&](const DraggingEvent& e) { return predicate(e.pe); });
            });
    };
    // Events that only move are stored together; a copy that takes over
    // another event's style reads that style between the writes, so copies
    // are stored one by one.
    if (!anyRow(takesOverAStyle)) {
        const qsizetype count = draggedEventCount();
        QList<SharedValue<Event>> moved;
        moved.reserve(count);
        QHash<EventID, qsizetype> movedByID;
        movedByID.reserve(count);
        // The stored events are looked up in bulk first, which overlaps the
        // look-ups' cache misses: nothing is written before the loop ends.
        std::vector<const PositionableEvent*> dragged;
        dragged.reserve(std::size_t(count));
        for (const QList<DraggingEvent>& row : eventsByTrack) {
            for (const DraggingEvent& dragging : row)
                dragged.push_back(&dragging.pe);
        }
        std::vector<const Event*> found(dragged.size(), nullptr);
        workingCopy.events().byKey().findEach(
            qsizetype(dragged.size()),
            [&](qsizetype i) -> const EventID& { return dragged[std::size_t(i)]->id; },
            [&](qsizetype i, const Event* stored) { found[std::size_t(i)] = stored; });
        for (std::size_t i = 0; i < dragged.size(); ++i) {
            const PositionableEvent& pe = *dragged[i];
            // An event dragged twice is read as the earlier write left it,
            // in the handle that write made and alone holds.
            const bool placeholder = pe.id.isEmpty() || pe.id.isPlaceholder();
            const auto earlier = placeholder ? movedByID.cend() : movedByID.constFind(pe.id);
            if (earlier != movedByID.cend()) {
                giveDraggedDates(pe, *moved[*earlier].ownedValue(1));
                continue;
            }
            const Event* stored = found[i];
            // Stored with its dragged dates already (a paste left where it
            // was stored): writing it again would change nothing.
            if (stored && stored->date == pe.date && stored->end == pe.end)
                continue;
            if (!placeholder)
                movedByID.insert(pe.id, moved.size());
            moved.append(handleAfterDrag(pe, stored));
        }
        mutation.addOrReplace(DocumentElementCollection<Event>::List(std::move(moved)));
        return;
    }
    for (const PositionableEvent& pe : draggedEvents()) {
        // A placeholder identifier gets a fresh one here; the style copy
        // below is then addressed to no event.
        mutation.addOrReplace(eventAfterDrag(pe, workingCopy.events().byKey().find(pe.id)));

        // A copy takes over the style of the event it was copied from.
        if (takesOverAStyle(pe)) {
            const DocumentTheme& theme = workingCopy.theme();
            const EventStyle style
                = theme.explicitEventStyle(pe.eventStyleID()).value_or(theme.defaultEventStyle(pe.isPoint()));
            mutation.updateEventStyle(pe.id, [&](EventStyle& own) { own = style; });
        }
    }
}

} // namespace vellumark
