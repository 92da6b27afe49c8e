#pragma once

#include <VellumarkCore/elements/Event.h>
#include <VellumarkCore/elements/InputError.h>

#include <ReZerere/richtext/RichText.h>

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <exception>
#include <optional>

namespace vellumark {

struct CSVImportSpec;

// One error of an import: an input error with the row and column where it
// was met, or any other failure by its description.
struct CSVImportError {
    std::optional<InputError> inputError;
    QString otherDescription;

    static CSVImportError from(const std::exception& error);
    static CSVImportError withDescription(QString description)
    {
        return { std::nullopt, std::move(description) };
    }

    QString localizedDescription() const;
    bool operator==(const CSVImportError&) const = default;
};

// The progress and result of one import run, as the import sheets show it.
struct CSVImportStatus {
    enum class State : std::uint8_t { failed, parsing, processing, canceled, completed };

    State state = State::parsing;
    // With failed: the error.
    std::optional<CSVImportError> error;
    // With parsing: absent until the first row has been read.
    std::optional<double> progress;
    bool dryRun = false;
    std::int64_t badRowCount = 0;
    std::int64_t goodRowCount = 0;
    // The events a real run stored, in row order.
    QList<DocumentElementID<Event>> eventIDs;
    QList<CSVImportError> errorLog;
    std::int64_t maxErrorLogCount = 20;
    // Rows read as written that may not be what the file meant (a quote
    // that takes in lines reading as rows), each naming its row; the first
    // ones, as many as the error log keeps.
    std::int64_t warningCount = 0;
    QStringList warningLog;

    static CSVImportStatus starting(bool dryRun);
    // A run that could not start: not a dry run, zero counts.
    static CSVImportStatus failedWith(CSVImportError error);

    bool isFailed() const { return state == State::failed; }
    bool isCompleted() const { return state == State::completed; }
    bool isFinished() const
    {
        return state == State::failed || state == State::canceled || state == State::completed;
    }

    void setFailed(CSVImportError failure);
    // Counts the bad row; keeps the error while the log has room.
    void logError(const CSVImportError& failure);
    // Counts the warning; keeps its text while the log has room.
    void logWarning(const QString& warning);

    // "✅ 3 events imported" and the like; a run that skipped rows or has
    // warnings shows "⚠️" instead, followed by its first warning.
    QString statusText() const;
    // The description, then " (column C, row R)" or " (row R)", counted from one.
    static QString errorSummary(const CSVImportError& error);
    // The summary and the logged errors, for the details sheet.
    RichText details(const CSVImportSpec& spec) const;

    bool operator==(const CSVImportStatus&) const = default;
};

} // namespace vellumark
