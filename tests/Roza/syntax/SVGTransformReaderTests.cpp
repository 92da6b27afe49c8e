/*
 * Checks how SVGTransformReader turns transform text into an ordered list of SVGTransform values
 * and how it reports text it cannot read. Two tables of cases feed parameterized tests: one
 * compares the returned list, the other the position and message of the SVGTransformSyntaxError
 * thrown. Two plain tests look closer, at the conversion of radians and at the token list with its
 * character positions.
 */
#include <Roza/syntax/SVGTransformReader.h>
#include <Roza/syntax/SVGTransformSyntaxError.h>

#include "Roza/SVGTestPrinting.h"
#include "support/CaseNames.h"

#include <gtest/gtest.h>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using T = SVGTransform;

struct TransformCase {
    const char* text;
    // Compared whole and in order; an empty list means the text gives no transform and also no
    // error.
    QList<SVGTransform> expected;
    // GoogleTest finds this friend by argument-dependent lookup; without it a failing case would
    // be printed as raw bytes.
    friend void PrintTo(const TransformCase& c, std::ostream* os)
    {
        *os << test::caseName(c.text, test::Symbols::spelled);
    }
};

class Roza_SVGTransformReader : public ::testing::TestWithParam<TransformCase> { };

TEST_P(Roza_SVGTransformReader, ReadsFunctionsInOrder)
{
    const TransformCase& c = GetParam();
    EXPECT_EQ(SVGTransformReader::read(QString::fromUtf8(c.text)), c.expected) << c.text;
}

// A missing second argument depends on the function: translate(10) gets 0, scale(2) repeats the 2.
// Angles are kept in degrees, so 0.5turn gives 180 and 100grad gives 90. A later pair of
// coordinates replaces an earlier one, so rotate(10 1 2 3 4) keeps (3, 4). An unclosed rotate is
// dropped without an error while the functions before it stay. A sign starts a new number, so 1-2
// is 1 and -2, and a lone + counts as 0.
INSTANTIATE_TEST_SUITE_P(Lists, Roza_SVGTransformReader,
    ::testing::Values(TransformCase { "translate(10)", { T::translate(10, 0) } },
        TransformCase { "translate(10,20) scale(2)", { T::translate(10, 20), T::scale(2, 2) } },
        TransformCase { "translateX(3)translateY(-4)", { T::translate(3, 0), T::translate(0, -4) } },
        TransformCase {
            "scale(2 3) scaleX(4) scaleY(3)", { T::scale(2, 3), T::scale(4, 1), T::scale(1, 3) } },
        TransformCase { "matrix(1,2,3,4,5,6)", { T::matrix(1, 2, 3, 4, 5, 6) } },
        TransformCase { "rotate(45)", { T::rotate(45) } },
        TransformCase { "rotate(45deg)", { T::rotate(45) } },
        TransformCase { "rotate(0.5turn 10 20)", { T::rotate(180, { 10, 20 }) } },
        TransformCase { "rotate(100grad)", { T::rotate(90) } },
        TransformCase { "rotate(10 1 2 3 4)", { T::rotate(10, { 3, 4 }) } },
        TransformCase { "rotate(45", {} }, TransformCase { "rotate(45deg", {} },
        TransformCase { "scale(2) rotate(45 10 20", { T::scale(2, 2) } }, TransformCase { "", {} },
        TransformCase { "  \t ", {} }, TransformCase { "translate(+ 5)", { T::translate(0, 5) } },
        TransformCase { "translate(1-2)", { T::translate(1, -2) } },
        TransformCase { "translate(.5 5.)", { T::translate(0.5, 5) } }),
    test::PrintedName());

TEST(Roza_SVGTransformReader, RadiansAreConvertedToDegrees)
{
    const QList<SVGTransform> list = SVGTransformReader::read(QStringLiteral("rotate(3.141592653589793rad)"));
    ASSERT_EQ(list.size(), 1);
    // The conversion goes through floating point, so a tolerance is used; std::get throws if the
    // entry is not a Rotate.
    EXPECT_NEAR(std::get<T::Rotate>(list[0].value).angle, 180, 1e-12);
}

TEST(Roza_SVGTransformReader, TokenizesWithoutExponents)
{
    using Token = SVGTransformReader::Token;
    // The number ends at the e, which becomes a name of its own between two numbers.
    EXPECT_EQ(SVGTransformReader::tokenize(QStringLiteral("1e5")),
        (QList<Token> { { Token::Number { 1, 0 } }, { Token::Name { QStringLiteral("e"), 1 } },
            { Token::Number { 5, 2 } } }));
    // Spaces and commas give no token but still count in positions: the number -.5 starts at 3,
    // the comma at 6 is skipped and the + is at 7.
    EXPECT_EQ(SVGTransformReader::tokenize(QStringLiteral(" a(-.5,+)")),
        (QList<Token> { { Token::Name { QStringLiteral("a"), 1 } }, { Token::OpenParen { 2 } },
            { Token::Number { -0.5, 3 } }, { Token::Number { 0, 7 } }, { Token::CloseParen { 8 } } }));
}

