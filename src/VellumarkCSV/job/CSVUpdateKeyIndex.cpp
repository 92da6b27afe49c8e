/*
 * Finds the event that a key cell refers to by looking in buckets of equal keys instead of walking
 * the document. Text keys are hashed by their case-insensitive form, while numeric keys sit in a
 * map sorted by value, because a match there is a matter of distance and needs a range search.
 * Inside a bucket the events are sorted in document order, so the first one is the answer. A
 * record per event remembers where it was filed, which lets a changed event be taken out before it
 * is filed again.
 */
#include "VellumarkCSV/job/CSVUpdateKeyIndex.h"

#include <VellumarkCSV/columns/CSVNumbers.h>

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/elements/TrackOrder.h>

#include <ReZerere/text/LocalizedComparison.h>

#include <cmath>
#include <limits>

namespace vellumark {

// The identifier as last criterion keeps two events of the same day and track distinct; without it
// the set would treat them as one and drop the second.
bool CSVUpdateKeyIndex::Entry::operator<(const Entry& other) const
{
    if (date != other.date)
        return date < other.date;
    if (const std::strong_ordering tracks = compareTracks(track, other.track); tracks != 0)
        return tracks < 0;
    return id < other.id;
}

CSVUpdateKeyIndex::CSVUpdateKeyIndex(CSVColumn column, Locale locale, const TimelineDocument& document)
    : m_column(std::move(column))
    , m_locale(std::move(locale))
{
    // Half a unit of the last fraction digit: two digits give 0.5 * 10^-2 = 0.005, none give 0.5.
    if (isNumeric())
        m_halfUnit = 0.5 * std::pow(10.0, -double(m_column.def()->type.fracDig()));
    m_stored.reserve(document.events().size());
    for (const Event& event : document.events())
        insert(event);
}

bool CSVUpdateKeyIndex::isNumeric() const
{
    return m_column.kind() == CSVColumn::Kind::eventCustomProperty && m_column.def()
        && m_column.def()->type.isNumber();
}

void CSVUpdateKeyIndex::insert(const Event& event)
{
    Stored stored { { event.date, event.track, event.id }, {}, std::nullopt };
    const QString key = m_column.updateKey(event, m_locale);
    if (isNumeric()) {
        // A key that reads as no finite number matches no cell.
        const std::optional<double> number = parseCSVNumber(key, m_locale);
        // NaN must stay out of the map as well, since it has no place in the ordering of double
        // keys. Such an event is still recorded in m_stored, without a number.
        if (number && std::isfinite(*number)) {
            stored.number = number;
            NumberBucket& bucket = m_byNumber[*number];
            bucket.keyText = key;
            bucket.entries.insert(stored.entry);
        }
    } else {
        stored.textKey = localizedCaseInsensitiveKey(key);
        m_byText[stored.textKey].insert(stored.entry);
    }
    m_stored.insert(event.id, std::move(stored));
}

void CSVUpdateKeyIndex::erase(const Stored& stored)
{
    if (stored.number) {
        const auto bucket = m_byNumber.find(*stored.number);
        if (bucket != m_byNumber.end()) {
            bucket->second.entries.erase(stored.entry);
            // Empty buckets are removed at once because find() reads the first entry of every
            // bucket in range without checking that there is one.
            if (bucket->second.entries.empty())
                m_byNumber.erase(bucket);
        }
        return;
    }
    if (isNumeric())
        return;
    const auto bucket = m_byText.find(stored.textKey);
    if (bucket != m_byText.end()) {
        bucket->erase(stored.entry);
        if (bucket->empty())
            m_byText.erase(bucket);
    }
}

// The old record supplies the former key and place, which the changed event no longer has. It must
// be used before it is erased from m_stored, as erase() gets a reference into it. Were the old
// entry left behind, find() would still return the event for its former key.
void CSVUpdateKeyIndex::noteStored(const Event& event)
{
    const auto previous = m_stored.constFind(event.id);
    if (previous != m_stored.cend()) {
        erase(*previous);
        m_stored.erase(previous);
    }
    insert(event);
}

std::optional<DocumentElementID<Event>> CSVUpdateKeyIndex::find(const QString& cellKey) const
{
    if (!isNumeric()) {
        // Equal keys are exactly the texts the comparison finds equivalent.
        const auto bucket = m_byText.constFind(localizedCaseInsensitiveKey(cellKey));
        if (bucket == m_byText.cend() || bucket->empty())
            return std::nullopt;
        return bucket->begin()->id;
    }
    const std::optional<double> cell = parseCSVNumber(cellKey, m_locale);
    if (!cell || !std::isfinite(*cell))
        return std::nullopt;
    // Every stored number within reach, with room for rounding; each is then
    // matched as the column matches keys, from one of its events' key text.
    const double slack = 2 * m_halfUnit + 4 * std::numeric_limits<double>::epsilon() * std::abs(*cell);
    const Entry* first = nullptr;
    // Buckets come in order of their number, not of the document, so the loop goes on after a
    // match and keeps the earliest event. With two fraction digits and a cell of 5 it visits
    // roughly 4.99 to 5.01, wider than the half unit; updateKeysMatch() makes the actual decision.
    for (auto bucket = m_byNumber.lower_bound(*cell - slack);
         bucket != m_byNumber.end() && bucket->first <= *cell + slack; ++bucket) {
        const Entry& candidate = *bucket->second.entries.begin();
        // An event that comes later than the best match so far cannot win, so the key comparison
        // is spared.
        if (first && !(candidate < *first))
            continue;
        if (m_column.updateKeysMatch(bucket->second.keyText, cellKey, m_locale))
            first = &candidate;
    }
    return first ? std::optional(first->id) : std::nullopt;
}

} // namespace vellumark
