#include "support/ThreadClock.h"

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/editing/DataDrivenEditingHost.h>
#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/editing/actions/SectionManagementActions.h>
#include <VellumarkCore/elements/DocumentChange.h>
#include <VellumarkCore/elements/DocumentCheckProblemHandling.h>
#include <VellumarkCore/layout/Layout.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace {

using namespace vellumark;
using SectionID = DocumentElementID<Section>;

constexpr int sectionCount = 1000;
constexpr int eventCount = 100000;
constexpr int tracksPerSection = 4;

SectionID sectionNumber(int i)
{
    return SectionID(QStringLiteral("S%1").arg(i + 1));
}

// 1,000 top-level sections, headers on the left, each holding 100 events
// going round four tracks; checked as an opened document is, and laid out
// once, with every committed change kept for undo.
struct SectionsWindow {
    SectionsWindow()
    {
        auto document = TimelineDocument::build([](TimelineDocument::Mutation& m) {
            m.updateTheme([](DocumentTheme& theme) {
                theme.documentStyle.toplevelSectionHeaderStyle = ToplevelSectionHeaderStyle::headerOnLeft;
            });
            for (int s = 0; s < sectionCount; ++s) {
                Section section;
                section.id = sectionNumber(s);
                section.title = RichText::fromString(QStringLiteral("Section %1").arg(s + 1));
                section.track = s * (tracksPerSection + 1);
                m.addOrReplace(section);
            }
            QHash<DocumentElementID<Event>, Event> events;
            events.reserve(eventCount);
            for (int i = 0; i < eventCount; ++i) {
                const int s = i % sectionCount;
                const DateValue day(2000 + (i / sectionCount) % 20, 1 + i % 12, 1 + i % 28);
                Event event = Event::make(
                    DocumentElementID<Event>(QStringLiteral("E%1").arg(i + 1)), sectionNumber(s), day, day);
                event.title = RichText::fromString(QStringLiteral("Item %1").arg(i % 1000));
                event.track = s * (tracksPerSection + 1) + 1 + (i / sectionCount) % tracksPerSection;
                events.insert(event.id, std::move(event));
            }
            m.doc().setEvents(events);
        });
        DocumentCheckProblemHandling problems = DocumentCheckProblemHandling::makeSilent();
        document->checkAndFixup(problems);
        ec = EditingContext::create(true);
        ec->reload(*document, EditingContext::ReloadType::regularDocument());
        layout().performLayout();
        undo = ec->doc().changeRouter()->publisher<DocumentChange>().subscribe(
            [this](const DocumentChange& change) { lastRecord = change.makeUndoRecord(); });
    }

    Layout& layout() const { return *ec->wholeLayout(); }
    SectionManagementActions actions() const { return SectionManagementActions(ec, host); }
    void undoLast()
    {
        ec->doc().applyUndo(lastRecord);
        lastRecord.reset();
        layout().performLayout();
    }
    // The edit and the next layout pass, on this thread's processor clock;
    // `wall` gets the same on the wall clock.
    double timed(const std::function<void()>& edit, double* wall = nullptr) const
    {
        const auto wallStart = std::chrono::steady_clock::now();
        const double start = threadSeconds();
        edit();
        layout().performLayout();
        const double seconds = threadSeconds() - start;
        if (wall)
            *wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        return seconds;
    }

    std::shared_ptr<EditingContext> ec;
    std::shared_ptr<DataDrivenEditingHost> host = std::make_shared<DataDrivenEditingHost>();
    std::optional<DocumentUndoRecord> lastRecord;
    Subscription undo;
};

// A section command and its layout pass, beside a title edit of one section
// and its layout pass on the same document; each undone outside the timing.
// `ratio` is the command's time over the title edit's (goal: 1.5 at most);
// `wall_ratio` the same on the wall clock. First, median and slowest of
// each, in milliseconds.
void reportSpread(benchmark::State& state, const char* name, std::vector<double> seconds)
{
    if (seconds.empty())
        return;
    const double first = seconds.front();
    std::sort(seconds.begin(), seconds.end());
    state.counters[std::string(name) + "_first_ms"] = first * 1e3;
    state.counters[std::string(name) + "_median_ms"] = seconds[seconds.size() / 2] * 1e3;
    state.counters[std::string(name) + "_slowest_ms"] = seconds.back() * 1e3;
}

void besideTitleEdit(benchmark::State& state, const std::function<void(SectionsWindow&, int)>& command)
{
    SectionsWindow window;
    double commandSeconds = 0;
    double titleSeconds = 0;
    double commandWall = 0;
    double titleWall = 0;
    std::vector<double> commandTimes;
    std::vector<double> titleTimes;
    std::vector<double> commandWalls;
    std::vector<double> titleWalls;
    int round = 0;
    for (auto _ : state) {
        const int s = 2 * (round++ % (sectionCount / 2 - 1));
        const qsizetype before = window.ec->doc().sections().count();
        double wall = 0;
        const double ours = window.timed([&] { command(window, s); }, &wall);
        commandTimes.push_back(ours);
        commandWalls.push_back(wall);
        commandWall += wall;
        if (window.ec->doc().sections().count() == before)
            state.SkipWithError("the command changed no section");
        window.undoLast();
        const double title = window.timed(
            [&] {
                window.ec->doc().update(
                    QStringLiteral("Change Title"), [s](const TimelineDocument::Mutation& m) {
                        m.updateSection(sectionNumber(s), [](Section& section) {
                            section.title = RichText::fromString(QStringLiteral("Renamed"));
                        });
                    });
            },
            &wall);
        titleSeconds += title;
        titleTimes.push_back(title);
        titleWalls.push_back(wall);
        titleWall += wall;
        window.undoLast();
        commandSeconds += ours;
        state.SetIterationTime(ours);
    }
    state.counters["title_edit_ms"]
        = benchmark::Counter(titleSeconds * 1e3, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = titleSeconds > 0 ? commandSeconds / titleSeconds : 0;
    state.counters["wall_ratio"] = titleWall > 0 ? commandWall / titleWall : 0;
    reportSpread(state, "command", commandTimes);
    reportSpread(state, "title", titleTimes);
    reportSpread(state, "command_wall", commandWalls);
    reportSpread(state, "title_wall", titleWalls);
}

// One section's four tracks become four subsections.
void BM_DivideOneSection(benchmark::State& state)
{
    besideTitleEdit(state, [](SectionsWindow& window, int s) {
        window.actions().divideSections(QList<SectionID> { sectionNumber(s) });
    });
}
BENCHMARK(BM_DivideOneSection)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// Two neighbouring sections become one.
void BM_MergeTwoSections(benchmark::State& state)
{
    besideTitleEdit(state, [](SectionsWindow& window, int s) {
        window.actions().mergeSections({ sectionNumber(s), sectionNumber(s + 1) });
    });
}
BENCHMARK(BM_MergeTwoSections)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
