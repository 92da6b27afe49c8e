#include "VellumarkCore/layout/records/PositionedEventMap.h"

namespace vellumark {

const PositionedEvent* PositionedEventMap::find(const EventID& id) const
{
    const auto found = m_index.constFind(id);
    return found == m_index.cend() ? nullptr : &m_values.at(*found);
}

PositionedEvent* PositionedEventMap::find(const EventID& id)
{
    const auto found = m_index.constFind(id);
    return found == m_index.cend() ? nullptr : &m_values[*found];
}

void PositionedEventMap::insertOrAssign(const PositionedEvent& event)
{
    const EventID& id = event.positionableEvent.id;
    if (const auto found = m_index.constFind(id); found != m_index.cend()) {
        m_values[*found] = event;
        return;
    }
    m_index.insert(id, m_values.size());
    m_values.append(event);
}

void PositionedEventMap::insertOrAssign(PositionedEvent&& event)
{
    const EventID& id = event.positionableEvent.id;
    if (const auto found = m_index.constFind(id); found != m_index.cend()) {
        m_values[*found] = std::move(event);
        return;
    }
    m_index.insert(id, m_values.size());
    m_values.append(std::move(event));
}

void PositionedEventMap::clear()
{
    m_values.clear();
    m_index.clear();
}

void PositionedEventMap::reserve(qsizetype size)
{
    m_values.reserve(size);
    m_index.reserve(size);
}

} // namespace vellumark
