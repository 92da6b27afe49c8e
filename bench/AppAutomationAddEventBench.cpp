// AddEvent through the program's automation service, each call answered
// only once a save that holds its event has ended:
// - later calls on an open 10,000- and 100,000-event document, one after
//   another (first, median, slowest);
// - 100 calls in a row on the 100,000-event document, each sent once the
//   one before has answered (the whole run);
// - 10 calls sent at once over a private bus on one 10,000-event file, until
//   all have answered, with the number of saves they took;
// - the first call on a file no document has open yet (read, edit, save).
#include <VellumarkApp/automation/AutomationService.h>
#include <VellumarkApp/document/TimelineDocumentController.h>
#include <VellumarkApp/document/TimelineNSDocument.h>

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/fileformat/DocumentFileWriting.h>

#include <Platform/automation/AutomationBus.h>

#include "support/BenchBus.h"
#include "support/GeneratedDocuments.h"
#include "support/OpenedDocuments.h"
#include "support/StepTiming.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDir>
#include <QEventLoop>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <optional>
#include <vector>

using namespace vellumark;

namespace {

QVariantMap addEventParameters(const QString& path, int number)
{
    return { { QStringLiteral("document"), QVariantMap { { QStringLiteral("path"), path } } },
        { QStringLiteral("title"), QStringLiteral("Added %1").arg(number) },
        { QStringLiteral("type"), qlonglong(1) },
        { QStringLiteral("date"),
            QVariantMap { { QStringLiteral("year"), 1950 + number % 50 },
                { QStringLiteral("month"), 1 + number % 12 },
                { QStringLiteral("day"), 1 + number % 28 } } } };
}

struct Fixture {
    QTemporaryDir folder;
    QString path;
    QByteArray bytes;
    std::optional<TimelineDocumentController> controller;
    std::optional<AutomationService> service;
    int saves = 0;

    // Writes the generated document to its file.
    bool write(int events)
    {
        path = QDir(folder.path()).filePath(QStringLiteral("Large.vellumark"));
        const std::unique_ptr<TimelineDocument> generated = generateddocuments::generatedDocument(events);
        bytes = composeDocument(*generated, std::nullopt, DocumentSavingOptions::standard());
        return rewrite();
    }
    bool rewrite()
    {
        try {
            writeDocumentFile(path, bytes);
        } catch (const std::exception&) {
            return false;
        }
        return true;
    }

    // A controller and service of their own, the file closed.
    void start()
    {
        registerAutomationBusTypes();
        service.reset();
        controller.reset();
        controller.emplace();
        service.emplace(*controller);
        // The clean-up's clock stands still: a document stays open between calls.
        service->autocleanup().setClock([] { return qint64(0); });
        saves = 0;
    }

    // The file opened as the program opens it, before any call.
    bool open()
    {
        start();
        return reopen();
    }
    // The same with the controller and service kept.
    bool reopen()
    {
        for (const std::shared_ptr<TimelineNSDocument>& open : controller->documents())
            controller->removeDocument(open);
        std::shared_ptr<TimelineNSDocument> document = openDocumentFile(path);
        if (!document)
            return false;
        controller->addDocument(document);
        countSaves(*document);
        return true;
    }

    void countSaves(TimelineNSDocument& document)
    {
        QObject::connect(&document, &TimelineNSDocument::savedToURL, [this] { ++saves; });
    }

    std::optional<ShortcutResponse> perform(const QString& action, const QVariantMap& parameters)
    {
        std::optional<ShortcutResponse> answer;
        if (service->perform(
                action, parameters, [&answer](const ShortcutResponse& response) { answer = response; }))
            return std::nullopt;
        while (!answer)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        return answer;
    }

    bool addEvent(int number)
    {
        const std::optional<ShortcutResponse> answer
            = perform(QStringLiteral("AddEvent"), addEventParameters(path, number));
        return answer && answer->code == 4;
    }
};

} // namespace

