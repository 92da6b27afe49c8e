#pragma once

#include "VellumarkCore/elements/ShardList.h"

#include <ReZerere/collections/SharedValue.h>

#include <QExplicitlySharedDataPointer>
#include <QHash>
#include <QList>
#include <QSharedData>

#include <cstddef>
#include <type_traits>
#include <utility>
#include <vector>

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

    struct Table : QSharedData {
        // A power of two of slots, at most three quarters used.
        std::vector<Entry> slots;
        qsizetype size = 0;
    };

    // Slots are placed by the low bits of the hash; the shard was picked by
    // the high bits of the hash multiplied (ShardList::indexOf).
    class Shard {
    public:
        bool isEmpty() const { return !d || d->size == 0; }
        bool isDetached() const { return !d || d->ref.loadRelaxed() == 1; }
        qsizetype size() const { return d ? d->size : 0; }

        const Entry* find(const Key& key, std::size_t hash) const
        {
            if (!d)
                return nullptr;
            const std::size_t mask = d->slots.size() - 1;
            for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
                const Entry& entry = d->slots[i];
                if (!entry.value)
                    return nullptr;
                if (entry.hash == hash && keyOf(*entry.value) == key)
                    return &entry;
            }
        }

        // Copies the table when another shard shares it.
        void detach()
        {
            if (d)
                d.detach();
        }

        // The caller has detached the shard. Answers whether the key is new.
        bool insert(std::size_t hash, const Value* value)
        {
            if (!d || (d->size + 1) * 4 > qsizetype(d->slots.size()) * 3)
                grow(d ? qsizetype(d->slots.size()) * 2 : minimumSlots);
            const Key& key = keyOf(*value);
            const std::size_t mask = d->slots.size() - 1;
            for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
                Entry& entry = d->slots[i];
                if (!entry.value) {
                    entry = { hash, value };
                    ++d->size;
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
            if (!d || (d->size + 1) * 4 > qsizetype(d->slots.size()) * 3)
                grow(d ? qsizetype(d->slots.size()) * 2 : minimumSlots);
            const std::size_t mask = d->slots.size() - 1;
            std::size_t i = entry.hash & mask;
            while (d->slots[i].value)
                i = (i + 1) & mask;
            d->slots[i] = entry;
            ++d->size;
        }

        // The caller has detached the shard; the entry is one of its slots.
        // Later entries of the run move back into the gap, so that no run
        // of occupied slots is ever broken.
        void erase(const Entry* entry)
        {
            std::vector<Entry>& slots = d->slots;
            const std::size_t mask = slots.size() - 1;
            std::size_t gap = std::size_t(entry - slots.data());
            for (std::size_t i = (gap + 1) & mask; slots[i].value; i = (i + 1) & mask) {
                const std::size_t home = slots[i].hash & mask;
                // The entry may fill the gap when its home is not in the
                // cyclic stretch (gap, i].
                const bool homeAfterGap = gap <= i ? (home > gap && home <= i) : (home > gap || home <= i);
                if (!homeAfterGap) {
                    slots[gap] = slots[i];
                    gap = i;
                }
            }
            slots[gap] = { 0, nullptr };
            --d->size;
        }

        // Room for this many entries without growing.
        void reserve(qsizetype entries)
        {
            qsizetype slots = minimumSlots;
            while (slots * 3 < entries * 4)
                slots *= 2;
            if (!d || qsizetype(d->slots.size()) < slots)
                grow(slots);
        }

        template <class Body> void forEach(Body&& body) const
        {
            if (!d)
                return;
            for (const Entry& entry : d->slots) {
                if (entry.value)
                    body(entry);
            }
        }

        bool sharesTableWith(const Shard& other) const { return d == other.d; }

    private:
        static constexpr qsizetype minimumSlots = 8;

        void grow(qsizetype slots)
        {
            QExplicitlySharedDataPointer<Table> grown(new Table);
            grown->slots.assign(std::size_t(slots), Entry { 0, nullptr });
            const std::size_t mask = std::size_t(slots) - 1;
            if (d) {
                for (const Entry& entry : d->slots) {
                    if (!entry.value)
                        continue;
                    std::size_t i = entry.hash & mask;
                    while (grown->slots[i].value)
                        i = (i + 1) & mask;
                    grown->slots[i] = entry;
                }
                grown->size = d->size;
            }
            d = std::move(grown);
        }

        QExplicitlySharedDataPointer<Table> d;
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

    const Value* find(const Key& key) const
    {
        if (m_shards.isEmpty())
            return nullptr;
        const std::size_t hash = hashOf(key);
        const Entry* entry = m_shards.at(shardOf(hash)).find(key, hash);
        return entry ? entry->value : nullptr;
    }
    bool contains(const Key& key) const { return find(key) != nullptr; }
    Value value(const Key& key) const
    {
        const Value* found = find(key);
        return found ? *found : Value();
    }

    // Points the value's key at the value the handle holds, in place of
    // any value the key had. The caller keeps the handle, and the value
    // replaced alive until this returns.
    void insert(const Shared& handle)
    {
        const Value* value = handle.get();
        if (m_shards.isEmpty())
            reshard(0, 1);
        const std::size_t hash = hashOf(keyOf(*value));
        Shard& shard = m_shards[shardOf(hash)];
        shard.detach();
        if (shard.insert(hash, value))
            ++m_size;
        if (m_size > (qsizetype(1) << m_bits) * shardLoad)
            reshard(m_bits + 1, m_size);
    }

    bool remove(const Key& key) { return take(key) != nullptr; }

    // Removes the entry and hands back the value it pointed at (still held
    // by its owner); null when there is none. A shard that another index
    // shares is copied only when the key is in it.
    const Value* take(const Key& key)
    {
        if (m_shards.isEmpty())
            return nullptr;
        const std::size_t hash = hashOf(key);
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
