#pragma once

#include <QList>

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <utility>

namespace vellumark {

// A map held as one list of key/value pairs sorted by key: a map of a few
// entries takes one small allocation, an empty one none, and copies share
// the list until one of them is written. Meant for maps of a handful of
// entries: a lookup is a binary search, an insertion moves the entries after
// it. Keys are ordered by operator< and matched by operator==, which must
// agree. Two maps are equal when they hold equal entries, in whatever order
// these were inserted. The interface is the part of QHash's that such maps
// need, so that code reads the same over either.
template <class Key, class T> class SortedFlatMap {
public:
    using key_type = Key;
    using mapped_type = T;
    using Entry = std::pair<Key, T>;

    // Visits the entries in key order; like QHash's, it dereferences to the
    // value and names the key through key().
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = const T*;
        using reference = const T&;

        const_iterator() = default;
        explicit const_iterator(typename QList<Entry>::const_iterator at)
            : m_at(at)
        {
        }

        const Key& key() const { return m_at->first; }
        const T& value() const { return m_at->second; }
        reference operator*() const { return m_at->second; }
        pointer operator->() const { return &m_at->second; }
        const_iterator& operator++()
        {
            ++m_at;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator before = *this;
            ++m_at;
            return before;
        }
        bool operator==(const const_iterator& other) const { return m_at == other.m_at; }

    private:
        typename QList<Entry>::const_iterator m_at {};
    };

    SortedFlatMap() = default;
    // Of repeated keys, the last value is kept.
    SortedFlatMap(std::initializer_list<Entry> entries)
        : SortedFlatMap(fromEntries(QList<Entry>(entries)))
    {
    }

    // The entries in any order; of repeated keys the first key and the last
    // value are kept, as inserting them one by one would. Sorting once keeps
    // the cost of many unordered entries from growing with their square.
    static SortedFlatMap fromEntries(QList<Entry> entries)
    {
        const auto byKey = [](const Entry& a, const Entry& b) { return a.first < b.first; };
        // Entries that come in order (as a writer stores them) need no sort,
        // nor the sort's buffer.
        if (!std::is_sorted(entries.cbegin(), entries.cend(), byKey))
            std::stable_sort(entries.begin(), entries.end(), byKey);
        qsizetype kept = 0;
        for (qsizetype at = 0; at < entries.size(); ++at) {
            if (kept > 0 && entries.at(kept - 1).first == entries.at(at).first)
                entries[kept - 1].second = std::move(entries[at].second);
            else if (kept++ != at)
                entries[kept - 1] = std::move(entries[at]);
        }
        entries.resize(kept);
        SortedFlatMap map;
        map.m_entries = std::move(entries);
        return map;
    }

    const_iterator begin() const { return const_iterator(m_entries.cbegin()); }
    const_iterator end() const { return const_iterator(m_entries.cend()); }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }

    qsizetype size() const { return m_entries.size(); }
    bool isEmpty() const { return m_entries.isEmpty(); }

    // The entry of the key, or end().
    const_iterator constFind(const Key& key) const
    {
        const auto at = lowerBound(key);
        return const_iterator(at != m_entries.cend() && at->first == key ? at : m_entries.cend());
    }
    bool contains(const Key& key) const { return constFind(key) != end(); }
    // The value of the key, or the given one without an entry.
    T value(const Key& key, const T& absent = T()) const
    {
        const const_iterator found = constFind(key);
        return found == end() ? absent : *found;
    }

    // In key order.
    QList<Key> keys() const
    {
        QList<Key> keys;
        keys.reserve(m_entries.size());
        for (const Entry& entry : m_entries)
            keys.append(entry.first);
        return keys;
    }
    const QList<Entry>& entries() const { return m_entries; }

    // Replaces the value of a key already there (which keeps its key).
    void insert(const Key& key, T value)
    {
        const auto at = lowerBound(key);
        const qsizetype index = at - m_entries.cbegin();
        if (at != m_entries.cend() && at->first == key) {
            m_entries[index].second = std::move(value);
            return;
        }
        if (m_entries.size() >= exactGrowthLimit) {
            m_entries.insert(index, Entry(key, std::move(value)));
            return;
        }
        // A small map is rebuilt one entry larger, so that it holds no unused
        // room (a list grows by more, and a shared one would be copied first).
        QList<Entry> grown;
        grown.reserve(m_entries.size() + 1);
        std::copy(m_entries.cbegin(), at, std::back_inserter(grown));
        grown.append(Entry(key, std::move(value)));
        std::copy(at, m_entries.cend(), std::back_inserter(grown));
        m_entries = std::move(grown);
    }

    // False when the key had no entry.
    bool remove(const Key& key)
    {
        const auto at = lowerBound(key);
        if (at == m_entries.cend() || !(at->first == key))
            return false;
        // The last entry's removal gives the room back.
        if (m_entries.size() == 1)
            m_entries = QList<Entry>();
        else
            m_entries.remove(at - m_entries.cbegin());
        return true;
    }

    bool operator==(const SortedFlatMap& other) const { return m_entries == other.m_entries; }

private:
    static constexpr qsizetype exactGrowthLimit = 8;

    typename QList<Entry>::const_iterator lowerBound(const Key& key) const
    {
        return std::lower_bound(m_entries.cbegin(), m_entries.cend(), key,
            [](const Entry& entry, const Key& sought) { return entry.first < sought; });
    }

    QList<Entry> m_entries;
};

} // namespace vellumark
