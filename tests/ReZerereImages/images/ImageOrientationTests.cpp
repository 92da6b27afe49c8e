/*
 * Checks that image orientations convert consistently between EXIF numbers, letter codes and
 * transforms, and that EXIF metadata is read and positioned correctly in raw file bytes. One
 * parameterized test runs a table of eight orientations through the conversions. The metadata
 * tests build a small TIFF block byte by byte, hand it to the reader, then spoil one detail at a
 * time.
 */
#include <ReZerereImages/ExifOrientation.h>
#include <ReZerereImages/ImageOrientation.h>

#include "ImageTestSupport.h"
#include "support/CaseNames.h"
#include "support/QStringPrinting.h"

#include <QtEndian>
#include <gtest/gtest.h>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

struct OrientationRow {
    ImageOrientation orientation;
    quint32 exif;
    QTransform transform;
    const char* code;
    bool swaps;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// row; otherwise a failing row prints as raw bytes.
void PrintTo(const OrientationRow& row, std::ostream* os)
{
    *os << "EXIF " << row.exif;
}

class ImageOrientationTable : public ::testing::TestWithParam<OrientationRow> { };

TEST_P(ImageOrientationTable, ValuesCodesAndTurnsAgree)
{
    const OrientationRow& row = GetParam();
    EXPECT_EQ(exifValue(row.orientation), row.exif);
    EXPECT_EQ(exifNumber(row.orientation).toUInt(), row.exif);
    EXPECT_EQ(imageOrientationFromExifValue(row.exif), row.orientation);
    // The row for left shows the direction: (x, y) goes to (y, -x), so (1, 0) lands on (0, -1), a
    // quarter turn anticlockwise with y pointing down.
    EXPECT_EQ(orientationTransform(row.orientation), row.transform);
    EXPECT_EQ(orientationCode(row.orientation), QString::fromLatin1(row.code));
    EXPECT_EQ(imageOrientationFromCode(QString::fromLatin1(row.code)), row.orientation);
    EXPECT_EQ(swapsWidthAndHeight(row.orientation), row.swaps);

    // The sides differ so that a swap shows; a square would pass either way.
    Size size { 30, 10 };
    orientSize(row.orientation, size);
    EXPECT_EQ(size, (row.swaps ? Size { 10, 30 } : Size { 30, 10 }));
}

// QTransform(a, b, c, d, 0, 0) maps (x, y) to (a·x + c·y, b·x + d·y).
INSTANTIATE_TEST_SUITE_P(Cases, ImageOrientationTable,
    ::testing::Values(OrientationRow { ImageOrientation::up, 1, QTransform(), "", false },
        OrientationRow { ImageOrientation::upMirrored, 2, QTransform(-1, 0, 0, 1, 0, 0), "M", false },
        OrientationRow { ImageOrientation::down, 3, QTransform(-1, 0, 0, -1, 0, 0), "d", false },
        OrientationRow { ImageOrientation::downMirrored, 4, QTransform(1, 0, 0, -1, 0, 0), "D", false },
        OrientationRow { ImageOrientation::left, 8, QTransform(0, -1, 1, 0, 0, 0), "l", true },
        OrientationRow { ImageOrientation::leftMirrored, 5, QTransform(0, 1, 1, 0, 0, 0), "L", true },
        OrientationRow { ImageOrientation::right, 6, QTransform(0, 1, -1, 0, 0, 0), "r", true },
        OrientationRow { ImageOrientation::rightMirrored, 7, QTransform(0, -1, -1, 0, 0, 0), "R", true }),
    test::PrintedName());

TEST(ImageOrientation, OutOfRangeExifValuesMeanUp)
{
    // 0 and 9 lie just outside the valid range 1 to 8, and the largest value would turn into -1 if
    // it were narrowed to a signed int.
    for (const quint32 value : { 0u, 9u, 255u, 0xFFFFFFFFu })
        EXPECT_EQ(imageOrientationFromExifValue(value), ImageOrientation::up) << value;
}

TEST(ImageOrientation, CodesAreCaseSensitiveSingleLetters)
{
    EXPECT_EQ(imageOrientationFromCode(u"m"), std::nullopt);
    EXPECT_EQ(imageOrientationFromCode(u"rr"), std::nullopt);
    EXPECT_EQ(imageOrientationFromCode(u" "), std::nullopt);
    EXPECT_EQ(imageOrientationFromCode(u""), ImageOrientation::up);
    EXPECT_EQ(imageOrientationFromCode(u"D"), ImageOrientation::downMirrored);
}

TEST(ImageOrientation, OrientRectKeepsTheCentre)
{
    // The centre is (30, 25). Turned, the size is 10 × 40, so the origin moves to (30 - 5, 25 -
    // 20) = (25, 5).
    Rect turned(10, 20, 40, 10);
    orientRect(ImageOrientation::left, turned);
    EXPECT_EQ(turned, Rect(25, 5, 10, 40));

    Rect kept(10, 20, 40, 10);
    orientRect(ImageOrientation::downMirrored, kept);
    EXPECT_EQ(kept, Rect(10, 20, 40, 10));
}

// Builds a 38-byte TIFF block: an 8-byte header, a 2-byte entry count, two 12-byte entries and a
// 4-byte link. The entry under test comes second, so a reader has to step over the first to find
// it.
QByteArray tiffWithEntry(bool bigEndian, quint16 tag, quint16 type, quint32 count, quint32 value)
{
    QByteArray tiff(bigEndian ? "MM" : "II");
    const auto put16 = [&](quint16 v) {
        uchar b[2];
        bigEndian ? qToBigEndian(v, b) : qToLittleEndian(v, b);
        tiff.append(reinterpret_cast<char*>(b), 2);
    };
    const auto put32 = [&](quint32 v) {
        uchar b[4];
        bigEndian ? qToBigEndian(v, b) : qToLittleEndian(v, b);
        tiff.append(reinterpret_cast<char*>(b), 4);
    };
    put16(42);
    // The directory starts at byte 8, straight after the header.
    put32(8);
    put16(2);
    put16(0x0100); // an unrelated tag first: image width
    put16(4);
    put32(1);
    put32(640);
    put16(tag);
    put16(type);
    put32(count);
    // A 16-bit value sits in the first two bytes of the four-byte field. Big-endian 6 must be 00
    // 06 00 00; written as 32 bits it would put zero where the reader looks.
    if (type == 3) {
        put16(quint16(value));
        put16(0);
    } else {
        put32(value);
    }
    // A zero link ends the chain of directories.
    put32(0);
    return tiff;
}

TEST(ExifOrientation, ReadsEitherByteOrderAndTheNumericTypes)
{
    EXPECT_EQ(orientationInTIFF(tiffWithEntry(true, 0x0112, 3, 1, 6)), 6u);
    EXPECT_EQ(orientationInTIFF(tiffWithEntry(false, 0x0112, 3, 1, 8)), 8u);
    EXPECT_EQ(orientationInTIFF(tiffWithEntry(false, 0x0112, 4, 1, 3)), 3u);
    EXPECT_EQ(orientationInTIFF(exifOrientationTIFF(7)), 7u);
}

TEST(ExifOrientation, MissingOrDamagedGivesNothing)
{
    EXPECT_EQ(orientationInTIFF(tiffWithEntry(true, 0x0113, 3, 1, 6)), std::nullopt); // another tag
    EXPECT_EQ(orientationInTIFF(tiffWithEntry(true, 0x0112, 2, 1, 6)), std::nullopt); // ASCII
    EXPECT_EQ(orientationInTIFF(tiffWithEntry(true, 0x0112, 3, 0, 6)), std::nullopt); // no value
    // Twenty bytes end inside the first entry, which covers bytes 10 to 21.
    EXPECT_EQ(orientationInTIFF(tiffWithEntry(true, 0x0112, 3, 1, 6).left(20)), std::nullopt); // cut short
    EXPECT_EQ(orientationInTIFF(QByteArray("XX\0\x2a\0\0\0\x08", 8)), std::nullopt);
    QByteArray farDirectory = tiffWithEntry(true, 0x0112, 3, 1, 6);
    // Byte 7 is the low byte of the big-endian directory offset, so the offset becomes 127, far
    // beyond the 38 bytes present.
    farDirectory[7] = '\x7f';
    EXPECT_EQ(orientationInTIFF(farDirectory), std::nullopt);
}

TEST(ExifOrientation, MetadataGoesAfterThePNGHeaderAndAfterJFIF)
{
    QByteArray png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    EXPECT_EQ(pngMetadataOffset(png.left(15)), std::nullopt);
    // 8 signature bytes plus the whole IHDR chunk, 4 + 4 + 13 + 4, make 33. One byte less than the
    // 16 given here yields no answer, while a foreign signature yields -1.
    EXPECT_EQ(pngMetadataOffset(png), 33);
    EXPECT_EQ(pngMetadataOffset(QByteArray(16, 'x')), -1);

    EXPECT_EQ(jpegMetadataOffset(QByteArray("\xff\xd8\xff\xdb", 4)), 2);
    EXPECT_EQ(jpegMetadataOffset(QByteArray("\xff\xd8\xff\xe0\0", 5)), std::nullopt);
    // The segment length 16 counts its own two bytes, which start at offset 4, so the segment ends
    // at 20. With only one length byte, as above, the end cannot be worked out.
    EXPECT_EQ(jpegMetadataOffset(QByteArray("\xff\xd8\xff\xe0\0\x10", 6)), 20);
    EXPECT_EQ(jpegMetadataOffset(QByteArray("GIF8", 4)), -1);
}

} // namespace
} // namespace vellumark
