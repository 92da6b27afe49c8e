// Automation calls whose answers hold 100,000 event references, run through
// the program's automation service as a bus call reaches it (the parameters
// read, the document found open, the answer measured against the bus's
// limit), without the bus itself:
// - FindEvents with no test over a 100,000-event document: every event
//   answered as a reference;
// - GetDetailsFromEvents given 100,000 references that name 100 events
//   1,000 times each: the references resolved, one title per reference;
// - ImportEventsFromCSV of 100,000 rows, with the main thread's longest turn.
// Each call is one step: first, median and slowest.
#include <VellumarkApp/automation/AutomationService.h>
#include <VellumarkApp/document/TimelineDocumentController.h>
#include <VellumarkApp/document/TimelineNSDocument.h>

#include <VellumarkCore/automation/ShortcutEventReference.h>
#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/fileformat/DocumentFileWriting.h>

#include <Platform/automation/AutomationBus.h>

#include "support/GeneratedDocuments.h"
#include "support/OpenedDocuments.h"
#include "support/StepTiming.h"

#include <QCoreApplication>
#include <QFile>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <optional>

using namespace vellumark;

namespace {

constexpr int documentEvents = 100000;
constexpr int references = 100000;

struct Fixture {
    QTemporaryDir folder;
    QString path;
    TimelineDocumentController controller;
    std::optional<AutomationService> service;

    // Opens the generated document in the controller; a benchmark without it is skipped.
    bool open(benchmark::State& state)
    {
        registerAutomationBusTypes();
        if (openDocument())
            return true;
        state.SkipWithError("the generated document did not open");
        return false;
    }

    bool openDocument()
    {
        path = QDir(folder.path()).filePath(QStringLiteral("Large.vellumark"));
        const std::unique_ptr<TimelineDocument> generated = generateddocuments::generatedDocument(documentEvents);
        writeDocumentFile(path, composeDocument(*generated, std::nullopt, DocumentSavingOptions::standard()));
        std::shared_ptr<TimelineNSDocument> document = openDocumentFile(path);
        if (!document)
            return false;
        controller.addDocument(document);
        service.emplace(controller);
        // The clean-up's clock stands still: the document stays open between calls.
        service->autocleanup().setClock([] { return qint64(0); });
        return true;
    }

    // Runs the action to its answer; nothing for a refused call.
    std::optional<ShortcutResponse> perform(const QString& action, const QVariantMap& parameters)
    {
        std::optional<ShortcutResponse> answer;
        if (service->perform(action, parameters, [&answer](const ShortcutResponse& response) { answer = response; }))
            return std::nullopt;
        while (!answer)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        return answer;
    }
};

void runSteps(benchmark::State& state, Fixture& fixture, const QString& action, const QVariantMap& parameters,
    const char* output)
{
    StepTimes steps;
    for (auto _ : state) {
        const StepTimes::Mark start = StepTimes::now();
        const std::optional<ShortcutResponse> answer = fixture.perform(action, parameters);
        steps.add(state, start);
        const QVariant value = answer ? answer->outputs.value(QString::fromLatin1(output)) : QVariant();
        if (!answer || answer->code != 4 || value.toList().size() != references) {
            state.SkipWithError("the call did not answer every reference");
            return;
        }
    }
    steps.report(state);
}

} // namespace

static void BM_AppAutomationFindEventsAnswersEveryEvent(benchmark::State& state)
{
    Fixture fixture;
    if (!fixture.open(state))
        return;
    runSteps(state, fixture, QStringLiteral("FindEvents"),
        { { QStringLiteral("document"), QVariantMap { { QStringLiteral("path"), fixture.path } } } },
        "events");
}
BENCHMARK(BM_AppAutomationFindEventsAnswersEveryEvent)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

static void BM_AppAutomationDetailsOfRepeatedReferences(benchmark::State& state)
{
    Fixture fixture;
    if (!fixture.open(state))
        return;
    QVariantList listed;
    listed.reserve(references);
    for (int index = 0; index < references; ++index) {
        ShortcutEvent event;
        event.identifier = shortcutEventIdentifier(fixture.path, DocumentElementID<Event>(QStringLiteral("E%1").arg(index % 100 + 1)));
        event.originFile = fixture.path;
        listed.append(shortcutEventValue(event));
    }
    runSteps(state, fixture, QStringLiteral("GetDetailsFromEvents"),
        { { QStringLiteral("events"), listed }, { QStringLiteral("property"), qlonglong(1) } }, "propertyValue");
}
BENCHMARK(BM_AppAutomationDetailsOfRepeatedReferences)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// ImportEventsFromCSV of a 100,000-row file into the 100,000-event document,
// a fresh one each step: the call's time (what the caller waits for), and the
// longest turn of the main thread while it runs (from waking to waiting
// again: the longest gap between beats of a one-millisecond timer), which is
// what a person using a window meanwhile feels.
static void BM_AppAutomationImportCSVLongestTurn(benchmark::State& state)
{
    constexpr int rows = 100000;
    QTemporaryDir csvFolder;
    const QString csvPath = QDir(csvFolder.path()).filePath(QStringLiteral("Rows.csv"));
    {
        QFile file(csvPath);
        if (!file.open(QIODevice::WriteOnly)) {
            state.SkipWithError("the CSV file could not be written");
            return;
        }
        QByteArray text = "Title,Start Date\n";
        for (int row = 0; row < rows; ++row)
            text += "Imported " + QByteArray::number(row) + ',' + QByteArray::number(1900 + row % 200) + "-0"
                + QByteArray::number(1 + row % 9) + "-1" + QByteArray::number(row % 9) + '\n';
        file.write(text);
    }
    StepTimes calls;
    StepTimes turns;
    for (auto _ : state) {
        Fixture fixture;
        if (!fixture.open(state))
            return;
        const qsizetype before = fixture.controller.documents().first()->ec().doc().events().size();
        // A heartbeat every millisecond: the longest gap between two beats
        // is the longest the loop was kept from its timers and input.
        StepTimes::Clock::time_point beat = StepTimes::Clock::now();
        double callLongest = 0;
        QTimer heartbeat;
        heartbeat.setTimerType(Qt::PreciseTimer);
        heartbeat.setInterval(1);
        QObject::connect(&heartbeat, &QTimer::timeout, [&beat, &callLongest] {
            callLongest = std::max(callLongest, StepTimes::secondsSince(beat));
            beat = StepTimes::Clock::now();
        });
        const StepTimes::Mark start = StepTimes::now();
        beat = start.wall;
        heartbeat.start();
        const std::optional<ShortcutResponse> answer = fixture.perform(QStringLiteral("ImportEventsFromCSV"),
            { { QStringLiteral("document"), QVariantMap { { QStringLiteral("path"), fixture.path } } },
                { QStringLiteral("csvFile"), QVariantMap { { QStringLiteral("path"), csvPath } } } });
        callLongest = std::max(callLongest, StepTimes::secondsSince(beat));
        heartbeat.stop();
        calls.add(state, start);
        turns.add(callLongest);
        if (!answer || answer->code != 4
            || fixture.controller.documents().first()->ec().doc().events().size() != before + rows) {
            state.SkipWithError("the import did not add every row");
            return;
        }
    }
    calls.report(state);
    turns.report(state, "turn_");
}
BENCHMARK(BM_AppAutomationImportCSVLongestTurn)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
