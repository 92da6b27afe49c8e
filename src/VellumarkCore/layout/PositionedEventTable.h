/*
 * Keeps the values in a list and, beside it, a hash from each ID to its position there, so lookup
 * by ID is one hash probe while iteration simply walks the list. Insert and clear change the two
 * together, and no method takes out a single entry, so a stored position holds until clear.
 */
#pragma once

#include <VellumarkCore/elements/DocumentElementID.h>
#include <VellumarkCore/layout/records/PositionedEvent.h>

#include <QHash>
#include <QList>

#include <optional>

namespace vellumark {

struct Event;

// The positioned events of a layout by event ID, in the order they were
// placed. Storing under a known ID replaces the value in its place.
class PositionedEventTable {
public:
    using EventID = DocumentElementID<Event>;

    qsizetype count() const { return m_values.size(); }
    bool isEmpty() const { return m_values.isEmpty(); }
    bool contains(const EventID& id) const { return m_indexes.contains(id); }

    const PositionedEvent* find(const EventID& id) const
    {
        const auto it = m_indexes.constFind(id);
        return it == m_indexes.cend() ? nullptr : &m_values.at(*it);
    }
    // The pointer goes into the list's own storage: an insert that appends may move the values,
    // and clear destroys them, so don't keep it across either.
    PositionedEvent* find(const EventID& id)
    {
        const auto it = m_indexes.constFind(id);
        return it == m_indexes.cend() ? nullptr : &m_values[*it];
    }
    std::optional<PositionedEvent> value(const EventID& id) const
    {
        const PositionedEvent* found = find(id);
        return found ? std::optional<PositionedEvent>(*found) : std::nullopt;
    }

    void insert(const EventID& id, PositionedEvent event)
    {
        if (PositionedEvent* existing = find(id)) {
            *existing = std::move(event);
            return;
        }
        // The size is read before the append, so it is the position the new value is about to
        // take: with two events stored, the third gets 2.
        m_indexes.insert(id, m_values.size());
        m_values.append(std::move(event));
    }
    void clear()
    {
        m_values.clear();
        m_indexes.clear();
    }
    void reserve(qsizetype count)
    {
        m_values.reserve(count);
        m_indexes.reserve(count);
    }

    // In placing order.
    const QList<PositionedEvent>& values() const { return m_values; }
    QList<PositionedEvent>::const_iterator begin() const { return m_values.cbegin(); }
    QList<PositionedEvent>::const_iterator end() const { return m_values.cend(); }

private:
    QList<PositionedEvent> m_values;
    QHash<EventID, qsizetype> m_indexes;
};

} // namespace vellumark
