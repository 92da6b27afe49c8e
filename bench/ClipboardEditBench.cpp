#include <VellumarkCore/clipboard/ClipboardManager.h>
#include <VellumarkCore/clipboard/CocoaPasteboard.h>
#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/editing/DataDrivenEditingHost.h>
#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/editing/actions/CopyPasteDupeActions.h>
#include <VellumarkCore/editing/actions/DeleteActions.h>
#include <VellumarkCore/elements/DocumentChange.h>
#include <VellumarkCore/elements/DocumentCheckProblemHandling.h>
#include <VellumarkCore/layout/Layout.h>
#include <VellumarkCore/trackmap/PositionedTrack.h>

#include <VellumarkApp/timeline/TimelineBodyNSView.h>
#include <VellumarkApp/timeline/TimelineView.h>
#include <VellumarkApp/window/TimelineNSViewController.h>

#include <VellumarkCore/document/ChangeRouter.h>

#include <QvAppKitExtensions/views/CocoaView.h>

#include "support/DeferredRows.h"
#include "support/ForeignDocuments.h"
#include "support/StepTiming.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

namespace {

using namespace vellumark;

// An editable context over a document of fixed-day events without
// sections, laid out once, with every committed change kept for undo. The
// document is checked (tracks numbered) as an opened one is, unless asked
// for as it comes out of a raw build.
struct Window {
    explicit Window(int count, const QString& prefix, bool checked = true)
    {
        TimelineDocument doc;
        QHash<DocumentElementID<Event>, Event> events;
        events.reserve(count);
        for (int i = 0; i < count; ++i) {
            const DateValue day(1800 + i % 400, 1 + i % 12, 1 + i % 28);
            Event event
                = Event::make(DocumentElementID<Event>(prefix + QString::number(i)), std::nullopt, day, day);
            event.title = RichText::fromString(prefix + QString::number(i));
            events.insert(event.id, event);
        }
        doc.setEvents(events);
        if (checked) {
            DocumentCheckProblemHandling problems = DocumentCheckProblemHandling::makeSilent();
            doc.checkAndFixup(problems);
        }
        ec = EditingContext::create(true);
        ec->reload(doc, EditingContext::ReloadType::regularDocument());
        undo = ec->doc().changeRouter()->publisher<DocumentChange>().subscribe(
            [this](const DocumentChange& change) { lastRecord = change.makeUndoRecord(); });
    }

    void selectFirst(int count) const
    {
        Selection selection;
        int n = 0;
        for (const Event& event : ec->doc().events()) {
            if (n++ == count)
                break;
            selection.selectedItems.insert(Selection::SelectedItem::event(event.id));
        }
        ec->setSel(selection);
    }

    // The view scrolled to the top or past the last row: a paste without a
    // selection lands at the top of the view.
    void scrollToTop() const { host->documentViewportValue = Rect(0.0, 0.0, 1000.0, 800.0); }
    void scrollPastLastRow() const
    {
        double bottom = 0.0;
        dynamic_cast<Layout&>(ec->layout())
            .trackMap.walkPositioned({},
                [&](const PositionedTrack& track, const std::optional<Section>&) {
                    bottom = std::max(bottom, track.yrange.upperBound);
                },
                {});
        host->documentViewportValue = Rect(0.0, bottom, 1000.0, 800.0);
    }

