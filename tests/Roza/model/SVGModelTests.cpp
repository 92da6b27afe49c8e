#include "support/CaseNames.h"

#include <Roza/model/SVGDistanceOrPercentage.h>
#include <Roza/model/SVGElement.h>
#include <Roza/model/SVGKeywords.h>
#include <Roza/model/SVGPaint.h>
#include <Roza/model/SVGTransform.h>

#include <QHashFunctions>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

struct TransformCase {
    const char* name;
    std::optional<QList<SVGTransform>> transforms;
    QPointF point;
    QPointF expected;
};

void PrintTo(const TransformCase& c, std::ostream* out)
{
    *out << c.name;
}

class Roza_SVGTransformMatrix : public ::testing::TestWithParam<TransformCase> { };

TEST_P(Roza_SVGTransformMatrix, MapsPointsLastEntryFirst)
{
    const TransformCase& c = GetParam();
    const QPointF mapped = svgTransformMatrix(c.transforms).map(c.point);
    EXPECT_NEAR(mapped.x(), c.expected.x(), 1e-12) << c.name;
    EXPECT_NEAR(mapped.y(), c.expected.y(), 1e-12) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Lists, Roza_SVGTransformMatrix,
    ::testing::Values(
        TransformCase { "translate then scale",
            QList { SVGTransform::translate(10, 0), SVGTransform::scale(2, 2) }, { 1, 1 }, { 12, 2 } },
        TransformCase { "scale then translate",
            QList { SVGTransform::scale(2, 2), SVGTransform::translate(10, 0) }, { 1, 1 }, { 22, 2 } },
        TransformCase { "matrix as scale",
            QList { SVGTransform::translate(10, 0), SVGTransform::matrix(2, 0, 0, 2, 0, 0) }, { 1, 1 },
            { 12, 2 } },
        TransformCase {
            "matrix shear", QList { SVGTransform::matrix(1, 2, 3, 4, 5, 6) }, { 1, 1 }, { 9, 12 } },
        TransformCase { "rotate about centre keeps centre", QList { SVGTransform::rotate(90, { 10, 10 }) },
            { 10, 10 }, { 10, 10 } },
        TransformCase {
            "rotate about centre", QList { SVGTransform::rotate(90, { 10, 10 }) }, { 11, 10 }, { 10, 11 } },
        TransformCase { "rotate about origin", QList { SVGTransform::rotate(90) }, { 1, 0 }, { 0, 1 } },
        TransformCase { "absent list", std::nullopt, { 3, 4 }, { 3, 4 } },
        TransformCase { "empty list", QList<SVGTransform> {}, { 3, 4 }, { 3, 4 } }),
    test::PrintedName());

TEST(Roza_SVGTransformMatrix, IdentityCases)
{
    EXPECT_TRUE(svgTransformMatrix(std::nullopt).isIdentity());
    EXPECT_TRUE(svgTransformMatrix(QList<SVGTransform> {}).isIdentity());
    EXPECT_TRUE(svgTransformMatrix(QList { SVGTransform::translate(0, 0) }).isIdentity());
}

TEST(Roza_SVGTransformMatrix, ApplyingActsBeforeTheGivenMatrix)
{
    const QTransform m(1, 0, 0, 1, 100, 0);
    const QTransform result = applyingSVGTransforms(m, { SVGTransform::scale(2, 3) });
    EXPECT_EQ(result.map(QPointF(1, 1)), QPointF(102, 3));
}

TEST(Roza_SVGKeywords, RawValuesMatchExactly)
{
    EXPECT_EQ(svgKeywordFromRawValue<SVGLineJoin>(u"miter-clip"), SVGLineJoin::miterClip);
    EXPECT_EQ(svgRawValue(SVGLineJoin::miterClip), QStringLiteral("miter-clip"));
    EXPECT_EQ(svgKeywordFromRawValue<SVGGradientUnits>(u"userSpaceOnUse"), SVGGradientUnits::userSpaceOnUse);
    EXPECT_EQ(svgKeywordFromRawValue<SVGGradientSpreadMethod>(u"reflect"), SVGGradientSpreadMethod::reflect);
    EXPECT_EQ(svgKeywordFromRawValue<SVGFillRule>(u"evenodd"), SVGFillRule::evenodd);
    EXPECT_EQ(svgKeywordFromRawValue<SVGLineCap>(u"square"), SVGLineCap::square);

    EXPECT_EQ(svgKeywordFromRawValue<SVGLineJoin>(u"miterclip"), std::nullopt);
    EXPECT_EQ(svgKeywordFromRawValue<SVGLineJoin>(u"Miter"), std::nullopt);
    EXPECT_EQ(svgKeywordFromRawValue<SVGLineCap>(u""), std::nullopt);
    EXPECT_EQ(svgKeywordFromRawValue<SVGFillRule>(u"EvenOdd"), std::nullopt);
    EXPECT_EQ(svgKeywordFromRawValue<SVGGradientUnits>(u"userspaceonuse"), std::nullopt);
    EXPECT_EQ(svgKeywordFromRawValue<SVGGradientSpreadMethod>(u" pad"), std::nullopt);
}

