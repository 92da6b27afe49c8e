// An event's title written over the session bus, as a script's client
// writes it: a property write leaves a client connection, passes a private
// bus daemon, finds the event object from its path in the program's
// scripting objects on the main thread, and commits the new title as one
// edit of a 100,000-event document. Beside it, in every iteration, the same
// commit made in process: the event with the new title, stored by one update
// of the open document. And, as a reported figure, the floor of any call
// on this bus: an empty method call from the same client code through the
// same daemon to the program's connection, answered on the main thread.
#include <VellumarkApp/automation/AutomationService.h>
#include <VellumarkApp/automation/scripting/ScriptingObjects.h>
#include <VellumarkApp/files/DocumentEncryptionCache.h>
#include <VellumarkApp/files/DocumentFileIO.h>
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
#include <QDBusVirtualObject>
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

// One call over the bus, from the thread the program answers on: the call
// goes out asynchronously and a local loop serves the program until the
// answer is in. False for an error answer.
bool callOverBus(QDBusConnection& client, const QDBusMessage& message)
{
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

// One property write: the title of the event at the path.
bool setTitleOverBus(QDBusConnection& client, const QString& eventPath, const QString& title)
{
    QDBusMessage message = QDBusMessage::createMethodCall(automationServiceName, eventPath,
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"));
    message.setArguments({ QStringLiteral("app.vellumark.Event"), QStringLiteral("title"),
        QVariant::fromValue(QDBusVariant(title)) });
    return callOverBus(client, message);
}

// An object on the program's connection that answers every call at once,
// with nothing: what a call costs before it does anything.
class EmptyCallObject final : public QDBusVirtualObject {
public:
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        connection.send(message.createReply());
        return true;
    }
};
const QString emptyCallPath = QStringLiteral("/bench/EmptyCall");

} // namespace

// The bus write and the in-process commit take turns to go first, and an
// empty call follows each pair. Times are wall clock: the benchmark's time is
// the bus write's; first/median/slowest_ms are the bus write's, peer_* the
// commit's, floor_* the empty call's; ratio is the bus writes' total over the
// commits', floor_ratio the empty calls' over the commits', and
// above_floor_ratio (bus writes - empty calls) over the commits. Goal: ratio
// within 1.3, which a bus through a daemon cannot reach once floor_ratio
// passes 0.3.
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
    EmptyCallObject emptyCall;
    QDBusConnection serviceConnection = *service.connection();
    if (!serviceConnection.registerVirtualObject(emptyCallPath, &emptyCall)) {
        state.SkipWithError("the empty call's object could not be exported");
        return;
    }
    const QDBusMessage emptyMessage = QDBusMessage::createMethodCall(
        automationServiceName, emptyCallPath, QStringLiteral("app.vellumark.Bench"), QStringLiteral("Empty"));

    TimelineDocument& doc = document->ec().doc();
    const DocumentElementID<Event> id(QStringLiteral("E%1").arg(state.range(0) / 2));
    if (!doc.events().contains(id)) {
        state.SkipWithError("the generated document has no middle event");
        return;
    }
    const QString eventPath = service.scripting().eventPath(*document, id.rawValue());

    StepTimes ours;
    StepTimes peer;
    StepTimes floor;
    double oursSeconds = 0;
    double peerSeconds = 0;
    double floorSeconds = 0;
    bool floorAnswered = true;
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
    const auto timeEmptyCall = [&] {
        const StepTimes::Mark start = StepTimes::now();
        floorAnswered = callOverBus(client, emptyMessage) && floorAnswered;
        floor.add(start);
        floorSeconds += StepTimes::secondsSince(start.wall);
    };
    // One untimed round of each: the first commit after opening pays for
    // work that later ones share.
    if (!setTitleOverBus(client, eventPath, QStringLiteral("Warm")) || !callOverBus(client, emptyMessage)) {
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
        timeEmptyCall();
        peerFirst = !peerFirst;
    }
    serviceConnection.unregisterObject(emptyCallPath);
    if (!busWrote || !floorAnswered) {
        state.SkipWithError(!busWrote ? "a bus write failed or did not store its title" : "an empty call failed");
        return;
    }
    ours.report(state);
    peer.report(state, "peer_");
    floor.report(state, "floor_");
    state.counters["ratio"] = peerSeconds > 0 ? oursSeconds / peerSeconds : 0;
    state.counters["floor_ratio"] = peerSeconds > 0 ? floorSeconds / peerSeconds : 0;
    state.counters["above_floor_ratio"] = peerSeconds > 0 ? (oursSeconds - floorSeconds) / peerSeconds : 0;
}
BENCHMARK(BM_AppScriptingTitleOverBus)
    ->Arg(100'000)
    ->Iterations(20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
