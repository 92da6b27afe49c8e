#pragma once

#include <VellumarkCSV/exporter/CSVExporter.h>

#include <QString>

#include <functional>
#include <memory>

namespace vellumark {

// What the Export control hands out: the CSV data of the exporter's current
// specification, always as comma-separated text, under a suggested name.
struct CSVExportItem {
    std::shared_ptr<CSVExporter> exporter;
    QString suggestedBaseName;

    // "<base>.csv", or "export.csv" for an empty base.
    static QString fileName(const QString& baseName);
    QString suggestedFileName() const { return fileName(suggestedBaseName); }
    // Comma-separated text, whatever the separator.
    static QString contentType();
    // Runs the export and hands its bytes, or its error, to `done` on the main thread.
    void loadData(std::function<void(CSVExporter::Outcome)> done) const;
};

} // namespace vellumark
