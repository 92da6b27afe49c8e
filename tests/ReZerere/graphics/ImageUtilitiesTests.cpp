#include <ReZerere/graphics/ImageUtilities.h>

#include "support/CaseNames.h"
#include "support/LogProbe.h"

#include <QColorSpace>
#include <QPainter>
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <ostream>

namespace vellumark {

void PrintTo(const EdgeInsets& e, std::ostream* os)
{
    *os << "(top " << e.top << ", left " << e.left << ", bottom " << e.bottom << ", right " << e.right << ")";
}

namespace VELLUMARK_FILE_SCOPE {

QImage filled(int width, int height, QImage::Format format, const QColor& color)
{
    QImage image(width, height, format);
    image.fill(color);
    return image;
}

// A transparent picture with an opaque block painted over columns x0…x1 and
// rows y0…y1 (inclusive).
QImage withBlock(int width, int height, int x0, int x1, int y0, int y1, const QColor& color = Qt::black)
{
    QImage image = filled(width, height, QImage::Format_ARGB32, Qt::transparent);
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x)
            image.setPixelColor(x, y, color);
    }
    return image;
}

QImage indexedBlackOnTransparent()
{
    QImage image(8, 8, QImage::Format_Indexed8);
    image.setColorTable({ qRgba(0, 0, 0, 0), qRgba(0, 0, 0, 255) });
    image.fill(0);
    image.setPixel(5, 2, 1);
    return image;
}

struct BlackCase {
    const char* name;
    std::function<QImage()> make;
    bool expected;
};

void PrintTo(const BlackCase& c, std::ostream* os)
{
    *os << c.name;
}

class PaintsOnlyBlack : public ::testing::TestWithParam<BlackCase> { };

