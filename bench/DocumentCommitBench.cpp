#include <VellumarkCore/document/TimelineDocument.h>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace vellumark;

// A live document of fixed-date events in twenty sections, ten of them on
// today. Events on today are evaluated by every commit, whatever it
// changed, so their number is kept the same for every size.
std::unique_ptr<TimelineDocument> documentOf(int count, const std::shared_ptr<ChangeRouter>& router)
{
    auto doc = std::make_unique<TimelineDocument>(nullptr, nullptr, router);
    doc->update(QStringLiteral("sections"), [](TimelineDocument::Mutation& m) {
        for (int i = 0; i < 20; ++i) {
            Section section;
            section.id = DocumentElementID<Section>(QStringLiteral("S%1").arg(i));
            m.addOrReplace(section);
        }
    });
    QHash<DocumentElementID<Event>, Event> events;
    events.reserve(count);
    for (int i = 0; i < count; ++i) {
        const DateValue day(1800 + i % 400, 1 + i % 12, 1 + i % 28);
        Event event = Event::make(DocumentElementID<Event>(QStringLiteral("E%1").arg(i)),
            DocumentElementID<Section>(QStringLiteral("S%1").arg(i % 20)), day, day);
        if (i < 10)
            event.dateFormula = DateFormula::today();
        events.insert(event.id, event);
    }
    TimelineDocument loaded(doc->iconCollection(), doc->imageLoader());
    loaded.replaceContents(*doc, false);
    loaded.setEvents(events);
    doc->replaceContents(loaded, false);
    return doc;
}

// A document whose committed changes are turned into undo records, as the
// document window registers them.
struct UndoableDocument {
    explicit UndoableDocument(int count)
        : doc(documentOf(count, router))
    {
        undoRegistration.handle<DocumentChange>(
            [this](const DocumentChange& change) { lastRecord = change.makeUndoRecord(); });
    }

    std::shared_ptr<ChangeRouter> router = std::make_shared<ChangeRouter>();
    std::unique_ptr<TimelineDocument> doc;
    ChangePort undoRegistration { QStringLiteral("NSDocument"), router };
    std::optional<DocumentUndoRecord> lastRecord;
};

// One changed event committed and undone: the time must stay the same from
// a thousand events to a hundred thousand.
void BM_CommitAndUndoOneEvent(benchmark::State& state)
{
    UndoableDocument undoable(int(state.range(0)));
    const auto& doc = undoable.doc;
    std::optional<DocumentUndoRecord>& lastRecord = undoable.lastRecord;
    const DocumentElementID<Event> target(QStringLiteral("E%1").arg(state.range(0) / 2 + 1));
    int n = 0;
    for (auto _ : state) {
        doc->update(QStringLiteral("Rename"), [&](TimelineDocument::Mutation& m) {
            m.updateEvent(target, [&](Event& e) { e.title = RichText::fromString(QString::number(++n)); });
        });
        doc->applyUndo(lastRecord);
    }
    if (doc->events().lookup(target)->title.string() != QStringLiteral("E%1").arg(state.range(0) / 2 + 1))
        state.SkipWithError("the undo did not restore the event");
}
BENCHMARK(BM_CommitAndUndoOneEvent)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// The same edit with the event moved to another day: it changes its place
// in the order and the summary's figures.
void BM_CommitAndUndoMovedEvent(benchmark::State& state)
{
    UndoableDocument undoable(int(state.range(0)));
    const auto& doc = undoable.doc;
    std::optional<DocumentUndoRecord>& lastRecord = undoable.lastRecord;
    const DocumentElementID<Event> target(QStringLiteral("E%1").arg(state.range(0) / 2 + 1));
    for (auto _ : state) {
        doc->update(QStringLiteral("Move"), [&](TimelineDocument::Mutation& m) {
            m.updateEvent(target, [&](Event& e) { e.setFixedStart(DateValue(2500, 1, 1)); });
        });
        doc->applyUndo(lastRecord);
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
    UndoableDocument undoable(int(state.range(0)));
    const auto& doc = undoable.doc;
    std::optional<DocumentUndoRecord>& lastRecord = undoable.lastRecord;
    qsizetype changed = 0;
    for (auto _ : state) {
        doc->update(QStringLiteral("Shift"), [&](TimelineDocument::Mutation& m) {
            m.transformEvents([](Event e) {
                e.dateFormula = DateFormula::adding(1, TimeUnit::day, DateFormula::fromDateValue(e.date));
                e.date = DateValue(4000 - e.date.year(), e.date.month(), e.date.day());
                return e;
            });
        });
        changed = lastRecord ? lastRecord->eventsUndo.didAdd.size() : 0;
        doc->applyUndo(lastRecord);
    }
    if (changed != state.range(0))
        state.SkipWithError("not every event was changed");
    state.counters["ns_per_event"] = benchmark::Counter(double(state.range(0)) * 1e-9,
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CommitAndUndoEveryEventChanged)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
