/*
 * Checks colour helpers that turn colours into hex text and back, measure contrast, pick a legible
 * colour for a background, blend overlays and order a palette. Tables of cases feed most of the
 * checks, while separate tests cover logging, round trips and ties. A NaN component serves
 * throughout as the colour that cannot be converted, and the fallback differs by function: no
 * text, a ratio of 0.5, black, the unchanged base, or the sort key of black. Log checks compare a
 * count taken before with one taken after, so lines written by earlier tests do not matter.
 */
#include <ReZerere/graphics/ColorUtilities.h>

#include "support/CaseNames.h"
#include "support/LogProbe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>

namespace vellumark {

// Sits in the enclosing namespace, beside Color, because googletest looks PrintTo up by the
// argument's namespace.
void PrintTo(const Color& c, std::ostream* os)
{
    *os << "(" << c.red << ", " << c.green << ", " << c.blue << ", " << c.alpha << " in space "
        << int(c.space) << ")";
}

namespace VELLUMARK_FILE_SCOPE {

constexpr double quietNaN = std::numeric_limits<double>::quiet_NaN();
constexpr Color yellow = Color::sRGB(1, 1, 0);
constexpr Color sRGBBlue = Color::sRGB(0, 0, 1);

Color extendedColor(double r, double g, double b, double a = 1)
{
    return { r, g, b, a, ColorSpace::extendedSRGB };
}

// An sRGB grey whose relative luminance is the given value.
Color grayOfLuminance(double luminance)
{
    // Inverts the power part of the sRGB transfer curve. The luminance weights add up to 1, so for
    // a grey the linear channel is the luminance itself: 0.18 becomes about 0.461. The curve is a
    // straight line close to black, so this formula must not be used for values below about
    // 0.0031; the cases here start at 0.18.
    return Color::sRGBGray(1.055 * std::pow(luminance, 1 / 2.4) - 0.055);
}

TEST(SharedColors, LuminanceConstantsMatchTheColours)
{
    // The constants are written separately from the colours they describe, so these lines tie each
    // one to the formula; changing a grey without its constant fails here.
    EXPECT_DOUBLE_EQ(relativeLuminance(0.6, 0.6, 0.6), luminanceOfGray60);
    EXPECT_DOUBLE_EQ(relativeLuminance(0.4, 0.4, 0.4), luminanceOfGray40);
    EXPECT_DOUBLE_EQ(relativeLuminance(1, 1, 1), luminanceOfWhite);
    EXPECT_EQ(SharedColors::gray60, Color::sRGB(0.6, 0.6, 0.6, 1));
    EXPECT_EQ(SharedColors::red, Color::sRGB(1, 0, 0, 1));
}

struct HexCase {
    Color color;
    bool includeAlpha;
    const char* expected;
};

void PrintTo(const HexCase& c, std::ostream* out)
{
    *out << c.expected;
}

class HexString : public ::testing::TestWithParam<HexCase> { };

TEST_P(HexString, CutsComponentsTowardsZero)
{
    // Scaling to 255 drops the fraction instead of rounding: 0.5 gives 127.5 and so 7F, not 80,
    // and 0.999 gives 254.745 and so FE. Alpha is cut the same way.
    EXPECT_EQ(hexString(GetParam().color, GetParam().includeAlpha), QString::fromLatin1(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Cases, HexString,
    ::testing::Values(HexCase { Color::sRGB(1, 0.5, 0, 1), true, "FF7F00FF" },
        HexCase { Color::sRGB(1, 0.5, 0, 1), false, "FF7F00" },
        HexCase { Color::sRGB(0.04, 0.999, 0.0625, 0.5), true, "0AFE0F7F" },
        // Converted into sRGB first: out-of-range values clip, linear values are encoded.
        HexCase { extendedColor(1.5, -0.2, 0.5), false, "FF007F" },
        HexCase { Color { 0.2140411, 1, 0, 1, ColorSpace::linearSRGB }, false, "7FFF00" }),
    test::PrintedName());

TEST(HexString, LogsColoursThatCannotBeConverted)
{
    // The log may already hold this line, so only the increase counts.
    const int before = test::timesLogged(QStringLiteral("|ERR] can't convert color!!"));
    EXPECT_EQ(hexString(Color::sRGB(quietNaN, 0, 0), false), std::nullopt);
    EXPECT_EQ(test::timesLogged(QStringLiteral("|ERR] can't convert color!!")), before + 1);
}

// An empty expectation means that the text must be refused.
struct ParseCase {
    const char* text;
    std::optional<HexComponents> expected;
};

void PrintTo(const ParseCase& c, std::ostream* os)
{
    *os << test::caseName(c.text, test::Symbols::spelled);
}

class ParseHex : public ::testing::TestWithParam<ParseCase> { };

TEST_P(ParseHex, ReadsThreeSixOrEightDigits)
{
    const auto parsed = parseHexComponents(QString::fromUtf8(GetParam().text));
    const auto& expected = GetParam().expected;
    // Stops the test when just one side has a value, so that the comparisons below never read an
    // empty optional.
    ASSERT_EQ(parsed.has_value(), expected.has_value());
    if (!expected)
        return;
    EXPECT_DOUBLE_EQ(parsed->red, expected->red);
    EXPECT_DOUBLE_EQ(parsed->green, expected->green);
    EXPECT_DOUBLE_EQ(parsed->blue, expected->blue);
    EXPECT_DOUBLE_EQ(parsed->alpha, expected->alpha);
}

// A single digit is doubled, so 8 stands for 88, which is 136 / 255 = 8 / 15. Without a fourth
// pair alpha is 1. Length alone does not decide: 0x123456 has eight characters and fails on the x,
// and only one leading # is dropped, so ##FFF fails.
INSTANTIATE_TEST_SUITE_P(Cases, ParseHex,
    ::testing::Values(ParseCase { "#0F8", HexComponents { 0, 1, 8.0 / 15, 1 } },
        ParseCase { "0000FF80", HexComponents { 0, 0, 1, 128.0 / 255 } },
        ParseCase { "#ff8000", HexComponents { 1, 128.0 / 255, 0, 1 } },
        ParseCase { "#a1B2c3D4", HexComponents { 161.0 / 255, 178.0 / 255, 195.0 / 255, 212.0 / 255 } },
        // A sign is not a digit, even where the lengths would then fit.
        ParseCase { "+FF", std::nullopt }, ParseCase { "+FFFFF", std::nullopt },
        ParseCase { "-00000", std::nullopt }, ParseCase { "#-0000000", std::nullopt },
        ParseCase { "-00", std::nullopt }, ParseCase { "-01", std::nullopt },
        ParseCase { "#12345", std::nullopt }, ParseCase { "#GG0000", std::nullopt },
        ParseCase { "#", std::nullopt }, ParseCase { "", std::nullopt }, ParseCase { "##FFF", std::nullopt },
        ParseCase { " FFF", std::nullopt }, ParseCase { "FFF ", std::nullopt },
        ParseCase { "+", std::nullopt }, ParseCase { "0x123456", std::nullopt },
        ParseCase { "#\xEF\xBC\xA6\xEF\xBC\xA6\xEF\xBC\xA6", std::nullopt },
        ParseCase { "FFFFFFFFFFFFFFFFFF", std::nullopt }),
    test::PrintedName());

TEST(FromHexString, MakesAnSRGBColour)
{
    EXPECT_EQ(fromHexString(QStringLiteral("#FF0000")), SharedColors::red);
    EXPECT_EQ(fromHexString(QStringLiteral("F00")), SharedColors::red);
    EXPECT_EQ(fromHexString(QStringLiteral("red")), std::nullopt);
    // Compares text with text, because the first conversion may already cut the components. What
    // must hold is that a byte n read as n / 255 is written as n again; since writing cuts towards
    // zero, a product even slightly below n would show up as n - 1.
    const auto text = hexString(Color::sRGB(0.2, 0.4, 0.6, 0.8), true);
    ASSERT_TRUE(text);
    EXPECT_EQ(hexString(*fromHexString(*text), true), text);
}

TEST(DroppingFirst, CountsUserVisibleCharacters)
{
    EXPECT_EQ(droppingFirst(QStringLiteral("#abc"), 1), QStringLiteral("abc"));
    EXPECT_EQ(droppingFirst(QStringLiteral("abc"), 0), QStringLiteral("abc"));
    EXPECT_EQ(droppingFirst(QStringLiteral("abc"), 3), QString());
    // Dropping more than there is gives an empty string, not an error.
    EXPECT_EQ(droppingFirst(QStringLiteral("abc"), 7), QString());
    EXPECT_EQ(droppingFirst(QString(), 1), QString());
    // The letter and its combining accent are two code units but one visible character, so both
    // go.
    EXPECT_EQ(droppingFirst(QString::fromUtf8("e\u0301xy"), 1), QStringLiteral("xy"));
    // Two regional indicators form one flag, four UTF-16 units in all; counting units or code
    // points would leave half of it behind.
    EXPECT_EQ(droppingFirst(QString::fromUtf8("\U0001F1EB\U0001F1F7!"), 1), QStringLiteral("!"));
}

TEST(ContrastRatio, RunsFromOneToTwentyOne)
{
    // The ratio is the lighter luminance plus 0.05 over the darker plus 0.05, here 1.05 / 0.05 =
    // 21. Swapping the arguments changes nothing.
    EXPECT_DOUBLE_EQ(contrastRatio(SharedColors::white, SharedColors::black), 21);
    EXPECT_DOUBLE_EQ(contrastRatio(SharedColors::black, SharedColors::white), 21);
    EXPECT_DOUBLE_EQ(contrastRatio(sRGBBlue, sRGBBlue), 1);
    // The same colour tagged differently is the same light.
    EXPECT_NEAR(contrastRatio(Color::sRGBGray(0.5),
                    Color { 0.2140411, 0.2140411, 0.2140411, 1, ColorSpace::linearSRGB }),
        1, 1e-6);
    // The answer for an unusable colour, 0.5, lies below 1, the smallest ratio two real colours
    // can have, so it cannot be mistaken for a measurement and stays under the 4.5 threshold. A
    // NaN in alpha alone is enough to trigger it.
    EXPECT_DOUBLE_EQ(contrastRatio(Color::sRGB(quietNaN, 0, 0), SharedColors::white), 0.5);
    EXPECT_DOUBLE_EQ(contrastRatio(SharedColors::white, Color::sRGB(0, 0, 0, quietNaN)), 0.5);
}

TEST(ContrastRatio, SufficientFromFourAndAHalf)
{
    // The darker grey has a luminance of about 0.133, giving 1.05 / 0.183 = 5.7; the lighter one,
    // at about 0.319, gives only 1.05 / 0.369 = 2.8.
    EXPECT_TRUE(hasSufficientContrast(SharedColors::white, SharedColors::gray40));
    EXPECT_FALSE(hasSufficientContrast(SharedColors::white, SharedColors::gray60));
    // Against white, luminance 0.18 gives 1.05 / 0.23 = 4.57 and 0.19 gives 1.05 / 0.24 = 4.375.
    EXPECT_TRUE(hasSufficientContrast(grayOfLuminance(0.18), SharedColors::white));
    EXPECT_FALSE(hasSufficientContrast(grayOfLuminance(0.19), SharedColors::white));
}

// One background with the answers of both pickers, since black and white change places at another
// luminance than the two greys do.
struct LegibleCase {
    const char* name;
    Color background;
    double bias;
    Color blackOrWhite;
    Color midGray;
};

void PrintTo(const LegibleCase& c, std::ostream* os)
{
    *os << c.name;
}

class LegibleColour : public ::testing::TestWithParam<LegibleCase> { };

TEST_P(LegibleColour, PicksTheBetterReadingCandidate)
{
    const auto& c = GetParam();
    EXPECT_EQ(contrastingBlackOrWhite(c.background, c.bias), c.blackOrWhite);
    EXPECT_EQ(contrastingMidGray(c.background, c.bias), c.midGray);
}

// Unbiased, black and white read equally well where (L + 0.05)² = 1.05 × 0.05, at a luminance of
// about 0.179, so 0.3 gets black. The bias lowers the luminance that is judged and so moves the
// switch up to between 0.398 and 0.400; the same 0.3 then gets white. From there to about 0.43 the
// answers are black together with the lighter grey, which is why the case just above the switch
// looks mixed.
INSTANTIATE_TEST_SUITE_P(Cases, LegibleColour,
    ::testing::Values(
        LegibleCase { "yellow", yellow, contrastBias, SharedColors::black, SharedColors::gray40 },
        LegibleCase { "blue", sRGBBlue, contrastBias, SharedColors::white, SharedColors::gray60 },
        LegibleCase { "white", SharedColors::white, contrastBias, SharedColors::black, SharedColors::gray40 },
        // The bias pushes the luminance below zero, which counts as zero.
        LegibleCase { "black", SharedColors::black, contrastBias, SharedColors::white, SharedColors::gray60 },
        // Mid tones get white text because of the bias, black without it.
        LegibleCase {
            "luminance 0.3", grayOfLuminance(0.3), contrastBias, SharedColors::white, SharedColors::gray60 },
        LegibleCase {
            "luminance 0.3 unbiased", grayOfLuminance(0.3), 0, SharedColors::black, SharedColors::gray40 },
        LegibleCase { "just below the switch", grayOfLuminance(0.398), contrastBias, SharedColors::white,
            SharedColors::gray60 },
        LegibleCase { "just above the switch", grayOfLuminance(0.400), contrastBias, SharedColors::black,
            SharedColors::gray60 },
        // Light and dark grey change places at a luminance of about 0.43.
        LegibleCase { "luminance 0.45", grayOfLuminance(0.45), contrastBias, SharedColors::black,
            SharedColors::gray40 },
        // Other spaces are converted into sRGB first.
        LegibleCase { "extended beyond white", extendedColor(2, 2, 2), contrastBias, SharedColors::black,
            SharedColors::gray40 },
        LegibleCase { "linear mid grey", Color { 0.05, 0.05, 0.05, 1, ColorSpace::linearSRGB }, contrastBias,
            SharedColors::white, SharedColors::gray60 }),
    test::PrintedName());

TEST(LegibleColour, UnusableColourGivesBlackAndIsLogged)
{
    const QString line = QStringLiteral("|ERR] failed to convert to srgb");
    // Two calls fail below, one per picker, and each has to log once.
    const int before = test::timesLogged(line);
    EXPECT_EQ(contrastingBlackOrWhite(Color::sRGB(quietNaN, 0, 0)), SharedColors::black);
    // The grey picker falls back to black as well, a colour it does not otherwise return in these
    // tests.
    EXPECT_EQ(contrastingMidGray(extendedColor(0, quietNaN, 0)), SharedColors::black);
    EXPECT_EQ(test::timesLogged(line), before + 2);
}

TEST(MostContrasting, TakesTheFirstBestOrBlack)
{
    const Color lightGray = Color::sRGBGray(0.9);
    EXPECT_EQ(mostContrasting(lightGray, { SharedColors::white, SharedColors::black }), SharedColors::black);
    // Against black the most luminous candidate wins: yellow at about 0.93, ahead of the grey at
    // 0.32 and blue at 0.07. Its place in the middle of the list shows that position does not
    // decide.
    EXPECT_EQ(mostContrasting(SharedColors::black, { sRGBBlue, yellow, SharedColors::gray60 }), yellow);
    // With no candidates the answer is black, so callers always get a colour.
    EXPECT_EQ(mostContrasting(lightGray, {}), SharedColors::black);
    // Two candidates of equal contrast: the first one listed wins.
    const Color linearBlack { 0, 0, 0, 1, ColorSpace::linearSRGB };
    EXPECT_EQ(mostContrasting(lightGray, { linearBlack, SharedColors::black }), linearBlack);
    EXPECT_EQ(mostContrasting(lightGray, { SharedColors::black, linearBlack }), SharedColors::black);
}

struct OverlayCase {
    const char* name;
    Color base;
    QList<Color> overlays;
    Color expected;
};

void PrintTo(const OverlayCase& c, std::ostream* os)
{
    *os << c.name;
}

class Overlaid : public ::testing::TestWithParam<OverlayCase> { };

TEST_P(Overlaid, CompositesInOrderKeepingTheBaseAlpha)
{
    const auto& c = GetParam();
    const Color result = overlaid(c.base, c.overlays);
    // The space tells the two outcomes apart: a blend arrives in extended sRGB, while a base
    // handed back untouched keeps its own tag.
    EXPECT_EQ(result.space, c.expected.space);
    // Blended channels carry rounding errors and get a tolerance; alpha is taken over from the
    // base and has to match closely.
    EXPECT_NEAR(result.red, c.expected.red, 1e-9);
    EXPECT_NEAR(result.green, c.expected.green, 1e-9);
    EXPECT_NEAR(result.blue, c.expected.blue, 1e-9);
    EXPECT_DOUBLE_EQ(result.alpha, c.expected.alpha);
}

INSTANTIATE_TEST_SUITE_P(Cases, Overlaid,
    ::testing::Values(OverlayCase { "half black on white", SharedColors::white,
                          { SharedColors::black.withAlpha(0.5) }, extendedColor(0.5, 0.5, 0.5) },
        OverlayCase { "nothing", SharedColors::white, {}, extendedColor(1, 1, 1) },
        OverlayCase { "in list order", SharedColors::white,
            { SharedColors::black.withAlpha(0.5), SharedColors::red.withAlpha(0.5) },
            extendedColor(0.75, 0.25, 0.25) },
        OverlayCase { "translucent base keeps its alpha", SharedColors::red.withAlpha(0.3), { sRGBBlue },
            extendedColor(0, 0, 1, 0.3) },
        OverlayCase {
            "transparent overlay", SharedColors::red, { sRGBBlue.withAlpha(0) }, extendedColor(1, 0, 0) },
        OverlayCase { "extended values survive", extendedColor(1.2, 0, 0), { extendedColor(-0.2, 0, 0, 0.5) },
            extendedColor(0.5, 0, 0) },
        OverlayCase { "unusable overlay gives the base", SharedColors::red,
            { sRGBBlue, Color::sRGB(quietNaN, 0, 0) }, SharedColors::red }),
    test::PrintedName());

TEST(Overlaid, UnusableBaseIsReturnedAsItIs)
{
    // Checked field by field because NaN is unequal to itself, so comparing whole colours could
    // not succeed.
    const Color result = overlaid(Color::sRGB(0.25, 0, 0, quietNaN), { sRGBBlue });
    EXPECT_EQ(result.space, ColorSpace::sRGB);
    EXPECT_EQ(result.red, 0.25);
    EXPECT_TRUE(std::isnan(result.alpha));
}

struct PaletteCase {
    Color color;
    PaletteSortKey expected;
};

void PrintTo(const PaletteCase& c, std::ostream* os)
{
    *os << "(" << c.color.red << ", " << c.color.green << ", " << c.color.blue << ")";
}

class PaletteOrder : public ::testing::TestWithParam<PaletteCase> { };

TEST_P(PaletteOrder, GroupsByHueThenLuma)
{
    const auto key = paletteSortKey(GetParam().color);
    EXPECT_EQ(key.hueGroup, GetParam().expected.hueGroup);
    // Luma is a weighted sum, 0.21 red + 0.72 green + 0.07 blue, of the encoded components; unlike
    // relative luminance it does not linearise them, so a grey of 0.5 has luma 0.5.
    EXPECT_NEAR(key.luma, GetParam().expected.luma, 1e-12);
}

// The expected groups fit one plus half the hue in sixths, rounded with halves away from zero: red
// at 0 gives 1, yellow at 1 gives 1 + 1 = 2, blue at 4 gives 3. Greys go to group 0, and so does
// the pale pink, whose channels differ by only 0.05. An unusable colour gets the same key as
// black.
INSTANTIATE_TEST_SUITE_P(Cases, PaletteOrder,
    ::testing::Values(PaletteCase { SharedColors::red, { 1, 0.21 } }, PaletteCase { sRGBBlue, { 3, 0.07 } },
        PaletteCase { Color::sRGBGray(0.5), { 0, 0.5 } }, PaletteCase { SharedColors::black, { 0, 0 } },
        PaletteCase { Color::sRGB(0, 1, 0), { 2, 0.72 } }, PaletteCase { yellow, { 2, 0.93 } },
        PaletteCase { Color::sRGB(0, 1, 1), { 3, 0.79 } },
        // Magenta's hue of -1 sixth rounds away from zero into group 0, with the greys.
        PaletteCase { Color::sRGB(1, 0, 1), { 0, 0.28 } },
        PaletteCase { Color::sRGB(1, 0.95, 0.95), { 0, 0.21 + 0.72 * 0.95 + 0.07 * 0.95 } },
        PaletteCase { Color::sRGB(1, 0.5, 0), { 1, 0.21 + 0.36 } },
        PaletteCase { Color::sRGB(quietNaN, 0, 0), { 0, 0 } }),
    test::PrintedName());

TEST(PaletteOrder, SortsByGroupBeforeLuma)
{
    // White has the higher luma, 1 against 0.21, yet comes first because group 0 precedes group 1.
    // Within the red group the darker one leads, with 0.105 against 0.21.
    EXPECT_LT(paletteSortKey(SharedColors::white), paletteSortKey(SharedColors::red));
    EXPECT_LT(paletteSortKey(Color::sRGB(0.5, 0, 0)), paletteSortKey(SharedColors::red));
    // Blue's luma of 0.07 is lower than red's, but its group 3 puts it last.
    EXPECT_LT(paletteSortKey(SharedColors::red), paletteSortKey(sRGBBlue));
}

} // namespace
} // namespace vellumark
