#pragma once

#include <VellumarkCore/elements/DocumentElementID.h>
#include <VellumarkCore/layout/records/PositionedEvent.h>

#include <QHash>
#include <QList>

namespace vellumark {

// The placed events of a layout by event identifier, in the order they were
// placed. Replacing an entry keeps its place.
class PositionedEventMap {
public:
    using EventID = DocumentElementID<Event>;
    using const_iterator = QList<PositionedEvent>::const_iterator;

    qsizetype size() const { return m_values.size(); }
    bool isEmpty() const { return m_values.isEmpty(); }
    bool contains(const EventID& id) const { return m_index.contains(id); }
    const PositionedEvent* find(const EventID& id) const;
    PositionedEvent* find(const EventID& id);
    // Appended under its event's identifier when new, else replaced in place.
    void insertOrAssign(const PositionedEvent& event);
    void insertOrAssign(PositionedEvent&& event);
    void clear();
    void reserve(qsizetype size);

    // In placing order.
    const QList<PositionedEvent>& values() const { return m_values; }
    const_iterator begin() const { return m_values.cbegin(); }
    const_iterator end() const { return m_values.cend(); }

private:
    QList<PositionedEvent> m_values;
    QHash<EventID, qsizetype> m_index;
};

} // namespace vellumark
