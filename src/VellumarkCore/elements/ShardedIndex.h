#pragma once

#include "VellumarkCore/elements/OpenAddressedRun.h"
#include "VellumarkCore/elements/ShardList.h"

#include <ReZerere/collections/SharedValue.h>

#include <QAtomicInt>
#include <QHash>
#include <QList>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

namespace vellumark {

// An index of values by their `id`, split into implicitly shared shards by
// the key's hash. The index does not own its values: it points at values
// that SharedValue handles kept elsewhere hold (a collection's order), and
// whoever fills it keeps each value alive while the index points at it,
// including while an entry is replaced or removed, since a look-up reads
// the stored value's key where hashes agree.
//
// A copy shares every shard; a write afterwards copies the short way to the
// shard it touches (ShardList) and that shard, never the whole index. A
// shard is an open-addressed table of {hash, pointer} entries, so copying
// one copies a block of memory and touches no value, key or reference
// count. The shards double in number as the index grows, so each stays
// small and removing many entries from a copy costs about what they share a
// shard with. A look-up hashes the key it is given without copying it and
// reads a stored key only where the stored hash agrees.
template <class Key, class Value> class ShardedIndex {
public:
    using key_type = Key;
    using mapped_type = Value;
    using Shared = SharedValue<Value>;

    static const Key& keyOf(const Value& value) { return value.id; }
    static std::size_t hashOf(const Key& key) { return std::size_t(qHash(key, std::size_t(0))); }

private:
    // A free slot holds no value.
    struct Entry {
        std::size_t hash;
        const Value* value;
    };
    static_assert(std::is_trivially_copyable_v<Entry>);

    // A shard's table is one allocation: a header, then the slots, at most
    // three quarters used. The slots are as many as the shard is expected
    // to hold, not a power of two: the shards of an index reserved for its
    // entries are then about 60 % used instead of 40 %. The shard points at
    // the slots and keeps their number beside the pointer, so that a
    // look-up reaches its slot without first reading the table.
    struct Header {
        QAtomicInt ref;
        qsizetype size;
    };
    static constexpr std::size_t headerBytes
        = (sizeof(Header) + alignof(Entry) - 1) / alignof(Entry) * alignof(Entry);

    // Slots are placed by the low half of the hash scaled to the capacity
    // (scaledSlotOf); the shard was picked by the high bits of the hash
    // multiplied (ShardList::indexOf).
    class Shard {
    public:
        Shard() = default;
        Shard(const Shard& other)
            : m_slots(other.m_slots)
            , m_capacity(other.m_capacity)
        {
            if (m_slots)
                header()->ref.ref();
        }
        Shard(Shard&& other) noexcept
            : m_slots(std::exchange(other.m_slots, nullptr))
            , m_capacity(std::exchange(other.m_capacity, 0))
        {
        }
        Shard& operator=(const Shard& other)
        {
            Shard copy(other);
            swap(copy);
            return *this;
        }
        Shard& operator=(Shard&& other) noexcept
        {
            Shard moved(std::move(other));
            swap(moved);
            return *this;
        }
        ~Shard() { release(); }

        bool isEmpty() const { return !m_slots || header()->size == 0; }
        bool isDetached() const { return !m_slots || header()->ref.loadRelaxed() == 1; }
        qsizetype size() const { return m_slots ? header()->size : 0; }

        // The slot a hash starts its search at; null for a shard without a
        // table. Reads nothing but the shard.
        const Entry* homeOf(std::size_t hash) const
        {
            return m_slots ? m_slots + scaledSlotOf(hash, m_capacity) : nullptr;
        }

        // The first entry from the hash's home slot whose hash agrees, which
        // a look-up then compares; null when the run has none.
        const Entry* firstWithHash(std::size_t hash) const
        {
            if (!m_slots)
                return nullptr;
            for (std::size_t i = scaledSlotOf(hash, m_capacity);; i = next(i)) {
                const Entry& entry = m_slots[i];
                if (!entry.value)
                    return nullptr;
                if (entry.hash == hash)
                    return &entry;
            }
        }

        const Entry* find(const Key& key, std::size_t hash) const
        {
            if (!m_slots)
                return nullptr;
            for (std::size_t i = scaledSlotOf(hash, m_capacity);; i = next(i)) {
                const Entry& entry = m_slots[i];
                if (!entry.value)
                    return nullptr;
                if (entry.hash == hash && keyOf(*entry.value) == key)
                    return &entry;
            }
        }

        // Copies the table when another shard shares it.
        void detach()
        {
            if (m_slots && header()->ref.loadRelaxed() != 1)
                regrow(capacity());
        }

        // The caller has detached the shard. Answers whether the key is new.
        bool insert(std::size_t hash, const Value* value)
        {
            growForOneMore();
            const Key& key = keyOf(*value);
            for (std::size_t i = scaledSlotOf(hash, m_capacity);; i = next(i)) {
                Entry& entry = m_slots[i];
                if (!entry.value) {
                    entry = { hash, value };
                    ++header()->size;
                    return true;
                }
                if (entry.hash == hash && keyOf(*entry.value) == key) {
                    entry.value = value;
                    return false;
                }
            }
        }

        // An entry whose key the shard does not hold, into a shard no
        // other shares: placed by its hash alone.
        void insertNew(const Entry& entry)
        {
            growForOneMore();
            std::size_t i = scaledSlotOf(entry.hash, m_capacity);
            while (m_slots[i].value)
                i = next(i);
            m_slots[i] = entry;
            ++header()->size;
        }

        // Where an entry stands among the slots; detaching keeps it there.
        std::size_t slotOf(const Entry* entry) const { return std::size_t(entry - m_slots); }
        // The caller has detached the shard; the slot holds a value with
        // the same key.
        void replaceAt(std::size_t slot, const Value* value) { m_slots[slot].value = value; }

        // The caller has detached the shard; the entry is one of its slots.
        // Later entries of the run move back into the gap, so that no run
        // of occupied slots is ever broken.
        void erase(const Entry* entry)
        {
            const std::size_t capacity = m_capacity;
            eraseFromRun(
                m_slots, capacity, std::size_t(entry - m_slots),
                [capacity](const Entry& slot) { return scaledSlotOf(slot.hash, capacity); },
                [](const Entry& slot) { return slot.value != nullptr; });
            --header()->size;
        }

        // Room for this many entries without growing.
        void reserve(qsizetype entries)
        {
            const qsizetype slots = std::max(minimumSlots, (entries * 4 + 2) / 3);
            if (capacity() < slots)
                regrow(slots);
        }

        template <class Body> void forEach(const Body& body) const
        {
            if (!m_slots)
                return;
            const Entry* end = m_slots + capacity();
            for (const Entry* entry = m_slots; entry != end; ++entry) {
                if (entry->value)
                    body(*entry);
            }
        }

        bool sharesTableWith(const Shard& other) const { return m_slots == other.m_slots; }

    private:
        static constexpr qsizetype minimumSlots = 8;

        Header* header() const
        {
            return reinterpret_cast<Header*>(reinterpret_cast<char*>(m_slots) - headerBytes);
        }
        qsizetype capacity() const { return qsizetype(m_capacity); }
        std::size_t next(std::size_t i) const { return i + 1 == m_capacity ? 0 : i + 1; }

        void swap(Shard& other) noexcept
        {
            std::swap(m_slots, other.m_slots);
            std::swap(m_capacity, other.m_capacity);
        }

        void release()
        {
            if (m_slots && !header()->ref.deref()) {
                Header* table = header();
                table->~Header();
                ::operator delete(static_cast<void*>(table));
            }
            m_slots = nullptr;
            m_capacity = 0;
        }

        void growForOneMore()
        {
            if (!m_slots || (header()->size + 1) * 4 > capacity() * 3)
                regrow(m_slots ? capacity() * 2 : minimumSlots);
        }

        // A table of its own with this many slots, holding this shard's
        // entries; the table it had is let go of.
        void regrow(qsizetype slots)
        {
            void* memory = ::operator new(headerBytes + std::size_t(slots) * sizeof(Entry));
            new (memory) Header { QAtomicInt(1), size() };
            Entry* grown = reinterpret_cast<Entry*>(static_cast<char*>(memory) + headerBytes);
            const std::size_t capacity = std::size_t(slots);
            if (m_slots && m_capacity == capacity) {
                std::memcpy(static_cast<void*>(grown), m_slots, capacity * sizeof(Entry));
            } else {
                std::uninitialized_fill_n(grown, slots, Entry { 0, nullptr });
                forEach([&](const Entry& entry) {
                    std::size_t i = scaledSlotOf(entry.hash, capacity);
                    while (grown[i].value)
                        i = i + 1 == capacity ? 0 : i + 1;
                    grown[i] = entry;
                });
            }
            release();
            m_slots = grown;
            m_capacity = capacity;
        }

        Entry* m_slots = nullptr;
        std::size_t m_capacity = 0;
    };

public:
    // Shards are doubled when they hold this many entries on average.
    static constexpr qsizetype shardLoad = 64;

    ShardedIndex() = default;

    qsizetype size() const { return m_size; }
    qsizetype count() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }

