#pragma once

#include <ReZerere/reactive/Binding.h>

#include <Platform/publish/Publisher.h>

#include <functional>
#include <memory>
#include <optional>

namespace vellumark {

// A binding over a published value: reads and writes through the owner's
// functions and reports each later value the publisher sends (the value it
// sends on subscribing is the starting point, not a change; every later one
// counts, equal or not, so T needs no comparison).
template <class T>
Binding<T> publishedBinding(std::function<T()> get, std::function<void(T)> set, Publisher<T> published)
{
    return Binding<T>(std::move(get), std::move(set), [published](ChangeReaction<T> reaction) {
        auto last = std::make_shared<std::optional<T>>();
        return published.subscribe([reaction = std::move(reaction), last](const T& value) {
            const std::optional<T> before = *last;
            *last = value;
            if (before)
                reaction(*before, value);
        });
    });
}

// One field of a value behind a binding, as a binding of its own: writing it
// writes the whole value back in one assignment.
template <class Whole, class Part>
Binding<Part> fieldBinding(const Binding<Whole>& whole, Part Whole::*field)
{
    return Binding<Part>([whole, field] { return whole.get().*field; },
        [whole, field](Part value) {
            Whole changed = whole.get();
            changed.*field = std::move(value);
            whole.set(std::move(changed));
        },
        [whole, field](ChangeReaction<Part> reaction) {
            return whole.onChange([reaction = std::move(reaction), field](const Whole& before, const Whole& after) {
                if (!(before.*field == after.*field))
                    reaction(before.*field, after.*field);
            });
        });
}

} // namespace vellumark
