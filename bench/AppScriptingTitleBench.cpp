// An event's title written over the session bus, as a script's client
// writes it: a property write leaves a client connection, passes a private
// bus daemon, finds the event object from its path in the program's
// scripting objects on the main thread, and commits the new title as one
// edit of a 100,000-event document. Beside it, in every iteration, the same
// commit made in process: the event with the new title, stored by one update
// of the open document.
#include <VellumarkApp/automation/AutomationService.h>
#include <VellumarkApp/automation/scripting/ScriptingObjects.h>
#include <VellumarkApp/document/DocumentEncryptionCache.h>
#include <VellumarkApp/document/DocumentFileIO.h>
#include <VellumarkApp/document/TimelineDocumentController.h>
#include <VellumarkApp/document/TimelineNSDocument.h>

#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/fileformat/DocumentFileWriting.h>
#include <VellumarkCore/module/Identifiers.h>

#include <Platform/automation/AutomationBus.h>

#include "support/BenchBus.h"
#include "support/GeneratedDocuments.h"
#include "support/OpenedDocuments.h"
#include "support/StepTiming.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace vellumark;

namespace {

// The generated document, opened as the program opens a file.
std::shared_ptr<TimelineNSDocument> openGeneratedDocument(const QString& path, int events)
{
    std::unique_ptr<TimelineDocument> generated = generateddocuments::generatedDocument(events);
    writeDocumentFile(path, composeDocument(*generated, std::nullopt, DocumentSavingOptions::standard()));
    return openDocumentFile(path);
}

// One property write over the bus, from the thread the program answers on:
// the call goes out asynchronously and a local loop serves the program until
// the answer is in. False for an error answer.
bool setTitleOverBus(QDBusConnection& client, const QString& eventPath, const QString& title)
{
    QDBusMessage message = QDBusMessage::createMethodCall(automationServiceName, eventPath,
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"));
    message.setArguments({ QStringLiteral("app.vellumark.Event"), QStringLiteral("title"),
        QVariant::fromValue(QDBusVariant(title)) });
    QDBusPendingCall pending = client.asyncCall(message, 120000);
    if (!pending.isFinished()) {
        QEventLoop loop;
        QDBusPendingCallWatcher watcher(pending);
        QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, &QEventLoop::quit);
        if (!pending.isFinished())
            loop.exec();
    }
    return pending.reply().type() == QDBusMessage::ReplyMessage;
}

} // namespace

// The bus write and the in-process commit take turns to go first. Times are
// wall clock: the benchmark's time is the bus write's; first/median/slowest_ms
// are the bus write's, peer_* the commit's, and ratio the bus writes' total
// over the commits'. Goal: ratio within 1.3.
static void BM_AppScriptingTitleOverBus(benchmark::State& state)
{
    BenchBus bus;
    if (!bus.isRunning()) {
        state.SkipWithError(bus.failure());
        return;
    }
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath(QStringLiteral("Large.vellumark"));
    std::shared_ptr<TimelineNSDocument> document = openGeneratedDocument(path, int(state.range(0)));
    if (!document) {
        state.SkipWithError("the generated document did not open");
        return;
    }
    TimelineDocumentController controller;
    controller.addDocument(document);
    AutomationService service(controller);
    if (!service.registerOn(bus.connect(QStringLiteral("vellumark-bench-service")))) {
        state.SkipWithError("the automation service could not take its name on the bus");
        return;
    }
    QDBusConnection client = bus.connect(QStringLiteral("vellumark-bench-client"));

    TimelineDocument& doc = document->ec().doc();
    const DocumentElementID<Event> id(QStringLiteral("E%1").arg(state.range(0) / 2));
    if (!doc.events().contains(id)) {
        state.SkipWithError("the generated document has no middle event");
        return;
    }
    const QString eventPath = service.scripting().eventPath(*document, id.rawValue());

    StepTimes ours;
    StepTimes peer;
    double oursSeconds = 0;
    double peerSeconds = 0;
    bool peerFirst = true;
    bool busWrote = true;
    int count = 0;
    const auto timeBus = [&] {
        const QString title = QStringLiteral("Bus title %1").arg(++count);
        const StepTimes::Mark start = StepTimes::now();
        const bool answered = setTitleOverBus(client, eventPath, title);
        ours.add(state, start);
        oursSeconds += StepTimes::secondsSince(start.wall);
        busWrote = busWrote && answered && doc.events().lookup(id)->title.string() == title;
    };
    const auto timeCommit = [&] {
        Event event = *doc.events().lookup(id);
        event.title = RichText::fromString(QStringLiteral("Direct title %1").arg(++count));
        const StepTimes::Mark start = StepTimes::now();
        doc.update(QStringLiteral("Script Command (Set)"),
            [&event](TimelineDocument::Mutation& m) { m.addOrReplace(event); });
        peer.add(start);
        peerSeconds += StepTimes::secondsSince(start.wall);
    };
    // One untimed round of each: the first commit after opening pays for
    // work that later ones share.
    if (!setTitleOverBus(client, eventPath, QStringLiteral("Warm"))) {
        state.SkipWithError("the bus write failed");
        return;
    }
    doc.update(QStringLiteral("Warm"), [&doc, &id](TimelineDocument::Mutation& m) {
        Event event = *doc.events().lookup(id);
        event.title = RichText::fromString(QStringLiteral("Warm again"));
        m.addOrReplace(event);
    });
    for (auto _ : state) {
        if (peerFirst) {
            timeCommit();
            timeBus();
        } else {
            timeBus();
            timeCommit();
        }
        peerFirst = !peerFirst;
    }
    if (!busWrote) {
        state.SkipWithError("a bus write failed or did not store its title");
        return;
    }
    ours.report(state);
    peer.report(state, "peer_");
    state.counters["ratio"] = peerSeconds > 0 ? oursSeconds / peerSeconds : 0;
}
BENCHMARK(BM_AppScriptingTitleOverBus)
    ->Arg(100'000)
    ->Iterations(20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
