#include "support/GeneratedDocuments.h"
#include "support/StepTiming.h"

#include <VellumarkCore/layout/Layout.h>
#include <VellumarkCore/layout/text/ActiveRegionMap.h>
#include <VellumarkCore/render/PrerenderedOutput.h>
#include <VellumarkCore/render/QuartzDocumentRenderer.h>

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

using namespace vellumark;

// Events per day of the crowded documents, and the points a day is asked to
// take (the axis caps a month at its widest scale, about 1,000 points, so a
// window 1600 points wide shows some 47 days, a thousand events over its
// full height).
constexpr int eventsPerDay = 27;
constexpr double pointsPerDay = 1600.0 / 30;

// The crowded document laid out at pointsPerDay, or the widest scale.
std::shared_ptr<Layout> laidOutDenseDocument(int events)
{
    std::shared_ptr<TimelineDocument> document
        = generateddocuments::denseDocument(events, std::max(1, events / eventsPerDay));
    auto layout = std::make_shared<Layout>(std::move(document));
    layout->performLayout();
    const double monthWidth
        = layout->time().xForDate(DateValue(2020, 3, 1)) - layout->time().xForDate(DateValue(2020, 2, 1));
    const double scale = layout->time().timeScalePoints() * pointsPerDay * 29 / monthWidth;
    layout->modifyTime([scale](TimeLayout& time) { time.setTimeScalePoints(scale); });
    layout->performLayout();
    return layout;
}

// One frame of a window: the visible 1600 × 1000 region of the body and the
// time index above it, drawn as the views draw them, into a bitmap at the
// given device pixels per point. The document is crowded, so that the region
// holds hundreds of events (the "events drawn" counter).
class VisibleRegionDrawing {
public:
    VisibleRegionDrawing(int events, int layers, int pixelsPerPoint)
        : m_layout(laidOutDenseDocument(events))
        , m_layers(layers)
        , m_pixelsPerPoint(pixelsPerPoint)
        , m_image(1600 * pixelsPerPoint, 1000 * pixelsPerPoint, QImage::Format_ARGB32_Premultiplied)
    {
        // The window's surface is there before the body draws into it: the window system
        // maps it and the window's background is painted over it first.
        m_image.fill(Qt::white);
        m_indexHeight = m_layout->time().fitHeight();
        // Around an event in the middle of the document, where a window would show a crowd of them.
        const Rect middle = m_layout->allPositionedEvents()[m_layout->positionedEventCount() / 2].timeBounds;
        m_body = Rect(middle.minX() - 400, std::max(0.0, middle.minY() - 300), 1600, 1000 - m_indexHeight);
        m_layout->modifyTime([&](TimeLayout& time) { time.setTimeIndexRange(m_body.minX(), m_body.maxX()); });
        m_layout->performLayout();
    }

    void draw()
    {
        using Policy = QuartzDocumentRenderer::SectionHeaderPolicy;
        const Colors::BackgroundColorMode mode
            = Colors::BackgroundColorMode::autoUsesReplacementColor(Color::sRGB(1, 1, 1));
        QPainter painter(&m_image);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.scale(m_pixelsPerPoint, m_pixelsPerPoint);
        painter.save();
        painter.translate(-m_body.minX(), m_indexHeight - m_body.minY());
        const QuartzDocumentRenderer bodyRenderer(m_layout, std::nullopt,
            { m_layers & ContentToDisplay::allBodyContent & ~ContentToDisplay::attachedImages }, Policy::omit,
            nullptr, m_map, false, mode, {}, outwardOnPixels(-m_body.minX(), m_indexHeight - m_body.minY()),
            false);
        bodyRenderer.drawBody(m_body, painter);
        painter.restore();
        painter.translate(-m_body.minX(), m_indexHeight);
        const QuartzDocumentRenderer indexRenderer(m_layout, std::nullopt,
            { m_layers & ContentToDisplay::allIndexContent }, Policy::omit, nullptr, nullptr, false, mode, {},
            outwardOnPixels(-m_body.minX(), m_indexHeight), false);
        indexRenderer.drawTimeIndex(Rect(m_body.minX(), -m_indexHeight, m_body.width(), m_indexHeight), painter);
        m_drawn = bodyRenderer.visibleEventsInDrawingOrder(m_body).size();
    }

    qsizetype drawnEvents() const { return m_drawn; }

    // VELLUMARK_BENCH_SCREENSHOT=name writes the drawing as name-<suffix>.png, to look at.
    void saveScreenshotIfAsked(const QString& suffix)
    {
        if (const QByteArray path = qgetenv("VELLUMARK_BENCH_SCREENSHOT"); !path.isEmpty()) {
            // One drawing on a cleared image: the timed ones piled up on each other.
            m_image.fill(Qt::transparent);
            draw();
            m_image.save(QString::fromLocal8Bit(path) + QStringLiteral("-") + suffix + QStringLiteral(".png"));
        }
    }

private:
    // Outward on the device pixel grid under a translation by (dx, dy), as the window's views align
    // what they draw: the region starts at a fraction of a point, so whole points are not whole pixels.
    QuartzDocumentRenderer::AlignRect outwardOnPixels(double dx, double dy) const
    {
        const double scale = m_pixelsPerPoint;
        return [scale, dx, dy](const Rect& rect) {
            if (rect.isNull())
                return rect;
            const double left = std::floor((rect.minX() + dx) * scale) / scale - dx;
            const double top = std::floor((rect.minY() + dy) * scale) / scale - dy;
            const double right = std::ceil((rect.maxX() + dx) * scale) / scale - dx;
            const double bottom = std::ceil((rect.maxY() + dy) * scale) / scale - dy;
            return Rect(left, top, right - left, bottom - top);
        };
    }

