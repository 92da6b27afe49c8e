#pragma once

#include <ReZerere/collections/SharedValue.h>

#include <QList>

#include <algorithm>
#include <iterator>
#include <utility>

namespace vellumark {

// An ordered array held as a list of short chunks, each implicitly shared.
// A copy shares every chunk; a write afterwards copies the chunk list (one
// handle per chunk) and the one chunk it touches, never the whole array.
// Reading a position finds its chunk by binary search over the chunk starts.
// Each element is held through a SharedValue, so that an index beside the
// sequence can hold the very same elements.
template <class T> class ChunkedSequence {
public:
    using Shared = SharedValue<T>;

    // Chunks are built this full; one that grows past twice this is split and
    // one that shrinks below a quarter of it joins a neighbour.
    static constexpr qsizetype chunkSize = 256;

    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = T;
        using difference_type = qsizetype;
        using pointer = const T*;
        using reference = const T&;

        const_iterator() = default;
        const_iterator(const ChunkedSequence* sequence, qsizetype position)
            : m_sequence(sequence)
            , m_position(position)
        {
            settle();
        }

        reference operator*() const { return *m_sequence->m_chunks.at(m_chunk).at(m_offset); }
        pointer operator->() const { return &**this; }
        reference operator[](difference_type n) const { return *(*this + n); }
        qsizetype position() const { return m_position; }

        const_iterator& operator++()
        {
            ++m_position;
            if (++m_offset == m_sequence->m_chunks.at(m_chunk).size()) {
                ++m_chunk;
                m_offset = 0;
            }
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator before = *this;
            ++*this;
            return before;
        }
        const_iterator& operator--()
        {
            --m_position;
            if (m_offset > 0) {
                --m_offset;
            } else {
                --m_chunk;
                m_offset = m_sequence->m_chunks.at(m_chunk).size() - 1;
            }
            return *this;
        }
        const_iterator operator--(int)
        {
            const_iterator before = *this;
            --*this;
            return before;
        }
        const_iterator& operator+=(difference_type n)
        {
            m_position += n;
            settle();
            return *this;
        }
        const_iterator& operator-=(difference_type n) { return *this += -n; }
        friend const_iterator operator+(const_iterator it, difference_type n) { return it += n; }
        friend const_iterator operator+(difference_type n, const_iterator it) { return it += n; }
        friend const_iterator operator-(const_iterator it, difference_type n) { return it -= n; }
        friend difference_type operator-(const const_iterator& a, const const_iterator& b)
        {
            return a.m_position - b.m_position;
        }
        friend bool operator==(const const_iterator& a, const const_iterator& b)
        {
            return a.m_position == b.m_position;
        }
        friend auto operator<=>(const const_iterator& a, const const_iterator& b)
        {
            return a.m_position <=> b.m_position;
        }

    private:
        void settle()
        {
            const auto [chunk, offset] = m_sequence->locate(m_position);
            m_chunk = chunk;
            m_offset = offset;
        }

        const ChunkedSequence* m_sequence = nullptr;
        qsizetype m_position = 0;
        qsizetype m_chunk = 0;
        qsizetype m_offset = 0;
    };
    using iterator = const_iterator;
    using value_type = T;
    using size_type = qsizetype;

    ChunkedSequence() = default;
    explicit ChunkedSequence(QList<Shared> elements) { assign(std::move(elements)); }

