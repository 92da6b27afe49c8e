/*
 * Supplies the file name, content type and data of a CSV export, with loadData() handing the
 * exporter's outcome straight to the caller's callback.
 */
#include "VellumarkCSVUI/export/CSVExportItem.h"

#include <ReZerere/files/UTTypes.h>

namespace vellumark {

QString CSVExportItem::fileName(const QString& baseName)
{
    return (baseName.isEmpty() ? QStringLiteral("export") : baseName) + QStringLiteral(".csv");
}

QString CSVExportItem::contentType()
{
    return UTTypes::idCSV();
}

void CSVExportItem::loadData(std::function<void(CSVExporter::Outcome)> done) const
{
    exporter->exportWithProgressUpdates({}, std::move(done));
}

} // namespace vellumark
