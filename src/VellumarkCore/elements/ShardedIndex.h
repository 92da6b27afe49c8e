#pragma once

#include "VellumarkCore/elements/ShardList.h"

#include <ReZerere/collections/SharedValue.h>

#include <QHash>
#include <QList>

#include <algorithm>
#include <bit>
#include <cstddef>
#include <utility>

namespace vellumark {

// A dictionary split into implicitly shared shards by the key's hash. A copy
// shares every shard; a write afterwards copies the short way to the shard
// it touches (ShardList) and that shard, never the whole dictionary. The
// shards double in number as the dictionary grows, so each stays small and
// removing many entries from a copy costs about what they share a shard with.
// Values are held through SharedValue handles, so that the index can hold
// the same values as a sequence beside it. Each key is stored with its hash,
// which picks the shard and the place in it: a look-up hashes the key once,
// and keys are compared only where their hashes agree.
template <class Key, class Value> class ShardedIndex {
public:
    using key_type = Key;
    using mapped_type = Value;
    using Shared = SharedValue<Value>;

private:
    struct HashedKey {
        Key key;
        std::size_t hash = 0;

        bool operator==(const HashedKey& other) const { return hash == other.hash && key == other.key; }
        friend std::size_t qHash(const HashedKey& hashed, std::size_t seed) noexcept
        {
            return ::qHash(quint64(hashed.hash), seed);
        }
    };
    using Shard = QHash<HashedKey, Shared>;

    static HashedKey hashed(const Key& key) { return { key, std::size_t(qHash(key, std::size_t(0))) }; }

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
        const HashedKey sought = hashed(key);
        const Shard& shard = m_shards.at(shardOf(sought.hash));
        const auto it = shard.constFind(sought);
        return it == shard.cend() ? nullptr : it.value().get();
    }
    bool contains(const Key& key) const { return find(key) != nullptr; }
    Value value(const Key& key) const
    {
        const Value* found = find(key);
        return found ? *found : Value();
    }

    void insert(const Key& key, const Value& value) { insert(key, Shared(value)); }
    void insert(const Key& key, const Shared& value)
    {
        if (m_shards.isEmpty())
            reshard(0, 1);
        const HashedKey inserted = hashed(key);
        Shard& shard = m_shards[shardOf(inserted.hash)];
        const qsizetype before = shard.size();
        shard.insert(inserted, value);
        m_size += shard.size() - before;
        if (m_size > (qsizetype(1) << m_bits) * shardLoad)
            reshard(m_bits + 1, m_size);
    }

    bool remove(const Key& key)
    {
        if (m_shards.isEmpty())
            return false;
        const HashedKey removed = hashed(key);
        const qsizetype shard = shardOf(removed.hash);
        // Looked up first only where the removal could copy: a shared list
        // or shard is copied even when the key is absent.
        if (!m_shards.isDetached(shard) && !m_shards.at(shard).contains(removed))
            return false;
        if (!m_shards[shard].remove(removed))
            return false;
        --m_size;
        return true;
    }

    // Removes the entry and hands back its handle; an empty handle when
    // there is none. Looks twice only to spare a shared shard a copy when
    // the key is absent.
    Shared take(const Key& key)
    {
        if (m_shards.isEmpty())
            return {};
        const HashedKey taken = hashed(key);
        const qsizetype index = shardOf(taken.hash);
        if (!m_shards.isDetached(index) && !m_shards.at(index).contains(taken))
            return {};
        Shard& shard = m_shards[index];
        const auto it = shard.find(taken);
        if (it == shard.end())
            return {};
        Shared value = std::move(it.value());
        shard.erase(it);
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
            for (auto it = shard.cbegin(); it != shard.cend(); ++it)
                body(it.key().key, *it.value());
        });
    }

    // The handles of every value, in the order of forEach.
    QList<Shared> sharedValues() const
    {
        QList<Shared> result;
        result.reserve(m_size);
        m_shards.forEach([&](const Shard& shard) {
            for (auto it = shard.cbegin(); it != shard.cend(); ++it)
                result.append(it.value());
        });
        return result;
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

    bool operator==(const ShardedIndex& other) const
    {
        if (m_size != other.m_size)
            return false;
        if (m_bits == other.m_bits && m_shards.size() == other.m_shards.size()) {
            for (qsizetype s = 0; s < m_shards.size(); ++s) {
                if (m_shards.at(s) != other.m_shards.at(s))
                    return false;
            }
            return true;
        }
        bool equal = true;
        forEach([&](const Key& key, const Value& value) {
            if (equal) {
                const Value* theirs = other.find(key);
                equal = theirs && *theirs == value;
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

    void reshard(int bits, qsizetype expected)
    {
        ShardList<Shard> old = std::exchange(m_shards, {});
        m_bits = bits;
        const qsizetype shards = qsizetype(1) << bits;
        m_shards = ShardList<Shard>(shards);
        m_shards.forEachWritable(
            [&](Shard& shard) { shard.reserve(expected / shards + expected / (4 * shards) + 1); });
        old.forEach([&](const Shard& shard) {
            for (auto it = shard.cbegin(); it != shard.cend(); ++it)
                m_shards[shardOf(it.key().hash)].insert(it.key(), it.value());
        });
    }

    ShardList<Shard> m_shards;
    int m_bits = 0;
    qsizetype m_size = 0;
};

} // namespace vellumark
