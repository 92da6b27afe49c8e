#pragma once

#include <ReZerereImages/LoadedImage.h>
#include <ReZerereImages/SVGImageDocument.h>

#include <QByteArray>

#include <memory>
#include <optional>
#include <vector>

namespace vellumark {

// An SVG picture: the bytes exactly as read, written out unchanged, and the
// parsed tree that draws it.
class VectorImage final : public LoadedImage {
public:
    // Without an id the image is named by makeID of the bytes. The tree must
    // not be null. Hold the result in a shared_ptr.
    VectorImage(std::optional<ImageID> id, QByteArray svgData, std::shared_ptr<const SVGImageDocument> svg);

    // Upper-case hexadecimal SHA-256 of all the bytes, then ".svg".
    static ImageID makeID(const QByteArray& bytes);

    const QByteArray& svgData() const { return m_svgData; }
    const std::shared_ptr<const SVGImageDocument>& svg() const { return m_svg; }

    // The built-in pictures, internal-only, made on first use through the
    // installed SVG reader; without one (or if a text failed to parse) the
    // process stops.
    static const std::shared_ptr<const VectorImage>& diamond();
    static const std::shared_ptr<const VectorImage>& failureToLoad();
    // Their SVG documents, in UTF-8.
    static QByteArray diamondSVGData();
    static QByteArray failureToLoadSVGData();

    // Whether every graphic paints only in black: a visible solid fill or
    // stroke with any colour component above 0 fails; gradients, `none` and
    // `currentColor` never do.
    static bool paintsOnlyBlack(const std::vector<SVGGraphicPaints>& graphics);

    // The insets with each component raised to at least 0.
    ImageInsets clampedInsets(const Rect& rect) const;

    ImageID id() const override { return m_id; }
    QString utiForExport() const override;
    std::optional<QByteArray> exportData() const override { return m_svgData; }
    bool isTemplate() const override;
    FractionalInsets fractionalInsets() const override;
    // From the bounding box of the geometry scaled like the drawing; where it
    // lies plays no part (the content is taken to be centred).
    ImageInsets insets(const Rect& rect) const override;
    // A root with a view box is fitted into the rectangle keeping its
    // proportions, centred; any other root is drawn into the rectangle as it is.
    void draw(
        QPainter& painter, const std::optional<Color>& replacementColor, const Rect& rect) const override;
    std::shared_ptr<const LoadedImage> reoptimized(const VersionNumber&) const override
    {
        return shared_from_this();
    }

private:
    // The scale that fits the root's view box into the rectangle; nothing
    // without a view box.
    std::optional<double> fittingScale(const Rect& rect) const;

    ImageID m_id;
    QByteArray m_svgData;
    std::shared_ptr<const SVGImageDocument> m_svg;
};

} // namespace vellumark
