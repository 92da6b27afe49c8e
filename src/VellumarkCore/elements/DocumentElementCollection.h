#pragma once

#include "VellumarkCore/elements/ChangedIdentifierError.h"
#include "VellumarkCore/elements/ChunkedSequence.h"
#include "VellumarkCore/elements/DocumentElement.h"
#include "VellumarkCore/elements/DocumentElementID.h"
#include "VellumarkCore/elements/ElementPath.h"
#include "VellumarkCore/elements/HierarchicalRelationshipError.h"
#include "VellumarkCore/elements/ShardedIndex.h"
#include "VellumarkCore/elements/SharedElementList.h"

#include <ReZerere/collections/AddressTable.h>
#include <ReZerere/logging/Log.h>
#include <ReZerere/lookups/Lookup.h>
#include <ReZerere/numbers/Precondition.h>

#include <QHash>
#include <QList>
#include <QSet>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace vellumark {

// The elements of one kind, kept in the kind's order (Element::sortsBefore)
// together with an index by identifier. The order holds each element once,
// through a shared handle; the index points at the elements the order
// holds, so every write keeps an element in the order until the index has
// let go of it. A value: copying a collection copies no elements, and a
// write after a copy copies only the short stretch of the order and the
// small part of the index that it touches.
template <class Element>
class DocumentElementCollection final : public Lookup<DocumentElementID<Element>, Element> {
public:
    using ID = DocumentElementID<Element>;
    using Sequence = ChunkedSequence<Element>;
    using Index = ShardedIndex<ID, Element>;
    using Shared = SharedValue<Element>;
    using Combine = std::function<Element(const Element& existing, const Element& incoming)>;

    // Elements held through the handles a collection keeps them by.
    using List = SharedElementList<Element>;

    // How to take a change back. It shares the elements it puts back with
    // the change it was made from; they never change.
    struct UndoRecord {
        QList<ID> didAdd = {};
        List didDelete = {};

        bool operator==(const UndoRecord&) const = default;
    };

    // What one edit did to a collection: the values that left it and the
    // values that entered it. A replaced element is in both. The lists
    // share the elements with the collections they came from.
    struct Change {
        List old = {};
        List new_ = {};

        bool isEmpty() const { return old.isEmpty() && new_.isEmpty(); }

        // Each old element sits beside its new version at the same place, as
        // a commit that neither adds nor removes lists them.
        bool pairsInPlace() const
        {
            if (old.size() != new_.size())
                return false;
            for (qsizetype i = 0; i < old.size(); ++i) {
                if (!(old.at(i).id == new_.at(i).id))
                    return false;
            }
            return true;
        }

        // The change took the element out and put nothing in its place.
        bool removes(const ID& id) const
        {
            const auto hasID = [&](const Element& element) { return element.id == id; };
            return std::any_of(old.cbegin(), old.cend(), hasID)
                && std::none_of(new_.cbegin(), new_.cend(), hasID);
        }

        // Takes the change back: what came in goes, what went out returns.
        UndoRecord undoRecord() const;

        bool operator==(const Change&) const = default;
    };

    // Child lists by parent, each in collection order; the top level apart.
    struct ChildrenMap {
        QList<Element> topLevel;
        QHash<ID, QList<Element>> byParent;

        const QList<Element>* childrenOf(const std::optional<Element>& node) const
        {
            if (!node)
                return &topLevel;
            const auto it = byParent.constFind(node->id);
            return it == byParent.cend() ? nullptr : &it.value();
        }
    };

    // Keeps the element met first when identifiers repeat.
    static Element keepingExisting(const Element& existing, const Element&) { return existing; }

    DocumentElementCollection() = default;

    // From elements in any order; repeated identifiers are combined. A list
    // that is already in order is taken as it is, without sorting.
    explicit DocumentElementCollection(QList<Element> elements, const Combine& combine = &keepingExisting)
    {
        m_byKey.reserve(elements.size());
        QList<Shared> ordered;
        ordered.reserve(elements.size());
        // Where each element stands in `ordered`, made at the first repeat.
        QHash<const Element*, qsizetype> positions;
        for (const Element& element : std::as_const(elements)) {
            if (const Element* existing = m_byKey.find(element.id)) {
                // The combined element takes the place of the one met first.
                if (positions.isEmpty()) {
                    positions.reserve(ordered.size());
                    for (qsizetype i = 0; i < ordered.size(); ++i)
                        positions.insert(ordered.at(i).get(), i);
                }
                const qsizetype position = positions.take(existing);
                Shared combined(combine(*existing, element));
                m_byKey.insert(combined);
                positions.insert(combined.get(), position);
                ordered[position] = std::move(combined);
            } else {
                Shared shared(element);
                m_byKey.insert(shared);
                if (!positions.isEmpty())
                    positions.insert(shared.get(), ordered.size());
                ordered.append(std::move(shared));
            }
        }
        sortIfNeeded(ordered);
        m_inOrder.assign(std::move(ordered));
    }

