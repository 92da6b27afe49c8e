/*
 * Checks how a picture goes from file bytes or raw pixels to a bitmap image and back to exported
 * bytes. Most tests make a round trip: build a picture, export it, read the result again and
 * compare type, size, orientation or colours. The export type drives much of this, since it picks
 * the encoder, the place where orientation is stored and the extension of the hashed name. Whether
 * a HEIC encoder is available is shared state that tests can override and the fixture restores.
 * Log counts are shared as well, so tests compare them before and after a call.
 */
#include <ReZerere/text/Sha256.h>
#include <ReZerereImages/BitmapImage.h>
#include <ReZerereImages/ExifOrientation.h>
#include <ReZerereImages/HeifCodec.h>
#include <ReZerereImages/ImageCodec.h>
#include <ReZerereImages/ImageTypes.h>

#include "ImageTestSupport.h"
#include "support/CaseNames.h"
#include "support/QStringPrinting.h"
#include "support/TestEnvironment.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QPainter>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace vellumark {

// Stands outside the file scope, beside Size, because googletest finds PrintTo by
// argument-dependent lookup in the namespace of the type.
void PrintTo(const Size& size, std::ostream* os)
{
    *os << size.width << " × " << size.height;
}

namespace VELLUMARK_FILE_SCOPE {

using test::timesLogged;

// A file that cannot be opened gives empty bytes, not an error here. Callers notice it at their
// next assertion, because empty bytes decode to no image.
QByteArray fixture(const QString& name)
{
    QFile file(test::testDataPath(QStringLiteral("images/") + name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The writer is a temporary, so it is finished with the buffer before the bytes are returned. A
// format that Qt cannot write leaves no picture in the bytes, and the caller's decoding then gives
// nothing.
QByteArray encodedWithQt(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, format).write(image);
    return bytes;
}

// An opaque picture with some variation, so that encoders have work to do.
QImage opaquePicture(int width, int height, QImage::Format format = QImage::Format_RGB32)
{
    // The colours depend on the position alone, so two calls with the same size give equal pixels.
    // Pixel (300, 200) is 2100 % 256 = 52 red, 600 % 256 = 88 green and 500 / 4 = 125 blue. qRgb
    // sets alpha to 255, so the picture is opaque even in a format with an alpha channel.
    QImage image(width, height, format);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb((x * 7) % 256, (y * 3) % 256, ((x + y) / 4) % 256));
    }
    return image;
}

// The smallest GIF: one transparent pixel.
const QByteArray tinyGIF(
    "GIF89a\x01\0\x01\0\x80\0\0\0\0\0\xff\xff\xff!\xf9\x04\x01\0\0\0\0,\0\0\0\0\x01\0\x01\0\0\x02\x02"
    "D\x01\0;",
    43);

// Gives nothing when the JPEG has no Exif marker, which is a different answer from a marker with
// orientation 1.
std::optional<quint32> jpegOrientation(const QByteArray& jpeg)
{
    // The length 6 is spelled out because the marker ends in two zero bytes, where a plain C
    // string would stop. The TIFF data starts right behind these six bytes.
    const qsizetype at = jpeg.indexOf(QByteArray("Exif\0\0", 6));
    return at < 0 ? std::nullopt : orientationInTIFF(QByteArrayView(jpeg).sliced(at + 6));
}

// 64 digits are the 32 bytes of a SHA-256 hash in upper case hex. A UUID name has dashes and so
// cannot match.
const QRegularExpression hashName(QStringLiteral("^[0-9A-F]{64}\\.(png|jpeg|heic)$"));

// Every test here starts with the machine's real HEIC encoder.
class BitmapImageTest : public ::testing::Test {
protected:
    // The override would otherwise reach into later tests. TearDown also runs when an ASSERT has
    // left the test body early.
    void TearDown() override { overrideHEICEncoderAvailability(std::nullopt); }
};

// An empty sourceType stands for a picture whose type is not known, as with raw pixels.
struct ExportTypeCase {
    const char* name;
    QString sourceType;
    Size size;
    QString expected;
};

// Failure messages show the short case name through this instead of a dump of the struct.
void PrintTo(const ExportTypeCase& c, std::ostream* os)
{
    *os << c.name;
}

class BitmapExportType : public ::testing::TestWithParam<ExportTypeCase> { };

// A type that can be written is kept whatever the size, so a 3 × 2 JPEG stays JPEG. Without one,
// HEIC needs both sides above 512: 512 × 4000 and 4000 × 512 give PNG, while 513 × 513 gives HEIC.
TEST_P(BitmapExportType, KeepsWritableTypesAndOtherwiseGoesBySize)
{
    const ExportTypeCase& c = GetParam();
    EXPECT_EQ(BitmapImage::exportType(c.sourceType, c.size), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, BitmapExportType,
    ::testing::Values(ExportTypeCase { "narrow_no_type", {}, { 512, 4000 }, ImageTypes::png },
        ExportTypeCase { "low_no_type", {}, { 4000, 512 }, ImageTypes::png },
        ExportTypeCase { "square_513_no_type", {}, { 513, 513 }, ImageTypes::heic },
        ExportTypeCase { "large_jpeg", ImageTypes::jpeg, { 3000, 2000 }, ImageTypes::jpeg },
        ExportTypeCase { "small_jpeg", ImageTypes::jpeg, { 3, 2 }, ImageTypes::jpeg },
        ExportTypeCase { "bmp", ImageTypes::bmp, { 600, 600 }, ImageTypes::bmp },
        // No writer for GIF: it goes by size like a picture without a type.
        ExportTypeCase { "small_gif", ImageTypes::gif, { 1, 1 }, ImageTypes::png },
        ExportTypeCase { "large_gif", ImageTypes::gif, { 600, 600 }, ImageTypes::heic }),
    test::PrintedName());

TEST_F(BitmapImageTest, WithoutAHEICEncoderLargePicturesAreStillSavedAsPNG)
{
    // Set before the bitmap is built, so that its name and its export type are both chosen without
    // the encoder. With it, 600 × 600 pixels without a type would go to HEIC.
    overrideHEICEncoderAvailability(false);
    const BitmapImage bitmap(std::nullopt, opaquePicture(600, 600), ImageOrientation::up);
    EXPECT_EQ(bitmap.utiForExport(), ImageTypes::png);
    EXPECT_TRUE(bitmap.id().name.endsWith(QStringLiteral(".png")));

    const std::optional<QByteArray> saved = bitmap.exportData();
    ASSERT_TRUE(saved);
    const auto reread = BitmapImage::fromImageSource(std::nullopt, *saved);
    ASSERT_TRUE(reread);
    EXPECT_EQ(reread->sourceType(), ImageTypes::png);
    // QImage compares the pixel format too, and the reader may pick another one than RGB32. The
    // original is therefore converted first; PNG is lossless, so the pixels must then match
    // exactly.
    EXPECT_EQ(
        reread->originalImage(), bitmap.originalImage().convertToFormat(reread->originalImage().format()));
}

TEST_F(BitmapImageTest, ReadsTheTypeOfTheFile)
{
    // The source type reports what the bytes are, the export type what will be written. They
    // differ for GIF, which has no writer: one pixel is small, so it goes to PNG.
    const auto gif = BitmapImage::fromImageSource(std::nullopt, tinyGIF);
    ASSERT_TRUE(gif);
    EXPECT_EQ(gif->sourceType(), ImageTypes::gif);
    EXPECT_EQ(gif->utiForExport(), ImageTypes::png);

    const auto jpeg = BitmapImage::fromImageSource(std::nullopt, fixture(QStringLiteral("right-8x4.jpg")));
    ASSERT_TRUE(jpeg);
    EXPECT_EQ(jpeg->utiForExport(), ImageTypes::jpeg);
    // The extension comes from the type, not from the file that was read, so .jpg turns into
    // .jpeg.
    EXPECT_TRUE(jpeg->id().name.endsWith(QStringLiteral(".jpeg")));
}

TEST_F(BitmapImageTest, UnreadableBytesGiveNothing)
{
    EXPECT_FALSE(BitmapImage::fromImageSource(std::nullopt, QByteArray()));
    EXPECT_FALSE(BitmapImage::fromImageSource(std::nullopt, QByteArray("just some words\n")));
    // 40 bytes hold the PNG signature (8) and the header chunk (25) but no complete picture data.
    // Being recognised as PNG is thus not enough to give an image.
    EXPECT_FALSE(
        BitmapImage::fromImageSource(std::nullopt, fixture(QStringLiteral("right-8x4.png")).left(40)));
    // A text picture format that Qt reads is still no image here.
    EXPECT_FALSE(BitmapImage::fromImageSource(std::nullopt, QByteArray("P1\n2 2\n0 1\n1 0\n")));
    EXPECT_FALSE(BitmapImage::fromQImage(QImage(), std::nullopt));
}

class OrientedFixture : public ::testing::TestWithParam<const char*> { };

// Runs the same checks on a JPEG and a PNG, which store the orientation in different places.
// Reading must leave the pixels alone and only report the turn; writing must put the same turn
// back.
TEST_P(OrientedFixture, OrientationSixIsRightAndIsWrittenBack)
{
    const auto bitmap = BitmapImage::fromImageSource(std::nullopt, fixture(QString::fromLatin1(GetParam())));
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->orientation(), ImageOrientation::right);
    // The pixel size is that of the stored pixels. The drawn size has the sides swapped, because
    // orientation right is a quarter turn: 8 × 4 shows as 4 × 8.
    EXPECT_EQ(bitmap->pixelSize(), (Size { 8, 4 }));
    EXPECT_EQ(bitmap->drawnSize(), (Size { 4, 8 }));
    // The pixels stay as stored: red on the left, blue on the right.
    EXPECT_GT(bitmap->originalImage().pixelColor(0, 0).red(), 200);
    // A bound of 200 instead of exactly 255 leaves room for the losses of JPEG.
    EXPECT_GT(bitmap->originalImage().pixelColor(7, 3).blue(), 200);

    const std::optional<QByteArray> saved = bitmap->exportData();
    ASSERT_TRUE(saved);
    // The bytes are searched directly, so that a mistake shared by our reader and writer cannot
    // hide itself in the round trip below. The export type tells which container to look into.
    const std::optional<quint32> written
        = bitmap->utiForExport() == ImageTypes::png ? orientationInPNG(*saved) : jpegOrientation(*saved);
    EXPECT_EQ(written, 6u);
    const auto reread = BitmapImage::fromImageSource(std::nullopt, *saved);
    ASSERT_TRUE(reread);
    EXPECT_EQ(reread->orientation(), ImageOrientation::right);
    EXPECT_EQ(reread->pixelSize(), (Size { 8, 4 }));
}

INSTANTIATE_TEST_SUITE_P(
    Files, OrientedFixture, ::testing::Values("right-8x4.jpg", "right-8x4.png"), test::PrintedName());

// A format without an orientation property (BMP) keeps the turn in its pixels:
// reread, the picture shows as it did.
class OrientationWithoutProperty : public ::testing::TestWithParam<ImageOrientation> { };

TEST_P(OrientationWithoutProperty, IsAppliedToThePixels)
{
    // Six different colours on unequal sides make the eight orientations tell apart: no two of
    // them give the same result. The loop fills row by row, so i = 4 lands on (1, 1).
    QImage pixels(3, 2, QImage::Format_RGB32);
    const QRgb colours[] = { qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 0),
        qRgb(0, 255, 255), qRgb(255, 0, 255) };
    for (int i = 0; i < 6; ++i)
        pixels.setPixel(i % 3, i / 3, colours[i]);
    // The BMP type is passed in because it has a writer and is kept. Without it so small a picture
    // would be exported as PNG, which can store the orientation and would not turn the pixels.
    const BitmapImage bitmap(ImageID(QStringLiteral("t.bmp"), false), pixels, GetParam(), ImageTypes::bmp);
    ASSERT_EQ(bitmap.utiForExport(), ImageTypes::bmp);
    const std::optional<QByteArray> saved = bitmap.exportData();
    ASSERT_TRUE(saved);
    const auto reread = BitmapImage::fromImageSource(std::nullopt, *saved);
    ASSERT_TRUE(reread);
    // The turn now lies in the pixels. Reporting it a second time would make the picture show
    // turned twice.
    EXPECT_EQ(reread->orientation(), ImageOrientation::up);
    EXPECT_EQ(reread->drawnSize(), bitmap.drawnSize());
    // Both sides are brought to one format, since the format is part of the comparison and the BMP
    // reader chooses its own.
    EXPECT_EQ(reread->originalImage().convertToFormat(QImage::Format_RGB32),
        pixels.transformed(orientationTransform(GetParam())).convertToFormat(QImage::Format_RGB32));
}

