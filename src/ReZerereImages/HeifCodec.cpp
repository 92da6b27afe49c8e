/*
 * Turns HEIF and AVIF bytes into a QImage and a QImage into HEIC bytes, with libheif doing the
 * coding. Each C object goes into a unique_ptr with a matching deleter once it is obtained, so the
 * many early returns free it. Decoding measures the picture against the pixel budget twice, before
 * and after libheif decodes it. Encoding copies the pixels into a libheif image, encodes that into
 * a context and only then writes the finished file to the device through a callback.
 */
#include <ReZerereImages/HeifCodec.h>

#include <ReZerereImages/ImageTypes.h>

#include <ReZerere/logging/Log.h>

#include <QIODevice>
#include <QImageReader>

#include <libheif/heif.h>

#include <climits>
#include <cstring>
#include <limits>
#include <memory>

namespace vellumark {

namespace {

// Quality of lossy HEIC (0 to 100): close to the source without the size of
// a lossless file.
constexpr int heicQuality = 85;

struct ContextDeleter {
    void operator()(heif_context* context) const { heif_context_free(context); }
};
struct HandleDeleter {
    void operator()(heif_image_handle* handle) const { heif_image_handle_release(handle); }
};
struct ImageDeleter {
    void operator()(heif_image* image) const { heif_image_release(image); }
};
struct EncoderDeleter {
    void operator()(heif_encoder* encoder) const { heif_encoder_release(encoder); }
};
struct OptionsDeleter {
    void operator()(heif_encoding_options* options) const { heif_encoding_options_free(options); }
};

// libheif calls this with the pointer given to heif_context_write, which has to be a QIODevice
// pointer for the cast to hold. A short write counts as a failure. The messages are literals
// because heif_error carries only a pointer to its text.
heif_error writeToDevice(heif_context*, const void* data, size_t size, void* device)
{
    const auto written = static_cast<QIODevice*>(device)->write(static_cast<const char*>(data), qint64(size));
    if (written != qint64(size))
        return { heif_error_Encoding_error, heif_suberror_Cannot_write_output_data, "device write failed" };
    return { heif_error_Ok, heif_suberror_Unspecified, "" };
}

} // namespace

bool isHeifFile(const QByteArray& bytes)
{
    // Twelve bytes reach through the box size, the ftyp mark and the major brand; a shorter start
    // cannot be judged.
    if (bytes.size() < 12)
        return false;
    const heif_filetype_result result
        = heif_check_filetype(reinterpret_cast<const uint8_t*>(bytes.constData()), int(bytes.size()));
    return result == heif_filetype_yes_supported;
}

QString heifFileType(const QByteArray& bytes)
{
    // Capping the length at 1 MiB keeps it within an int however large the input is.
    const char* mime = heif_get_file_mime_type(
        reinterpret_cast<const uint8_t*>(bytes.constData()), int(std::min<qsizetype>(bytes.size(), 1 << 20)));
    const UniformType* type = ImageTypes::table().typeForMimeType(QString::fromLatin1(mime ? mime : ""));
    return type ? type->identifier : QString();
}

qint64 heifPixelBudget()
{
    // The budget Qt's readers have for the decoded image, at four bytes a pixel.
    const qint64 megabytes = QImageReader::allocationLimit();
    // A limit of 0 means that Qt sets none, hence the largest number. With 256 megabytes the
    // budget is 256 * 1024 * 1024 / 4 = 67108864 pixels.
    return megabytes > 0 ? megabytes * 1024 * 1024 / 4 : std::numeric_limits<qint64>::max();
}

std::optional<QImage> decodeHeif(const QByteArray& bytes)
{
    std::unique_ptr<heif_context, ContextDeleter> context(heif_context_alloc());
    if (!context)
        return std::nullopt;
    const qint64 budget = heifPixelBudget();
    const auto refuse = [budget](qint64 width, qint64 height) {
        logError(
            QStringLiteral("HEIF image of %1 × %2 pixels is larger than the %3 pixels an image may have; "
                           "it is kept undecoded")
                .arg(width)
                .arg(height)
                .arg(budget));
        return std::nullopt;
    };
    // libheif keeps pointing into the bytes, so they have to stay unchanged until the context is
    // freed at the end of this function.
    const heif_error read = heif_context_read_from_memory_without_copy(
        context.get(), bytes.constData(), size_t(bytes.size()), nullptr);
    if (read.code != heif_error_Ok) {
        if (read.subcode == heif_suberror_Security_limit_exceeded)
            logError(QStringLiteral("HEIF image refused: ") + QString::fromUtf8(read.message));
        return std::nullopt;
    }
    heif_image_handle* rawHandle = nullptr;
    if (heif_context_get_primary_image_handle(context.get(), &rawHandle).code != heif_error_Ok)
        return std::nullopt;
    std::unique_ptr<heif_image_handle, HandleDeleter> handle(rawHandle);
    // The stored size, before any cropping or turning, is what gets decoded.
    const qint64 declaredWidth
        = std::max(heif_image_handle_get_ispe_width(handle.get()), heif_image_handle_get_width(handle.get()));
    const qint64 declaredHeight = std::max(
        heif_image_handle_get_ispe_height(handle.get()), heif_image_handle_get_height(handle.get()));
    // The sides are held in 64 bits, so the product of two int sides cannot overflow.
    if (declaredWidth * declaredHeight > budget)
        return refuse(declaredWidth, declaredHeight);
    // A grid's output size is only read while it is decoded and need not be
    // the declared one: libheif refuses a grid (or a coded picture) with a
    // side longer than the longest declared side, give or take the coding
    // blocks' padding, and the result is checked below.
    constexpr qint64 codingPadding = 64;
    heif_context_set_maximum_image_size_limit(context.get(),
        int(std::min<qint64>(std::max(declaredWidth, declaredHeight) + codingPadding, INT_MAX)));
    const bool alpha = heif_image_handle_has_alpha_channel(handle.get());
    heif_image* rawImage = nullptr;
    const heif_error decoded = heif_decode_image(handle.get(), &rawImage, heif_colorspace_RGB,
        alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, nullptr);
    if (decoded.code != heif_error_Ok) {
        if (decoded.subcode == heif_suberror_Security_limit_exceeded)
            logError(QStringLiteral("HEIF image refused: ") + QString::fromUtf8(decoded.message));
        return std::nullopt;
    }
    std::unique_ptr<heif_image, ImageDeleter> image(rawImage);
    int stride = 0;
    const uint8_t* plane = heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
    const int width = heif_image_get_width(image.get(), heif_channel_interleaved);
    const int height = heif_image_get_height(image.get(), heif_channel_interleaved);
    if (!plane || width < 1 || height < 1)
        return std::nullopt;
    // The limit above bounds the sides, not the area: a declared 20000 by 1000 picture allows
    // sides of 20064, and 20064 by 20064 is about 402 million pixels.
    if (qint64(width) * height > budget)
        return refuse(width, height);
    // The view only borrows libheif's pixels, which are freed when this function returns, so the
    // result has to be a deep copy. The stride is passed along because rows may be padded.
    const QImage view(plane, width, height, stride, alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    QImage result = view.copy();
    if (result.isNull())
        return std::nullopt;
    return result;
}

QStringList heifReadableTypes()
{
    QStringList types;
    if (heif_have_decoder_for_format(heif_compression_HEVC))
        types << ImageTypes::heic << ImageTypes::heif;
    if (heif_have_decoder_for_format(heif_compression_AV1))
        types << ImageTypes::avif;
    return types;
}

bool heifHasHEICEncoder()
{
    // Asked once; the answer then holds for the rest of the process.
    static const bool available = heif_have_encoder_for_format(heif_compression_HEVC) != 0;
    return available;
}

bool encodeHEIC(const QImage& source, ImageOrientation orientation, QIODevice& device)
{
    if (source.isNull())
        return false;
    const bool alpha = source.hasAlphaChannel();
    // The row copy below needs the same byte layout on both sides, so the pixels become RGBA or
    // RGB with 8 bits a channel, matching the chroma chosen for the libheif image.
    const QImage pixels = source.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    if (pixels.isNull())
        return false;
    std::unique_ptr<heif_context, ContextDeleter> context(heif_context_alloc());
    if (!context)
        return false;
    heif_encoder* rawEncoder = nullptr;
    if (heif_context_get_encoder_for_format(context.get(), heif_compression_HEVC, &rawEncoder).code
        != heif_error_Ok)
        return false;
    std::unique_ptr<heif_encoder, EncoderDeleter> encoder(rawEncoder);
    // The results of this call and of the next setting are not looked at, so a refused setting
    // does not stop the encoding.
    heif_encoder_set_lossy_quality(encoder.get(), heicQuality);
    // The encoder's default preset is several times slower for little gain,
    // and every new large bitmap is encoded once just to be named.
    heif_encoder_set_parameter_string(encoder.get(), "preset", "fast");

    const int width = pixels.width();
    const int height = pixels.height();
    heif_image* rawImage = nullptr;
    if (heif_image_create(width, height, heif_colorspace_RGB,
            alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, &rawImage)
            .code
        != heif_error_Ok)
        return false;
    std::unique_ptr<heif_image, ImageDeleter> image(rawImage);
    if (heif_image_add_plane(image.get(), heif_channel_interleaved, width, height, 8).code != heif_error_Ok)
        return false;
    int stride = 0;
    uint8_t* plane = heif_image_get_plane(image.get(), heif_channel_interleaved, &stride);
    if (!plane)
        return false;
    // Only the pixels of a row are copied, since the two strides can differ: an RGB row 5 pixels
    // wide has 15 bytes, while QImage pads it to 16.
    const size_t rowBytes = size_t(width) * (alpha ? 4 : 3);
    for (int y = 0; y < height; ++y)
        std::memcpy(plane + qsizetype(y) * stride, pixels.constScanLine(y), rowBytes);

    std::unique_ptr<heif_encoding_options, OptionsDeleter> options(heif_encoding_options_alloc());
    if (!options)
        return false;
    // libheif numbers its orientations as EXIF does, so the value converts directly. The pixels
    // themselves are not turned.
    options->image_orientation = heif_orientation(exifValue(orientation));
    if (heif_context_encode_image(context.get(), image.get(), encoder.get(), options.get(), nullptr).code
        != heif_error_Ok)
        return false;
    // Nothing has been written to the device until here, so a failure further up leaves it
    // untouched; one during the write can leave part of a file behind.
    heif_writer writer {};
    writer.writer_api_version = 1;
    writer.write = writeToDevice;
    return heif_context_write(context.get(), &writer, &device).code == heif_error_Ok;
}

} // namespace vellumark
