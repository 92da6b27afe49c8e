#pragma once

#include <QString>

#include <cstdint>

namespace vellumark {

// The progress and result of one CSV export job.
struct CSVExportStatus {
    enum class State : std::uint8_t { preparing, exporting, finished, failed };

    State state = State::preparing;
    // With exporting: rows written so far, and the events the job expects
    // to write whatever the row limit.
    std::int64_t completed = 0;
    std::int64_t ofTotal = 0;
    // With finished: the event rows written.
    std::int64_t total = 0;
    // With failed: the error's description.
    QString error;

    static CSVExportStatus preparing() { return {}; }
    static CSVExportStatus exporting(std::int64_t completed, std::int64_t ofTotal)
    {
        return { State::exporting, completed, ofTotal, 0, {} };
    }
    static CSVExportStatus finished(std::int64_t total) { return { State::finished, 0, 0, total, {} }; }
    static CSVExportStatus failed(QString error) { return { State::failed, 0, 0, 0, std::move(error) }; }

    bool isFinal() const { return state == State::finished || state == State::failed; }
    bool operator==(const CSVExportStatus&) const = default;
};

} // namespace vellumark
