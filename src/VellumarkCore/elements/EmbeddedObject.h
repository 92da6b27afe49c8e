#pragma once

#include "VellumarkCore/elements/DocumentElementID.h"

#include <ReZerereImages/ImageMetadata.h>
#include <ReZerereImages/LoadedImage.h>

#include <Platform/geometry/Point.h>
#include <ReZerere/values/Stringifiable.h>

#include <QList>
#include <QString>

#include <cstdint>
#include <memory>
#include <utility>

namespace vellumark {

struct Event;

// An image attached to an event: it hangs at the event's start, midpoint or
// end and is drawn at an offset from that point. A value; the image itself is
// shared, never copied.
struct EmbeddedObject {
    // Where on the event the object hangs. Stored as "start", "midpoint", "end".
    enum class PositionInEvent : std::uint8_t { start, midpoint, end };

    struct Anchor {
        DocumentElementID<Event> event = {};
        PositionInEvent position = PositionInEvent::start;

        bool operator==(const Anchor&) const = default;
    };

    DocumentElementID<EmbeddedObject> id = {};
    // Display width in points.
    double width = 0;
    Anchor anchor = {};
    Point offsetFromAnchor = defaultOffset();
    std::shared_ptr<const LoadedImage> image = nullptr;
    ImageMetadata imageMeta = {};

    static constexpr Point defaultOffset() { return { 40, 0 }; }

    // By identifier.
    static bool sortsBefore(const EmbeddedObject& a, const EmbeddedObject& b) { return a.id < b.id; }

    bool isAnchored(const DocumentElementID<Event>& event) const { return anchor.event == event; }
    EmbeddedObject withID(const DocumentElementID<EmbeddedObject>& newID) const;

    // Images are compared by their identifiers, not their pixels.
    bool operator==(const EmbeddedObject& other) const;
};

template <> struct EnumRawValues<EmbeddedObject::PositionInEvent> {
    static const QList<std::pair<EmbeddedObject::PositionInEvent, QString>>& table()
    {
        using P = EmbeddedObject::PositionInEvent;
        static const QList<std::pair<P, QString>> values {
            { P::start, QStringLiteral("start") },
            { P::midpoint, QStringLiteral("midpoint") },
            { P::end, QStringLiteral("end") },
        };
        return values;
    }
};

} // namespace vellumark
