#pragma once

#include "VellumarkCore/elements/ShardList.h"

#include <ReZerere/collections/SharedValue.h>

#include <QHash>
#include <QList>

#include <array>
#include <cstddef>
#include <functional>
#include <iterator>
#include <type_traits>
#include <utility>
#include <variant>

namespace vellumark {

// What a table of these values counts: nothing, unless specialised with
// `static Tag tagOf(const Value&)`. The table then keeps how many entries
// carry each tag, so that a reader asking which tags are in use reads the
// few tags rather than every entry.
template <class Value> struct StyleTableTally {};

// A map from element identifier to style that a document edit can copy and
// change cheaply. Every edit works on a copy of the document, so a plain
// hash would be copied whole at the first change of the copy: with 100,000
// events, every edit would pay for all their styles. The entries are spread
// over implicitly shared shards instead, which double in number as the table
// grows so that each stays small: a change of a copy copies the short way to
// the shards it touches (ShardList) and those shards, so a removal of many
// entries costs about what they share shards with, and equality skips the
// shards that two tables still share.
//
// Most elements carry one of a few styles, so equal styles stored one after
// another share one value: each entry then costs a handle.
template <class Key, class Value> class StyleTable {
    using Shard = QHash<Key, SharedValue<Value>>;

    static constexpr bool tallied = requires(const Value& value) { StyleTableTally<Value>::tagOf(value); };
    template <class V> struct TagOf {
        using Type = std::monostate;
    };
    template <class V>
        requires requires(const V& value) { StyleTableTally<V>::tagOf(value); }
    struct TagOf<V> {
        using Type = std::decay_t<decltype(StyleTableTally<V>::tagOf(std::declval<const V&>()))>;
    };

public:
    using Tag = typename TagOf<Value>::Type;
    using TagCounts = QHash<Tag, qsizetype>;

    // Shards are doubled when they hold this many entries on average. A
    // change of a copy copies the whole shard it touches, so they are kept
    // small, though not so small that a shard's own table outweighs its
    // entries.
    static constexpr qsizetype shardLoad = 32;

    // Walks the shards in order, each in its hash's order.
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Value;
        using difference_type = std::ptrdiff_t;
        using pointer = const Value*;
        using reference = const Value&;

        const_iterator() = default;

        const Key& key() const { return m_it.key(); }
        const Value& value() const { return *m_it.value(); }
        const Value& operator*() const { return *m_it.value(); }
        const Value* operator->() const { return m_it.value().get(); }

        const_iterator& operator++()
        {
            ++m_it;
            settle();
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const const_iterator& other) const
        {
            return m_shard == other.m_shard && (m_shard == m_shards->size() || m_it == other.m_it);
        }

    private:
        friend class StyleTable;
        const_iterator(const ShardList<Shard>* shards, qsizetype shard)
            : m_shards(shards)
            , m_shard(shard)
        {
            if (m_shard < m_shards->size())
                enter(m_shards->at(m_shard));
            settle();
        }
        void enter(const Shard& shard)
        {
            m_it = shard.cbegin();
            m_end = shard.cend();
        }
        // Moves past the ends of shards to the next entry, or to the end.
        void settle()
        {
            while (m_shard < m_shards->size() && m_it == m_end) {
                if (++m_shard < m_shards->size())
                    enter(m_shards->at(m_shard));
            }
        }

        const ShardList<Shard>* m_shards = nullptr;
        qsizetype m_shard = 0;
        // The place in the current shard and that shard's end, so that a
        // step within a shard does not find the shard again.
        typename Shard::const_iterator m_it;
        typename Shard::const_iterator m_end;
    };

    StyleTable() = default;