    // From a ready index; the order is its values sorted by sortsBefore.
    // The index finds elements by their own identifiers, so an element filed
    // under another key is in the order only.
    explicit DocumentElementCollection(const QHash<ID, Element>& byKey)
    {
        m_byKey.reserve(byKey.size());
        QList<Shared> elements;
        elements.reserve(byKey.size());
        for (auto it = byKey.cbegin(); it != byKey.cend(); ++it) {
            Shared shared(it.value());
            if (it.key() == shared->id)
                m_byKey.insert(shared);
            elements.append(std::move(shared));
        }
        sortIfNeeded(elements);
        m_inOrder.assign(std::move(elements));
    }

    // Builds a collection from elements handed over one by one, in chunks
    // the size of those of the collection, so that no list of the whole
    // size is ever allocated. Elements that come in order are kept as they
    // are; otherwise they are sorted once at the end. The index is made at
    // the end, sized once; repeated identifiers are then combined.
    class Builder {
    public:
        explicit Builder(qsizetype expectedCount, Combine combine = &keepingExisting)
            : m_combine(std::move(combine))
        {
            m_chunks.reserve(expectedCount / Sequence::chunkSize + 1);
        }

        void append(const Element& element) { appendShared(Shared(element)); }
        void append(Element&& element) { appendShared(Shared(std::move(element))); }

        DocumentElementCollection build() &&
        {
            DocumentElementCollection collection;
            collection.m_inOrder = Sequence::fromChunks(std::move(m_chunks));
            collection.m_byKey.reserve(m_count);
            for (const QList<Shared>& chunk : collection.m_inOrder.chunks()) {
                for (const Shared& element : chunk)
                    collection.m_byKey.insert(element);
            }
            if (collection.m_byKey.size() != m_count)
                return DocumentElementCollection(collection.m_inOrder.toList(), m_combine);
            if (!std::is_sorted(
                    collection.m_inOrder.begin(), collection.m_inOrder.end(), &Element::sortsBefore)) {
                QList<Shared> elements = collection.m_inOrder.toSharedList();
                collection.m_inOrder = Sequence();
                sortIfNeeded(elements);
                collection.m_inOrder.assign(std::move(elements));
            }
            return collection;
        }

    private:
        void appendShared(Shared shared)
        {
            if (m_chunks.isEmpty() || m_chunks.last().size() == Sequence::chunkSize) {
                m_chunks.append(QList<Shared>());
                m_chunks.last().reserve(Sequence::chunkSize);
            }
            m_chunks.last().append(std::move(shared));
            ++m_count;
        }

        QList<QList<Shared>> m_chunks;
        qsizetype m_count = 0;
        Combine m_combine;
    };

    const Sequence& inOrder() const { return m_inOrder; }
    const Index& byKey() const { return m_byKey; }
    qsizetype count() const { return m_inOrder.size(); }
    qsizetype size() const { return m_inOrder.size(); }
    bool isEmpty() const { return m_inOrder.isEmpty(); }

    // Positions 0 to count - 1 in order.
    typename Sequence::const_iterator begin() const { return m_inOrder.begin(); }
    typename Sequence::const_iterator end() const { return m_inOrder.end(); }
    const Element& operator[](qsizetype position) const { return m_inOrder.at(position); }
    std::optional<Element> elementAt(qsizetype position) const
    {
        if (position < 0 || position >= count())
            return std::nullopt;
        return m_inOrder.at(position);
    }
    // The elements from a position, at most length of them.
    QList<Element> slice(qsizetype position, qsizetype length) const
    {
        QList<Element> result;
        const qsizetype end = std::clamp(position + length, position, count());
        for (qsizetype i = std::max<qsizetype>(position, 0); i < end; ++i)
            result.append(m_inOrder.at(i));
        return result;
    }

    std::optional<Element> lookup(const ID& id) const override
    {
        const Element* found = m_byKey.find(id);
        return found ? std::optional<Element>(*found) : std::nullopt;
    }
    // So that optional references (an event's section) look up directly.
    std::optional<Element> lookup(const std::optional<ID>& id) const
    {
        return id ? lookup(*id) : std::nullopt;
    }
    bool contains(const ID& id) const { return m_byKey.contains(id); }
    QList<ID> ids() const { return m_byKey.keys(); }