    std::shared_ptr<EditingContext> ec;
    std::shared_ptr<DataDrivenEditingHost> host = std::make_shared<DataDrivenEditingHost>();
    std::optional<DocumentUndoRecord> lastRecord;
    Subscription undo;
};

enum class PasteWhere { end, top };

// Copy 10,000 events from one document (payload written to a pasteboard in
// memory) and paste them into a document of state.range(0) events; the
// paste is undone outside the timing. Pasted below the last row, only the
// new events are written; pasted at the top, every row below the new ones
// moves down and each of its events is written with its new number.
void copyAndPaste(benchmark::State& state, PasteWhere where, bool checked)
{
    ClipboardManager::shared() = ClipboardManager(CocoaPasteboard::newUnique());
    Window source(10000, QStringLiteral("C"));
    source.selectFirst(10000);
    Window target(int(state.range(0)), QStringLiteral("E"), checked);
    if (where == PasteWhere::end)
        target.scrollPastLastRow();
    else
        target.scrollToTop();
    for (auto _ : state) {
        CopyPasteDupeActions(source.ec, source.host).copy();
        if (!CopyPasteDupeActions(target.ec, target.host).paste(std::nullopt))
            state.SkipWithError("nothing was pasted");
        state.PauseTiming();
        target.ec->doc().applyUndo(target.lastRecord);
        target.ec->setSel({});
        state.ResumeTiming();
    }
}

// These time the copy and the paste's edit alone; what a person waits for
// (the pass and the redrawn canvas too) is BM_PasteTenThousandEventsAtTopToRedrawnCanvas.
void BM_CopyAndPasteTenThousandEvents(benchmark::State& state)
{
    copyAndPaste(state, PasteWhere::end, true);
}
BENCHMARK(BM_CopyAndPasteTenThousandEvents)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

void BM_CopyAndPasteTenThousandEventsAtTop(benchmark::State& state)
{
    copyAndPaste(state, PasteWhere::top, true);
}
BENCHMARK(BM_CopyAndPasteTenThousandEventsAtTop)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// A document never checked: no event has a number, so the first write-back
// numbers them all (undo takes the numbers away again each time).
void BM_CopyAndPasteTenThousandEventsUnnumbered(benchmark::State& state)
{
    copyAndPaste(state, PasteWhere::end, false);
}
BENCHMARK(BM_CopyAndPasteTenThousandEventsUnnumbered)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// 10,000 copied events pasted at the top of a window's view of a document
// of state.range(0) events read from its file (shape state.range(1)), up to
// the redrawn canvas: the paste's edit, the layout pass it causes and the
// repaint. Each paste is a step (first, median, slowest); settle_* is the
// rows left for the event loop's turns, laid out and drawn, and slice_* each
// of those turns (slice_slowest_ms the longest). Undone outside the timing.
// With state.range(2), each paste is the first in a window just opened on a
// document just read, pasted as soon as the window is drawn (the rows of
// the opening still being laid out in the event loop's turns); otherwise
// the pastes follow each other in one window.
void BM_PasteTenThousandEventsAtTopToRedrawnCanvas(benchmark::State& state)
{
    ClipboardManager::shared() = ClipboardManager(CocoaPasteboard::newUnique());
    Window source(10000, QStringLiteral("C"));
    source.selectFirst(10000);
    CopyPasteDupeActions(source.ec, source.host).copy();
    const bool firstAfterOpening = state.range(2) != 0;

    // One window on its own document, shown and drawn.
    struct Opened {
        explicit Opened(const benchmark::State& state)
            : ec(EditingContext::forDocument(std::shared_ptr<TimelineDocument>(
                foreigndocuments::openedDocument(foreigndocuments::shapeArgument(state.range(1)),
                    int(state.range(0)), std::make_shared<ChangeRouter>()))))
            , undo(ec->doc().changeRouter()->publisher<DocumentChange>().subscribe(
                  [this](const DocumentChange& change) { lastRecord = change.makeUndoRecord(); }))
            , controller(ec)
        {
            controller.resize(1400, 900);
            controller.show();
            TimelineView& view = *controller.timelineView();
            view.setPendingRestorableState({});
            for (int turn = 0;
                 turn < 200 && view.layoutStatus().kind != TimelineView::LayoutStatus::Kind::fullyOperational;
                 ++turn)
                QApplication::processEvents(QEventLoop::AllEvents, 5);
            view.bodyView()->repaint();
        }

        std::shared_ptr<EditingContext> ec;
        std::optional<DocumentUndoRecord> lastRecord;
        Subscription undo;
        TimelineNSViewController controller;
    };
    auto opened = std::make_unique<Opened>(state);
    if (!firstAfterOpening)
        QApplication::processEvents();

    StepTimes shown;
    StepTimes settle;
    StepTimes slices;
    for (auto _ : state) {
        if (firstAfterOpening && !opened)
            opened = std::make_unique<Opened>(state);
        TimelineView& view = *opened->controller.timelineView();
        Layout& layout = *opened->ec->wholeLayout();
        auto start = StepTimes::now();
        if (!CopyPasteDupeActions(opened->ec, opened->controller.host()).paste(std::nullopt))
            state.SkipWithError("nothing was pasted");
        // The view's passes until none is left and the window drawn, as in
        // the paste's own turn: left to the first settle turn, they would
        // be counted there.
        for (int pass = 0; pass < 10 && (pass == 0 || view.needsLayout()); ++pass)
            view.layoutSubtreeIfNeeded();
        opened->controller.repaint();
        shown.add(state, start);
        start = StepTimes::now();
        if (!runDeferredRowSlices(layout, slices))
            state.SkipWithError("the rows left out were not laid out");
        view.layoutSubtreeIfNeeded();
        view.bodyView()->repaint();
        settle.add(start);
        if (firstAfterOpening) {
            opened.reset();
            QApplication::processEvents();
            continue;
        }
        opened->ec->doc().applyUndo(opened->lastRecord);
        opened->lastRecord.reset();
        opened->ec->setSel({});
        view.layoutSubtreeIfNeeded();
        QApplication::processEvents();
    }
    shown.report(state);
    settle.report(state, "settle_");
    slices.report(state, "slice_");
}
BENCHMARK(BM_PasteTenThousandEventsAtTopToRedrawnCanvas)
    ->ArgNames({ "events", "shape", "first" })
    ->Args({ 100'000, 0, 0 })
    ->Args({ 100'000, 1, 0 })
    ->Args({ 100'000, 0, 1 })
    ->Args({ 100'000, 1, 1 })
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Delete state.range(1) selected events of a document of state.range(0)
// events; undone outside the timing.
void BM_DeleteSelectedEvents(benchmark::State& state)
{
    Window window(int(state.range(0)), QStringLiteral("E"));
    for (auto _ : state) {
        state.PauseTiming();
        window.selectFirst(int(state.range(1)));
        state.ResumeTiming();
        DeleteActions(window.ec, window.host).deleteSelectedItems(false, false);
        state.PauseTiming();
        if (window.ec->doc().events().count() != state.range(0) - state.range(1))
            state.SkipWithError("the events were not deleted");
        window.ec->doc().applyUndo(window.lastRecord);
        // The undo's own record is freed here, not by the next delete's
        // subscriber inside the timing.
        window.lastRecord.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DeleteSelectedEvents)
    ->Args({ 100000, 1000 })
    ->Args({ 100000, 10000 })
    ->Args({ 10000, 1000 })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

} // namespace