    // Room for this many entries without re-sharding.
    void reserve(qsizetype entries)
    {
        int bits = m_bits;
        while ((qsizetype(1) << bits) * shardLoad < entries)
            ++bits;
        if (bits != m_bits || m_shards.isEmpty())
            reshard(bits, entries);
    }

    const Value* find(const Key& key) const { return findHashed(key, hashOf(key)); }
    bool contains(const Key& key) const { return find(key) != nullptr; }
    Value value(const Key& key) const
    {
        const Value* found = find(key);
        return found ? *found : Value();
    }

    // Points the value's key at the value the handle holds, in place of
    // any value the key had. The caller keeps the handle, and the value
    // replaced alive until this returns.
    void insert(const Shared& handle) { insertHashed(handle.get(), hashOf(keyOf(*handle))); }

    bool remove(const Key& key) { return take(key) != nullptr; }

    // Removes the entry and hands back the value it pointed at (still held
    // by its owner); null when there is none. A shard that another index
    // shares is copied only when the key is in it.
    const Value* take(const Key& key) { return takeHashed(key, hashOf(key)); }

    // Bulk look-ups, writes and removals: the same as the single calls made
    // in turn for i from 0 to count - 1, with the cache misses of several
    // keys overlapped. Each works some keys ahead of the one it is at,
    // fetching first the key's slot and then the value stored under the
    // key's hash, whose key the look-up compares. keyAt(i) and handleAt(i)
    // may be called more than once for one i and must give the same key
    // each time.

