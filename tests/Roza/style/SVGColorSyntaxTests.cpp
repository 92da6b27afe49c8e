/*
 * Checks parseSVGColor() against a table of texts, and then the keyword table that
 * svgNamedColors() returns against Qt's colour names. Text that is not a colour gives an empty
 * optional, which is distinct from the valid paint none.
 */
#include <Roza/style/SVGColorSyntax.h>

#include "Roza/SVGTestPrinting.h"
#include "support/CaseNames.h"

#include <QColor>
#include <gtest/gtest.h>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

struct ColorCase {
    const char* text;
    std::optional<SVGPaint> expected;
    friend void PrintTo(const ColorCase& c, std::ostream* os) { *os << c.text; }
};

class Roza_SVGColorSyntax : public ::testing::TestWithParam<ColorCase> { };

TEST_P(Roza_SVGColorSyntax, ReadsKeywordsAndHexadecimalForms)
{
    EXPECT_EQ(parseSVGColor(QString::fromUtf8(GetParam().text)), GetParam().expected);
}

// Keywords ignore case, but surrounding spaces are not trimmed. A three-digit form doubles each
// digit: 8 becomes 0x88 = 136, and 136 / 255 = 8 / 15. Eight digits put alpha last, while four are
// rejected. A leading sign takes the place of a digit: "+ff" comes out like 0x0ff, so red is 0,
// whereas "-01" is negative and gives no colour.
INSTANTIATE_TEST_SUITE_P(Colors, Roza_SVGColorSyntax,
    ::testing::Values(ColorCase { "Red", SVGPaint::rgba(1, 0, 0, 1) },
        ColorCase { "RED", SVGPaint::rgba(1, 0, 0, 1) }, ColorCase { "#FFF", SVGPaint::rgba(1, 1, 1, 1) },
        ColorCase { "#f80", SVGPaint::rgba(1, 8 / 15.0, 0, 1) },
        ColorCase { "#0080fF", SVGPaint::rgba(0, 128 / 255.0, 1, 1) },
        ColorCase { "#ff000080", SVGPaint::rgba(1, 0, 0, 128 / 255.0) },
        ColorCase { "#+ff", SVGPaint::rgba(0, 1, 1, 1) }, ColorCase { "#-00", SVGPaint::rgba(0, 0, 0, 1) },
        ColorCase { "#-01", std::nullopt }, ColorCase { "#ffff", std::nullopt },
        ColorCase { "#ff00", std::nullopt }, ColorCase { "#", std::nullopt },
        ColorCase { "#ggg", std::nullopt }, ColorCase { "#12345", std::nullopt },
        ColorCase { "#fff ", std::nullopt }, ColorCase { "rgb(255,0,0)", std::nullopt },
        ColorCase { "transparent", std::nullopt }, ColorCase { " red", std::nullopt },
        ColorCase { "", std::nullopt }, ColorCase { "none", SVGPaint::none() },
        ColorCase { "NONE", SVGPaint::none() }, ColorCase { "CurrentColor", SVGPaint::currentColor() },
        ColorCase { "grey", SVGPaint::rgba(128 / 255.0, 128 / 255.0, 128 / 255.0, 1) },
        ColorCase { "gray", SVGPaint::rgba(128 / 255.0, 128 / 255.0, 128 / 255.0, 1) },
        ColorCase { "rebeccapurple", SVGPaint::rgba(102 / 255.0, 51 / 255.0, 153 / 255.0, 1) }),
    test::PrintedName { test::Symbols::spelled });

TEST(Roza_SVGColorSyntax, NamedColorsAreTheStandardTable)
{
    const auto& colors = svgNamedColors();
    EXPECT_EQ(colors.size(), 148);
    EXPECT_FALSE(colors.contains(QStringLiteral("transparent")));
    // Cross-check every value against Qt's own table of the SVG keywords.
    for (auto it = colors.constBegin(); it != colors.constEnd(); ++it) {
        // This name is not among the SVG 1.0 keywords, so its value is checked in the table of
        // cases above instead.
        if (it.key() == u"rebeccapurple")
            continue;
        const QColor expected = QColor::fromString(it.key());
        // An invalid QColor still returns component values, so comparing without this check could
        // mislead.
        ASSERT_TRUE(expected.isValid()) << it.key().toStdString();
        EXPECT_EQ(it.value(),
            SVGPaint::rgba(expected.red() / 255.0, expected.green() / 255.0, expected.blue() / 255.0, 1))
            << it.key().toStdString();
    }
}

} // namespace
} // namespace vellumark
