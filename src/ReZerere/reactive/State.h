#pragma once

#include <ReZerere/reactive/Binding.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace vellumark {

// A value owned by a view or dialog whose changes can be observed. Writing an
// equal value stores nothing and tells no one, so two reactions that keep a
// pair of values in step settle after one round. Copies are the same state
// (a handle), so a binding made from it stays valid while any copy lives.
// Main thread only, like the widgets that own it.
template <class T> class State {
public:
    explicit State(T initial = T {})
        : m_core(std::make_shared<Core>(std::move(initial)))
    {
    }

    const T& get() const { return m_core->value; }

    void set(T value) const
    {
        if (m_core->value == value)
            return;
        T old = std::exchange(m_core->value, std::move(value));
        m_core->reactions->deliver(old, m_core->value);
    }

    Subscription onChange(ChangeReaction<T> reaction) const
    {
        return m_core->reactions->add(std::move(reaction));
    }

    // A binding that reads and writes this state and reports its changes.
    Binding<T> binding() const
    {
        State state = *this;
        return Binding<T>([state] { return state.get(); }, [state](T value) { state.set(std::move(value)); },
            [state](ChangeReaction<T> reaction) { return state.onChange(std::move(reaction)); });
    }

private:
    struct Core {
        explicit Core(T initial)
            : value(std::move(initial))
        {
        }
        T value;
        std::shared_ptr<detail::ReactionList<T>> reactions = std::make_shared<detail::ReactionList<T>>();
    };
    std::shared_ptr<Core> m_core;
};

} // namespace vellumark