    // found(i, value): value is find(keyAt(i)).
    template <class KeyAt, class Found> void findEach(qsizetype count, KeyAt&& keyAt, Found&& found) const
    {
        pipelined(count, keyAt,
            [&](qsizetype i, const Key& key, std::size_t hash) { found(i, findHashed(key, hash)); });
    }
    // insert(handleAt(i)).
    template <class HandleAt> void insertEach(qsizetype count, HandleAt&& handleAt)
    {
        pipelined(
            count, [&](qsizetype i) -> const Key& { return keyOf(*handleAt(i)); },
            [&](qsizetype i, const Key&, std::size_t hash) { insertHashed(handleAt(i).get(), hash); });
    }
    // update(i, value) with value find(keyAt(i)) answers what that entry
    // points at from then on: a value with the same key, or null (or the
    // value itself) to leave it. A key not present gets null and stays
    // absent. Replacing an entry this way reads no value but the one the
    // look-up compared, and copies a shard another index shares only when
    // it writes to it.
    template <class KeyAt, class Update> void updateEach(qsizetype count, KeyAt&& keyAt, Update&& update)
    {
        pipelined(count, keyAt, [&](qsizetype i, const Key& key, std::size_t hash) {
            if (m_shards.isEmpty()) {
                update(i, static_cast<const Value*>(nullptr));
                return;
            }
            const qsizetype index = shardOf(hash);
            const Shard& found = m_shards.at(index);
            const Entry* entry = found.find(key, hash);
            const Value* stored = entry ? entry->value : nullptr;
            const Value* replacement = update(i, stored);
            if (!stored || !replacement || replacement == stored)
                return;
            const std::size_t slot = found.slotOf(entry);
            Shard& shard = m_shards[index];
            shard.detach();
            shard.replaceAt(slot, replacement);
        });
    }
    // taken(i, value): value is take(keyAt(i)).
    template <class KeyAt, class Taken> void takeEach(qsizetype count, KeyAt&& keyAt, Taken&& taken)
    {
        pipelined(count, keyAt,
            [&](qsizetype i, const Key& key, std::size_t hash) { taken(i, takeHashed(key, hash)); });
    }

