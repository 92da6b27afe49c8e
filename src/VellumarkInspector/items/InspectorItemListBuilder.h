#pragma once

#include "VellumarkInspector/items/InspectorItem.h"

#include <initializer_list>
#include <type_traits>

namespace vellumark {

// Assembles a module's items and gives each a structural identifier from
// its place: "0." and "1." for the statements of a block, "?." for an
// optional part, "l." and "r." for the branches of a choice, "[i]." for the
// passes of a loop. The identifiers stay the same across rebuilds as long
// as the structure does.
struct InspectorItemListBuilder {
    // One item with the empty identifier.
    template <InspectorItem Item> static InspectorItemList buildExpression(Item item)
    {
        return { AnyInspectorItem(QString(), std::move(item)) };
    }
    template <InspectorItem Item>
    static InspectorItemList buildExpression(InspectorItemWithDisplayAttributes<Item> wrapped)
    {
        return { AnyInspectorItem(QString(), std::move(wrapped.item), std::move(wrapped.displayAttributes)) };
    }
    static InspectorItemList buildBlock(const QList<InspectorItemList>& parts);
    static InspectorItemList buildOptional(const std::optional<InspectorItemList>& part);
    static InspectorItemList buildEitherFirst(const InspectorItemList& part);
    static InspectorItemList buildEitherSecond(const InspectorItemList& part);
    static InspectorItemList buildArray(const QList<InspectorItemList>& parts);
};

// The builder in statement form. A statement is an item list, or an item
// (wrapped or not) standing for its expression.
namespace ItemList {

inline InspectorItemList statement(InspectorItemList list) { return list; }
template <InspectorItem Item> InspectorItemList statement(Item item)
{
    return InspectorItemListBuilder::buildExpression(std::move(item));
}
template <InspectorItem Item> InspectorItemList statement(InspectorItemWithDisplayAttributes<Item> item)
{
    return InspectorItemListBuilder::buildExpression(std::move(item));
}

template <class... Statements> InspectorItemList block(Statements&&... statements)
{
    return InspectorItemListBuilder::buildBlock({ statement(std::forward<Statements>(statements))... });
}
// `part` runs only when the condition holds.
template <class Part> InspectorItemList optional(bool condition, Part&& part)
{
    if (!condition)
        return InspectorItemListBuilder::buildOptional(std::nullopt);
    return InspectorItemListBuilder::buildOptional(statement(std::forward<Part>(part)()));
}
// Only the branch taken runs.
template <class First, class Second> InspectorItemList either(bool condition, First&& first, Second&& second)
{
    return condition ? InspectorItemListBuilder::buildEitherFirst(statement(std::forward<First>(first)()))
                     : InspectorItemListBuilder::buildEitherSecond(statement(std::forward<Second>(second)()));
}
template <class Range, class Body> InspectorItemList array(const Range& range, Body&& body)
{
    QList<InspectorItemList> parts;
    for (const auto& element : range)
        parts.append(statement(body(element)));
    return InspectorItemListBuilder::buildArray(parts);
}

} // namespace ItemList

} // namespace vellumark
