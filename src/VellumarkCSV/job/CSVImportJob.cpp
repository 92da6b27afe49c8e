#include "VellumarkCSV/job/CSVImportJob.h"
#include "VellumarkCSV/job/CSVUpdateKeyIndex.h"

#include <VellumarkCSV/columns/EventShownValues.h>

#include <VellumarkCore/csv/EventImportDestination.h>
#include <VellumarkCore/document/TimelineDocument.h>

#include <ReZerere/logging/Log.h>
#include <ReZerere/text/UserCharacters.h>
#include <ReZerere/time/QvMonotonicRawClock.h>

#include <QHash>

#include <algorithm>

namespace vellumark {

namespace {

bool isBlankField(const QString& field)
{
    // Fields of plain text need no character breaking: below U+0300
    // QChar::isSpace is the Unicode white space test.
    bool plain = true;
    for (QChar c : field) {
        if (c.unicode() >= 0x300) {
            plain = false;
            break;
        }
        if (!c.isSpace())
            return false;
    }
    if (plain)
        return true;
    for (QStringView character : characters(field))
        if (!isWhitespaceCharacter(character))
            return false;
    return true;
}

bool isBlankRow(const QStringList& row)
{
    return std::all_of(row.cbegin(), row.cend(), isBlankField);
}

// The row just read, numbered from 1, when the reader could not take it as it
// stands: a field or the row over the reader's limits, or a quoted field
// that never closes and so swallowed every later line.
std::optional<CSVImportError> unreadableRow(const CSVRowIterator& rows, std::int64_t rowNumber)
{
    const QString row = QString::number(rowNumber);
    switch (rows.lastRowRefusal()) {
    case CSVRowIterator::Refusal::fieldTooLong:
        return CSVImportError::withDescription(
            QStringLiteral("Row %1 holds a field of more than %2 characters, longer than an import reads; "
                           "the row was not imported")
                .arg(row, QString::number(CSVRowIterator::maximumFieldLength)));
    case CSVRowIterator::Refusal::rowTooLong:
        return CSVImportError::withDescription(
            QStringLiteral("Row %1 is more than %2 characters long, longer than an import reads; "
                           "the row was not imported")
                .arg(row, QString::number(CSVRowIterator::maximumRowLength)));
    case CSVRowIterator::Refusal::none:
        break;
    }
    if (rows.unclosedQuoteRow() && *rows.unclosedQuoteRow() == rows.rowsReturned() - 1)
        return CSVImportError::withDescription(
            QStringLiteral("The quoted field that begins in row %1 is never closed, so it runs to the end "
                           "of the file; the row was not imported")
                .arg(row));
    return std::nullopt;
}

bool isLineBreakUnit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x0A && u <= 0x0D) || u == 0x85 || u == 0x2028 || u == 0x2029;
}

// A quote opened by mistake at the start of a field closes only at a later
// quote, perhaps rows further on, and every line between becomes text of
// that field. Such a field holds, after a line break, a line that reads as
// a row of the file: at least as many fields as the row at the separator,
// and a date where the row has its start date. A note over several lines
// may read so too, so the row is read as written and only warned of, by
// its number from 1.
std::optional<QString> rowsTakenIntoAField(const QStringList& row, std::int64_t rowNumber,
    const QString& separator, qsizetype width, qsizetype dateIndex,
    const std::function<bool(const QString&)>& readsAsDate)
{
    width = std::max(width, row.size());
    if (width < 2 || dateIndex >= width)
        return std::nullopt;
    for (const QString& field : row) {
        if (std::none_of(field.cbegin(), field.cend(), isLineBreakUnit))
            continue;
        qsizetype lines = 0;
        bool takesInARow = false;
        qsizetype lineStart = -1; // the first line belongs to the row itself
        for (qsizetype i = 0; i <= field.size(); ++i) {
            if (i < field.size() && !isLineBreakUnit(field[i]))
                continue;
            if (lineStart >= 0 && !takesInARow) {
                const QStringList pieces
                    = QStringView(field).sliced(lineStart, i - lineStart).toString().split(separator);
                if (pieces.size() >= width) {
                    QString date = pieces[dateIndex].trimmed();
                    if (date.size() >= 2 && date.startsWith(u'"') && date.endsWith(u'"'))
                        date = date.sliced(1, date.size() - 2);
                    takesInARow = !date.isEmpty() && readsAsDate(date);
                }
            }
            if (i == field.size())
                break;
            if (field[i] == u'\r' && i + 1 < field.size() && field[i + 1] == u'\n')
                ++i;
            ++lines;
            lineStart = i + 1;
        }
        if (!takesInARow)
            continue;
        const QString begins = QStringLiteral("The quoted field that begins in row %1 closes only ")
                                   .arg(QString::number(rowNumber));
        if (lines == 1)
            return begins + QStringLiteral("1 line later, taking in a line that reads as a row of its own");
        return begins
            + QStringLiteral("%1 lines later, taking in lines that read as rows of their own")
                  .arg(QString::number(lines));
    }
    return std::nullopt;
}

