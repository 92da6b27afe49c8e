#pragma once

#include <VellumarkCore/dates/DateValue.h>
#include <VellumarkCore/layout/leftpanel/LeftPanelColumnLayout.h>
#include <VellumarkCore/theme/Colors.h>

#include <Platform/errors/Error.h>
#include <Platform/geometry/Rect.h>
#include <Platform/geometry/Size.h>

#include <QByteArray>
#include <QImage>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <variant>

class QPainter;

namespace vellumark {

class EditingContext;
class Layout;
class TimelineDocument;

// Why an image or PDF could not be made.
class PrerenderedOutputError : public Error {
public:
    enum class Kind {
        failedToAllocateContext,
        failedToAllocateImage,
        failedToAllocateImageDestination,
        failedToWriteImage
    };

    // The reason, when given, is the system's message (a file that could not be written).
    explicit PrerenderedOutputError(Kind kind, QString reason = {});
    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};

// A laid-out document drawn outside any window: a bitmap, a PNG file, or a
// one-page PDF. It holds the geometry of one export (which part, how large,
// at which pixel scale, with or without backgrounds and gridlines) and
// recomputes it whenever a setting changes. Copies share the layout; drawing
// changes it (label tightening off, a layout pass), so one layout is drawn on
// one thread at a time.
class PrerenderedOutput {
public:
    // Which part of the document.
    struct RegionToRender {
        // The content rect with its area capped at the size.
        struct MaximumSize {
            Size size;
            bool operator==(const MaximumSize&) const = default;
        };
        struct BodyRect {
            Rect rect;
            bool operator==(const BodyRect&) const = default;
        };
        // Either order.
        struct DateRange {
            DateValue start;
            DateValue end;
            bool operator==(const DateRange&) const = default;
        };
        struct All {
            bool operator==(const All&) const = default;
        };
        std::variant<MaximumSize, BodyRect, DateRange, All> value = All {};

        static RegionToRender maximumSize(Size size) { return { MaximumSize { size } }; }
        static RegionToRender bodyRect(const Rect& rect) { return { BodyRect { rect } }; }
        static RegionToRender dateRange(DateValue start, DateValue end)
        {
            return { DateRange { start, end } };
        }
        static RegionToRender all() { return { All {} }; }

        bool operator==(const RegionToRender&) const = default;
    };

    // The export sheet's output: a private copy of the layout, geometry computed.
    PrerenderedOutput(const Layout& copyingLayout, Size canvasSize, Size minimumImageSize, double pixelScale,
        RegionToRender regionToRender, Colors::BackgroundColorMode autoBackgroundColorMode);
    // Previews: the layout itself (its visible range changes), the canvas
    // showing the document at a fixed magnification from its first event,
    // or today in the middle when it has none.
    PrerenderedOutput(std::shared_ptr<Layout> layout, Size canvasSize, double fixedMagnification,
        double pixelScale, Colors::BackgroundColorMode autoBackgroundColorMode);

    // A document on its own (the welcome window's and the template browser's
    // previews): a layout of its own, laid out once, then as the export's.
    PrerenderedOutput(std::shared_ptr<TimelineDocument> document, Size canvasSize, Size minimumImageSize,
        double pixelScale, RegionToRender regionToRender,
        Colors::BackgroundColorMode autoBackgroundColorMode);
    // A thumbnail of the context's document: its start, at most 1024 × 768
    // points of it fitted into maximumSize, automatic backgrounds in the given
    // colour (the desktop's text background when none), no gridlines.
    static PrerenderedOutput thumbnailRenderer(const EditingContext& ec, Size maximumSize, Size minimumSize,
        double pixelScale, std::optional<Color> colorForAutoBackground = std::nullopt);

    const std::shared_ptr<Layout>& layout() const { return m_layout; }
    // The same settings over a copy of the layout of its own, so that it can
    // be drawn on another thread while this one changes.
    PrerenderedOutput withOwnLayoutCopy() const;

    LeftPanelColumnLayout leftPanelColumnLayout;
    Colors::BackgroundColorMode autoBackgroundColorMode;
    Size canvasSize;
    Size imageSize;
    Size minimumImageSize;
    bool transparentBackground = false;
    bool suppressGridlines = false;
    Size minimumDocumentSizeToRender { 256, 192 };
    double pixelScale = 2;
    double prerenderedOutputMargins = 8;
    Rect documentRect;
    double topPadding = 0;
    double rightPadding = 8;
    double bottomPadding = 0;
    double leftPadding = 8;

    const RegionToRender& regionToRender() const { return m_regionToRender; }
    // Stores the region and recomputes; true when the image size changed.
    bool setRegionToRender(const RegionToRender& region);

    // True when the image size changed. An empty document logs and keeps the
    // previous geometry.
    bool recomputeImageSize();

    // Left panel width and time index height.
    double leftPanelWidth() const;
    double timeIndexHeight() const;

    int pixelWidth() const;
    int pixelHeight() const;
    bool setPixelWidth(int pixels);
    bool setPixelHeight(int pixels);
    bool setCanvasWidth(double points);
    bool setCanvasHeight(double points);
    bool setCanvasToPixelCanvas(int width, int height);
    bool setCanvasToAuto();
    bool isCanvasAuto() const { return canvasSize.width == 0 || canvasSize.height == 0; }

    // Draws into a painter whose device is the output's size (in pixels with
    // usePixelScale, else in points).
    void renderToContext(
        QPainter& painter, bool usePixelScale, bool allowTransparentBackground, bool addPDFLinks);

    // One page of imageSize points, titled with the document's title, the
    // application as creator, with links for the hyperlinks of titles.
    QByteArray renderToPDF();
    void renderAndWritePDF(const QString& path);
    // pixelWidth × pixelHeight pixels; with alpha when the background is transparent.
    QImage renderToImage();
    // PNG at 144 dots per inch whatever the pixel scale.
    void renderAndWrite(const QString& path);
    // The length of the PNG the image would make; 0, logged, when it cannot be encoded.
    static std::int64_t estimatePNGSize(const QImage& image);

    // 5669 dots per metre: 144 dots per inch.
    static constexpr int pngDotsPerMeter = 5669;

private:
    void followDocumentRect();
    void render(QPaintDevice& device, bool usePixelScale, bool allowTransparentBackground, bool addPDFLinks);

    std::shared_ptr<Layout> m_layout;
    RegionToRender m_regionToRender;
};

} // namespace vellumark
