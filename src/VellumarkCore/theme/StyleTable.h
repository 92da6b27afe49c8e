#pragma once

#include "VellumarkCore/elements/OpenAddressedRun.h"
#include "VellumarkCore/elements/ShardList.h"

#include <ReZerere/collections/SharedValue.h>

#include <QAtomicInt>
#include <QExplicitlySharedDataPointer>
#include <QHash>
#include <QList>
#include <QSharedData>

#include <array>
#include <cstddef>
#include <cstring>
#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <new>
#include <span>
#include <type_traits>
#include <utility>
#include <variant>

namespace vellumark {

// What a table of these values counts: nothing, unless specialised with
// `static Tag tagOf(const Value&)`. The table then keeps how many entries
// carry each tag, so that a reader asking which tags are in use reads the
// few tags rather than every entry.
template <class Value> struct StyleTableTally {
};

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
// A shard is an open-addressed table of {hash, pointer} entries pointing at
// nodes that hold a key and a value handle, so copying one copies a block
// of memory and touches no node, key or reference count. The nodes are kept
// alive by a chain of node stores that copies of a shard share: a shard
// that adds a node to a store another shard shares starts a store of its
// own in front of it. A store keeps its nodes in one array, which its shard
// moves when it fills up while no other shard shares it. A node leaves its
// store only when the store goes, so a shard whose stores hold many more
// nodes than it points at moves its nodes into a store of their own.
//
// Most elements carry one of a few styles, so equal styles stored one after
// another share one value: each entry then costs a handle.
template <class Key, class Value> class StyleTable {
    struct Node {
        Key key;
        SharedValue<Value> value;
    };
    struct Store : QSharedData {
        QExplicitlySharedDataPointer<Store> older;
        Node* nodes = nullptr;
        qsizetype used = 0;
        qsizetype capacity = 0;

        explicit Store(qsizetype room)
            : nodes(static_cast<Node*>(::operator new(std::size_t(room) * sizeof(Node))))
            , capacity(room)
        {
        }
        Store(const Store&) = delete;
        // A long chain is released link by link, not by recursion.
        ~Store()
        {
            std::destroy_n(nodes, used);
            ::operator delete(static_cast<void*>(nodes));
            while (older && older->ref.loadRelaxed() == 1) {
                QExplicitlySharedDataPointer<Store> next = std::move(older->older);
                older = std::move(next);
            }
        }

        bool holds(const Node* node) const
        {
            return std::greater_equal<const Node*>()(node, nodes) && std::less<const Node*>()(node, nodes + used);
        }
        // Moves the nodes into an array with room for this many; repoint(from, to)
        // is called for the nodes' old and new arrays before the old one goes.
        template <class Repoint> void moveTo(qsizetype room, const Repoint& repoint)
        {
            Node* moved = static_cast<Node*>(::operator new(std::size_t(room) * sizeof(Node)));
            std::uninitialized_move_n(nodes, used, moved);
            repoint(static_cast<const Node*>(nodes), moved);
            std::destroy_n(nodes, used);
            ::operator delete(static_cast<void*>(nodes));
            nodes = moved;
            capacity = room;
        }
    };
    // A free slot holds no node.
    struct Entry {
        std::size_t hash;
        Node* node;
    };
    static_assert(std::is_trivially_copyable_v<Entry>);

    // The header of a shard's slots, which follow it in one block of
    // memory: a copy of a shard is one allocation and one copy of memory.
    struct Slots {
        QAtomicInt ref;
        // Any number, at most three quarters used: slots sized to what a
        // shard holds rather than to a power of two.
        std::size_t capacity = 0;
        qsizetype size = 0;
        // The nodes of the store chain, live or not.
        qsizetype kept = 0;
        QExplicitlySharedDataPointer<Store> store;

        Entry* data() { return reinterpret_cast<Entry*>(this + 1); }
        const Entry* data() const { return reinterpret_cast<const Entry*>(this + 1); }
        std::span<Entry> all() { return { data(), capacity }; }
        std::span<const Entry> all() const { return { data(), capacity }; }

        // Free slots, one reference.
        static Slots* make(std::size_t capacity)
        {
            Slots* made = new (::operator new(sizeof(Slots) + capacity * sizeof(Entry))) Slots;
            made->ref.storeRelaxed(1);
            made->capacity = capacity;
            std::uninitialized_fill_n(made->data(), capacity, Entry { 0, nullptr });
            return made;
        }
        static Slots* copy(const Slots& other)
        {
            Slots* made = new (::operator new(sizeof(Slots) + other.capacity * sizeof(Entry))) Slots;
            made->ref.storeRelaxed(1);
            made->capacity = other.capacity;
            made->size = other.size;
            made->kept = other.kept;
            made->store = other.store;
            std::memcpy(static_cast<void*>(made->data()), other.data(), other.capacity * sizeof(Entry));
            return made;
        }
        static void release(Slots* slots)
        {
            if (slots && !slots->ref.deref()) {
                slots->~Slots();
                ::operator delete(slots);
            }
        }
    };
    static_assert(sizeof(Slots) % alignof(Entry) == 0);

    // Slots are placed by the low half of the hash scaled to the capacity
    // (scaledSlotOf); the shard was picked by the high bits of the hash
    // multiplied (ShardList::indexOf).
    class Shard {
    public:
        Shard() = default;
        Shard(const Shard& other)
            : d(other.d)
        {
            if (d)
                d->ref.ref();
        }
        Shard(Shard&& other) noexcept
            : d(std::exchange(other.d, nullptr))
        {
        }
        Shard& operator=(const Shard& other)
        {
            Shard copy(other);
            std::swap(d, copy.d);
            return *this;
        }
        Shard& operator=(Shard&& other) noexcept
        {
            std::swap(d, other.d);
            return *this;
        }
        ~Shard() { Slots::release(d); }

        bool isEmpty() const { return !d || d->size == 0; }
        bool isDetached() const { return !d || d->ref.loadRelaxed() == 1; }
        qsizetype size() const { return d ? d->size : 0; }

        const Entry* find(const Key& key, std::size_t hash) const
        {
            if (!d || d->size == 0)
                return nullptr;
            const std::size_t capacity = d->capacity;
            for (std::size_t i = scaledSlotOf(hash, capacity);; i = i + 1 == capacity ? 0 : i + 1) {
                const Entry& entry = d->data()[i];
                if (!entry.node)
                    return nullptr;
                if (entry.hash == hash && entry.node->key == key)
                    return &entry;
            }
        }

        // The writable form of one of the shard's entries; the shard is
        // detached.
        Entry* writable(const Entry* entry) { return const_cast<Entry*>(entry); }

        // Copies the slots when another shard shares them.
        void detach()
        {
            if (d && d->ref.loadRelaxed() != 1) {
                Slots* copied = Slots::copy(*d);
                Slots::release(std::exchange(d, copied));
            }
        }

        // The following need the shard detached.

        // The entry of the key, added with the value when there was none.
        // Answers whether the key is new; an entry there keeps its key.
        bool insert(std::size_t hash, const Key& key, const SharedValue<Value>& value)
        {
            if (!d || (d->size + 1) * 4 > qsizetype(d->capacity) * 3)
                grow(d ? qsizetype(d->capacity) * 2 : minimumSlots);
            const std::size_t capacity = d->capacity;
            for (std::size_t i = scaledSlotOf(hash, capacity);; i = i + 1 == capacity ? 0 : i + 1) {
                Entry& entry = d->data()[i];
                if (!entry.node) {
                    entry = { hash, add(key, value) };
                    ++d->size;
                    return true;
                }
                if (entry.hash == hash && entry.node->key == key) {
                    setValue(entry, value);
                    return false;
                }
            }
        }

        void setValue(Entry& entry, const SharedValue<Value>& value)
        {
            if (owns(entry.node))
                entry.node->value = value;
            else
                entry.node = add(entry.node->key, value);
        }
        void setKey(Entry& entry, const Key& key)
        {
            if (owns(entry.node))
                entry.node->key = key;
            else
                entry.node = add(key, entry.node->value);
        }

        // Later entries of the run move back into the gap, so that no run
        // of occupied slots is ever broken.
        void erase(Entry* entry)
        {
            const std::size_t capacity = d->capacity;
            eraseFromRun(
                d->data(), capacity, std::size_t(entry - d->data()),
                [capacity](const Entry& slot) { return scaledSlotOf(slot.hash, capacity); },
                [](const Entry& slot) { return slot.node != nullptr; });
            --d->size;
            tidy();
        }

        // Moves the nodes into a store of their own when the stores hold
        // many more than the shard points at, so that removals and
        // replacements in copies do not pile up nodes nobody reads.
        void tidy()
        {
            if (d && d->kept > 2 * d->size + minimumSlots)
                compact();
        }

        // Room for this many entries without growing.
        void reserve(qsizetype entries)
        {
            const qsizetype slots = std::max(minimumSlots, (entries * 4 + 2) / 3);
            if (!d || qsizetype(d->capacity) < slots)
                grow(slots);
        }

        // Fits the first node store to its nodes when it is this shard's
        // alone; stores other shards share stay as they are.
        void squeeze()
        {
            if (!d || d->ref.loadRelaxed() != 1 || !d->store || d->store->ref.loadRelaxed() != 1)
                return;
            Store* store = d->store.data();
            if (store->used > 0 && store->capacity > store->used) {
                store->moveTo(store->used, [&](const Node* from, Node* to) {
                    for (Entry& entry : d->all()) {
                        if (entry.node && store->holds(entry.node))
                            entry.node = to + (entry.node - from);
                    }
                });
            }
        }

        template <class Body> void forEach(Body&& body) const
        {
            if (!d)
                return;
            for (const Entry& entry : d->all()) {
                if (entry.node)
                    body(entry);
            }
        }
        template <class Body> void forEachWritable(Body&& body)
        {
            if (!d)
                return;
            for (Entry& entry : d->all()) {
                if (entry.node)
                    body(entry);
            }
        }

        const Entry* slotsBegin() const { return d ? d->data() : nullptr; }
        const Entry* slotsEnd() const { return d ? d->data() + d->capacity : nullptr; }

        bool sharesSlotsWith(const Shard& other) const { return d == other.d; }

    private:
        static constexpr qsizetype minimumSlots = 8;

        // Whether the node is this shard's alone: in the first store of its
        // chain, which no other shard shares.
        bool owns(const Node* node) const
        {
            return d->store && d->store->ref.loadRelaxed() == 1 && d->store->holds(node);
        }

        // The room a store starts with: this many nodes, or a few.
        static constexpr qsizetype minimumNodes = 4;

        Node* add(const Key& key, const SharedValue<Value>& value, qsizetype room = minimumNodes)
        {
            if (!d->store || d->store->ref.loadRelaxed() != 1) {
                QExplicitlySharedDataPointer<Store> fresh(new Store(std::max(room, minimumNodes)));
                fresh->older = std::move(d->store);
                d->store = std::move(fresh);
            }
            Store* store = d->store.data();
            if (store->used == store->capacity) {
                // No other shard shares the store, so only this shard's
                // slots point at its nodes.
                store->moveTo(std::max(room, store->capacity + store->capacity / 2 + 1),
                    [&](const Node* from, Node* to) {
                        for (Entry& entry : d->all()) {
                            if (entry.node && store->holds(entry.node))
                                entry.node = to + (entry.node - from);
                        }
                    });
            }
            Node* node = new (store->nodes + store->used) Node { key, value };
            ++store->used;
            ++d->kept;
            return node;
        }

        // The live nodes, copied into a store of their own sized to them.
        void compact()
        {
            QExplicitlySharedDataPointer<Store> old = std::move(d->store);
            d->kept = 0;
            const qsizetype room = d->size;
            for (Entry& entry : d->all()) {
                if (entry.node)
                    entry.node = add(entry.node->key, entry.node->value, room);
            }
        }

        void grow(qsizetype slots)
        {
            Slots* grown = Slots::make(std::size_t(slots));
            const std::size_t capacity = std::size_t(slots);
            if (d) {
                for (const Entry& entry : d->all()) {
                    if (!entry.node)
                        continue;
                    std::size_t i = scaledSlotOf(entry.hash, capacity);
                    while (grown->data()[i].node)
                        i = i + 1 == capacity ? 0 : i + 1;
                    grown->data()[i] = entry;
                }
                grown->size = d->size;
                grown->kept = d->kept;
                grown->store = d->store;
            }
            Slots::release(std::exchange(d, grown));
        }

        Slots* d = nullptr;
    };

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
    // change of a copy copies the slots of the shard it touches, so they are
    // kept small, though not so small that the list of shards outweighs
    // them.
    static constexpr qsizetype shardLoad = 32;

    // Walks the shards in order, each in its slots' order.
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Value;
        using difference_type = std::ptrdiff_t;
        using pointer = const Value*;
        using reference = const Value&;

        const_iterator() = default;

        const Key& key() const { return m_entry->node->key; }
        const Value& value() const { return *m_entry->node->value; }
        const Value& operator*() const { return *m_entry->node->value; }
        const Value* operator->() const { return m_entry->node->value.get(); }

        const_iterator& operator++()
        {
            ++m_entry;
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
            return m_shard == other.m_shard && (m_shard == m_shards->size() || m_entry == other.m_entry);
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
            m_entry = shard.slotsBegin();
            m_end = shard.slotsEnd();
        }
        // Moves past free slots and the ends of shards to the next entry,
        // or to the end.
        void settle()
        {
            while (m_shard < m_shards->size()) {
                while (m_entry != m_end && !m_entry->node)
                    ++m_entry;
                if (m_entry != m_end)
                    return;
                if (++m_shard < m_shards->size())
                    enter(m_shards->at(m_shard));
            }
        }

        const ShardList<Shard>* m_shards = nullptr;
        qsizetype m_shard = 0;
        // The place in the current shard's slots and their end, so that a
        // step within a shard does not find the shard again.
        const Entry* m_entry = nullptr;
        const Entry* m_end = nullptr;
    };

