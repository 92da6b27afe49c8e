#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/layout/Layout.h>

#include "support/RealisticDocuments.h"
#include "support/ThreadClock.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace vellumark;
using realisticdocuments::eventIDText;
using realisticdocuments::realisticDocument;

// A document whose committed changes are turned into undo records, as the
// document window registers them; with a live layout when asked, which
// follows every change as the window's does.
struct UndoableDocument {
    UndoableDocument(int count, bool withLayout)
        : doc(realisticDocument(count, router))
    {
        undoRegistration.handle<DocumentChange>(
            [this](const DocumentChange& change) { lastRecord = change.makeUndoRecord(); });
        if (withLayout) {
            layout = std::make_unique<Layout>(doc);
            layout->performLayout();
        }
    }

    std::shared_ptr<ChangeRouter> router = std::make_shared<ChangeRouter>();
    std::shared_ptr<TimelineDocument> doc;
    ChangePort undoRegistration { QStringLiteral("NSDocument"), router };
    std::optional<DocumentUndoRecord> lastRecord;
    std::unique_ptr<Layout> layout;
};

qsizetype freshlyPlacedCount(const std::shared_ptr<TimelineDocument>& doc)
{
    Layout fresh(doc);
    fresh.performLayout();
    return fresh.positionedEventCount();
}

// The event a title edit changes: one in the middle of the identifiers.
DocumentElementID<Event> middleEvent(int count)
{
    return DocumentElementID<Event>(eventIDText(count / 2 + 1));
}

void retitle(TimelineDocument& doc, const DocumentElementID<Event>& target, int n)
{
    doc.update(QStringLiteral("Rename"), [&](TimelineDocument::Mutation& m) {
        m.updateEvent(target, [&](Event& e) { e.title = RichText::fromString(QString::number(n)); });
    });
}

// One title edit committed, and then undone, each timed on its own: both
// must stay the same from a thousand events to a hundred thousand. The
// second argument gives the document a live layout (not passed again: the
// pass is timed by BM_CommitAndPass).
void BM_CommitTitleEdit(benchmark::State& state)
{
    UndoableDocument undoable(int(state.range(0)), state.range(1) != 0);
    const auto target = middleEvent(int(state.range(0)));
    int n = 0;
    for (auto _ : state) {
        const double start = threadSeconds();
        retitle(*undoable.doc, target, ++n);
        state.SetIterationTime(threadSeconds() - start);
        undoable.doc->applyUndo(undoable.lastRecord);
    }
    state.SetLabel(state.range(1) ? "live layout" : "no layout");
}
BENCHMARK(BM_CommitTitleEdit)
    ->ArgsProduct({ { 1000, 10000, 100000 }, { 0, 1 } })
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

void BM_UndoTitleEdit(benchmark::State& state)
{
    UndoableDocument undoable(int(state.range(0)), state.range(1) != 0);
    const auto target = middleEvent(int(state.range(0)));
    const QString original = undoable.doc->events().lookup(target)->title.string();
    int n = 0;
    for (auto _ : state) {
        retitle(*undoable.doc, target, ++n);
        const double start = threadSeconds();
        undoable.doc->applyUndo(undoable.lastRecord);
        state.SetIterationTime(threadSeconds() - start);
    }
    if (undoable.doc->events().lookup(target)->title.string() != original)
        state.SkipWithError("the undo did not restore the event");
    state.SetLabel(state.range(1) ? "live layout" : "no layout");
}
BENCHMARK(BM_UndoTitleEdit)
    ->ArgsProduct({ { 1000, 10000, 100000 }, { 0, 1 } })
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// What the user waits for after a keystroke: the commit of a title edit and
// the layout pass after it, timed together. cold_pass_ms: the same pass
// with every cache dropped, beside it.
void BM_CommitAndPass(benchmark::State& state)
{
    UndoableDocument undoable(int(state.range(0)), true);
    const auto target = middleEvent(int(state.range(0)));
    int n = 0;
    for (auto _ : state) {
        const double start = threadSeconds();
        retitle(*undoable.doc, target, ++n);
        undoable.layout->performLayout();
        state.SetIterationTime(threadSeconds() - start);
    }
    // Events in collapsed sections are not placed: a fresh layout tells how
    // many are.
    if (undoable.layout->positionedEventCount() != freshlyPlacedCount(undoable.doc))
        state.SkipWithError("the pass placed other events than a fresh one");
    const double start = threadSeconds();
    undoable.layout->relayoutFromScratch();
    state.counters["cold_pass_ms"] = (threadSeconds() - start) * 1e3;
}
BENCHMARK(BM_CommitAndPass)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// A later day (past the 28th, the first of the next month): keeps the
// order of any two days, so an end stays after its start.
DateValue nextDay(DateValue day)
{
    if (day.day() < 28)
        return DateValue(day.year(), day.month(), day.day() + 1);
    if (day.month() < 12)
        return DateValue(day.year(), day.month() + 1, 1);
    return DateValue(day.year() + 1, 1, 1);
}

