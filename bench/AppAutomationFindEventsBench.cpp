// FindEvents over the session bus, as a script's client sees it: the call
// leaves a client connection, passes a private bus daemon, runs in the
// program's automation service on the main thread, and its answer (10,000
// event references of a 100,000-event document) comes back and is read into
// plain values, the references into the typed list the action made.
// Beside it, in every iteration, the action's own body: the filter of the
// same parameters and the typed references it finds, called directly on the
// same open document. And, as reported figures, two floors through the same
// daemon and client code with no action behind them: the same answer made
// in advance and sent as it stands (the typed form's own cost: marshalling,
// the daemon, reading it back typed), and a byte array as long as that
// answer (what the daemon's copy of those bytes alone costs).
#include <VellumarkApp/automation/AutomationService.h>
#include <VellumarkApp/automation/FindEventsHandler.h>
#include <VellumarkApp/automation/ShortcutParameters.h>
#include <VellumarkApp/files/DocumentEncryptionCache.h>
#include <VellumarkApp/files/DocumentFileIO.h>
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
#include <QDBusVirtualObject>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <functional>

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

// The bytes the typed list's runs take in a message body: strings as a
// length, their UTF-8 and a NUL; structures and 64-bit numbers aligned to 8.
qsizetype wireBytes(const AutomationEventStructList& events)
{
    qsizetype size = 4;
    const auto align = [&size](qsizetype to) { size = (size + to - 1) / to * to; };
    const auto text = [&](const QString& value) {
        align(4);
        size += 4 + value.toUtf8().size() + 1;
    };
    QString prefix;
    for (qsizetype index = 0; index < events.size(); ++index) {
        const AutomationEventStruct& event = events[index];
        const QString eventPrefix = event.identifier.left(event.identifier.lastIndexOf(u'#') + 1);
        if (index == 0 || eventPrefix != prefix || event.type != events[index - 1].type
            || event.filePath != events[index - 1].filePath) {
            prefix = eventPrefix;
            align(8);
            for (const QString& value : { prefix, event.filePath, event.fileName, event.fileType })
                text(value);
            align(8);
            size += 8;
            for (int column = 0; column < 3; ++column) {
                align(4);
                size += 4;
            }
        }
        text(event.identifier.mid(prefix.size()));
        text(event.displayString);
        text(event.subtitle);
    }
    return size;
}

// Answers "Typed" with an answer made in advance, as the service would
// send it, and "Bytes" with that many bytes: the bus's part of a call.
class FloorObject final : public QDBusVirtualObject {
public:
    FloorObject(QVariantMap typed, qsizetype bytes)
        : m_typed(busAutomationMap(typed))
        , m_bytes(bytes, 'x')
    {
    }
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        const QVariantMap outputs = message.member() == u"Typed"
            ? m_typed
            : QVariantMap { { QStringLiteral("events"), m_bytes } };
        connection.send(message.createReply({ QVariant::fromValue(4), QVariant(outputs) }));
        return true;
    }

private:
    QVariantMap m_typed;
    QByteArray m_bytes;
};

const QString floorPath = QStringLiteral("/bench/Floor");

// One Perform over the bus, from the thread the service answers on: the
// call goes out asynchronously and a local loop serves the service until
// the answer is in.
std::pair<int, QVariantMap> performOverBus(QDBusConnection& client, const QDBusMessage& message)
{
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

// The Perform message of a FindEvents with the parameters.
QDBusMessage findEventsMessage(const QVariantMap& parameters)
{
    QDBusMessage message = QDBusMessage::createMethodCall(
        automationServiceName, automationObjectPath, automationInterfaceName, QStringLiteral("Perform"));
    message.setArguments({ QStringLiteral("FindEvents"), QVariant(busAutomationMap(parameters)) });
    return message;
}

} // namespace