INSTANTIATE_TEST_SUITE_P(Orientations, OrientationWithoutProperty,
    ::testing::Values(ImageOrientation::up, ImageOrientation::upMirrored, ImageOrientation::down,
        ImageOrientation::downMirrored, ImageOrientation::left, ImageOrientation::leftMirrored,
        ImageOrientation::right, ImageOrientation::rightMirrored),
    test::PrintedName());

// An upright picture needs no orientation entry, as its absence already reads as up. The tests
// look for the tags themselves: eXIf is the PNG chunk, Exif the marker in a JPEG.
TEST_F(BitmapImageTest, AnUprightPictureWritesNoOrientation)
{
    const QImage pixels = opaquePicture(16, 8);
    const auto png = BitmapImage::fromImageSource(std::nullopt, encodedWithQt(pixels, "png"));
    const auto jpeg = BitmapImage::fromImageSource(std::nullopt, encodedWithQt(pixels, "jpeg"));
    ASSERT_TRUE(png && jpeg);
    EXPECT_FALSE(png->exportData()->contains("eXIf"));
    EXPECT_FALSE(jpeg->exportData()->contains("Exif"));
}

TEST_F(BitmapImageTest, ExportKeepsTheResolution)
{
    QImage pixels = opaquePicture(16, 8);
    // 144 dots per inch divided by 0.0254 metres per inch is 5669.3, stored as a whole number.
    pixels.setDotsPerMeterX(5669); // 144 dpi
    pixels.setDotsPerMeterY(5669);
    for (const char* format : { "png", "jpeg" }) {
        const auto bitmap = BitmapImage::fromImageSource(std::nullopt, encodedWithQt(pixels, format));
        ASSERT_TRUE(bitmap);
        const auto reread = BitmapImage::fromImageSource(std::nullopt, *bitmap->exportData());
        ASSERT_TRUE(reread);
        // 40 dots per metre are about 1 dpi, which allows for rounding when a format stores the
        // resolution in another unit.
        EXPECT_NEAR(reread->originalImage().dotsPerMeterX(), 5669, 40) << format;
        EXPECT_NEAR(reread->originalImage().dotsPerMeterY(), 5669, 40) << format;
    }
}

