/*
 * Turns drags, nudges, resizes and pastes of events into changes of the track map and, once a step
 * is to be kept, of the document. A drag step takes a clipping, works out new dates, places the
 * events in the track map and returns the clipping for the next step. Given an intent, the step
 * also runs a document update that stores the events and then the track numbers read from the map.
 * Without one the document's events stay as they were, and a cancelled drag only needs the map
 * rebuilt. The document, time layout, track map and geometry callbacks are shared through the
 * context.
 */
#include "VellumarkCore/layout/dragging/EventDragging.h"

#include "VellumarkCore/layout/axis/TimeLayout.h"
#include "VellumarkCore/layout/dragging/DateDragSnapping.h"
#include "VellumarkCore/layout/dragging/TrackWriteBack.h"

#include <VellumarkCore/dates/DateFormulaError.h>
#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/module/CoreLocalizedStrings.h>
#include <VellumarkCore/trackmap/TrackMap.h>

#include <ReZerere/logging/Log.h>

#include <algorithm>
#include <limits>
#include <utility>

namespace vellumark {

using namespace Qt::StringLiterals;

namespace {

// Empty rows keep their place in the result, because the index of a row carries the vertical
// distance between the dragged events.
QList<QList<PositionableEvent>> rowsOf(const DragClipping& clipping)
{
    QList<QList<PositionableEvent>> rows;
    rows.reserve(clipping.eventsByTrack.size());
    for (const QList<DragClipping::DraggingEvent>& track : clipping.eventsByTrack) {
        // Most rows of a drag are empty: they stay without storage.
        if (track.isEmpty()) {
            rows.emplaceBack();
            continue;
        }
        QList<PositionableEvent> row;
        row.reserve(track.size());
        for (const DragClipping::DraggingEvent& event : track)
            row.append(event.pe);
        rows.append(std::move(row));
    }
    return rows;
}

// The events are copied, so the result outlives changes to the clipping. Should an identifier
// occur twice, the later one in row order wins.
QHash<DocumentElementID<Event>, PositionableEvent> byIdentifier(const DragClipping& clipping)
{
    QHash<DocumentElementID<Event>, PositionableEvent> events;
    events.reserve(clipping.draggedEventCount());
    for (const QList<DragClipping::DraggingEvent>& row : clipping.eventsByTrack) {
        for (const DragClipping::DraggingEvent& event : row)
            events.insert(event.pe.id, event.pe);
    }
    return events;
}

// The same by reference into the clipping, valid while it is unchanged.
QHash<DocumentElementID<Event>, const PositionableEvent*> byIdentifierInPlace(const DragClipping& clipping)
{
    QHash<DocumentElementID<Event>, const PositionableEvent*> events;
    events.reserve(clipping.draggedEventCount());
    for (const QList<DragClipping::DraggingEvent>& row : clipping.eventsByTrack) {
        for (const DragClipping::DraggingEvent& event : row)
            events.insert(event.pe.id, &event.pe);
    }
    return events;
}

// Whether the dragged event is drawn with another event's style: a copy.
bool drawnAsACopy(const PositionableEvent& pe)
{
    // An event "E7" with style identifier "E3" is a copy; with "E7" or an empty style identifier
    // it is not.
    return !(pe.eventStyleID() == pe.id) && !pe.eventStyleID().isEmpty();
}

// Copies of events (drawn with their source's style) take over the source's
// description, tags and custom property values, which the drag does not carry.
// newIDs holds the copies among the dragged events that are new.
void completeCopies(const DragClipping& clipping, const QSet<DocumentElementID<Event>>& newIDs,
    const TimelineDocument::Mutation& mutation)
{
    // A drag of events the document already holds ends here, without a walk over the rows.
    if (newIDs.isEmpty())
        return;
    const TimelineDocument& copy = mutation.doc();
    for (const QList<DragClipping::DraggingEvent>& row : clipping.eventsByTrack) {
        for (const DragClipping::DraggingEvent& dragged : row) {
            const PositionableEvent& pe = dragged.pe;
            if (!newIDs.contains(pe.id) || !drawnAsACopy(pe))
                continue;
            // Held by value, so updating the copy below cannot disturb it. If the source is gone,
            // the copy keeps what moveEvents stored.
            const std::optional<Event> source = copy.events().lookup(pe.eventStyleID());
            if (!source)
                continue;
            mutation.updateEvent(pe.id, [&](Event& event) {
                event.description = source->description;
                event.tags = source->tags;
                event.customProperties = source->customProperties;
            });
        }
    }
}

bool needsFreshID(const PositionableEvent& pe)
{
    return pe.id.isEmpty() || pe.id.isPlaceholder();
}

} // namespace

EventDragging::EventDragging(Context context)
    : m_context(std::move(context))
{
}

void EventDragging::forgetGeometry(const DragClipping& clipping) const
{
    m_context.forgetEventGeometry(clipping.draggedEventIDs());
}

// Runs everything as one update named by the intent. A null clipping means that only tracks
// changed, and changeTracks then receives null too. Otherwise it receives the clipping with its
// final identifiers, which may be a copy of the one passed in, so a callback that inserts events
// must use its argument.
void EventDragging::commit(const QString& intent, const DragClipping* clipping,
    const std::function<void(const DragClipping*)>& changeTracks) const
{
    m_context.document->update(intent, [&](TimelineDocument::Mutation& mutation) {
        TimelineDocument& copy = mutation.doc();
        // The clipping itself unless identifiers must be replaced: a nudge
        // of thousands of events copies none of them.
        const DragClipping* placed = clipping;
        // Declared outside the branch because placed may point into it until changeTracks has run.
        std::optional<DragClipping> final;
        if (clipping && std::ranges::any_of(clipping->eventsByTrack, [](const auto& row) {
                return std::ranges::any_of(
                    row, [](const DragClipping::DraggingEvent& event) { return needsFreshID(event.pe); });
            })) {
            // Placeholder identifiers are replaced before the events are
            // stored, so that a copied style reaches the final identifier.
            final = *clipping;
            final->modifyDraggingEvents([&](DragClipping::DraggingEvent& event) {
                if (needsFreshID(event.pe))
                    event.pe.renameKeepingStyle(copy.allocateFreshEventID());
            });
            placed = &*final;
        }
        if (placed) {
            // Only copies are completed, so only they are looked up.
            QSet<EventID> newIDs;
            // Must come before moveEvents, which creates the missing events: afterwards the
            // document would contain every copy and none would count as new.
            for (const QList<DragClipping::DraggingEvent>& row : placed->eventsByTrack) {
                for (const DragClipping::DraggingEvent& event : row) {
                    if (drawnAsACopy(event.pe) && !copy.events().contains(event.pe.id))
                        newIDs.insert(event.pe.id);
                }
            }
            // Completing the copies updates stored events, so they have to be stored first.
            placed->moveEvents(copy);
            completeCopies(*placed, newIDs, mutation);
        }
        // The track numbers are read from the map, so the map gets its last changes and is tidied
        // before they are written.
        changeTracks(placed);
        m_context.trackMap->tidyGroups();
        writeTrackNumbers(*m_context.trackMap, copy);
    });
    // The numbers serve this commit's change only (a refused commit makes none).
    m_context.trackMap->forgetWrittenNumbers();
}

// Stores the event in the caller's working copy and gives it a track. If its date formulas cannot
// be evaluated it returns false before either the document or the map is touched.
bool EventDragging::placeNewEvent(
    const Event& event, const NewEventVerticalPlacement& placement, TimelineDocument& workingCopy) const
{
    Event evaluated;
    try {
        evaluated = event.evaluateDateFormulas(workingCopy.timeContext());
    } catch (const DateFormulaError&) {
        logError(u"failed to compute exact dates"_s);
        return false;
    }
    const TimelineDocument::Mutation mutation(workingCopy);
    // The identifier the document answers is taken back, so that the map and the style below refer
    // to the event as stored.
    evaluated.id = mutation.addOrReplace(evaluated);
    PositionableEvent positionable(evaluated);
    // With its own identifier as style source, the event is not mistaken for a copy.
    positionable.setEventStyleID(evaluated.id);
    m_context.trackMap->insertEvents({ { positionable } }, placement, true,
        EventInjectionTrackPolicy::createNewTrackToAvoidSpanOverlap, {});
    m_context.trackMap->tidyGroups();
    writeTrackNumbers(*m_context.trackMap, workingCopy);
    return true;
}

// Builds a clipping for an event the document does not hold yet; only an identifier is allocated.
// It can then be dragged like an existing event, and moveEvents creates it when a step is
// committed.
DragClipping EventDragging::newEventDragClipping(const std::optional<RichText>& title, bool isPoint,
    EventInjectionTrackPolicy trackPolicy, std::optional<HorizontalOrVertical> constraint, double snapRadius,
    double x) const
{
    TimelineDocument& document = *m_context.document;
    const TimeLayout& time = *m_context.time;
    const TimeContext& context = time.timeContext();
    const RichText eventTitle = title.value_or(RichText::fromString(
        CoreLocalizedStrings::shared().newEventTitle, document.theme().defaultEventStyle(isPoint).baseFont));

    const DateValue date = time.dateForX(x, TimeUnit::day, DateValueRole::startOfSpan);
    DateValue end = date;
    // The anchor is the place of the date found, which can differ from x because the date is
    // looked up by day.
    double anchorX = time.xForDate(date);
    // A span starts out one axis unit long, while a point event keeps its end equal to its date.
    // If points are drawn at the midpoint, the anchor follows: a date reaching from x 100 to 110
    // gives 105.
    if (!isPoint)
        end = context.add(1, time.axisUnit(), context.roundedUpToPrecision(date));
    else if (document.theme().documentStyle.placePointEventsAtMidpoint)
        anchorX = (anchorX + time.xForEndOfDate(date)) * 0.5;

    PositionableEvent event(EventID(document.allocateID(u"E"_s)), eventTitle, date, end, false);
    event.setEventStyleID(event.id);

    DragClipping clipping;
    // The current dates also serve as the initial ones, from which later steps compute.
    clipping.eventsByTrack = { { DragClipping::DraggingEvent { event, date, end } } };
    clipping.initialAnchorLocation = Point(anchorX, 0.0);
    // dragEvents subtracts this offset only when several events are dragged, so zero does for one.
    clipping.anchorYOffset = 0.0;
    clipping.policy = DragPolicy { trackPolicy, snapRadius, constraint };
    return clipping;
}

DragClipping EventDragging::dragClipping(const QList<EventID>& ids, EventInjectionTrackPolicy trackPolicy,
    std::optional<HorizontalOrVertical> constraint, double x, double y, double snapRadius,
    DraggedRows* rows) const
{
    // Finds the upper edge of the topmost box, y growing downwards. With boxes at 100 and 160 and
    // the pointer at 130, top is 100 and the offset passed on is 30.
    double top = std::numeric_limits<double>::max();
    for (const EventID& id : ids) {
        // An event without a position is logged and leaves top alone, but its identifier still
        // goes to the track map.
        if (const std::optional<PositionedEvent> positioned = m_context.positionedEvent(id))
            top = std::min(top, positioned->timeBounds.minY());
        else
            logMessage(u"unknown selected event ID "_s + id.rawValue());
    }
    return m_context.trackMap->dragClipping(
        ids, trackPolicy, constraint, Point(x, y), y - top, snapRadius, rows);
}

// A nudge has no pointer, so the anchor and offset are zero, and the radius of 0 switches snapping
// off. The rows given here can be handed to nudgeEvents later.
DragClipping EventDragging::nudgeClipping(
    const QList<EventID>& ids, EventInjectionTrackPolicy trackPolicy, DraggedRows& rows) const
{
    return m_context.trackMap->dragClipping(ids, trackPolicy, std::nullopt, Point(0.0, 0.0), 0.0, 0.0, &rows);
}

// Shifts the clipping's dates to point.x and its rows to point.y, then writes events and track
// numbers into the working copy, which the caller commits. The returned clipping holds the moved
// dates.
DragClipping EventDragging::placeClipping(
    const DragClipping& clipping, Point point, TimelineDocument& workingCopy) const
{
    DragClipping moved = clipping;
    moved.moveHorizontally(*m_context.time, point.x);
    forgetGeometry(moved);
    // With point.y 200, an offset of 30, spacing 4 and height 20, the topmost box would begin at
    // 170 and y becomes 184, well inside the first row rather than on its border.
    const DocumentStyle& style = workingCopy.theme().documentStyle;
    // As a drag of several events: the point is the top of the first row.
    const double y = point.y - moved.anchorYOffset + style.pointsBetweenTracks + style.eventSpanHeight * 0.5;
    m_context.trackMap->insertEvents(rowsOf(moved), NewEventVerticalPlacement::atAbsoluteY(y), false,
        moved.policy.trackPolicy, moved.initialOverlaps);
    moved.moveEvents(workingCopy);
    m_context.trackMap->tidyGroups();
    writeTrackNumbers(*m_context.trackMap, workingCopy);
    m_context.invalidateAll();
    return moved;
}

// The dates stay as the clipping holds them, since no horizontal move is made; only the tracks are
// chosen anew.
void EventDragging::placeClippingAtEndOfSection(
    const DragClipping& clipping, const SectionID& section, TimelineDocument& workingCopy) const
{
    forgetGeometry(clipping);
    m_context.trackMap->insertEvents(rowsOf(clipping), NewEventVerticalPlacement::newAtEnd(section), true,
        clipping.policy.trackPolicy, clipping.initialOverlaps);
    m_context.invalidateAll();
    clipping.moveEvents(workingCopy);
    m_context.trackMap->tidyGroups();
    writeTrackNumbers(*m_context.trackMap, workingCopy);
}

// Starts a drag without moving anything. Pass the result to dragEvents and each answer to the next
// step, then finish with a step that has an intent, or with cancelEventDrag.
DragClipping EventDragging::beginDraggingEvents(const QList<EventID>& ids,
    EventInjectionTrackPolicy trackPolicy, std::optional<HorizontalOrVertical> constraint, double x, double y,
    double snapRadius) const
{
    DragClipping clipping = dragClipping(ids, trackPolicy, constraint, x, y, snapRadius);
    // The rows stay while their events are dragged away. Finding the events
    // in the map is done here, once, rather than by the first step of the drag.
    m_context.trackMap->keepAndNotePlacesOfEvents(ids);
    return clipping;
}

// Works on a copy and leaves the caller's clipping unchanged. Moving the clipping into the other
// overload avoids copying rows at each step.
DragClipping EventDragging::dragEvents(const DragClipping& clipping, bool keepInSection,
    const std::optional<QString>& intent, Point pointer) const
{
    return dragEvents(DragClipping(clipping), keepInSection, intent, pointer);
}

DragClipping EventDragging::dragEvents(
    DragClipping&& clipping, bool keepInSection, const std::optional<QString>& intent, Point pointer) const
{
    DragClipping moved = std::move(clipping);
    // An empty clipping comes back at once: nothing is placed, invalidated or committed, even with
    // an intent.
    if (moved.eventsByTrack.isEmpty())
        return moved;
    // The ignored coordinate is set back to where the drag began, as if the pointer had not moved
    // along that axis.
    if (moved.policy.dragDirectionConstraint == HorizontalOrVertical::horizontal)
        pointer.y = moved.initialAnchorLocation.y;
    else if (moved.policy.dragDirectionConstraint == HorizontalOrVertical::vertical)
        pointer.x = moved.initialAnchorLocation.x;

    // The rows holding events are found once for the whole drag (the
    // clipping keeps them): moving the events changes none of them.
    const std::vector<qsizetype> filled = moved.keptFilledRows();
    // Dates change before the events are placed, because overlaps, and with them the choice of
    // tracks, depend on the dates.
    moved.moveHorizontally(*m_context.time, pointer.x, filled);

    // Placing the events forgets their geometry.
    const DocumentStyle& style = m_context.document->theme().documentStyle;
    const double spacing = style.pointsBetweenTracks;
    const double height = style.eventSpanHeight;
    double y = pointer.y;
    std::optional<PositionedSection> section;
    if (moved.hasOneDraggedEvent()) {
        // A single event keeps to its section unless the pointer is clearly
        // outside it.
        const std::optional<Event> event
            = m_context.document->events().lookup(moved.draggedEventIDs().first());
        // This is the section stored in the document, so steps without an intent keep measuring
        // against the section the event came from. A new event is not found and follows the
        // pointer freely.
        if (event && event->sectionID)
            section = m_context.positionedSection(*event->sectionID);
        if (section) {
            // For a section from 100 to 200, spacing 4 and height 20, the margin is 9: a y between
            // 91 and 209 is held within 101 to 199, while 215 leaves the section.
            const double margin = spacing + height * 0.25;
            // The inner maximum keeps the upper bound from falling below the lower one in a
            // section under 2 points high, which std::clamp does not allow.
            if (section->top - margin < y && y < section->bottom + margin)
                y = std::clamp(y, section->top + 1.0, std::max(section->top + 1.0, section->bottom - 1.0));
        }
    } else {
        // Several events are placed by their first row, wherever among them the pointer took hold.
        y = y - moved.anchorYOffset + spacing + height * 0.5;
    }
    placeDraggedEventsOf(moved, NewEventVerticalPlacement::atAbsoluteY(y), keepInSection, intent, &filled);
    return moved;
}

// Places the events at a given spot with the dates they have. Identifiers replaced during a commit
// live in the commit's own copy, not in the clipping returned.
DragClipping EventDragging::placeDraggedEvents(const DragClipping& clipping,
    const NewEventVerticalPlacement& placement, bool keepInSection,
    const std::optional<QString>& intent) const
{
    placeDraggedEventsOf(clipping, placement, keepInSection, intent);
    return clipping;
}

void EventDragging::placeDraggedEventsOf(const DragClipping& clipping,
    const NewEventVerticalPlacement& placement, bool keepInSection, const std::optional<QString>& intent,
    const std::vector<qsizetype>* filledRows) const
{
    m_context.forgetEventGeometry(
        filledRows ? clipping.draggedEventIDs(*filledRows) : clipping.draggedEventIDs());
    const auto insert = [&](const DragClipping& events) {
        // A commit may insert a copy of the clipping: its rows are found anew.
        m_context.trackMap->insertDraggedEvents(
            events, placement, keepInSection, &events == &clipping ? filledRows : nullptr);
    };
    // Without an intent only the track map changes. With one, the insertion runs inside the
    // update, after the events are stored; final is not null there because a clipping is passed.
    if (!intent)
        insert(clipping);
    else
        commit(*intent, &clipping, [&](const DragClipping* final) { insert(*final); });
    m_context.invalidateAll();
}

// Earlier steps without an intent wrote no events to the document, so there is nothing to undo in
// it.
void EventDragging::cancelEventDrag(const DragClipping& clipping) const
{
    forgetGeometry(clipping);
    m_context.rebuildTrackMap();
    m_context.invalidateAll();
}

// Gives the chosen edge of all dragged events the same date, found from x, and leaves the opposite
// edge alone.
DragClipping EventDragging::resizeDraggedEvents(
    LayoutEdge edge, const DragClipping& clipping, const std::optional<QString>& intent, double x) const
{
    const TimeLayout& time = *m_context.time;
    const DateDragSnapping snapping(clipping.policy.snapRadius, std::nullopt, time);
    // The start edge's rounding serves both edges.
    const DateDragSnapping::Result snapped
        = snapping.snap(LayoutEdge::start, clipping.policy.isSnapping(), x);
    // Taken before the change, to tell below whether the resize had an effect.
    const std::optional<DateRange> before = clipping.draggedDateRange();

    const TimeContext& context = time.timeContext();
    DragClipping resized = clipping;
    // Never shorter than one day (one year outside the day-precise zone).
    resized.mapPositionableEvents([&](const PositionableEvent& event) {
        PositionableEvent changed = event;
        // An end dragged before the start stops at the start rounded later; a start dragged past
        // the end stops at the end rounded earlier.
        if (edge == LayoutEdge::end)
            changed.end = std::max(
                snapped.date, context.roundedToPrecision(TimeContext::Direction::later, event.date));
        else
            changed.date = std::min(
                snapped.date, context.roundedToPrecision(TimeContext::Direction::earlier, event.end));
        return changed;
    });
    // A snap that leaves the overall date range as it was is not reported.
    resized.lastMoveDidSnap = snapped.snapped && resized.draggedDateRange() != before;

    // The new lengths can create or remove overlaps, so tracks are rebuilt. This precedes the
    // commit, which reads its track numbers from the map and therefore needs no track change of
    // its own.
    m_context.trackMap->rootTrackGroup.rebuildTracks(
        byIdentifier(resized), resized.policy.trackPolicy, resized.initialOverlaps);
    forgetGeometry(resized);
    if (intent)
        commit(*intent, &resized, [](const DragClipping*) {});
    m_context.invalidateAll();
    return resized;
}

void EventDragging::moveEventsVertically(const QSet<EventID>& ids, UpOrDown direction,
    EventInjectionTrackPolicy trackPolicy, const std::optional<QString>& intent) const
{
    for (const EventID& id : ids) {
        // One locked event refuses the move for the whole selection, before the map is touched.
        // Identifiers the document does not know do not block it.
        const std::optional<Event> event = m_context.document->events().lookup(id);
        if (event && event->isLocked)
            return;
    }
    m_context.trackMap->moveEventsVertically(ids, direction, trackPolicy);
    // Dates are unchanged, so no clipping is passed and the commit writes only track numbers.
    if (intent)
        commit(*intent, nullptr, [](const DragClipping*) {});
}

// Takes the dates as they stand in the clipping, so they must be moved before this call.
void EventDragging::nudgeEvents(
    const DragClipping& clipping, const std::optional<QString>& intent, const DraggedRows* rows) const
{
    // The lookup points into the clipping instead of copying its events; it lives only for this
    // call, during which the clipping is constant.
    m_context.trackMap->rootTrackGroup.rebuildTracks(byIdentifierInPlace(clipping),
        clipping.policy.trackPolicy, clipping.initialOverlaps, rows ? &rows->lists : nullptr);
    if (intent)
        commit(*intent, &clipping, [](const DragClipping*) {});
    m_context.invalidateAll();
}

EventStyle EventDragging::effectiveEventStyle(const PositionedEvent& event) const
{
    const TimelineDocument& document = *m_context.document;
    const PositionableEvent& pe = event.positionableEvent;
    const DocumentTheme& theme = document.theme();
    // The style is looked up by the style identifier, so a copy shows its source's style while
    // being dragged. Without an explicit style, the theme's default for points or spans applies.
    const EventStyle own
        = theme.explicitEventStyle(pe.eventStyleID()).value_or(theme.defaultEventStyle(pe.isPoint()));
    // The section is asked of the positioned event, not of the event stored in the document.
    return document.effectiveEventStyle(own, pe.durationType(), event.sectionID());
}

} // namespace vellumark