    // Whether no other index shares the shard list or a shard that holds
    // anything.
    bool isUnshared() const
    {
        if (!m_shards.blocksDetached())
            return false;
        bool unshared = true;
        m_shards.forEach(
            [&](const Shard& shard) { unshared = unshared && (shard.isEmpty() || shard.isDetached()); });
        return unshared;
    }

    // Calls body(key, value) for every entry, in no particular order.
    template <class Body> void forEach(Body&& body) const
    {
        m_shards.forEach([&](const Shard& shard) {
            shard.forEach([&](const Entry& entry) { body(keyOf(*entry.value), *entry.value); });
        });
    }

    QList<Key> keys() const
    {
        QList<Key> result;
        result.reserve(m_size);
        forEach([&](const Key& key, const Value&) { result.append(key); });
        return result;
    }

    QHash<Key, Value> toHash() const
    {
        QHash<Key, Value> result;
        result.reserve(m_size);
        forEach([&](const Key& key, const Value& value) { result.insert(key, value); });
        return result;
    }

    // Equal keys with equal values. Shards that two copies still share are
    // equal unread.
    bool operator==(const ShardedIndex& other) const
    {
        if (m_size != other.m_size)
            return false;
        if (m_bits == other.m_bits && m_shards.size() == other.m_shards.size()) {
            for (qsizetype s = 0; s < m_shards.size(); ++s) {
                const Shard& mine = m_shards.at(s);
                const Shard& theirs = other.m_shards.at(s);
                if (!mine.sharesTableWith(theirs) && !sameEntries(mine, theirs))
                    return false;
            }
            return true;
        }
        bool equal = true;
        forEach([&](const Key& key, const Value& value) {
            if (equal) {
                const Value* theirs = other.find(key);
                equal = theirs && (theirs == &value || *theirs == value);
            }
        });
        return equal;
    }
    bool operator==(const QHash<Key, Value>& hash) const
    {
        if (m_size != hash.size())
            return false;
        for (auto it = hash.cbegin(); it != hash.cend(); ++it) {
            const Value* mine = find(it.key());
            if (!mine || !(*mine == it.value()))
                return false;
        }
        return true;
    }

private:
    qsizetype shardOf(std::size_t hash) const { return ShardList<Shard>::indexOf(hash, m_bits); }

    const Value* findHashed(const Key& key, std::size_t hash) const
    {
        if (m_shards.isEmpty())
            return nullptr;
        const Entry* entry = m_shards.at(shardOf(hash)).find(key, hash);
        return entry ? entry->value : nullptr;
    }

    void insertHashed(const Value* value, std::size_t hash)
    {
        if (m_shards.isEmpty())
            reshard(0, 1);
        Shard& shard = m_shards[shardOf(hash)];
        shard.detach();
        if (shard.insert(hash, value))
            ++m_size;
        if (m_size > (qsizetype(1) << m_bits) * shardLoad)
            reshard(m_bits + 1, m_size);
    }

    const Value* takeHashed(const Key& key, std::size_t hash)
    {
        if (m_shards.isEmpty())
            return nullptr;
        const qsizetype index = shardOf(hash);
        const Entry* entry = m_shards.at(index).find(key, hash);
        if (!entry)
            return nullptr;
        const Value* value = entry->value;
        if (!m_shards.isDetached(index)) {
            Shard& shard = m_shards[index];
            shard.detach();
            entry = shard.find(key, hash);
        }
        m_shards[index].erase(entry);
        --m_size;
        return value;
    }

