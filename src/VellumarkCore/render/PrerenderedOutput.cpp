/*
 * Turns a laid-out document into a bitmap, a PNG file or a one-page PDF. The constructors settle
 * which layout is used (a copy, a shared one or a new one), and recomputeImageSize works out
 * imageSize, in points, and documentRect, in layout coordinates, from the region, the canvas and
 * the minimum sizes. Drawing then needs only those two: their ratio is the scale, and the rect's
 * corner becomes the origin. Image and PDF output both pass through render to renderToContext,
 * which changes the layout as it draws. The file writers finish the drawing before they open their
 * target.
 */
#include "VellumarkCore/render/PrerenderedOutput.h"

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/layout/Layout.h>
#include <VellumarkCore/layout/text/ActiveRegionMap.h>
#include <VellumarkCore/render/QuartzDocumentRenderer.h>

#include <Platform/files/AtomicFileWriter.h>
#include <ReZerere/bundle/QvBundleInfo.h>
#include <ReZerere/logging/Log.h>
#include <ReZerere/text/CLocaleNumber.h>

#include <QBuffer>
#include <QGuiApplication>
#include <QImageWriter>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPalette>
#include <QPdfWriter>

#include <cmath>
#include <limits>

namespace vellumark {

namespace {

QString errorDescription(PrerenderedOutputError::Kind kind)
{
    switch (kind) {
    case PrerenderedOutputError::Kind::failedToAllocateContext:
        return QStringLiteral("The drawing surface for the export could not be made.");
    case PrerenderedOutputError::Kind::failedToAllocateImage:
        return QStringLiteral("The exported image could not be made.");
    case PrerenderedOutputError::Kind::failedToAllocateImageDestination:
        return QStringLiteral("The export file could not be created.");
    case PrerenderedOutputError::Kind::failedToWriteImage:
        return QStringLiteral("The exported image could not be written.");
    }
    // Reached only with a value that is none of the enumerators. The switch has no default, so a
    // compiler can warn when a new kind is added without its message.
    return {};
}

// Counts what an encoder writes and keeps none of it.
class ByteCountingDevice final : public QIODevice {
public:
    qint64 total = 0;

protected:
    qint64 readData(char*, qint64) override { return -1; }
    // Reports the whole length as written, so the encoder carries on to its end as it would with a
    // real file.
    qint64 writeData(const char*, qint64 length) override
    {
        total += length;
        return length;
    }
};

// Stamps the resolution on a copy: QImage shares its data until one side changes, so the caller's
// image keeps its own resolution. Both the file and the size estimate are encoded here, which
// makes their bytes agree for the same image.
bool writePNG(const QImage& image, QIODevice& device)
{
    QImage stamped = image;
    stamped.setDotsPerMeterX(PrerenderedOutput::pngDotsPerMeter);
    stamped.setDotsPerMeterY(PrerenderedOutput::pngDotsPerMeter);
    QImageWriter writer(&device, "png");
    return writer.write(stamped);
}

} // namespace

PrerenderedOutputError::PrerenderedOutputError(Kind kind, QString reason)
    : Error(QStringLiteral("PrerenderedOutputError"), int(kind), errorDescription(kind), std::move(reason))
    , m_kind(kind)
{
}

// The layout is copied because computing the geometry and drawing both change it; the caller's
// layout is left alone.
PrerenderedOutput::PrerenderedOutput(const Layout& copyingLayout, Size canvasSize_, Size minimumImageSize_,
    double pixelScale_, RegionToRender regionToRender, Colors::BackgroundColorMode mode)
    : autoBackgroundColorMode(mode)
    , canvasSize(canvasSize_)
    , minimumImageSize(minimumImageSize_)
    , pixelScale(pixelScale_)
    , m_layout(std::make_shared<Layout>(Layout::Copying {}, copyingLayout))
    , m_regionToRender(std::move(regionToRender))
{
    // Comes before recomputeImageSize, which reads the panel's width through leftPanelWidth().
    leftPanelColumnLayout = LeftPanelColumnLayout(*m_layout);
    recomputeImageSize();
}

// Skips recomputeImageSize: the canvas is the image size, and the document area is the canvas
// divided by the magnification. An 800 point wide canvas at magnification 2 shows 400 layout
// units, and renderToContext gets the 2 back as imageSize.width / documentRect.width().
PrerenderedOutput::PrerenderedOutput(std::shared_ptr<Layout> layout, Size canvasSize_, double magnification,
    double pixelScale_, Colors::BackgroundColorMode mode)
    : autoBackgroundColorMode(mode)
    , canvasSize(canvasSize_)
    , minimumImageSize { canvasSize_.width / magnification, canvasSize_.height / magnification }
    , pixelScale(pixelScale_)
    , m_layout(std::move(layout))
{
    leftPanelColumnLayout = LeftPanelColumnLayout(*m_layout);
    imageSize = canvasSize;
    const double width = canvasSize.width / magnification;
    const double height = canvasSize.height / magnification;
    // Leaves room for the panel and the padding before the content. With the content origin at
    // 100, a panel of 60 and a padding of 8, the area starts at 32 and its body at 92. Without
    // events, today lies in the middle of the whole area, panel included.
    const double x = m_layout->positionedEventCount() > 0
        ? m_layout->contentOriginX() - leftPanelWidth() - leftPadding
        : m_layout->time().xForDate(m_layout->time().timeContext().today) - width * 0.5;
    // The top edge lies above the content by the height of the time index, so that the body below
    // the index starts at -topPadding.
    documentRect = Rect(x, -timeIndexHeight() - topPadding, width, height);
    followDocumentRect();
}

PrerenderedOutput::PrerenderedOutput(std::shared_ptr<TimelineDocument> document, Size canvasSize_,
    Size minimumImageSize_, double pixelScale_, RegionToRender regionToRender,
    Colors::BackgroundColorMode mode)
    : autoBackgroundColorMode(mode)
    , canvasSize(canvasSize_)
    , minimumImageSize(minimumImageSize_)
    , pixelScale(pixelScale_)
    , m_layout(std::make_shared<Layout>(std::move(document)))
    , m_regionToRender(std::move(regionToRender))
{
    // The new layout has no geometry until this pass; the panel columns and the content rect are
    // read from it just after.
    m_layout->performLayout();
    leftPanelColumnLayout = LeftPanelColumnLayout(*m_layout);
    recomputeImageSize();
}

// The size limit on the region caps the document area, while maximumSize is the canvas it is
// scaled into. An area of 1024 × 768 on a 256 × 192 canvas is drawn at 0.25.
PrerenderedOutput PrerenderedOutput::thumbnailRenderer(const EditingContext& ec, Size maximumSize,
    Size minimumSize, double pixelScale, std::optional<Color> colorForAutoBackground)
{
    static constexpr Size largestDocumentArea { 1024, 768 };
    const QColor base = QGuiApplication::palette().color(QPalette::Active, QPalette::Base);
    const Colors::BackgroundColorMode mode
        = Colors::BackgroundColorMode::autoUsesReplacementColor(colorForAutoBackground.value_or(
            Color::sRGB(base.redF(), base.greenF(), base.blueF(), base.alphaF())));
    const RegionToRender region = RegionToRender::maximumSize(largestDocumentArea);
    // A private copy of the window's layout; a context without one lays out its document anew.
    const std::shared_ptr<Layout> layout = ec.wholeLayout();
    PrerenderedOutput output = layout
        ? PrerenderedOutput(*layout, maximumSize, minimumSize, pixelScale, region, mode)
        : PrerenderedOutput(ec.documentPointer(), maximumSize, minimumSize, pixelScale, region, mode);
    // Can be set after construction because the geometry does not depend on it; only
    // renderToContext reads it.
    output.suppressGridlines = true;
    return output;
}

// Copying the object alone would share the layout pointer, so the pointer is replaced by one to a
// copy. The copy reads the current layout, so no other thread may be changing that layout during
// this call.
PrerenderedOutput PrerenderedOutput::withOwnLayoutCopy() const
{
    PrerenderedOutput copy = *this;
    copy.m_layout = std::make_shared<Layout>(Layout::Copying {}, *m_layout);
    return copy;
}

double PrerenderedOutput::leftPanelWidth() const
{
    return leftPanelColumnLayout.totalWidth();
}

// With all dates hidden the index takes no height, and the body moves up to the top of the area.
double PrerenderedOutput::timeIndexHeight() const
{
    return m_layout->document().theme().documentStyle.hideAllDates ? 0.0 : m_layout->time().fitHeight();
}

// Tells the time layout which horizontal stretch its index has to cover. It must run after
// documentRect is set.
void PrerenderedOutput::followDocumentRect()
{
    const Rect area = documentRect;
    m_layout->modifyTime([&](TimeLayout& time) { time.setTimeIndexRange(area.minX(), area.maxX()); });
}

bool PrerenderedOutput::setRegionToRender(const RegionToRender& region)
{
    m_regionToRender = region;
    return recomputeImageSize();
}

// Works in layout units first: the region plus panel, index and padding, capped, then raised to
// the minimum document size. After that it finds the scale that fits this area into the canvas,
// and last enlarges an image that came out below minimumImageSize.
bool PrerenderedOutput::recomputeImageSize()
{
    const Rect content = m_layout->contentRect();
    if (content.width() <= 0 || content.height() <= 0) {
        logError(QStringLiteral("recomputeImageSize: %1 %2")
                     .arg(shortestDecimalText(content.width()), shortestDecimalText(content.height())));
        return false;
    }
    const double p = leftPanelWidth();
    const double t = timeIndexHeight();
    constexpr double unlimited = std::numeric_limits<double>::max();
    Rect r = content;
    double maxWidth = unlimited;
    double maxHeight = unlimited;
    // RegionToRender::All matches none of the branches and keeps the content rect without caps.
    if (const auto* maximum = std::get_if<RegionToRender::MaximumSize>(&m_regionToRender.value)) {
        maxWidth = maximum->size.width;
        maxHeight = maximum->size.height;
    } else if (const auto* body = std::get_if<RegionToRender::BodyRect>(&m_regionToRender.value)) {
        r = body->rect;
    } else if (const auto* dates = std::get_if<RegionToRender::DateRange>(&m_regionToRender.value)) {
        // The dates are turned into positions and sorted by min and abs, so a reversed range gives
        // the same rect. The height is that of the whole content.
        const double a = m_layout->time().xForDate(dates->start);
        const double b = m_layout->time().xForDate(dates->end);
        r = Rect(std::min(a, b), 0, std::abs(b - a), content.height());
    }

    // The cap applies to the area with panel, index and padding included. Content of 2000 × 500
    // with a panel of 100, an index of 40 and side paddings of 8 needs 2116 × 540; capped at 1024
    // × 768 it becomes 1024 × 540.
    double w = std::min(maxWidth, r.width() + p + leftPadding + rightPadding);
    double h = std::min(maxHeight, r.height() + t + topPadding + bottomPadding);
    // The corner comes from the region and not from the capped size, so a cap cuts off the right
    // and the bottom and keeps the start.
    const double x = r.minX() - p - leftPadding;
    const double y = r.minY() - t - topPadding;
    // Applied after the caps, so the minimum wins over a smaller maximum. The extra room falls to
    // the right and below.
    w = std::max(w, minimumDocumentSizeToRender.width);
    h = std::max(h, minimumDocumentSizeToRender.height);

    // The smaller ratio lets both dimensions fit. An area of 1024 × 540 on a 512 × 512 canvas gets
    // min(0.5, 0.948) = 0.5 and makes an image of 512 × 270. An automatic canvas draws one point
    // per layout unit.
    double s = isCanvasAuto() ? 1.0 : std::min(canvasSize.width / w, canvasSize.height / h);
    Size image { w * s, h * s };
    if (image.width < minimumImageSize.width || image.height < minimumImageSize.height) {
        // The larger factor brings both dimensions up to the minimum, but the canvas still caps
        // the result. With a minimum of 300 × 300, the 512 × 270 image gets a factor of 1.11: the
        // height becomes 300, and the width would be 569 but stays 512.
        const double f
            = std::max(minimumImageSize.width / image.width, minimumImageSize.height / image.height);
        s *= f;
        // A zero canvas dimension places no cap.
        const auto capped
            = [](double canvas, double value) { return canvas > 0 ? std::min(canvas, value) : value; };
        image = { capped(canvasSize.width, image.width * f), capped(canvasSize.height, image.height * f) };
        // The document area is worked back from the capped image, so that both keep the same
        // proportions. In the example the scale is now 0.556 and the area shrinks from 1024 to
        // 921.6 wide, showing less of the document instead of squeezing it.
        w = image.width / s;
        h = image.height / s;
    }
    const Rect area = Rect(x, y, w, h).integral();

    m_layout->modifyTime([&](TimeLayout& time) { time.setTimeIndexRange(area.minX(), area.maxX()); });

    if (std::abs(image.width - imageSize.width) <= 0.25 && std::abs(image.height - imageSize.height) <= 0.25)
        return false;
    imageSize = image;
    documentRect = area;
    return true;
}

int PrerenderedOutput::pixelWidth() const
{
    return int(std::ceil(imageSize.width * pixelScale));
}

int PrerenderedOutput::pixelHeight() const
{
    return int(std::ceil(imageSize.height * pixelScale));
}

// Changes under a quarter point are dropped without being stored. Widths below 1 are refused, so
// the 0 that stands for an automatic canvas cannot come in here. On an automatic canvas, setting
// one dimension is not enough to end that state, because isCanvasAuto needs only one zero.
bool PrerenderedOutput::setCanvasWidth(double points)
{
    if (std::abs(points - canvasSize.width) < 0.25 || points < 1.0)
        return false;
    canvasSize.width = points;
    return recomputeImageSize();
}

bool PrerenderedOutput::setCanvasHeight(double points)
{
    if (std::abs(points - canvasSize.height) < 0.25 || points < 1.0)
        return false;
    canvasSize.height = points;
    return recomputeImageSize();
}

// Converts to points with the current pixel scale: 800 pixels at scale 2 are a canvas of 400
// points.
bool PrerenderedOutput::setPixelWidth(int pixels)
{
    return setCanvasWidth(pixels / pixelScale);
}

bool PrerenderedOutput::setPixelHeight(int pixels)
{
    return setCanvasHeight(pixels / pixelScale);
}

// Sets both dimensions before the single recompute; two separate setter calls would fit the image
// to a half-changed canvas in between.
bool PrerenderedOutput::setCanvasToPixelCanvas(int width, int height)
{
    const Size canvas { width / pixelScale, height / pixelScale };
    if (std::abs(canvas.width - canvasSize.width) < 0.25
        && std::abs(canvas.height - canvasSize.height) < 0.25)
        return false;
    canvasSize = canvas;
    return recomputeImageSize();
}

bool PrerenderedOutput::setCanvasToAuto()
{
    if (isCanvasAuto())
        return false;
    canvasSize = { 0, 0 };
    return recomputeImageSize();
}

void PrerenderedOutput::renderToContext(
    QPainter& painter, bool usePixelScale, bool allowTransparentBackground, bool addPDFLinks)
{
    // Must precede performLayout, so that the pass already lays out the labels without tightening.
    m_layout->modifyTime([](TimeLayout& time) { time.setPreventTighteningOfLabeling(true); });
    m_layout->performLayout();

    ContentToDisplay k { ContentToDisplay::everything & ~ContentToDisplay::clippedDateLabels };
    if (suppressGridlines)
        k = k.without(ContentToDisplay::allGridlines);
    // Both flags are needed to drop the backgrounds. renderToPDF passes false and so keeps the
    // background bits.
    const bool transparent = transparentBackground && allowTransparentBackground;
    if (transparent)
        k = k.without(ContentToDisplay::allBackgrounds);

    const Rect d = documentRect;
    const double p = leftPanelWidth();
    const double t = timeIndexHeight();
    // The scale is taken from the widths alone. An area 1024 wide on a 512 point image gives 0.5,
    // or 1.0 in pixels at pixel scale 2. Its inverse e is one device unit in layout units, by
    // which the four rects below reach over their edges: neighbours overlap, and rounding leaves
    // no gap between them.
    const double s = (usePixelScale ? pixelScale : 1.0) * imageSize.width / d.width();
    const double e = 1 / s;
    const Rect body(d.minX() + p - e, d.minY() + t - e, d.width() - p + 2 * e, d.height() - t + 2 * e);
    const Rect panel(d.minX() - e, d.minY() + t - e, p + e, d.height() - t + 2 * e);
    const Rect corner(d.minX() - e, d.minY() - e, p + 2 * e, t + 2 * e);
    const Rect index(d.minX() + p - e, d.minY() - e, d.width() - p + 2 * e, t + e);

    painter.save();
    // Layout and output both grow downward: scale, then move the area's corner to the origin.
    painter.scale(s, s);
    painter.translate(-d.minX(), -d.minY());

    const std::shared_ptr<const Layout> layout = m_layout;
    const auto renderer = [&](ContentToDisplay content, QuartzDocumentRenderer::SectionHeaderPolicy policy,
                              Colors::BackgroundColorMode mode) {
        return QuartzDocumentRenderer(layout, leftPanelColumnLayout, content, policy, nullptr,
            std::make_shared<ActiveRegionMap>(), addPDFLinks, mode, {},
            &QuartzDocumentRenderer::identityAlignment, false);
    };
    using Policy = QuartzDocumentRenderer::SectionHeaderPolicy;
    const ContentToDisplay bodyContent = k.without(ContentToDisplay::allDateLabels);
    // Intersected with k below, so a background or gridline already taken out of k does not come
    // back in the panel or the corner.
    const int panelBits = ContentToDisplay::documentBackground | ContentToDisplay::horizontalGridlines
        | ContentToDisplay::sectionBackgrounds;
    // Section headers are drawn once: in the body when there is no left panel, otherwise by the
    // panel's pass while the body omits them.
    if (p == 0) {
        const Colors::BackgroundColorMode mode = transparentBackground
            ? Colors::BackgroundColorMode::fixedBackground(Color::sRGB(1, 1, 1, 1))
            : autoBackgroundColorMode;
        renderer(bodyContent, Policy::drawInRect, mode).drawBody(body, painter);
    } else {
        renderer(bodyContent, Policy::omit, autoBackgroundColorMode).drawBody(body, painter);
        renderer(k.intersected(panelBits), Policy::drawInRect, autoBackgroundColorMode)
            .drawLeftPanel(panel, painter);
    }
    if (!transparentBackground && !corner.isEmpty())
        renderer(k.intersected(panelBits), Policy::omit, autoBackgroundColorMode)
            .drawUpperLeftCorner(corner, painter);
    if (!index.isEmpty()) {
        // The time index is drawn with its bottom edge at y = 0. An index rect from 10 to 50 moves
        // the origin to 50 and is passed as -40 to 0. The shift affects whatever is drawn after
        // it, so the index comes last, before restore().
        painter.translate(0, index.maxY());
        QuartzDocumentRenderer indexRenderer = renderer(
            k.intersected(ContentToDisplay::allIndexContent), Policy::omit, autoBackgroundColorMode);
        // The first label of the picture starts within it, beside the left panel.
        indexRenderer.timeIndexLeadingEdge = d.minX() + p;
        indexRenderer.drawTimeIndex(index.offsetBy(0, -index.maxY()), painter);
    }
    painter.restore();
}

void PrerenderedOutput::render(
    QPaintDevice& device, bool usePixelScale, bool allowTransparentBackground, bool addPDFLinks)
{
    QPainter painter;
    if (!painter.begin(&device))
        throw PrerenderedOutputError(PrerenderedOutputError::Kind::failedToAllocateContext);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    renderToContext(painter, usePixelScale, allowTransparentBackground, addPDFLinks);
    painter.end();
}

namespace {

void preparePdfWriter(QPdfWriter& writer, Size size, const TimelineDocument& document)
{
    // At 72 dots per inch one device unit is one point, so the drawing in points needs no further
    // scale.
    writer.setResolution(72);
    // The image's size, never a paper size near it; Qt's PDF engine writes
    // whole points, so a fraction of a point is added rather than cut off.
    const QPageSize page(QSizeF(std::ceil(size.width), std::ceil(size.height)), QPageSize::Point, QString(),
        QPageSize::ExactMatch);
    // Without margins the painter's origin is the corner of the page, where renderToContext puts
    // the corner of the area.
    writer.setPageLayout(QPageLayout(page, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Point));
    writer.setTitle(document.metadata().value(DocumentMetadataKey::BuiltIn::dc_title));
    writer.setCreator(QvBundleProperties::name() + QLatin1Char(' ') + QvBundleProperties::version());
}

} // namespace

// The inner block ends the writer first and then the buffer it writes to, so the bytes are
// complete when they are returned. The page setup must come before render, since the first page
// starts when the painter begins.
QByteArray PrerenderedOutput::renderToPDF()
{
    QByteArray data;
    {
        QBuffer buffer(&data);
        if (!buffer.open(QIODevice::WriteOnly))
            throw PrerenderedOutputError(PrerenderedOutputError::Kind::failedToAllocateContext);
        QPdfWriter writer(&buffer);
        preparePdfWriter(writer, imageSize, m_layout->document());
        render(writer, false, false, true);
    }
    return data;
}

void PrerenderedOutput::renderAndWritePDF(const QString& path)
{
    // The PDF is complete in memory before the target is opened, so a failure in drawing does not
    // touch the file.
    const QByteArray data = renderToPDF();
    AtomicFileWriter file(path);
    if (!file.open())
        throw PrerenderedOutputError(
            PrerenderedOutputError::Kind::failedToAllocateImageDestination, file.errorString());
    // A short write counts as a failure too, and in that case commit() is not called.
    if (file.write(data) != data.size() || !file.commit())
        throw PrerenderedOutputError(PrerenderedOutputError::Kind::failedToWriteImage, file.errorString());
}

QImage PrerenderedOutput::renderToImage()
{
    const int width = pixelWidth();
    const int height = pixelHeight();
    if (width <= 0 || height <= 0)
        throw PrerenderedOutputError(PrerenderedOutputError::Kind::failedToAllocateContext);
    // QImage leaves new pixels uninitialised, so the fill below is needed before drawing. The
    // premultiplied format is used only when alpha must be kept.
    QImage image(
        width, height, transparentBackground ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    if (image.isNull())
        throw PrerenderedOutputError(PrerenderedOutputError::Kind::failedToAllocateContext);
    // An opaque bitmap starts white where nothing is painted, a transparent one clear.
    image.fill(transparentBackground ? Qt::transparent : Qt::white);
    // Draws in pixels and without links, which a bitmap cannot hold.
    render(image, true, true, false);
    return image;
}

void PrerenderedOutput::renderAndWrite(const QString& path)
{
    const QImage image = renderToImage();
    AtomicFileWriter file(path);
    if (!file.open())
        throw PrerenderedOutputError(
            PrerenderedOutputError::Kind::failedToAllocateImageDestination, file.errorString());
    // An encoder failure leaves the old file; commit() also catches a
    // failed write that the encoder did not notice.
    if (!writePNG(image, file)) {
        // Read before cancel(), so that the message is still the one from the failed write.
        const QString reason = file.errorString();
        file.cancel();
        throw PrerenderedOutputError(PrerenderedOutputError::Kind::failedToWriteImage, reason);
    }
    if (!file.commit())
        throw PrerenderedOutputError(PrerenderedOutputError::Kind::failedToWriteImage, file.errorString());
}

// Encodes the whole image to get an exact count, so it costs about as much time as writing the
// PNG, without the memory for its bytes.
std::int64_t PrerenderedOutput::estimatePNGSize(const QImage& image)
{
    ByteCountingDevice counter;
    if (!counter.open(QIODevice::WriteOnly)) {
        logError(QStringLiteral("failed to create CGDataConsumer to count bytes"));
        return 0;
    }
    if (!writePNG(image, counter)) {
        logError(QStringLiteral("failed to finish CGImageDestination while counting bytes"));
        return 0;
    }
    return counter.total;
}

} // namespace vellumark
