/*
 * Names the place in a document that an inspector item reads or writes, as a tagged value that can
 * be compared and hashed. A factory puts a typed path into a variant, and the variant's index is
 * the tag that which() casts to DocumentPropertyCase. A writable property becomes its read-only
 * counterpart through readable(), with the case and the path's identity unchanged. Equality and
 * hashing go by those identities, not by the callables that do the reading, and both records share
 * one hash helper.
 */
#pragma once

#include "VellumarkInspector/items/KeyPath.h"

#include <VellumarkCore/elements/DocumentMetadataKey.h>
#include <VellumarkCore/elements/EmbeddedObject.h>
#include <VellumarkCore/elements/Event.h>
#include <VellumarkCore/elements/Section.h>
#include <VellumarkCore/layout/records/PositionedEvent.h>
#include <VellumarkCore/styles/DocumentStyle.h>
#include <VellumarkCore/styles/EmbeddedImageStyle.h>
#include <VellumarkCore/styles/EventStyle.h>
#include <VellumarkCore/styles/SectionStyle.h>
#include <VellumarkCore/styles/TimeIndexStyle.h>
#include <VellumarkCore/time/TimeContext.h>

#include <variant>

namespace vellumark {

// A design of the time index named by identifier, and a path into it.
template <template <class, class> class Path, class Value> struct TimeIndexStylePath {
    TimeIndexStyle::ID styleID;
    Path<TimeIndexStyle, Value> path;

    // Both parts count: the same field path in two designs makes two different properties.
    bool operator==(const TimeIndexStylePath&) const = default;
};

// The cases in order: metadata, documentStyle, timeIndexStyle, timeContext,
// event, eventStyle, section, sectionStyle, embeddedObject,
// embeddedImageStyle; readable properties add positionedEvent.
enum class DocumentPropertyCase {
    metadata,
    documentStyle,
    timeIndexStyle,
    timeContext,
    event,
    eventStyle,
    section,
    sectionStyle,
    embeddedObject,
    embeddedImageStyle,
    // Last, so that the ten cases before it have the same index in the readable and the writable
    // variant.
    positionedEvent,
};

// The order decides what which() answers: Path<EventStyle, Value> sits at index 5, the number of
// eventStyle in the enum. Moving or inserting an alternative without the same change in the enum
// and in the readable list below would make which() name the wrong case. Each alternative must
// also remain a distinct type, because the factories let the variant pick the case from the
// argument's type.
template <template <class, class> class Path, class Value>
using DocumentPropertyCases = std::variant<DocumentMetadataKey, Path<DocumentStyle, Value>,
    TimeIndexStylePath<Path, Value>, Path<TimeContext, Value>, Path<Event, Value>, Path<EventStyle, Value>,
    Path<Section, Value>, Path<SectionStyle, Value>, Path<EmbeddedObject, Value>,
    Path<EmbeddedImageStyle, Value>>;

// Repeats the ten cases in the same order, then adds positionedEvent at index 10. readable()
// relies on this match to land on the same case.
template <class Value>
using ReadableDocumentPropertyCases = std::variant<DocumentMetadataKey, KeyPath<DocumentStyle, Value>,
    TimeIndexStylePath<KeyPath, Value>, KeyPath<TimeContext, Value>, KeyPath<Event, Value>,
    KeyPath<EventStyle, Value>, KeyPath<Section, Value>, KeyPath<SectionStyle, Value>,
    KeyPath<EmbeddedObject, Value>, KeyPath<EmbeddedImageStyle, Value>, KeyPath<PositionedEvent, Value>>;

// What an item reads: a place in the document, or in every selected element
// of one kind. Equal when case and payload are equal.
template <class Value> struct DocumentProperty {
    using ValueType = Value;
    ReadableDocumentPropertyCases<Value> payload;

    // The key is not tied to Value, so whoever builds the property chooses the value type that
    // goes with it.
    static DocumentProperty metadata(DocumentMetadataKey key) { return { std::move(key) }; }
    static DocumentProperty documentStyle(KeyPath<DocumentStyle, Value> path) { return { std::move(path) }; }
    static DocumentProperty timeIndexStyle(TimeIndexStyle::ID id, KeyPath<TimeIndexStyle, Value> path)
    {
        // A bare path into TimeIndexStyle is not an alternative of the variant; it has to be
        // paired with the design's identifier first.
        return { TimeIndexStylePath<KeyPath, Value> { std::move(id), std::move(path) } };
    }
    static DocumentProperty timeContext(KeyPath<TimeContext, Value> path) { return { std::move(path) }; }
    static DocumentProperty event(KeyPath<Event, Value> path) { return { std::move(path) }; }
    static DocumentProperty eventStyle(KeyPath<EventStyle, Value> path) { return { std::move(path) }; }
    static DocumentProperty section(KeyPath<Section, Value> path) { return { std::move(path) }; }
    static DocumentProperty sectionStyle(KeyPath<SectionStyle, Value> path) { return { std::move(path) }; }
    static DocumentProperty embeddedObject(KeyPath<EmbeddedObject, Value> path) { return { std::move(path) }; }
    static DocumentProperty embeddedImageStyle(KeyPath<EmbeddedImageStyle, Value> path)
    {
        return { std::move(path) };
    }
    static DocumentProperty positionedEvent(KeyPath<PositionedEvent, Value> path) { return { std::move(path) }; }

    DocumentPropertyCase which() const { return DocumentPropertyCase(payload.index()); }
    // Paths compare by identity alone, so two computed paths given the same identity string are
    // equal even if their functions differ. Each computation therefore needs an identity of its
    // own.
    bool operator==(const DocumentProperty&) const = default;
};

// What an item writes: the first ten cases, with writable paths.
template <class Value> struct WritableDocumentProperty {
    using ValueType = Value;
    DocumentPropertyCases<FieldPath, Value> payload;

    static WritableDocumentProperty metadata(DocumentMetadataKey key) { return { std::move(key) }; }
    static WritableDocumentProperty documentStyle(FieldPath<DocumentStyle, Value> path)
    {
        return { std::move(path) };
    }
    static WritableDocumentProperty timeIndexStyle(TimeIndexStyle::ID id, FieldPath<TimeIndexStyle, Value> path)
    {
        return { TimeIndexStylePath<FieldPath, Value> { std::move(id), std::move(path) } };
    }
    static WritableDocumentProperty timeContext(FieldPath<TimeContext, Value> path) { return { std::move(path) }; }
    static WritableDocumentProperty event(FieldPath<Event, Value> path) { return { std::move(path) }; }
    static WritableDocumentProperty eventStyle(FieldPath<EventStyle, Value> path) { return { std::move(path) }; }
    static WritableDocumentProperty section(FieldPath<Section, Value> path) { return { std::move(path) }; }
    static WritableDocumentProperty sectionStyle(FieldPath<SectionStyle, Value> path)
    {
        return { std::move(path) };
    }
    static WritableDocumentProperty embeddedObject(FieldPath<EmbeddedObject, Value> path)
    {
        return { std::move(path) };
    }
    static WritableDocumentProperty embeddedImageStyle(FieldPath<EmbeddedImageStyle, Value> path)
    {
        return { std::move(path) };
    }

    // With ten alternatives the index stops at 9, so positionedEvent is never the answer here.
    DocumentPropertyCase which() const { return DocumentPropertyCase(payload.index()); }

    // The readable property of the same case and payload.
    DocumentProperty<Value> readable() const
    {
        // readOnly() keeps the identity and captures its own copy of the access path, so the
        // result does not depend on this object's lifetime. A path made from a member pointer ends
        // up equal to a KeyPath made from that same pointer.
        return std::visit(
            [](const auto& case_) -> DocumentProperty<Value> {
                using Case = std::decay_t<decltype(case_)>;
                // Two cases need their own branch: the metadata key has no path to convert, and
                // the time index case must carry its styleID along. The other eight are plain
                // paths.
                if constexpr (std::is_same_v<Case, DocumentMetadataKey>)
                    return { case_ };
                else if constexpr (std::is_same_v<Case, TimeIndexStylePath<FieldPath, Value>>)
                    return { TimeIndexStylePath<KeyPath, Value> { case_.styleID, case_.path.readOnly() } };
                else
                    return { case_.readOnly() };
            },
            payload);
    }
    bool operator==(const WritableDocumentProperty&) const = default;
};

namespace detail {
// Hashes the same parts that equality looks at, so a path contributes its identity and never its
// callable.
template <class Payload> size_t hashPayload(const Payload& payload, size_t seed)
{
    return std::visit(
        [seed](const auto& case_) -> size_t {
            using Case = std::decay_t<decltype(case_)>;
            // The styleID test recognises the time index case in both its KeyPath and its
            // FieldPath form, which lets one helper serve both variants.
            if constexpr (std::is_same_v<Case, DocumentMetadataKey>)
                return qHash(case_, seed);
            else if constexpr (requires { case_.styleID; })
                return qHashMulti(seed, case_.styleID.rawValue(), case_.path.identity());
            else
                return qHash(case_.identity(), seed);
        },
        payload);
}
} // namespace detail

// The case's position, then the payload.
template <class Value> size_t qHash(const DocumentProperty<Value>& property, size_t seed = 0) noexcept
{
    // The hashed index becomes the seed for the payload, so an event path starts from 4 and a
    // section path from 6.
    return detail::hashPayload(property.payload, qHash(int(property.payload.index()), seed));
}
// Gives the same hash as the property's readable() form, since index and identity are the same in
// both.
template <class Value> size_t qHash(const WritableDocumentProperty<Value>& property, size_t seed = 0) noexcept
{
    return detail::hashPayload(property.payload, qHash(int(property.payload.index()), seed));
}

} // namespace vellumark
