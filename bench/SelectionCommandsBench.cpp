#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/editing/DataDrivenEditingHost.h>
#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/editing/actions/SelectionActions.h>
#include <VellumarkCore/layout/Layout.h>

#include "support/ThreadClock.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QHash>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace vellumark;

constexpr int topLevelSections = 100;
constexpr int subsectionsEach = 9;

// 1,000 sections (100 top-level ones of 9 subsections each) holding the
// events, one-week spans spread over the subsections and ten years.
std::unique_ptr<TimelineDocument> sectionedDocument(int events)
{
    return TimelineDocument::build([events](TimelineDocument::Mutation& m) {
        QList<DocumentElementID<Section>> leaves;
        for (int top = 0; top < topLevelSections; ++top) {
            Section parent;
            parent.id = DocumentElementID<Section>(QStringLiteral("S%1").arg(top));
            parent.title = RichText::fromString(QStringLiteral("Section %1").arg(top));
            m.addOrReplace(parent);
            for (int sub = 0; sub < subsectionsEach; ++sub) {
                Section child;
                child.id = DocumentElementID<Section>(QStringLiteral("S%1.%2").arg(top).arg(sub));
                child.title = RichText::fromString(QStringLiteral("Part %1").arg(sub));
                child.parentID = parent.id;
                leaves.append(m.addOrReplace(child));
            }
        }
        QHash<DocumentElementID<Event>, Event> byID;
        byID.reserve(events);
        for (int i = 0; i < events; ++i) {
            const DateValue start(2010 + i % 10, 1 + i % 12, 1 + i % 21);
            Event event = Event::make(DocumentElementID<Event>(QStringLiteral("E%1").arg(i)),
                leaves[i % leaves.size()], start, DateValue(start.year(), start.month(), start.day() + 7));
            event.title = RichText::fromString(QStringLiteral("Event %1").arg(i));
            byID.insert(event.id, std::move(event));
        }
        m.doc().setEvents(byID);
    });
}

// An editable window over the document, laid out once.
struct SectionedWindow {
    explicit SectionedWindow(int events)
    {
        const auto doc = sectionedDocument(events);
        ec = EditingContext::create(true);
        ec->reload(*doc, EditingContext::ReloadType::regularDocument());
        dynamic_cast<Layout&>(ec->layout()).performLayout();
    }
    SelectionActions actions() const { return SelectionActions(ec, host); }

    std::shared_ptr<EditingContext> ec;
    std::shared_ptr<DataDrivenEditingHost> host = std::make_shared<DataDrivenEditingHost>();
};

// The calling thread's page faults so far (minor ones: fresh memory mapped in).
long threadPageFaults()
{
    rusage usage {};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

// Times the command alone (the selection it starts from is set outside the
// timing) and reports the first, median and slowest iteration; the same in
// the thread's processor time (page faults included, other load on a shared
// machine not) as *_cpu_ms, and the page faults the command took as
// *_faults. The event loop's turn after the command, where work it left for
// later runs (the font row's update), is timed apart as turn_*.
void timeCommand(benchmark::State& state, const std::function<void()>& prepare,
    const std::function<void()>& command, const std::function<qsizetype()>& selectedCount)
{
    std::vector<double> milliseconds;
    std::vector<double> cpuMilliseconds;
    std::vector<double> faults;
    std::vector<double> turnMilliseconds;
    std::vector<double> turnCpuMilliseconds;
    for (auto _ : state) {
        prepare();
        QCoreApplication::sendPostedEvents();
        const long faultsStart = threadPageFaults();
        const double cpuStart = threadSeconds();
        const auto start = std::chrono::steady_clock::now();
        command();
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        cpuMilliseconds.push_back((threadSeconds() - cpuStart) * 1000);
        faults.push_back(double(threadPageFaults() - faultsStart));
        state.SetIterationTime(elapsed.count());
        milliseconds.push_back(elapsed.count() * 1000);

        const double turnCpuStart = threadSeconds();
        const auto turnStart = std::chrono::steady_clock::now();
        QCoreApplication::sendPostedEvents();
        const std::chrono::duration<double> turn = std::chrono::steady_clock::now() - turnStart;
        turnCpuMilliseconds.push_back((threadSeconds() - turnCpuStart) * 1000);
        turnMilliseconds.push_back(turn.count() * 1000);
    }
    if (milliseconds.empty())
        return;
    state.counters["selected"] = double(selectedCount());
    const auto report = [&](std::vector<double> figures, const std::string& name) {
        state.counters["first" + name] = figures.front();
        std::sort(figures.begin(), figures.end());
        state.counters["median" + name] = figures[figures.size() / 2];
        state.counters["slowest" + name] = figures.back();
    };
    report(std::move(milliseconds), "_ms");
    report(std::move(cpuMilliseconds), "_cpu_ms");
    report(std::move(faults), "_faults");
    report(std::move(turnMilliseconds), "_turn_ms");
    report(std::move(turnCpuMilliseconds), "_turn_cpu_ms");
}

// With a second argument of 1, the inspector's font row is showing: it
// subscribes to the font selection, which follows every new selection.
struct FontRow {
    FontRow(const EditingContext& ec, bool showing)
    {
        if (showing)
            subscription = ec.fontSelPublisher().subscribe([this](const FontSelection& fonts) {
                shown = fonts.selectedFont.multiple;
                ++updates;
            });
    }
    Subscription subscription;
    bool shown = false;
    int updates = 0;
};

// "Select All Events": every event of the last layout pass. Goal: under 50 ms.
void BM_SelectAllEvents(benchmark::State& state)
{
    SectionedWindow window(int(state.range(0)));
    const FontRow fontRow(*window.ec, state.range(1) != 0);
    timeCommand(
        state, [&] { window.ec->setSel(Selection()); }, [&] { window.actions().selectAllEvents(); },
        [&] { return window.ec->sel().eventCount(); });
    state.counters["font_row_updates"] = fontRow.updates;
}
BENCHMARK(BM_SelectAllEvents)
    ->Args({ 100000, 0 })
    ->Args({ 100000, 1 })
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(15);

// "Select Events in Selected Sections" with every top-level section
// selected: the section tree walked and every event taken. Goal: under 50 ms.
void BM_SelectEventsInSelectedSections(benchmark::State& state)
{
    SectionedWindow window(int(state.range(0)));
    const FontRow fontRow(*window.ec, state.range(1) != 0);
    Selection sections;
    for (int top = 0; top < topLevelSections; ++top)
        sections.selectedItems.insert(
            Selection::SelectedItem::section(DocumentElementID<Section>(QStringLiteral("S%1").arg(top))));
    timeCommand(
        state, [&] { window.ec->setSel(sections); },
        [&] {
            if (!window.actions().selectEventsInSelectedSections())
                state.SkipWithError("no events selected");
        },
        [&] { return window.ec->sel().eventCount(); });
    state.counters["font_row_updates"] = fontRow.updates;
}
BENCHMARK(BM_SelectEventsInSelectedSections)
    ->Args({ 100000, 0 })
    ->Args({ 100000, 1 })
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(15);

} // namespace