    std::optional<qsizetype> positionOf(const ID& id) const
    {
        const Element* element = m_byKey.find(id);
        return element ? positionOfStored(*element) : std::nullopt;
    }

    // The element before; for the first, the one after.
    std::optional<Element> neighborOf(const ID& id) const
    {
        const std::optional<qsizetype> position = positionOf(id);
        if (!position || count() < 2)
            return std::nullopt;
        return m_inOrder.at(*position == 0 ? 1 : *position - 1);
    }

    // Identifiers of a stretch of positions, walked lazily forward or back.
    class IDRange {
    public:
        class const_iterator {
        public:
            using iterator_category = std::input_iterator_tag;
            using value_type = ID;
            using difference_type = qsizetype;
            using pointer = const ID*;
            using reference = const ID&;

            const_iterator() = default;
            const_iterator(typename Sequence::const_iterator at, bool backward)
                : m_at(at)
                , m_backward(backward)
            {
            }
            reference operator*() const { return m_backward ? std::prev(m_at)->id : m_at->id; }
            pointer operator->() const { return &**this; }
            const_iterator& operator++()
            {
                m_backward ? --m_at : ++m_at;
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
            typename Sequence::const_iterator m_at;
            bool m_backward = false;
        };

        IDRange(
            typename Sequence::const_iterator first, typename Sequence::const_iterator last, bool backward)
            : m_first(first, backward)
            , m_last(last, backward)
        {
        }
        const_iterator begin() const { return m_first; }
        const_iterator end() const { return m_last; }

        QList<ID> toList() const
        {
            QList<ID> list;
            for (const ID& id : *this)
                list.append(id);
            return list;
        }

    private:
        const_iterator m_first;
        const_iterator m_last;
    };

    // From a position (at most the count) to the end.
    IDRange idsFrom(qsizetype position) const
    {
        precondition(position >= 0 && position <= count(), "idsFrom beyond the end");
        return IDRange(m_inOrder.begin() + position, m_inOrder.end(), false);
    }
    // Before a position, nearest first; a negative position stands for the count.
    IDRange idsBefore(qsizetype position) const
    {
        if (position < 0 || position > count())
            position = count();
        return IDRange(m_inOrder.begin() + position, m_inOrder.begin(), true);
    }

    template <class Predicate> QList<Element> filter(Predicate&& predicate) const
    {
        QList<Element> result;
        for (const Element& element : m_inOrder) {
            if (predicate(element))
                result.append(element);
        }
        return result;
    }
    template <class Predicate> qsizetype countWhere(Predicate&& predicate) const
    {
        return qsizetype(std::count_if(m_inOrder.begin(), m_inOrder.end(), predicate));
    }
    // The identifiers are taken before the first call, so the body may change
    // the collection.
    template <class Body> void forEachID(Body&& body) const
    {
        const QList<ID> inOrderIDs = idsFrom(0).toList();
        for (const ID& id : inOrderIDs)
            body(id);
    }

    // Adds the element or replaces the one with its identifier, keeping the
    // order; an element that ties with others goes after them. Placeholder
    // and empty identifiers are ignored.
    void insertOrReplace(const Element& element)
    {
        if (!element.id.isValid())
            return;
        if (const Element* stored = m_byKey.find(element.id)) {
            if (const std::optional<qsizetype> position = positionOfStored(*stored)) {
                if (*stored == element)
                    return;
                const Shared shared(element);
                // The index lets go of the stored element before the order does.
                m_byKey.insert(shared);
                if (fits(element, *position)) {
                    m_inOrder.replace(*position, shared);
                    return;
                }
                m_inOrder.removeAt(*position);
                insertInOrder(shared);
                return;
            }
        }
        const Shared shared(element);
        m_byKey.insert(shared);
        insertInOrder(shared);
    }