// A row the job refuses as a whole, with a text that names the row.
struct RowRefused : std::exception {
    explicit RowRefused(CSVImportError error)
        : error(std::move(error))
    {
    }
    CSVImportError error;
};

const QString postLoadFixupDescription
    = QStringLiteral("The CSV import produced an invalid document state. This should not happen. If "
                     "possible, please send a copy "
                     "of this CSV file and document to Vellumark Support.");

} // namespace

CSVImportJob::CSVImportJob(QString fileContents, TimelineDocument& document, CSVImportSpec spec, bool dryRun)
    : m_status(CSVImportStatus::starting(dryRun))
    , m_originalDoc(&document)
    , m_doc(std::make_unique<TimelineDocument>(document, false))
    , m_spec(std::move(spec))
    , m_dryRun(dryRun)
    , m_rowIterator(std::move(fileContents), m_spec.fieldSeparator)
{
}

CSVImportJob::~CSVImportJob() = default;

void CSVImportJob::setStatus(const std::function<void(CSVImportStatus&)>& change)
{
    CSVImportStatus status = m_status.value();
    change(status);
    m_status.send(std::move(status));
}

bool CSVImportJob::commit(TimelineDocument& document, const QString& intent) const
{
    return document.atomicallyBecome(*m_doc, intent);
}

