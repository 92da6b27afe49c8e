#pragma once

#include <VellumarkCore/elements/DocumentElementID.h>
#include <VellumarkCore/layout/records/PositionedEvent.h>

#include <QHash>
#include <QList>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace vellumark {

// The placed events of a layout by event identifier, in the order they were
// placed. Replacing an entry keeps its place.
//
// A layout pass places mostly the same events in the same order as the pass
// before; between restart() and dropUnplaced() the entries of the last pass
// are overwritten in place while the order holds, so that the index is not
// built anew every pass. Meanwhile find and contains see only the entries
// placed since restart(); size, values and iteration are meant for after
// dropUnplaced().
class PositionedEventMap {
public:
    using EventID = DocumentElementID<Event>;
    using const_iterator = QList<PositionedEvent>::const_iterator;

    qsizetype size() const { return m_placed; }
    bool isEmpty() const { return m_placed == 0; }
    bool contains(const EventID& id) const { return find(id) != nullptr; }
    const PositionedEvent* find(const EventID& id) const;
    PositionedEvent* find(const EventID& id);
    // Where the event stands in placing order; none when not placed.
    std::optional<qsizetype> placedIndex(const EventID& id) const;
    // Appended under its event's identifier when new, else replaced in place.
    void insertOrAssign(const PositionedEvent& event);
    void insertOrAssign(PositionedEvent&& event);
    void clear();
    void reserve(qsizetype size);
    // Starts placing anew, keeping the entries to be overwritten.
    void restart();
    // Drops the entries of the last pass that were not placed again. Where
    // most of them go at once, their storage is only set aside, to be freed
    // by freeDropped() when there is time (copies share it).
    void dropUnplaced();
    void freeDropped();
    // Hands over what dropUnplaced() set aside, for a caller that frees it
    // a piece at a time.
    struct Dropped {
        QList<QList<PositionedEvent>> values;
        QList<QHash<EventID, qsizetype>> indexes;
    };
    Dropped takeDropped()
    {
        return { std::exchange(m_droppedValues, {}), std::exchange(m_droppedIndexes, {}) };
    }
    // Starts placing anew, in an order that may differ from the last pass's,
    // into which stretches of the last pass's entries may be carried whole.
    // While the order holds, entries stay in place as after restart(); from
    // the first difference on, placing appends. dropUnplaced() ends it,
    // dropping the entries neither carried nor placed again.
    void restartCarrying();
    // Appends the last pass's entries [first, first + count), in their
    // order, moved down by dy. Entries passed over on the way, in the old
    // order, are dropped without a change of order.
    void carry(qsizetype first, qsizetype count, double dy = 0);
    // Takes the emptied storage that `other` keeps for its next change of
    // order, when larger than this map's own: a map that replaces another
    // then writes its first new order into pages already mapped rather
    // than a fresh block, and no more is held than before.
    void takeSpareStorage(PositionedEventMap& other);

    // In placing order.
    const QList<PositionedEvent>& values() const { return m_values; }
    // The indexes into values() of the entries whose intersection bounds
    // meet `rect` (edges touching count), in placing order. Reads a compact
    // copy of the bounds rather than the entries themselves.
    std::vector<qsizetype> indexesIntersecting(const Rect& rect) const;
    const_iterator begin() const { return m_values.cbegin(); }
    const_iterator end() const { return m_values.cend(); }

