// A keystroke in the filter bar of a 100,000-event document, up to the
// redrawn canvas, as the window runs it: the parse, the filter applied to
// the layout (the track map built anew), the view's layout pass (the rows
// in view laid out first) and the repaint of the visible timeline. Goal:
// under 100 ms. The rows left for the idle event loop are timed apart
// (completionMs), up to the canvas redrawn with them.
#include <VellumarkApp/timeline/TimelineBodyNSView.h>
#include <VellumarkApp/timeline/TimelineView.h>
#include <VellumarkApp/window/TimelineNSViewController.h>
#include <VellumarkApp/window/inputbars/FilterEventsInputBarViewController.h>

#include <QvAppKitExtensions/views/CocoaView.h>
#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/layout/Layout.h>

#include "support/RealisticDocuments.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTextEdit>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

using namespace vellumark;

namespace {

void typeKey(QWidget* field, Qt::Key key, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(field, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(field, &release);
}

} // namespace

// Each iteration types one character and then takes it back, timing each
// keystroke to the end of the canvas repaint (two keystrokes an iteration).
static void BM_FilterBarKeystrokeToRedrawnCanvas(benchmark::State& state)
{
    const auto doc = realisticdocuments::realisticDocument(int(state.range(0)));
    const std::shared_ptr<EditingContext> ec = EditingContext::create(true);
    ec->reload(*doc, EditingContext::ReloadType::regularDocument());

    TimelineNSViewController controller(ec);
    controller.resize(1400, 900);
    controller.show();
    TimelineView& view = *controller.timelineView();
    // As a window opening with no saved display state: the view's layout
    // passes then run the document's.
    view.setPendingRestorableState({});
    // The view becomes operational once laid out with a width; bounded so
    // that a run without it still measures the filter and the layout pass.
    for (int turn = 0;
         turn < 200 && view.layoutStatus().kind != TimelineView::LayoutStatus::Kind::fullyOperational; ++turn)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    FilterEventsInputBarViewController* bar = controller.filterBar(false);
    while (controller.commandBarViewController() != bar || controller.inputBarTransitioning())
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    QTextEdit* field = bar->textView();
    field->setFocus();
    QWidget* canvas = view.bodyView();
    Layout& layout = *ec->wholeLayout();
    canvas->repaint();
    QApplication::processEvents();

    using Clock = std::chrono::steady_clock;
    const auto seconds
        = [](Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); };
    double completion = 0;
    double slowest = 0;
    long keystrokes = 0;
    bool laidOut = true;
    const auto keystroke = [&](Qt::Key key, const QString& text) {
        // No event loop turn here: that is where the rows left out go.
        auto start = Clock::now();
        typeKey(field, key, text);
        view.layoutSubtreeIfNeeded();
        canvas->repaint();
        const double shown = seconds(start);
        laidOut = laidOut && layout.layoutInvalidations().rawValue == 0;
        start = Clock::now();
        for (int turn = 0; turn < 100 && layout.hasDeferredRows(); ++turn)
            QApplication::processEvents();
        if (layout.hasDeferredRows())
            layout.performLayout();
        view.layoutSubtreeIfNeeded();
        canvas->repaint();
        completion += seconds(start);
        slowest = std::max(slowest, shown);
        ++keystrokes;
        return shown;
    };
    for (auto _ : state) {
        double shown = keystroke(Qt::Key_A, QStringLiteral("a"));
        shown += keystroke(Qt::Key_Backspace, QString());
        state.SetIterationTime(shown / 2);
    }
    if (!laidOut)
        state.SkipWithError("the keystroke left the layout to do");
    state.counters["shown_events"] = double(layout.positionedEventCount());
    state.counters["slowestKeystrokeMs"] = slowest * 1e3;
    state.counters["completionMs"] = keystrokes ? completion * 1e3 / double(keystrokes) : 0;
}
BENCHMARK(BM_FilterBarKeystrokeToRedrawnCanvas)
    ->Arg(100'000)
    ->Iterations(10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
