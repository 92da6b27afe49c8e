#pragma once

#include <ReZerereImages/ImageLayer.h>
#include <ReZerereImages/ImageOrientation.h>
#include <ReZerereImages/LoadedImage.h>

#include <Platform/types/UniformTypeTable.h>

#include <QImage>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

class QIODevice;

namespace vellumark {

// A pixel picture: the decoded pixels as stored (not turned), how to turn them
// for display, and the type in which it is written out, chosen once when it
// is made. Named by a hash of its encoded form unless an identifier is given.
class BitmapImage final : public LoadedImage {
public:
    // `sourceType` is the uniform type of the file the pixels were read from,
    // empty when they come from anywhere else; a picture keeps its own type on
    // export when that type can be written. Never fails; without an id the
    // picture is encoded once to name it. Hold the result in a shared_ptr.
    BitmapImage(
        std::optional<ImageID> id, QImage image, ImageOrientation orientation, QString sourceType = {});

    // The first image in the bytes, with the EXIF orientation of the file;
    // null when the bytes are no readable image.
    static std::shared_ptr<const BitmapImage> fromImageSource(
        const std::optional<ImageID>& id, const QByteArray& bytes);
    // Pixels from elsewhere (the clipboard, a drop), upright; null for a null image.
    static std::shared_ptr<const LoadedImage> fromQImage(
        const QImage& image, const std::optional<ImageID>& id);
    static std::shared_ptr<const LoadedImage> makeLoadedImage(
        const QImage& image, ImageOrientation orientation, const std::optional<ImageID>& id);
    // The types fromImageSource reads, in the decoders' order.
    static QList<UniformType> readableTypes();

    const QImage& originalImage() const { return m_originalImage; }
    ImageOrientation orientation() const { return m_orientation; }
    // The displayed size in pixels: width and height exchanged for quarter turns.
    Size drawnSize() const { return m_drawnSize; }
    const QString& sourceType() const { return m_sourceType; }
    Size pixelSize() const;

    ImageID id() const override { return m_id; }
    QString utiForExport() const override { return m_utiForExport; }
    std::optional<QByteArray> exportData() const override;
    bool isTemplate() const override;
    FractionalInsets fractionalInsets() const override;
    ImageInsets insets(const Rect& rect) const override;
    // Aspect-fit and centred, not turned (drawing code that honours the
    // orientation applies orientationTransform itself); a replacement colour
    // fills the picture's silhouette.
    void draw(
        QPainter& painter, const std::optional<Color>& replacementColor, const Rect& rect) const override;
    // Large opaque PNG pictures of documents before 4.2.0 become HEIC.
    std::shared_ptr<const LoadedImage> reoptimized(const VersionNumber& formatVersion) const override;

    // Encodes one image of the type into the device, with the EXIF orientation
    // unless it is up; false when the type cannot be written or writing fails.
    static bool writeImage(
        const QImage& image, ImageOrientation orientation, QIODevice& destination, const QString& type);
    // Upper-case hexadecimal SHA-256 of the encoder's output, streamed.
    static std::optional<QString> contentHash(
        const QImage& image, ImageOrientation orientation, const QString& type);
    // The content hash (or a fresh UUID when hashing fails) with the type's
    // file name extension.
    static ImageID makeID(const QImage& image, ImageOrientation orientation, const QString& type);
    // The picture without its alpha channel when every pixel is opaque; the
    // picture itself when it has none; nothing when it uses transparency.
    static std::optional<QImage> strippingUnusedAlpha(const QImage& image, const QString& name);
    // The picture's own type when it can be written; otherwise PNG below
    // 513 pixels on either side and HEIC above, PNG again when HEIC cannot be
    // written here, so that no picture goes unsaved.
    static QString exportType(const QString& sourceType, Size pixelSize);

    // Opaque PNG pictures of at least 1025 × 1025 pixels re-encoded as HEIC
    // under the same identifier; the image itself otherwise.
    std::shared_ptr<const LoadedImage> reoptimize() const;

    ImageLayer makeLayer(Size size, double scale) const;
    // Leaves a layer that already shows these pixels at this size and scale alone.
    void configureLayer(ImageLayer& layer, Size size, double scale) const;

private:
    ImageID m_id;
    QImage m_originalImage;
    ImageOrientation m_orientation;
    Size m_drawnSize;
    QString m_utiForExport;
    QString m_sourceType;
};

} // namespace vellumark