struct TransformErrorCase {
    const char* text;
    qsizetype characterIndex;
    const char* marked;
    friend void PrintTo(const TransformErrorCase& c, std::ostream* os)
    {
        *os << test::caseName(c.text, test::Symbols::spelled);
    }
};

class Roza_SVGTransformErrors : public ::testing::TestWithParam<TransformErrorCase> { };

TEST_P(Roza_SVGTransformErrors, MarkTheOffendingPlace)
{
    const TransformErrorCase& c = GetParam();
    const QString text = QString::fromUtf8(c.text);
    try {
        SVGTransformReader::read(text);
        // Reached only when read returns normally; without it such a case would pass with nothing
        // checked.
        ADD_FAILURE() << "no error for " << c.text;
    } catch (const SVGTransformSyntaxError& error) {
        EXPECT_EQ(error.pathString(), text);
        EXPECT_EQ(error.characterIndex(), c.characterIndex) << c.text;
        // The arrow stands directly before the character at characterIndex: in translate(1.2.3)
        // index 13 is the second dot.
        EXPECT_EQ(error.localizedDescription(),
            QStringLiteral("syntax error in SVG/CSS transform syntax (marked with \u27a4): ")
                + QString::fromUtf8(c.marked));
    }
}

// A wrong name or number of arguments marks the start of the function, while a stray character
// marks itself. Unlike rotate, an unclosed translate is an error. Coordinates after a rotate angle
// must come in pairs, so rotate(10 1 2 3) marks the lone 3 at 14. Names are case-sensitive, and
// 1e5 splits into tokens but fails at 0, as a function has to come first.
INSTANTIATE_TEST_SUITE_P(Lists, Roza_SVGTransformErrors,
    ::testing::Values(TransformErrorCase { "translate(5", 0, "\"\u27a4translate(5\"" },
        TransformErrorCase { "matrix(1 0 0 1 5)", 0, "\"\u27a4matrix(1 0 0 1 5)\"" },
        TransformErrorCase { "skewX(10)", 0, "\"\u27a4skewX(10)\"" },
        TransformErrorCase { "translate(1.2.3)", 13, "\"translate(1.2\u27a4.3)\"" },
        TransformErrorCase { "translate(1;2)", 11, "\"translate(1\u27a4;2)\"" },
        TransformErrorCase { "rotate(45foo)", 9, "\"rotate(45\u27a4foo)\"" },
        TransformErrorCase { "1e5", 0, "\"\u27a41e5\"" },
        TransformErrorCase { "scale(1) (2)", 9, "\"scale(1) \u27a4(2)\"" },
        TransformErrorCase { "scale(1) )", 9, "\"scale(1) \u27a4)\"" },
        TransformErrorCase { "Scale(2)", 0, "\"\u27a4Scale(2)\"" },
        TransformErrorCase { "scale 2", 0, "\"\u27a4scale 2\"" },
        TransformErrorCase { "scale()", 0, "\"\u27a4scale()\"" },
        TransformErrorCase { "translate(1 2 3)", 0, "\"\u27a4translate(1 2 3)\"" },
        TransformErrorCase { "translate(1 a)", 0, "\"\u27a4translate(1 a)\"" },
        TransformErrorCase { "x scale(1)", 0, "\"\u27a4x scale(1)\"" },
        TransformErrorCase { "rotate(-.5-1.5)", 10, "\"rotate(-.5\u27a4-1.5)\"" },
        TransformErrorCase { "rotate(10 1 2 3)", 14, "\"rotate(10 1 2 \u27a43)\"" },
        TransformErrorCase { "rotate(10 1)", 10, "\"rotate(10 \u27a41)\"" },
        TransformErrorCase { "rotate(10 1", 10, "\"rotate(10 \u27a41\"" },
        TransformErrorCase { "rotate(10 foo)", 10, "\"rotate(10 \u27a4foo)\"" },
        TransformErrorCase { "rotate(10deg foo)", 0, "\"\u27a4rotate(10deg foo)\"" },
        TransformErrorCase { "translate(.5.)", 12, "\"translate(.5\u27a4.)\"" },
        TransformErrorCase { "rotate(10deg (", 0, "\"\u27a4rotate(10deg (\"" },
        TransformErrorCase { "rotate()", 0, "\"\u27a4rotate()\"" },
        TransformErrorCase { "rotate(", 0, "\"\u27a4rotate(\"" },
        TransformErrorCase { "rotate 45", 0, "\"\u27a4rotate 45\"" },
        TransformErrorCase { "scale(2)\u00e9", 8, "\"scale(2)\u27a4\u00e9\"" }),
    test::PrintedName());

} // namespace
} // namespace vellumark