    // Taken anew from one counter of the process whenever identifiers are
    // added, dropped or moved (not when an entry is replaced in place), and
    // kept by copies: two maps with the same stamp and size hold the same
    // identifiers in the same places. Lets readers keep what they worked out
    // from the identifiers until the placements change.
    std::uint64_t stamp() const { return m_stamp; }

private:
    template <class Value> void place(Value&& event);
    // Sets aside the entries not placed yet, from where the order differs.
    void diverge();
    // Passes over the unplaced entries up to `end` (in the last pass's
    // order) as not placed again; false where the order no longer holds.
    bool passOver(qsizetype end);
    bool isPassedOver(qsizetype place) const;
    // Closes the stretches passed over and puts the inserted entries in
    // their places: the entries between move in the same storage.
    void closeGaps();
    // While carrying in the last pass's order, places an event the last
    // pass placed nowhere (or in a stretch passed over) ahead of the last
    // pass's entries not placed yet, apart until closeGaps(); false where
    // it cannot, for the order to diverge.
    template <class Value> bool insert(Value&& event);
    // The index of the identifier's inserted entry; -1 for none.
    qsizetype insertedIndex(const EventID& id) const;
    // Reads again the bounds of the entries handed out for change.
    void readBoundsHandedOut() const;
    // Brings the unplaced entry at `from` (not far ahead) to the next place,
    // the entries between moving one place on: a few events placed in
    // another order (a row's events in a new order along the axis) then
    // keep the rest of the entries in place.
    bool bringForward(qsizetype from);
    // The place the entry in a cell had after the last pass.
    qsizetype oldPlace(qsizetype cell) const;
    void touch();
    // The identifier's cell, taken when it has none.
    qsizetype cellFor(const EventID& id);
    void releaseCell(QHash<EventID, qsizetype>::iterator entry);
    // Puts the event last, with its cell.
    template <class Value> void append(Value&& event, qsizetype cell);

    // An entry's intersection bounds in floats rounded outwards: half the
    // room of a Rect, and never narrower, so that a query reads the exact
    // bounds of the few entries that pass them.
    struct CoarseBounds {
        float minX;
        float minY;
        float maxX;
        float maxY;

        // Implicit: stored wherever the entry's Rect was.
        CoarseBounds(const Rect& rect);
        CoarseBounds()
            : CoarseBounds(Rect::null())
        {
        }
        bool mayMeet(double left, double top, double right, double bottom) const
        {
            return minX <= right && maxX >= left && minY <= bottom && maxY >= top;
        }
    };

    QList<PositionedEvent> m_values;
    // The bounds of m_values, entry by entry; entries handed out for change
    // (non-const find) are read again before the next query.
    mutable std::vector<CoarseBounds> m_bounds;
    mutable std::vector<qsizetype> m_boundsHandedOut;
    mutable bool m_allBoundsHandedOut = false;
    // Each identifier has a cell holding where its entry stands, so that
    // entries that move (carried to another place) are not indexed anew:
    // the cell of each entry, in the entries' order; the cell of each
    // identifier; each cell's place (-1: free). Cells and places are
    // narrow: the map holds one of each per placed event.
    std::vector<std::int32_t> m_cells;
    QHash<EventID, qsizetype> m_index;
    std::vector<std::int32_t> m_places;
    std::vector<std::int32_t> m_freeCells;
    // Entries from here on are left from before restart().
    qsizetype m_placed = 0;
    std::uint64_t m_stamp = 0;
    // While carrying, once the order differs: the last pass's entries with
    // their cells (those before m_previousBase placed again already), and
    // which of them were carried.
    // A cell then may still give an entry's old place, which find() tells
    // from a placed one by its identifier.
    bool m_carrying = false;
    bool m_diverged = false;
    qsizetype m_previousBase = 0;
    QList<PositionedEvent> m_previous;
    std::vector<std::int32_t> m_previousCells;
    std::vector<bool> m_carried;
    // Entries brought forward since restart (before any divergence): the
    // entries from m_placed up to m_shuffledEnd may stand elsewhere than
    // after the last pass, each moved one with its old place by cell; those
    // from m_shuffledEnd on stand where they stood.
    qsizetype m_shuffledEnd = 0;
    QHash<qsizetype, qsizetype> m_oldPlaces;
    // Stretches [first, second) of the last pass's entries passed over since
    // restart (before any divergence), ascending, all before m_placed: they
    // stand where they stood, not placed, until dropUnplaced() closes them.
    std::vector<std::pair<qsizetype, qsizetype>> m_passedOver;
    // Entries inserted since restart (before any divergence), in placing
    // order, each with the last pass's entry it goes before (that pass's
    // size: at the end) and its cell, whose place is -2 - its index here.
    // Few (rows laid out again after a drag rests) among many kept: they
    // take their places when the pass ends, the entries after them moving
    // on in the one list rather than all into a second.
    QList<PositionedEvent> m_insertedValues;
    std::vector<qsizetype> m_insertedBefore;
    std::vector<std::int32_t> m_insertedCells;
    // Dropped entries and indexes waiting for freeDropped().
    QList<QList<PositionedEvent>> m_droppedValues;
    QList<QHash<EventID, qsizetype>> m_droppedIndexes;
};

} // namespace vellumark
