#include "VellumarkApp/automation/ExportToPDFHandler.h"

#include "VellumarkApp/automation/ShortcutFileOutput.h"
#include "VellumarkApp/document/TimelineNSDocument.h"

#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/layout/Layout.h>
#include <VellumarkCore/render/PrerenderedOutput.h>

#include <QFileInfo>

#include <tuple>

namespace vellumark {

namespace {

constexpr qint64 invalidDateRangeCode = 101;

using Region = PrerenderedOutput::RegionToRender;

// The region asked for; none for a date range without two days in order.
std::optional<Region> regionToExport(const ShortcutParameters& parameters)
{
    if (parameters.enumeration<ShortcutExportRange>(QStringLiteral("areaToExport")) != ShortcutExportRange::dateRange)
        return Region::all();
    const std::optional<DateValue> start = parameters.date(QStringLiteral("startDate"));
    const std::optional<DateValue> end = parameters.date(QStringLiteral("endDate"));
    if (!start || !end
        || std::tuple(start->year(), start->month(), start->day()) >= std::tuple(end->year(), end->month(), end->day()))
        return std::nullopt;
    return Region::dateRange(*start, *end);
}

// Which of the date range's faults the export met.
QString invalidDateRangeText(const ShortcutParameters& parameters)
{
    for (const QString& name : { QStringLiteral("startDate"), QStringLiteral("endDate") }) {
        if (!parameters.date(name)) {
            return QStringLiteral("A date-range export lacks a date: \"%1\" is %2")
                .arg(name, parameters.has(name) ? QStringLiteral("not a day of the calendar") : QStringLiteral("missing"));
        }
    }
    return QStringLiteral("A date-range export needs its start before its end: \"startDate\" is not before \"endDate\"");
}

ShortcutResponse exportToPDF(const ShortcutParameters& parameters, TimelineNSDocument& document)
{
    const std::shared_ptr<Layout> layout = document.ec().wholeLayout();
    if (!layout)
        throw PrerenderedOutputError(PrerenderedOutputError::Kind::failedToAllocateContext);
    // The set-up of the image and PDF export sheet.
    PrerenderedOutput output(*layout, Size { 0, 0 }, Size { 0, 0 }, 2.0, Region::all(),
        Colors::BackgroundColorMode::autoUsesReplacementColor(Color::sRGB(1, 1, 1, 1)));
    output.setCanvasToAuto();
    const std::optional<Region> region = regionToExport(parameters);
    if (!region)
        return ShortcutResponse::failureWithMessage(invalidDateRangeCode, invalidDateRangeText(parameters));
    output.setRegionToRender(*region);
    const QByteArray data = output.renderToPDF();

    QString name = document.fileURL() ? QFileInfo(*document.fileURL()).fileName() : QString();
    if (name.isEmpty())
        name = QStringLiteral("Vellumark");
    return { 4, { { QStringLiteral("pdfFile"), shortcutFileOutput(name, QStringLiteral("application/pdf"), data) } } };
}

} // namespace

AutomationActionHandler exportToPDFHandler(const IntentHandling& handling)
{
    AutomationActionHandler handler;
    handler.perform = [&handling](const ShortcutParameters& parameters, IntentHandling::Completion completion) {
        handling.withDocument(parameters.filePath(QStringLiteral("document")), false,
            [parameters](const std::shared_ptr<TimelineNSDocument>& document) {
                return exportToPDF(parameters, *document);
            },
            std::move(completion));
    };
    return handler;
}

} // namespace vellumark
