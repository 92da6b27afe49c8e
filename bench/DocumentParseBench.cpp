#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/fileformat/DocumentLoader.h>
#include <VellumarkCore/fileformat/DocumentPipelines.h>
#include <VellumarkCore/fileformat/TimelineIO.h>

#include "support/ExpatPeer.h"
#include "support/GeneratedDocuments.h"
#include "support/PeerTiming.h"

using namespace vellumark;

// The XML reading alone: parser, element readers and the document they fill,
// stopping where the document check would begin, beside expat's bare parse
// of the same bytes.
// range(1): every so many events is a point event (none for 0).
static void BM_DocumentParseBesideExpat(benchmark::State& state)
{
    const int events = int(state.range(0));
    const QByteArray bytes = generateddocuments::plainFile(
        events, generateddocuments::Consistency::asSaved, int(state.range(1)));
    measureBesidePeer(
        state,
        [&] {
            DocumentCheckProblemHandling problems = DocumentCheckProblemHandling::makeSilent();
            DocumentLoader<LoadedDocumentContents, TimelineDocumentReader> loader(
                bytes, problems,
                [](const QString& namespaceURI, const QString& name) {
                    return TimelineDocumentReader::make(namespaceURI, name);
                },
                [](TimelineDocumentReader& reader) {
                    return LoadedDocumentContents { reader.takeDocument(), reader.savedDisplayState() };
                });
            auto parsed = loader.parse();
            if (parsed.kind != DocumentLoadResult<LoadedDocumentContents>::Kind::success)
                state.SkipWithError("parse failed");
            benchmark::DoNotOptimize(parsed);
        },
        [&] { benchmark::DoNotOptimize(expatpeer::parseWithExpat(bytes)); });
    state.counters["file_MB"] = double(bytes.size()) / (1 << 20);
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_DocumentParseBesideExpat)
    ->Args({ 1'000, 0 })
    ->Args({ 10'000, 0 })
    ->Args({ 100'000, 0 })
    ->Args({ 10'000, 2 })
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
