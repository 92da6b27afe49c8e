// CSV export at 100,000 events: a full export with every column beside
// saving the same document (goal: no slower), and the export sheet's
// preview refresh after a change (goal: under 50 ms). Both report the first
// and the slowest run beside the mean; the smaller sizes show the growth.

#include <VellumarkApp/sheets/CSVExportViewController.h>

#include <VellumarkCSV/exporter/CSVExporter.h>
#include <VellumarkCSV/job/CSVExportJob.h>

#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/fileformat/DocumentPipelines.h>

#include "support/GeneratedDocuments.h"
#include "support/PeerTiming.h"

#include <benchmark/benchmark.h>

#include <QComboBox>

#include <algorithm>
#include <chrono>

using namespace vellumark;

namespace {

std::shared_ptr<EditingContext> contextFor(int events)
{
    std::shared_ptr<TimelineDocument> document = generateddocuments::generatedDocument(events);
    return EditingContext::viewing(std::move(document));
}

CSVExportSpec completeSpec(const TimelineDocument& document)
{
    CSVExportSpec spec = CSVExportSpec::defaultSpec();
    spec.columns = CSVColumns::exportColumns(CSVColumns::ExportColumnSelection::fullExport, &document);
    return spec;
}

void BM_CSVExportCompleteBesideDocumentSave(benchmark::State& state)
{
    const std::shared_ptr<EditingContext> ec = contextFor(int(state.range(0)));
    const CSVExportSpec spec = completeSpec(ec->doc());
    measureBesidePeer(
        state,
        [&] {
            CSVExportJob job(*ec, spec);
            job.exportRows();
            benchmark::DoNotOptimize(job.resultData().size());
        },
        [&] {
            benchmark::DoNotOptimize(
                composeDocument(ec->doc(), std::nullopt, generateddocuments::plain).size());
        });
}
BENCHMARK(BM_CSVExportCompleteBesideDocumentSave)
    ->Arg(1'000)
    ->Arg(100'000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// From a changed separator to the refreshed preview, columns and controls.
void BM_CSVExportSheetPreviewRefresh(benchmark::State& state)
{
    const std::shared_ptr<EditingContext> ec = contextFor(int(state.range(0)));
    CSVExportRestorableState remembered;
    remembered.restoreSpec(completeSpec(ec->doc()));
    CSVExportViewController sheet(*ec, remembered);
    double first = -1;
    double slowest = 0;
    int separator = 0;
    for (auto _ : state) {
        separator = 1 - separator;
        const auto start = std::chrono::steady_clock::now();
        sheet.fieldSeparator()->setCurrentIndex(separator);
        sheet.fieldSeparatorDidChange();
        sheet.refreshFromExporter();
        const double ms
            = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(ms / 1000);
        if (first < 0)
            first = ms;
        slowest = std::max(slowest, ms);
    }
    state.counters["first_ms"] = first;
    state.counters["slowest_ms"] = slowest;
}
BENCHMARK(BM_CSVExportSheetPreviewRefresh)
    ->Arg(1'000)
    ->Arg(100'000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