    // The same as insertOrReplace of each element in turn (a repeated
    // identifier: the later element wins), for many at once. Past a small
    // share of the collection the order is made by one merge of the kept
    // elements with the sorted newcomers rather than by an insertion each,
    // which moves a stretch of the order every time.
    void insertOrReplaceAll(const QList<Element>& elements)
    {
        insertOrReplaceEach(elements, [&](qsizetype i) { return Shared(elements[i]); });
    }
    // The same, taking in the handles themselves rather than copies.
    void insertOrReplaceAll(const List& elements)
    {
        insertOrReplaceEach(elements, [&](qsizetype i) { return elements.handleAt(i); });
    }

private:
    template <class Elements, class HandleOf>
    void insertOrReplaceEach(const Elements& elements, const HandleOf& handleOf)
    {
        if (elements.size() < bulkInsertionMinimum || elements.size() * 16 < count()) {
            for (const Element& element : elements)
                insertOrReplace(element);
            return;
        }
        const std::vector<bool> latest = lastOfEachValidID(elements);
        QList<Shared> incoming;
        incoming.reserve(elements.size());
        // Positions in `incoming` of the elements the index does not hold yet.
        QList<qsizetype> newcomers;
        // The stored elements being replaced, by address: the merge below
        // asks about every element of the collection, and an address is far
        // cheaper to hash than an identifier.
        AddressTable<Element> replaced(elements.size());
        // A replaced element leaves the index here, found by the look-up
        // itself; the order still holds it until the end.
        m_byKey.updateEach(
            elements.size(), [&](qsizetype i) -> const ID& { return elements[i].id; },
            [&](qsizetype i, const Element* stored) -> const Element* {
                if (!latest[std::size_t(i)])
                    return nullptr;
                const Element& element = elements[i];
                if (stored) {
                    if (*stored == element)
                        return nullptr;
                    replaced.insert(stored);
                } else {
                    newcomers.append(incoming.size());
                }
                incoming.append(handleOf(i));
                return incoming.constLast().get();
            });
        if (incoming.isEmpty())
            return;
        m_byKey.insertEach(
            newcomers.size(), [&](qsizetype i) -> const Shared& { return incoming.at(newcomers.at(i)); });
        sortIfNeeded(incoming);
        const auto before = [](const Shared& a, const Shared& b) { return Element::sortsBefore(*a, *b); };
        typename Sequence::Appender merged(count() - replaced.size() + incoming.size());
        auto next = incoming.cbegin();
        // Kept elements first among ties: a newcomer goes after the elements
        // it ties with.
        for (const QList<Shared>& chunk : m_inOrder.chunks()) {
            for (qsizetype j = 0; j < chunk.size(); ++j) {
                // Every kept element is read in turn, from wherever it lies.
                if (j + mergeLookAhead < chunk.size())
                    prefetchFront(chunk.at(j + mergeLookAhead).get());
                const Shared& kept = chunk.at(j);
                if (replaced.contains(kept.get()))
                    continue;
                while (next != incoming.cend() && before(*next, kept))
                    merged.append(*next++);
                merged.append(kept);
            }
        }
        while (next != incoming.cend())
            merged.append(*next++);
        m_inOrder = std::move(merged).finish();
    }

public:
    // Identifiers that are not present are ignored. Past a small share of
    // the collection the positions are found by one walk of the order
    // rather than by a search each.
    template <class IDs> void removeIDs(const IDs& removing)
    {
        QList<qsizetype> positions;
        if (qsizetype(std::size(removing)) >= bulkInsertionMinimum
            && qsizetype(std::size(removing)) * 16 >= count()) {
            // By address, as in insertOrReplaceAll; the order still holds
            // each element once it has left the index.
            AddressTable<Element> leaving(qsizetype(std::size(removing)));
            const auto leave = [&](qsizetype, const Element* taken) {
                if (taken)
                    leaving.insert(taken);
            };
            if constexpr (std::random_access_iterator<decltype(std::cbegin(removing))>) {
                const auto first = std::cbegin(removing);
                m_byKey.takeEach(
                    qsizetype(std::size(removing)), [&](qsizetype i) -> const ID& { return first[i]; }, leave);
            } else {
                for (const ID& id : removing)
                    leave(0, m_byKey.take(id));
            }
            if (leaving.isEmpty())
                return;
            qsizetype position = 0;
            for (const QList<Shared>& chunk : m_inOrder.chunks()) {
                for (const Shared& element : chunk) {
                    if (leaving.contains(element.get()))
                        positions.append(position);
                    ++position;
                }
            }
        } else {
            positions = searchedPositions(removing);
        }
        if (positions.isEmpty())
            return;
        std::sort(positions.begin(), positions.end());
        positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
        if (positions.size() == 1)
            m_inOrder.removeAt(positions.first());
        else
            m_inOrder.removePositions(positions);
    }

    // Takes the identifiers out of the index and gives the positions of
    // their elements in the order.
    template <class IDs> QList<qsizetype> searchedPositions(const IDs& removing)
    {
        QList<qsizetype> positions;
        for (const ID& id : removing) {
            const Element* taken = m_byKey.take(id);
            if (!taken)
                continue;
            if (const std::optional<qsizetype> position = positionOfStored(*taken))
                positions.append(*position);
        }
        return positions;
    }