// One FindEvents over the private bus beside the same action's body run in
// process, and the two floors, taking turns to go first. Times are wall
// clock (the bus side's work is spread over the bus connection's thread
// and the daemon): the benchmark's time is the bus call's;
// first/median/slowest_ms are the bus call's, peer_* the body's, wire_* the
// answer made in advance, bytes_* the byte array's; ratio is the bus
// calls' total over the body's, wire_ratio and bytes_ratio the floors'
// over the body's (the bus call cannot beat 1 + wire_ratio), and
// bytes_per_event the answer's body bytes per reference. Goal: ratio under
// 1.5, first and slowest included.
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
    QDBusConnection serviceConnection = bus.connect(QStringLiteral("vellumark-bench-service"));
    if (!service.registerOn(serviceConnection)) {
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
    QVariantMap answer;
    {
        const ShortcutResponse direct = body();
        if (answeredEvents(direct.code, direct.outputs) != expected) {
            state.SkipWithError("the body does not find every tenth event");
            return;
        }
        answer = direct.outputs;
    }
    const qsizetype bytes = wireBytes(answer.value(QStringLiteral("events")).value<AutomationEventStructList>());
    FloorObject floorObject(answer, bytes);
    if (!serviceConnection.registerVirtualObject(floorPath, &floorObject)) {
        state.SkipWithError("the floor's object could not be registered");
        return;
    }
    const QDBusMessage findMessage = findEventsMessage(parameters);
    const auto floorMessage = [&](const QString& member) {
        return QDBusMessage::createMethodCall(serviceConnection.baseService(),
            floorPath, QStringLiteral("bench.Floor"), member);
    };
    const QDBusMessage typedMessage = floorMessage(QStringLiteral("Typed"));
    const QDBusMessage bytesMessage = floorMessage(QStringLiteral("Bytes"));

    StepTimes ours;
    StepTimes peer;
    StepTimes wire;
    StepTimes bytesFloor;
    double oursSeconds = 0;
    double peerSeconds = 0;
    double wireSeconds = 0;
    double bytesSeconds = 0;
    qsizetype busAnswered = expected;
    qsizetype wireAnswered = expected;
    bool bytesAnswered = true;
    const auto timeBus = [&] {
        const StepTimes::Mark start = StepTimes::now();
        const auto [code, outputs] = performOverBus(client, findMessage);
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
    const auto timeWire = [&] {
        const StepTimes::Mark start = StepTimes::now();
        const auto [code, outputs] = performOverBus(client, typedMessage);
        wire.add(start);
        wireSeconds += StepTimes::secondsSince(start.wall);
        if (const qsizetype found = answeredEvents(code, outputs); found != expected)
            wireAnswered = found;
    };
    const auto timeBytes = [&] {
        const StepTimes::Mark start = StepTimes::now();
        const auto [code, outputs] = performOverBus(client, bytesMessage);
        bytesFloor.add(start);
        bytesSeconds += StepTimes::secondsSince(start.wall);
        bytesAnswered = bytesAnswered && code == 4 && outputs.value(QStringLiteral("events")).toByteArray().size() == bytes;
    };
    const std::function<void()> steps[] = { timeBody, timeBus, timeWire, timeBytes };
    int turn = 0;
    for (auto _ : state) {
        for (int step = 0; step < 4; ++step)
            steps[(turn + step) % 4]();
        ++turn;
    }
    serviceConnection.unregisterObject(floorPath);
    if (busAnswered != expected || wireAnswered != expected || !bytesAnswered) {
        state.SkipWithError(busAnswered < 0 ? "the bus call failed"
                : busAnswered != expected   ? "the bus answer lists the wrong events"
                                            : "a floor's call failed");
        return;
    }
    ours.report(state);
    peer.report(state, "peer_");
    wire.report(state, "wire_");
    bytesFloor.report(state, "bytes_");
    state.counters["ratio"] = peerSeconds > 0 ? oursSeconds / peerSeconds : 0;
    state.counters["wire_ratio"] = peerSeconds > 0 ? wireSeconds / peerSeconds : 0;
    state.counters["bytes_ratio"] = peerSeconds > 0 ? bytesSeconds / peerSeconds : 0;
    state.counters["bytes_per_event"] = double(bytes) / double(expected);
}
// Fixed iterations: each runs both sides and the floors over 100,000 events, seconds apiece.
BENCHMARK(BM_AppAutomationFindEventsOverBus)
    ->Arg(100'000)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
