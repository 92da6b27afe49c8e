/*
 * Colours are converted between plain, linear and extended sRGB, compared, and turned into QColor.
 * The parameterised suite feeds each ConversionCase through converted() and compares the optional
 * result with the expected numbers. The separate tests cover components that are not finite,
 * equality, and the QColor spec chosen for each space.
 */
#include "support/CaseNames.h"

#include <Platform/geometry/Color.h>

#include <QColor>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

struct ConversionCase {
    const char* name;
    Color from;
    ColorSpace to;
    // Expected for green as well as red, so a new case must give both the same value. Blue takes
    // no part in the comparison.
    double red; // expected components
    double alpha;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ConversionCase.
void PrintTo(const ConversionCase& c, std::ostream* out)
{
    *out << c.name;
}

class ColorConversion : public ::testing::TestWithParam<ConversionCase> { };

TEST_P(ColorConversion, UsesTheSRGBCurveAndClipsToTheTarget)
{
    const auto& c = GetParam();
    const auto converted = c.from.converted(c.to);
    // Must be fatal, since the lines below dereference the optional.
    ASSERT_TRUE(converted);
    EXPECT_EQ(converted->space, c.to);
    EXPECT_NEAR(converted->red, c.red, 1e-6);
    EXPECT_NEAR(converted->green, c.red, 1e-6);
    EXPECT_DOUBLE_EQ(converted->alpha, c.alpha);
}

// Grey 0.5 becomes ((0.5 + 0.055) / 1.055)^2.4 = 0.2140411, while 0.02 lies on the straight part
// of the curve and is just divided by 12.92. Linear 2 becomes 1.055 * 2^(1/2.4) - 0.055 =
// 1.353256, which the extended space keeps. Alpha 1.7 is cut to 1 even though source and target
// are the same space.
INSTANTIATE_TEST_SUITE_P(Cases, ColorConversion,
    ::testing::Values(
        ConversionCase { "srgb_grey_to_linear", Color::sRGBGray(0.5), ColorSpace::linearSRGB, 0.2140411, 1 },
        ConversionCase { "linear_grey_to_srgb", Color { 0.2140411, 0.2140411, 0, 1, ColorSpace::linearSRGB },
            ColorSpace::sRGB, 0.5, 1 },
        ConversionCase {
            "dark_srgb_to_linear", Color::sRGBGray(0.02), ColorSpace::linearSRGB, 0.02 / 12.92, 1 },
        // Out-of-range values survive only in the extended space.
        ConversionCase { "extended_above_one_to_srgb", Color { 1.5, 1.5, 0, 1, ColorSpace::extendedSRGB },
            ColorSpace::sRGB, 1, 1 },
        ConversionCase { "extended_negative_to_linear", Color { -0.5, -0.5, 0, 1, ColorSpace::extendedSRGB },
            ColorSpace::linearSRGB, 0, 1 },
        ConversionCase { "linear_above_one_to_extended", Color { 2, 2, 0, 1, ColorSpace::linearSRGB },
            ColorSpace::extendedSRGB, 1.3532560, 1 },
        ConversionCase { "extended_negative_stays", Color { -0.5, -0.5, 0, 1, ColorSpace::extendedSRGB },
            ColorSpace::extendedSRGB, -0.5, 1 },
        ConversionCase { "alpha_above_one", Color::sRGB(0.3, 0.3, 0, 1.7), ColorSpace::sRGB, 0.3, 1 }),
    test::PrintedName());

TEST(Color, WithoutFiniteComponentsCannotBeConverted)
{
    // The check applies even when the space does not change, and to alpha as well as to the colour
    // components.
    EXPECT_FALSE(Color::sRGB(nan, 0, 0).converted(ColorSpace::sRGB));
    EXPECT_FALSE(
        Color::sRGB(0, 0, 0, std::numeric_limits<double>::infinity()).converted(ColorSpace::linearSRGB));
}

TEST(Color, EqualityIncludesTheSpace)
{
    EXPECT_EQ(Color::sRGB(1, 1, 1), Color::sRGBGray(1));
    // The inner parentheses keep the preprocessor from splitting the braced value at its commas.
    EXPECT_NE(Color::sRGB(1, 1, 1), (Color { 1, 1, 1, 1, ColorSpace::extendedSRGB }));
    EXPECT_EQ(Color::sRGB(1, 0, 0, 0.5).withAlpha(1), Color::sRGB(1, 0, 0));
}

TEST(Color, DrawsAsQColor)
{
    // The tolerance leaves room for QColor storing its components with less precision than a
    // double.
    const QColor orange = Color::sRGB(1, 0.5, 0, 0.25).toQColor();
    EXPECT_EQ(orange.spec(), QColor::Rgb);
    EXPECT_NEAR(orange.redF(), 1, 1e-3);
    EXPECT_NEAR(orange.greenF(), 0.5, 1e-3);
    EXPECT_NEAR(orange.alphaF(), 0.25, 1e-3);

    // A linear colour goes through the sRGB curve first, so 0.2140411 is drawn as 0.5.
    const QColor midGray = Color { 0.2140411, 0.2140411, 0.2140411, 1, ColorSpace::linearSRGB }.toQColor();
    EXPECT_NEAR(midGray.greenF(), 0.5, 1e-3);

    // A plain Rgb QColor cannot hold 1.25, so an extended colour needs the ExtendedRgb spec.
    const QColor bright = Color { 1.25, 0, 0, 1, ColorSpace::extendedSRGB }.toQColor();
    EXPECT_EQ(bright.spec(), QColor::ExtendedRgb);
    EXPECT_NEAR(bright.redF(), 1.25, 1e-3);

    // A colour that cannot be converted still has to draw as something, and that is opaque black.
    EXPECT_EQ(Color::sRGB(nan, 1, 1).toQColor(), QColor(Qt::black));
}

} // namespace
} // namespace vellumark