    // Takes an edit back; the change this made gives the redo record.
    Change applyUndo(const UndoRecord& record)
    {
        Change change;
        change.old.reserve(record.didAdd.size());
        m_byKey.findEach(
            record.didAdd.size(), [&](qsizetype i) -> const ID& { return record.didAdd.at(i); },
            [&](qsizetype, const Element* stored) {
                if (stored)
                    change.old.append(*stored);
            });
        removeIDs(record.didAdd);
        insertOrReplaceAll(record.didDelete);
        change.new_ = record.didDelete;
        return change;
    }

    // Called on the older collection: what turns it into the newer one.
    // Chunks that a copy still shares with its original hold the same
    // elements in both, which the change leaves out, so they are skipped
    // unread: comparing a working copy with the document costs what the edit
    // touched.
    Change changesTo(const DocumentElementCollection& newer) const
    {
        QSet<const Shared*> shared;
        for (const QList<Shared>& chunk : newer.m_inOrder.chunks())
            shared.insert(chunk.constData());
        QSet<const Shared*> bothHold;
        Change change;
        for (const QList<Shared>& chunk : m_inOrder.chunks()) {
            if (shared.contains(chunk.constData())) {
                bothHold.insert(chunk.constData());
                continue;
            }
            newer.m_byKey.findEach(
                chunk.size(), [&](qsizetype i) -> const ID& { return chunk.at(i)->id; },
                [&](qsizetype i, const Element* current) {
                    const Shared& handle = chunk.at(i);
                    const Element& old = *handle;
                    if (current) {
                        // The same handle holds the same element.
                        if (current != &old && !(*current == old)) {
                            change.old.append(handle);
                            change.new_.append(*current);
                        }
                    } else {
                        change.old.append(handle);
                    }
                });
        }
        for (const QList<Shared>& chunk : newer.m_inOrder.chunks()) {
            if (bothHold.contains(chunk.constData()))
                continue;
            m_byKey.findEach(
                chunk.size(), [&](qsizetype i) -> const ID& { return chunk.at(i)->id; },
                [&](qsizetype i, const Element* stored) {
                    if (!stored)
                        change.new_.append(chunk.at(i));
                });
        }
        return change;
    }

    // Rebuilds the collection from the transformed elements and sorts it
    // again. Elements that `selected` declines stay as they are; `restyle` sees
    // each transformed element before it is put back. Nothing is changed
    // until every element is done: a transform that throws leaves the
    // collection as it was, and so does one that changes an identifier
    // (ChangedIdentifierError, thrown before that element is restyled).
    template <class Select, class Transform, class Restyle>
    void rebuild(Select&& selected, Transform&& transform, Restyle&& restyle)
    {
        QList<Shared> elements;
        elements.reserve(count());
        Index index;
        index.reserve(count());
        for (qsizetype position = 0; position < count(); ++position) {
            const Shared& handle = m_inOrder.sharedAt(position);
            const Element& element = *handle;
            if (!selected(element)) {
                elements.append(handle);
                index.insert(handle);
                continue;
            }
            Element changed = transform(element);
            if (!(changed.id == element.id))
                throw ChangedIdentifierError(element.id.rawValue(), changed.id.rawValue());
            restyle(std::as_const(changed));
            Shared shared(std::move(changed));
            index.insert(shared);
            elements.append(std::move(shared));
        }
        sortIfNeeded(elements);
        m_inOrder.assign(std::move(elements));
        m_byKey = std::move(index);
    }

    // Changes the elements `select` picks with `change`, then puts the order
    // right with one sort. While no other collection shares this one's
    // storage, an element that only it holds is changed where it stands:
    // no element is copied and the index stays as it is. Any other is
    // copied once, changed and stored in its place. `select` sees each
    // element as stored, and `change` follows at once the call that picked
    // it; it must keep the identifier (a stop otherwise).
    template <class Select, class Change> void changeWhere(Select&& select, Change&& change)
    {
        if (isEmpty())
            return;
        const bool unshared = m_inOrder.isUnshared() && m_byKey.isUnshared();
        bool changedAny = false;
        auto it = m_inOrder.begin();
        for (qsizetype position = 0; position < count(); ++position, ++it) {
            const Element& element = *it;
            if (!select(element))
                continue;
            changedAny = true;
            // Held by the order alone; the index points at what it holds.
            if (Element* owned = unshared ? m_inOrder.handleAt(position).ownedValue(1) : nullptr) {
                const ID id = owned->id;
                change(*owned);
                precondition(owned->id == id, "changeWhere changed an identifier");
                continue;
            }
            Element changed = element;
            change(changed);
            precondition(changed.id == element.id, "changeWhere changed an identifier");
            const Shared shared(std::move(changed));
            m_byKey.insert(shared);
            m_inOrder.replace(position, shared);
        }
        if (changedAny)
            restoreOrder();
    }

