/*
 * Exports a document's timeline, whole or by date range, as a one-page PDF. The work has two
 * stages that share an optional PreparedPDF: preparePDF checks the parameters and the page size
 * and fills it while the document is at hand, then the completion callback moves the output to a
 * worker thread for drawing. The result returns to the application object's thread, where it is
 * added to the response from the first stage. If the first stage fails, its response is passed on
 * and nothing is drawn.
 */
#include "VellumarkApp/automation/ExportToPDFHandler.h"

#include "VellumarkApp/automation/ShortcutFileOutput.h"
#include "VellumarkApp/document/TimelineNSDocument.h"

#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/layout/Layout.h>
#include <VellumarkCore/render/PrerenderedOutput.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>
#include <tuple>
#include <variant>

namespace vellumark {

namespace {

constexpr qint64 invalidDateRangeCode = 101;

using Region = PrerenderedOutput::RegionToRender;

// The region asked for; none for a date range without two days in order.
std::optional<Region> regionToExport(const ShortcutParameters& parameters)
{
    // Any other value, including an unknown one, exports the whole timeline, and the dates are not
    // read.
    if (parameters.enumeration<ShortcutExportRange>(QStringLiteral("areaToExport")) != ShortcutExportRange::dateRange)
        return Region::all();
    const std::optional<DateValue> start = parameters.date(QStringLiteral("startDate"));
    const std::optional<DateValue> end = parameters.date(QStringLiteral("endDate"));
    // Tuples compare year, then month, then day: 31 March 2024 comes before 1 April 2024 because
    // the months decide. Equal days are refused too, as the start must lie strictly before the
    // end.
    if (!start || !end
        || std::tuple(start->year(), start->month(), start->day()) >= std::tuple(end->year(), end->month(), end->day()))
        return std::nullopt;
    return Region::dateRange(*start, *end);
}

// Which of the date range's faults the export met.
QString invalidDateRangeText(const ShortcutParameters& parameters)
{
    // The start is looked at first, so when both dates are faulty the message names \"startDate\".
    for (const QString& name : { QStringLiteral("startDate"), QStringLiteral("endDate") }) {
        if (!parameters.date(name)) {
            return QStringLiteral("A date-range export lacks a date: \"%1\" is %2")
                .arg(name, parameters.has(name) ? QStringLiteral("not a day of the calendar") : QStringLiteral("missing"));
        }
    }
    // Both dates could be read, so the order is the one fault left that regionToExport refuses.
    return QStringLiteral("A date-range export needs its start before its end: \"startDate\" is not before \"endDate\"");
}

// The export made ready on the main thread, drawn on a worker thread.
struct PreparedPDF {
    PrerenderedOutput output;
    QString name;
};

// Fills `prepared` only when the export can go ahead. A bad range returns a failure response and
// other faults throw; in both cases `prepared` stays empty, which the caller takes as the sign not
// to draw.
ShortcutResponse preparePDF(
    const ShortcutParameters& parameters, TimelineNSDocument& document, std::optional<PreparedPDF>& prepared)
{
    const std::shared_ptr<Layout> layout = document.ec().wholeLayout();
    if (!layout)
        throw PrerenderedOutputError(PrerenderedOutputError::Kind::failedToAllocateContext);
    const std::optional<Region> region = regionToExport(parameters);
    if (!region)
        return ShortcutResponse::failureWithMessage(invalidDateRangeCode, invalidDateRangeText(parameters));
    // The set-up of the image and PDF export sheet.
    PrerenderedOutput output(*layout, Size { 0, 0 }, Size { 0, 0 }, 2.0, Region::all(),
        Colors::BackgroundColorMode::autoUsesReplacementColor(Color::sRGB(1, 1, 1, 1)));
    // Canvas and region are set before imageSize is read, so the limit is tested on the page that
    // will be drawn and not on the zero sizes given above.
    output.setCanvasToAuto();
    output.setRegionToRender(*region);
    const double sheets = pdfSheetCount(output.imageSize);
    // Written as a negation so that NaN is refused as well: any comparison with NaN is false. An
    // infinite count also fails, and both are worded as \"countless\" below. A finite count is
    // rounded up, so 2000.3 sheets reads as 2001 and not as the permitted 2000.
    if (!(sheets <= maximumPDFSheets)) {
        throw IntentFailure(QStringLiteral("The PDF would be as large as %1 sheets of paper; at most %2 can be "
                                           "exported. Choose a shorter date range in \"startDate\" and \"endDate\".")
                                .arg(std::isfinite(sheets) ? QString::number(std::ceil(sheets), 'f', 0)
                                                           : QStringLiteral("countless"))
                                .arg(maximumPDFSheets));
    }
    // Named after the document without its own extension.
    QString name = document.fileURL() ? QFileInfo(*document.fileURL()).completeBaseName() : QString();
    // Empty for a document without a file, and for a file name whose only dot is its first
    // character. A name with several dots loses just the last part: \"Plan.v2.abc\" gives
    // \"Plan.v2\".
    if (name.isEmpty())
        name = QStringLiteral("Vellumark");
    prepared.emplace(PreparedPDF { std::move(output), name + QStringLiteral(".pdf") });
    ShortcutResponse response { 4, {} };
    // Dates without the area that reads them are not used.
    const QString areaKey = QStringLiteral("areaToExport");
    // Dates are reported as unused when the area is unknown; an area that was recognised gets no
    // message.
    if (parameters.enumeration<ShortcutExportRange>(areaKey) == ShortcutExportRange::unknown) {
        QStringList unused;
        for (const QString& key : { QStringLiteral("startDate"), QStringLiteral("endDate") }) {
            if (parameters.has(key))
                unused.append(key);
        }
        if (!unused.isEmpty()) {
            response.addMessage(parameters.absenceText(areaKey) + u": " + ShortcutParameters::notUsedText(unused)
                + u" and the whole timeline was exported");
        }
    }
    return response;
}

} // namespace

double pdfSheetCount(Size pageSize)
{
    // A US Letter sheet, in points.
    constexpr double sheetArea = 612.0 * 792.0;
    // Negative sides count as zero, so two of them cannot multiply to a positive area. NaN in the
    // width or height passes through std::max in this argument order and is left to the caller's
    // check. A page of 1224 by 1584 points gives 4.
    return std::max(pageSize.width, 0.0) * std::max(pageSize.height, 0.0) / sheetArea;
}

AutomationActionHandler exportToPDFHandler(const IntentHandling& handling)
{
    AutomationActionHandler handler;
    handler.perform = [&handling](const ShortcutParameters& parameters, IntentHandling::Completion completion) {
        // Shared by the two callbacks below: the first fills it, the second empties it. The inner
        // optional tells whether there is anything to draw.
        auto prepared = std::make_shared<std::optional<PreparedPDF>>();
        handling.withDocument(parameters.filePath(QStringLiteral("document")), false,
            [parameters, prepared](const std::shared_ptr<TimelineNSDocument>& document) {
                return preparePDF(parameters, *document, *prepared);
            },
            [prepared, completion = std::move(completion)](const ShortcutResponse& response) {
                if (response.code != 4 || !*prepared) {
                    completion(response);
                    return;
                }
                // The output holds its own copy of the layout: the drawing leaves the main thread free.
                using Result = std::variant<QByteArray, QString>;
                QtConcurrent::run([output = std::move((*prepared)->output)]() mutable -> Result {
                    // Exceptions become a text in the result. One that escaped into the future
                    // would skip the continuation below, and `completion` would not be called.
                    try {
                        return output.renderToPDF();
                    } catch (const Error& error) {
                        return error.localizedDescription();
                    } catch (const std::exception& error) {
                        return QString::fromStdString(error.what());
                    }
                })
                    .then(QCoreApplication::instance(),
                        [name = (*prepared)->name, completion, answer = response](const Result& result) {
                            if (const QString* error = std::get_if<QString>(&result)) {
                                completion(ShortcutResponse::errorWithMessage(*error));
                                return;
                            }
                            // The captured answer is const inside this lambda, so the file is
                            // added to a copy, which keeps any message about unused dates.
                            ShortcutResponse done = answer;
                            done.outputs.insert(QStringLiteral("pdfFile"),
                                shortcutFileOutput(
                                    name, QStringLiteral("application/pdf"), std::get<QByteArray>(result)));
                            completion(done);
                        });
                // Comes last because the name is still read from it after the output has been
                // moved out.
                prepared->reset();
            });
    };
    return handler;
}

} // namespace vellumark
