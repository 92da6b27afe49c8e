#pragma once

#include "VellumarkCore/elements/OpenAddressedRun.h"

#include <QHashFunctions>
#include <QtGlobal>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

namespace vellumark {

// A map from identifier to value for a table that holds an entry per event
// and is read on every pass: the entries lie one after another in an array,
// found through open-addressed slots of 8 bytes (a part of the key's hash
// and the entry's place). A hash table of nodes would spend twice the slots
// and room for entries its buckets may yet take.
//
// Iterators are places in the array: they stay valid through insertions,
// not through removals. Removing an entry moves the last one into its place.
template <class Key, class Value> class IdentifierTable {
public:
    struct Entry {
        Key key;
        Value value;
    };

    template <bool Const> class Iterator {
        using Table = std::conditional_t<Const, const IdentifierTable, IdentifierTable>;
        using Ref = std::conditional_t<Const, const Value&, Value&>;
        using Ptr = std::conditional_t<Const, const Value*, Value*>;

    public:
        Iterator() = default;
        // A non-const iterator passes as a const one.
        operator Iterator<true>() const requires(!Const) { return Iterator<true>(m_table, m_index); }

        const Key& key() const { return m_table->m_entries[m_index].key; }
        Ref value() const { return m_table->m_entries[m_index].value; }
        Ref operator*() const { return value(); }
        Ptr operator->() const { return &value(); }
        Iterator& operator++()
        {
            ++m_index;
            return *this;
        }
        // Every place past the last entry is the end, which insertions leave
        // where it was for an iterator taken before them.
        bool operator==(const Iterator& other) const { return place() == other.place(); }

    private:
        friend class IdentifierTable;
        Iterator(Table* table, std::size_t index)
            : m_table(table)
            , m_index(index)
        {
        }
        std::size_t place() const { return m_table ? std::min(m_index, m_table->m_entries.size()) : 0; }

        Table* m_table = nullptr;
        std::size_t m_index = 0;
    };
    using iterator = Iterator<false>;
    using const_iterator = Iterator<true>;

    qsizetype size() const { return qsizetype(m_entries.size()); }
    bool isEmpty() const { return m_entries.empty(); }
    void clear() { *this = IdentifierTable(); }

    // The most entries the table is expected to hold: it grows up to that
    // many at once rather than by half again, and only as entries come, so
    // that a table meant for every event but given a few costs a few.
    void reserve(qsizetype count) { m_expected = std::max(m_expected, std::size_t(count)); }

    iterator begin() { return iterator(this, 0); }
    iterator end() { return iterator(this, npos); }
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, npos); }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }

    iterator find(const Key& key) { return iterator(this, indexOf(key)); }
    const_iterator find(const Key& key) const { return const_iterator(this, indexOf(key)); }
    const_iterator constFind(const Key& key) const { return find(key); }
    bool contains(const Key& key) const { return indexOf(key) != npos; }
    Value value(const Key& key, const Value& fallback = Value()) const
    {
        const std::size_t index = indexOf(key);
        return index == npos ? fallback : m_entries[index].value;
    }

    // The key's entry, which takes the value, whether or not it was there.
    iterator insert(const Key& key, const Value& value)
    {
        const std::size_t hash = hashOf(key);
        if (const std::size_t index = indexOf(key, hash); index != npos) {
            m_entries[index].value = value;
            return iterator(this, index);
        }
        if (m_entries.size() == m_entries.capacity())
            m_entries.reserve(grownCount());
        if (slotsFor(m_entries.size() + 1) > m_slots.size())
            rehash(slotsFor(m_entries.capacity()));
        m_entries.push_back({ key, value });
        place(hash, std::uint32_t(m_entries.size()));
        return iterator(this, m_entries.size() - 1);
    }

    // Removes the entry; the last entry takes its place.
    void erase(const_iterator at)
    {
        const std::size_t index = at.m_index;
        unplace(index);
        const std::size_t last = m_entries.size() - 1;
        if (index != last) {
            slotOf(last).entry = std::uint32_t(index + 1);
            m_entries[index] = std::move(m_entries[last]);
        }
        m_entries.pop_back();
    }
    // How many entries were removed: 0 or 1.
    qsizetype remove(const Key& key)
    {
        const std::size_t index = indexOf(key);
        if (index == npos)
            return 0;
        erase(const_iterator(this, index));
        return 1;
    }

private:
    // entry: the entry's place plus one; 0, a free slot. part: the high
    // half of the key's hash, compared before the key.
    struct Slot {
        std::uint32_t part = 0;
        std::uint32_t entry = 0;
    };

    static std::size_t hashOf(const Key& key) { return std::size_t(qHash(key, std::size_t(0))); }
    static std::uint32_t partOf(std::size_t hash) { return std::uint32_t(std::uint64_t(hash) >> 32); }
    // At most three quarters of the slots are used.
    static std::size_t slotsFor(std::size_t entries) { return entries == 0 ? 0 : (entries * 4 + 2) / 3; }
    std::size_t homeOf(std::size_t hash) const { return scaledSlotOf(hash, m_slots.size()); }
    std::size_t next(std::size_t i) const { return i + 1 == m_slots.size() ? 0 : i + 1; }

    static constexpr std::size_t npos = ~std::size_t(0);

    // The key's entry's place, or npos; hash is hashOf(key).
    std::size_t indexOf(const Key& key, std::size_t hash) const
    {
        if (m_entries.empty())
            return npos;
        for (std::size_t i = homeOf(hash); m_slots[i].entry; i = next(i)) {
            const Slot slot = m_slots[i];
            if (slot.part == partOf(hash) && m_entries[slot.entry - 1].key == key)
                return slot.entry - 1;
        }
        return npos;
    }
    std::size_t indexOf(const Key& key) const { return indexOf(key, hashOf(key)); }
    // The slot pointing at an entry that is in the table.
    Slot& slotOf(std::size_t index)
    {
        std::size_t i = homeOf(hashOf(m_entries[index].key));
        while (m_slots[i].entry != index + 1)
            i = next(i);
        return m_slots[i];
    }
    void place(std::size_t hash, std::uint32_t entry)
    {
        std::size_t i = homeOf(hash);
        while (m_slots[i].entry)
            i = next(i);
        m_slots[i] = { partOf(hash), entry };
    }
    void unplace(std::size_t index)
    {
        Slot& slot = slotOf(index);
        eraseFromRun(
            m_slots.data(), m_slots.size(), std::size_t(&slot - m_slots.data()),
            [this](const Slot& s) { return homeOf(hashOf(m_entries[s.entry - 1].key)); },
            [](const Slot& s) { return s.entry != 0; });
    }
    // Twice the entries, or the expected count when that comes first.
    std::size_t grownCount() const
    {
        const std::size_t doubled = std::max<std::size_t>(2 * m_entries.size(), 8);
        return m_expected > m_entries.size() ? std::min(doubled, m_expected) : doubled;
    }
    void rehash(std::size_t slots)
    {
        m_slots.assign(slots, Slot {});
        for (std::size_t index = 0; index < m_entries.size(); ++index)
            place(hashOf(m_entries[index].key), std::uint32_t(index + 1));
    }

    std::vector<Entry> m_entries;
    std::vector<Slot> m_slots;
    std::size_t m_expected = 0;
};

} // namespace vellumark
