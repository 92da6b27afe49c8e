#include <Platform/xml/XMLParser.h>

#include "support/ExpatPeer.h"
#include "support/PeerTiming.h"

using namespace vellumark;

// Documents are read through the event parser: many small elements with a
// few attributes each, some in a second namespace.
static QByteArray sampleDocument(qsizetype size)
{
    QByteArray text("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                    "<timeline xmlns=\"urn:example:timeline\" xmlns:x=\"urn:example:extra\">\n");
    for (int i = 0; text.size() < size; ++i) {
        text.append("  <event id=\"E").append(QByteArray::number(i)).append("\" start=\"2020-01-");
        text.append(QByteArray::number(1 + i % 28)).append("\" x:lane=\"").append(QByteArray::number(i % 7));
        text.append("\"><title>Event ").append(QByteArray::number(i * 7919 % 10007));
        text.append("</title><x:note kind=\"plain\"/></event>\n");
    }
    text.append("</timeline>\n");
    return text;
}

namespace {
// What a reader does with the events: nothing here, so that only the
// parser's own work is measured.
class Silent : public XMLParserDelegate { };
} // namespace

static void BM_XMLEventsBesideExpat(benchmark::State& state)
{
    const QByteArray document = sampleDocument(state.range(0) << 20);
    Silent delegate;
    measureBesidePeer(
        state,
        [&] {
            XMLParser parser(document);
            parser.setDelegate(&delegate);
            benchmark::DoNotOptimize(parser.parse());
        },
        [&] { benchmark::DoNotOptimize(expatpeer::parseWithExpat(document)); });
    state.SetBytesProcessed(state.iterations() * document.size());
}
BENCHMARK(BM_XMLEventsBesideExpat)->Arg(1)->Arg(50)->UseManualTime()->Unit(benchmark::kMillisecond);
