#include <VellumarkCSV/importer/CSVImporter.h>
#include <VellumarkCSV/job/CSVImportJob.h>
#include <VellumarkCSV/tokenizer/CSVRowIterator.h>
#include <VellumarkCSVUI/import/CSVImportView.h>

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/document/TimelineDocumentBuilder.h>
#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/fileformat/DocumentPipelines.h>

#include "support/GeneratedDocuments.h"
#include "support/PeerTiming.h"
#include "support/StepTiming.h"

#include <benchmark/benchmark.h>

#include <unicode/brkiter.h>
#include <unicode/utext.h>

#include <QCoreApplication>

#include <memory>

using namespace vellumark;

namespace {

// Rows of a title, a date and a quoted description with a separator and a
// doubled quote in it, with an accented title now and then.
QString csvText(qsizetype targetChars)
{
    QString text;
    text.reserve(targetChars + 100);
    for (int row = 0; text.size() < targetChars; ++row) {
        text += (row % 7 == 0 ? QStringLiteral("Caf\u00E9 ") : QStringLiteral("Event "))
            + QString::number(row) + u','
            + QString::asprintf("%04d-%02d-%02d", 2000 + row % 50, 1 + row % 12, 1 + row % 28)
            + QStringLiteral(",\"A note, with \"\"quotes\"\"\"\r\n");
    }
    return text;
}

// The bare character walk the tokenizer is measured against: ICU's
// character breaks over the same text, counting characters.
std::int64_t bareCharacterWalk(const QString& text)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> breaks(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    UText utext = UTEXT_INITIALIZER;
    utext_openUChars(&utext, reinterpret_cast<const UChar*>(text.utf16()), text.size(), &status);
    breaks->setText(&utext, status);
    std::int64_t count = 0;
    for (std::int32_t at = breaks->first(); at != icu::BreakIterator::DONE; at = breaks->next())
        ++count;
    utext_close(&utext);
    return count;
}

// The tokenizer over the whole text beside the bare character walk; the
// second size is a hundred times the first, for the linear growth.
void BM_CSVTokenizerBesideCharacterWalk(benchmark::State& state)
{
    const QString text = csvText(qsizetype(state.range(0)));
    measureBesidePeer(
        state,
        [&] {
            CSVRowIterator rows(text, QStringLiteral(","));
            std::int64_t fields = 0;
            while (std::optional<QStringList> row = rows.next())
                fields += row->size();
            benchmark::DoNotOptimize(fields);
        },
        [&] { benchmark::DoNotOptimize(bareCharacterWalk(text)); });
    state.SetBytesProcessed(state.iterations() * text.size() * 2);
}
BENCHMARK(BM_CSVTokenizerBesideCharacterWalk)
    ->Arg(512 * 1024)
    ->Arg(50 * 1024 * 1024)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// A real import of title and date rows into an empty document, beside
// loading a saved document of the same number of events.
void BM_CSVImportBesideDocumentLoad(benchmark::State& state)
{
    const int events = int(state.range(0));
    QString text;
    for (int row = 0; row < events; ++row) {
        text += QStringLiteral("Event ") + QString::number(row) + u','
            + QString::asprintf("%04d-%02d-%02d", 2000 + row % 50, 1 + row % 12, 1 + row % 28) + u'\n';
    }
    CSVImportSpec spec({ CSVColumn::eventTitle(), CSVColumn::eventDate(CSVColumn::DateMode::startDate) });
    spec.locale = LocaleChoice::use(QStringLiteral("en_US"));
    const QByteArray saved = generateddocuments::plainFile(events);
    measureBesidePeer(
        state,
        [&] {
            TimelineDocument document;
            CSVImportJob job(text, document, spec, false);
            job.main();
            if (!job.status().isCompleted() || job.status().goodRowCount != events)
                state.SkipWithError("import failed");
        },
        [&] {
            DocumentCheckProblemHandling problems = DocumentCheckProblemHandling::makeSilent();
            benchmark::DoNotOptimize(loadDocumentWithoutPassword(saved, problems));
        });
}
BENCHMARK(BM_CSVImportBesideDocumentLoad)->Arg(100'000)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

namespace {

QString titleDateRows(int rows, int yearOffset)
{
    QString text;
    for (int row = 0; row < rows; ++row) {
        text += QStringLiteral("Event ") + QString::number(row) + u','
            + QString::asprintf("%04d-%02d-%02d", 2000 + yearOffset + row % 50, 1 + row % 12, 1 + row % 28)
            + u'\n';
    }
    return text;
}

// An import that updates every event of a document by its title, beside an
// import of the same rows without a key (every row a new event), into a
// document of as many events; the second size is a hundred times the first.
void BM_CSVKeyedImportBesideUnkeyed(benchmark::State& state)
{
    const int rows = int(state.range(0));
    CSVImportSpec unkeyed({ CSVColumn::eventTitle(), CSVColumn::eventDate(CSVColumn::DateMode::startDate) });
    unkeyed.locale = LocaleChoice::use(QStringLiteral("en_US"));
    CSVImportSpec keyed = unkeyed;
    keyed.incrementalUpdateKey = 0;
    TimelineDocument document;
    {
        CSVImportJob seed(titleDateRows(rows, 0), document, unkeyed, false);
        seed.main();
        if (!seed.commit(document, QStringLiteral("Seed")))
            state.SkipWithError("seed import failed");
    }
    const QString text = titleDateRows(rows, 1);
    const auto import = [&](const CSVImportSpec& spec, std::int64_t events) {
        CSVImportJob job(text, document, spec, false);
        job.main();
        if (!job.status().isCompleted() || job.doc().events().size() != events)
            state.SkipWithError("import failed");
    };
    measureBesidePeer(
        state, [&] { import(keyed, rows); }, [&] { import(unkeyed, 2 * std::int64_t(rows)); });
}
BENCHMARK(BM_CSVKeyedImportBesideUnkeyed)
    ->Arg(1'000)
    ->Arg(100'000)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

namespace {

// What a person waits for when the import sheet opens: the detection of
// columns and the preview, then the sheet's body (the specification form and
// the preview grid) shown and settled. Arguments: columns and rows of short
// fields (four bytes each; 1,000,000 columns is a hundred times 10,000), or,
// with a negative count, a text whose second row is one field of that many
// characters, far over the reader's limit.
void BM_CSVImportSheetOpening(benchmark::State& state)
{
    const qsizetype columns = qsizetype(state.range(0));
    const qsizetype rows = qsizetype(state.range(1));
    QString text;
    if (columns > 0) {
        QString row;
        row.reserve(columns * 4 + 1);
        for (qsizetype i = 0; i < columns; ++i)
            row += QStringLiteral("abc,");
        row.back() = u'\n';
        text.reserve(row.size() * rows);
        for (qsizetype r = 0; r < rows; ++r)
            text += row;
    } else {
        text = QStringLiteral("Title,Date\nA,2021-01-01,") + QString(-columns, u'x') + QStringLiteral("\nB,2021-01-02\n");
    }
    const std::shared_ptr<EditingContext> ec
        = EditingContext::building(true, [] { return QList<TimelineDocumentBuilderElement>(); });
    StepTimes steps;
    StepTimes importerSteps;
    for (auto _ : state) {
        const StepTimes::Mark start = StepTimes::now();
        CSVImporter importer(text, LocaleChoice::use(QStringLiteral("en_US")), ec);
        importerSteps.add(start);
        {
            CSVImportView view(importer);
            view.resize(560, 680);
            view.show();
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
            steps.add(state, start);
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    steps.report(state);
    importerSteps.report(state, "importer_");
}
BENCHMARK(BM_CSVImportSheetOpening)
    ->Args({ 1'000, 1 })
    ->Args({ 10'000, 1 })
    ->Args({ 1'000'000, 1 })
    ->Args({ 2'000, 101 })
    ->Args({ -20'000'000, 0 })
    ->Args({ -200'000'000, 0 })
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
