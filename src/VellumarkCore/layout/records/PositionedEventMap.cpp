#include "VellumarkCore/layout/records/PositionedEventMap.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <utility>

namespace vellumark {

void PositionedEventMap::touch()
{
    // Layouts copied for export may place on other threads.
    static std::atomic<std::uint64_t> last { 0 };
    m_stamp = last.fetch_add(1, std::memory_order_relaxed) + 1;
}

qsizetype PositionedEventMap::insertedIndex(const EventID& id) const
{
    if (m_insertedValues.isEmpty())
        return -1;
    const auto found = m_index.constFind(id);
    if (found == m_index.cend())
        return -1;
    const qsizetype place = m_places[std::size_t(*found)];
    return place < -1 ? -2 - place : -1;
}

const PositionedEvent* PositionedEventMap::find(const EventID& id) const
{
    if (const qsizetype inserted = insertedIndex(id); inserted >= 0)
        return &m_insertedValues.at(inserted);
    const std::optional<qsizetype> index = placedIndex(id);
    return index ? &m_values.at(*index) : nullptr;
}

PositionedEvent* PositionedEventMap::find(const EventID& id)
{
    // Their bounds are read when they take their places.
    if (const qsizetype inserted = insertedIndex(id); inserted >= 0)
        return &m_insertedValues[inserted];
    const std::optional<qsizetype> index = placedIndex(id);
    if (!index)
        return nullptr;
    // A whole pass hands out most entries: then all are read again.
    if (m_boundsHandedOut.size() < std::size_t(m_values.size() / 8 + 16))
        m_boundsHandedOut.push_back(*index);
    else
        m_allBoundsHandedOut = true;
    return &m_values[*index];
}

std::vector<qsizetype> PositionedEventMap::indexesIntersecting(const Rect& rect) const
{
    readBoundsHandedOut();
    std::vector<qsizetype> found;
    const double left = rect.minX();
    const double top = rect.minY();
    const double right = rect.maxX();
    const double bottom = rect.maxY();
    for (std::size_t i = 0; i < m_bounds.size(); ++i) {
        if (m_bounds[i].mayMeet(left, top, right, bottom)
            && m_values.at(qsizetype(i)).intersectionBounds().intersects(rect))
            found.push_back(qsizetype(i));
    }
    return found;
}

namespace {

// The float nearest v on each side; beyond the floats' range, their largest or infinity.
float floatAtOrBelow(double v)
{
    constexpr float largest = std::numeric_limits<float>::max();
    if (v > double(largest))
        return largest;
    if (!(v >= -double(largest)))
        return v < 0 ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::quiet_NaN();
    const float f = float(v);
    return double(f) > v ? std::nextafter(f, -std::numeric_limits<float>::infinity()) : f;
}

float floatAtOrAbove(double v)
{
    return -floatAtOrBelow(-v);
}

} // namespace

PositionedEventMap::CoarseBounds::CoarseBounds(const Rect& rect)
    : minX(floatAtOrBelow(rect.minX()))
    , minY(floatAtOrBelow(rect.minY()))
    , maxX(floatAtOrAbove(rect.maxX()))
    , maxY(floatAtOrAbove(rect.maxY()))
{
}

std::optional<qsizetype> PositionedEventMap::placedIndex(const EventID& id) const
{
    const auto found = m_index.constFind(id);
    if (found == m_index.cend())
        return std::nullopt;
    const qsizetype place = m_places[std::size_t(*found)];
    if (place < 0 || place >= m_placed)
        return std::nullopt;
    if (!m_passedOver.empty() && isPassedOver(place))
        return std::nullopt;
    if (m_carrying && m_diverged && !(m_values.at(place).positionableEvent.id == id))
        return std::nullopt;
    return place;
}

qsizetype PositionedEventMap::cellFor(const EventID& id)
{
    if (const auto found = m_index.constFind(id); found != m_index.cend())
        return *found;
    qsizetype cell;
    if (!m_freeCells.empty()) {
        cell = m_freeCells.back();
        m_freeCells.pop_back();
    } else {
        cell = qsizetype(m_places.size());
        m_places.push_back(-1);
    }
    m_index.insert(id, cell);
    return cell;
}

void PositionedEventMap::releaseCell(QHash<EventID, qsizetype>::iterator entry)
{
    m_places[std::size_t(*entry)] = -1;
    m_freeCells.push_back(*entry);
    m_index.erase(entry);
}

template <class Value> void PositionedEventMap::append(Value&& event, qsizetype cell)
{
    m_places[std::size_t(cell)] = m_values.size();
    m_cells.push_back(cell);
    m_bounds.push_back(event.intersectionBounds());
    m_values.append(std::forward<Value>(event));
}

// The stamp changes only where identifiers change places: replacing an
// entry in place keeps it, so that a pass placing the same events as the
// last one (every frame of a zoom) leaves readers' caches valid.
template <class Value> void PositionedEventMap::place(Value&& event)
{
    const EventID& id = event.positionableEvent.id;
    // The same event in the same place as last pass, or one placed already
    // this pass: the index holds, the entry is overwritten in place.
    std::optional<qsizetype> index;
    if (m_placed < m_values.size() && m_values.at(m_placed).positionableEvent.id == id) {
        index = m_placed++;
    } else {
        if (const qsizetype inserted = insertedIndex(id); inserted >= 0) {
            m_insertedValues[inserted] = std::forward<Value>(event);
            return;
        }
        index = placedIndex(id);
        // Left from the last pass a little further on: brought here.
        if (const auto found = m_index.constFind(id); !index && !m_diverged && found != m_index.cend()) {
            const qsizetype from = m_places[std::size_t(*found)];
            if (from > m_placed && from < m_values.size() && (bringForward(from) || passOver(from)))
                index = m_placed++;
        }
    }
    if (index) {
        m_bounds[std::size_t(*index)] = event.intersectionBounds();
        m_values[*index] = std::forward<Value>(event);
        return;
    }
    // The order changed. While carrying, the entries not placed yet are set
    // aside to be carried; otherwise what is left of the last pass goes.
    if (!m_carrying) {
        dropUnplaced();
    } else if (!m_diverged) {
        if (insert(std::forward<Value>(event)))
            return;
        diverge();
    }
    append(std::forward<Value>(event), cellFor(id));
    ++m_placed;
    touch();
}

template <class Value> bool PositionedEventMap::insert(Value&& event)
{
    // Entries brought forward and not placed yet stand elsewhere than their
    // old places, from which the inserted ones take theirs.
    if (m_shuffledEnd > m_placed)
        return false;
    const EventID& id = event.positionableEvent.id;
    // Only an identifier without an entry, or with one passed over (which
    // goes when the pass ends): another would stand twice.
    if (const auto found = m_index.constFind(id); found != m_index.cend()) {
        const qsizetype place = m_places[std::size_t(*found)];
        if (place < 0 || place >= m_placed || m_passedOver.empty() || !isPassedOver(place))
            return false;
    }
    const qsizetype cell = cellFor(id);
    m_places[std::size_t(cell)] = std::int32_t(-2 - m_insertedValues.size());
    m_insertedBefore.push_back(m_placed);
    m_insertedCells.push_back(std::int32_t(cell));
    m_insertedValues.append(std::forward<Value>(event));
    touch();
    return true;
}

void PositionedEventMap::insertOrAssign(const PositionedEvent& event)
{
    place(event);
}

void PositionedEventMap::insertOrAssign(PositionedEvent&& event)
{
    place(std::move(event));
}

void PositionedEventMap::clear()
{
    m_carrying = false;
    m_diverged = false;
    m_previous.clear();
    m_previousCells.clear();
    m_carried.clear();
    m_values.clear();
    m_bounds.clear();
    m_boundsHandedOut.clear();
    m_allBoundsHandedOut = false;
    m_cells.clear();
    m_index.clear();
    m_places.clear();
    m_freeCells.clear();
    m_placed = 0;
    m_shuffledEnd = 0;
    m_oldPlaces.clear();
    m_passedOver.clear();
    m_insertedValues.clear();
    m_insertedBefore.clear();
    m_insertedCells.clear();
    freeDropped();
    touch();
}

void PositionedEventMap::reserve(qsizetype size)
{
    // QList::reserve copies every entry into the larger storage; entries
    // this map alone holds are moved there instead.
    if (size > m_values.capacity() && !m_values.isEmpty() && m_values.isDetached()) {
        QList<PositionedEvent> grown;
        grown.reserve(size);
        for (PositionedEvent& entry : m_values)
            grown.append(std::move(entry));
        m_values.swap(grown);
    } else {
        m_values.reserve(size);
    }
    m_bounds.reserve(std::size_t(size));
    m_cells.reserve(std::size_t(size));
    m_index.reserve(size);
    m_places.reserve(std::size_t(size));
}

void PositionedEventMap::restart()
{
    if (!m_passedOver.empty() || !m_insertedValues.isEmpty())
        closeGaps();
    m_placed = 0;
    m_shuffledEnd = 0;
    m_oldPlaces.clear();
}

void PositionedEventMap::restartCarrying()
{
    if (m_carrying)
        dropUnplaced();
    restart();
    m_carrying = true;
    m_diverged = false;
}

qsizetype PositionedEventMap::oldPlace(qsizetype cell) const
{
    return m_oldPlaces.value(cell, m_places[std::size_t(cell)]);
}

bool PositionedEventMap::bringForward(qsizetype from)
{
    // Farther on, moving every entry between costs more than what it saves.
    constexpr qsizetype farthest = 64;
    // Inserted entries take their places by those of the entries after them.
    if (from - m_placed > farthest || !m_insertedValues.isEmpty())
        return false;
    for (qsizetype i = m_placed; i <= from; ++i)
        m_oldPlaces.insert(m_cells[std::size_t(i)], oldPlace(m_cells[std::size_t(i)]));
    const auto values = m_values.begin();
    std::rotate(values + m_placed, values + from, values + from + 1);
    const auto cells = m_cells.begin();
    std::rotate(cells + m_placed, cells + from, cells + from + 1);
    for (qsizetype i = m_placed; i <= from; ++i) {
        m_places[std::size_t(m_cells[std::size_t(i)])] = i;
        // Read from the entries: one handed out for change may have new bounds.
        m_bounds[std::size_t(i)] = m_values.at(i).intersectionBounds();
    }
    m_shuffledEnd = std::max(m_shuffledEnd, from + 1);
    touch();
    return true;
}

void PositionedEventMap::diverge()
{
    // The entries placed so far move to a new list (few, when the order
    // differs early); the others stay where they are, in m_previous.
    m_previousBase = m_passedOver.empty() ? m_placed : m_passedOver.front().first;
    // The storage the last divergence set aside (emptied, its capacity
    // kept) takes the new order: a full list is written into memory
    // already mapped rather than a fresh one every pass of a drag.
    QList<PositionedEvent> spare = std::exchange(m_previous, std::move(m_values));
    spare.clear();
    m_values = std::move(spare);
    m_values.reserve(m_previous.size());
    m_previousCells = m_cells;
    m_carried.assign(std::size_t(m_previous.size()), false);
    // Entries inserted go in before the entry they were placed ahead of.
    const qsizetype insertedCount = m_insertedValues.size();
    if (insertedCount > 0) {
        const std::size_t room = std::size_t(std::max(m_placed + insertedCount, m_previous.size()));
        m_cells.resize(room);
        m_bounds.resize(room);
    }
    qsizetype nextInserted = 0;
    const auto takeInserted = [&](qsizetype before) {
        for (; nextInserted < insertedCount && m_insertedBefore[std::size_t(nextInserted)] <= before;
             ++nextInserted) {
            const qsizetype to = m_values.size();
            m_values.append(std::move(m_insertedValues[nextInserted]));
            const std::int32_t cell = m_insertedCells[std::size_t(nextInserted)];
            m_cells[std::size_t(to)] = cell;
            m_places[std::size_t(cell)] = std::int32_t(to);
            m_bounds[std::size_t(to)] = m_values.at(to).intersectionBounds();
        }
    };
    // Entries passed over stay behind, not carried; those placed after them
    // move down to their places in the new list.
    std::size_t stretch = 0;
    for (qsizetype i = 0; i < m_placed; ++i) {
        takeInserted(i);
        if (stretch < m_passedOver.size() && i == m_passedOver[stretch].first) {
            i = m_passedOver[stretch++].second - 1;
            continue;
        }
        const qsizetype to = m_values.size();
        m_values.append(std::move(m_previous[i]));
        if (to != i || insertedCount > 0) {
            const std::int32_t cell = m_previousCells[std::size_t(i)];
            m_cells[std::size_t(to)] = cell;
            m_places[std::size_t(cell)] = std::int32_t(to);
            m_bounds[std::size_t(to)] = m_values.at(to).intersectionBounds();
            m_carried[std::size_t(i)] = true;
        }
    }
    takeInserted(m_placed);
    m_insertedValues.clear();
    m_insertedBefore.clear();
    m_insertedCells.clear();
    const qsizetype shuffledEnd = std::min(m_shuffledEnd, m_previous.size());
    if (m_placed < shuffledEnd) {
        // Entries brought forward and not placed yet go back to their old
        // places; the old places of those placed again count as carried.
        std::vector<std::pair<qsizetype, PositionedEvent>> moved;
        moved.reserve(std::size_t(shuffledEnd - m_placed));
        qsizetype lowest = m_placed;
        for (qsizetype i = m_placed; i < shuffledEnd; ++i) {
            const qsizetype cell = m_cells[std::size_t(i)];
            lowest = std::min(lowest, oldPlace(cell));
            moved.emplace_back(cell, std::move(m_previous[i]));
        }
        std::fill(m_carried.begin() + lowest, m_carried.begin() + shuffledEnd, true);
        for (auto& [cell, event] : moved) {
            const auto at = std::size_t(oldPlace(cell));
            m_previous[qsizetype(at)] = std::move(event);
            m_previousCells[at] = cell;
            m_carried[at] = false;
        }
        m_previousBase = std::min(m_previousBase, lowest);
    }
    m_shuffledEnd = 0;
    m_oldPlaces.clear();
    m_passedOver.clear();
    m_placed = m_values.size();
    m_bounds.resize(std::size_t(m_placed));
    m_cells.resize(std::size_t(m_placed));
    m_diverged = true;
    touch();
}

void PositionedEventMap::carry(qsizetype first, qsizetype count, double dy)
{
    if (!m_carrying || count <= 0)
        return;
    if (!m_diverged) {
        // Entries left out before the stretch (rows not laid out this pass)
        // are passed over, keeping the order.
        if (first > m_placed && first <= m_values.size())
            passOver(first);
        // Still in the last pass's order: the entries stay where they are.
        const auto inOldPlaces = [&] {
            const qsizetype end = std::min({ m_shuffledEnd, m_values.size(), m_placed + count });
            for (qsizetype i = m_placed; i < end; ++i) {
                if (oldPlace(m_cells[std::size_t(i)]) != i)
                    return false;
            }
            return true;
        };
        if (first == m_placed && inOldPlaces()) {
            const qsizetype end = std::min(m_values.size(), m_placed + count);
            if (dy != 0) {
                PositionedEvent* const values = m_values.data();
                for (qsizetype i = m_placed; i < end; ++i) {
                    values[i].moveVertically(dy);
                    m_bounds[std::size_t(i)] = values[i].intersectionBounds();
                }
            }
            m_placed = end;
            return;
        }
        diverge();
    }
    const qsizetype end = std::min(first + count, m_previous.size());
    PositionedEvent* const previous = m_previous.data();
    for (qsizetype at = std::max(first, m_previousBase); at < end; ++at) {
        // Placed again already, before the order differed.
        if (m_carried[std::size_t(at)])
            continue;
        PositionedEvent& event = previous[at];
        if (dy != 0)
            event.moveVertically(dy);
        // The identifier's cell now gives the carried entry's place.
        append(std::move(event), m_previousCells[std::size_t(at)]);
        m_carried[std::size_t(at)] = true;
    }
    m_placed = m_values.size();
    touch();
}

bool PositionedEventMap::passOver(qsizetype end)
{
    // Entries brought forward and not placed yet stand elsewhere than their
    // old places, which a divergence would need.
    if (!m_carrying || m_shuffledEnd > m_placed || end > m_values.size())
        return false;
    if (!m_passedOver.empty() && m_passedOver.back().second == m_placed)
        m_passedOver.back().second = end;
    else
        m_passedOver.emplace_back(m_placed, end);
    m_placed = end;
    touch();
    return true;
}

bool PositionedEventMap::isPassedOver(qsizetype place) const
{
    const auto after = std::upper_bound(m_passedOver.cbegin(), m_passedOver.cend(), place,
        [](qsizetype p, const std::pair<qsizetype, qsizetype>& stretch) { return p < stretch.first; });
    return after != m_passedOver.cbegin() && place < std::prev(after)->second;
}

void PositionedEventMap::readBoundsHandedOut() const
{
    if (m_allBoundsHandedOut) {
        for (qsizetype i = 0; i < m_values.size(); ++i)
            m_bounds[std::size_t(i)] = m_values.at(i).intersectionBounds();
    } else {
        for (const qsizetype i : m_boundsHandedOut)
            if (i < m_values.size())
                m_bounds[std::size_t(i)] = m_values.at(i).intersectionBounds();
    }
    m_boundsHandedOut.clear();
    m_allBoundsHandedOut = false;
}

void PositionedEventMap::closeGaps()
{
    static_assert(QTypeInfo<PositionedEvent>::isRelocatable);
    // The bounds move with their entries below: those of entries handed out
    // for change are read first, unless every entry is read again anyway.
    if (!m_allBoundsHandedOut)
        readBoundsHandedOut();
    const qsizetype size = m_values.size();
    qsizetype dropped = 0;
    for (const auto& [first, end] : m_passedOver) {
        // Not placed again: placing one of them would have diverged (or
        // inserted it, its cell then giving the inserted entry).
        for (qsizetype i = first; i < end; ++i) {
            const auto found = m_index.find(m_values.at(i).positionableEvent.id);
            if (found != m_index.end() && m_places[std::size_t(*found)] == i)
                releaseCell(found);
        }
        dropped += end - first;
    }
    const qsizetype insertedCount = m_insertedValues.size();
    const qsizetype newSize = size - dropped + insertedCount;
    // Room for the inserted entries in the one storage: entries made up at
    // the end, set aside with those that go. (Grown by resize(), which
    // moves a relocatable list's storage as bytes; reserve() would copy
    // every entry.)
    if (newSize > size)
        m_values.resize(newSize);
    PositionedEvent* const values = m_values.data();
    const std::size_t room = std::size_t(std::max(size, newSize));
    m_cells.resize(room);
    m_bounds.resize(room);

    // Where each stretch of entries kept goes: down by those passed over
    // before it, on by those inserted before it.
    struct Stretch {
        qsizetype from;
        qsizetype end;
        qsizetype to;
    };
    std::vector<Stretch> kept;
    std::vector<qsizetype> insertedAt(static_cast<std::size_t>(insertedCount));
    qsizetype lowest = size;
    {
        qsizetype at = 0;
        qsizetype shift = 0;
        std::size_t stretch = 0;
        qsizetype next = 0;
        while (true) {
            for (; next < insertedCount && m_insertedBefore[std::size_t(next)] <= at; ++next) {
                insertedAt[std::size_t(next)] = at + shift++;
                lowest = std::min(lowest, at);
            }
            if (at >= size)
                break;
            if (stretch < m_passedOver.size() && m_passedOver[stretch].first == at) {
                lowest = std::min(lowest, at);
                shift -= m_passedOver[stretch].second - at;
                at = m_passedOver[stretch++].second;
                continue;
            }
            qsizetype end = size;
            if (stretch < m_passedOver.size())
                end = std::min(end, m_passedOver[stretch].first);
            if (next < insertedCount)
                end = std::min(end, m_insertedBefore[std::size_t(next)]);
            if (shift != 0)
                kept.push_back({ at, end, at + shift });
            at = end;
        }
    }

    // The entries that go, and those made up for room, are set aside as
    // bytes: their places take other entries.
    std::vector<std::byte> aside(std::size_t(dropped + std::max<qsizetype>(0, newSize - size)) * sizeof(PositionedEvent));
    std::byte* asideEnd = aside.data();
    const auto setAside = [&](qsizetype first, qsizetype end) {
        const std::size_t bytes = std::size_t(end - first) * sizeof(PositionedEvent);
        std::memcpy(asideEnd, static_cast<const void*>(values + first), bytes);
        asideEnd += bytes;
    };
    for (const auto& [first, end] : m_passedOver)
        setAside(first, end);
    if (newSize > size)
        setAside(size, newSize);
    // Relocated as bytes (a fraction of moving each member): the stretches
    // moving down first, in order, then those moving on, from the last; no
    // stretch then lands on one not moved yet.
    const auto relocate = [&](const Stretch& stretch) {
        const std::size_t count = std::size_t(stretch.end - stretch.from);
        std::memmove(static_cast<void*>(values + stretch.to), static_cast<const void*>(values + stretch.from),
            count * sizeof(PositionedEvent));
        std::memmove(m_cells.data() + stretch.to, m_cells.data() + stretch.from, count * sizeof(std::int32_t));
        std::memmove(static_cast<void*>(m_bounds.data() + stretch.to),
            static_cast<const void*>(m_bounds.data() + stretch.from), count * sizeof(CoarseBounds));
    };
    for (const Stretch& stretch : kept) {
        if (stretch.to < stretch.from)
            relocate(stretch);
    }
    for (auto stretch = kept.crbegin(); stretch != kept.crend(); ++stretch) {
        if (stretch->to > stretch->from)
            relocate(*stretch);
    }
    for (qsizetype k = 0; k < insertedCount; ++k) {
        const qsizetype to = insertedAt[std::size_t(k)];
        new (values + to) PositionedEvent(std::move(m_insertedValues[k]));
        m_cells[std::size_t(to)] = m_insertedCells[std::size_t(k)];
        m_bounds[std::size_t(to)] = values[to].intersectionBounds();
    }
    m_insertedValues.clear();
    m_insertedBefore.clear();
    m_insertedCells.clear();
    // What was set aside ends the storage where it shrinks, for resize() to
    // destroy; the rest is destroyed where it was set aside.
    qsizetype destroyedFrom = 0;
    if (newSize < size) {
        std::memcpy(static_cast<void*>(values + newSize), aside.data(), std::size_t(size - newSize) * sizeof(PositionedEvent));
        destroyedFrom = size - newSize;
    }
    auto* const asideEntries = reinterpret_cast<PositionedEvent*>(aside.data());
    std::destroy(asideEntries + destroyedFrom, asideEntries + aside.size() / sizeof(PositionedEvent));
    for (qsizetype i = lowest; i < newSize; ++i)
        m_places[std::size_t(m_cells[std::size_t(i)])] = std::int32_t(i);
    m_placed += insertedCount - dropped;
    if (newSize < size)
        m_values.resize(newSize);
    m_bounds.resize(std::size_t(newSize));
    m_cells.resize(std::size_t(newSize));
    m_passedOver.clear();
    touch();
}

void PositionedEventMap::takeSpareStorage(PositionedEventMap& other)
{
    // While carrying, m_previous holds entries, not spare room.
    if (m_carrying || other.m_carrying || !other.m_previous.isEmpty() || !other.m_previous.isDetached()
        || other.m_previous.capacity() <= m_previous.capacity())
        return;
    m_previous = std::exchange(other.m_previous, {});
    if (other.m_previousCells.capacity() > m_previousCells.capacity())
        m_previousCells = std::exchange(other.m_previousCells, {});
    m_previousCells.clear();
}

void PositionedEventMap::freeDropped()
{
    for (QList<PositionedEvent>& dropped : m_droppedValues) {
        // The storage of a full pass's entries serves the next full pass:
        // the entries kept move back into it, in their order.
        dropped.clear();
        if (dropped.capacity() <= m_values.capacity())
            continue;
        for (PositionedEvent& entry : m_values)
            dropped.append(std::move(entry));
        m_values.swap(dropped);
        dropped.clear();
    }
    m_droppedValues.clear();
    m_droppedIndexes.clear();
}

void PositionedEventMap::dropUnplaced()
{
    m_shuffledEnd = 0;
    m_oldPlaces.clear();
    if (m_carrying && !m_diverged) {
        // The entries not placed again go with those passed over, as the
        // inserted ones come in: the list is gone over once.
        if (!m_insertedValues.isEmpty() && m_placed < m_values.size())
            passOver(m_values.size());
        m_carrying = false;
        if (!m_passedOver.empty() || !m_insertedValues.isEmpty())
            closeGaps();
    } else if (m_carrying) {
        // Entries neither carried nor placed again leave the index. An
        // identifier keeps its cell when placed again, so the entry's old
        // cell tells those placed again without a lookup by identifier.
        for (qsizetype i = m_previousBase; i < m_previous.size(); ++i) {
            if (m_carried[std::size_t(i)])
                continue;
            const EventID& id = m_previous.at(i).positionableEvent.id;
            const qsizetype place = m_places[std::size_t(m_previousCells[std::size_t(i)])];
            if (place >= 0 && place < m_values.size() && m_values.at(place).positionableEvent.id == id)
                continue;
            const auto found = m_index.find(id);
            if (found == m_index.end())
                continue;
            const qsizetype foundPlace = m_places[std::size_t(*found)];
            if (foundPlace < 0 || foundPlace >= m_values.size()
                || !(m_values.at(foundPlace).positionableEvent.id == id))
                releaseCell(found);
        }
        m_previous.clear();
        m_previousCells.clear();
        m_carried.clear();
        m_carrying = false;
        touch();
        return;
    }
    if (m_placed == m_values.size())
        return;
    if (m_values.size() - m_placed > m_placed) {
        // Most entries go (the rows in view after a new filter): indexing
        // those that stay, each in a cell of its place, costs less than
        // looking up every other. The entries that go, and the old index,
        // are freed later: freeing them costs as much as the rest.
        m_droppedIndexes.append(std::exchange(m_index, {}));
        m_freeCells.clear();
        m_places.resize(std::size_t(m_placed));
        m_cells.resize(std::size_t(m_placed));
        QList<PositionedEvent> kept;
        kept.reserve(m_placed);
        for (qsizetype i = 0; i < m_placed; ++i) {
            kept.append(std::move(m_values[i]));
            m_index.insert(kept.at(i).positionableEvent.id, i);
            m_places[std::size_t(i)] = i;
            m_cells[std::size_t(i)] = i;
        }
        m_droppedValues.append(std::exchange(m_values, std::move(kept)));
        m_bounds.resize(std::size_t(m_placed));
        touch();
        return;
    }
    for (qsizetype i = m_placed; i < m_values.size(); ++i) {
        // An identifier placed again keeps its new entry.
        const auto found = m_index.find(m_values.at(i).positionableEvent.id);
        if (found != m_index.end() && m_places[std::size_t(*found)] == i)
            releaseCell(found);
    }
    m_values.resize(m_placed);
    m_bounds.resize(std::size_t(m_placed));
    m_cells.resize(std::size_t(m_placed));
    touch();
}

} // namespace vellumark
