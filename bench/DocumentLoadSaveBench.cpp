#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/fileformat/DocumentPipelines.h>

#include "support/ExpatPeer.h"
#include "support/PeerTiming.h"

#include <malloc.h>

using namespace vellumark;

namespace {

// A document as people make them: a few dozen sections, events over them
// with titles, some descriptions, tags and property values, a few computed
// starts.
std::unique_ptr<TimelineDocument> generatedDocument(int events)
{
    return TimelineDocument::build([events](TimelineDocument::Mutation& m) {
        constexpr int sections = 40;
        for (int s = 0; s < sections; ++s) {
            Section section;
            section.id = DocumentElementID<Section>(QStringLiteral("S%1").arg(s + 1));
            section.title = RichText::fromMultilineString(QStringLiteral("Section %1").arg(s + 1));
            m.addOrReplace(section);
        }
        QList<Event> list;
        list.reserve(events);
        for (int i = 0; i < events; ++i) {
            const DateValue start(1900 + i % 200, 1 + i % 12, 1 + i % 28);
            Event event = Event::make(DocumentElementID<Event>(QStringLiteral("E%1").arg(i + 1)),
                DocumentElementID<Section>(QStringLiteral("S%1").arg(1 + i % sections)), start,
                DateValue(start.year() + i % 3, start.month(), start.day()));
            event.title = RichText::fromMultilineString(
                QStringLiteral("Event number %1 of the set").arg(i * 7919 % 100003));
            if (i % 5 == 0)
                event.description
                    = RichText::fromMultilineString(QStringLiteral("Notes on %1\nand more").arg(i));
            if (i % 3 == 0)
                event.tags = { QStringLiteral("tag%1").arg(i % 17) };
            if (i % 4 == 0)
                event.customProperties.props.insert(
                    DocumentElementID<CustomPropertyDef>(QStringLiteral("P1")),
                    CustomPropertyValue::string(QString::number(i)));
            if (i % 50 == 0)
                event.dateFormula
                    = DateFormula::adding(i % 9, TimeUnit::day, DateFormula::fromDateValue(start));
            list.append(std::move(event));
        }
        QHash<DocumentElementID<Event>, Event> byID;
        for (Event& event : list)
            byID.insert(event.id, std::move(event));
        m.doc().setEvents(byID);
    });
}

const DocumentSavingOptions plain { DocumentContainerFormat::plainFile(), false, false };

QByteArray plainFile(int events)
{
    return composeDocument(*generatedDocument(events), std::nullopt, plain);
}

// The main arena's allocated bytes and the blocks malloc mapped on their
// own (large allocations are not in the arena); the load runs on this thread.
std::size_t heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

} // namespace

// Loading a plain file (parse, readers, date computation) beside expat's
// bare parse of the same bytes. bytes_per_event: the heap the loaded
// document holds, divided by its events.
static void BM_DocumentLoadBesideExpat(benchmark::State& state)
{
    const int events = int(state.range(0));
    const QByteArray bytes = plainFile(events);
    double heldBytes = 0;
    measureBesidePeer(
        state,
        [&] {
            const std::size_t before = heapInUse();
            DocumentCheckProblemHandling problems = DocumentCheckProblemHandling::makeSilent();
            auto loaded = loadDocumentWithoutPassword(bytes, problems);
            heldBytes = double(heapInUse() - before);
            if (loaded.kind != DocumentLoadResult<LoadedDocumentContents>::Kind::success)
                state.SkipWithError("load failed");
            benchmark::DoNotOptimize(loaded);
        },
        [&] { benchmark::DoNotOptimize(expatpeer::parseWithExpat(bytes)); });
    state.counters["bytes_per_event"] = heldBytes / events;
    state.counters["file_MB"] = double(bytes.size()) / (1 << 20);
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_DocumentLoadBesideExpat)
    ->Arg(10'000)
    ->Arg(100'000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

static void BM_DocumentSave(benchmark::State& state)
{
    const auto document = generatedDocument(int(state.range(0)));
    const DocumentSavingOptions& options = state.range(1) ? DocumentSavingOptions::standard() : plain;
    qsizetype size = 0;
    for (auto _ : state) {
        const QByteArray bytes = composeDocument(*document, std::nullopt, options);
        size = bytes.size();
        benchmark::DoNotOptimize(bytes.constData());
    }
    state.SetLabel(state.range(1) ? "archive" : "plain");
    state.SetBytesProcessed(state.iterations() * size);
}
BENCHMARK(BM_DocumentSave)
    ->Args({ 10'000, 0 })
    ->Args({ 100'000, 0 })
    ->Args({ 100'000, 1 })
    ->Unit(benchmark::kMillisecond);