    // Every element through the transform, then sorted again.
    template <class Transform> void modifyAll(Transform&& transform)
    {
        rebuild(
            [](const Element&) { return true; }, std::forward<Transform>(transform), [](const Element&) {});
    }

    // Overwrites each element where it stands, for transforms that cannot
    // change the order. A transform may answer an optional element: none
    // leaves that element as it is, unwritten, so that a pass that changes
    // few elements copies few chunks; one that takes the element by const
    // reference then copies no element it leaves. A transform that changes an identifier
    // is refused with ChangedIdentifierError and the collection is left as
    // it was.
    template <class Transform> void modifyEachInPlace(Transform&& transform)
    {
        if (isEmpty())
            return;
        const DocumentElementCollection before = *this;
        // Walked with an iterator: replacing an element leaves the chunks'
        // layout as it is.
        auto it = m_inOrder.begin();
        for (qsizetype position = 0; position < count(); ++position, ++it) {
            const Element& element = *it;
            auto result = transform(element);
            if constexpr (std::is_same_v<decltype(result), std::optional<Element>>) {
                if (!result)
                    continue;
            }
            Element changed = std::move(*unwrapped(result));
            if (!(changed.id == element.id)) {
                *this = before;
                throw ChangedIdentifierError(element.id.rawValue(), changed.id.rawValue());
            }
            const Shared shared(std::move(changed));
            m_byKey.insert(shared);
            m_inOrder.replace(position, shared);
        }
    }

    // Child lists of every element by its parent, in collection order.
    ChildrenMap childrenMap() const requires HierarchicalDocumentElement<Element>
    {
        ChildrenMap map;
        for (const Element& element : m_inOrder) {
            if (element.parentID)
                map.byParent[*element.parentID].append(element);
            else
                map.topLevel.append(element);
        }
        return map;
    }

    // Folds the hierarchy bottom-up from a node (absent: the virtual root
    // above the top-level elements): visit(node, path, childResults) is
    // called for every node below the start, children before parents,
    // siblings in collection order. Elements that cannot be reached from the
    // start (missing parents, cycles) are never visited.
    template <class Result, class Visit>
    Result mapHierarchy(const std::optional<Element>& start,
        Visit&& visit) const requires HierarchicalDocumentElement<Element>
    {
        return foldSubtree<Result>(start, ElementPath<Element>(), childrenMap(), std::forward<Visit>(visit));
    }

    // The same fold with a path and children map of the caller's. Walks with
    // an explicit stack and visits no element twice, so a deep hierarchy or
    // a start on a cycle of parent links cannot exhaust the stack or loop.
    template <class Result, class Visit>
    static Result foldSubtree(const std::optional<Element>& start, ElementPath<Element> path,
        const ChildrenMap& children, Visit&& visit) requires HierarchicalDocumentElement<Element>
    {
        struct Frame {
            std::optional<Element> node;
            const QList<Element>* children;
            qsizetype next = 0;
            QList<Result> results = {};
        };
        static const QList<Element> none;
        const auto childrenOf = [&](const std::optional<Element>& node) {
            const QList<Element>* list = children.childrenOf(node);
            return list ? list : &none;
        };
        QSet<ID> visited;
        if (start)
            visited.insert(start->id);
        std::vector<Frame> stack;
        stack.push_back(Frame { start, childrenOf(start) });
        while (true) {
            Frame& top = stack.back();
            if (top.next < top.children->size()) {
                const qsizetype index = top.next++;
                const Element& child = top.children->at(index);
                if (visited.contains(child.id))
                    continue;
                visited.insert(child.id);
                path.elementPath.append({ child, index });
                const QList<Element>* grandchildren = childrenOf(child);
                stack.push_back(Frame { child, grandchildren });
                continue;
            }
            // The children's results go to the visitor, which may take them.
            Result result = visit(std::as_const(top.node), std::as_const(path), std::move(top.results));
            stack.pop_back();
            if (stack.empty())
                return result;
            path.elementPath.removeLast();
            stack.back().results.append(std::move(result));
        }
    }

