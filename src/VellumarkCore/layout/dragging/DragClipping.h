#pragma once

#include "VellumarkCore/layout/dragging/DragPolicy.h"
#include "VellumarkCore/layout/records/PositionableEvent.h"

#include <Platform/geometry/Point.h>
#include <VellumarkCore/dates/DateRange.h>
#include <VellumarkCore/dates/DateValue.h>
#include <VellumarkCore/elements/DocumentElementIDPair.h>

#include <QList>
#include <QSet>

#include <functional>
#include <optional>
#include <vector>

namespace vellumark {

class TimeLayout;
struct DateDragSnapping;
class TimelineDocument;

// The state of one drag of events on the canvas: the dragged events by the
// row they came from, with their dates when the drag began and now, where
// the drag began and its rules. Also carries keyboard nudges and pasted
// events. Every step computes the dates from the initial ones, so steps do
// not accumulate rounding.
struct DragClipping {
    using EventID = DocumentElementID<Event>;
    using EventIDPair = DocumentElementIDPair<Event>;

    struct DraggingEvent {
        // As drawn during the drag, with its current dates. eventStyleID
        // names the event whose style it is drawn with (the source of a copy).
        PositionableEvent pe;
        DateValue initialDate = DateValue::placeholder;
        DateValue initialEnd = DateValue::placeholder;

        bool operator==(const DraggingEvent&) const = default;
    };

    // One row per shown track from the first holding a dragged event to the
    // last, top to bottom; rows in between may be empty.
    QList<QList<DraggingEvent>> eventsByTrack;
    // Layout coordinates; for a new event (anchor x, 0).
    Point initialAnchorLocation;
    // From the top of the topmost dragged box to the anchor's y.
    double anchorYOffset = 0.0;
    // Dragged events and row neighbours that already overlapped when the
    // drag began: they may keep sharing a row.
    QSet<EventIDPair> initialOverlaps;
    DragPolicy policy;
    // The dragged events are copies with fresh identifiers.
    bool containsClonedEvents = false;
    // The last step changed a date and a snap took part in it.
    bool lastMoveDidSnap = false;

    // The indexes of the rows holding events, ascending. Serves the calls
    // below that take it while no row is emptied or filled.
    std::vector<qsizetype> filledRows() const;
    // The same, kept with the clipping for the next call (a drag asks at
    // every step): found again only when the rows were written since.
    // A reference into a row taken before the call must not be written
    // through after it.
    const std::vector<qsizetype>& keptFilledRows();

    // Row after row.
    QList<EventID> draggedEventIDs() const;
    QList<EventID> draggedEventIDs(const std::vector<qsizetype>& filledRows) const;
    QList<PositionableEvent> draggedEvents() const;
    qsizetype draggedEventCount() const;
    // Whether exactly one event is dragged, found without counting them all.
    bool hasOneDraggedEvent() const;
    bool containsLockedEvents() const;
    std::optional<DateValue> earliestDate() const;
    std::optional<DateValue> latestEnd() const;
    std::optional<DateRange> draggedDateRange() const;
    // The earliest event of the first row (by start, end, identifier).
    std::optional<EventID> leadingEventID() const;

    // One step in time to pointer x; whether any date changed.
    bool moveHorizontally(const TimeLayout& timeLayout, double x);
    bool moveHorizontally(const TimeLayout& timeLayout, double x, const std::vector<qsizetype>& filledRows);
    // The dragging event moved by dx points, snapped under this policy;
    // whether a snap took part.
    std::pair<DraggingEvent, bool> movedEvent(
        const DraggingEvent& event, const TimeLayout& timeLayout, double dx) const;

    // A transform that answers an event of another identifier leaves that
    // event as it was. Initial dates stay.
    void mapPositionableEvents(const std::function<PositionableEvent(const PositionableEvent&)>& transform);
    void modifyDraggingEvents(const std::function<void(DraggingEvent&)>& body);

    // Fresh "E" identifiers, one per event in row order; the style still
    // comes from the source event.
    void cloneEvents(TimelineDocument& document);
    // Writes the dragged events into a working copy (updating, or creating
    // the ones it lacks), for the caller to commit.
    void moveEvents(TimelineDocument& workingCopy) const;

    bool operator==(const DragClipping&) const = default;

private:
    // The rows holding events, found in `rows`: a list that shares its
    // storage with eventsByTrack while no row was written, since a write
    // through eventsByTrack parts the two. Not part of the clipping's value.
    struct FilledRowsRecord {
        QList<QList<DraggingEvent>> rows;
        std::vector<qsizetype> filled;

        bool isOf(const QList<QList<DraggingEvent>>& list) const
        {
            return !rows.isEmpty() && rows.constData() == list.constData() && rows.size() == list.size();
        }
        bool operator==(const FilledRowsRecord&) const { return true; }
    };
    FilledRowsRecord m_filledRows;

    struct MovedDates {
        DateValue date;
        DateValue end;
        bool snapped = false;
    };
    std::pair<DraggingEvent, bool> movedEvent(const DraggingEvent& event, const TimeLayout& timeLayout,
        const DateDragSnapping& snapping, double dx) const;
    MovedDates movedDates(const DraggingEvent& event, const TimeLayout& timeLayout,
        const DateDragSnapping& snapping, double dx) const;
};

} // namespace vellumark