// The name can be recomputed from the saved file alone. This holds only while exporting the same
// bitmap twice gives the same bytes, so an encoder that writes a time or a random value would
// break it.
TEST_F(BitmapImageTest, TheNameIsTheHashOfTheExportedBytes)
{
    for (const auto orientation : { ImageOrientation::up, ImageOrientation::leftMirrored }) {
        const BitmapImage bitmap(std::nullopt, opaquePicture(40, 30), orientation);
        ASSERT_TRUE(hashName.match(bitmap.id().name).hasMatch()) << bitmap.id().name.toStdString();
        EXPECT_FALSE(bitmap.id().isInternalOnly);
        const std::optional<QByteArray> saved = bitmap.exportData();
        ASSERT_TRUE(saved);
        // 40 × 30 is small and has no type, hence PNG. The orientation is part of the hashed bytes
        // because it is written into the file.
        EXPECT_EQ(bitmap.id().name,
            QString::fromLatin1(qv_sha256(*saved).toHex().toUpper()) + QStringLiteral(".png"));
    }
}

TEST_F(BitmapImageTest, EqualPixelsShareANameAndOrientationChangesIt)
{
    const QImage pixels = opaquePicture(20, 10);
    const BitmapImage first(std::nullopt, pixels, ImageOrientation::down);
    // The deep copy has its own buffer and cache key, so the equal names can only come from the
    // pixel values.
    const BitmapImage second(std::nullopt, pixels.copy(), ImageOrientation::down);
    const BitmapImage turned(std::nullopt, pixels, ImageOrientation::up);
    EXPECT_EQ(first.id(), second.id());
    EXPECT_NE(first.id(), turned.id());
}