    // True when candidate is the element itself or one of its ancestors; false
    // when the chain of parents breaks or runs in a circle (logged).
    static bool isSelfOrAncestor(
        const ID& candidate, const ID& id, const Index& index) requires HierarchicalDocumentElement<Element>
    {
        if (candidate == id)
            return true;
        QSet<ID> visited { id };
        const Element* current = index.find(id);
        while (current && current->parentID) {
            const ID& parent = *current->parentID;
            if (parent == candidate)
                return true;
            if (visited.contains(parent)) {
                logError(QStringLiteral("cycle at ") + parent.rawValue());
                return false;
            }
            visited.insert(parent);
            current = index.find(parent);
        }
        return false;
    }

    // The deepest nesting level: 1 for an element without a parent, its
    // parent's level + 1 otherwise; 0 when empty. Throws
    // HierarchicalRelationshipError for the first element (in order) whose
    // parent is missing (logged), else for the first whose chain of parents
    // runs in a circle. Each element is settled once, however deep the chain.
    int maximumNestingDepth() const requires HierarchicalDocumentElement<Element>
    {
        for (const Element& element : m_inOrder) {
            if (element.parentID && !m_byKey.contains(*element.parentID)) {
                logError(QStringLiteral("unknown parent ID ") + element.parentID->rawValue()
                    + QStringLiteral(" for ID ") + element.id.rawValue());
                throw HierarchicalRelationshipError<Element>::unknownParentID(*element.parentID, element.id);
            }
        }
        constexpr int unsettled = -1;
        QHash<ID, int> levels;
        levels.reserve(count());
        int deepest = 0;
        for (const Element& element : m_inOrder) {
            // Climb until a settled level, the top or a repeat; then settle the climb.
            QList<const Element*> climb;
            QSet<ID> onClimb;
            const Element* current = &element;
            int base = 0;
            while (true) {
                if (const auto known = levels.constFind(current->id); known != levels.cend()) {
                    base = *known;
                    break;
                }
                if (onClimb.contains(current->id)) {
                    base = unsettled;
                    break;
                }
                climb.append(current);
                onClimb.insert(current->id);
                if (!current->parentID)
                    break;
                current = m_byKey.find(*current->parentID);
            }
            for (qsizetype i = climb.size() - 1; i >= 0; --i) {
                if (base != unsettled)
                    ++base;
                levels.insert(climb.at(i)->id, base);
                deepest = std::max(deepest, base);
            }
        }
        for (const Element& element : m_inOrder) {
            if (levels.value(element.id) == unsettled)
                throw HierarchicalRelationshipError<Element>::parentageCycle(element.id);
        }
        return deepest;
    }

    bool operator==(const DocumentElementCollection& other) const
    {
        return m_inOrder == other.m_inOrder && m_byKey == other.m_byKey;
    }

private:
    // Fewer elements than this are inserted one by one whatever the size.
    static constexpr qsizetype bulkInsertionMinimum = 64;

    // How many elements ahead a walk through the order fetches the one it
    // will compare.
    static constexpr qsizetype mergeLookAhead = 8;

    // The cache lines of the element's first bytes, where its order keys lie.
    static void prefetchFront(const Element* element)
    {
        const std::uintptr_t first = reinterpret_cast<std::uintptr_t>(element);
        const std::uintptr_t end = first + std::min<std::size_t>(sizeof(Element), 128);
        for (std::uintptr_t line = first & ~std::uintptr_t(63); line < end; line += 64)
            __builtin_prefetch(reinterpret_cast<const void*>(line));
    }

    static Element* unwrapped(Element& element) { return &element; }
    static Element* unwrapped(std::optional<Element>& element) { return &*element; }

    static void sortIfNeeded(QList<Shared>& elements)
    {
        const auto before = [](const Shared& a, const Shared& b) { return Element::sortsBefore(*a, *b); };
        if (std::is_sorted(elements.cbegin(), elements.cend(), before))
            return;
        if constexpr (requires(const Element& e) { Element::sortKey(e); })
            sortByKeys(elements);
        else
            std::stable_sort(elements.begin(), elements.end(), before);
    }

    // A kind whose order starts with a key cheap to compare is sorted on a
    // side table of those keys: the compares stay in the cache instead of
    // reaching into every element, which only ties on the key still do.
    static void sortByKeys(QList<Shared>& elements)
    {
        using Key = decltype(Element::sortKey(std::declval<const Element&>()));
        struct Keyed {
            Key key;
            qsizetype position;
        };
        std::vector<Keyed> keyed;
        keyed.reserve(std::size_t(elements.size()));
        for (qsizetype i = 0; i < elements.size(); ++i)
            keyed.push_back({ Element::sortKey(*elements.at(i)), i });
        std::stable_sort(keyed.begin(), keyed.end(), [&elements](const Keyed& a, const Keyed& b) {
            if (const auto order = a.key <=> b.key; order != 0)
                return order < 0;
            return Element::sortsBefore(*elements.at(a.position), *elements.at(b.position));
        });
        QList<Shared> sorted;
        sorted.reserve(elements.size());
        for (const Keyed& entry : keyed)
            sorted.append(std::move(elements[entry.position]));
        elements = std::move(sorted);
    }

