#include "VellumarkCSV/job/CSVImportStatus.h"

#include <VellumarkCSV/spec/CSVImportSpec.h>

#include <Platform/attributed/Font.h>
#include <Platform/errors/Error.h>

#include <VellumarkCore/dates/DateFormulaError.h>

namespace vellumark {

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

void CSVImportStatus::setFailed(CSVImportError failure)
{
    state = State::failed;
    error = std::move(failure);
    progress.reset();
}

void CSVImportStatus::logError(const CSVImportError& failure)
{
    ++badRowCount;
    if (errorLog.size() < maxErrorLogCount)
        errorLog.append(failure);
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
        return QStringLiteral("Reading file (") + QString::number(std::int64_t(*progress * 100))
            + QStringLiteral("%): ") + g + u' ' + noun + QStringLiteral(", ") + b
            + QStringLiteral(" skipped");
    case State::processing:
        return QStringLiteral("Processing ") + g + u' ' + noun + QStringLiteral("\u2026");
    case State::canceled:
        return QString();
    case State::completed: {
        const QString verb = dryRun ? QStringLiteral("found") : QStringLiteral("imported");
        QString text = QStringLiteral("\u2705 ") + g + u' ' + noun + u' ' + verb;
        if (badRowCount >= 1)
            text += QStringLiteral(", ") + b + QStringLiteral(" skipped");
        return text;
    }
    }
    return QString();
}

QString CSVImportStatus::errorSummary(const CSVImportError& error)
{
    QString text = error.localizedDescription();
    if (const std::optional<InputError>& input = error.inputError) {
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
    const QString newline = QStringLiteral("\n");

    RichText text;
    text.append(QStringLiteral("Summary:") + newline, semibold);
    text.append(QStringLiteral("Successful rows: ") + QString::number(goodRowCount) + newline, body);
    text.append(QStringLiteral("Unsuccessful rows: ") + QString::number(badRowCount) + newline, body);
    if (spec.badRowPolicy == CSVImportBadRowPolicy::abortAndRollback)
        text.append(QStringLiteral("(Stopped after first error)\n") + newline, body);
    if (errorLog.size() == maxErrorLogCount) {
        text.append(newline, body);
        text.append(QStringLiteral("First ") + QString::number(errorLog.size()) + QStringLiteral(" errors:")
                + newline,
            semibold);
    } else if (!errorLog.isEmpty()) {
        text.append(newline, body);
        text.append(QStringLiteral("Errors:") + newline, semibold);
    } else {
        return text;
    }
    for (const CSVImportError& logged : errorLog) {
        text.append(logged.localizedDescription(), body);
        const std::optional<InputError>& input = logged.inputError;
        if (input && input->offendingText) {
            text.append(QStringLiteral(": "), body);
            text.append(*input->offendingText, mono);
        }
        text.append(newline, body);
        if (input && input->rowNumber && input->columnNumber)
            text.append(QStringLiteral("(row ") + QString::number(*input->rowNumber + 1)
                    + QStringLiteral(", column ") + QString::number(*input->columnNumber + 1)
                    + QStringLiteral(")") + newline,
                body);
        text.append(newline, body);
    }
    return text;
}

} // namespace vellumark