    StyleTable() = default;

    qsizetype size() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }

    bool contains(const Key& key) const { return find(key) != nullptr; }
    // The entry, or nullptr.
    const Value* find(const Key& key) const
    {
        if (m_size == 0)
            return nullptr;
        const std::size_t hash = hashOf(key);
        const Entry* entry = m_shards.at(shardOf(hash)).find(key, hash);
        return entry ? entry->node->value.get() : nullptr;
    }
    // The handle of the entry, or nullptr; the entry then keeps the given
    // key, equal to its own: a table filled from keys read apart from their
    // elements holds the elements' own texts instead of copies, and the
    // texts the elements spell. A shard that another table shares is copied
    // only when the key's text differs, never to share memory alone.
    const SharedValue<Value>* findHandleAdoptingKey(const Key& key)
    {
        if (m_size == 0)
            return nullptr;
        const std::size_t hash = hashOf(key);
        const qsizetype index = shardOf(hash);
        const Entry* found = m_shards.at(index).find(key, hash);
        if (!found)
            return nullptr;
        if (!m_shards.isDetached(index)) {
            if (sameText(found->node->key, key))
                return &found->node->value;
            Shard& shard = m_shards[index];
            shard.detach();
            found = shard.find(key, hash);
        }
        Shard& shard = m_shards[index];
        Entry* entry = shard.writable(found);
        // Equal keys hash alike, so the entry stays where it is.
        if (!sameStorage(entry->node->key, key)) {
            shard.setKey(*entry, key);
            // The entry's node may move when its shard is tidied.
            shard.tidy();
            entry = shard.writable(shard.find(key, hash));
        }
        return &entry->node->value;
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
        const std::size_t hash = hashOf(key);
        Shard& shard = m_shards[shardOf(hash)];
        shard.detach();
        const SharedValue<Value> handle = shared(value);
        if constexpr (tallied) {
            if (const Entry* found = shard.find(key, hash))
                uncount(*found->node->value);
            count(value);
        }
        if (shard.insert(hash, key, handle))
            ++m_size;
        shard.tidy();
        if (m_size > m_shards.size() * shardLoad)
            reshard(m_bits + 1);
    }
    // Removes the entry; nothing happens when there is none. A shard that
    // another table shares is looked in first, not to copy it for nothing.
    bool remove(const Key& key)
    {
        if (m_size == 0)
            return false;
        const std::size_t hash = hashOf(key);
        const qsizetype index = shardOf(hash);
        const Entry* found = m_shards.at(index).find(key, hash);
        if (!found)
            return false;
        if constexpr (tallied)
            uncount(*found->node->value);
        Shard& shard = m_shards[index];
        if (!shard.isDetached()) {
            shard.detach();
            found = shard.find(key, hash);
        }
        shard.erase(shard.writable(found));
        --m_size;
        return true;
    }
    void clear() { *this = StyleTable(); }

    // Gives back the room the node stores grew into beyond the entries, for
    // a table filled once and then mostly read (as opening a document fills
    // one entry per event). Shards another table shares are left as they are.
    void squeeze()
    {
        if (!m_shards.blocksDetached())
            return;
        m_shards.forEachWritable([](Shard& shard) { shard.squeeze(); });
    }

    // How many entries carry each tag (StyleTableTally); a tag no entry
    // carries is absent.
    const TagCounts& tagCounts() const requires tallied { return m_tags; }

    // Replaces every value by the function's result for it; the keys stay.
    void transformValues(const std::function<Value(const Value&)>& transform)
    {
        m_shards.forEachWritable([&](Shard& shard) {
            if (shard.isEmpty())
                return;
            shard.detach();
            shard.forEachWritable(
                [&](Entry& entry) { shard.setValue(entry, shared(transform(*entry.node->value))); });
            shard.tidy();
        });
        if constexpr (tallied) {
            m_tags.clear();
            m_shards.forEach([&](const Shard& shard) {
                shard.forEach([&](const Entry& entry) { count(*entry.node->value); });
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
            for (qsizetype i = 0; i < m_shards.size(); ++i) {
                const Shard& mine = m_shards.at(i);
                const Shard& theirs = other.m_shards.at(i);
                if (!mine.sharesSlotsWith(theirs) && !sameEntries(mine, theirs))
                    return false;
            }
            return true;
        }
        bool equal = true;
        m_shards.forEach([&](const Shard& shard) {
            shard.forEach([&](const Entry& entry) {
                if (!equal)
                    return;
                const Entry* theirs
                    = other.m_shards.at(other.shardOf(entry.hash)).find(entry.node->key, entry.hash);
                equal = theirs && theirs->node->value == entry.node->value;
            });
        });
        return equal;
    }

    // Each key whose value differs between this table and the other, or
    // that only one of them holds, once. Shards the two tables share are
    // skipped unread, so comparing a table with an edited copy costs what
    // the edit touched.
    template <class Visit> void forEachDifferingKey(const StyleTable& other, Visit&& visit) const
    {
        const auto differs = [](const Entry* mine, const Entry* theirs) {
            return !theirs || (theirs->node != mine->node && !(theirs->node->value == mine->node->value));
        };
        if (m_bits == other.m_bits && m_shards.size() == other.m_shards.size()) {
            for (qsizetype i = 0; i < m_shards.size(); ++i) {
                const Shard& mine = m_shards.at(i);
                const Shard& theirs = other.m_shards.at(i);
                if (mine.sharesSlotsWith(theirs))
                    continue;
                mine.forEach([&](const Entry& entry) {
                    if (differs(&entry, theirs.find(entry.node->key, entry.hash)))
                        visit(entry.node->key);
                });
                theirs.forEach([&](const Entry& entry) {
                    if (!mine.find(entry.node->key, entry.hash))
                        visit(entry.node->key);
                });
            }
            return;
        }
        m_shards.forEach([&](const Shard& shard) {
            shard.forEach([&](const Entry& entry) {
                if (differs(&entry, other.findEntry(entry.node->key, entry.hash)))
                    visit(entry.node->key);
            });
        });
        other.m_shards.forEach([&](const Shard& shard) {
            shard.forEach([&](const Entry& entry) {
                if (!findEntry(entry.node->key, entry.hash))
                    visit(entry.node->key);
            });
        });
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
    // Keys whose texts are one block of memory.
    static bool sameStorage(const Key& a, const Key& b)
    {
        if constexpr (requires { a.rawValue(); })
            return a.rawValue().constData() == b.rawValue().constData()
                && a.rawValue().size() == b.rawValue().size();
        else
            return a.constData() == b.constData() && a.size() == b.size();
    }

    // A fixed seed, so that equal tables of as many shards spread their keys
    // alike.
    static std::size_t hashOf(const Key& key) { return std::size_t(qHash(key, std::size_t(0))); }
    qsizetype shardOf(std::size_t hash) const { return ShardList<Shard>::indexOf(hash, m_bits); }

    const Entry* findEntry(const Key& key, std::size_t hash) const
    {
        return m_shards.isEmpty() ? nullptr : m_shards.at(shardOf(hash)).find(key, hash);
    }

    static bool sameEntries(const Shard& mine, const Shard& theirs)
    {
        if (mine.size() != theirs.size())
            return false;
        bool equal = true;
        mine.forEach([&](const Entry& entry) {
            if (!equal)
                return;
            const Entry* other = theirs.find(entry.node->key, entry.hash);
            equal = other && (other->node == entry.node || other->node->value == entry.node->value);
        });
        return equal;
    }

    // Entries keep their hashes, so moving them reads no key; each shard
    // makes nodes of its own.
    void reshard(int bits)
    {
        ShardList<Shard> old = std::exchange(m_shards, {});
        m_bits = bits;
        m_shards = ShardList<Shard>(qsizetype(1) << bits);
        // Room for as many as the shards hold on average when they double
        // again: most never need more.
        m_shards.forEachWritable([](Shard& shard) { shard.reserve(shardLoad); });
        old.forEach([&](const Shard& shard) {
            shard.forEach([&](const Entry& entry) {
                m_shards[shardOf(entry.hash)].insert(entry.hash, entry.node->key, entry.node->value);
            });
        });
    }

    void count(const Value& value) { ++m_tags[StyleTableTally<Value>::tagOf(value)]; }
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