    std::shared_ptr<Layout> m_layout;
    int m_layers;
    int m_pixelsPerPoint;
    QImage m_image;
    double m_indexHeight = 0;
    Rect m_body;
    std::shared_ptr<ActiveRegionMap> m_map = std::make_shared<ActiveRegionMap>();
    qsizetype m_drawn = 0;
};

// The layers of the region drawn at two device pixels per point.
void BM_DrawVisibleRegion(benchmark::State& state)
{
    VisibleRegionDrawing drawing(int(state.range(0)), int(state.range(1)), 2);
    // A frame first, as a window has drawn before it scrolls or repaints: lines are set when
    // first drawn, which would otherwise weigh on runs of few iterations (under a profiler).
    drawing.draw();
    for (auto _ : state)
        drawing.draw();
    state.counters["events drawn"] = double(drawing.drawnEvents());
    drawing.saveScreenshotIfAsked(QString::number(state.range(1)));
}
// The second argument picks the layers: everything, then backgrounds, dividers, gridlines, highlights and
// section bands, labels, events alone.
BENCHMARK(BM_DrawVisibleRegion)
    ->Args({ 10000, ContentToDisplay::everything })
    ->Args({ 10000, ContentToDisplay::documentBackground })
    ->Args({ 10000, ContentToDisplay::horizontalGridlines })
    ->Args({ 10000, ContentToDisplay::verticalGridlines })
    ->Args({ 10000, ContentToDisplay::timeHighlights | ContentToDisplay::sectionBackgrounds })
    ->Args({ 10000, ContentToDisplay::allDateLabels })
    ->Args({ 10000, ContentToDisplay::events })
    ->Unit(benchmark::kMillisecond);

// A crowded view (about 500 events on screen) drawn with every layer at one
// and two device pixels per point, every frame timed, the window's first
// drawing included (first, median, slowest). Goal: under 16 ms at both.
void BM_DrawCrowdedView(benchmark::State& state)
{
    VisibleRegionDrawing drawing(int(state.range(0)), ContentToDisplay::everything, int(state.range(1)));
    StepTimes frames;
    for (auto _ : state)
        frames.time(state, [&] { drawing.draw(); });
    frames.report(state);
    state.counters["events drawn"] = double(drawing.drawnEvents());
    drawing.saveScreenshotIfAsked(QStringLiteral("crowded-%1x").arg(state.range(1)));
}
BENCHMARK(BM_DrawCrowdedView)
    ->ArgNames({ "events", "scale" })
    ->Args({ 5000, 1 })
    ->Args({ 5000, 2 })
    ->Iterations(30)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// A whole document exported as a PNG at the export sheet's pixel scale, cut
// to an area of 4000 × 3000 points.
void BM_ExportPNG(benchmark::State& state)
{
    const auto layout = generateddocuments::laidOutGeneratedDocument(int(state.range(0)));
    PrerenderedOutput output(*layout, { 0, 0 }, { 0, 0 }, 1.0,
        PrerenderedOutput::RegionToRender::maximumSize({ 4000, 3000 }),
        Colors::BackgroundColorMode::autoUsesReplacementColor(Color::sRGB(1, 1, 1)));
    std::int64_t bytes = 0;
    for (auto _ : state) {
        const QImage image = output.renderToImage();
        bytes = PrerenderedOutput::estimatePNGSize(image);
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["pixels"] = double(output.pixelWidth()) * output.pixelHeight();
    state.counters["PNG bytes"] = double(bytes);
}
BENCHMARK(BM_ExportPNG)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(2);

// The whole of a crowded document exported, uncapped: the events and the area
// grow together, so the time per megapixel and per event should stay flat
// from one size to the next.
void BM_ExportWholeDocumentPNG(benchmark::State& state)
{
    const auto layout = laidOutDenseDocument(int(state.range(0)));
    PrerenderedOutput output(*layout, { 0, 0 }, { 0, 0 }, 1.0, PrerenderedOutput::RegionToRender::all(),
        Colors::BackgroundColorMode::autoUsesReplacementColor(Color::sRGB(1, 1, 1)));
    for (auto _ : state) {
        const QImage image = output.renderToImage();
        benchmark::DoNotOptimize(image.constBits());
    }
    const double pixels = double(output.pixelWidth()) * output.pixelHeight();
    state.counters["Mpixels"] = pixels / 1e6;
    state.counters["s per Mpixel"] = benchmark::Counter(
        pixels / 1e6, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["s per event"] = benchmark::Counter(
        double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ExportWholeDocumentPNG)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

} // namespace