// One step of a drag that moves a hundred events a day later, committed,
// and the pass after it.
void BM_DragStepOfHundredEvents(benchmark::State& state)
{
    const int count = int(state.range(0));
    UndoableDocument undoable(count, true);
    QList<DocumentElementID<Event>> dragged;
    for (int i = 0; i < 100; ++i)
        dragged.append(DocumentElementID<Event>(eventIDText(count / 2 + i * 3)));
    for (auto _ : state) {
        const double start = threadSeconds();
        undoable.doc->update(QStringLiteral("Drag"), [&](TimelineDocument::Mutation& m) {
            for (const auto& id : std::as_const(dragged)) {
                m.updateEvent(id, [](Event& e) {
                    const DateValue end = nextDay(e.end);
                    e.setFixedStart(nextDay(e.date));
                    if (e.endFormula.isDateValue())
                        e.setFixedEnd(end);
                });
            }
        });
        undoable.layout->performLayout();
        state.SetIterationTime(threadSeconds() - start);
    }
    if (undoable.layout->positionedEventCount() != freshlyPlacedCount(undoable.doc))
        state.SkipWithError("the pass placed other events than a fresh one");
}
BENCHMARK(BM_DragStepOfHundredEvents)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same edit with the event moved to another day: it changes its place
// in the order and the summary's figures.
void BM_CommitAndUndoMovedEvent(benchmark::State& state)
{
    UndoableDocument undoable(int(state.range(0)), false);
    const auto target = middleEvent(int(state.range(0)));
    for (auto _ : state) {
        undoable.doc->update(QStringLiteral("Move"), [&](TimelineDocument::Mutation& m) {
            m.updateEvent(target, [&](Event& e) { e.setFixedStart(DateValue(2500, 1, 1)); });
        });
        undoable.doc->applyUndo(undoable.lastRecord);
    }
}
BENCHMARK(BM_CommitAndUndoMovedEvent)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// Every event given a start computed from its day and committed, then
// undone. The copy's events still carry days that put them in the opposite
// order, so the date recomputation hands back its events in another order
// than the edit's change lists them when folded into it. The cost per event
// (ns_per_event) must be the same at ten thousand and a hundred thousand.
void BM_CommitAndUndoEveryEventChanged(benchmark::State& state)
{
    UndoableDocument undoable(int(state.range(0)), false);
    const auto& doc = undoable.doc;
    qsizetype changed = 0;
    for (auto _ : state) {
        doc->update(QStringLiteral("Shift"), [&](TimelineDocument::Mutation& m) {
            m.transformEvents([](Event e) {
                e.dateFormula = DateFormula::adding(1, TimeUnit::day, DateFormula::fromDateValue(e.date));
                e.date = DateValue(4000 - e.date.year(), e.date.month(), e.date.day());
                return e;
            });
        });
        changed = undoable.lastRecord ? undoable.lastRecord->eventsUndo.didAdd.size() : 0;
        doc->applyUndo(undoable.lastRecord);
    }
    if (changed != state.range(0))
        state.SkipWithError("not every event was changed");
    state.counters["ns_per_event"] = benchmark::Counter(double(state.range(0)) * 1e-9,
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CommitAndUndoEveryEventChanged)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
