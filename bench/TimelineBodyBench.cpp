// Drawing the visible region of a 10,000-event document through the timeline
// body view in a 1600 × 1000 window: the body's own paint of the area the
// scroll view shows (at one and two pixels per point), a repaint of a strip
// that scrolling uncovers, and the whole window (body, index, overlays) as
// the screen gets it. The document is the crowded one of the renderer's
// benchmark, shown around its middle day at about 53 points a day, so the
// window holds hundreds of events.
//
// VELLUMARK_BENCH_SCREENSHOT=file.png writes the window as drawn, to look at.
#include <VellumarkApp/timeline/TimelineBodyNSView.h>
#include <VellumarkApp/timeline/TimelineView.h>
#include <VellumarkApp/window/ContextMenuManager.h>

#include <QvAppKitExtensions/views/VisibleRect.h>

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/layout/Layout.h>

#include "support/GeneratedDocuments.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

using namespace vellumark;

namespace {

struct ShownTimeline {
    std::shared_ptr<EditingContext> ec = EditingContext::forDocument(
        std::shared_ptr<TimelineDocument>(generateddocuments::denseDocument(10000, 10000 / 27)));
    ContextMenuManager menus;
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    TimelineView* view = nullptr;

    ShownTimeline()
    {
        window->resize(1600, 1000);
        view = new TimelineView(ec, menus);
        view->setParent(window.get());
        view->setGeometry(0, 0, 1600, 1000);
        window->show();
        view->setPendingRestorableState({});
        settle();
        const std::shared_ptr<Layout> layout = ec->wholeLayout();
        const TimeLayout& time = layout->time();
        const double monthWidth = time.xForDate(DateValue(2020, 3, 1)) - time.xForDate(DateValue(2020, 2, 1));
        const double scale = time.timeScalePoints() * 1600.0 / 30 * 29 / monthWidth;
        layout->modifyTime([scale](TimeLayout& t) { t.setTimeScalePoints(scale); });
        settle();
        // The middle of the document's days, where a crowd of events lies.
        const double middleX = (time.xForDate(layout->startDate()) + time.xForDate(layout->endDate())) / 2;
        view->centerOnDate(time.dateForX(middleX, TimeUnit::day, DateValueRole::startOfSpan), 0.0, false);
        settle();
    }

    void settle() const
    {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            view->layoutSubtreeIfNeeded();
        }
    }

    TimelineBodyNSView& body() const { return *view->bodyView(); }

    // The widget pixels of a rectangle of the body's bounds.
    QRect pixels(const Rect& rect) const
    {
        return body().boundsToWidget().mapRect(rect.toQRectF()).toAlignedRect();
    }
};

void renderBody(ShownTimeline& timeline, QImage& image, const QRect& area, int scale = 1)
{
    QPainter painter(&image);
    painter.scale(scale, scale);
    timeline.body().render(&painter, QPoint(), QRegion(area), QWidget::RenderFlags());
}

// The argument is the pixels per point.
void BM_BodyVisibleRegion(benchmark::State& state)
{
    ShownTimeline timeline;
    const int scale = int(state.range(0));
    const QRect area = timeline.pixels(visibleRect(timeline.body()));
    QImage image(area.size() * scale, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        renderBody(timeline, image, area, scale);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["pixels"] = double(image.width()) * image.height();
    state.counters["events"] = double(
        timeline.ec->wholeLayout()->positionedEventsIntersecting(visibleRect(timeline.body())).size());
    state.counters["prepared width / visible"]
        = timeline.body().preparedContentRect().width() / visibleRect(timeline.body()).width();
}

// A tenth of the width, as one scroll step uncovers it.
void BM_BodyScrolledStrip(benchmark::State& state)
{
    ShownTimeline timeline;
    QRect area = timeline.pixels(visibleRect(timeline.body()));
    area.setWidth(area.width() / 10);
    QImage image(area.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        renderBody(timeline, image, area);
        benchmark::DoNotOptimize(image.constBits());
    }
}

void BM_WholeWindow(benchmark::State& state)
{
    ShownTimeline timeline;
    QImage image(1600, 1000, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        timeline.window->render(&painter);
        benchmark::DoNotOptimize(image.constBits());
    }
    if (const QByteArray path = qgetenv("VELLUMARK_BENCH_SCREENSHOT"); !path.isEmpty())
        image.save(QString::fromLocal8Bit(path));
}

} // namespace

BENCHMARK(BM_BodyVisibleRegion)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BodyScrolledStrip)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeWindow)->Unit(benchmark::kMillisecond);
