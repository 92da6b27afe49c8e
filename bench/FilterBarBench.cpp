// A keystroke in the filter bar of a 100,000-event document read from its
// file, up to the redrawn canvas, as the window runs it: the parse, the
// filter applied to the layout (the track map built anew), the view's layout
// pass (the rows in view laid out first) and the repaint of the visible
// timeline. Every keystroke is timed on its own, the first one after opening
// (and a reader's pause once the bar shows) included. Goal: under 100 ms, first and slowest too. The rows
// left for the idle event loop are timed apart (settle_*), up to the canvas redrawn with them: that part must
// stay off the input path. The titles are retitled so that the typed letter
// is in most of them, as a person's word is: short ones, several words, and
// titles in other scripts and with diacritics, which the search weighs
// through the collator rather than its table of single characters.
#include <VellumarkApp/timeline/TimelineBodyNSView.h>
#include <VellumarkApp/timeline/TimelineView.h>
#include <VellumarkApp/window/TimelineNSViewController.h>
#include <VellumarkApp/window/inputbars/FilterEventsInputBarViewController.h>

#include <QvAppKitExtensions/views/CocoaView.h>
#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/layout/Layout.h>

#include <VellumarkCore/elements/DocumentCheckProblemHandling.h>
#include <VellumarkCore/fileformat/DocumentPipelines.h>

#include "support/DeferredRows.h"
#include "support/ForeignDocuments.h"
#include "support/StepTiming.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTextEdit>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

using namespace vellumark;

namespace {

// Titles that hold the typed "a" (or an "a" with a diacritic, which the
// search does not tell apart), one in three with characters beyond Latin-1.
const QString searchedTitles[] = {
    QStringLiteral("Tea %1"),
    QStringLiteral("Plan %1"),
    QStringLiteral("Budget talks at the plant, round %1"),
    QStringLiteral("Café meeting about the harbour %1"),
    QStringLiteral("Réunion à Genève nº %1"),
    QStringLiteral("Straßenbahn-Depot Ärger %1"),
    QStringLiteral("Łódź warsztaty %1"),
    QStringLiteral("Αθήνα: σύναξη %1 (agora)"),
    QStringLiteral("Встреча %1 — Kazan"),
    QStringLiteral("会議 %1 Osaka"),
    QStringLiteral("Årsmøte på Hamar %1"),
    QStringLiteral("Ground %1 breaking"),
};

// The shape's file with every single-line title replaced from the table
// (the rich, multi-line titles of the foreign shape keep theirs), read as
// opening reads it.
std::unique_ptr<TimelineDocument> documentWithSearchedTitles(foreigndocuments::Shape shape, int events)
{
    const std::unique_ptr<TimelineDocument> built = shape == foreigndocuments::Shape::foreign
        ? foreigndocuments::uncheckedForeignDocument(events)
        : realisticdocuments::uncheckedRealisticDocument(events);
    int next = 0;
    TimelineDocument::Mutation(*built).transformEvents([&next](Event event) {
        if (!event.title.string().contains(QChar::LineFeed)) {
            const int i = next++;
            event.title = RichText::fromMultilineString(
                searchedTitles[i % std::size(searchedTitles)].arg(i * 7919 % 100003));
        }
        return event;
    });
    DocumentCheckProblemHandling problems = DocumentCheckProblemHandling::makeSilent();
    DocumentLoadResult<LoadedDocumentContents> loaded = loadDocumentWithoutPassword(
        composeDocument(*built, std::nullopt, DocumentSavingOptions::standard()), problems);
    if (loaded.kind != DocumentLoadResult<LoadedDocumentContents>::Kind::success)
        return nullptr;
    auto doc = std::make_unique<TimelineDocument>(nullptr, nullptr, nullptr);
    doc->replaceContents(*loaded.value->document, false);
    return doc;
}

// The event loop runs for a while as the application's does while a person
// looks: it sleeps when it has nothing to do, so that threads of lower
// priority get the processor.
void idleFor(std::chrono::milliseconds duration)
{
    QEventLoop loop;
    QTimer::singleShot(duration, &loop, &QEventLoop::quit);
    loop.exec();
}

void typeKey(QWidget* field, Qt::Key key, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(field, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(field, &release);
}

} // namespace

// Each iteration types one character or takes it back (alternately), timed
// to the end of the canvas repaint.
static void BM_FilterBarKeystrokeToRedrawnCanvas(benchmark::State& state)
{
    const auto doc
        = documentWithSearchedTitles(foreigndocuments::shapeArgument(state.range(1)), int(state.range(0)));
    if (!doc) {
        state.SkipWithError("the document was not read");
        return;
    }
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
    // The fourth argument: milliseconds a person looks at the opened window
    // before opening the filter bar (0: at once).
    idleFor(std::chrono::milliseconds(state.range(3)));
    FilterEventsInputBarViewController* bar = controller.filterBar(false);
    while (controller.commandBarViewController() != bar || controller.inputBarTransitioning())
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    QTextEdit* field = bar->textView();
    field->setFocus();
    QWidget* canvas = view.bodyView();
    Layout& layout = *ec->wholeLayout();
    canvas->repaint();
    QApplication::processEvents();
    // A person may read the bar before typing into it (third argument, in
    // milliseconds): the loop's turns meanwhile are the bar's to ready the
    // first keystroke's work. Without the pause the first keystroke comes
    // with the bar.
    idleFor(std::chrono::milliseconds(state.range(2)));

    StepTimes shown;
    StepTimes settle;
    StepTimes slices;
    bool laidOut = true;
    bool typing = true;
    for (auto _ : state) {
        // No event loop turn here: that is where the rows left out go.
        auto start = StepTimes::now();
        if (typing)
            typeKey(field, Qt::Key_A, QStringLiteral("a"));
        else
            typeKey(field, Qt::Key_Backspace, QString());
        typing = !typing;
        view.layoutSubtreeIfNeeded();
        canvas->repaint();
        shown.add(state, start);
        laidOut = laidOut && layout.layoutInvalidations().rawValue == 0;
        start = StepTimes::now();
        if (!runDeferredRowSlices(layout, slices))
            state.SkipWithError("the rows left out were not laid out");
        view.layoutSubtreeIfNeeded();
        canvas->repaint();
        settle.add(start);
    }
    if (!laidOut)
        state.SkipWithError("the keystroke left the layout to do");
    state.counters["shown_events"] = double(layout.positionedEventCount());
    shown.report(state);
    settle.report(state, "settle_");
    // The longest turn of the settle is slice_slowest_ms.
    slices.report(state, "slice_");
}
BENCHMARK(BM_FilterBarKeystrokeToRedrawnCanvas)
    ->ArgNames({ "events", "shape", "pause", "opened" })
    ->Args({ 100'000, 0, 300, 0 })
    ->Args({ 100'000, 1, 300, 0 })
    ->Args({ 100'000, 0, 0, 0 })
    ->Args({ 100'000, 1, 0, 0 })
    ->Args({ 100'000, 0, 0, 1000 })
    ->Args({ 100'000, 1, 0, 1000 })
    ->Iterations(10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
