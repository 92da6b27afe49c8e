/*
 * Packs a hit-test answer into one value: a std::variant over small structs, each carrying just
 * what identifies its target, such as an ID, an edge or a column. Code that tests a point returns
 * one of these structs, which converts to MouseHit implicitly, and the receiver asks is() or as()
 * for the case it handles. The background cases hold no data, because the kind of place is the
 * whole answer. Hits compare by value.
 */
#pragma once

#include <VellumarkCore/elements/DocumentElementID.h>
#include <VellumarkCore/elements/EmbeddedObject.h>
#include <VellumarkCore/elements/Event.h>
#include <VellumarkCore/elements/Section.h>
#include <VellumarkCore/layout/images/ImageResizeHandle.h>
#include <VellumarkCore/layout/records/LayoutEdge.h>
#include <VellumarkCore/layout/text/ActiveRegion.h>

#include <Platform/geometry/Point.h>

#include <QString>

#include <variant>

namespace vellumark {

// What lies under a point of the timeline: the answer of every hit test of
// the canvas (timeline view, left panel, section headers, across-top
// overlay), from which the window's mouse handling steers.
struct MouseHit {
    // Inside MouseHit this name hides the document's own Event, so the ID's type argument must be
    // spelled vellumark::Event. EmbeddedObject below needs the same qualification.
    struct Event {
        DocumentElementID<vellumark::Event> eventID;
        bool operator==(const Event&) const = default;
    };
    struct EventResizeZone {
        DocumentElementID<vellumark::Event> eventID;
        LayoutEdge edge = LayoutEdge::start;
        bool operator==(const EventResizeZone&) const = default;
    };
    struct EventActiveRegion {
        DocumentElementID<vellumark::Event> eventID;
        ActiveRegion action;
        bool operator==(const EventActiveRegion&) const = default;
    };
    struct SectionHeader {
        DocumentElementID<Section> sectionID;
        bool operator==(const SectionHeader&) const = default;
    };
    struct SectionActiveRegion {
        DocumentElementID<Section> sectionID;
        ActiveRegion action;
        bool operator==(const SectionActiveRegion&) const = default;
    };
    struct HeaderColumnResizeZone {
        int column = 0;
        bool operator==(const HeaderColumnResizeZone&) const = default;
    };
    struct EmbeddedObject {
        DocumentElementID<vellumark::EmbeddedObject> id;
        Point centeredAt;
        bool operator==(const EmbeddedObject&) const = default;
    };
    struct EmbeddedObjectResizeHandle {
        DocumentElementID<vellumark::EmbeddedObject> id;
        ImageResizeHandle handle = ImageResizeHandle::nw;
        bool operator==(const EmbeddedObjectResizeHandle&) const = default;
    };
    struct None {
        bool operator==(const None&) const = default;
    };
    struct DocumentBodyBackground {
        bool operator==(const DocumentBodyBackground&) const = default;
    };
    struct LeftPanelBackground {
        bool operator==(const LeftPanelBackground&) const = default;
    };
    struct TimeIndexBackground {
        bool operator==(const TimeIndexBackground&) const = default;
    };

    using Value = std::variant<Event, EventResizeZone, EventActiveRegion, SectionHeader, SectionActiveRegion,
        HeaderColumnResizeZone, EmbeddedObject, EmbeddedObjectResizeHandle, None, DocumentBodyBackground,
        LeftPanelBackground, TimeIndexBackground>;

    // Without this initializer the variant would default to its first alternative, an Event with a
    // default ID, instead of no hit.
    Value value = None {};

    MouseHit() = default;
    template <class Case>
    requires std::is_constructible_v<Value, Case> MouseHit(
        Case c) // NOLINT: implicit, so that a case reads as the hit itself
        : value(std::move(c))
    {
    }

    template <class Case> bool is() const { return std::holds_alternative<Case>(value); }
    // Null when the hit holds another case. The pointer points into this hit, so it must not
    // outlive it or be kept across an assignment.
    template <class Case> const Case* as() const { return std::get_if<Case>(&value); }

    // "event E1", "resize edge end of event E1", "header of section S2", ...
    QString debugDescription() const;

    // Equal means the same case with equal fields: one embedded object reported with two different
    // centeredAt points gives unequal hits.
    bool operator==(const MouseHit&) const = default;
};

} // namespace vellumark
