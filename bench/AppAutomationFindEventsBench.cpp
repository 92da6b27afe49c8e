// FindEvents over the session bus, as a script's client sees it: the call
// leaves a client connection, passes a private bus daemon, runs in the
// program's automation service on the main thread, and its answer (10,000
// event references of a 100,000-event document) comes back and is read into
// plain values, the references into the typed list the action made.
// Beside it, in every iteration, the action's own body: the filter of the
// same parameters and the typed references it finds, called directly on the
// same open document.
#include <VellumarkApp/automation/AutomationService.h>
#include <VellumarkApp/automation/FindEventsHandler.h>
#include <VellumarkApp/automation/ShortcutParameters.h>
#include <VellumarkApp/document/DocumentEncryptionCache.h>
#include <VellumarkApp/document/DocumentFileIO.h>
#include <VellumarkApp/document/TimelineDocumentController.h>
#include <VellumarkApp/document/TimelineNSDocument.h>

#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/fileformat/DocumentFileWriting.h>
#include <VellumarkCore/module/Identifiers.h>
#include <VellumarkCore/time/TimeContext.h>

#include <Platform/automation/AutomationBus.h>

#include "support/BenchBus.h"
#include "support/GeneratedDocuments.h"
#include "support/OpenedDocuments.h"
#include "support/StepTiming.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace vellumark;

namespace {

const QString findTag = QStringLiteral("tenth");

// The generated document with a tag on every tenth event, opened as the
// program opens a file.
std::shared_ptr<TimelineNSDocument> openTaggedDocument(const QString& path, int events)
{
    std::unique_ptr<TimelineDocument> generated = generateddocuments::generatedDocument(events);
    generated->update(QStringLiteral("Tag"), [events](TimelineDocument::Mutation& m) {
        for (int i = 0; i < events; i += 10)
            m.updateEvent(DocumentElementID<Event>(QStringLiteral("E%1").arg(i + 1)),
                [](Event& event) { event.tags.insert(findTag); });
    });
    writeDocumentFile(path, composeDocument(*generated, std::nullopt, DocumentSavingOptions::standard()));
    return openDocumentFile(path);
}

// The number of events a FindEvents answer lists, or -1 for a failed call
// or an answer whose events are not the typed list.
qsizetype answeredEvents(int code, const QVariantMap& outputs)
{
    const QVariant events = outputs.value(QStringLiteral("events"));
    if (code != 4 || events.metaType() != QMetaType::fromType<AutomationEventStructList>())
        return -1;
    return events.value<AutomationEventStructList>().size();
}

// One Perform over the bus, from the thread the service answers on: the
// call goes out asynchronously and a local loop serves the service until
// the answer is in.
std::pair<int, QVariantMap> performOverBus(QDBusConnection& client, const QVariantMap& parameters)
{
    QDBusMessage message = QDBusMessage::createMethodCall(
        automationServiceName, automationObjectPath, automationInterfaceName, QStringLiteral("Perform"));
    message.setArguments({ QStringLiteral("FindEvents"), QVariant(busAutomationMap(parameters)) });
    QDBusPendingCall pending = client.asyncCall(message, 120000);
    if (!pending.isFinished()) {
        QEventLoop loop;
        QDBusPendingCallWatcher watcher(pending);
        QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, &QEventLoop::quit);
        if (!pending.isFinished())
            loop.exec();
    }
    const QDBusMessage reply = pending.reply();
    if (reply.type() != QDBusMessage::ReplyMessage)
        return { -1, {} };
    return { reply.arguments().value(0).toInt(),
        plainAutomationValue(reply.arguments().value(1), AutomationEventForm::typed).toMap() };
}

} // namespace

// One FindEvents over the private bus beside the same action's body run in
// process, taking turns to go first. Times are wall clock (the bus side's
// work is spread over the bus connection's thread and the daemon): the
// benchmark's time is the bus call's; first/median/slowest_ms are the bus
// call's, peer_* the body's, and ratio the bus calls' total over the
// body's. Goal: ratio under 1.5, first and slowest included.
static void BM_AppAutomationFindEventsOverBus(benchmark::State& state)
{
    BenchBus bus;
    if (!bus.isRunning()) {
        state.SkipWithError(bus.failure());
        return;
    }
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath(QStringLiteral("Large.vellumark"));
    std::shared_ptr<TimelineNSDocument> document = openTaggedDocument(path, int(state.range(0)));
    if (!document) {
        state.SkipWithError("the generated document did not open");
        return;
    }
    TimelineDocumentController controller;
    controller.addDocument(document);
    AutomationService service(controller);
    // The clean-up's clock stands still, so the windowless document is never
    // closed under the benchmark and every call finds it open.
    service.autocleanup().setClock([] { return qint64(0); });
    if (!service.registerOn(bus.connect(QStringLiteral("vellumark-bench-service")))) {
        state.SkipWithError("the automation service could not take its name on the bus");
        return;
    }
    QDBusConnection client = bus.connect(QStringLiteral("vellumark-bench-client"));

    const QVariantMap parameters { { QStringLiteral("document"), QVariantMap { { QStringLiteral("path"), path } } },
        { QStringLiteral("hasTags"), findTag } };
    const ShortcutParameters shortcutParameters(parameters);
    const auto body = [&] {
        const TimeContext timeContext = document->ec().doc().timeContext();
        return foundEventsResponse(*document, findEventsFilter(shortcutParameters, timeContext));
    };
    const qsizetype expected = state.range(0) / 10;
    {
        const ShortcutResponse direct = body();
        if (answeredEvents(direct.code, direct.outputs) != expected) {
            state.SkipWithError("the body does not find every tenth event");
            return;
        }
    }

    StepTimes ours;
    StepTimes peer;
    double oursSeconds = 0;
    double peerSeconds = 0;
    bool peerFirst = true;
    qsizetype busAnswered = expected;
    const auto timeBus = [&] {
        const StepTimes::Mark start = StepTimes::now();
        const auto [code, outputs] = performOverBus(client, parameters);
        ours.add(state, start);
        oursSeconds += StepTimes::secondsSince(start.wall);
        if (const qsizetype found = answeredEvents(code, outputs); found != expected)
            busAnswered = found;
    };
    const auto timeBody = [&] {
        const StepTimes::Mark start = StepTimes::now();
        ShortcutResponse response = body();
        benchmark::DoNotOptimize(response);
        peer.add(start);
        peerSeconds += StepTimes::secondsSince(start.wall);
    };
    for (auto _ : state) {
        if (peerFirst) {
            timeBody();
            timeBus();
        } else {
            timeBus();
            timeBody();
        }
        peerFirst = !peerFirst;
    }
    if (busAnswered != expected) {
        state.SkipWithError(busAnswered < 0 ? "the bus call failed" : "the bus answer lists the wrong events");
        return;
    }
    ours.report(state);
    peer.report(state, "peer_");
    state.counters["ratio"] = peerSeconds > 0 ? oursSeconds / peerSeconds : 0;
}
// Fixed iterations: each runs both sides over 100,000 events, seconds apiece.
BENCHMARK(BM_AppAutomationFindEventsOverBus)
    ->Arg(100'000)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
