/*
 * Pins the stored forms of colours, fonts and number lists, by exact text on the writing side and
 * by tables of accepted and refused input on the reading side. A colour is stored as text, a space
 * name followed by its components, and alongside it as a hex value that readers fall back on.
 * DecodeCase feeds two fixtures: one for spaces converted almost exactly, the other for spaces
 * whose conversion is allowed a larger error. Tests that watch the log take a count before
 * decoding and compare it afterwards, so that order must be kept.
 */
#include <VellumarkCore/fileformat/ColorIO.h>
#include <VellumarkCore/fileformat/StoredNumbers.h>

#include <ReZerere/graphics/ColorUtilities.h>

#include "support/LogProbe.h"
#include "support/QStringPrinting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace vellumark {

// GoogleTest finds this overload by argument-dependent lookup and uses it in failure messages. The
// space appears as its enum number.
void PrintTo(const Color& c, std::ostream* out)
{
    *out << "Color(" << c.red << ", " << c.green << ", " << c.blue << ", " << c.alpha << ", space "
         << int(c.space) << ")";
}

namespace VELLUMARK_FILE_SCOPE {

using test::timesLogged;

// The counts leave out alpha: 1 for the greys, 4 for cmyk and 3 for the rest. Both lists are
// compared in table order, so adding or moving a row means changing both here.
TEST(ColorSpaceNames, AreTheSixteenShortNamesWithTheirComponentCounts)
{
    QStringList names;
    QList<int> counts;
    for (const ColorSpaceName& row : colorSpaceNames()) {
        names.append(row.shortName);
        counts.append(colorSpaceComponentCount(row.space));
    }
    EXPECT_EQ(names,
        (QStringList { "displayP3", "p3", "sRGB", "extendedGray", "gray", "extendedLinearGray", "linearGray",
            "acescgLinear", "adobeRGB", "dcip3", "extendedLinearSRGB", "extendedSRGB", "cmyk", "xyz",
            "itur2020", "itur709" }));
    EXPECT_EQ(counts, (QList<int> { 3, 3, 3, 1, 1, 1, 1, 3, 3, 3, 3, 3, 4, 3, 3, 3 }));
    // The first two rows, displayP3 and p3, are two names for one space.
    EXPECT_EQ(colorSpaceNames()[0].space, colorSpaceNames()[1].space);
}

TEST(ColorIOText, IsTheSpaceNameThenEveryComponentInTheShortestForm)
{
    EXPECT_EQ(encodeColorAttribute(Color::sRGB(1, 0, 0)), QStringLiteral("sRGB 1.0 0.0 0.0 1.0"));
    // The shortest form is the fewest digits that still read back as the same double. The sum 0.1
    // + 0.2 is not the double 0.3, so it needs all its 17 digits, while 0.5 stays short.
    EXPECT_EQ(encodeColorAttribute(Color::sRGB(0.1 + 0.2, 0.5, 1.0 / 3, 0.25)),
        QStringLiteral("sRGB 0.30000000000000004 0.5 0.3333333333333333 0.25"));
    EXPECT_EQ(encodeColorAttribute({ 1.25, -0.5, 0, 1, ColorSpace::extendedSRGB }),
        QStringLiteral("extendedSRGB 1.25 -0.5 0.0 1.0"));
    // Not in the table: written under its system name, which reads back.
    EXPECT_EQ(encodeColorAttribute({ 0.5, 0.25, 0, 1, ColorSpace::linearSRGB }),
        QStringLiteral("linearSRGB 0.5 0.25 0.0 1.0"));
    // One component that is not finite, alpha included, means no text at all, not a partial
    // colour.
    EXPECT_EQ(encodeColorAttribute(Color::sRGB(NAN, 0, 0)), std::nullopt);
    EXPECT_EQ(encodeColorAttribute(Color::sRGB(0, 0, 0, INFINITY)), std::nullopt);
}

TEST(ColorIOText, ReadsBackEveryWrittenColourExactly)
{
    // These values have no short decimal form, lie outside 0 to 1, or use a space missing from the
    // name table, which is where a lossy writer or reader would show. The comparison has no
    // tolerance.
    for (const Color& color : { Color::sRGB(0.1 + 0.2, 1e-7, 1.0 / 3, 0.75), Color::sRGB(0, 0, 0, 0),
             Color { 1.5, -0.25, 2.0 / 3, 1, ColorSpace::extendedSRGB },
             Color { 0.7, 0.123456789, 0, 0.5, ColorSpace::linearSRGB } }) {
        EXPECT_EQ(decodeColorAttribute(encodeColorAttribute(color)), color);
    }
}

// A missing text stands for an absent attribute, and a missing color means that decoding must give
// nothing.
struct DecodeCase {
    std::string name;
    std::optional<QString> text;
    std::optional<Color> color;
    // Text expected in exactly one new log line. The default lets quiet cases leave it out, and
    // ColorTextReading then requires that nothing is logged.
    QString logged = {};
};

// Printing the name keeps failure messages readable, since GoogleTest would otherwise dump the
// bytes of the struct.
void PrintTo(const DecodeCase& c, std::ostream* out)
{
    *out << c.name;
}

class ColorTextReading : public testing::TestWithParam<DecodeCase> { };

TEST_P(ColorTextReading, GivesTheColourOrNothing)
{
    const DecodeCase& c = GetParam();
    // Log counts run on from earlier tests, so both are read before decoding and only the
    // difference is checked.
    const int before = c.logged.isEmpty() ? 0 : timesLogged(c.logged);
    const int totalBefore = test::totalLogged();
    const std::optional<Color> color = decodeColorAttribute(c.text);
    // This must be an ASSERT, because the block below dereferences c.color whenever a colour was
    // decoded. If both are empty, only the log is left to check.
    ASSERT_EQ(color.has_value(), c.color.has_value()) << (color ? "got a colour" : "got nothing");
    if (color) {
        EXPECT_EQ(color->space, c.color->space);
        // Conversions through a matrix or a transfer curve can differ in the last digits, hence
        // the tiny tolerance. Space and alpha are compared exactly.
        EXPECT_NEAR(color->red, c.color->red, 1e-12);
        EXPECT_NEAR(color->green, c.color->green, 1e-12);
        EXPECT_NEAR(color->blue, c.color->blue, 1e-12);
        EXPECT_EQ(color->alpha, c.color->alpha);
    }
    if (c.logged.isEmpty())
        EXPECT_EQ(test::totalLogged(), totalBefore);
    else
        EXPECT_EQ(timesLogged(c.logged), before + 1);
}

// The sRGB transfer curve, with its straight piece near black, so that expected greys are computed
// and not typed in. Linear 0.5 gives 1.055 * 0.5^(1/2.4) - 0.055, about 0.7354.
double srgbEncoded(double linear)
{
    return linear <= 0.0031308 ? linear * 12.92 : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
}

const Color red = Color::sRGB(1, 0, 0);
const Color black = Color::sRGB(0, 0, 0);

// Alpha is optional, so sRGB takes 3 or 4 numbers and a grey 1 or 2: "gray 0.5 0.5" is a
// half-transparent grey. Display P3 red converts to about 1.093, -0.227, -0.150, which does not
// fit sRGB, so the result becomes extendedSRGB, while P3 white fits and stays sRGB. Plain sRGB
// input is clipped instead: 1.5 -1 0 2 becomes 1 0 0 1. Unreadable numbers and a name without
// numbers fail silently, but a wrong count or an unknown name logs an error. A tab does not
// separate, so it ends up inside the space name.
INSTANTIATE_TEST_SUITE_P(Cases, ColorTextReading,
    testing::Values(DecodeCase { "three_numbers_get_opaque_alpha", "sRGB 1.0 0.0 0.0", red },
        DecodeCase { "runs_of_spaces_separate_once", "  sRGB  1 0  0 1 ", red },
        DecodeCase { "exponent_form", "sRGB 1e0 0E+3 0 1", red },
        DecodeCase { "short_names_ignore_case", "SRGB 1 0 0 1", red },
        DecodeCase { "p3_alias", "p3 0 0 0 1", black },
        DecodeCase { "p3_alias_upper_case", "P3 0 0 0", black },
        DecodeCase { "display_p3_mixed_case", "DisplayP3 0 0 0 0.5", Color::sRGB(0, 0, 0, 0.5) },
        DecodeCase { "display_p3_white_is_srgb_white", "displayP3 1 1 1 1", Color::sRGB(1, 1, 1) },
        DecodeCase { "display_p3_red_lies_outside_srgb", "displayP3 1 0 0 1",
            Color { 1.0930663624351615, -0.22674197356975412, -0.15013458093711954, 1,
                ColorSpace::extendedSRGB } },
        DecodeCase { "gray_gamma_2_2", "gray 0.5 0.5",
            Color::sRGB(srgbEncoded(std::pow(0.5, 2.2)), srgbEncoded(std::pow(0.5, 2.2)),
                srgbEncoded(std::pow(0.5, 2.2)), 0.5) },
        DecodeCase {
            "extended_gray_uses_the_srgb_curve", "extendedGray 0.25", Color::sRGB(0.25, 0.25, 0.25) },
        DecodeCase { "extended_gray_beyond_white", "extendedGray 1.5 1",
            Color { 1.5, 1.5, 1.5, 1, ColorSpace::extendedSRGB } },
        DecodeCase { "linear_gray", "linearGray 0.5 1",
            Color::sRGB(srgbEncoded(0.5), srgbEncoded(0.5), srgbEncoded(0.5)) },
        DecodeCase { "extended_linear_gray", "extendedLinearGray 1 1", Color::sRGB(1, 1, 1) },
        DecodeCase { "extended_srgb_keeps_its_numbers", "extendedSRGB 1.5 -0.2 0 1",
            Color { 1.5, -0.2, 0, 1, ColorSpace::extendedSRGB } },
        DecodeCase { "extended_linear_srgb_in_range_stays_linear", "extendedLinearSRGB 0.5 0.25 0 1",
            Color { 0.5, 0.25, 0, 1, ColorSpace::linearSRGB } },
        DecodeCase { "srgb_components_are_clipped", "sRGB 1.5 -1 0 2", red },
        DecodeCase { "no_text", std::nullopt, std::nullopt }, DecodeCase { "empty_text", "", std::nullopt },
        DecodeCase { "space_name_alone", "sRGB", std::nullopt },
        DecodeCase { "non_numeric_component", "sRGB 1 x 0", std::nullopt },
        DecodeCase { "number_with_trailing_letters", "sRGB 1 0 0 1px", std::nullopt },
        DecodeCase { "not_a_number_component", "sRGB nan 0 0", std::nullopt },
        DecodeCase { "infinite_component", "sRGB 1 0 0 inf", std::nullopt },
        DecodeCase { "five_numbers_for_srgb", "sRGB 1 0 0 1 0", std::nullopt,
            "|ERR] wrong number of components (5 for colorspace sRGB" },
        DecodeCase { "three_numbers_for_cmyk", "cmyk 0 0 0", std::nullopt,
            "|ERR] wrong number of components (3 for colorspace cmyk" },
        DecodeCase {
            "unknown_space", "generic 1 0 0", std::nullopt, "|ERR] unknown colorspace name generic" },
        DecodeCase {
            "tab_is_no_separator", "sRGB\t1 0 0", std::nullopt, "|ERR] unknown colorspace name sRGB\t1" }),
    [](const testing::TestParamInfo<DecodeCase>& info) { return info.param.name; });

// Shares DecodeCase with the fixture above, but each of its cases must give a colour and log
// nothing, so color has to be set and logged is not read.
class OtherSpaceReading : public testing::TestWithParam<DecodeCase> { };

// These go through float colour transforms and rounded matrices: an error
// in the fourth decimal place is allowed.
TEST_P(OtherSpaceReading, GivesTheSRGBColourRelativeColorimetrically)
{
    const DecodeCase& c = GetParam();
    const int totalBefore = test::totalLogged();
    const std::optional<Color> color = decodeColorAttribute(c.text);
    ASSERT_TRUE(color.has_value());
    // The result is plain sRGB even when the source colour lies outside it. Adobe RGB green is
    // clipped to 0 1 0, unlike Display P3 red above, which turns into an extended colour.
    EXPECT_EQ(color->space, ColorSpace::sRGB);
    // The cmyk cases follow (1 - ink) * (1 - key). For 0.2 0.4 0.6 with key 0.5 that is 0.8 * 0.5
    // = 0.4, 0.6 * 0.5 = 0.3 and 0.4 * 0.5 = 0.2; the fifth number is alpha.
    EXPECT_NEAR(color->red, c.color->red, 1e-3);
    EXPECT_NEAR(color->green, c.color->green, 1e-3);
    EXPECT_NEAR(color->blue, c.color->blue, 1e-3);
    // Alpha takes no part in the colour conversion, so it has to come through unchanged.
    EXPECT_EQ(color->alpha, c.color->alpha);
    EXPECT_EQ(test::totalLogged(), totalBefore);
}

// Greys of each space: linear level 0.18 is sRGB 0.4613; 0.5 through the
// BT.709 curve is linear 0.2592, sRGB 0.5465; 0.5 at gamma 2.6 is linear
// 0.1649, sRGB 0.4429; at Adobe RGB's 563/256 it is linear 0.2178, sRGB 0.5040.
INSTANTIATE_TEST_SUITE_P(Cases, OtherSpaceReading,
    testing::Values(DecodeCase { "cmyk_red", "cmyk 0 1 1 0 1", red },
        DecodeCase {
            "cmyk_key_darkens_every_ink", "cmyk 0.2 0.4 0.6 0.5 0.25", Color::sRGB(0.4, 0.3, 0.2, 0.25) },
        DecodeCase { "cmyk_components_are_clipped", "cmyk -1 2 0 0", Color::sRGB(1, 0, 1) },
        DecodeCase { "adobe_rgb_white", "adobeRGB 1 1 1 1", Color::sRGB(1, 1, 1) },
        DecodeCase { "adobe_rgb_grey", "adobeRGB 0.5 0.5 0.5 0.5", Color::sRGB(0.5040, 0.5040, 0.5040, 0.5) },
        // Adobe RGB shares sRGB's red primary.
        DecodeCase { "adobe_rgb_red", "adobeRGB 1 0 0", red },
        // Its green lies outside sRGB: clipped, not extended.
        DecodeCase { "adobe_rgb_green_is_clipped", "adobeRGB 0 1 0", Color::sRGB(0, 1, 0) },
        DecodeCase { "dci_p3_white_is_srgb_white", "dcip3 1 1 1", Color::sRGB(1, 1, 1) },
        DecodeCase { "dci_p3_grey", "dcip3 0.5 0.5 0.5", Color::sRGB(0.4429, 0.4429, 0.4429) },
        DecodeCase {
            "acescg_mid_grey", "acescgLinear 0.18 0.18 0.18 1", Color::sRGB(0.4613, 0.4613, 0.4613) },
        DecodeCase { "acescg_black", "acescgLinear 0 0 0", black },
        DecodeCase { "itur709_grey", "itur709 0.5 0.5 0.5", Color::sRGB(0.5465, 0.5465, 0.5465) },
        DecodeCase { "itur709_red", "itur709 1 0 0", red },
        DecodeCase { "itur2020_grey", "itur2020 0.5 0.5 0.5", Color::sRGB(0.5465, 0.5465, 0.5465) },
        DecodeCase { "itur2020_white", "itur2020 1 1 1", Color::sRGB(1, 1, 1) },
        DecodeCase { "xyz_d50_white", "xyz 0.96422 1 0.82521", Color::sRGB(1, 1, 1) },
        DecodeCase { "xyz_of_srgb_red", "xyz 0.4360747 0.2225045 0.0139322", red },
        DecodeCase { "xyz_black", "xyz 0 0 0 0", Color::sRGB(0, 0, 0, 0) },
        // sRGB 0.2 0.6 0.4 in each space, worked out from the spaces'
        // primaries and whites (Bradford adaptation to D65).
        DecodeCase {
            "adobe_rgb_inside_srgb", "adobeRGB 0.373159 0.594415 0.409693", Color::sRGB(0.2, 0.6, 0.4) },
        DecodeCase { "dci_p3_inside_srgb", "dcip3 0.359892 0.635761 0.475051", Color::sRGB(0.2, 0.6, 0.4) },
        DecodeCase {
            "itur2020_inside_srgb", "itur2020 0.341952 0.537136 0.365573", Color::sRGB(0.2, 0.6, 0.4) },
        DecodeCase {
            "acescg_inside_srgb", "acescgLinear 0.134746 0.296013 0.151156", Color::sRGB(0.2, 0.6, 0.4) },
        DecodeCase { "xyz_inside_srgb", "xyz 0.156135 0.243782 0.126267", Color::sRGB(0.2, 0.6, 0.4) }),
    [](const testing::TestParamInfo<DecodeCase>& info) { return info.param.name; });

// The hexadecimal form cuts components: white read from another space must
// be exactly white, or it would be saved as FE.
TEST(OtherSpaceReading, WhiteStaysExactlyWhite)
{
    for (const char* text : { "adobeRGB 1 1 1", "dcip3 1 1 1", "itur2020 1 1 1", "itur709 1 1 1",
             "acescgLinear 1 1 1", "xyz 0.96422 1 0.82521", "cmyk 0 0 0 0" }) {
        const std::optional<Color> color = decodeColorAttribute(QString::fromUtf8(text));
        ASSERT_TRUE(color) << text;
        // The tolerance of 1e-3 used above is too loose for this. A component of 0.9999 would pass
        // there, yet 0.9999 * 255 = 254.97 is cut to 254, which is FE.
        EXPECT_EQ(hexString(*color, false), QStringLiteral("FFFFFF")) << text;
    }
}

TEST(ColorAttributes, WriteAutoAloneOrTheTextAndTheTruncatedHex)
{
    // An automatic colour has no components to store, so neither color nor srgb-hex may appear
    // next to it.
    EXPECT_EQ(colorAttributes(ColorChoice::automatic()), (QMap<QString, QString> { { "auto", "auto" } }));
    EXPECT_EQ(colorAttributes(ColorChoice::color(red)),
        (QMap<QString, QString> { { "color", "sRGB 1.0 0.0 0.0 1.0" }, { "srgb-hex", "FF0000FF" } }));
    // Hex digits are cut, not rounded: 0.5 * 255 = 127.5 gives 7F and 0.999 * 255 = 254.745 gives
    // FE. Rounding would write 80 and FF.
    EXPECT_EQ(colorAttributes(ColorChoice::color(Color::sRGB(0.5, 0.999, 0, 0.5))).value("srgb-hex"),
        QStringLiteral("7FFE007F"));
    // An extended colour's hex form is clipped to sRGB.
    EXPECT_EQ(
        colorAttributes(ColorChoice::color({ 1.5, -0.5, 0, 1, ColorSpace::extendedSRGB })).value("srgb-hex"),
        QStringLiteral("FF0000FF"));
    // When the text form cannot be written, the hex form is left out too, so the map is empty.
    EXPECT_TRUE(colorAttributes(ColorChoice::color(Color::sRGB(NAN, 0, 0))).isEmpty());
}

// A missing result means that none of the attributes gave a usable colour. Unlike in DecodeCase,
// an empty logged leaves the log unchecked.
struct AttributeCase {
    std::string name;
    XMLAttributes attributes;
    std::optional<ColorChoice> result;
    QString logged = {};
};

void PrintTo(const AttributeCase& c, std::ostream* out)
{
    *out << c.name;
}

class ColorAttributeReading : public testing::TestWithParam<AttributeCase> { };

TEST_P(ColorAttributeReading, TakesTheFirstUsableForm)
{
    const AttributeCase& c = GetParam();
    const int before = c.logged.isEmpty() ? 0 : timesLogged(c.logged);
    EXPECT_EQ(readColorAttributes(c.attributes), c.result);
    if (!c.logged.isEmpty()) {
        EXPECT_EQ(timesLogged(c.logged), before + 1);
    }
}

const ColorChoice redChoice = ColorChoice::color(red);

// The order is auto, then color, then srgb-hex. The presence of auto decides, not its value: "yes"
// still reads as automatic but is logged. Text that cannot be decoded, such as "sRGB x", passes
// the choice on to the hex form. Hex may start with # and may have three digits, F00 standing for
// FF0000, but five digits match no form. Without alpha digits the colour is opaque.
INSTANTIATE_TEST_SUITE_P(Cases, ColorAttributeReading,
    testing::Values(AttributeCase { "auto", { { "auto", "auto" } }, ColorChoice::automatic() },
        AttributeCase { "auto_with_another_word", { { "auto", "yes" } }, ColorChoice::automatic(),
            "|LOG] unexpected auto-color value yes" },
        AttributeCase { "auto_wins_over_a_colour", { { "auto", "auto" }, { "color", "sRGB 1 0 0 1" } },
            ColorChoice::automatic() },
        AttributeCase { "colour_text_wins_over_hex",
            { { "color", "sRGB 1 0 0 1" }, { "srgb-hex", "00FF00" } }, redChoice },
        AttributeCase { "unreadable_text_falls_back_on_hex",
            { { "color", "sRGB x" }, { "srgb-hex", "FF0000" } }, redChoice },
        AttributeCase { "cmyk_text_wins_over_hex",
            { { "color", "cmyk 0 1 1 0 1" }, { "srgb-hex", "00FF00FF" } }, redChoice },
        // A file written without the hex form keeps its colour.
        AttributeCase { "cmyk_text_alone", { { "color", "cmyk 0 1 1 0 1" } }, redChoice },
        AttributeCase { "three_digit_hex", { { "srgb-hex", "#F00" } }, redChoice },
        AttributeCase { "five_digit_hex", { { "srgb-hex", "F0000" } }, std::nullopt },
        AttributeCase { "other_attributes_only", { { "key", "x" }, { "value", "red" } }, std::nullopt },
        AttributeCase { "empty", {}, std::nullopt }),
    [](const testing::TestParamInfo<AttributeCase>& info) { return info.param.name; });

// Turns the map the writer returns into the type the reader takes, so that a round trip can chain
// the two.
XMLAttributes asAttributes(const QMap<QString, QString>& map)
{
    XMLAttributes attributes;
    // Iterators are used because a range-based for over a QMap gives only the values, and the keys
    // are needed here.
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        attributes.insert(it.key(), it.value());
    return attributes;
}

TEST(FontAttributes, NameTheFaceSizeAndFamily)
{
    EXPECT_EQ(fontAttributes(Font::named("AvenirNext-DemiBold", 16)),
        (QMap<QString, QString> {
            { "face", "AvenirNext-DemiBold" }, { "size", "16.0" }, { "family", "AvenirNext" } }));
    // A font without a family leaves the attribute out and does not write an empty one.
    EXPECT_EQ(fontAttributes(Font { QString(), "Mystery", 9.5, 0 }),
        (QMap<QString, QString> { { "face", "Mystery" }, { "size", "9.5" } }));
}

TEST(FontAttributes, ReadBackTheFontEvenWhenItIsNotInstalled)
{
    // Only face, size and family are stored, so bold and italic have to be recovered from the face
    // name. The size 0.1 + 0.2 shows that sizes keep every digit.
    for (const Font& font : { Font::named("AvenirNext-DemiBold", 16),
             Font::withFamily("No Such Family", 12.25, boldTrait | italicTrait),
             Font::named("Zapfino", 0.1 + 0.2) }) {
        EXPECT_EQ(readFontAttributes(asAttributes(fontAttributes(font))), font);
    }
}

// A missing font means that the attributes must be refused as a whole, with no default filled in.
struct FontCase {
    std::string name;
    XMLAttributes attributes;
    std::optional<Font> font;
};

void PrintTo(const FontCase& c, std::ostream* out)
{
    *out << c.name;
}

class FontAttributeReading : public testing::TestWithParam<FontCase> { };

TEST_P(FontAttributeReading, NeedsAFaceAndASize)
{
    EXPECT_EQ(readFontAttributes(GetParam().attributes), GetParam().font);
}

// The family is optional: Courier-Bold alone yields the family Courier and the bold trait. When
// given, it is taken as written, which keeps the space in "DejaVu Sans" that the face name lacks.
// The size is read strictly, so a leading space, a unit or an infinite value refuses the font.
INSTANTIATE_TEST_SUITE_P(Cases, FontAttributeReading,
    testing::Values(FontCase { "face_and_size", { { "face", "Courier-Bold" }, { "size", "12" } },
                        Font { "Courier", "Courier-Bold", 12, boldTrait } },
        FontCase { "family_names_the_family",
            { { "face", "DejaVuSans-Bold" }, { "size", "12" }, { "family", "DejaVu Sans" } },
            Font { "DejaVu Sans", "DejaVuSans-Bold", 12, boldTrait } },
        FontCase { "no_size", { { "face", "Courier" }, { "family", "Courier" } }, std::nullopt },
        FontCase { "no_face", { { "size", "12" }, { "family", "Courier" } }, std::nullopt },
        FontCase { "empty_face", { { "face", "" }, { "size", "12" } }, std::nullopt },
        FontCase { "size_with_leading_space", { { "face", "Courier" }, { "size", " 12" } }, std::nullopt },
        FontCase { "size_with_unit", { { "face", "Courier" }, { "size", "12pt" } }, std::nullopt },
        FontCase { "infinite_size", { { "face", "Courier" }, { "size", "inf" } }, std::nullopt }),
    [](const testing::TestParamInfo<FontCase>& info) { return info.param.name; });

TEST(NumberLists, ReadSpaceSeparatedFiniteNumbers)
{
    // Empty text is a valid list without entries, which is different from the nullopt of a failed
    // read.
    EXPECT_EQ(parseNumberList(""), QList<double> {});
    EXPECT_EQ(parseNumberList("  1  2.5 -3e2 "), (QList<double> { 1, 2.5, -300 }));
    // One bad entry refuses the whole list, so callers do not get the numbers before it. As in
    // colour text, a tab does not separate.
    EXPECT_EQ(parseNumberList("1 x"), std::nullopt);
    EXPECT_EQ(parseNumberList("1\t2"), std::nullopt);
    EXPECT_EQ(parseNumberList("1 nan"), std::nullopt);
    EXPECT_EQ(parseNumberList("-inf"), std::nullopt);
    EXPECT_EQ(formatNumberList({}), QString());
    EXPECT_EQ(formatNumberList({ 1, 0.1 + 0.2, -2.5 }), QStringLiteral("1.0 0.30000000000000004 -2.5"));
    // Very small and very large magnitudes, more digits than default formatting keeps, and a
    // negative zero: each must survive being written and read.
    const QList<double> awkward { 1e-300, 123456789.125, 1e21, -0.0 };
    const std::optional<QList<double>> read = parseNumberList(formatNumberList(awkward));
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, awkward);
    // Negative zero equals zero, so the list comparison above would not notice a lost sign.
    EXPECT_TRUE(std::signbit(read->last()));
}

} // namespace
} // namespace vellumark
