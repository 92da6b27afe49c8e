// The selection overlay of the timeline body with 1,000 of a 10,000-event
// document's events selected: rebuilding its shapes for the whole laid-out
// body, and that with drawing them over a 1600 × 1000 view.
//
// VELLUMARK_BENCH_SCREENSHOT=file.png also writes the view as drawn: the
// body, the selection over it and a rubber band, to look at.
#include <VellumarkCoreUI/overlays/RubberBandView.h>
#include <VellumarkCoreUI/overlays/SelectionView.h>

#include <VellumarkCore/document/ChangeRouter.h>
#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/layout/Layout.h>
#include <VellumarkCore/layout/text/ActiveRegionMap.h>
#include <VellumarkCore/render/QuartzDocumentRenderer.h>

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
        if (const QByteArray path = qgetenv("VELLUMARK_BENCH_SCREENSHOT"); !path.isEmpty())
            writeScreenshot(QString::fromLocal8Bit(path));
    }

    void rebuild() { overlay->updateForBody(content, body, {}, *ec); }

    void writeScreenshot(const QString& path)
    {
        rebuild();
        auto* band = new RubberBandView(Rect(0, 0, 1600, 1000));
        host.addSubview(band);
        band->setRubberBand(Rect(420, 260, 520, 300));
        band->layoutSubtreeIfNeeded();
        QImage frame(1600, 1000, QImage::Format_RGB32);
        frame.fill(Qt::white);
        QPainter painter(&frame);
        painter.setTransform(body->boundsToWidget());
        const Selection selection = ec->sel();
        const QuartzDocumentRenderer renderer(ec->wholeLayout(), std::nullopt,
            ContentToDisplay { ContentToDisplay::allBodyContent },
            QuartzDocumentRenderer::SectionHeaderPolicy::omit, &selection,
            std::make_shared<ActiveRegionMap>(), false,
            Colors::BackgroundColorMode::autoUsesReplacementColor(Color::sRGB(1, 1, 1)), {},
            &QuartzDocumentRenderer::identityAlignment, false);
        renderer.drawBody(body->bounds(), painter);
        painter.resetTransform();
        overlay->render(&painter, QPoint(0, 0), QRegion(), QWidget::DrawChildren);
        band->render(&painter, QPoint(0, 0), QRegion(), QWidget::DrawChildren);
        painter.end();
        frame.save(path);
        delete band;
    }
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
