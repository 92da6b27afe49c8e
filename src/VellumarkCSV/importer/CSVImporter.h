#pragma once

#include <VellumarkCSV/job/CSVImportJob.h>
#include <VellumarkCSV/job/CSVImportStatus.h>
#include <VellumarkCSV/spec/CSVImportSpec.h>

#include <Platform/publish/ObservableObject.h>
#include <Platform/publish/Published.h>
#include <Platform/publish/Subscription.h>

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <cstdint>
#include <memory>
#include <optional>

namespace vellumark {

class EditingContext;
class SerialExecutor;

// The model behind an import sheet: the text of one CSV file and the
// document to import into, a detected specification the sheet edits, a
// preview of the first rows with a parse status per cell, and the runs of
// that specification on a serial executor of its own. A completed real run
// is committed into the document as one undoable edit, "Import CSV". Every
// member is used on the main thread.
class CSVImporter final : public ObservableObject {
public:
    struct PreviewParsingStatus {
        enum class Kind : std::uint8_t { successful, irrelevant, failed };
        Kind kind = Kind::irrelevant;
        QString message; // with failed: the column's error
        bool operator==(const PreviewParsingStatus&) const = default;
    };

    static constexpr std::int64_t previewRowLimit = 100;

    CSVImporter(QString fileContents, LocaleChoice locale, std::shared_ptr<EditingContext> ec);
    // Reads the file as UTF-8, bad sequences replaced; throws InputError
    // importCantReadFile when it cannot be reached, or the read error, and
    // an Error when the file does not look like CSV text at all.
    static std::unique_ptr<CSVImporter> fromFile(
        const QUrl& fileURL, LocaleChoice locale, std::shared_ptr<EditingContext> ec);
    ~CSVImporter();
    CSVImporter(const CSVImporter&) = delete;
    CSVImporter& operator=(const CSVImporter&) = delete;

    const QString& fileContents() const { return m_fileContents; }
    const std::shared_ptr<EditingContext>& ec() const { return m_ec; }
    // What the sheet tells of the file before any run ("" for nothing):
    // that characters were replaced because it was not all UTF-8.
    const QString& fileNotice() const { return m_fileNotice; }

    CSVImportSpec spec() const { return m_spec.get(); }
    Publisher<CSVImportSpec> specPublisher() const { return m_spec.publisher(); }
    // A new specification: a change that parses rows differently refreshes
    // the preview and, while idle, clears the status.
    void setSpec(const CSVImportSpec& spec);
    void modifySpec(const std::function<void(CSVImportSpec&)>& change);

    std::optional<CSVImportStatus> importStatus() const { return m_importStatus.get(); }
    Publisher<std::optional<CSVImportStatus>> importStatusPublisher() const
    {
        return m_importStatus.publisher();
    }
    void setImportStatus(std::optional<CSVImportStatus> status) { m_importStatus = std::move(status); }

    std::int64_t columnCount() const { return m_columnCount.get(); }
    std::optional<QStringList> columnNames() const { return m_columnNames.get(); }
    QList<QStringList> previewGrid() const { return m_previewGrid.get(); }
    QList<QList<PreviewParsingStatus>> previewParsingStatus() const { return m_previewParsingStatus.get(); }

    void refreshPreview(const CSVImportSpec& spec);
    bool isRunning() const { return m_job != nullptr; }
    void cancel();
    // A validation run (dry) or an import with the current specification.
    void startImport(bool dryRun);

    // The text that a refused commit fails with.
    static QString documentChangedDescription();

private:
    void handleStatus(const std::shared_ptr<CSVImportJob>& job, const CSVImportStatus& status);

    QString m_fileContents;
    QString m_fileNotice;
    std::shared_ptr<EditingContext> m_ec;
    Published<CSVImportSpec> m_spec;
    Published<std::optional<CSVImportStatus>> m_importStatus;
    Published<std::int64_t> m_columnCount;
    Published<std::optional<QStringList>> m_columnNames;
    Published<QList<QStringList>> m_previewGrid;
    Published<QList<QList<PreviewParsingStatus>>> m_previewParsingStatus;
    std::unique_ptr<SerialExecutor> m_queue;
    std::shared_ptr<CSVImportJob> m_job;
    std::optional<Subscription> m_jobSubscription;
};

} // namespace vellumark
