#pragma once

// Image decoding and encoding: Qt's image readers and writers for the common
// formats, libheif for HEIC, with the EXIF orientation carried where Qt's
// own writers would turn the pixels instead.

#include <ReZerereImages/ImageOrientation.h>

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

#include <optional>

class QIODevice;

namespace vellumark {

// The first image of a file: its stored pixels (not turned), how to turn
// them, and the file's own uniform type.
struct DecodedImage {
    QImage image;
    ImageOrientation orientation = ImageOrientation::up;
    QString type;
};

// Nothing when the bytes are no image of a known readable type.
std::optional<DecodedImage> decodeImage(const QByteArray& bytes);

// Writes one image of the type into the device with the orientation recorded
// as EXIF "Orientation" (none for up); formats that cannot record it get the
// pixels turned instead. False when the type cannot be written or writing fails.
bool encodeImage(const QImage& image, ImageOrientation orientation, const QString& type, QIODevice& device);

// Identifiers of the types that decodeImage reads, in the decoders' order.
QStringList readableImageTypes();
// Identifiers of the types that encodeImage writes; HEIC only where an
// encoder for it is present.
QStringList writableImageTypes();
bool canWriteImageType(const QString& type);

// For tests: pretend that a HEIC encoder is (or is not) present; nullopt
// restores the real answer.
void overrideHEICEncoderAvailability(std::optional<bool> available);

} // namespace vellumark
