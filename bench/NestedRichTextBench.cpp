#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/fileformat/DocumentPipelines.h>

#include <benchmark/benchmark.h>

using namespace vellumark;

namespace {

// A document of one event whose title has only the "html" variant: `count`
// formatting elements, each holding a word of text, nested one inside the
// next or, in the flat form, one after another. Both forms have the same
// bytes in another order.
QByteArray titleDocument(int count, bool nested)
{
    static const char* const names[] = { "b", "i", "strong", "em" };
    QByteArray body;
    QByteArray closing;
    for (int i = 0; i < count; ++i) {
        const QByteArray name = names[i % 4];
        const QByteArray open = "<html:" + name + ">x";
        const QByteArray close = "</html:" + name + ">";
        if (nested) {
            body += open;
            closing.prepend(close);
        } else {
            body += open + close;
        }
    }
    return "<?xml version=\"1.0\"?>\n"
           "<timeline version=\"4.2\" xmlns=\"https://marrowby.com/xmlns/timeline/v1\"\n"
           "          xmlns:html=\"http://www.w3.org/1999/xhtml\">\n"
           "  <content>\n"
           "    <event date=\"2020-05-01\" end=\"2020-05-04\" id=\"E1\">\n"
           "      <title><html>"
        + body + closing
        + "</html></title>\n"
          "    </event>\n"
          "  </content>\n"
          "</timeline>\n";
}

// The whole load (parse, readers, check) of such a file. A text run costs the
// same at any depth, so the nested form takes about as long as the flat one.
void measureTitleLoad(benchmark::State& state, bool nested)
{
    const int count = int(state.range(0));
    const QByteArray bytes = titleDocument(count, nested);
    for (auto _ : state) {
        DocumentCheckProblemHandling problems = DocumentCheckProblemHandling::makeSilent();
        DocumentLoadResult<LoadedDocumentContents> loaded = loadDocumentWithoutPassword(bytes, problems);
        if (loaded.kind != DocumentLoadResult<LoadedDocumentContents>::Kind::success) {
            state.SkipWithError("load failed");
            break;
        }
        if (loaded.value->document->events().inOrder().toList().first().title.string().size() != count) {
            state.SkipWithError("title lost text");
            break;
        }
        benchmark::DoNotOptimize(loaded);
    }
    state.counters["file_MB"] = double(bytes.size()) / (1 << 20);
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

} // namespace

static void BM_LoadNestedTitleElements(benchmark::State& state)
{
    measureTitleLoad(state, true);
}
BENCHMARK(BM_LoadNestedTitleElements)->Arg(10'000)->Arg(40'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

static void BM_LoadFlatTitleElements(benchmark::State& state)
{
    measureTitleLoad(state, false);
}
BENCHMARK(BM_LoadFlatTitleElements)->Arg(10'000)->Arg(40'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
