#pragma once

// The EXIF "Orientation" property in the file formats whose encoder and
// decoder do not carry it: a minimal TIFF structure holding that one tag, as
// a PNG "eXIf" chunk and as a JPEG APP1 segment.

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

namespace vellumark {

// A big-endian TIFF structure whose only directory holds Orientation = value.
QByteArray exifOrientationTIFF(quint32 value);

// The Orientation value in the first directory of a TIFF structure of either
// byte order; nothing when the tag is missing, is not a number, or the
// structure is damaged.
std::optional<quint32> orientationInTIFF(QByteArrayView tiff);

// The orientation of the first "eXIf" chunk before the image data of a PNG file.
std::optional<quint32> orientationInPNG(QByteArrayView png);

// The "eXIf" chunk (length, type, data, CRC) for the orientation.
QByteArray pngExifChunk(quint32 value);

// The APP1 "Exif" segment (marker, length, data) for the orientation.
QByteArray jpegExifSegment(quint32 value);

// Where a block of metadata goes in the start of an encoded file: after the
// PNG header chunk, or after a JPEG's start marker and its JFIF segment when
// one comes first. Nothing while more bytes are needed to tell; -1 when the
// start is no such file.
std::optional<qsizetype> pngMetadataOffset(QByteArrayView head);
std::optional<qsizetype> jpegMetadataOffset(QByteArrayView head);

} // namespace vellumark