TEST(Roza_SVGKeywords, EveryCaseRoundTripsAndHashesItsKeyword)
{
    for (SVGLineJoin join : { SVGLineJoin::miter, SVGLineJoin::miterClip, SVGLineJoin::round,
             SVGLineJoin::bevel, SVGLineJoin::arcs }) {
        EXPECT_EQ(svgKeywordFromRawValue<SVGLineJoin>(svgRawValue(join)), join);
        EXPECT_EQ(qHash(join, 7), qHash(svgRawValue(join), 7));
    }
    for (SVGLineCap cap : { SVGLineCap::butt, SVGLineCap::round, SVGLineCap::square })
        EXPECT_EQ(svgKeywordFromRawValue<SVGLineCap>(svgRawValue(cap)), cap);
    for (SVGGradientSpreadMethod spread :
        { SVGGradientSpreadMethod::pad, SVGGradientSpreadMethod::reflect, SVGGradientSpreadMethod::repeat })
        EXPECT_EQ(svgKeywordFromRawValue<SVGGradientSpreadMethod>(svgRawValue(spread)), spread);
    EXPECT_NE(qHash(SVGDisplay::none, 0), qHash(SVGDisplay::inline_, 0));
}

TEST(Roza_SVGDistanceOrPercentage, ResolvesFractionsWithinTheInterval)
{
    EXPECT_EQ(SVGDistanceOrPercentage::fraction(0.5).resolve(10, 30), 20);
    EXPECT_EQ(SVGDistanceOrPercentage::distance(0.5).resolve(10, 30), 0.5);
}

SVGElement graphic(std::optional<QString> id, double r)
{
    return { SVGElement::Graphic { std::move(id), {}, SVGGraphic { SVGGraphic::Circle { { 0, 0 }, r } } } };
}

TEST(Roza_SVGElement, FindElementSearchesDepthFirstPreOrder)
{
    // The group "x" comes before its own child "x"; the first subtree before the second.
    const SVGElement tree { SVGElement::Svg { std::nullopt, {}, {},
        { SVGElement { SVGElement::Group { QStringLiteral("x"), {}, { graphic(QStringLiteral("x"), 1) } } },
            graphic(QStringLiteral("y"), 2), graphic(QStringLiteral("y"), 3), graphic(std::nullopt, 4) } } };

    const std::optional<SVGElement> x = tree.findElement(u"x");
    ASSERT_TRUE(x);
    EXPECT_TRUE(std::holds_alternative<SVGElement::Group>(x->value));
    const std::optional<SVGElement> y = tree.findElement(u"y");
    ASSERT_TRUE(y);
    EXPECT_EQ(*y, graphic(QStringLiteral("y"), 2));
    EXPECT_FALSE(tree.findElement(u"z"));
    EXPECT_FALSE(tree.findElement(u""));
}

TEST(Roza_SVGElement, EqualityComparesWholeTrees)
{
    const SVGElement a { SVGElement::Group { std::nullopt, {}, { graphic(QStringLiteral("c"), 1) } } };
    SVGElement b = a;
    EXPECT_EQ(a, b);
    std::get<SVGElement::Graphic>(std::get<SVGElement::Group>(b.value).children[0].value)
        .attributes.strokeWidth
        = 2;
    EXPECT_NE(a, b);
    EXPECT_NE(a,
        (SVGElement { SVGElement::Group { QStringLiteral(""), {}, { graphic(QStringLiteral("c"), 1) } } }));
}

TEST(Roza_SVGPaint, NaNComponentsAreNeverEqual)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const SVGPaint paint = SVGPaint::rgba(nan, 0, 0, 1);
    EXPECT_NE(paint, paint);
    EXPECT_NE(SVGPaint::rgba(0, 0, 0, nan), SVGPaint::rgba(0, 0, 0, nan));
    EXPECT_EQ(SVGPaint::black(), SVGPaint::rgba(0, 0, 0, 1));
}

TEST(Roza_SVGPaint, GradientsCompareTheirStopsInOrder)
{
    SVGPaint::LinearGradient gradient;
    gradient.stops = { { 0.8, SVGPaint::black(), 1 }, { 0.2, SVGPaint::currentColor(), 0.5 } };
    SVGPaint::LinearGradient reversed = gradient;
    std::swap(reversed.stops[0], reversed.stops[1]);
    EXPECT_EQ(SVGPaint { gradient }, SVGPaint { gradient });
    EXPECT_NE(SVGPaint { gradient }, SVGPaint { reversed });
}

} // namespace
} // namespace vellumark
