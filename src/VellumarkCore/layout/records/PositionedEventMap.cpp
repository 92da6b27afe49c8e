#include "VellumarkCore/layout/records/PositionedEventMap.h"

#include <atomic>
#include <utility>

namespace vellumark {

void PositionedEventMap::touch()
{
    // Layouts copied for export may place on other threads.
    static std::atomic<std::uint64_t> last { 0 };
    m_stamp = last.fetch_add(1, std::memory_order_relaxed) + 1;
}

const PositionedEvent* PositionedEventMap::find(const EventID& id) const
{
    const auto found = m_index.constFind(id);
    return found == m_index.cend() || *found >= m_placed ? nullptr : &m_values.at(*found);
}

PositionedEvent* PositionedEventMap::find(const EventID& id)
{
    const auto found = m_index.constFind(id);
    return found == m_index.cend() || *found >= m_placed ? nullptr : &m_values[*found];
}

std::optional<qsizetype> PositionedEventMap::placedIndex(const EventID& id) const
{
    const auto found = m_index.constFind(id);
    if (found == m_index.cend() || *found >= m_placed)
        return std::nullopt;
    return *found;
}

template <class Value> void PositionedEventMap::place(Value&& event)
{
    touch();
    const EventID& id = event.positionableEvent.id;
    // The same event as in the same place last pass: the index holds already.
    if (m_placed < m_values.size() && m_values.at(m_placed).positionableEvent.id == id) {
        m_values[m_placed++] = std::forward<Value>(event);
        return;
    }
    if (const auto found = m_index.constFind(id); found != m_index.cend() && *found < m_placed) {
        m_values[*found] = std::forward<Value>(event);
        return;
    }
    // The order changed: what is left of the last pass goes, this is appended.
    dropUnplaced();
    m_index.insert(id, m_values.size());
    m_values.append(std::forward<Value>(event));
    ++m_placed;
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
    m_values.clear();
    m_index.clear();
    m_placed = 0;
    touch();
}

void PositionedEventMap::reserve(qsizetype size)
{
    m_values.reserve(size);
    m_index.reserve(size);
}

void PositionedEventMap::dropUnplaced()
{
    if (m_placed == m_values.size())
        return;
    for (qsizetype i = m_placed; i < m_values.size(); ++i) {
        // An identifier placed again keeps its new entry.
        const auto found = m_index.constFind(m_values.at(i).positionableEvent.id);
        if (found != m_index.cend() && *found == i)
            m_index.erase(found);
    }
    m_values.resize(m_placed);
    touch();
}

} // namespace vellumark
