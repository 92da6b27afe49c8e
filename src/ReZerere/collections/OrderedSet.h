#pragma once

#include <QHash>
#include <QList>

#include <cstddef>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

namespace vellumark {

// A set that is visited in insertion order, so that whatever is derived from
// the visiting order (first element, texts, walks) never depends on hashing.
// Membership is a hash lookup; removal leaves a gap that later compaction
// closes, so inserting and removing stay constant time on average. Two sets
// are equal when they hold the same elements, whatever their order.
template <class T> class OrderedSet {
public:
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = const T*;
        using reference = const T&;

        const_iterator() = default;
        const_iterator(const QList<std::optional<T>>* slots, std::size_t at)
            : m_slots(slots)
            , m_at(at)
        {
            skipGaps();
        }
        reference operator*() const { return *(*m_slots)[qsizetype(m_at)]; }
        pointer operator->() const { return &*(*m_slots)[qsizetype(m_at)]; }
        const_iterator& operator++()
        {
            ++m_at;
            skipGaps();
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const const_iterator& other) const { return m_at == other.m_at; }

    private:
        void skipGaps()
        {
            while (m_slots && m_at < std::size_t(m_slots->size()) && !(*m_slots)[qsizetype(m_at)])
                ++m_at;
        }
        const QList<std::optional<T>>* m_slots = nullptr;
        std::size_t m_at = 0;
    };
    using iterator = const_iterator;
    using value_type = T;

    OrderedSet() = default;
    OrderedSet(std::initializer_list<T> elements)
    {
        for (const T& element : elements)
            insert(element);
    }
    template <class Sequence> static OrderedSet from(const Sequence& elements)
    {
        OrderedSet set;
        for (const auto& element : elements)
            set.insert(element);
        return set;
    }

    const_iterator begin() const { return const_iterator(&m_slots, 0); }
    const_iterator end() const { return const_iterator(&m_slots, std::size_t(m_slots.size())); }

    qsizetype size() const { return m_index.size(); }
    // Room for that many elements without growing.
    void reserve(qsizetype count)
    {
        m_slots.reserve(count);
        m_index.reserve(count);
    }
    bool isEmpty() const { return m_index.isEmpty(); }
    bool contains(const T& element) const { return m_index.contains(element); }

    // False when the element was there already; it keeps its place.
    bool insert(const T& element)
    {
        // One lookup: a new element shows in the count.
        const qsizetype before = m_index.size();
        std::size_t& position = m_index[element];
        if (m_index.size() == before)
            return false;
        position = std::size_t(m_slots.size());
        m_slots.emplace_back(element);
        return true;
    }
    // The same, moving the element into its place once the index holds it.
    bool insert(T&& element)
    {
        const qsizetype before = m_index.size();
        std::size_t& position = m_index[element];
        if (m_index.size() == before)
            return false;
        position = std::size_t(m_slots.size());
        m_slots.emplace_back(std::move(element));
        return true;
    }

    // False when the element was not there.
    bool remove(const T& element)
    {
        const auto found = m_index.constFind(element);
        if (found == m_index.cend())
            return false;
        m_slots[qsizetype(found.value())].reset();
        m_index.erase(found);
        ++m_gaps;
        if (m_gaps > 16 && m_gaps > static_cast<std::size_t>(m_index.size()))
            compact();
        return true;
    }

    void clear()
    {
        m_slots.clear();
        m_index.clear();
        m_gaps = 0;
    }

    bool operator==(const OrderedSet& other) const
    {
        if (size() != other.size())
            return false;
        for (const T& element : *this) {
            if (!other.contains(element))
                return false;
        }
        return true;
    }

private:
    void compact()
    {
        QList<std::optional<T>> kept;
        kept.reserve(m_index.size());
        for (std::optional<T>& slot : m_slots) {
            if (slot) {
                m_index[*slot] = std::size_t(kept.size());
                kept.push_back(std::move(slot));
            }
        }
        m_slots = std::move(kept);
        m_gaps = 0;
    }

    // Shared between copies until one changes: selections of many thousand
    // items are copied by every reader of a published value.
    QList<std::optional<T>> m_slots;
    QHash<T, std::size_t> m_index;
    std::size_t m_gaps = 0;
};

} // namespace vellumark
