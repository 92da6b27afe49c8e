/*
 * Decodes bytes to pixels plus an orientation and encodes them back, choosing between libheif and
 * Qt by content or type. Decoded pixels are left as stored with the orientation beside them,
 * except for HEIF, where they arrive upright. On the way out the orientation is recorded in the
 * file for HEIC, PNG and JPEG and left to Qt's writer for the rest. PNG and JPEG output that needs
 * it passes through a device that slips the metadata block in while the encoder writes. The list
 * of writable types also decides what encoding accepts.
 */
#include <ReZerereImages/ImageCodec.h>

#include <ReZerereImages/ExifOrientation.h>
#include <ReZerereImages/HeifCodec.h>
#include <ReZerereImages/ImageTypes.h>

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>

#include <atomic>
#include <functional>

namespace vellumark {

namespace {

// JPEG quality for re-encoded pictures: little visible loss on each save.
constexpr int jpegQuality = 90;

// 0: the real answer; 1: no encoder; 2: an encoder.
std::atomic<int> heicEncoderOverride { 0 };

// The override does not supply an encoder: forced to 2 without a real one, encodeImage passes its
// type check and encodeHEIC then returns false.
bool heicEncoderAvailable()
{
    const int override = heicEncoderOverride.load();
    return override == 0 ? heifHasHEICEncoder() : override == 2;
}

QString typeOfQtFormat(const QByteArray& format)
{
    const UniformType* type = ImageTypes::table().typeForFilenameExtension(QString::fromLatin1(format));
    return type ? type->identifier : QString();
}

QStringList typesOfMimeTypes(const QList<QByteArray>& mimeTypes)
{
    QStringList types;
    for (const QByteArray& mime : mimeTypes) {
        const UniformType* type = ImageTypes::table().typeForMimeType(QString::fromLatin1(mime));
        // Several MIME types can name one type, which is listed once, where it first came up.
        if (type && type->identifier != ImageTypes::svg && !types.contains(type->identifier))
            types << type->identifier;
    }
    return types;
}

ImageOrientation orientationOfTransformation(QImageIOHandler::Transformations transformation)
{
    // The flags combine bits, Mirror (1) with Flip (2) making Rotate180 (3), so the switch is on
    // the int. transformationOfOrientation has to stay the exact inverse, or a picture could turn
    // when it is saved and loaded again.
    switch (int(transformation)) {
    case QImageIOHandler::TransformationMirror:
        return ImageOrientation::upMirrored;
    case QImageIOHandler::TransformationRotate180:
        return ImageOrientation::down;
    case QImageIOHandler::TransformationFlip:
        return ImageOrientation::downMirrored;
    case QImageIOHandler::TransformationFlipAndRotate90:
        return ImageOrientation::leftMirrored;
    case QImageIOHandler::TransformationRotate90:
        return ImageOrientation::right;
    case QImageIOHandler::TransformationMirrorAndRotate90:
        return ImageOrientation::rightMirrored;
    case QImageIOHandler::TransformationRotate270:
        return ImageOrientation::left;
    default:
        return ImageOrientation::up;
    }
}

// Passes an encoder's output on to another device with a block inserted at the
// place that `offset` finds in the start of the output. Only the start is held
// back; the rest streams through.
class InsertingDevice final : public QIODevice {
public:
    using OffsetFinder = std::function<std::optional<qsizetype>(QByteArrayView)>;

    InsertingDevice(QIODevice& target, QByteArray block, OffsetFinder offset)
        : m_target(target)
        , m_block(std::move(block))
        , m_offset(std::move(offset))
    {
        // QIODevice refuses writes until it is open.
        open(QIODevice::WriteOnly);
    }

    // Whether the block went in and everything reached the target.
    bool succeeded() const { return m_inserted && !m_failed; }

protected:
    qint64 readData(char*, qint64) override { return -1; }

    // While the place is unknown or lies ahead, bytes are held in m_head and reported as written.
    // With the place at 20 and a first write of 4096 bytes, 20 go on, then the block, then the
    // other 4076. If the output ends before the place is reached, the held bytes do not go out and
    // succeeded() stays false. Bytes are forwarded in the order they arrive, with no regard to
    // pos(), so this suits only writers that do not seek back.
    qint64 writeData(const char* data, qint64 length) override
    {
        if (m_failed)
            return -1;
        if (m_inserted)
            return pass(QByteArrayView(data, length)) ? length : -1;
        m_head.append(data, length);
        const std::optional<qsizetype> offset = m_offset(m_head);
        // The place may lie beyond what has come so far.
        if (!offset || *offset > m_head.size())
            return length;
        if (*offset < 0) {
            m_failed = true;
            return -1;
        }
        m_inserted = true;
        const QByteArray head = std::exchange(m_head, {});
        if (!pass(QByteArrayView(head).first(*offset)) || !pass(m_block)
            || !pass(QByteArrayView(head).sliced(*offset)))
            return -1;
        return length;
    }

private:
    // One short write sets m_failed for good, so the parts after it are not sent and further calls
    // of writeData return -1.
    bool pass(QByteArrayView bytes)
    {
        if (bytes.isEmpty())
            return true;
        if (m_target.write(bytes.data(), bytes.size()) != bytes.size())
            m_failed = true;
        return !m_failed;
    }

