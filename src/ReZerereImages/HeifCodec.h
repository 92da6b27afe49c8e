#pragma once

// HEIC/HEIF/AVIF reading and HEIC writing through libheif, kept out of every
// other header.

#include <ReZerereImages/ImageOrientation.h>

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

#include <optional>

class QIODevice;

namespace vellumark {

// Whether the bytes start like a file libheif can decode.
bool isHeifFile(const QByteArray& bytes);
// The image type of such a file (HEIC, HEIF or AVIF); empty when unknown.
QString heifFileType(const QByteArray& bytes);
// The largest number of pixels a decoded image may have: Qt's allocation
// limit for its own readers (QImageReader::allocationLimit) at four bytes a pixel.
qint64 heifPixelBudget();
// The primary image with libheif's transformations (rotation, mirroring,
// cropping) applied, so that its pixels stand upright; nothing on failure.
// An image of more pixels than the budget is refused with a logged error
// naming its size.
std::optional<QImage> decodeHeif(const QByteArray& bytes);

// The types libheif has a decoder for, and whether it can encode HEIC.
QStringList heifReadableTypes();
bool heifHasHEICEncoder();

// Encodes the pixels as HEIC, recording the orientation in the file's
// rotation and mirroring properties; false when encoding or writing fails.
bool encodeHEIC(const QImage& image, ImageOrientation orientation, QIODevice& device);

} // namespace vellumark
