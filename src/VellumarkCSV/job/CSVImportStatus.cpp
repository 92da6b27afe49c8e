/*
 * Holds the outcome of one import run as a plain value and turns it into text for the user.
 * Failures arrive as exceptions, become error values that keep row and column when the exception
 * carried them, and are then either logged against one bad row or set as the error that ends the
 * run. Counters record how much went wrong, while the logs keep only the first entries, so the
 * wording has to rely on the counters for totals. The same state is rendered twice: as a one-line
 * status and as a longer rich text with the logged errors and warnings.
 */
#include "VellumarkCSV/job/CSVImportStatus.h"

#include <VellumarkCSV/spec/CSVImportSpec.h>

#include <Platform/attributed/Font.h>
#include <Platform/errors/Error.h>

#include <VellumarkCore/dates/DateFormulaError.h>

namespace vellumark {

// Tests the dynamic type from the most informative kind down. An InputError is copied whole, so
// its row, column and offending text survive for errorSummary() and details(); a date formula
// error and any other exception are reduced to their description. The pointer form of dynamic_cast
// yields null on a mismatch, so a failed test simply falls through to the next one.
CSVImportError CSVImportError::from(const std::exception& error)
{
    if (const auto* input = dynamic_cast<const InputError*>(&error))
        return { *input, QString() };
    if (const auto* formula = dynamic_cast<const DateFormulaError*>(&error))
        return withDescription(formula->localizedDescription());
    return withDescription(localizedDescriptionOf(error));
}

QString CSVImportError::localizedDescription() const
{
    return inputError ? inputError->errorDescription() : otherDescription;
}

CSVImportStatus CSVImportStatus::starting(bool dryRun)
{
    // The member defaults already describe a run at its start: parsing, no progress, zero counts.
    // Only the flag has to be set.
    CSVImportStatus status;
    status.dryRun = dryRun;
    return status;
}

CSVImportStatus CSVImportStatus::failedWith(CSVImportError error)
{
    CSVImportStatus status;
    status.setFailed(std::move(error));
    return status;
}

// Progress belongs to parsing alone, so it is dropped here. The counts and both logs stay as they
// were, and the error that ends the run is neither counted as a bad row nor added to the log.
void CSVImportStatus::setFailed(CSVImportError failure)
{
    state = State::failed;
    error = std::move(failure);
    progress.reset();
}

// The count rises even when the log is full: after 25 bad rows badRowCount is 25 while errorLog
// holds the first 20, with the default limit.
void CSVImportStatus::logError(const CSVImportError& failure)
{
    ++badRowCount;
    if (errorLog.size() < maxErrorLogCount)
        errorLog.append(failure);
}

// Shares maxErrorLogCount with the error log, but each log fills up on its own.
void CSVImportStatus::logWarning(const QString& warning)
{
    ++warningCount;
    if (warningLog.size() < maxErrorLogCount)
        warningLog.append(warning);
}

QString CSVImportStatus::statusText() const
{
    const QString g = QString::number(goodRowCount);
    const QString b = QString::number(badRowCount);
    const QString noun = goodRowCount == 1 ? QStringLiteral("event") : QStringLiteral("events");
    switch (state) {
    case State::failed:
        return QStringLiteral("\u26A0\uFE0F ") + (error ? errorSummary(*error) : QString());
    case State::parsing:
        if (!progress)
            return QStringLiteral("Reading file: ") + g + u' ' + noun + QStringLiteral(", ") + b
                + QStringLiteral(" skipped");
        // The cast cuts off the fraction instead of rounding, so a progress of 0.999 shows as 99%
        // and 100% appears only once progress reaches 1.
        return QStringLiteral("Reading file (") + QString::number(std::int64_t(*progress * 100))
            + QStringLiteral("%): ") + g + u' ' + noun + QStringLiteral(", ") + b
            + QStringLiteral(" skipped");
    case State::processing:
        return QStringLiteral("Processing ") + g + u' ' + noun + QStringLiteral("\u2026");
    case State::canceled:
        return QString();
    case State::completed: {
        const QString verb = dryRun ? QStringLiteral("found") : QStringLiteral("imported");
        // The check mark only for a file read whole without doubt.
        const bool doubtful = badRowCount >= 1 || warningCount >= 1;
        // Example: a real run with 3 good rows, 1 bad row and 3 warnings gives the warning sign,
        // then "3 events imported, 1 skipped. ", the first warning and " (and 2 more warnings)".
        QString text = (doubtful ? QStringLiteral("\u26A0\uFE0F ") : QStringLiteral("\u2705 ")) + g + u' '
            + noun + u' ' + verb;
        if (badRowCount >= 1)
            text += QStringLiteral(", ") + b + QStringLiteral(" skipped");
        // Only the first warning is quoted. The remainder is taken from warningCount, not from the
        // log's size, so warnings that no longer fitted into the log are included.
        if (!warningLog.isEmpty()) {
            text += QStringLiteral(". ") + warningLog.first();
            if (warningCount == 2)
                text += QStringLiteral(" (and 1 more warning)");
            else if (warningCount > 2)
                text += QStringLiteral(" (and %1 more warnings)").arg(QString::number(warningCount - 1));
        }
        return text;
    }
    }
    // Every enumerator returns inside the switch; this covers a state value outside the
    // enumeration and gives the function a result on all paths.
    return QString();
}

QString CSVImportStatus::errorSummary(const CSVImportError& error)
{
    QString text = error.localizedDescription();
    if (const std::optional<InputError>& input = error.inputError) {
        // Row and column numbers are stored from zero and shown from one: column 2 of row 0 reads
        // " (column 3, row 1)". A column without a row adds nothing.
        if (input->rowNumber && input->columnNumber)
            text += QStringLiteral(" (column ") + QString::number(*input->columnNumber + 1)
                + QStringLiteral(", row ") + QString::number(*input->rowNumber + 1) + u')';
        else if (input->rowNumber)
            text += QStringLiteral(" (row ") + QString::number(*input->rowNumber + 1) + u')';
    }
    return text;
}

RichText CSVImportStatus::details(const CSVImportSpec& spec) const
{
    const Font body = Font::systemFont();
    const Font semibold = Font::withFamily(body.familyName, body.pointSize, boldTrait);
    const Font mono = Font::withFamily(QStringLiteral("monospace"), body.pointSize);

    // Texts of one line each; the line breaks are appended as such, since
    // appending a plain string turns its line breaks into spaces.
    RichText text;
    // Captures the text by reference and appends a single break in the body font, so calling it
    // after line() leaves an empty line.
    const auto newline = [&] { text.append(RichText::fromMultilineString(QStringLiteral("\n"), body)); };
    const auto line = [&](const QString& words, const Font& font) {
        text.append(words, font);
        newline();
    };
    line(QStringLiteral("Summary:"), semibold);
    line(QStringLiteral("Successful rows: ") + QString::number(goodRowCount), body);
    line(QStringLiteral("Unsuccessful rows: ") + QString::number(badRowCount), body);
    if (spec.badRowPolicy == CSVImportBadRowPolicy::abortAndRollback) {
        line(QStringLiteral("(Stopped after first error)"), body);
        newline();
    }
    if (errorLog.size() == maxErrorLogCount) {
        newline();
        line(QStringLiteral("First ") + QString::number(errorLog.size()) + QStringLiteral(" errors:"),
            semibold);
    } else if (!errorLog.isEmpty()) {
        newline();
        line(QStringLiteral("Errors:"), semibold);
    }
    // Each entry is the description, the offending text in the fixed-width font if there is one,
    // the position on its own line if known, and an empty line that separates it from whatever
    // follows.
    for (const CSVImportError& logged : errorLog) {
        text.append(logged.localizedDescription(), body);
        const std::optional<InputError>& input = logged.inputError;
        if (input && input->offendingText) {
            text.append(QStringLiteral(": "), body);
            text.append(*input->offendingText, mono);
        }
        newline();
        // An error of the whole row (dates out of order) has no column.
        if (input && input->rowNumber && input->columnNumber)
            line(QStringLiteral("(row ") + QString::number(*input->rowNumber + 1)
                    + QStringLiteral(", column ") + QString::number(*input->columnNumber + 1) + u')',
                body);
        else if (input && input->rowNumber)
            line(QStringLiteral("(row ") + QString::number(*input->rowNumber + 1) + u')', body);
        newline();
    }
    if (!warningLog.isEmpty()) {
        // The last logged error already ended with an empty line, so a separating one is needed
        // only when no errors were listed.
        if (errorLog.isEmpty())
            newline();
        // "First" appears only when warnings were left out of the log: 25 warnings with 20 kept
        // read "First 20 warnings:", exactly 20 read "Warnings:".
        line(warningLog.size() < warningCount
                ? QStringLiteral("First ") + QString::number(warningLog.size()) + QStringLiteral(" warnings:")
                : QStringLiteral("Warnings:"),
            semibold);
        for (const QString& warning : warningLog) {
            line(warning, body);
            newline();
        }
    }
    return text;
}

} // namespace vellumark