    QIODevice& m_target;
    QByteArray m_block;
    OffsetFinder m_offset;
    QByteArray m_head;
    bool m_inserted = false;
    bool m_failed = false;
};

QImageIOHandler::Transformations transformationOfOrientation(ImageOrientation orientation)
{
    switch (orientation) {
    case ImageOrientation::up:
        return QImageIOHandler::TransformationNone;
    case ImageOrientation::upMirrored:
        return QImageIOHandler::TransformationMirror;
    case ImageOrientation::down:
        return QImageIOHandler::TransformationRotate180;
    case ImageOrientation::downMirrored:
        return QImageIOHandler::TransformationFlip;
    case ImageOrientation::leftMirrored:
        return QImageIOHandler::TransformationFlipAndRotate90;
    case ImageOrientation::right:
        return QImageIOHandler::TransformationRotate90;
    case ImageOrientation::rightMirrored:
        return QImageIOHandler::TransformationMirrorAndRotate90;
    case ImageOrientation::left:
        return QImageIOHandler::TransformationRotate270;
    }
    return QImageIOHandler::TransformationNone;
}

// With an orientation, the writer records it where its format can (TIFF) and
// otherwise turns the pixels, so that the picture still shows the right way up.
bool writeWithQt(const QImage& image, const QString& type, QIODevice& device,
    ImageOrientation orientation = ImageOrientation::up)
{
    // A bare device has no file name to tell the format, so it is named by the type's preferred
    // extension.
    QImageWriter writer(&device, ImageTypes::preferredFilenameExtension(type).toLatin1());
    if (type == ImageTypes::jpeg)
        writer.setQuality(jpegQuality);
    writer.setTransformation(transformationOfOrientation(orientation));
    return writer.write(image);
}

} // namespace

std::optional<DecodedImage> decodeImage(const QByteArray& bytes)
{
    // Once the bytes count as HEIF there is no second try with Qt's reader: an unknown type or a
    // failed decode ends here.
    if (isHeifFile(bytes)) {
        const QString type = heifFileType(bytes);
        if (type.isEmpty())
            return std::nullopt;
        std::optional<QImage> image = decodeHeif(bytes);
        if (!image)
            return std::nullopt;
        return DecodedImage { std::move(*image), ImageOrientation::up, type };
    }

    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The caller gets the stored pixels together with the orientation; turning them here as well
    // would apply it twice.
    reader.setAutoTransform(false);
    const QString type = typeOfQtFormat(reader.format());
    // Formats outside the table (text pictures such as XPM) are not bitmaps
    // here, and SVG is the vector images' business.
    if (type.isEmpty() || type == ImageTypes::svg)
        return std::nullopt;
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    ImageOrientation orientation = orientationOfTransformation(reader.transformation());
    if (type == ImageTypes::png) {
        // An eXIf chunk overrules what the reader reported; without one the reader's answer
        // stands.
        if (const auto value = orientationInPNG(bytes))
            orientation = imageOrientationFromExifValue(*value);
    }
    return DecodedImage { std::move(image), orientation, type };
}

bool encodeImage(const QImage& image, ImageOrientation orientation, const QString& type, QIODevice& device)
{
    if (image.isNull() || !canWriteImageType(type))
        return false;
    if (type == ImageTypes::heic)
        return encodeHEIC(image, orientation, device);
    if (orientation == ImageOrientation::up)
        return writeWithQt(image, type, device);
    // Qt's writers turn the pixels rather than record the orientation; these
    // two formats get the property from us; the others leave it to the writer.
    if (type == ImageTypes::png || type == ImageTypes::jpeg) {
        const bool png = type == ImageTypes::png;
        InsertingDevice inserting(device,
            png ? pngExifChunk(exifValue(orientation)) : jpegExifSegment(exifValue(orientation)),
            png ? InsertingDevice::OffsetFinder(pngMetadataOffset)
                : InsertingDevice::OffsetFinder(jpegMetadataOffset));
        // The orientation is not passed to writeWithQt, since the writer would then turn the
        // pixels on top of the recorded property. The writer's own success is not enough, because
        // bytes still held back were reported to it as written.
        return writeWithQt(image, type, inserting) && inserting.succeeded();
    }
    return writeWithQt(image, type, device, orientation);
}

QStringList readableImageTypes()
{
    // Qt's types are gathered once, libheif's on each call; a type that both can read is listed
    // once.
    static const QStringList qtTypes = typesOfMimeTypes(QImageReader::supportedMimeTypes());
    QStringList types = qtTypes;
    for (const QString& type : heifReadableTypes()) {
        if (!types.contains(type))
            types << type;
    }
    return types;
}

QStringList writableImageTypes()
{
    static const QStringList qtTypes = typesOfMimeTypes(QImageWriter::supportedMimeTypes());
    QStringList types = qtTypes;
    // Asked on every call, outside the static list, so that a changed override counts at once for
    // canWriteImageType and encodeImage too.
    if (heicEncoderAvailable())
        types << QString(ImageTypes::heic);
    return types;
}

bool canWriteImageType(const QString& type)
{
    return writableImageTypes().contains(type);
}

void overrideHEICEncoderAvailability(std::optional<bool> available)
{
    // No value brings back the real answer. The setting is shared by the whole process.
    heicEncoderOverride = available ? (*available ? 2 : 1) : 0;
}

} // namespace vellumark