    qsizetype size() const { return m_size; }
    qsizetype count() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }

    const T& at(qsizetype position) const { return *sharedAt(position); }
    const Shared& sharedAt(qsizetype position) const
    {
        const auto [chunk, offset] = locate(position);
        return m_chunks.at(chunk).at(offset);
    }
    const T& operator[](qsizetype position) const { return at(position); }
    const T& first() const { return *m_chunks.first().first(); }
    const T& last() const { return *m_chunks.last().last(); }

    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, m_size); }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }

    // The first position whose element fails the predicate, for a predicate
    // that holds for a prefix of the sequence: the chunk first, then inside it.
    template <class Predicate> qsizetype partitionPoint(Predicate&& holds) const
    {
        const auto chunk = std::partition_point(
            m_chunks.cbegin(), m_chunks.cend(), [&](const QList<Shared>& c) { return holds(*c.last()); });
        if (chunk == m_chunks.cend())
            return m_size;
        const qsizetype index = qsizetype(chunk - m_chunks.cbegin());
        const auto inChunk = std::partition_point(
            chunk->cbegin(), chunk->cend(), [&](const Shared& element) { return holds(*element); });
        return m_starts.at(index) + qsizetype(inChunk - chunk->cbegin());
    }

    // Whether no other sequence shares the chunk list or any of its chunks:
    // the handles are then out of anyone else's reach.
    bool isUnshared() const
    {
        if (!m_chunks.isDetached())
            return false;
        return std::all_of(m_chunks.cbegin(), m_chunks.cend(),
            [](const QList<Shared>& chunk) { return chunk.isDetached(); });
    }
    // The handle at a position itself, for an owner that keeps the order.
    Shared& handleAt(qsizetype position)
    {
        const auto [chunk, offset] = locate(position);
        return m_chunks[chunk][offset];
    }

    // The chunks in order; two sequences that hold a chunk with the same
    // data share those elements unchanged.
    const QList<QList<Shared>>& chunks() const { return m_chunks; }

    // The elements in order as one list (copies every element).
    QList<T> toList() const
    {
        QList<T> list;
        list.reserve(m_size);
        for (const T& element : *this)
            list.append(element);
        return list;
    }
    // The same as handles to the elements themselves.
    QList<Shared> toSharedList() const
    {
        QList<Shared> list;
        list.reserve(m_size);
        for (const QList<Shared>& chunk : m_chunks)
            list.append(chunk);
        return list;
    }

    // Takes chunks made by the caller (none of them empty), in order.
    static ChunkedSequence fromChunks(QList<QList<Shared>> chunks)
    {
        ChunkedSequence sequence;
        for (const QList<Shared>& chunk : std::as_const(chunks))
            sequence.m_size += chunk.size();
        sequence.m_chunks = std::move(chunks);
        sequence.restart();
        return sequence;
    }

    // Takes handles one by one, in order, into chunks laid out as assign()
    // lays out a list of them, without a list of the whole length.
    class Appender {
    public:
        explicit Appender(qsizetype expectedCount)
        {
            m_chunks.reserve(expectedCount / chunkSize + 1);
        }

        void append(const Shared& element)
        {
            if (m_chunks.isEmpty() || m_chunks.last().size() == chunkSize) {
                m_chunks.append(QList<Shared>());
                m_chunks.last().reserve(chunkSize);
            }
            m_chunks.last().append(element);
            ++m_count;
        }

        ChunkedSequence finish() &&
        {
            // A short sequence is one chunk, as assign() makes it.
            if (m_count <= 2 * chunkSize && m_chunks.size() > 1) {
                QList<Shared> whole;
                whole.reserve(m_count);
                for (QList<Shared>& chunk : m_chunks)
                    std::move(chunk.begin(), chunk.end(), std::back_inserter(whole));
                m_chunks = { std::move(whole) };
            }
            return fromChunks(std::move(m_chunks));
        }

    private:
        QList<QList<Shared>> m_chunks;
        qsizetype m_count = 0;
    };

    // Replaces the contents, in the given order.
    void assign(QList<Shared> elements)
    {
        m_chunks.clear();
        m_size = elements.size();
        if (m_size <= 2 * chunkSize) {
            if (m_size > 0)
                m_chunks.append(std::move(elements));
        } else {
            m_chunks.reserve((m_size + chunkSize - 1) / chunkSize);
            // A list that no one else holds gives up its elements.
            const bool owned = elements.isDetached();
            for (qsizetype start = 0; start < m_size; start += chunkSize) {
                const qsizetype length = std::min(chunkSize, m_size - start);
                if (!owned) {
                    m_chunks.append(elements.mid(start, length));
                    continue;
                }
                QList<Shared> chunk;
                chunk.reserve(length);
                for (qsizetype i = start; i < start + length; ++i)
                    chunk.append(std::move(elements[i]));
                m_chunks.append(std::move(chunk));
            }
        }
        restart();
    }

    void replace(qsizetype position, const Shared& element)
    {
        const auto [chunk, offset] = locate(position);
        m_chunks[chunk][offset] = element;
    }

    void insert(qsizetype position, const Shared& element)
    {
        if (m_chunks.isEmpty()) {
            m_chunks.append(QList<Shared> { element });
            ++m_size;
            restart();
            return;
        }
        // The end of a chunk is also a place to insert, so an element past the
        // last goes into the last chunk.
        qsizetype chunk = 0;
        qsizetype offset = 0;
        if (position == m_size) {
            chunk = m_chunks.size() - 1;
            offset = m_chunks.at(chunk).size();
        } else {
            std::tie(chunk, offset) = locate(position);
        }
        QList<Shared>& target = m_chunks[chunk];
        target.insert(offset, element);
        ++m_size;
        if (target.size() > 2 * chunkSize) {
            QList<Shared> upper = target.mid(chunkSize);
            target.resize(chunkSize);
            target.squeeze();
            m_chunks.insert(chunk + 1, std::move(upper));
        }
        restart();
    }

    void removeAt(qsizetype position)
    {
        const auto [chunk, offset] = locate(position);
        m_chunks[chunk].removeAt(offset);
        --m_size;
        mendChunk(chunk);
        restart();
    }

    // Removes the given positions (ascending, no repeats), rewriting only the
    // chunks that hold them.
    void removePositions(const QList<qsizetype>& ascending)
    {
        qsizetype next = 0;
        QList<QList<Shared>> chunks;
        chunks.reserve(m_chunks.size());
        for (qsizetype c = 0; c < m_chunks.size(); ++c) {
            const qsizetype start = m_starts.at(c);
            const qsizetype end = start + m_chunks.at(c).size();
            if (next == ascending.size() || ascending.at(next) >= end) {
                chunks.append(m_chunks.at(c));
                continue;
            }
            QList<Shared> kept;
            const QList<Shared>& chunk = m_chunks.at(c);
            kept.reserve(chunk.size());
            for (qsizetype i = 0; i < chunk.size(); ++i) {
                if (next < ascending.size() && ascending.at(next) == start + i)
                    ++next;
                else
                    kept.append(chunk.at(i));
            }
            if (!kept.isEmpty())
                chunks.append(std::move(kept));
        }
        m_size -= next;
        m_chunks = std::move(chunks);
        restart();
    }

    // Element by element; chunks that are shared compare without a look.
    bool operator==(const ChunkedSequence& other) const
    {
        if (m_size != other.m_size)
            return false;
        if (m_chunks.size() == other.m_chunks.size()) {
            bool sameLayout = true;
            for (qsizetype c = 0; c < m_chunks.size() && sameLayout; ++c)
                sameLayout = m_chunks.at(c).size() == other.m_chunks.at(c).size();
            if (sameLayout) {
                for (qsizetype c = 0; c < m_chunks.size(); ++c) {
                    if (m_chunks.at(c).constData() != other.m_chunks.at(c).constData()
                        && m_chunks.at(c) != other.m_chunks.at(c))
                        return false;
                }
                return true;
            }
        }
        return std::equal(begin(), end(), other.begin());
    }
    bool operator==(const QList<T>& list) const
    {
        return m_size == list.size() && std::equal(begin(), end(), list.cbegin());
    }