TEST_F(BitmapImageTest, AGivenIdentifierIsKeptAsItIs)
{
    // Neither the form nor the extension of a given name is checked against the picture: this one
    // is no hash and says GIF for pixels that would be saved as PNG.
    const ImageID given(QStringLiteral("not a hash.gif"), true);
    EXPECT_EQ(BitmapImage(given, opaquePicture(4, 4), ImageOrientation::up).id(), given);
}

TEST_F(BitmapImageTest, LargePicturesWithoutATypeAreNamedAndSavedAsHEIC)
{
    // 513 is the first square size past the limit of 512.
    const BitmapImage bitmap(std::nullopt, opaquePicture(513, 513), ImageOrientation::up);
    EXPECT_EQ(bitmap.utiForExport(), ImageTypes::heic);
    EXPECT_TRUE(hashName.match(bitmap.id().name).hasMatch()) << bitmap.id().name.toStdString();
    EXPECT_TRUE(bitmap.id().name.endsWith(QStringLiteral(".heic")));

    const std::optional<QByteArray> saved = bitmap.exportData();
    ASSERT_TRUE(saved);
    const auto reread = BitmapImage::fromImageSource(std::nullopt, *saved);
    ASSERT_TRUE(reread);
    EXPECT_EQ(reread->sourceType(), ImageTypes::heic);
    EXPECT_EQ(reread->pixelSize(), (Size { 513, 513 }));
    // HEIC is lossy, so one pixel is compared with a tolerance. The picture's colours jump where
    // they wrap around, at columns 293 and 330 and at rows 171 and 256; (300, 200) lies between
    // these, where neighbours differ little.
    const QColor before = bitmap.originalImage().pixelColor(300, 200);
    const QColor after = reread->originalImage().pixelColor(300, 200);
    EXPECT_NEAR(after.red(), before.red(), 12);
    EXPECT_NEAR(after.green(), before.green(), 12);
    EXPECT_NEAR(after.blue(), before.blue(), 12);

    // The encoder gives the same bytes for the same pixels, so the name is stable.
    EXPECT_EQ(BitmapImage(std::nullopt, opaquePicture(513, 513), ImageOrientation::up).id(), bitmap.id());
}

