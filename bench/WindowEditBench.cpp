// A title edit committed in a window showing a 100,000-event document read
// from its file: the commit with everything the window keeps live beside the
// document (its layout, the view, the selection's followers), then the pass
// and the redrawn canvas (to_drawn_*). Each edit is undone outside the
// timing. Goal: the commit under 1 ms, first and slowest too. Shapes: 0, a
// document as the application saves it; 1, one written elsewhere.
#include <VellumarkApp/timeline/TimelineBodyNSView.h>
#include <VellumarkApp/timeline/TimelineView.h>
#include <VellumarkApp/window/TimelineNSViewController.h>

#include <VellumarkCore/document/ChangeRouter.h>
#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/layout/Layout.h>

#include <QvAppKitExtensions/views/CocoaView.h>

#include "support/ForeignDocuments.h"
#include "support/StepTiming.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <memory>

using namespace vellumark;

namespace {

void BM_TitleEditCommitInWindow(benchmark::State& state)
{
    const auto router = std::make_shared<ChangeRouter>();
    const std::shared_ptr<EditingContext> ec
        = EditingContext::forDocument(std::shared_ptr<TimelineDocument>(foreigndocuments::openedDocument(
            foreigndocuments::shapeArgument(state.range(1)), int(state.range(0)), router)));
    std::optional<DocumentUndoRecord> lastRecord;
    const Subscription undo = router->publisher<DocumentChange>().subscribe(
        [&lastRecord](const DocumentChange& change) { lastRecord = change.makeUndoRecord(); });
    TimelineNSViewController controller(ec);
    controller.resize(1400, 900);
    controller.show();
    TimelineView& view = *controller.timelineView();
    view.setPendingRestorableState({});
    for (int turn = 0;
         turn < 200 && view.layoutStatus().kind != TimelineView::LayoutStatus::Kind::fullyOperational; ++turn)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    QWidget* canvas = view.bodyView();
    canvas->repaint();
    QApplication::processEvents();

    // The event in the middle of the document's order, selected as when its title is edited.
    const DocumentElementID<Event> target = ec->doc().events()[ec->doc().events().size() / 2].id;
    Selection selection;
    selection.selectedItems.insert(Selection::SelectedItem::event(target));
    ec->setSel(selection);
    QApplication::processEvents();

    StepTimes commit;
    StepTimes drawn;
    int n = 0;
    for (auto _ : state) {
        const StepTimes::Mark start = StepTimes::now();
        ec->doc().update(QStringLiteral("Rename"), [&](TimelineDocument::Mutation& m) {
            m.updateEvent(target, [&](Event& e) { e.title = RichText::fromString(QString::number(++n)); });
        });
        commit.add(state, start);
        view.layoutSubtreeIfNeeded();
        canvas->repaint();
        drawn.add(start);
        ec->doc().applyUndo(lastRecord);
        lastRecord.reset();
        view.layoutSubtreeIfNeeded();
        QApplication::processEvents();
    }
    commit.report(state);
    drawn.report(state, "to_drawn_");
}
BENCHMARK(BM_TitleEditCommitInWindow)
    ->ArgNames({ "events", "shape" })
    ->Args({ 100'000, 0 })
    ->Args({ 100'000, 1 })
    ->Iterations(20)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

} // namespace
