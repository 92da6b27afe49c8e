#include "support/RealisticDocuments.h"

#include <VellumarkApp/inspector/InspectorVC.h>

#include <VellumarkInspector/PropertyAccess.h>

#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/layout/Layout.h>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace vellumark;

// An editable, laid-out context over the realistic document.
std::shared_ptr<EditingContext> openContext(int events)
{
    const auto doc = realisticdocuments::realisticDocument(events);
    auto ec = EditingContext::create(true);
    ec->reload(*doc, EditingContext::ReloadType::regularDocument());
    dynamic_cast<Layout&>(ec->layout()).performLayout();
    return ec;
}

// `count` events from `first` on, every `step`-th in document order.
Selection everyNth(const EditingContext& ec, qsizetype first, qsizetype step, qsizetype count)
{
    Selection selection;
    const auto& events = ec.doc().events();
    for (qsizetype i = first; i < events.size() && selection.selectedItems.size() < count; i += step)
        selection.selectedItems.insert(Selection::SelectedItem::event(events[i].id));
    return selection;
}

// A selection change that keeps the offered groups ("1000 Events"): the
// column recomputes the groups and updates every panel of the event group
// in place. Goal: under 16 ms with 1,000 of 100,000 events selected.
void BM_InspectorSelectionChangeWithinGroup(benchmark::State& state)
{
    const auto ec = openContext(int(state.range(0)));
    InspectorVC column(ec, nullptr);
    column.resize(260, 800);
    column.show();
    const qsizetype step = ec->doc().events().size() / 2000;
    const Selection selections[] = { everyNth(*ec, 0, step, 1000), everyNth(*ec, 1, step, 1000) };
    ec->setSel(selections[0]);
    column.updateModules();
    int turn = 0;
    for (auto _ : state) {
        turn = 1 - turn;
        ec->setSel(selections[turn]);
        column.updateModules();
    }
    state.counters["panels"] = double(column.realizedModules().size());
}
BENCHMARK(BM_InspectorSelectionChangeWithinGroup)->Arg(100'000)->Unit(benchmark::kMillisecond);

// Reading one style field across the selected events: one lookup and one
// comparison per event, so linear in the selection.
void BM_InspectorStyleReadAcrossSelection(benchmark::State& state)
{
    static const auto ec = openContext(20'000);
    const Selection selection = everyNth(*ec, 0, 1, state.range(0));
    ec->setSel(selection);
    const auto color = DocumentProperty<ColorChoice>::eventStyle(&EventStyle::baseTextColor);
    for (auto _ : state)
        benchmark::DoNotOptimize(PropertyAccess::value(*ec, color));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_InspectorStyleReadAcrossSelection)
    ->Arg(1'000)
    ->Arg(10'000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMicrosecond);

} // namespace