TEST_F(BitmapImageTest, AnUnwritableTypeIsNamedByAUUID)
{
    // The messages are counted before and after, because earlier tests in the same process may
    // have logged them too.
    const QString destination = QStringLiteral("|ERR] failed to initialize CGImageDestination");
    const QString fallback = QStringLiteral("|SNO] failed to hash bitmap!");
    const int destinationsBefore = timesLogged(destination);
    const int fallbacksBefore = timesLogged(fallback);

    // GIF has no writer, so there are no bytes to hash. The name falls back to a UUID, with the
    // extension still taken from the requested type.
    const ImageID id = BitmapImage::makeID(opaquePicture(4, 4), ImageOrientation::up, ImageTypes::gif);
    const QRegularExpression uuidName(
        QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\.gif$"));
    EXPECT_TRUE(uuidName.match(id.name).hasMatch()) << id.name.toStdString();
    // Both messages must appear exactly once: the first for the missing writer, the second for the
    // name that could not be hashed.
    EXPECT_EQ(timesLogged(destination), destinationsBefore + 1);
    EXPECT_EQ(timesLogged(fallback), fallbacksBefore + 1);
}

// Really encodes and decodes the pixels, so that the result has PNG as its source type, as a
// picture from a document would. Gives null when decoding fails.
std::shared_ptr<const BitmapImage> pngBitmap(
    const QImage& pixels, ImageOrientation orientation = ImageOrientation::up)
{
    const auto decoded = BitmapImage::fromImageSource(
        ImageID(QStringLiteral("old.png"), false), encodedWithQt(pixels, "png"));
    if (!decoded || orientation == ImageOrientation::up)
        return decoded;
    // The encoded PNG carries no orientation, so a turned picture is built anew from the decoded
    // pixels, with the same identifier and type.
    return std::make_shared<const BitmapImage>(
        decoded->id(), decoded->originalImage(), orientation, ImageTypes::png);
}

// A document version below 4.2.0 gets a new HEIC bitmap; from 4.2.0 on the same object comes back.
// The equality checks compare pointers, so they tell an untouched image from an equal copy.
TEST_F(BitmapImageTest, OldDocumentsLargeOpaquePNGsBecomeHEIC)
{
    const auto bitmap = pngBitmap(opaquePicture(1200, 1100, QImage::Format_ARGB32), ImageOrientation::right);
    ASSERT_TRUE(bitmap);
    ASSERT_EQ(bitmap->sourceType(), ImageTypes::png);

    const auto reoptimized = bitmap->reoptimized(VersionNumber::v(4, 1, 9));
    ASSERT_NE(reoptimized, bitmap);
    EXPECT_TRUE(reoptimized->isBitmap());
    // The identifier stays old.png although the data is now HEIC. The extension of a name is
    // therefore no proof of the type; ask sourceType or utiForExport.
    EXPECT_EQ(reoptimized->id(), bitmap->id());
    EXPECT_EQ(reoptimized->utiForExport(), ImageTypes::heic);
    const auto& heic = static_cast<const BitmapImage&>(*reoptimized);
    EXPECT_EQ(heic.sourceType(), ImageTypes::heic);
    // The source was ARGB32 with every alpha at 255, and such an unused channel is dropped on the
    // way.
    EXPECT_FALSE(heic.originalImage().hasAlphaChannel());
    // The turn is carried by the file and applied on reading: it shows the same.
    EXPECT_EQ(heic.drawnSize(), bitmap->drawnSize());

    EXPECT_EQ(bitmap->reoptimized(VersionNumber::v(4, 2, 0)), bitmap);
    EXPECT_EQ(bitmap->reoptimized(VersionNumber::v(5, 0, 0)), bitmap);
}

struct UnchangedCase {
    const char* name;
    // A function and not a finished image, so that the large pictures are built when their case
    // runs and not when the tests are registered.
    std::function<std::shared_ptr<const BitmapImage>()> make;
};

void PrintTo(const UnchangedCase& c, std::ostream* os)
{
    *os << c.name;
}

class ReoptimizingLeavesAlone : public ::testing::TestWithParam<UnchangedCase> { };

TEST_P(ReoptimizingLeavesAlone, ForAnyVersion)
{
    const auto bitmap = GetParam().make();
    ASSERT_TRUE(bitmap);
    // An unchanged count shows that the image was left alone by choice. A failed conversion also
    // returns the same object, but logs this error.
    const int errors = timesLogged(QStringLiteral("reoptimization failed... could not allocate destination"));
    EXPECT_EQ(bitmap->reoptimized(VersionNumber::v(4, 1, 9)), bitmap);
    EXPECT_EQ(bitmap->reoptimized(VersionNumber::v(1, 0, 0)), bitmap);
    EXPECT_EQ(timesLogged(QStringLiteral("reoptimization failed... could not allocate destination")), errors);
}

// Size is judged by side, not by area: 1200 × 1000 has 1,200,000 pixels and stays, while the 1030
// × 1030 picture further down has only 1,060,900 and is tried.
INSTANTIATE_TEST_SUITE_P(Cases, ReoptimizingLeavesAlone,
    ::testing::Values(UnchangedCase { "png_1200x1000", [] { return pngBitmap(opaquePicture(1200, 1000)); } },
        UnchangedCase { "png_with_one_transparent_pixel",
            [] {
                QImage pixels = opaquePicture(1100, 1100, QImage::Format_ARGB32);
                // Alpha 254 in the very last pixel: the smallest possible use of alpha, at the
                // place a scan reaches last, must still prevent the conversion.
                pixels.setPixel(1099, 1099, qRgba(0, 0, 0, 254));
                return pngBitmap(pixels);
            } },
        UnchangedCase { "jpeg_1100x1100",
            [] {
                // Large and opaque, but only PNG sources are converted.
                return BitmapImage::fromImageSource(
                    std::nullopt, encodedWithQt(opaquePicture(1100, 1100), "jpeg"));
            } },
        UnchangedCase { "pixels_without_type",
            [] {
                // No source type is passed here. The name ending in .png does not make it a PNG.
                return std::make_shared<const BitmapImage>(
                    ImageID(QStringLiteral("p.png"), false), opaquePicture(1100, 1100), ImageOrientation::up);
            } }),
    test::PrintedName());

TEST_F(BitmapImageTest, WithoutAHEICEncoderOldPNGsStayAndTheFailureIsLogged)
{
    const auto bitmap = pngBitmap(opaquePicture(1030, 1030));
    ASSERT_TRUE(bitmap);
    // Switched off only after the picture exists. It is large enough to be converted, so
    // reoptimizing gets as far as the encoder, fails there, logs once with the picture's name and
    // hands back the original.
    overrideHEICEncoderAvailability(false);
    const QString message
        = QStringLiteral("|ERR] <old.png>: reoptimization failed... could not allocate destination");
    const int before = timesLogged(message);
    EXPECT_EQ(bitmap->reoptimized(VersionNumber::v(4, 0, 0)), bitmap);
    EXPECT_EQ(timesLogged(message), before + 1);
}

// Three outcomes: an opaque picture loses its channel, one with any translucent pixel gives
// nothing, and one without a channel comes back as it is.
TEST(BitmapAlpha, StrippingKeepsOnlyUnusedAlpha)
{
    const QImage opaqueWithAlpha = opaquePicture(6, 6, QImage::Format_ARGB32);
    const std::optional<QImage> stripped
        = BitmapImage::strippingUnusedAlpha(opaqueWithAlpha, QStringLiteral("x"));
    ASSERT_TRUE(stripped);
    EXPECT_FALSE(stripped->hasAlphaChannel());
    EXPECT_EQ(stripped->pixel(5, 4), opaqueWithAlpha.pixel(5, 4));

    QImage translucent = opaqueWithAlpha;
    translucent.setPixel(0, 5, qRgba(10, 10, 10, 128));
    EXPECT_FALSE(BitmapImage::strippingUnusedAlpha(translucent, QStringLiteral("x")));

    const QImage noAlpha = opaquePicture(6, 6);
    // Equal cache keys mean that the very same pixel data is shared, not a converted or copied
    // picture.
    EXPECT_EQ(
        BitmapImage::strippingUnusedAlpha(noAlpha, QStringLiteral("x"))->cacheKey(), noAlpha.cacheKey());
}

// 100 × 50, clear except columns 10…79 and rows 5…49.
QImage framedPicture()
{
    QImage image(100, 50, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // The painter is a temporary and ends with this statement, before the image is returned. 70
    // columns from 10 end at 79, and 45 rows from 5 reach the bottom row 49.
    QPainter(&image).fillRect(10, 5, 70, 45, Qt::black);
    return image;
}

TEST(BitmapInsets, MarginsAreFractionsOfTheLongerSide)
{
    const BitmapImage up(ImageID(QStringLiteral("f"), false), framedPicture(), ImageOrientation::up);
    // The numbers fit a square of the longer side, 100. Horizontally, the narrower margin is the
    // 10 clear columns on the left, less one pixel: 9 / 100. Vertically, centring 50 rows leaves
    // 25 on either side, and the picture's bottom row is painted, so nothing is added: 25 / 100.
    EXPECT_DOUBLE_EQ(up.fractionalInsets().horizontal, 0.09);
    EXPECT_DOUBLE_EQ(up.fractionalInsets().vertical, 0.25);
    // The fractions scale with the target: 0.09 × 200 = 18 and 0.25 × 200 = 50.
    EXPECT_DOUBLE_EQ(up.insets(Rect(0, 0, 200, 200)).horizontal, 18);
    EXPECT_DOUBLE_EQ(up.insets(Rect(0, 0, 200, 200)).vertical, 50);

    const BitmapImage turned(ImageID(QStringLiteral("f"), false), framedPicture(), ImageOrientation::left);
    // A quarter turn swaps the two directions and leaves their values unchanged.
    EXPECT_EQ(turned.fractionalInsets(),
        (FractionalInsets { up.fractionalInsets().vertical, up.fractionalInsets().horizontal }));
}

TEST(BitmapDrawing, FitsAndCentresAndTintsOnlyTheSilhouette)
{
    // A 20 × 10 picture: clear, with an opaque red block in its left half.
    QImage picture(20, 10, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    QPainter(&picture).fillRect(0, 0, 10, 10, Qt::red);
    const BitmapImage bitmap(ImageID(QStringLiteral("d"), false), picture, ImageOrientation::up);

    for (const bool tinted : { false, true }) {
        // A fresh canvas for each pass, so that the red of the first cannot show through in the
        // tinted one.
        QImage canvas(100, 100, QImage::Format_ARGB32);
        canvas.fill(Qt::white);
        QPainter painter(&canvas);
        bitmap.draw(painter, tinted ? std::optional<Color>(Color::sRGB(0, 0, 1)) : std::nullopt,
            Rect(0, 0, 100, 100));
        // Painting must be finished before the canvas is read.
        painter.end();
        // Drawn into (0, 25, 100, 50): the block covers x 0…49.
        const QColor shape = tinted ? QColor(Qt::blue) : QColor(Qt::red);
        // The four points are inside the block, above and below the fitted picture, and in its
        // clear right half. The last one shows that a tint does not fill the whole rectangle.
        EXPECT_EQ(canvas.pixelColor(25, 50), shape) << tinted;
        EXPECT_EQ(canvas.pixelColor(25, 20), QColor(Qt::white)) << tinted;
        EXPECT_EQ(canvas.pixelColor(25, 80), QColor(Qt::white)) << tinted;
        EXPECT_EQ(canvas.pixelColor(75, 50), QColor(Qt::white)) << tinted;
    }
}

TEST(BitmapTemplate, OnlyBlackPicturesAreTemplates)
{
    EXPECT_TRUE(
        BitmapImage(ImageID(QStringLiteral("t"), false), framedPicture(), ImageOrientation::up).isTemplate());
    // The 4 × 4 picture is nearly black, its brightest pixel being (21, 9, 1), and still does not
    // count as a template.
    EXPECT_FALSE(BitmapImage(ImageID(QStringLiteral("t"), false), opaquePicture(4, 4), ImageOrientation::up)
                     .isTemplate());
}

TEST(BitmapLayer, IsConfiguredOnceForTheSameSizeAndScale)
{
    const BitmapImage bitmap(
        ImageID(QStringLiteral("l"), false), opaquePicture(8, 4), ImageOrientation::right);
    ImageLayer layer = bitmap.makeLayer({ 80, 40 }, 2);
    // The size is given for the stored pixels, 80 × 40; the quarter turn swaps the bounds to 40 ×
    // 80.
    EXPECT_EQ(layer.bounds, Rect(0, 0, 40, 80));
    EXPECT_EQ(layer.contentsScale, 2);
    EXPECT_EQ(layer.transform, orientationTransform(ImageOrientation::right));
    EXPECT_EQ(layer.contents.cacheKey(), bitmap.originalImage().cacheKey());

    // A foreign transform serves as a marker. It survives a call with the same size and scale,
    // which shows that nothing was written, and is replaced once the scale changes.
    layer.transform = QTransform::fromTranslate(3, 3);
    bitmap.configureLayer(layer, { 80, 40 }, 2);
    EXPECT_EQ(layer.transform, QTransform::fromTranslate(3, 3));

    bitmap.configureLayer(layer, { 80, 40 }, 1);
    EXPECT_EQ(layer.contentsScale, 1);
    EXPECT_EQ(layer.transform, orientationTransform(ImageOrientation::right));
}

TEST(BitmapDecoding, HEIFLargerThanTheBudgetIsRefusedWithItsSize)
{
    // Qt's readers refuse images beyond their allocation limit; libheif gets
    // the same budget, judged on the size the file declares.
    ASSERT_LT(heifPixelBudget(), qint64(32767) * 16384);
    const QString message
        = QStringLiteral("HEIF image of 32767 × 16384 pixels is larger than the %1 pixels an "
                         "image may have; it is kept undecoded")
              .arg(heifPixelBudget());
    const int before = timesLogged(message);
    EXPECT_FALSE(decodeImage(fixture(QStringLiteral("declared-32767x16384.heic"))));
    EXPECT_FALSE(
        BitmapImage::fromImageSource(std::nullopt, fixture(QStringLiteral("declared-32767x16384.heic"))));
    // One message per call. The count also shows that the fixture was found, since empty bytes
    // would give no image either but would not log a size.
    EXPECT_EQ(timesLogged(message), before + 2);
}

TEST(BitmapReadableTypes, IncludeTheCommonFormatsAndHEIC)
{
    QStringList identifiers;
    for (const UniformType& type : BitmapImage::readableTypes())
        identifiers << type.identifier;
    for (const QString& expected : { QString(ImageTypes::png), QString(ImageTypes::jpeg),
             QString(ImageTypes::gif), QString(ImageTypes::bmp), QString(ImageTypes::heic) })
        EXPECT_TRUE(identifiers.contains(expected)) << expected.toStdString();
    EXPECT_FALSE(identifiers.contains(ImageTypes::svg));
    // removeDuplicates returns how many entries it took out. It changes the list, so it comes
    // after the lookups.
    EXPECT_EQ(identifiers.removeDuplicates(), 0);
}

} // namespace
} // namespace vellumark
