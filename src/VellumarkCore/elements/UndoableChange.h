#pragma once

#include <QString>

#include <concepts>
#include <optional>

namespace vellumark {

// A record that takes a change back, named by the intent of that change.
template <class R>
concept UndoRecord = requires(const R& record)
{
    {
        record.intent()
        } -> std::convertible_to<QString>;
};

// A change that can make the record taking it back, or nothing.
template <class C>
concept UndoableChange = UndoRecord<typename C::U> && requires(const C& change)
{
    {
        change.makeUndoRecord()
        } -> std::same_as<std::optional<typename C::U>>;
};

} // namespace vellumark
