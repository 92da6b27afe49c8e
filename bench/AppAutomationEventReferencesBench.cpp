// Automation calls whose answers hold 100,000 event references, run through
// the program's automation service as a bus call reaches it (the parameters
// read, the document found open, the answer measured against the bus's
// limit), without the bus itself:
// - FindEvents with no test over a 100,000-event document: every event
//   answered as a reference;
// - GetDetailsFromEvents given 100,000 references that name 100 events
//   1,000 times each: the references resolved, one title per reference.
// Each call is one step: first, median and slowest.
#include <VellumarkApp/automation/AutomationService.h>
#include <VellumarkApp/document/TimelineDocumentController.h>
#include <VellumarkApp/document/TimelineNSDocument.h>

#include <VellumarkCore/automation/ShortcutEventReference.h>
#include <VellumarkCore/fileformat/DocumentFileWriting.h>

#include <Platform/automation/AutomationBus.h>

#include "support/GeneratedDocuments.h"
#include "support/OpenedDocuments.h"
#include "support/StepTiming.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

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
