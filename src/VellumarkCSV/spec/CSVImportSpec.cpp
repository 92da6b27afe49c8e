/*
 * Edits, checks, compares and guesses the settings of a CSV import. setColumn() and
 * detectColumns() change the column list and finish with normalizeUpdateKey(), so the update key
 * stays in step with the columns. Callers may also write the fields directly, so validate() checks
 * the same key rules again and throws on the first problem. detectColumns() reads a few rows
 * through CSVRowIterator, first to choose a separator, then to find a title row or let the rows
 * vote on the start, end and title columns.
 */
#include "VellumarkCSV/spec/CSVImportSpec.h"

#include <VellumarkCSV/tokenizer/CSVRowIterator.h>

#include <VellumarkCore/dateformat/DateFormulaFormatter.h>
#include <VellumarkCore/document/TimelineDocument.h>

#include <ReZerere/values/Election.h>

#include <QHash>
#include <QRegularExpression>

#include <algorithm>

namespace vellumark {

// The list is built on the first call and shared afterwards, so the returned reference stays valid
// for the life of the program.
const QList<ImportedEventInsertionMode>& UserPickable<ImportedEventInsertionMode>::allChoices()
{
    static const QList<ImportedEventInsertionMode> choices { ImportedEventInsertionMode::inOneRow,
        ImportedEventInsertionMode::inSeparateRows };
    return choices;
}

// Two-way choice: a value other than inOneRow gets the second text, so a new enumerator needs its
// own branch here and an entry in allChoices().
QString UserPickable<ImportedEventInsertionMode>::title(ImportedEventInsertionMode mode)
{
    return mode == ImportedEventInsertionMode::inOneRow ? QStringLiteral("In a single new row")
                                                        : QStringLiteral("In separate rows, one per event");
}

const QList<CSVImportBadRowPolicy>& UserPickable<CSVImportBadRowPolicy>::allChoices()
{
    static const QList<CSVImportBadRowPolicy> choices { CSVImportBadRowPolicy::skipAndContinue,
        CSVImportBadRowPolicy::abortAndRollback };
    return choices;
}

QString UserPickable<CSVImportBadRowPolicy>::title(CSVImportBadRowPolicy policy)
{
    return policy == CSVImportBadRowPolicy::skipAndContinue
        ? QStringLiteral("Skip the unparseable rows and read as much as possible")
        : QStringLiteral("Stop the import and leave the document unchanged");
}

// Order matters beyond display: detectColumns() tries the separators in this order and keeps the
// earlier one on a tie.
const QList<CSVFieldSeparator>& CSVFieldSeparator::all()
{
    static const QList<CSVFieldSeparator> separators { { QStringLiteral(","), QStringLiteral(",") },
        { QStringLiteral("Tab"), QStringLiteral("\t") } };
    return separators;
}

CSVImportSpec::CSVImportSpec(QList<std::optional<CSVImportColumn>> columns)
    : columns(std::move(columns))
{
}

// Returns null for a negative index, an index past the end and an absent entry alike, so callers
// need one test. The pointer leads into the list and must not be kept across a change to columns.
const CSVImportColumn* CSVImportSpec::column(qsizetype index) const
{
    if (index < 0 || index >= columns.size() || !columns[index])
        return nullptr;
    return &*columns[index];
}

// With one column present, setting index 3 grows the list to four entries, 1 and 2 absent.
// Clearing index 3 again trims it back to one.
void CSVImportSpec::setColumn(const std::optional<CSVImportColumn>& column, qsizetype index)
{
    if (index < 0)
        return;
    while (columns.size() <= index)
        columns.append(std::nullopt);
    columns[index] = column;
    // Without the trim, two specs that import the same fields could differ in length, and
    // differsForPreview() would report a difference.
    while (!columns.isEmpty() && !columns.last())
        columns.removeLast();
    normalizeUpdateKey();
}

// Runs in two steps: first a key that points at nothing, or at a column unfit as key, is dropped;
// then an identifier column, if there is one, takes over even from a valid key. Columns must be in
// their final places beforehand.
void CSVImportSpec::normalizeUpdateKey()
{
    if (incrementalUpdateKey) {
        const CSVImportColumn* key = column(*incrementalUpdateKey);
        if (!key || !key->isUpdateKeyColumn())
            incrementalUpdateKey.reset();
    }
    for (qsizetype i = 0; i < columns.size(); ++i)
        if (columns[i] && columns[i]->kind() == CSVColumn::Kind::internalEventID) {
            incrementalUpdateKey = i;
            break;
        }
}

// Requires a start date and a title column, then a sound update key, then columns without
// conflicts. The order decides which error the user sees when several apply.
void CSVImportSpec::validate() const
{
    using E = InputError::ErrorType;
    const auto has = [&](const auto& predicate) {
        return std::any_of(
            columns.cbegin(), columns.cend(), [&](const auto& c) { return c && predicate(*c); });
    };
    if (!has([](const CSVColumn& c) {
            return c.kind() == CSVColumn::Kind::eventDate && c.dateMode() == CSVColumn::DateMode::startDate;
        }))
        throw InputError(E::Case::importRequiresEventDate);
    if (!has([](const CSVColumn& c) { return c.kind() == CSVColumn::Kind::eventTitle; }))
        throw InputError(E::Case::importRequiresEventTitle);
    if (incrementalUpdateKey) {
        const CSVImportColumn* key = column(*incrementalUpdateKey);
        if (!key || !key->isUpdateKeyColumn())
            throw InputError(E::Case::invalidUpdateKey);
    }
    for (qsizetype i = 0; i < columns.size(); ++i)
        if (columns[i] && columns[i]->kind() == CSVColumn::Kind::internalEventID) {
            // An empty key also compares unequal to i, so an identifier column without any key set
            // is refused too. Only the first identifier column is looked at, as in
            // normalizeUpdateKey().
            if (incrementalUpdateKey != i)
                throw InputError(E::Case::eidMustBeUpdateKey);
            break;
        }
    // Each pair is tested once with i < j, so the error names the lower index first.
    for (qsizetype i = 0; i < columns.size(); ++i)
        for (qsizetype j = i + 1; j < columns.size(); ++j)
            if (columns[i] && columns[j] && columns[i]->conflicts(*columns[j]))
                throw InputError(E::conflictingColumnSpec(i, j));
}

// Compares only what shapes the preview: the insertion mode, the default section and the update
// key are left out. The bad row policy counts only on request.
bool CSVImportSpec::differsForPreview(const CSVImportSpec& other, bool includingBadRowPolicy) const
{
    if (fieldSeparator != other.fieldSeparator)
        return true;
    if (firstRowContainsColumnTitles != other.firstRowContainsColumnTitles)
        return true;
    if (columns.size() != other.columns.size())
        return true;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        // Columns are compared by id; an absent entry maps to an empty optional, which equals only
        // another absent entry.
        const auto idOf = [](const std::optional<CSVImportColumn>& c) {
            return c ? std::optional<QString>(c->id()) : std::nullopt;
        };
        if (idOf(columns[i]) != idOf(other.columns[i]))
            return true;
    }
    if (includingBadRowPolicy && badRowPolicy != other.badRowPolicy)
        return true;
    return locale.locale().identifier() != other.locale.locale().identifier();
}

