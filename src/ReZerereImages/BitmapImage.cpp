#include <ReZerereImages/BitmapImage.h>

#include <ReZerere/graphics/ImageUtilities.h>
#include <ReZerereImages/ImageCodec.h>
#include <ReZerereImages/ImageTypes.h>
#include <ReZerere/logging/Log.h>
#include <ReZerere/time/QvMonotonicRawClock.h>

#include <QBuffer>
#include <QPainter>
#include <QUuid>

#include <openssl/evp.h>

#include <algorithm>

namespace vellumark {

namespace {

// Feeds everything written into it to a SHA-256 computation, keeping nothing.
class HashingDevice final : public QIODevice {
public:
    explicit HashingDevice(EVP_MD_CTX* context)
        : m_context(context)
    {
        open(QIODevice::WriteOnly);
    }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 length) override
    {
        return EVP_DigestUpdate(m_context, data, size_t(length)) == 1 ? length : -1;
    }

private:
    EVP_MD_CTX* m_context;
};

struct DigestDeleter {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

// Where a picture of size (w, h) is drawn into a rectangle: as large as fits,
// centred.
Rect aspectFit(double width, double height, const Rect& rect)
{
    const double scale = std::min(rect.width() / width, rect.height() / height);
    const double drawnWidth = width * scale;
    const double drawnHeight = height * scale;
    return { rect.minX() + (rect.width() - drawnWidth) / 2, rect.minY() + (rect.height() - drawnHeight) / 2,
        drawnWidth, drawnHeight };
}

// Sides below this are exported losslessly; both at least this, as HEIC.
constexpr int heicThreshold = 513;
// Both sides at least this for a PNG to be worth converting to HEIC.
constexpr int reoptimizationThreshold = 1025;

} // namespace

BitmapImage::BitmapImage(
    std::optional<ImageID> id, QImage image, ImageOrientation orientation, QString sourceType)
    : m_originalImage(std::move(image))
    , m_orientation(orientation)
    , m_sourceType(std::move(sourceType))
{
    m_drawnSize = vellumark::pixelSize(m_originalImage);
    orientSize(m_orientation, m_drawnSize);
    m_utiForExport = exportType(m_sourceType, vellumark::pixelSize(m_originalImage));
    m_id = id ? std::move(*id) : makeID(m_originalImage, m_orientation, m_utiForExport);
}

std::shared_ptr<const BitmapImage> BitmapImage::fromImageSource(
    const std::optional<ImageID>& id, const QByteArray& bytes)
{
    std::optional<DecodedImage> decoded = decodeImage(bytes);
    if (!decoded)
        return nullptr;
    return std::make_shared<const BitmapImage>(
        id, std::move(decoded->image), decoded->orientation, std::move(decoded->type));
}

std::shared_ptr<const LoadedImage> BitmapImage::fromQImage(
    const QImage& image, const std::optional<ImageID>& id)
{
    if (image.isNull())
        return nullptr;
    return makeLoadedImage(image, ImageOrientation::up, id);
}

std::shared_ptr<const LoadedImage> BitmapImage::makeLoadedImage(
    const QImage& image, ImageOrientation orientation, const std::optional<ImageID>& id)
{
    return std::make_shared<const BitmapImage>(id, image, orientation);
}

QList<UniformType> BitmapImage::readableTypes()
{
    QList<UniformType> types;
    for (const QString& identifier : readableImageTypes()) {
        if (const UniformType* type = ImageTypes::table().find(identifier))
            types << *type;
    }
    return types;
}

Size BitmapImage::pixelSize() const
{
    return vellumark::pixelSize(m_originalImage);
}

QString BitmapImage::exportType(const QString& sourceType, Size pixelSize)
{
    if (!sourceType.isEmpty() && canWriteImageType(sourceType))
        return sourceType;
    if (pixelSize.width < heicThreshold || pixelSize.height < heicThreshold
        || !canWriteImageType(ImageTypes::heic))
        return ImageTypes::png;
    return ImageTypes::heic;
}

std::optional<QByteArray> BitmapImage::exportData() const
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!writeImage(m_originalImage, m_orientation, buffer, m_utiForExport))
        return std::nullopt;
    return bytes;
}

bool BitmapImage::isTemplate() const
{
    return paintsOnlyBlack(m_originalImage);
}

FractionalInsets BitmapImage::fractionalInsets() const
{
    const EdgeInsets margins = transparentMargins(m_originalImage);
    const double width = m_originalImage.width();
    const double height = m_originalImage.height();
    if (width < 1 || height < 1)
        return {};
    double horizontal = std::min(margins.left, margins.right);
    double vertical = std::min(margins.top, margins.bottom);
    // Measured as if the picture were centred in a square of its longer side.
    if (height > width)
        horizontal += (height - width) / 2;
    if (width > height)
        vertical += (width - height) / 2;
    const double side = std::max(width, height);
    horizontal /= side;
    vertical /= side;
    if (swapsWidthAndHeight(m_orientation))
        return { vertical, horizontal };
    return { horizontal, vertical };
}

ImageInsets BitmapImage::insets(const Rect& rect) const
{
    const FractionalInsets fractions = fractionalInsets();
    return { fractions.horizontal * rect.width(), fractions.vertical * rect.height() };
}

