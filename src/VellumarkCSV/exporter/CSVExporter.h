#pragma once

#include <VellumarkCSV/job/CSVExportJob.h>
#include <VellumarkCSV/job/CSVExportStatus.h>
#include <VellumarkCSV/spec/CSVExportSpec.h>

#include <VellumarkCore/clipboard/CocoaPasteboard.h>

#include <Platform/publish/ObservableObject.h>
#include <Platform/publish/Published.h>
#include <Platform/publish/Publisher.h>

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QThreadPool;

namespace vellumark {

class EditingContext;

// The model behind an export sheet: the specification being edited, a
// quick preview of the first rows, and full exports on a thread pool to a
// file, a pasteboard or a caller. Its jobs see the document as it was when
// the exporter was made. Every member is used on the main thread.
class CSVExporter final : public ObservableObject {
public:
    struct Preview {
        QString text;
        std::int64_t count = 0;
        bool isIncomplete = false;
        bool operator==(const Preview&) const = default;
    };
    // Gets the bytes of a finished export on the job's thread; a throw fails the export.
    using Completion = std::function<void(const QByteArray&)>;
    // The bytes of a finished export, or the error's description when it failed.
    struct Outcome {
        QByteArray data;
        std::optional<QString> error;
    };

    static constexpr std::int64_t previewRowLimit = 50;

    CSVExporter(const EditingContext& ec, CSVExportSpec spec);
    ~CSVExporter();
    CSVExporter(const CSVExporter&) = delete;
    CSVExporter& operator=(const CSVExporter&) = delete;

    CSVExportSpec spec() const { return m_spec.get(); }
    void setSpec(CSVExportSpec spec) { m_spec.set(std::move(spec)); }
    Publisher<CSVExportSpec> specPublisher() const { return m_spec.publisher(); }
    const EditingContext& ec() const { return *m_ec; }

    // Tab-separated text for a tab separator, comma-separated text otherwise.
    QString contentType() const;
    // At most previewRowLimit rows, run at once on this thread.
    Preview exportNow() const;

    bool isExporting() const { return !m_jobs->isEmpty(); }
    // Stops the first job held, when it has not started yet: it then fails.
    void cancel();

    // Runs the current specification; the statuses arrive on the main
    // thread, at most one per 0.2 s, the final one always.
    Publisher<CSVExportStatus> exportData(Completion completion);
    // Writes the bytes to the file atomically; a failed write fails the export.
    Publisher<CSVExportStatus> exportTo(const QString& filePath);
    // Puts the bytes on the pasteboard as one item: UTF-8 plain text, then
    // comma- or tab-separated text for those separators.
    Publisher<CSVExportStatus> copyToPasteboard(CocoaPasteboard pasteboard);
    // Runs the current specification and hands its outcome to `done` on the
    // main thread; `progress` gets the fraction written, at most one value
    // per 0.2 s, 1.0 at the end.
    void exportWithProgressUpdates(std::function<void(double)> progress, std::function<void(Outcome)> done);

    // The share of the events written that a status reports: 0 before, 1 at the end.
    static double progressFraction(const CSVExportStatus& status);

private:
    std::shared_ptr<EditingContext> m_ec;
    Published<CSVExportSpec> m_spec;
    std::unique_ptr<QThreadPool> m_queue;
    // Shared with the jobs' main-thread callbacks, which may outlive the exporter.
    std::shared_ptr<QList<std::shared_ptr<CSVExportJob>>> m_jobs;
};

} // namespace vellumark
