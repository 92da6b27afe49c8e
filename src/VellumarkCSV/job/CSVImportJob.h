#pragma once

#include <VellumarkCSV/job/CSVImportStatus.h>
#include <VellumarkCSV/spec/CSVImportSpec.h>
#include <VellumarkCSV/tokenizer/CSVRowIterator.h>

#include <Platform/publish/Publisher.h>
#include <Platform/publish/Subject.h>

#include <QString>

#include <atomic>
#include <memory>

namespace vellumark {

class TimelineDocument;

// One run of an import specification over the text of a CSV file: every row
// becomes a new or updated event of a private working copy of the document,
// never of the document itself; a dry run stores nothing. The status is
// published on the running thread after every row.
class CSVImportJob {
public:
    // Makes the working copy: call on the document's thread.
    CSVImportJob(QString fileContents, TimelineDocument& document, CSVImportSpec spec, bool dryRun);
    ~CSVImportJob();
    CSVImportJob(const CSVImportJob&) = delete;
    CSVImportJob& operator=(const CSVImportJob&) = delete;

    // The run; never throws, every outcome ends in the status.
    void main();
    // Asks the run to stop before its next row; any thread.
    void cancel() { m_cancelled = true; }
    bool isCancelled() const { return m_cancelled; }

    CSVImportStatus status() const { return m_status.value(); }
    Publisher<CSVImportStatus> statusPublisher() const { return m_status.publisher(); }
    bool dryRun() const { return m_dryRun; }
    const CSVImportSpec& spec() const { return m_spec; }
    // The working copy; read it only once the run has finished.
    TimelineDocument& doc() const { return *m_doc; }
    TimelineDocument& originalDoc() const { return *m_originalDoc; }

    // Commits the working copy into the document as one user edit; false
    // when the document refused it (it changed since the copy was made).
    bool commit(TimelineDocument& document, const QString& intent) const;

private:
    void setStatus(const std::function<void(CSVImportStatus&)>& change);

    CurrentValueSubject<CSVImportStatus> m_status;
    TimelineDocument* m_originalDoc;
    std::unique_ptr<TimelineDocument> m_doc;
    CSVImportSpec m_spec;
    bool m_dryRun;
    CSVRowIterator m_rowIterator;
    std::atomic<bool> m_cancelled = false;
};

} // namespace vellumark