namespace {

// Detection looks at this many fields of each sampled row: a date or title
// column further right is left for the user to choose.
constexpr qsizetype detectionColumnLimit = 1000;
// No text a date reader accepts is longer.
constexpr qsizetype longestDateText = 200;

// The pattern rejects surrounding blanks and other forms that toLongLong() might take, and the
// conversion then rejects digits that overflow 64 bits. "+42" passes, "4.2" does not.
bool isDecimalInteger(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("\\A[+-]?[0-9]+\\z"));
    if (!pattern.match(text).hasMatch())
        return false;
    bool ok = false;
    text.toLongLong(&ok);
    return ok;
}

} // namespace

// Overwrites the separator and the title row flag. Without a recognised title row, only the
// winning columns are assigned and other entries stay as they were. The locale passed in is used
// for reading dates and is not stored in the spec.
void CSVImportSpec::detectColumns(
    const QString& text, const LocaleChoice& locale, const TimelineDocument* document)
{
    if (text.isEmpty())
        return;

    // Fields are summed over up to five rows. For three lines of "a<Tab>b" the comma scores 3 and
    // the tab 6, so the tab wins. Starting at 1 means a lone single-field row leaves the current
    // separator in place.
    std::int64_t bestSum = 1;
    for (const CSVFieldSeparator& separator : CSVFieldSeparator::all()) {
        CSVRowIterator rows(text, separator.character, 5);
        std::int64_t sum = 0;
        while (std::optional<QStringList> row = rows.next())
            sum += row->size();
        if (sum > bestSum) {
            fieldSeparator = separator.character;
            bestSum = sum;
        }
    }

    CSVRowIterator sample(text, fieldSeparator, 10);
    firstRowContainsColumnTitles = false;
    const TimeContext context = TimeContext::standard();
    const DateFormulaFormatter dff(context, locale.locale());
    Election<qsizetype> start;
    Election<qsizetype> end;
    Election<qsizetype> title;
    const QList<CSVColumn> known
        = CSVColumns::exportColumns(CSVColumns::ExportColumnSelection::allPossible, document);

    bool first = true;
    while (std::optional<QStringList> row = sample.next()) {
        // Cleared before the blank row test, so only the very first row can be taken for a title
        // row, even when it is blank.
        const bool isFirst = first;
        first = false;
        if (row->size() == 1 && row->first().isEmpty())
            continue;

        if (isFirst) {
            // Mostly known titles make a title row: a file exported from another
            // document names columns (custom properties) that this one lacks,
            // and those are ignored.
            // The known columns by title, the first of each: a row of a
            // million cells is looked up, not compared with every column.
            QHash<QString, qsizetype> knownByTitle;
            // Runs backwards because insert() replaces an earlier entry: the last write, and so
            // the survivor, is the first column with that title.
            for (qsizetype k = known.size() - 1; k >= 0; --k)
                knownByTitle.insert(known[k].title(), k);
            QList<std::optional<CSVImportColumn>> titled;
            titled.reserve(row->size());
            qsizetype knownTitles = 0;
            for (const QString& cell : *row) {
                const auto match = knownByTitle.constFind(cell);
                if (match != knownByTitle.cend())
                    ++knownTitles;
                // A known column that cannot be imported still counts as a known title but leaves
                // its place absent.
                titled.append(match != knownByTitle.cend() && known[*match].isImportColumn()
                        ? std::optional<CSVImportColumn>(known[*match])
                        : std::nullopt);
            }
            // A strict majority is needed: 3 known titles of 5 give 6 > 5 and pass, 2 of 4 give 4
            // > 4 and do not. On success the titles settle all columns and no votes are taken.
            if (knownTitles * 2 > row->size()) {
                columns = titled;
                firstRowContainsColumnTitles = true;
                normalizeUpdateKey();
                return;
            }
        }

        QList<std::pair<DateValue, qsizetype>> dates;
        // Plain integers that read as dates are kept apart, since they may as well be ordinary
        // numbers. They count only in a later row that has no other date.
        QList<std::pair<DateValue, qsizetype>> integerDates;
        for (qsizetype i = 0; i < std::min<qsizetype>(row->size(), detectionColumnLimit); ++i) {
            const QString& cell = row->at(i);
            std::optional<DateValue> date;
            try {
                // Most cells are no dates: they are told so without an
                // exception each. Formulas are rare and take the full path.
                if (cell.size() > longestDateText)
                    date.reset();
                else if (cell.startsWith(DateFormula::formulaPrefix()))
                    date = dff.formula(cell, DateValueRole::pointInTime).evaluate(context, std::nullopt);
                else
                    date = dff.dateIfRecognised(cell, DateValueRole::pointInTime);
            } catch (const std::exception&) {
                date.reset();
            }
            if (!date) {
                if (!cell.isEmpty())
                    title.vote(i);
                continue;
            }
            (isDecimalInteger(cell) ? integerDates : dates).append({ *date, i });
        }
        if (dates.isEmpty()) {
            if (isFirst) {
                // A title row whose titles name no known column.
                firstRowContainsColumnTitles = true;
                // The votes so far came from headings, not data, and would skew the choice of
                // title column.
                title.removeAll();
            } else {
                dates = integerDates;
            }
        }
        // Sorts by date, then by column index. With 2024-05-09 in column 1 and 2024-05-01 in
        // column 2, column 2 gets the start vote and column 1 the end vote. A single date votes
        // for start only.
        std::sort(dates.begin(), dates.end());
        if (!dates.isEmpty())
            start.vote(dates.first().second);
        if (dates.size() >= 2)
            end.vote(dates.last().second);
    }

    const auto assign = [&](qsizetype index, const CSVColumn& column) {
        while (columns.size() <= index)
            columns.append(std::nullopt);
        columns[index] = column;
    };
    // Start is settled first, then end, then title. Each winner is withdrawn from the elections
    // still to come, so one column cannot receive two roles.
    if (const std::optional<qsizetype> winner = start.winner()) {
        assign(*winner, CSVColumn::eventDate(CSVColumn::DateMode::startDate));
        end.remove(*winner);
        title.remove(*winner);
    }
    if (const std::optional<qsizetype> winner = end.winner()) {
        assign(*winner, CSVColumn::eventDate(CSVColumn::DateMode::endDateInclusive));
        title.remove(*winner);
    }
    if (const std::optional<qsizetype> winner = title.winner())
        assign(*winner, CSVColumn::eventTitle());
    normalizeUpdateKey();
}

} // namespace vellumark
