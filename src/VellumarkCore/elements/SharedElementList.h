/*
 * Wraps a QList of shared handles so that callers see plain constant elements. Elements given by
 * value are put into new handles, while handles given directly are stored as they are and go on
 * sharing their value. Every read goes the other way, from a position in the QList through the
 * handle to the element, whether by index or by iterator. No member gives out a writable element,
 * so a list changes only by appending, clearing or assignment.
 */
#pragma once

#include <ReZerere/collections/SharedValue.h>

#include <QList>

#include <algorithm>
#include <compare>
#include <initializer_list>
#include <iterator>
#include <utility>

namespace vellumark {

// A list of elements held through shared handles, as a collection's order
// holds them: taking an element from a collection into the list, or copying
// the list, copies a pointer rather than the element. A handle's value never
// changes, so the list keeps what it was given whatever later happens to the
// collection. Reading gives the elements themselves; equality compares them
// by value, in order.
template <class Element> class SharedElementList {
public:
    using Shared = SharedValue<Element>;
    using value_type = Element;
    using size_type = qsizetype;
    using difference_type = qsizetype;
    using reference = const Element&;
    using const_reference = const Element&;

    // Steps over the handles but yields the elements. It holds a QList iterator, so a change to
    // the list, such as an append that reallocates, can leave it dangling.
    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = Element;
        using difference_type = qsizetype;
        using pointer = const Element*;
        using reference = const Element&;

        const_iterator() = default;
        explicit const_iterator(typename QList<Shared>::const_iterator at)
            : m_at(at)
        {
        }

        // The first star reaches the handle, the second the element inside it.
        reference operator*() const { return **m_at; }
        pointer operator->() const { return m_at->get(); }
        reference operator[](difference_type n) const { return *m_at[n]; }
        // The handle the element is held by.
        const Shared& handle() const { return *m_at; }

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
        const_iterator& operator--()
        {
            --m_at;
            return *this;
        }
        const_iterator operator--(int)
        {
            const_iterator before = *this;
            --m_at;
            return before;
        }
        const_iterator& operator+=(difference_type n)
        {
            m_at += n;
            return *this;
        }
        const_iterator& operator-=(difference_type n)
        {
            m_at -= n;
            return *this;
        }
        // The iterator is taken by value, so the compound assignment moves a copy and the caller's
        // iterator stays where it was.
        friend const_iterator operator+(const_iterator it, difference_type n) { return it += n; }
        friend const_iterator operator+(difference_type n, const_iterator it) { return it += n; }
        friend const_iterator operator-(const_iterator it, difference_type n) { return it -= n; }
        friend difference_type operator-(const const_iterator& a, const const_iterator& b)
        {
            return a.m_at - b.m_at;
        }
        // Compares positions, not elements: iterators at two equal elements of one list still
        // differ.
        bool operator==(const const_iterator& other) const { return m_at == other.m_at; }
        // The order is the sign of the distance: positions 2 and 5 give -3, hence less. Both
        // iterators must come from the same list.
        std::strong_ordering operator<=>(const const_iterator& other) const
        {
            return (m_at - other.m_at) <=> difference_type(0);
        }

    private:
        typename QList<Shared>::const_iterator m_at = {};
    };
    using iterator = const_iterator;

    SharedElementList() = default;
    SharedElementList(std::initializer_list<Element> elements)
    {
        m_handles.reserve(qsizetype(elements.size()));
        for (const Element& element : elements)
            m_handles.append(Shared(element));
    }
    // Copies each element once, into a handle of its own.
    explicit SharedElementList(const QList<Element>& elements)
    {
        m_handles.reserve(elements.size());
        for (const Element& element : elements)
            m_handles.append(Shared(element));
    }
    // Adopts the handles without copying an element. Taking the list by value lets a temporary be
    // moved in, while a named QList is shared implicitly.
    explicit SharedElementList(QList<Shared> handles)
        : m_handles(std::move(handles))
    {
    }

    qsizetype size() const { return m_handles.size(); }
    qsizetype count() const { return m_handles.size(); }
    bool isEmpty() const { return m_handles.isEmpty(); }
    bool empty() const { return m_handles.isEmpty(); }

    // The index must lie in 0 to size() - 1; likewise the first and last accessors below need a
    // list that is not empty.
    const Element& at(qsizetype i) const { return *m_handles.at(i); }
    const Element& operator[](qsizetype i) const { return *m_handles.at(i); }
    const Element& first() const { return *m_handles.first(); }
    const Element& constFirst() const { return *m_handles.constFirst(); }
    const Element& last() const { return *m_handles.last(); }
    const Element& constLast() const { return *m_handles.constLast(); }
    const Shared& handleAt(qsizetype i) const { return m_handles.at(i); }
    const QList<Shared>& handles() const { return m_handles; }

    const_iterator begin() const { return const_iterator(m_handles.cbegin()); }
    const_iterator end() const { return const_iterator(m_handles.cend()); }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }

    // A linear search by element equality that stops at the first match.
    bool contains(const Element& element) const { return std::find(begin(), end(), element) != end(); }

    void reserve(qsizetype size) { m_handles.reserve(size); }
    void clear() { m_handles.clear(); }
    // Makes a separate copy even when the element already lives in another list; append
    // handleAt(i) instead to share it. The new handle is built before the list grows, so the
    // argument may refer to an element of this list.
    void append(const Element& element) { m_handles.append(Shared(element)); }
    void append(Element&& element) { m_handles.append(Shared(std::move(element))); }
    void append(const Shared& handle) { m_handles.append(handle); }
    void append(Shared&& handle) { m_handles.append(std::move(handle)); }
    void append(const SharedElementList& other) { m_handles.append(other.m_handles); }

    // Each element copied out of its handle.
    QList<Element> toList() const
    {
        QList<Element> list;
        list.reserve(size());
        for (const Shared& handle : m_handles)
            list.append(*handle);
        return list;
    }

    // Handles to one value compare without a look at it.
    bool operator==(const SharedElementList& other) const { return m_handles == other.m_handles; }
    bool operator==(const QList<Element>& other) const
    {
        // The sizes must be compared first, since std::equal reads the other list for as many
        // elements as this one has. With 3 here and 2 there it would run past the end; with 2 here
        // and 3 there it could call a mere prefix equal.
        return size() == other.size() && std::equal(begin(), end(), other.cbegin());
    }

private:
    // In list order, with duplicates kept.
    QList<Shared> m_handles;
};

} // namespace vellumark
