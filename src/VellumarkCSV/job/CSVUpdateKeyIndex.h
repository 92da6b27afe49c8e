#pragma once

#include <VellumarkCSV/columns/CSVColumn.h>

#include <VellumarkCore/elements/DocumentElementID.h>
#include <VellumarkCore/elements/Event.h>

#include <ReZerere/localization/Locale.h>

#include <QByteArray>
#include <QHash>
#include <QString>

#include <map>
#include <optional>
#include <set>

namespace vellumark {

class TimelineDocument;

// The events of a document by their update key, so that a keyed import finds
// the event a row updates without comparing the row with every event. It
// answers as a walk over the events in the document's order would: the first
// event whose key matches the cell by the key column's own comparison (case
// ignored for texts, half a unit of the last fraction digit for numbers).
// Built once per import; told of the events the import stores when rows
// may match them too (not for identifier keys, which name earlier events).
class CSVUpdateKeyIndex {
public:
    CSVUpdateKeyIndex(CSVColumn column, Locale locale, const TimelineDocument& document);

    // The event a key cell updates, if any.
    std::optional<DocumentElementID<Event>> find(const QString& cellKey) const;
    // The event as it is now stored (new or updated).
    void noteStored(const Event& event);

private:
    // An event's place in the document's order: day, track (none last), identifier.
    struct Entry {
        DateValue date;
        std::optional<std::int64_t> track;
        DocumentElementID<Event> id;
        bool operator<(const Entry& other) const;
    };
    using Entries = std::set<Entry>;
    // The events of one number, with the key text they share.
    struct NumberBucket {
        QString keyText;
        Entries entries;
    };
    struct Stored {
        Entry entry;
        QByteArray textKey;
        std::optional<double> number;
    };

    bool isNumeric() const;
    void insert(const Event& event);
    void erase(const Stored& stored);

    CSVColumn m_column;
    Locale m_locale;
    double m_halfUnit = 0.5;
    QHash<QByteArray, Entries> m_byText;
    std::map<double, NumberBucket> m_byNumber;
    QHash<DocumentElementID<Event>, Stored> m_stored;
};

} // namespace vellumark