TEST_P(PaintsOnlyBlack, LooksAtEveryPixel)
{
    EXPECT_EQ(paintsOnlyBlack(GetParam().make()), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, PaintsOnlyBlack,
    ::testing::Values(
        BlackCase { "black icon on transparent", [] { return withBlock(16, 16, 4, 11, 2, 13); }, true },
        BlackCase { "opaque white", [] { return filled(8, 8, QImage::Format_RGB32, Qt::white); }, false },
        BlackCase {
            "fully transparent", [] { return filled(8, 8, QImage::Format_ARGB32, Qt::transparent); }, true },
        BlackCase { "translucent black",
            [] { return filled(8, 8, QImage::Format_ARGB32, QColor(0, 0, 0, 100)); }, true },
        // Both halves count: a colour only on the right is still a colour.
        BlackCase { "black left, red right",
            [] {
                QImage image = filled(8, 8, QImage::Format_ARGB32, Qt::black);
                image.setPixelColor(7, 7, Qt::red);
                return image;
            },
            false },
        BlackCase {
            "one pixel wide and red", [] { return filled(1, 5, QImage::Format_RGB32, Qt::red); }, false },
        BlackCase { "nearly black grey",
            [] {
                QImage image = filled(3, 3, QImage::Format_Grayscale8, Qt::black);
                image.setPixelColor(2, 0, QColor(1, 1, 1));
                return image;
            },
            false },
        BlackCase { "palette picture", indexedBlackOnTransparent, true },
        BlackCase {
            "alpha mask", [] { return filled(4, 4, QImage::Format_Alpha8, QColor(0, 0, 0, 200)); }, true },
        BlackCase { "no picture", [] { return QImage(); }, false }),
    test::PrintedName());

struct MarginCase {
    const char* name;
    std::function<QImage()> make;
    EdgeInsets expected;
};

void PrintTo(const MarginCase& c, std::ostream* os)
{
    *os << c.name;
}

class TransparentMargins : public ::testing::TestWithParam<MarginCase> { };

TEST_P(TransparentMargins, CountsClearLinesMinusOneUpToTheMiddle)
{
    EXPECT_EQ(transparentMargins(GetParam().make()), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, TransparentMargins,
    ::testing::Values(MarginCase { "opaque without alpha",
                          [] { return filled(10, 10, QImage::Format_RGB32, Qt::white); }, { 0, 0, 0, 0 } },
        // A picture with an alpha channel, but transparent everywhere outside the block.
        MarginCase { "centred block", [] { return withBlock(100, 100, 10, 89, 20, 79); }, { 19, 9, 19, 9 } },
        // Rows are counted from the top of the picture.
        MarginCase { "uneven margins", [] { return withBlock(100, 50, 10, 79, 5, 49); }, { 4, 9, 0, 19 } },
        MarginCase { "translucent pixels count",
            [] { return withBlock(10, 10, 3, 6, 3, 6, QColor(255, 0, 0, 1)); }, { 2, 2, 2, 2 } },
        MarginCase { "fully transparent",
            [] { return filled(10, 10, QImage::Format_ARGB32, Qt::transparent); }, { 0, 0, 0, 0 } },
        // Each side looks only at its own half.
        MarginCase { "one pixel off centre", [] { return withBlock(10, 10, 7, 7, 2, 2); }, { 1, 0, 0, 1 } },
        MarginCase { "one clear line", [] { return withBlock(10, 10, 1, 9, 0, 9); }, { 0, 0, 0, 0 } },
        MarginCase { "too narrow to measure", [] { return withBlock(1, 10, 0, 0, 6, 6); }, { 0, 0, 2, 0 } },
        MarginCase { "palette picture", indexedBlackOnTransparent, { 1, 0, 0, 1 } },
        MarginCase { "no picture", [] { return QImage(); }, { 0, 0, 0, 0 } }),
    test::PrintedName());

TEST(PngData, EncodesAPictureThatDecodesToTheSamePixels)
{
    const QImage image = withBlock(6, 5, 1, 3, 2, 4, QColor(10, 200, 30, 128));
    const auto png = pngData(image);
    ASSERT_TRUE(png);
    EXPECT_TRUE(png->startsWith("\x89PNG\r\n\x1a\n"));
    const QImage decoded = QImage::fromData(*png, "PNG").convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(decoded, image);
    EXPECT_EQ(pngData(QImage()), std::nullopt);
}

TEST(PixelSize, IsTheImagesSizeInPixels)
{
    QImage image(7, 3, QImage::Format_ARGB32);
    image.setDevicePixelRatio(2);
    EXPECT_EQ(pixelSize(image), (Size { 7, 3 }));
}

TEST(Resized, RedrawsAtTheRoundedUpSizeInTheSameFormat)
{
    QImage image = filled(2, 2, QImage::Format_ARGB32_Premultiplied, Qt::red);
    image.setColorSpace(QColorSpace::DisplayP3);
    const QImage result = resized(image, { 3.2, 4 });
    EXPECT_EQ(result.size(), QSize(4, 4));
    EXPECT_EQ(result.format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(result.colorSpace(), QColorSpace(QColorSpace::DisplayP3));
    EXPECT_EQ(result.pixelColor(1, 1), QColor(Qt::red));
    // Drawn into the unrounded size: the last column is only partly covered.
    EXPECT_LT(result.pixelColor(3, 1).alpha(), 255);
}

TEST(Resized, PalettePicturesGetAFormatThatCanBeDrawnInto)
{
    const QImage result = resized(indexedBlackOnTransparent(), { 16, 16 });
    EXPECT_EQ(result.size(), QSize(16, 16));
    EXPECT_TRUE(result.hasAlphaChannel());
    EXPECT_GT(result.pixelColor(11, 5).alpha(), 0);
    EXPECT_EQ(result.pixelColor(0, 0).alpha(), 0);
    EXPECT_TRUE(paintsOnlyBlack(result));
}

TEST(Resized, ImpossibleSizesGiveThePictureBackAndAreLogged)
{
    const QImage image = filled(2, 2, QImage::Format_RGB32, Qt::blue);
    const QString line = QStringLiteral("|ERR] failed to allocate bitmap context");
    for (const Size size :
        { Size { 0, 4 }, Size { 4, -1 }, Size { std::numeric_limits<double>::quiet_NaN(), 4 },
            Size { std::numeric_limits<double>::infinity(), 4 }, Size { 1e12, 1e12 } }) {
        const int before = test::timesLogged(line);
        EXPECT_EQ(resized(image, size), image);
        EXPECT_EQ(test::timesLogged(line), before + 1);
    }
}

} // namespace
} // namespace vellumark