// One AddEvent per step on the open document; a first call, untimed, before
// the steps, so that each step is a later call.
static void BM_AppAutomationAddEvent(benchmark::State& state)
{
    Fixture fixture;
    if (!fixture.write(int(state.range(0))) || !fixture.open()) {
        state.SkipWithError("the generated document did not open");
        return;
    }
    int number = 0;
    if (!fixture.addEvent(number++)) {
        state.SkipWithError("the first call failed");
        return;
    }
    StepTimes steps;
    for (auto _ : state) {
        const StepTimes::Mark start = StepTimes::now();
        const bool added = fixture.addEvent(number++);
        steps.add(state, start);
        if (!added) {
            state.SkipWithError("a call failed");
            return;
        }
    }
    steps.report(state);
}
BENCHMARK(BM_AppAutomationAddEvent)
    ->Arg(10'000)
    ->Iterations(10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AppAutomationAddEvent)
    ->Arg(100'000)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// 100 AddEvent calls in a row, each sent once the one before has answered:
// one step for all of them.
static void BM_AppAutomationAddEventsInARow(benchmark::State& state)
{
    constexpr int calls = 100;
    Fixture fixture;
    if (!fixture.write(int(state.range(0)))) {
        state.SkipWithError("the generated document could not be written");
        return;
    }
    StepTimes steps;
    for (auto _ : state) {
        if (!fixture.rewrite() || !fixture.open()) {
            state.SkipWithError("the generated document did not open");
            return;
        }
        const StepTimes::Mark start = StepTimes::now();
        for (int number = 0; number < calls; ++number) {
            if (!fixture.addEvent(number)) {
                state.SkipWithError("a call failed");
                return;
            }
        }
        steps.add(state, start);
    }
    steps.report(state);
}
BENCHMARK(BM_AppAutomationAddEventsInARow)
    ->Arg(100'000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

namespace {

QDBusMessage addEventMessage(const QString& path, int number)
{
    QDBusMessage message = QDBusMessage::createMethodCall(
        automationServiceName, automationObjectPath, automationInterfaceName, QStringLiteral("Perform"));
    message.setArguments(
        { QStringLiteral("AddEvent"), QVariant(busAutomationMap(addEventParameters(path, number))) });
    return message;
}

} // namespace

// 10 AddEvent calls sent at once over a private bus on one file, the
// document open: one step until the last has answered; saves_* counts the
// saves of the file they took.
static void BM_AppAutomationAddEventsAtOnce(benchmark::State& state)
{
    constexpr int calls = 10;
    BenchBus bus;
    if (!bus.isRunning()) {
        state.SkipWithError(bus.failure());
        return;
    }
    Fixture fixture;
    if (!fixture.write(int(state.range(0)))) {
        state.SkipWithError("the generated document could not be written");
        return;
    }
    fixture.start();
    QDBusConnection serviceConnection = bus.connect(QStringLiteral("vellumark-bench-service"));
    if (!fixture.service->registerOn(serviceConnection)) {
        state.SkipWithError("the automation service could not take its name on the bus");
        return;
    }
    QDBusConnection client = bus.connect(QStringLiteral("vellumark-bench-client"));
    StepTimes steps;
    StepTimes saves;
    int number = 0;
    for (auto _ : state) {
        if (!fixture.rewrite() || !fixture.reopen()) {
            state.SkipWithError("the generated document did not open");
            return;
        }
        fixture.saves = 0;
        const StepTimes::Mark start = StepTimes::now();
        std::vector<QDBusPendingCall> pending;
        for (int call = 0; call < calls; ++call)
            pending.push_back(client.asyncCall(addEventMessage(fixture.path, number++), 600000));
        int failed = 0;
        for (QDBusPendingCall& call : pending) {
            if (!call.isFinished()) {
                QEventLoop loop;
                QDBusPendingCallWatcher watcher(call);
                QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, &QEventLoop::quit);
                if (!call.isFinished())
                    loop.exec();
            }
            const QDBusMessage reply = call.reply();
            if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().value(0).toInt() != 4)
                ++failed;
        }
        steps.add(state, start);
        saves.add(double(fixture.saves) / 1000);
        if (failed) {
            state.SkipWithError("a call failed");
            return;
        }
    }
    steps.report(state);
    // In thousandths of the reported unit: the counters are plain counts of saves.
    saves.report(state, "saves_");
}
BENCHMARK(BM_AppAutomationAddEventsAtOnce)
    ->Arg(10'000)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The first AddEvent on a file no document has open: the reading, the edit
// and the save, each step on a controller of its own.
static void BM_AppAutomationFirstCallOnClosedFile(benchmark::State& state)
{
    Fixture fixture;
    if (!fixture.write(int(state.range(0)))) {
        state.SkipWithError("the generated document could not be written");
        return;
    }
    StepTimes steps;
    int number = 0;
    for (auto _ : state) {
        if (!fixture.rewrite()) {
            state.SkipWithError("the generated document could not be written");
            return;
        }
        fixture.start();
        const StepTimes::Mark start = StepTimes::now();
        const bool added = fixture.addEvent(number++);
        steps.add(state, start);
        if (!added) {
            state.SkipWithError("the call failed");
            return;
        }
    }
    steps.report(state);
}
BENCHMARK(BM_AppAutomationFirstCallOnClosedFile)
    ->Arg(10'000)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AppAutomationFirstCallOnClosedFile)
    ->Arg(100'000)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
