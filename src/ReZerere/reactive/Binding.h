#pragma once

#include <Platform/publish/Subscription.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace vellumark {

// The reaction to a change of an observed value: the value before and after.
// Reactions never run for the initial value, only for later changes.
template <class T> using ChangeReaction = std::function<void(const T& oldValue, const T& newValue)>;

namespace detail {

// The reactions of one observed value. Delivery walks a snapshot, so a
// reaction may subscribe, cancel or write the value again while it runs.
template <class T> class ReactionList : public std::enable_shared_from_this<ReactionList<T>> {
public:
    Subscription add(ChangeReaction<T> reaction)
    {
        auto slot = std::make_shared<ChangeReaction<T>>(std::move(reaction));
        m_slots.push_back(slot);
        std::weak_ptr<ReactionList> weakList = this->shared_from_this();
        std::weak_ptr<ChangeReaction<T>> weakSlot = slot;
        return Subscription([weakList, weakSlot] {
            if (auto list = weakList.lock())
                list->remove(weakSlot.lock());
        });
    }

    void deliver(const T& oldValue, const T& newValue)
    {
        const auto snapshot = m_slots;
        for (const auto& slot : snapshot) {
            if (contains(slot))
                (*slot)(oldValue, newValue);
        }
    }

private:
    bool contains(const std::shared_ptr<ChangeReaction<T>>& slot) const
    {
        for (const auto& s : m_slots) {
            if (s == slot)
                return true;
        }
        return false;
    }
    void remove(const std::shared_ptr<ChangeReaction<T>>& slot) { std::erase(m_slots, slot); }

    std::vector<std::shared_ptr<ChangeReaction<T>>> m_slots;
};

} // namespace detail

// A two-way connection to a value that someone else owns: read it, write it,
// and (when the owner can tell) react to its changes. Controls edit their
// caller's values through bindings and never keep a copy of their own.
template <class T> class Binding {
public:
    using Observe = std::function<Subscription(ChangeReaction<T>)>;

    Binding(std::function<T()> get, std::function<void(T)> set, Observe observe = {})
        : m_get(std::move(get))
        , m_set(std::move(set))
        , m_observe(std::move(observe))
    {
    }

    // A binding that always reads the same value and ignores writes.
    static Binding constant(T value)
    {
        return Binding([value] { return value; }, [](T) {});
    }

    T get() const { return m_get(); }
    void set(T value) const { m_set(std::move(value)); }

    // Runs the reaction after each later change; nothing when the owner
    // cannot report changes.
    Subscription onChange(ChangeReaction<T> reaction) const
    {
        return m_observe ? m_observe(std::move(reaction)) : Subscription {};
    }

private:
    std::function<T()> m_get;
    std::function<void(T)> m_set;
    Observe m_observe;
};

// Writes only when the value differs, so that reactions answering each other
// stop after one round.
template <class T> bool writeIfChanged(const Binding<T>& binding, T value)
{
    if (binding.get() == value)
        return false;
    binding.set(std::move(value));
    return true;
}

} // namespace vellumark
