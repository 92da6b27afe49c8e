#pragma once

#include "ReZerere/collections/LargeBlocks.h"

#include <QHashFunctions>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <optional>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

namespace vellumark {

// A set that is visited in insertion order, so that whatever is derived from
// the visiting order (first element, texts, walks) never depends on hashing.
// Each element is stored once, in one contiguous array in insertion order;
// membership is an open-addressing index of positions into that array, with
// a fragment of each element's hash so that most probes read no element.
// Removal leaves a gap that later compaction closes, so inserting and
// removing stay constant time on average. Copies share their storage until
// one of them changes. Two sets are equal when they hold the same elements,
// whatever their order.
template <class T> class OrderedSet {
    // A position into the elements plus one (0: free), and the low bits of
    // the element's hash, which also give its home bucket.
    struct Bucket {
        std::uint32_t position = 0;
        std::uint32_t hash = 0;
    };
    struct Data {
        std::vector<T, LargeBlockAllocator<T>> elements;
        // Empty while there are no gaps; otherwise one flag per element.
        std::vector<std::uint8_t> removed;
        std::vector<Bucket, LargeBlockAllocator<Bucket>> buckets;
        qsizetype count = 0;

        bool isGap(std::size_t at) const { return !removed.empty() && removed[at] != 0; }
    };

public:
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = const T*;
        using reference = const T&;

        const_iterator() = default;
        const_iterator(const Data* data, std::size_t at)
            : m_data(data)
            , m_at(at)
        {
            skipGaps();
        }
        reference operator*() const { return m_data->elements[m_at]; }
        pointer operator->() const { return &m_data->elements[m_at]; }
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
            while (m_data && m_at < m_data->elements.size() && m_data->isGap(m_at))
                ++m_at;
        }
        const Data* m_data = nullptr;
        std::size_t m_at = 0;
    };
    using iterator = const_iterator;
    using value_type = T;

    OrderedSet() = default;
    OrderedSet(std::initializer_list<T> elements)
    {
        reserve(qsizetype(elements.size()));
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

    const_iterator begin() const { return const_iterator(m_d.get(), 0); }
    const_iterator end() const { return const_iterator(m_d.get(), m_d ? m_d->elements.size() : 0); }

    qsizetype size() const { return m_d ? m_d->count : 0; }
    // The elements in order as one array, for readers that look ahead; none
    // while a removal has left a gap.
    std::optional<std::span<const T>> contiguousElements() const
    {
        if (!m_d)
            return std::span<const T>();
        if (!m_d->removed.empty())
            return std::nullopt;
        return std::span<const T>(m_d->elements.data(), m_d->elements.size());
    }
    bool isEmpty() const { return size() == 0; }
    // Room for that many elements without growing.
    void reserve(qsizetype count)
    {
        if (count <= 0)
            return;
        Data& d = mutableData();
        d.elements.reserve(std::size_t(count));
        const std::size_t wanted = bucketCountFor(count);
        if (wanted > d.buckets.size())
            rehash(d, wanted);
    }
    bool contains(const T& element) const { return m_d && find(*m_d, element, hashOf(element)) != notFound; }

    // False when the element was there already; it keeps its place.
    bool insert(const T& element) { return emplace(element); }
    // The same, moving the element into its place.
    bool insert(T&& element) { return emplace(std::move(element)); }

    // False when the element was not there.
    bool remove(const T& element)
    {
        if (!contains(element))
            return false;
        Data& d = mutableData();
        const std::size_t bucket = find(d, element, hashOf(element));
        const std::size_t position = d.buckets[bucket].position - 1;
        eraseBucket(d, bucket);
        if (d.removed.empty())
            d.removed.assign(d.elements.size(), 0);
        d.removed[position] = 1;
        // The gap lets go of what the element held.
        if constexpr (std::is_default_constructible_v<T>)
            d.elements[position] = T();
        --d.count;
        const std::size_t gaps = d.elements.size() - std::size_t(d.count);
        if (gaps > 16 && gaps > std::size_t(d.count))
            compact(d);
        return true;
    }

    void clear() { m_d.reset(); }

    bool operator==(const OrderedSet& other) const
    {
        if (size() != other.size())
            return false;
        if (m_d == other.m_d)
            return true;
        for (const T& element : *this) {
            if (!other.contains(element))
                return false;
        }
        return true;
    }

private:
    static constexpr std::size_t notFound = ~std::size_t(0);

    static std::size_t hashOf(const T& element)
    {
        // Mixed again, so that plain hashes (small integers) spread over the buckets.
        // Qt's overloads stay visible beside any qHash of this namespace.
        using ::qHash;
        std::uint64_t h = std::uint64_t(qHash(element, 0));
        h ^= h >> 33;
        h *= 0xff51afd7ed558ccdULL;
        h ^= h >> 33;
        return std::size_t(h);
    }
    // At most four buckets in five used.
    static std::size_t bucketCountFor(qsizetype count)
    {
        std::size_t buckets = 16;
        while (std::size_t(count) * 5 > buckets * 4)
            buckets *= 2;
        return buckets;
    }

    Data& mutableData()
    {
        if (!m_d)
            m_d = std::make_shared<Data>();
        else if (m_d.use_count() > 1)
            m_d = std::make_shared<Data>(*m_d);
        return *m_d;
    }

    static std::size_t find(const Data& d, const T& element, std::size_t hash)
    {
        if (d.buckets.empty())
            return notFound;
        const std::size_t mask = d.buckets.size() - 1;
        const auto fragment = std::uint32_t(hash);
        for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
            const Bucket& bucket = d.buckets[at];
            if (bucket.position == 0)
                return notFound;
            if (bucket.hash == fragment && d.elements[bucket.position - 1] == element)
                return at;
        }
    }

    template <class U> bool emplace(U&& element)
    {
        const std::size_t hash = hashOf(element);
        if (m_d && find(*m_d, element, hash) != notFound)
            return false;
        Data& d = mutableData();
        if (bucketCountFor(d.count + 1) > d.buckets.size())
            rehash(d, bucketCountFor(d.count + 1));
        place(d, d.elements.size(), hash);
        d.elements.push_back(std::forward<U>(element));
        if (!d.removed.empty())
            d.removed.push_back(0);
        ++d.count;
        return true;
    }

    static void place(Data& d, std::size_t position, std::size_t hash)
    {
        const std::size_t mask = d.buckets.size() - 1;
        std::size_t at = hash & mask;
        while (d.buckets[at].position != 0)
            at = (at + 1) & mask;
        d.buckets[at] = { std::uint32_t(position + 1), std::uint32_t(hash) };
    }

    // Backward-shift deletion: later buckets of the run move up so that no
    // probe stops early at the freed bucket.
    static void eraseBucket(Data& d, std::size_t freed)
    {
        const std::size_t mask = d.buckets.size() - 1;
        std::size_t at = freed;
        for (;;) {
            at = (at + 1) & mask;
            const Bucket& next = d.buckets[at];
            if (next.position == 0)
                break;
            const std::size_t home = next.hash & mask;
            // The bucket may fill the hole unless its home lies after the
            // hole and at or before it, cyclically.
            const bool homeBetween
                = freed <= at ? (freed < home && home <= at) : (freed < home || home <= at);
            if (!homeBetween) {
                d.buckets[freed] = next;
                freed = at;
            }
        }
        d.buckets[freed] = {};
    }

    static void rehash(Data& d, std::size_t bucketCount)
    {
        d.buckets.assign(bucketCount, Bucket {});
        for (std::size_t position = 0; position < d.elements.size(); ++position) {
            if (!d.isGap(position))
                place(d, position, hashOf(d.elements[position]));
        }
    }

    static void compact(Data& d)
    {
        std::vector<T, LargeBlockAllocator<T>> kept;
        kept.reserve(std::size_t(d.count));
        for (std::size_t position = 0; position < d.elements.size(); ++position) {
            if (!d.isGap(position))
                kept.push_back(std::move(d.elements[position]));
        }
        d.elements = std::move(kept);
        d.removed.clear();
        rehash(d, d.buckets.size());
    }

    std::shared_ptr<Data> m_d;
};

} // namespace vellumark
