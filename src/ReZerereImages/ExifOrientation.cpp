/*
 * Builds and reads small TIFF structures that carry one orientation number, and frames them for
 * PNG and JPEG. Both writers wrap the same 26-byte TIFF, one adding a CRC and the other a marker.
 * Reading goes the other way: PNG chunks are walked until the TIFF is found, which is then parsed
 * in its own byte order. The offset functions look only at the first bytes of a file, so a caller
 * can ask again as more arrive.
 */
#include <ReZerereImages/ExifOrientation.h>

#include <QtEndian>

#include <zlib.h>

namespace vellumark {

namespace {

constexpr quint16 orientationTag = 0x0112;
constexpr char pngSignature[] = "\x89PNG\r\n\x1a\n";

quint16 read16(QByteArrayView bytes, qsizetype at, bool bigEndian)
{
    const auto* p = reinterpret_cast<const uchar*>(bytes.data() + at);
    return bigEndian ? qFromBigEndian<quint16>(p) : qFromLittleEndian<quint16>(p);
}

quint32 read32(QByteArrayView bytes, qsizetype at, bool bigEndian)
{
    const auto* p = reinterpret_cast<const uchar*>(bytes.data() + at);
    return bigEndian ? qFromBigEndian<quint32>(p) : qFromLittleEndian<quint32>(p);
}

void append16(QByteArray& bytes, quint16 value)
{
    uchar buffer[2];
    qToBigEndian(value, buffer);
    bytes.append(reinterpret_cast<const char*>(buffer), 2);
}

void append32(QByteArray& bytes, quint32 value)
{
    uchar buffer[4];
    qToBigEndian(value, buffer);
    bytes.append(reinterpret_cast<const char*>(buffer), 4);
}

} // namespace

QByteArray exifOrientationTIFF(quint32 value)
{
    // The length is given because the literal holds a zero byte; without it the array would end
    // after MM.
    QByteArray tiff("MM\0\x2a", 4);
    append32(tiff, 8); // first directory right after the header
    append16(tiff, 1); // one entry
    append16(tiff, orientationTag);
    append16(tiff, 3); // SHORT
    append32(tiff, 1); // one value, held in the entry itself
    // A SHORT fills the first two of the entry's four value bytes, so 6 is stored as 00 06 00 00.
    append16(tiff, quint16(value));
    append16(tiff, 0);
    append32(tiff, 0); // no further directory
    return tiff;
}

std::optional<quint32> orientationInTIFF(QByteArrayView tiff)
{
    if (tiff.size() < 8)
        return std::nullopt;
    bool bigEndian;
    if (tiff.startsWith("MM"))
        bigEndian = true;
    else if (tiff.startsWith("II"))
        bigEndian = false;
    else
        return std::nullopt;
    if (read16(tiff, 2, bigEndian) != 42)
        return std::nullopt;
    const quint32 directory = read32(tiff, 4, bigEndian);
    if (directory > quint32(tiff.size()) || tiff.size() - directory < 2)
        return std::nullopt;
    const quint16 count = read16(tiff, directory, bigEndian);
    for (quint32 i = 0; i < count; ++i) {
        // Entries are 12 bytes each after the two-byte count: with the directory at 8, entry 0
        // starts at 10 and entry 1 at 22. The count comes from the file, so each entry is checked
        // against the end before it is read.
        const qsizetype entry = qsizetype(directory) + 2 + qsizetype(i) * 12;
        if (entry + 12 > tiff.size())
            return std::nullopt;
        if (read16(tiff, entry, bigEndian) != orientationTag)
            continue;
        if (read32(tiff, entry + 4, bigEndian) < 1)
            return std::nullopt;
        switch (read16(tiff, entry + 2, bigEndian)) {
        case 1: // BYTE
            return quint32(uchar(tiff[entry + 8]));
        case 3: // SHORT
            return read16(tiff, entry + 8, bigEndian);
        case 4: // LONG
            return read32(tiff, entry + 8, bigEndian);
        default:
            return std::nullopt;
        }
    }
    return std::nullopt;
}

std::optional<quint32> orientationInPNG(QByteArrayView png)
{
    if (!png.startsWith(QByteArrayView(pngSignature, 8)))
        return std::nullopt;
    qsizetype at = 8;
    while (png.size() - at >= 12) {
        const quint32 length = read32(png, at, true);
        const QByteArrayView type = png.sliced(at + 4, 4);
        // The length has to fit before it is used to slice or to step on.
        if (type == "IDAT" || type == "IEND" || length > quint32(png.size() - at - 12))
            return std::nullopt;
        if (type == "eXIf")
            return orientationInTIFF(png.sliced(at + 8, length));
        at += 12 + qsizetype(length);
    }
    return std::nullopt;
}

QByteArray pngExifChunk(quint32 value)
{
    const QByteArray body = QByteArray("eXIf") + exifOrientationTIFF(value);
    QByteArray chunk;
    // The length field leaves out the four type bytes, 30 - 4 = 26, while the CRC below covers
    // type and data.
    append32(chunk, quint32(body.size() - 4));
    chunk.append(body);
    append32(chunk,
        quint32(crc32(
            crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(body.constData()), uInt(body.size()))));
    return chunk;
}

QByteArray jpegExifSegment(quint32 value)
{
    const QByteArray body = QByteArray("Exif\0\0", 6) + exifOrientationTIFF(value);
    QByteArray segment("\xff\xe1", 2);
    // The length counts its own two bytes but not the marker: 32 + 2 = 34.
    append16(segment, quint16(body.size() + 2));
    segment.append(body);
    return segment;
}

std::optional<qsizetype> pngMetadataOffset(QByteArrayView head)
{
    if (head.size() < 16)
        return std::nullopt;
    if (!head.startsWith(QByteArrayView(pngSignature, 8)) || head.sliced(12, 4) != "IHDR")
        return -1;
    // Signature, then the chunk's 12 bytes of framing and its data: a 13-byte header gives 33.
    return 8 + 12 + qsizetype(read32(head, 8, true));
}

std::optional<qsizetype> jpegMetadataOffset(QByteArrayView head)
{
    if (head.size() < 4)
        return std::nullopt;
    if (!head.startsWith("\xff\xd8"))
        return -1;
    if (head.sliced(2, 2) != "\xff\xe0")
        return 2;
    if (head.size() < 6)
        return std::nullopt;
    // The length field sits at 4 and counts itself, so a length of 16 ends the segment at 20.
    return 4 + qsizetype(read16(head, 4, true));
}

} // namespace vellumark
