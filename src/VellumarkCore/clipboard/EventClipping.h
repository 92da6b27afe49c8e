#pragma once

#include <VellumarkCore/clipboard/ClippedProperties.h>
#include <VellumarkCore/clipboard/ClippingLeftOut.h>
#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/elements/EmbeddedObject.h>
#include <VellumarkCore/elements/Event.h>
#include <VellumarkCore/icons/PointIcon.h>
#include <VellumarkCore/layout/dragging/DragClipping.h>
#include <VellumarkCore/styles/EventStyle.h>

#include <QHash>
#include <QList>

#include <optional>

namespace vellumark {

class Layout;
class TimeLayout;
struct CocoaPasteboard;

// Copied events with what they need elsewhere: the style each had, the
// point shapes their styles name and the images attached to them. Made from
// a selection or a pasteboard payload, renewed for the document it goes
// into, then pasted into a working copy of that document.
struct EventClipping {
    using EventID = TimelineDocument::EventID;

    // From a selection: no section, and as track the number of the row group.
    QList<Event> events;
    QHash<EventID, EventStyle> eventStyles;
    // Never the built-in shapes when made from a selection.
    QList<PointIcon> pointShapes;
    QList<EmbeddedObject> attachments;
    // What a copy from a selection could not take along.
    ClippingLeftOut leftOut;
    // The definitions of the custom properties the events' values name, and
    // the document they were copied from. None for a payload that carries
    // no definitions (as written before they were carried), and in a
    // clipping renewed for the document it was copied from: the values are
    // then pasted as they are.
    std::optional<ClippedProperties> properties;

    // Grouped by the rows the layout shows them in; none for no identifiers.
    static std::optional<EventClipping> fromSelection(
        const QList<EventID>& ids, const TimelineDocument& document, Layout& layout);
    // The event payload of the pasteboard; none when there is none or it
    // cannot be read.
    static std::optional<EventClipping> fromPasteboard(const CocoaPasteboard& pasteboard);

    // Adds the event (once) with its style, its point shape and its images
    // (`anchored`: the document's images by the event they are anchored to).
    // A point shape without a picture gives way to the built-in shape, an
    // image without data is left out; both are counted in `leftOut`.
    void addSelectedEvent(const EventID& id, const TimelineDocument& document, std::int64_t track,
        const QHash<EventID, QList<EmbeddedObject>>& anchored);

    // Fresh identifiers allocated in the target; images follow their events.
    // Renewed for the document it was copied from, it keeps no properties.
    EventClipping renewingIDs(TimelineDocument& target) const;
    // Dates computed in the target's time context; throws DateFormulaError.
    EventClipping recomputingDates(const TimelineDocument& target) const&;
    // The same, computed in place of this clipping's events.
    EventClipping recomputingDates(const TimelineDocument& target) &&;
    // Inserts everything into the working copy, without a section, and
    // answers the drag clipping of the events that have a track, anchored at
    // the earliest start; none without events. With properties, the values
    // go to the copy's properties of the same name and a type that holds
    // them, and those it lacks are added to it (CustomPropertyTransfer).
    // Without, each value takes the type of the copy's property it names
    // where it reads as one. A value that finds no property to hold it is
    // left out and counted in `valuesLeftOut`.
    std::optional<DragClipping> paste(TimelineDocument& workingCopy, const TimeLayout& timeLayout,
        qsizetype* valuesLeftOut = nullptr) const;

    bool operator==(const EventClipping&) const = default;
};

} // namespace vellumark