    // How far ahead of the key at hand the bulk calls fetch: each key at
    // three times this distance, its slot at twice this distance, the value
    // under its hash at this distance. Far enough for several keys' misses to overlap, near
    // enough that what was fetched is still cached when the key's turn
    // comes.
    static constexpr qsizetype lookAhead = 8;
    // The value's first bytes, where a look-up compares the key and where
    // a caller reads the value on.
    static constexpr std::size_t valueBytesFetched = std::min<std::size_t>(sizeof(Value), 256);

    // Calls step(i, key, hash) for each i in turn. Fetching reads the
    // shards as they are at that moment, so steps that write (and even
    // re-shard) leave it correct, at worst fetching to no purpose.
    template <class KeyAt, class Step> void pipelined(qsizetype count, KeyAt&& keyAt, const Step& step) const
    {
        constexpr qsizetype ring = 4 * lookAhead;
        static_assert(ring > 2 * lookAhead && (ring & (ring - 1)) == 0);
        std::array<std::size_t, ring> hashes;
        const auto fetchSlot = [&](qsizetype i) {
            const std::size_t hash = hashOf(keyAt(i));
            hashes[std::size_t(i & (ring - 1))] = hash;
            if (!m_shards.isEmpty()) {
                if (const Entry* home = m_shards.at(shardOf(hash)).homeOf(hash))
                    __builtin_prefetch(home);
            }
        };
        const auto fetchValue = [&](qsizetype i) {
            const std::size_t hash = hashes[std::size_t(i & (ring - 1))];
            if (m_shards.isEmpty())
                return;
            if (const Entry* entry = m_shards.at(shardOf(hash)).firstWithHash(hash)) {
                const std::uintptr_t first = reinterpret_cast<std::uintptr_t>(entry->value);
                for (std::uintptr_t line = first & ~std::uintptr_t(63); line < first + valueBytesFetched;
                     line += 64)
                    __builtin_prefetch(reinterpret_cast<const void*>(line));
            }
        };
        // Taking the key's address reads nothing but what leads to it.
        const auto fetchKey = [&](qsizetype i) { __builtin_prefetch(&keyAt(i)); };
        for (qsizetype i = 0; i < std::min(count, 3 * lookAhead); ++i)
            fetchKey(i);
        for (qsizetype i = 0; i < std::min(count, 2 * lookAhead); ++i)
            fetchSlot(i);
        for (qsizetype i = 0; i < std::min(count, lookAhead); ++i)
            fetchValue(i);
        for (qsizetype i = 0; i < count; ++i) {
            if (i + 3 * lookAhead < count)
                fetchKey(i + 3 * lookAhead);
            if (i + 2 * lookAhead < count)
                fetchSlot(i + 2 * lookAhead);
            if (i + lookAhead < count)
                fetchValue(i + lookAhead);
            step(i, keyAt(i), hashes[std::size_t(i & (ring - 1))]);
        }
    }

    static bool sameEntries(const Shard& mine, const Shard& theirs)
    {
        if (mine.size() != theirs.size())
            return false;
        bool equal = true;
        mine.forEach([&](const Entry& entry) {
            if (!equal)
                return;
            const Entry* other = theirs.find(keyOf(*entry.value), entry.hash);
            equal = other && (other->value == entry.value || *other->value == *entry.value);
        });
        return equal;
    }

    // Entries keep their hashes, so moving them reads no value.
    void reshard(int bits, qsizetype expected)
    {
        ShardList<Shard> old = std::exchange(m_shards, {});
        m_bits = bits;
        const qsizetype shards = qsizetype(1) << bits;
        m_shards = ShardList<Shard>(shards);
        const qsizetype perShard = expected / shards + expected / (4 * shards) + 1;
        m_shards.forEachWritable([&](Shard& shard) { shard.reserve(perShard); });
        old.forEach([&](const Shard& shard) {
            shard.forEach([&](const Entry& entry) {
                Shard& target = m_shards[shardOf(entry.hash)];
                target.insertNew(entry);
            });
        });
    }

    ShardList<Shard> m_shards;
    int m_bits = 0;
    qsizetype m_size = 0;
};

} // namespace vellumark
