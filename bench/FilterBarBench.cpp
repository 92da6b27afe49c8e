// A keystroke in the filter bar of a 100,000-event document, up to the
// redrawn canvas: the parse, the filter applied to the layout, the layout
// pass and the repaint of the visible timeline. Goal: under 100 ms.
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
    // The view becomes operational once laid out with a width; bounded so
    // that a run without it still measures the filter and the layout pass.
    for (int turn = 0; turn < 200
         && controller.timelineView()->layoutStatus().kind
             != TimelineView::LayoutStatus::Kind::fullyOperational;
         ++turn)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    FilterEventsInputBarViewController* bar = controller.filterBar(false);
    while (controller.commandBarViewController() != bar || controller.inputBarTransitioning())
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    QTextEdit* field = bar->textView();
    field->setFocus();
    QWidget* canvas = controller.timelineView()->bodyView();
    Layout& layout = *ec->wholeLayout();
    canvas->repaint();

    const auto keystroke = [&](Qt::Key key, const QString& text) {
        const auto start = std::chrono::steady_clock::now();
        typeKey(field, key, text);
        layout.performLayout();
        canvas->repaint();
        QApplication::processEvents();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    for (auto _ : state) {
        double seconds = keystroke(Qt::Key_A, QStringLiteral("a"));
        seconds += keystroke(Qt::Key_Backspace, QString());
        state.SetIterationTime(seconds / 2);
    }
    state.counters["shown_events"] = double(layout.positionedEventCount());
}
BENCHMARK(BM_FilterBarKeystrokeToRedrawnCanvas)
    ->Arg(100'000)
    ->Iterations(10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
