/*
 * Checks how colour texts are read into a ColorChoice and how a choice is written back as text.
 * The reading cases form a table that one parameterised test runs through
 * ColorSyntax::fromString(), each with its own pair of flags for accepting "none" and "auto". Two
 * plain tests then cover the keyword tables and the written form, including what is lost on the
 * way from colour to text and back.
 */
#include <VellumarkCore/syntax/ColorSyntax.h>

#include "support/QStringPrinting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

// An empty expected value stands for every outcome without a colour, so a refused text and an
// accepted "none" look alike here. The name becomes part of the test name, so it must be unique
// and hold only letters, digits and underscores.
struct ColorCase {
    const char* name;
    const char* text;
    bool allowingNone;
    bool allowingAuto;
    std::optional<ColorChoice> expected;
};

// GoogleTest finds this overload through the namespace of ColorCase, so the two must stay in the
// same namespace.
void PrintTo(const ColorCase& c, std::ostream* out)
{
    *out << c.name << " «" << c.text << "»";
}

class ColorText : public ::testing::TestWithParam<ColorCase> { };

TEST_P(ColorText, Reads)
{
    const ColorCase& c = GetParam();
    const auto result = ColorSyntax::fromString(QString::fromUtf8(c.text), c.allowingNone, c.allowingAuto);
    EXPECT_EQ(result.has_value(), c.expected.has_value());
    // The values are compared only when both exist, because dereferencing an empty optional is
    // undefined. A mismatch in presence has already been reported by the line above.
    if (result && c.expected) {
        EXPECT_EQ(*result, *c.expected) << ColorSyntax::toString(*result).toStdString();
    }
}

const ColorChoice red = ColorChoice::color(Color::sRGB(1, 0, 0));
const ColorChoice white = ColorChoice::color(Color::sRGB(1, 1, 1));
// Keyword colours are given in steps of 1/255, so the expected components are written as the same
// fractions and not as rounded decimals.
const ColorChoice aliceBlue = ColorChoice::color(Color::sRGB(240 / 255.0, 248 / 255.0, 1));

// Names are matched without regard to case, surrounding spaces or the space, dash or underscore
// between words. Hex texts are stricter: they need three or six digits, and a space before "#"
// already makes them fail. The flags are independent, so "Automatic" is refused even where "none"
// is allowed.
INSTANTIATE_TEST_SUITE_P(Cases, ColorText,
    ::testing::Values(ColorCase { "capitalised", "Red", false, false, red },
        ColorCase { "upper_case", "RED", false, false, red },
        ColorCase { "padded", " red ", false, false, red },
        ColorCase { "css_prefix", "css:red", false, false, red },
        ColorCase { "spaced_name", "Alice Blue", false, false, aliceBlue },
        ColorCase { "dashed_name", "alice-blue", false, false, aliceBlue },
        ColorCase { "underscored_name", "ALICE_BLUE", false, false, aliceBlue },
        ColorCase { "grey_spelling", "grey", false, false,
            ColorChoice::color(Color::sRGB(128 / 255.0, 128 / 255.0, 128 / 255.0)) },
        ColorCase { "level4_only", "rebeccapurple", false, false, std::nullopt },
        ColorCase { "transparent", "transparent", false, false, std::nullopt },
        ColorCase { "short_hex", "#FFF", false, false, white },
        ColorCase { "long_hex", "#ffffff", false, false, white },
        ColorCase {
            "mixed_hex", "#0080ff", false, false, ColorChoice::color(Color::sRGB(0, 128 / 255.0, 1)) },
        ColorCase { "five_digits", "#12345", false, false, std::nullopt },
        ColorCase { "hash_alone", "#", false, false, std::nullopt },
        ColorCase { "not_hex", "#GGG", false, false, std::nullopt },
        ColorCase { "eight_digits", "#ffffffff", false, false, std::nullopt },
        ColorCase { "space_before_hash", " #fff", false, false, std::nullopt },
        ColorCase { "automatic_allowed", "Automatic", false, true, ColorChoice::automatic() },
        ColorCase { "auto_allowed", "auto", false, true, ColorChoice::automatic() },
        ColorCase { "auto_refused", "auto", false, false, std::nullopt },
        ColorCase { "automatic_refused", "Automatic", true, false, std::nullopt },
        ColorCase { "none_allowed", "none", true, true, std::nullopt },
        ColorCase { "none_refused", "none", false, false, std::nullopt },
        // No crayon list on this platform.
        ColorCase { "crayon", "crayon:Cayenne", false, false, std::nullopt },
        ColorCase { "unknown", "blurple", false, false, std::nullopt }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ColorSyntax, TablesHoldTheCssLevel3Keywords)
{
    // Names outside the table, such as "rebeccapurple" and "transparent" above, are refused when
    // read. Two names may share one colour, as aqua and cyan do.
    EXPECT_EQ(ColorSyntax::cssColors().size(), 147);
    EXPECT_EQ(ColorSyntax::cssColors().value(QStringLiteral("aqua")),
        ColorSyntax::cssColors().value(QStringLiteral("cyan")));
    EXPECT_TRUE(ColorSyntax::crayonColors().isEmpty());
}

TEST(ColorSyntax, WritesSixDigitsAndReadsBack)
{
    EXPECT_EQ(ColorSyntax::toString(ColorChoice::automatic()), QStringLiteral("auto"));
    // Writing loses detail: the opacity 0.3 is dropped, and 0.5 × 255 = 127.5 goes down to 127,
    // which is 7F. Reading the text back therefore gives an opaque colour with green at 127/255,
    // not the original one.
    const QString orange = ColorSyntax::toString(ColorChoice::color(Color::sRGB(1, 0.5, 0, 0.3)));
    EXPECT_EQ(orange, QStringLiteral("#FF7F00"));
    EXPECT_EQ(
        ColorSyntax::fromString(orange, false, false), ColorChoice::color(Color::sRGB(1, 127 / 255.0, 0)));
    // A component that is not a number has no hex digits, so a placeholder is written instead.
    EXPECT_EQ(
        ColorSyntax::toString(ColorChoice::color(Color::sRGB(std::nan(""), 0, 0))), QStringLiteral("?"));
}

} // namespace
} // namespace vellumark
