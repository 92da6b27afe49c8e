/*
 * Checks what the kinds of loaded image share: identifiers, metadata, margins, the rectangle a
 * picture is fitted into, and icons. Bitmaps come from a small filled image, vectors from a fake
 * SVG tree, and placeholders from an identifier alone. The icon tests render to pixels and measure
 * the painted area, which ties the icon back to the fitted rectangle. Where logging matters, a
 * test notes the count first and checks how far it rises.
 */
#include <ReZerere/collections/Identifiable.h>
#include <ReZerereImages/BitmapImage.h>
#include <ReZerereImages/ImageID.h>
#include <ReZerereImages/LoadedImageWithMetadata.h>
#include <ReZerereImages/PlaceholderImage.h>
#include <ReZerereImages/VectorImage.h>

#include "ImageTestSupport.h"
#include "support/CaseNames.h"
#include "support/QStringPrinting.h"

#include <QPixmap>
#include <QSet>
#include <gtest/gtest.h>

#include <unordered_set>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using test::timesLogged;

TEST(ImageID, TheInternalFlagMakesADifferentKey)
{
    const ImageID ordinary(QStringLiteral("a.png"), false);
    const ImageID internal(QStringLiteral("a.png"), true);
    // Each set receives three identifiers, of which two are equal, so a size of 2 shows that
    // equality and both hash functions agree and that the flag is part of the key.
    const QSet<ImageID> qtSet { ordinary, internal, ImageID(QStringLiteral("a.png"), false) };
    const std::unordered_set<ImageID> stdSet { ordinary, internal, ImageID(QStringLiteral("a.png"), true) };
    EXPECT_EQ(qtSet.size(), 2);
    EXPECT_EQ(stdSet.size(), 2u);
    EXPECT_NE(ordinary, internal);
}

TEST(ImageID, DescriptionIsTheNameInAngleBrackets)
{
    EXPECT_EQ(ImageID(QStringLiteral("AB12.png"), true).description(), QStringLiteral("<AB12.png>"));
    EXPECT_EQ(ImageID().description(), QStringLiteral("<>"));
}

TEST(ImageID, ContainerPathOfAnInternalImageIsMarkedAndLogged)
{
    const QString warning = QStringLiteral("|SNO] tried to find container path for internal-only image name");
    // Only the rise in the count is checked, so the same warning logged by an earlier test does no
    // harm.
    const int before = timesLogged(warning);
    EXPECT_EQ(
        ImageID(QStringLiteral("default-diamond"), true).containerPath(), QStringLiteral("*default-diamond"));
    EXPECT_EQ(timesLogged(warning), before + 1);

    // An ordinary image answers its plain name, without the star, and adds nothing to the log.
    EXPECT_EQ(ImageID(QStringLiteral("media/x.png"), false).containerPath(), QStringLiteral("media/x.png"));
    EXPECT_EQ(timesLogged(warning), before + 1);
}

TEST(ImageMetadata, DefaultIsTheSharedEmptyRecord)
{
    EXPECT_EQ(ImageMetadata(), ImageMetadata::empty());
    // A difference in the last field alone is enough to make a record unequal to the empty one.
    EXPECT_NE((ImageMetadata { {}, {}, QStringLiteral("CC-BY") }), ImageMetadata::empty());
}

TEST(LoadedImageWithMetadata, IdentityIsTheImagesWhateverTheMetadata)
{
    const auto image = std::make_shared<const PlaceholderImage>(ImageID(QStringLiteral("p.png"), false));
    const std::vector<LoadedImageWithMetadata> items {
        { image, { QStringLiteral("first"), {}, {} } },
        { image, { QStringLiteral("second"), QStringLiteral("https://example.org/p.png"), {} } },
    };
    // Both items hold the same image under different metadata, so they share one identity and a
    // search by it stops at index 0.
    EXPECT_EQ(items[0].id(), items[1].id());
    EXPECT_EQ(
        firstIndexWithID(items, ImageID(QStringLiteral("p.png"), false)), std::optional<std::size_t>(0));
}

