#pragma once

#include "VellumarkCore/elements/DocumentElementID.h"

#include <QSet>
#include <QString>

#include <concepts>
#include <optional>

namespace vellumark {

// Every element kind: compared by value, identified by an identifier of its
// own kind, and ordered in its collection by sortsBefore.
template <class E>
concept DocumentElement = std::equality_comparable<E> && requires(const E& element)
{
    {
        element.id
        } -> std::convertible_to<DocumentElementID<E>>;
    {
        E::sortsBefore(element, element)
        } -> std::same_as<bool>;
};

// Kinds nested under a parent of the same kind.
template <class E>
concept HierarchicalDocumentElement
    = DocumentElement<E> && requires(const E& element, const std::optional<DocumentElementID<E>>& parent)
{
    {
        element.parentID
        } -> std::convertible_to<std::optional<DocumentElementID<E>>>;
    {
        element.withParentID(parent)
        } -> std::same_as<E>;
};

// Kinds that carry tags.
template <class E>
concept TaggableDocumentElement = requires(const E& element)
{
    {
        element.tags
        } -> std::convertible_to<QSet<QString>>;
};

} // namespace vellumark