private:
    // The chunk holding a position and the offset in it; the end position
    // lies past the last chunk.
    std::pair<qsizetype, qsizetype> locate(qsizetype position) const
    {
        if (position >= m_size)
            return { m_chunks.size(), 0 };
        const auto above = std::upper_bound(m_starts.cbegin(), m_starts.cend(), position);
        const qsizetype chunk = qsizetype(above - m_starts.cbegin()) - 1;
        return { chunk, position - m_starts.at(chunk) };
    }

    // A chunk that emptied goes; one that ran low joins a neighbour when the
    // two fit in one chunk.
    void mendChunk(qsizetype chunk)
    {
        if (m_chunks.at(chunk).isEmpty()) {
            m_chunks.removeAt(chunk);
            return;
        }
        if (m_chunks.at(chunk).size() >= chunkSize / 4 || m_chunks.size() == 1)
            return;
        const qsizetype left = chunk > 0 ? chunk - 1 : chunk;
        if (m_chunks.at(left).size() + m_chunks.at(left + 1).size() > 2 * chunkSize)
            return;
        m_chunks[left].append(m_chunks.at(left + 1));
        m_chunks.removeAt(left + 1);
    }

    void restart()
    {
        m_starts.resize(m_chunks.size());
        qsizetype start = 0;
        for (qsizetype c = 0; c < m_chunks.size(); ++c) {
            m_starts[c] = start;
            start += m_chunks.at(c).size();
        }
    }

    QList<QList<Shared>> m_chunks;
    // The position of each chunk's first element.
    QList<qsizetype> m_starts;
    qsizetype m_size = 0;
};

} // namespace vellumark