// One margin calculation: fractions in the order horizontal, vertical, the rectangle they apply
// to, and the margins expected in points.
struct InsetsCase {
    const char* name;
    FractionalInsets fractions;
    Rect rect;
    ImageInsets expected;
};

void PrintTo(const InsetsCase& c, std::ostream* os)
{
    *os << c.name;
}

class FractionalInsetsInPoints : public ::testing::TestWithParam<InsetsCase> { };

TEST_P(FractionalInsetsInPoints, FitTheSquareIntoTheRectangle)
{
    const InsetsCase& c = GetParam();
    EXPECT_EQ(c.fractions.inPoints(c.rect), c.expected);
    // The overload that takes only a size must agree, which also shows that the origin is ignored.
    EXPECT_EQ(c.fractions.inPoints(c.rect.size), c.expected);
}

// Fractions are taken of the shorter side, and half of the spare length is added along the longer
// one. For "wide" that gives 0.25 × 80 + (120 - 80) / 2 = 40 across and 0.125 × 80 = 10 down.
INSTANTIATE_TEST_SUITE_P(Cases, FractionalInsetsInPoints,
    ::testing::Values(InsetsCase { "square", { 0.25, 0.125 }, Rect(0, 0, 80, 80), { 20, 10 } },
        // The longer side's extra length adds to its margins; the origin plays no part.
        InsetsCase { "wide", { 0.25, 0.125 }, Rect(500, -7, 120, 80), { 40, 10 } },
        InsetsCase { "tall", { 0.5, 0 }, Rect(0, 0, 40, 100), { 20, 30 } }),
    test::PrintedName());

// A bitmap whose opaque content reaches every edge.
std::shared_ptr<const LoadedImage> edgeToEdgeBitmap()
{
    // The fill covers all 100 pixels, so the bitmap has no margins of its own; its colour is not
    // black, so its icon is no mask.
    QImage image(10, 10, QImage::Format_ARGB32);
    image.fill(QColor(200, 30, 30));
    return BitmapImage::makeLoadedImage(
        image, ImageOrientation::up, ImageID(QStringLiteral("edge.png"), false));
}

TEST(FittedDrawingRect, KeepsTheCentral86PercentForContentThatFits)
{
    // Each side loses 7 percent at both ends, separately: 100 gives 7 and 86, 200 gives 14 and
    // 172. The square bitmap does not make the result square.
    const Rect fitted = edgeToEdgeBitmap()->fittedDrawingRect(Rect(0, 0, 100, 200));
    EXPECT_DOUBLE_EQ(fitted.minX(), 7);
    EXPECT_DOUBLE_EQ(fitted.minY(), 14);
    EXPECT_DOUBLE_EQ(fitted.width(), 86);
    EXPECT_DOUBLE_EQ(fitted.height(), 172);
}

TEST(FittedDrawingRect, ShrinksOverflowingVectorContentAboutTheCentre)
{
    // Geometry of 150 × 100 in a 100 × 100 view box: 25 units overflow on
    // each side horizontally, none vertically.
    auto document = std::make_shared<test::FakeSVGDocument>();
    document->viewBox = Rect(0, 0, 100, 100);
    // Scaled to the 86-unit central area, this shape would be 86 × 1.5 = 129 wide, which is too
    // much and forces the shrinking.
    document->shapes = { Rect(-25, 0, 150, 100) };
    const auto image = std::make_shared<const VectorImage>(std::nullopt, QByteArray("<svg/>"), document);

    const Rect fitted = image->fittedDrawingRect(Rect(0, 0, 100, 100));
    // R' = (7, 7, 86, 86); h = (86 − 129) / 2 = −21.5; s = 86 / 129 = 2/3.
    EXPECT_DOUBLE_EQ(fitted.width(), 86.0 * 2 / 3);
    // The height shrinks by the same factor although nothing overflows vertically, so the
    // proportions hold.
    EXPECT_DOUBLE_EQ(fitted.height(), 86.0 * 2 / 3);
    EXPECT_DOUBLE_EQ(fitted.midX(), 50);
    EXPECT_DOUBLE_EQ(fitted.midY(), 50);
}