    qsizetype size() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }

    bool contains(const Key& key) const { return find(key) != nullptr; }
    // The entry, or nullptr.
    const Value* find(const Key& key) const
    {
        if (m_shards.isEmpty())
            return nullptr;
        const Shard& shard = m_shards.at(shardOf(key));
        const auto it = shard.constFind(key);
        return it == shard.cend() ? nullptr : it.value().get();
    }
    // The handle of the entry, or nullptr; the entry then keeps the given
    // key, equal to its own: a table filled from keys read apart from their
    // elements holds the elements' own texts instead of copies, and the
    // texts the elements spell. A shard that another table shares is copied
    // only when the key's text differs, never to share memory alone.
    const SharedValue<Value>* findHandleAdoptingKey(const Key& key)
    {
        if (m_shards.isEmpty())
            return nullptr;
        const qsizetype index = shardOf(key);
        if (!m_shards.isDetached(index)) {
            const Shard& shared = m_shards.at(index);
            const auto found = shared.constFind(key);
            if (found == shared.cend())
                return nullptr;
            if (sameText(found.key(), key))
                return &found.value();
        }
        Shard& shard = m_shards[index];
        const auto it = shard.find(key);
        if (it == shard.end())
            return nullptr;
        // Equal keys hash alike, so the entry stays where it is.
        const_cast<Key&>(it.key()) = key;
        return &it.value();
    }
    Value value(const Key& key, const Value& fallback = Value()) const
    {
        const Value* entry = find(key);
        return entry ? *entry : fallback;
    }

    void insert(const Key& key, const Value& value)
    {
        if (m_shards.isEmpty())
            m_shards = ShardList<Shard>(1);
        Shard& shard = m_shards[shardOf(key)];
        if constexpr (tallied) {
            // The entry keeps its key, as an insertion over it would.
            if (const auto it = shard.find(key); it != shard.end()) {
                uncount(**it);
                *it = shared(value);
                count(value);
                return;
            }
            count(value);
        }
        const qsizetype before = shard.size();
        shard.insert(key, shared(value));
        m_size += shard.size() - before;
        if (m_size > m_shards.size() * shardLoad)
            reshard(m_bits + 1);
    }
    // Removes the entry; nothing happens when there is none. A shard that
    // another table shares is looked in first, not to copy it for nothing.
    bool remove(const Key& key)
    {
        if (m_shards.isEmpty())
            return false;
        const qsizetype index = shardOf(key);
        if (!m_shards.isDetached(index) && !m_shards.at(index).contains(key))
            return false;
        Shard& shard = m_shards[index];
        const auto it = shard.find(key);
        if (it == shard.end())
            return false;
        if constexpr (tallied)
            uncount(**it);
        shard.erase(it);
        --m_size;
        return true;
    }
    void clear() { *this = StyleTable(); }

    // How many entries carry each tag (StyleTableTally); a tag no entry
    // carries is absent.
    const TagCounts& tagCounts() const
        requires tallied
    {
        return m_tags;
    }

    // Replaces every value by the function's result for it; the keys stay.
    void transformValues(const std::function<Value(const Value&)>& transform)
    {
        m_shards.forEachWritable([&](Shard& shard) {
            if (shard.isEmpty())
                return;
            for (auto it = shard.begin(); it != shard.end(); ++it)
                *it = shared(transform(**it));
        });
        if constexpr (tallied) {
            m_tags.clear();
            m_shards.forEach([&](const Shard& shard) {
                for (auto it = shard.cbegin(); it != shard.cend(); ++it)
                    count(**it);
            });
        }
    }

    const_iterator begin() const { return const_iterator(&m_shards, 0); }
    const_iterator end() const { return const_iterator(&m_shards, m_shards.size()); }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }

    bool operator==(const StyleTable& other) const
    {
        if (m_size != other.m_size)
            return false;
        if (m_size == 0)
            return true;
        // With as many shards, equal keys fall into the same shard.
        if (m_bits == other.m_bits) {
            for (qsizetype i = 0; i < m_shards.size(); ++i)
                if (!(m_shards.at(i) == other.m_shards.at(i)))
                    return false;
            return true;
        }
        bool equal = true;
        m_shards.forEach([&](const Shard& shard) {
            for (auto it = shard.cbegin(); equal && it != shard.cend(); ++it) {
                const Value* theirs = other.find(it.key());
                equal = theirs && *theirs == *it.value();
            }
        });
        return equal;
    }

private:
    // A handle to an equal value stored lately on this thread, else a new
    // one. The few it keeps are a bounded cost, and no lock is taken.
    static SharedValue<Value> shared(const Value& value)
    {
        constexpr std::size_t recentCount = 8;
        thread_local std::array<SharedValue<Value>, recentCount> recent;
        thread_local std::size_t next = 0;
        for (const SharedValue<Value>& candidate : recent) {
            if (candidate.get() && *candidate == value)
                return candidate;
        }
        SharedValue<Value> made(value);
        recent[next] = made;
        next = (next + 1) % recentCount;
        return made;
    }

    // Keys spelled alike; equal keys (identifiers compared canonically) may
    // be spelled otherwise.
    static bool sameText(const Key& a, const Key& b)
    {
        if constexpr (requires { a.rawValue(); })
            return a.rawValue() == b.rawValue();
        else
            return a == b;
    }

    // A fixed seed, so that equal tables of as many shards spread their keys
    // alike.
    qsizetype shardOf(const Key& key) const
    {
        return ShardList<Shard>::indexOf(qHash(key, std::size_t(0)), m_bits);
    }

    void reshard(int bits)
    {
        ShardList<Shard> old = std::exchange(m_shards, {});
        m_bits = bits;
        m_shards = ShardList<Shard>(qsizetype(1) << bits);
        m_shards.forEachWritable([](Shard& shard) { shard.reserve(shardLoad + shardLoad / 4); });
        old.forEach([&](const Shard& shard) {
            for (auto it = shard.cbegin(); it != shard.cend(); ++it)
                m_shards[shardOf(it.key())].insert(it.key(), it.value());
        });
    }

    void count(const Value& value)
    {
        ++m_tags[StyleTableTally<Value>::tagOf(value)];
    }
    void uncount(const Value& value)
    {
        const auto it = m_tags.find(StyleTableTally<Value>::tagOf(value));
        if (it != m_tags.end() && --*it == 0)
            m_tags.erase(it);
    }

    ShardList<Shard> m_shards;
    int m_bits = 0;
    qsizetype m_size = 0;
    // Derived from the entries, so left out of equality.
    [[no_unique_address]] std::conditional_t<tallied, TagCounts, std::monostate> m_tags;
};

} // namespace vellumark