    // Sorts the order again after elements were changed where they stand.
    void restoreOrder()
    {
        if (std::is_sorted(m_inOrder.begin(), m_inOrder.end(), &Element::sortsBefore))
            return;
        QList<Shared> elements = m_inOrder.toSharedList();
        m_inOrder = Sequence();
        sortIfNeeded(elements);
        m_inOrder.assign(std::move(elements));
    }

    // The first position whose element the given one does not sort after.
    qsizetype lowerBound(const Element& element) const
    {
        return m_inOrder.partitionPoint(
            [&](const Element& probe) { return Element::sortsBefore(probe, element); });
    }
    // The first position whose element the given one sorts before.
    qsizetype upperBound(const Element& element) const
    {
        return m_inOrder.partitionPoint(
            [&](const Element& probe) { return !Element::sortsBefore(element, probe); });
    }

    // Where the stored element stands: its identifier is looked for through
    // the whole run of elements that tie with it, since a search that stops
    // at the first tie can miss it.
    std::optional<qsizetype> positionOfStored(const Element& stored) const
    {
        for (auto it = m_inOrder.begin() + lowerBound(stored); it != m_inOrder.end(); ++it) {
            if (Element::sortsBefore(stored, *it))
                break;
            if (it->id == stored.id)
                return it.position();
        }
        return std::nullopt;
    }

    // Which elements carry a valid identifier that no later element
    // repeats. Found with a table of positions placed by the identifiers'
    // hashes, so that no identifier is copied.
    template <class Elements> static std::vector<bool> lastOfEachValidID(const Elements& elements)
    {
        std::size_t slots = 16;
        while (slots < std::size_t(elements.size()) * 2)
            slots *= 2;
        const std::size_t mask = slots - 1;
        std::vector<qsizetype> table(slots, -1);
        for (qsizetype i = 0; i < elements.size(); ++i) {
            // Telling a placeholder reads the text, which lies wherever the
            // identifier was first made.
            if (i + mergeLookAhead < elements.size())
                __builtin_prefetch(elements[i + mergeLookAhead].id.rawValue().constData());
            const ID& id = elements[i].id;
            if (!id.isValid())
                continue;
            for (std::size_t slot = Index::hashOf(id) & mask;; slot = (slot + 1) & mask) {
                qsizetype& held = table[slot];
                if (held < 0 || elements[held].id == id) {
                    held = i;
                    break;
                }
            }
        }
        std::vector<bool> latest(std::size_t(elements.size()), false);
        for (const qsizetype held : table) {
            if (held >= 0)
                latest[std::size_t(held)] = true;
        }
        return latest;
    }

    // Puts a newcomer in the order, after the elements it ties with.
    void insertInOrder(const Shared& shared)
    {
        const auto [position, exact] = insertionPosition(*shared);
        if (exact) {
            logSNO(QStringLiteral("found an exact match for id ") + shared->id.rawValue()
                + QStringLiteral(" but didn't find it earlier... `==` must be inconsistent with ID"));
        }
        m_inOrder.insert(position, shared);
    }

    // Where a newcomer goes: after the elements it ties with; before an equal
    // element when there is one (which the caller reports).
    std::pair<qsizetype, bool> insertionPosition(const Element& element) const
    {
        const qsizetype upper = upperBound(element);
        for (auto it = m_inOrder.begin() + lowerBound(element); it.position() < upper; ++it) {
            if (*it == element)
                return { it.position(), true };
        }
        return { upper, false };
    }

    bool fits(const Element& element, qsizetype position) const
    {
        const bool afterPrevious = position == 0 || Element::sortsBefore(m_inOrder.at(position - 1), element);
        const bool beforeNext
            = position == count() - 1 || Element::sortsBefore(element, m_inOrder.at(position + 1));
        return afterPrevious && beforeNext;
    }

    Sequence m_inOrder;
    Index m_byKey;
};

template <class Element>
typename DocumentElementCollection<Element>::UndoRecord
DocumentElementCollection<Element>::Change::undoRecord() const
{
    UndoRecord record;
    record.didAdd.reserve(new_.size());
    for (const Element& element : new_)
        record.didAdd.append(element.id);
    record.didDelete = old;
    return record;
}

} // namespace vellumark
