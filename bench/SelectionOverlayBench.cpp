// The selection overlay of the timeline body with 1,000 of a 10,000-event
// document's events selected: rebuilding its shapes for the whole laid-out
// body, and that with drawing them over a 1600 × 1000 view.
#include <VellumarkCoreUI/overlays/SelectionView.h>

#include <VellumarkCore/document/ChangeRouter.h>
#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/layout/Layout.h>

#include <QvAppKitExtensions/views/CocoaView.h>

#include "support/RealisticDocuments.h"

#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <memory>

using namespace vellumark;

namespace {

struct SelectedBody {
    std::shared_ptr<EditingContext> ec = EditingContext::forDocument(
        std::shared_ptr<TimelineDocument>(realisticdocuments::realisticDocument(10000)));
    CocoaView host { Rect(0, 0, 1600, 1000) };
    CocoaView* body = nullptr;
    SelectionView* overlay = nullptr;
    Rect content;

    explicit SelectedBody(int selectedCount = 1000)
    {
        std::shared_ptr<Layout> layout = ec->wholeLayout();
        layout->performLayout();
        content = layout->contentRect();
        // 1,000 laid-out events selected, spread over the body.
        Selection selection;
        const qsizetype step
            = std::max<qsizetype>(1, layout->positionedEventCount() / std::max(1, selectedCount));
        qsizetype i = 0;
        for (const PositionedEvent& event : layout->positionedEvents)
            if (i++ % step == 0 && selection.selectedItems.size() < selectedCount)
                selection.add(Selection::SelectedItem::event(event.positionableEvent.id));
        ec->setSel(selection);
        // The body in layout units at magnification 1, scrolled to the content.
        body = new CocoaView(Rect(0, 0, 1600, 1000));
        host.addSubview(body);
        body->setBounds(Rect(content.minX(), content.minY(), 1600, 1000));
        overlay = new SelectionView(ec);
        host.addSubview(overlay);
        overlay->setFrame(Rect(0, 0, 1600, 1000));
    }

    void rebuild() { overlay->updateForBody(content, body, {}, *ec); }
};

void rebuildShapes(benchmark::State& state)
{
    SelectedBody fixture(int(state.range(0)));
    for (auto _ : state) {
        fixture.rebuild();
        benchmark::DoNotOptimize(fixture.overlay->shapes().size());
    }
    state.counters["shapes"] = double(fixture.overlay->shapes().size());
    state.counters["selected"] = double(fixture.ec->sel().selectedItems.size());
    state.counters["laidOut"] = double(fixture.ec->wholeLayout()->positionedEventCount());
}
// Nothing selected: the walk over the laid-out events alone.
BENCHMARK(rebuildShapes)->Arg(1000)->Arg(0)->Unit(benchmark::kMillisecond);

void rebuildAndDraw(benchmark::State& state)
{
    SelectedBody fixture;
    QImage frame(1600, 1000, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        fixture.rebuild();
        frame.fill(Qt::transparent);
        QPainter painter(&frame);
        fixture.overlay->render(&painter, QPoint(0, 0), QRegion(), QWidget::DrawChildren);
    }
    state.counters["shapes"] = double(fixture.overlay->shapes().size());
}
BENCHMARK(rebuildAndDraw)->Unit(benchmark::kMillisecond);

} // namespace
