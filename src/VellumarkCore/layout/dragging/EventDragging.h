#pragma once

#include "VellumarkCore/layout/dragging/DragClipping.h"
#include "VellumarkCore/layout/dragging/EventInjectionTrackPolicy.h"
#include "VellumarkCore/layout/placement/NewEventVerticalPlacement.h"
#include "VellumarkCore/layout/records/LayoutEdge.h"
#include "VellumarkCore/layout/records/PositionedEvent.h"
#include "VellumarkCore/layout/records/PositionedSection.h"

#include <VellumarkCore/elements/Event.h>
#include <VellumarkCore/styles/EventStyle.h>

#include <Platform/geometry/Point.h>
#include <ReZerere/richtext/RichText.h>
#include <ReZerere/values/SharedEnumerations.h>

#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace vellumark {

class TimeLayout;
class TimelineDocument;
class TrackMap;
struct DraggedRows;

// Moving events on the canvas with the mouse and the keyboard. A live step
// (no intent) changes only the layout's track map and forgets the dragged
// events' cached geometry; a committed step (an intent) also writes the
// events and the track numbers into a working copy of the document and
// commits it as one undoable edit.
class EventDragging {
public:
    using EventID = DocumentElementID<Event>;
    using SectionID = DocumentElementID<Section>;

    // The layout state the operations read and change; all must outlive
    // the operations.
    struct Context {
        TimelineDocument* document = nullptr;
        TrackMap* trackMap = nullptr;
        const TimeLayout* time = nullptr;
        std::function<std::optional<PositionedEvent>(const EventID&)> positionedEvent;
        std::function<std::optional<PositionedSection>(const SectionID&)> positionedSection;
        // Drops the cached geometry of the events, to be measured again.
        std::function<void(const QList<EventID>&)> forgetEventGeometry;
        // Invalidates the whole layout.
        std::function<void()> invalidateAll;
        // Rebuilds the track map from the document under the layout's filter.
        std::function<void()> rebuildTrackMap;
    };

    explicit EventDragging(Context context);

    // Puts a new event into the working copy and the track map (for the
    // caller to commit); false when its dates cannot be computed.
    bool placeNewEvent(
        const Event& event, const NewEventVerticalPlacement& placement, TimelineDocument& workingCopy) const;

    DragClipping newEventDragClipping(const std::optional<RichText>& title, bool isPoint,
        EventInjectionTrackPolicy trackPolicy, std::optional<HorizontalOrVertical> constraint,
        double snapRadius, double x) const;
    DragClipping beginDraggingEvents(const QList<EventID>& ids, EventInjectionTrackPolicy trackPolicy,
        std::optional<HorizontalOrVertical> constraint, double x, double y, double snapRadius) const;
    // With `rows`, also where the events were taken from, for a nudge.
    DragClipping dragClipping(const QList<EventID>& ids, EventInjectionTrackPolicy trackPolicy,
        std::optional<HorizontalOrVertical> constraint, double x, double y, double snapRadius,
        DraggedRows* rows = nullptr) const;

    // The clipping of a keyboard nudge, with where its events were taken
    // from. A nudge has no pointer: the anchor and its offset are left at
    // zero, which spares looking up every event's box.
    DragClipping nudgeClipping(
        const QList<EventID>& ids, EventInjectionTrackPolicy trackPolicy, DraggedRows& rows) const;

    DragClipping dragEvents(const DragClipping& clipping, bool keepInSection,
        const std::optional<QString>& intent, Point pointer) const;
    // The same with a clipping the caller gives up: a step then changes its
    // lists in place rather than copying them.
    DragClipping dragEvents(DragClipping&& clipping, bool keepInSection, const std::optional<QString>& intent,
        Point pointer) const;
    DragClipping placeDraggedEvents(const DragClipping& clipping, const NewEventVerticalPlacement& placement,
        bool keepInSection, const std::optional<QString>& intent) const;
    void cancelEventDrag(const DragClipping& clipping) const;
    DragClipping resizeDraggedEvents(
        LayoutEdge edge, const DragClipping& clipping, const std::optional<QString>& intent, double x) const;
    void moveEventsVertically(const QSet<EventID>& ids, UpOrDown direction,
        EventInjectionTrackPolicy trackPolicy, const std::optional<QString>& intent) const;
    // The dragged events already carry their nudged dates. `rows`, where
    // dragClipping took them from, spare a search of the whole map; the map
    // must be as it was then.
    void nudgeEvents(const DragClipping& clipping, const std::optional<QString>& intent,
        const DraggedRows* rows = nullptr) const;

    // Moves pasted events (already in the working copy) as a drag to the
    // point would: the anchor's x onto the point's, the point's y choosing
    // sections and tracks. Writes dates, sections and track numbers into the
    // copy, for the caller to commit; the moved clipping.
    DragClipping placeClipping(
        const DragClipping& clipping, Point point, TimelineDocument& workingCopy) const;
    // The same with the events' own dates, as new tracks at the end of the section.
    void placeClippingAtEndOfSection(
        const DragClipping& clipping, const SectionID& section, TimelineDocument& workingCopy) const;

    // The style a dragged or placed event is drawn with; a copy is drawn
    // with its source's until committed.
    EventStyle effectiveEventStyle(const PositionedEvent& event) const;

private:
    void forgetGeometry(const DragClipping& clipping) const;
    // `filledRows`: the clipping's DragClipping::filledRows, when known.
    void placeDraggedEventsOf(const DragClipping& clipping, const NewEventVerticalPlacement& placement,
        bool keepInSection, const std::optional<QString>& intent,
        const std::vector<qsizetype>* filledRows = nullptr) const;
    // One undoable edit: the dragged events (when given), the track change,
    // the tidied tree and its numbers.
    void commit(const QString& intent, const DragClipping* clipping,
        const std::function<void(const DragClipping*)>& changeTracks) const;

    Context m_context;
};

} // namespace vellumark