void BitmapImage::draw(
    QPainter& painter, const std::optional<Color>& replacementColor, const Rect& rect) const
{
    if (m_originalImage.width() < 1 || m_originalImage.height() < 1)
        return;
    const Rect drawn = aspectFit(m_originalImage.width(), m_originalImage.height(), rect);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!replacementColor) {
        painter.drawImage(drawn.toQRectF(), m_originalImage);
    } else {
        // The colour kept only where the picture has alpha: its silhouette.
        QImage silhouette(m_originalImage.size(), QImage::Format_ARGB32_Premultiplied);
        if (!silhouette.isNull()) {
            silhouette.fill(replacementColor->toQColor());
            QPainter mask(&silhouette);
            mask.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            mask.drawImage(0, 0, m_originalImage);
            mask.end();
            painter.setClipRect(drawn.toQRectF(), Qt::IntersectClip);
            painter.drawImage(drawn.toQRectF(), silhouette);
        }
    }
    painter.restore();
}

std::shared_ptr<const LoadedImage> BitmapImage::reoptimized(const VersionNumber& formatVersion) const
{
    if (formatVersion < VersionNumber::v(4, 2, 0))
        return reoptimize();
    return shared_from_this();
}

bool BitmapImage::writeImage(
    const QImage& image, ImageOrientation orientation, QIODevice& destination, const QString& type)
{
    return encodeImage(image, orientation, type, destination);
}

std::optional<QString> BitmapImage::contentHash(
    const QImage& image, ImageOrientation orientation, const QString& type)
{
    const QvMonotonicRawClock clock;
    std::unique_ptr<EVP_MD_CTX, DigestDeleter> context(EVP_MD_CTX_new());
    if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1) {
        logError(QStringLiteral("failed to allocate CGDataConsumer"));
        return std::nullopt;
    }
    if (!canWriteImageType(type)) {
        logError(QStringLiteral("failed to initialize CGImageDestination"));
        return std::nullopt;
    }
    HashingDevice device(context.get());
    if (!writeImage(image, orientation, device, type))
        return std::nullopt;
    QByteArray digest(EVP_MAX_MD_SIZE, Qt::Uninitialized);
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context.get(), reinterpret_cast<unsigned char*>(digest.data()), &length) != 1)
        return std::nullopt;
    digest.truncate(length);
    logTiming(QStringLiteral("image hash"), clock, 200);
    return QString::fromLatin1(digest.toHex().toUpper());
}

ImageID BitmapImage::makeID(const QImage& image, ImageOrientation orientation, const QString& type)
{
    std::optional<QString> name = contentHash(image, orientation, type);
    if (!name) {
        logSNO(QStringLiteral("failed to hash bitmap!"));
        name = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    }
    const QString extension = ImageTypes::preferredFilenameExtension(type);
    if (!extension.isEmpty())
        *name += QLatin1Char('.') + extension;
    return { *name, false };
}

std::optional<QImage> BitmapImage::strippingUnusedAlpha(const QImage& image, const QString& name)
{
    if (!image.hasAlphaChannel() || image.format() == QImage::Format_Alpha8)
        return image;
    const QString prefix = QLatin1Char('<') + name + QStringLiteral(">: ");
    const QImage scan = image.convertToFormat(QImage::Format_ARGB32);
    if (scan.isNull()) {
        logError(prefix + QStringLiteral("failed to allocate alpha-scan context"));
        return std::nullopt;
    }
    for (int y = 0; y < scan.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(scan.constScanLine(y));
        for (int x = 0; x < scan.width(); ++x) {
            if (qAlpha(row[x]) < 255)
                return std::nullopt;
        }
    }
    QImage stripped = scan.convertToFormat(QImage::Format_RGB32);
    if (stripped.isNull()) {
        logError(prefix + QStringLiteral("failed to build alpha-stripped image"));
        return std::nullopt;
    }
    return stripped;
}

std::shared_ptr<const LoadedImage> BitmapImage::reoptimize() const
{
    if (m_sourceType != ImageTypes::png)
        return shared_from_this();
    if (m_originalImage.width() < reoptimizationThreshold
        || m_originalImage.height() < reoptimizationThreshold)
        return shared_from_this();
    const std::optional<QImage> opaque = strippingUnusedAlpha(m_originalImage, m_id.name);
    if (!opaque)
        return shared_from_this();
    const QString prefix = QLatin1Char('<') + m_id.name + QStringLiteral(">: reoptimization failed... ");
    if (!canWriteImageType(ImageTypes::heic)) {
        logError(prefix + QStringLiteral("could not allocate destination"));
        return shared_from_this();
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!writeImage(*opaque, m_orientation, buffer, ImageTypes::heic)) {
        logError(prefix + QStringLiteral("could not write image"));
        return shared_from_this();
    }
    std::shared_ptr<const BitmapImage> reloaded = fromImageSource(m_id, bytes);
    if (!reloaded) {
        logError(prefix + QStringLiteral("could not reload image"));
        return shared_from_this();
    }
    return reloaded;
}

ImageLayer BitmapImage::makeLayer(Size size, double scale) const
{
    ImageLayer layer;
    configureLayer(layer, size, scale);
    return layer;
}

void BitmapImage::configureLayer(ImageLayer& layer, Size size, double scale) const
{
    const Rect bounds = swapsWidthAndHeight(m_orientation) ? Rect(0, 0, size.height, size.width)
                                                           : Rect(0, 0, size.width, size.height);
    if (layer.bounds == bounds && layer.contentsScale == scale && !layer.contents.isNull())
        return;
    layer.bounds = bounds;
    layer.contentsScale = scale;
    layer.transform = orientationTransform(m_orientation);
    layer.contents = m_originalImage;
}

} // namespace vellumark
