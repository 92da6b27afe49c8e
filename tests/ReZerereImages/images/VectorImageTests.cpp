/*
 * Checks vector images apart from the real SVG reader: identity, export, placement, margins and
 * the test for black-only pictures. Most tests hand a fake tree to an image and then either
 * compare the computed margins or look at what the tree recorded when it was drawn. The built-in
 * pictures are covered twice, once as images through a fake reader and once as plain XML text.
 */
#include <ReZerereImages/ImageTypes.h>
#include <ReZerereImages/VectorImage.h>

#include "ImageTestSupport.h"
#include "support/CaseNames.h"
#include "support/QStringPrinting.h"

#include <QRegularExpression>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace vellumark {

// Placed beside the rectangle type and outside the inner namespace, so that GoogleTest's lookup
// finds it for failures in this file.
void PrintTo(const Rect& rect, std::ostream* os)
{
    *os << "(" << rect.origin.x << ", " << rect.origin.y << ", " << rect.size.width << ", "
        << rect.size.height << ")";
}

namespace VELLUMARK_FILE_SCOPE {

using test::FakeSVGDocument;
using test::timesLogged;

// Returns a changeable tree, so a test can add paints before wrapping it and read the recorded
// drawing afterwards.
std::shared_ptr<FakeSVGDocument> document(std::optional<Rect> viewBox, std::vector<Rect> shapes = {})
{
    auto result = std::make_shared<FakeSVGDocument>();
    result->viewBox = viewBox;
    result->shapes = std::move(shapes);
    return result;
}

// The tree is passed in ready-made, so the bytes need not describe it. With no identifier given,
// the image's identity follows from those bytes.
std::shared_ptr<const VectorImage> vectorImage(std::shared_ptr<const SVGImageDocument> svg)
{
    return std::make_shared<const VectorImage>(std::nullopt, QByteArray("<svg/>"), std::move(svg));
}

TEST(VectorImageID, IsTheUpperCaseSHA256OfTheBytes)
{
    // This is the well-known SHA-256 digest of "abc", in capitals and with the extension added.
    EXPECT_EQ(VectorImage::makeID("abc"),
        ImageID(
            QStringLiteral("BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD.svg"), false));

    const QByteArray bytes("<svg xmlns=\"http://www.w3.org/2000/svg\"/>");
    const VectorImage first(std::nullopt, bytes, document(std::nullopt));
    // The same bytes with a different tree give the same identity; below, one added space changes
    // it.
    const VectorImage second(std::nullopt, bytes, document(Rect(0, 0, 1, 1)));
    EXPECT_EQ(first.id(), second.id());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{64}\\.svg$")).match(first.id().name).hasMatch());
    EXPECT_NE(VectorImage::makeID(bytes + ' '), first.id());
}

TEST(VectorImage, ExportsTheBytesAsRead)
{
    // The odd spacing and the final line break would be lost if the export were written afresh
    // from the tree.
    const QByteArray bytes("<svg>  unusual   spacing </svg>\n");
    const auto image = std::make_shared<const VectorImage>(
        ImageID(QStringLiteral("given.svg"), false), bytes, document(std::nullopt));
    // An identifier that is passed in is kept and not replaced by the digest.
    EXPECT_EQ(image->id(), ImageID(QStringLiteral("given.svg"), false));
    EXPECT_EQ(image->exportData(), bytes);
    EXPECT_EQ(image->utiForExport(), ImageTypes::svg);
    EXPECT_EQ(image->reoptimized(VersionNumber::v(1, 0, 0)), image);
}

// One placement: the view box, the rectangle asked for, and the rectangle that the tree should
// receive.
struct DrawCase {
    const char* name;
    std::optional<Rect> viewBox;
    Rect rect;
    Rect expected;
};

void PrintTo(const DrawCase& c, std::ostream* os)
{
    *os << c.name;
}

class VectorDrawing : public ::testing::TestWithParam<DrawCase> { };

TEST_P(VectorDrawing, FitsTheViewBoxKeepingItsProportions)
{
    const auto svg = document(GetParam().viewBox);
    // The canvas only gives the painter something to draw on; its pixels are not examined.
    QImage canvas(8, 8, QImage::Format_ARGB32);
    QPainter painter(&canvas);
    vectorImage(svg)->draw(painter, Color::sRGB(1, 0, 0), GetParam().rect);
    // Ends the test if nothing was recorded, because calling front() on an empty vector is
    // undefined.
    ASSERT_EQ(svg->drawnInto.size(), 1u);
    EXPECT_EQ(svg->drawnInto.front(), GetParam().expected);
    EXPECT_EQ(svg->drawnWith.front(), Color::sRGB(1, 0, 0));
}

// The smaller of the two scales wins and the rest is split evenly. A 50 × 100 view box in 200 ×
// 100 has scale 1, so x becomes 20 + (200 - 50) / 2 = 95. The view box's own origin (10, 10) does
// not shift the target.
INSTANTIATE_TEST_SUITE_P(Cases, VectorDrawing,
    ::testing::Values(
        DrawCase { "wide_view_box", Rect(0, 0, 100, 50), Rect(0, 0, 200, 200), Rect(0, 50, 200, 100) },
        DrawCase {
            "tall_view_box_offset", Rect(10, 10, 50, 100), Rect(20, 30, 200, 100), Rect(95, 30, 50, 100) },
        DrawCase { "no_view_box", std::nullopt, Rect(5, 6, 70, 80), Rect(5, 6, 70, 80) }),
    test::PrintedName());

TEST(VectorInsets, ComeFromTheGeometryScaledLikeTheDrawing)
{
    const auto image = vectorImage(document(Rect(0, 0, 100, 100), { Rect(25, 25, 50, 50) }));
    EXPECT_EQ(image->fractionalInsets(), (FractionalInsets { 0.25, 0.25 }));
    // The scale is 1, so the 50-unit square leaves (200 - 50) / 2 = 75 across and (100 - 50) / 2 =
    // 25 down.
    EXPECT_EQ(image->insets(Rect(0, 0, 200, 100)), (ImageInsets { 75, 25 }));

    // Where the geometry lies plays no part.
    const auto offCentre = vectorImage(document(Rect(0, 0, 100, 100), { Rect(0, 50, 50, 50) }));
    // Only the size of the geometry counts: this square touches the left and bottom edges, yet the
    // margins stay equal to the centred case.
    EXPECT_EQ(offCentre->insets(Rect(0, 0, 200, 100)), (ImageInsets { 75, 25 }));

    // Without a view box the geometry is taken as it is.
    const auto unfitted = vectorImage(document(std::nullopt, { Rect(0, 0, 10, 4) }));
    // Half of the spare room: (100 - 10) / 2 = 45 and (100 - 4) / 2 = 48, with no scaling.
    EXPECT_EQ(unfitted->insets(Rect(0, 0, 100, 100)), (ImageInsets { 45, 48 }));
}

TEST(VectorInsets, OverflowingGeometryGivesNegativeInsetsButNoNegativeFractions)
{
    const auto image = vectorImage(document(Rect(0, 0, 100, 100), { Rect(-10, 20, 120, 60) }));
    // The shape is 120 wide in 100, so (100 - 120) / 2 = -10 on each side. The plain insets keep
    // the sign, while the clamped ones and the fractions stop at 0.
    EXPECT_EQ(image->insets(Rect(0, 0, 100, 100)), (ImageInsets { -10, 20 }));
    EXPECT_EQ(image->clampedInsets(Rect(0, 0, 100, 100)), (ImageInsets { 0, 20 }));
    EXPECT_EQ(image->fractionalInsets(), (FractionalInsets { 0, 0.2 }));
}

struct BlackCase {
    const char* name;
    std::vector<SVGGraphicPaints> graphics;
    bool expected;
};

void PrintTo(const BlackCase& c, std::ostream* os)
{
    *os << c.name;
}

class VectorBlackOnly : public ::testing::TestWithParam<BlackCase> { };

TEST_P(VectorBlackOnly, LooksAtVisibleSolidPaintsOfEveryGraphic)
{
    auto svg = document(Rect(0, 0, 10, 10));
    // The paints are set before the image is made from the tree.
    svg->paints = GetParam().graphics;
    EXPECT_EQ(vectorImage(svg)->isTemplate(), GetParam().expected);
}

const Color vectorBlack = Color::sRGB(0, 0, 0);
const Color vectorRed = Color::sRGB(1, 0, 0);
const Color grey = Color::sRGB(0.5, 0.5, 0.5);

// Each entry lists fill, fill opacity, stroke and stroke opacity. A coloured paint counts only if
// its alpha and its opacity are both above zero, and a single such paint makes the answer false.
// There is no lower limit: the faint red has 0.01 × 0.01 = 0.0001, which would round to nothing in
// 8 bits, and still counts.
INSTANTIATE_TEST_SUITE_P(Cases, VectorBlackOnly,
    ::testing::Values(BlackCase { "no_graphics", {}, true },
        // currentColor is no solid paint: it never fails.
        BlackCase { "current_color_fill_black_stroke", { { std::nullopt, 1, vectorBlack, 1 } }, true },
        BlackCase { "translucent_black", { { vectorBlack.withAlpha(0.3), 0.5, std::nullopt, 1 } }, true },
        BlackCase { "one_red_stroke_among_many",
            { { vectorBlack, 1, std::nullopt, 1 }, { std::nullopt, 1, vectorRed, 1 },
                { vectorBlack, 1, vectorBlack, 1 } },
            false },
        BlackCase { "red_fill_with_fill_opacity_0", { { vectorRed, 0, std::nullopt, 1 } }, true },
        BlackCase { "red_fill_with_alpha_0", { { vectorRed.withAlpha(0), 1, std::nullopt, 1 } }, true },
        BlackCase { "red_stroke_with_stroke_opacity_0", { { vectorBlack, 1, vectorRed, 0 } }, true },
        BlackCase { "grey_fill", { { grey, 1, std::nullopt, 1 } }, false },
        BlackCase { "faint_red_fill", { { vectorRed.withAlpha(0.01), 0.01, std::nullopt, 1 } }, false }),
    test::PrintedName());

// The built-in pictures need a reader; this one is a stand-in for the real one.
class BuiltInVectorImages : public ::testing::Test {
protected:
    // Being a member, it installs the fake reader before each test body runs and puts the previous
    // one back afterwards.
    test::FakeSVGReaderScope reader;
};

TEST_F(BuiltInVectorImages, AreSharedInternalOnlyImages)
{
    EXPECT_EQ(VectorImage::diamond()->id(), ImageID(QStringLiteral("default-diamond"), true));
    EXPECT_EQ(VectorImage::failureToLoad()->id(), ImageID(QStringLiteral("failureToLoad"), true));
    // Compares pointers, so repeated calls must hand out one shared object.
    EXPECT_EQ(VectorImage::diamond(), VectorImage::diamond());
    EXPECT_EQ(VectorImage::diamond()->svgData(), VectorImage::diamondSVGData());
    EXPECT_EQ(VectorImage::failureToLoad()->exportData(), VectorImage::failureToLoadSVGData());

    const QString warning = QStringLiteral("|SNO] tried to find container path for internal-only image name");
    const int before = timesLogged(warning);
    EXPECT_EQ(VectorImage::diamond()->id().containerPath(), QStringLiteral("*default-diamond"));
    EXPECT_EQ(VectorImage::failureToLoad()->id().containerPath(), QStringLiteral("*failureToLoad"));
    // One warning for each of the two paths asked for above.
    EXPECT_EQ(timesLogged(warning), before + 2);
}

// Holds a function instead of its bytes, so the text is fetched when the test runs and not while
// the cases are being registered.
struct BuiltInText {
    const char* title;
    QByteArray (*data)();
};

void PrintTo(const BuiltInText& c, std::ostream* os)
{
    *os << c.title;
}

class BuiltInSVGText : public ::testing::TestWithParam<BuiltInText> { };

// What the real reader relies on: well-formed SVG 1.1 in the SVG namespace, a
// 256 × 256 view box, a title, and one group of the same id that neither
// strokes nor fills.
TEST_P(BuiltInSVGText, IsAnSVGDocumentWithATitleAndANamedGroup)
{
    const QString name = QString::fromLatin1(GetParam().title);
    QXmlStreamReader xml(GetParam().data());
    QStringList elements;
    QString title;
    while (!xml.atEnd()) {
        // Text, comments and end tags are skipped; only opening tags are examined.
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        EXPECT_EQ(xml.namespaceUri(), QStringLiteral("http://www.w3.org/2000/svg"));
        elements << xml.name().toString();
        const auto attributes = xml.attributes();
        if (xml.name() == QStringLiteral("svg")) {
            EXPECT_EQ(attributes.value(QStringLiteral("viewBox")), QStringLiteral("0 0 256 256"));
            EXPECT_EQ(attributes.value(QStringLiteral("width")), QStringLiteral("256px"));
            EXPECT_EQ(attributes.value(QStringLiteral("version")), QStringLiteral("1.1"));
        } else if (xml.name() == QStringLiteral("title")) {
            // This moves the reader on to the closing title tag, and the loop carries on from
            // there.
            title = xml.readElementText();
        } else if (xml.name() == QStringLiteral("g")) {
            EXPECT_EQ(attributes.value(QStringLiteral("id")), name);
            EXPECT_EQ(attributes.value(QStringLiteral("stroke")), QStringLiteral("none"));
            EXPECT_EQ(attributes.value(QStringLiteral("fill")), QStringLiteral("none"));
        }
    }
    // The loop also ends when the parser meets an error, so this check is what separates a
    // complete document from a broken one.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(title, name);
    EXPECT_EQ(elements.first(), QStringLiteral("svg"));
    EXPECT_EQ(elements.count(QStringLiteral("g")), 1);
    EXPECT_EQ(elements.size(), 4); // svg, title, g, and the one shape
}

INSTANTIATE_TEST_SUITE_P(Texts, BuiltInSVGText,
    ::testing::Values(BuiltInText { "diamond", &VectorImage::diamondSVGData },
        BuiltInText { "failureToLoad", &VectorImage::failureToLoadSVGData }),
    test::PrintedName());

} // namespace
} // namespace vellumark