// The bounding box of the pixels that differ from transparent.
QRect paintedArea(const QImage& image)
{
    // A null rectangle united with another gives the other, so no special first step is needed,
    // and a fully transparent image leaves the result empty.
    QRect area;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) != 0)
                area |= QRect(x, y, 1, 1);
        }
    }
    return area;
}

TEST(LoadedImageIcon, DrawsABitmapIntoTheCentralArea)
{
    const QIcon icon = edgeToEdgeBitmap()->icon(Size { 100, 100 });
    const QImage pixels = icon.pixmap(QSize(100, 100)).toImage();
    // An icon of 100 × 100 keeps 7 pixels free on every side, matching the fitted rectangle.
    EXPECT_EQ(paintedArea(pixels), QRect(7, 7, 86, 86));
    EXPECT_FALSE(icon.isMask());
}

TEST(LoadedImageIcon, BlackPicturesAreMasks)
{
    QImage black(4, 4, QImage::Format_ARGB32);
    black.fill(Qt::transparent);
    // One black pixel among transparent ones is enough, since the transparent pixels do not count
    // against a mask.
    black.setPixelColor(1, 1, Qt::black);
    EXPECT_TRUE(
        BitmapImage::makeLoadedImage(black, ImageOrientation::up, std::nullopt)->icon({ 16, 16 }).isMask());
}

TEST(LoadedImageIcon, OfAPlaceholderDrawsNothingAndLogsEachTime)
{
    const QString message = QStringLiteral("|SNO] attempting to draw a placeholder!");
    const auto placeholder
        = std::make_shared<const PlaceholderImage>(ImageID(QStringLiteral("gone.png"), false));
    const QIcon icon = placeholder->icon({ 20, 20 });
    EXPECT_FALSE(icon.isMask());
    // Taken after the icon is built and queried, so that only the two renderings below are
    // counted.
    const int before = timesLogged(message);
    EXPECT_TRUE(paintedArea(icon.pixmap(QSize(20, 20)).toImage()).isEmpty());
    EXPECT_TRUE(paintedArea(icon.pixmap(QSize(30, 30)).toImage()).isEmpty());
    EXPECT_EQ(timesLogged(message), before + 2);
}

TEST(LoadedImageKinds, TellBitmapsVectorsAndPlaceholdersApart)
{
    const auto bitmap = edgeToEdgeBitmap();
    const auto vector = std::make_shared<const VectorImage>(
        std::nullopt, QByteArray("<svg/>"), std::make_shared<test::FakeSVGDocument>());
    const auto placeholder = std::make_shared<const PlaceholderImage>(ImageID(QStringLiteral("x"), false));

    // A placeholder is neither bitmap nor vector, so "not a bitmap" must not be read as "vector".
    EXPECT_TRUE(bitmap->isBitmap());
    EXPECT_FALSE(bitmap->isVector());
    EXPECT_TRUE(vector->isVector());
    EXPECT_FALSE(vector->isBitmap());
    EXPECT_FALSE(placeholder->isVector());
    EXPECT_FALSE(placeholder->isBitmap());

    // Stops the test here if there is no image, because the next line dereferences it.
    ASSERT_TRUE(bitmap->bitmapQImage());
    EXPECT_EQ(bitmap->bitmapQImage()->size(), QSize(10, 10));
    EXPECT_FALSE(vector->bitmapQImage());
    EXPECT_FALSE(placeholder->bitmapQImage());
}

} // namespace
} // namespace vellumark