void CSVImportJob::main()
{
    try {
        m_spec.validate();
    } catch (const std::exception& error) {
        setStatus([&](CSVImportStatus& s) { s.setFailed(CSVImportError::from(error)); });
        return;
    }

    const QvMonotonicRawClock started;
    qsizetype minimumRowWidth = 0;
    for (qsizetype i = 0; i < m_spec.columns.size(); ++i)
        if (m_spec.columns[i])
            minimumRowWidth = i + 1;

    std::int64_t rowCounter = 0;
    if (m_spec.firstRowContainsColumnTitles) {
        m_rowIterator.next();
        rowCounter = 1;
    }

    EventImportDestination destination(*m_doc);
    destination.defaultSection = m_spec.defaultSection;
    destination.setLocale(m_spec.locale);
    const Locale locale = m_spec.locale.locale();
    EventShownValues shown(*m_doc, m_spec.locale);

    std::int64_t highestTrack = 0;
    for (const Event& event : m_doc->events())
        highestTrack = std::max(highestTrack, event.track.value_or(0));
    std::int64_t newEvents = 0;

    // Present columns by field index, except that a column runs after those
    // its list names (point or span after the dates). A sort by that
    // comparison would not be a strict order (it is not transitive), so each
    // such column is moved to just after the last column it names.
    QList<qsizetype> order;
    for (qsizetype i = 0; i < m_spec.columns.size(); ++i)
        if (m_spec.columns[i])
            order.append(i);
    for (qsizetype i = 0; i < m_spec.columns.size(); ++i) {
        if (!m_spec.columns[i])
            continue;
        const QStringList after = m_spec.columns[i]->mustComeAfterIfPresent();
        if (after.isEmpty())
            continue;
        const qsizetype from = order.indexOf(i);
        qsizetype lastNamed = -1;
        for (qsizetype k = 0; k < order.size(); ++k)
            if (after.contains(m_spec.columns[order[k]]->id()))
                lastNamed = k;
        if (lastNamed > from) {
            order.removeAt(from);
            order.insert(lastNamed, i);
        }
    }

    const CSVImportColumn* keyColumn
        = m_spec.incrementalUpdateKey ? m_spec.column(*m_spec.incrementalUpdateKey) : nullptr;
    if (keyColumn && !keyColumn->isUpdateKeyColumn())
        keyColumn = nullptr;

    // Built once: a walk over every event per row would make a keyed import
    // quadratic in its rows.
    std::optional<CSVUpdateKeyIndex> keyIndex;
    if (keyColumn)
        keyIndex.emplace(*keyColumn, locale, *m_doc);
    // An identifier names an event the document held before this run: the
    // index is never told of the events the run adds, whose fresh
    // identifiers may be ones the file gives other rows (a file from another
    // document, or exported in date order). Each such event takes the first
    // row that names it; a later row would silently replace that row's
    // values, so it is refused instead. The row that took each one, from 1.
    const bool keyIsIdentifier = keyColumn && keyColumn->kind() == CSVColumn::Kind::internalEventID;
    QHash<DocumentElementID<Event>, std::int64_t> rowOfUpdatedEvent;
    const auto findEventToUpdate = [&](const QString& cell) -> std::optional<DocumentElementID<Event>> {
        if (isBlankField(cell))
            return std::nullopt;
        return keyIndex->find(CSVColumn::updateKey(cell));
    };

    qsizetype startDateIndex = 0;
    for (qsizetype i = 0; i < m_spec.columns.size(); ++i)
        if (m_spec.columns[i] && m_spec.columns[i]->kind() == CSVColumn::Kind::eventDate
            && m_spec.columns[i]->dateMode() == CSVColumn::DateMode::startDate) {
            startDateIndex = i;
            break;
        }
    const auto readsAsDate = [&destination](const QString& text) {
        try {
            destination.dateFormula(text, DateValueRole::startOfSpan);
            return true;
        } catch (const std::exception&) {
            return false;
        }
    };

    // Kept apart until the rows are read: a status that carried the growing
    // list would copy it with every row it publishes.
    QList<DocumentElementID<Event>> eventIDs;
    while (m_status.value().state == CSVImportStatus::State::parsing) {
        std::optional<QStringList> row = m_rowIterator.next();
        if (!row)
            break;
        if (m_cancelled) {
            setStatus([](CSVImportStatus& s) { s.state = CSVImportStatus::State::canceled; });
            break;
        }
        ++rowCounter;
        const double progress = m_rowIterator.progress();
        const std::optional<CSVImportError> refused = unreadableRow(m_rowIterator, rowCounter);
        if (refused) {
            setStatus([&](CSVImportStatus& s) {
                s.progress = progress;
                s.logError(*refused);
                if (m_spec.badRowPolicy == CSVImportBadRowPolicy::abortAndRollback)
                    s.setFailed(*refused);
            });
            continue;
        }
        if (isBlankRow(*row)) {
            setStatus([&](CSVImportStatus& s) { s.progress = progress; });
            continue;
        }

        const std::optional<QString> warning = rowsTakenIntoAField(
            *row, rowCounter, m_spec.fieldSeparator, minimumRowWidth, startDateIndex, readsAsDate);
        std::optional<CSVImportError> failure;
        std::optional<DocumentElementID<Event>> storedID;
        try {
            if (row->size() < minimumRowWidth)
                throw InputError(InputError::ErrorType::Case::importRowHasTooFewColumns);
            std::optional<DocumentElementID<Event>> existing;
            if (keyColumn)
                existing = findEventToUpdate(row->at(*m_spec.incrementalUpdateKey));
            if (existing && keyIsIdentifier) {
                if (const auto taken = rowOfUpdatedEvent.constFind(*existing);
                    taken != rowOfUpdatedEvent.cend())
                    throw RowRefused(CSVImportError::withDescription(
                        QStringLiteral("Row %1 names the event %2, which row %3 already updates; the row was "
                                       "not imported")
                            .arg(
                                QString::number(rowCounter), existing->rawValue(), QString::number(*taken))));
            }
            if (existing) {
                destination.beginUpdatingEvent(*existing);
                shown.setEvent(destination.event);
            } else {
                destination.beginNewEvent();
                ++newEvents;
                destination.event.track = m_spec.eventInsertionMode == ImportedEventInsertionMode::inOneRow
                    ? highestTrack + 1
                    : highestTrack + newEvents;
            }
            for (qsizetype index : order) {
                if (index >= row->size())
                    throw InputError(InputError::ErrorType::Case::importRowHasTooFewColumns);
                const QString& cell = row->at(index);
                // An updated event keeps what the file left as it showed it.
                if (existing && shown.cellShowsEvent(*m_spec.columns[index], cell, destination))
                    continue;
                try {
                    m_spec.columns[index]->importValue(cell, destination);
                } catch (InputError& error) {
                    error.columnNumber = index;
                    error.offendingText = cell;
                    throw;
                }
            }
            if (m_dryRun) {
                destination.computeEventDates();
            } else {
                destination.commitEvent();
                storedID = destination.event.id;
                if (keyIndex && !keyIsIdentifier)
                    if (const std::optional<Event> stored = m_doc->events().lookup(*storedID))
                        keyIndex->noteStored(*stored);
            }
            if (existing && keyIsIdentifier)
                rowOfUpdatedEvent.insert(*existing, rowCounter);
        } catch (const RowRefused& refused) {
            failure = refused.error;
        } catch (InputError& error) {
            error.rowNumber = rowCounter - 1;
            failure = CSVImportError::from(error);
        } catch (const std::exception& error) {
            failure = CSVImportError::from(error);
        }

        if (!failure) {
            if (storedID)
                eventIDs.append(*storedID);
            setStatus([&](CSVImportStatus& s) {
                s.progress = progress;
                ++s.goodRowCount;
                if (warning)
                    s.logWarning(*warning);
            });
            continue;
        }
        setStatus([&](CSVImportStatus& s) {
            s.progress = progress;
            s.logError(*failure);
            if (warning)
                s.logWarning(*warning);
            if (m_spec.badRowPolicy == CSVImportBadRowPolicy::abortAndRollback)
                s.setFailed(*failure);
        });
    }

    logTiming(QStringLiteral("CSV parsing"), started, 1000);
    setStatus([&](CSVImportStatus& s) { s.eventIDs = std::move(eventIDs); });

    if (m_status.value().state != CSVImportStatus::State::parsing)
        return;
    if (!m_dryRun) {
        setStatus([](CSVImportStatus& s) { s.state = CSVImportStatus::State::processing; });
        if (!destination.runPostLoadChecks()) {
            logError(QStringLiteral("CSV import post-load checks failed!"));
            setStatus([](CSVImportStatus& s) {
                s.setFailed(CSVImportError::withDescription(postLoadFixupDescription));
            });
            return;
        }
        // The stored rows' days, here rather than in the commit on the main thread.
        const QList<DocumentElementID<Event>> stored = m_status.value().eventIDs;
        m_doc->settleDatesBeforeCommit(QSet<DocumentElementID<Event>>(stored.cbegin(), stored.cend()));
    }
    setStatus([](CSVImportStatus& s) {
        s.state = CSVImportStatus::State::completed;
        s.progress.reset();
    });
}

} // namespace vellumark
