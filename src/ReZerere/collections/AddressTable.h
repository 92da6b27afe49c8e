#pragma once

#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

namespace vellumark {

// A table keyed by address, sized once for at most so many keys, for a walk
// of a large structure that wants a small share of what it passes: most
// addresses asked about are absent, and a filter of eight bits per slot,
// small enough to stay in the cache, turns most of those away before a slot
// is read. Slots are placed by the address's bits spread by Fibonacci
// hashing (heap addresses differ in their middle bits) and probed linearly.
// Inserting a key again replaces its value. Without a value, a set. Keys
// are not null.
template <class Pointee, class Value = void> class AddressTable {
    struct Empty { };
    using Stored = std::conditional_t<std::is_void_v<Value>, Empty, Value>;

public:
    explicit AddressTable(qsizetype most)
    {
        std::size_t slots = 16;
        while (slots < std::size_t(most) * 2)
            slots *= 2;
        m_mask = slots - 1;
        m_slots.assign(slots, Slot());
        m_filter.assign(slots / 8, 0);
    }

    qsizetype size() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }

    void insert(const Pointee* key, Stored value = Stored())
    {
        const std::uint64_t mixed = mix(key);
        const std::size_t bit = filterBit(mixed);
        m_filter[bit / 64] |= std::uint64_t(1) << (bit % 64);
        for (std::size_t i = slotOf(mixed);; i = (i + 1) & m_mask) {
            Slot& slot = m_slots[i];
            if (!slot.key)
                ++m_size;
            if (!slot.key || slot.key == key) {
                slot = { key, std::move(value) };
                return;
            }
        }
    }

    // The value of a key, or null for one not inserted.
    const Stored* find(const Pointee* key) const
    {
        if (!key)
            return nullptr;
        const std::uint64_t mixed = mix(key);
        const std::size_t bit = filterBit(mixed);
        if (!(m_filter[bit / 64] & (std::uint64_t(1) << (bit % 64))))
            return nullptr;
        for (std::size_t i = slotOf(mixed);; i = (i + 1) & m_mask) {
            const Slot& slot = m_slots[i];
            if (slot.key == key)
                return &slot.value;
            if (!slot.key)
                return nullptr;
        }
    }

    bool contains(const Pointee* key) const { return find(key) != nullptr; }

private:
    struct Slot {
        const Pointee* key = nullptr;
        [[no_unique_address]] Stored value {};
    };

    static std::uint64_t mix(const Pointee* key)
    {
        return std::uint64_t(reinterpret_cast<std::uintptr_t>(key)) * 0x9E3779B97F4A7C15ull;
    }
    std::size_t slotOf(std::uint64_t mixed) const { return std::size_t(mixed >> 32) & m_mask; }
    // Other bits than the slot's, so that keys sharing a slot rarely share a bit.
    std::size_t filterBit(std::uint64_t mixed) const { return std::size_t(mixed >> 24) & (m_filter.size() * 64 - 1); }

    std::vector<Slot> m_slots;
    std::vector<std::uint64_t> m_filter;
    std::size_t m_mask = 0;
    qsizetype m_size = 0;
};

} // namespace vellumark
