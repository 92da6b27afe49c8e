#include "support/RealisticDocuments.h"

#include <VellumarkCore/editing/DataDrivenEditingHost.h>
#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/editing/actions/FilterActions.h>
#include <VellumarkCore/editing/actions/NudgeActions.h>
#include <VellumarkCore/elements/DocumentChange.h>
#include <VellumarkCore/layout/Layout.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

namespace {

using namespace vellumark;

// An editable, laid-out window over the realistic document, keeping the
// undo record of the latest commit.
struct Window {
    explicit Window(int count)
    {
        const auto doc = realisticdocuments::realisticDocument(count);
        ec = EditingContext::create(true);
        ec->reload(*doc, EditingContext::ReloadType::regularDocument());
        layout().performLayout();
        undo = ec->doc().changeRouter()->publisher<DocumentChange>().subscribe(
            [this](const DocumentChange& change) { lastRecord = change.makeUndoRecord(); });
    }

    Layout& layout() const { return dynamic_cast<Layout&>(ec->layout()); }

    // `count` placed events spread evenly over the placed ones.
    void selectPlaced(int count) const
    {
        QList<Selection::EventID> placed;
        for (const Event& event : ec->doc().events()) {
            if (ec->layout().positionedEvent(event.id))
                placed.append(event.id);
        }
        Selection selection;
        const qsizetype step = std::max<qsizetype>(1, placed.size() / count);
        for (qsizetype i = 0; i < placed.size() && selection.selectedItems.size() < count; i += step)
            selection.selectedItems.insert(Selection::SelectedItem::event(placed[i]));
        ec->setSel(selection);
    }

    std::shared_ptr<EditingContext> ec;
    std::shared_ptr<DataDrivenEditingHost> host = std::make_shared<DataDrivenEditingHost>();
    std::optional<DocumentUndoRecord> lastRecord;
    Subscription undo;
};

// One right-arrow press with 10,000 of the events selected: the clipping,
// the new dates, the commit and the track map the commit rebuilds. Undone
// and laid out again outside the timing. Goal: under 100 ms.
void BM_NudgeTenThousandSelectedEvents(benchmark::State& state)
{
    Window window(int(state.range(0)));
    window.selectPlaced(10000);
    state.counters["selected"] = double(window.ec->sel().eventCount());
    for (auto _ : state) {
        NudgeActions(window.ec, window.host)
            .nudgeEventsHorizontally(HorizontalEventNudge::oneDayForward, NudgeActions::MoveWhat::both,
                EventInjectionTrackPolicy::createNewTrackToAvoidSpanOverlap);
        state.PauseTiming();
        if (!window.lastRecord)
            state.SkipWithError("nothing was committed");
        window.ec->doc().applyUndo(window.lastRecord);
        window.lastRecord.reset();
        window.layout().performLayout();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_NudgeTenThousandSelectedEvents)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(10);

// Arrow presses one after another, as a user steps events along: right,
// left, right ... with the layout pass between presses outside the timing.
// Unlike the case above, no undo rebuilds the track map between presses.
void BM_NudgeTenThousandSelectedEventsRepeatedly(benchmark::State& state)
{
    Window window(int(state.range(0)));
    window.selectPlaced(10000);
    state.counters["selected"] = double(window.ec->sel().eventCount());
    bool back = false;
    for (auto _ : state) {
        NudgeActions(window.ec, window.host)
            .nudgeEventsHorizontally(back ? HorizontalEventNudge::oneDayBack : HorizontalEventNudge::oneDayForward,
                NudgeActions::MoveWhat::both, EventInjectionTrackPolicy::createNewTrackToAvoidSpanOverlap);
        state.PauseTiming();
        if (!window.lastRecord)
            state.SkipWithError("nothing was committed");
        window.lastRecord.reset();
        window.layout().performLayout();
        back = !back;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_NudgeTenThousandSelectedEventsRepeatedly)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(10);

// A new filter text up to the new layout: parse, store, rebuild the track
// map, lay out. Goal: within 1.5 times the plain pass below. A keystroke
// while typing: the texts' search keys were made by the filter before it
// (one untimed change first); the first filter of a document is below.
void BM_FilterChangeToNewLayout(benchmark::State& state)
{
    Window window(int(state.range(0)));
    const auto setFilter = [&](bool odd) {
        FilterActions(window.ec, window.host)
            .setFilterText(odd ? QStringLiteral("-zzz") : QStringLiteral("-yyy"), true);
        window.layout().performLayout();
    };
    setFilter(true);
    bool odd = false;
    for (auto _ : state) {
        setFilter(odd);
        odd = !odd;
    }
}
BENCHMARK(BM_FilterChangeToNewLayout)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(10);

// The first filter on a newly opened document, which makes the search keys
// of every text it looks into.
void BM_FirstFilterChangeToNewLayout(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto window = std::make_unique<Window>(int(state.range(0)));
        state.ResumeTiming();
        FilterActions(window->ec, window->host).setFilterText(QStringLiteral("-yyy"), true);
        window->layout().performLayout();
        state.PauseTiming();
        window.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstFilterChangeToNewLayout)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The plain pass beside it: everything invalidated, then laid out.
void BM_PlainLayoutPass(benchmark::State& state)
{
    Window window(int(state.range(0)));
    for (auto _ : state) {
        window.layout().invalidateLayout(Layout::LayoutInvalidations::everything);
        window.layout().performLayout();
    }
}
BENCHMARK(BM_PlainLayoutPass)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
