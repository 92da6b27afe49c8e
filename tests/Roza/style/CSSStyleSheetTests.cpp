/*
 * Checks the reader for a small CSS subset at two levels. parseSVGStyleSheet() turns a whole sheet
 * into CSSRule values, and parseCSSDeclarations() reads name and value pairs from a cursor and
 * leaves it where reading stopped. Both are driven by tables of text and expected result. Without
 * failFast, unreadable text ends the reading and the rules completed before it are kept; with
 * failFast, a bad attribute value throws.
 */
#include <Roza/style/CSSLexing.h>
#include <Roza/style/CSSStyleSheet.h>
#include <Roza/style/SVGPresentationAttributeSyntaxError.h>

#include "Roza/SVGTestPrinting.h"
#include "support/CaseNames.h"

#include <gtest/gtest.h>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using K = SVGPresentationAttributeKind;
using A = SVGPresentationAttributeSet::Assignment;
using Assignments = SVGPresentationAttributeSet::Assignments;

// The expected set carries no element ID and no classes of its own; in a rule these belong to the
// selector.
CSSRule rule(CSSSelector selector, Assignments assignments)
{
    return { std::move(selector), { std::nullopt, {}, std::move(assignments) } };
}

const A redValue = A::makeValue(SVGPaint::rgba(1, 0, 0, 1));
const A blueValue = A::makeValue(SVGPaint::rgba(0, 0, 1, 1));

struct SheetCase {
    const char* text;
    QList<CSSRule> expected;
    // As a friend found through the argument's type, this is what GoogleTest uses to print the
    // case in place of raw bytes.
    friend void PrintTo(const SheetCase& c, std::ostream* os) { *os << c.text; }
};

class Roza_CSSStyleSheet : public ::testing::TestWithParam<SheetCase> { };

TEST_P(Roza_CSSStyleSheet, ReadsTheSupportedSubsetAndStopsQuietly)
{
    EXPECT_EQ(parseSVGStyleSheet(QString::fromUtf8(GetParam().text), false), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Sheets, Roza_CSSStyleSheet,
    ::testing::Values(
        SheetCase { ".a { fill: red; stroke: #00f } #b{stroke-width:2}",
            { rule(CSSSelector::ofClass("a"), { { K::fill, redValue }, { K::stroke, blueValue } }),
                rule(CSSSelector::ofID("b"), { { K::strokeWidth, A::makeValue(2.0) } }) } },
        SheetCase { "/* c */ .a /* d */ { fill : red ; ; }",
            { rule(CSSSelector::ofClass("a"), { { K::fill, redValue } }) } },
        SheetCase { ". a{fill:red}# b{fill:blue}",
            { rule(CSSSelector::ofClass("a"), { { K::fill, redValue } }),
                rule(CSSSelector::ofID("b"), { { K::fill, blueValue } }) } },
        SheetCase { ".-_x9 { font-size: 3px; fill: red }",
            { rule(CSSSelector::ofClass("-_x9"), { { K::fill, redValue } }) } },
        SheetCase { ".a {}", { rule(CSSSelector::ofClass("a"), {}) } },
        SheetCase { ".a, .b { fill: red }", {} }, SheetCase { "path { fill: red } .a { fill: blue }", {} },
        SheetCase {
            ".a { fill: red } svg .b { }", { rule(CSSSelector::ofClass("a"), { { K::fill, redValue } }) } },
        SheetCase {
            ".a { fill: red } .b.c { }", { rule(CSSSelector::ofClass("a"), { { K::fill, redValue } }) } },
        SheetCase { "@media print { .a { fill: red } }", {} }, SheetCase { ".a { fill: red", {} },
        SheetCase { ".a { fill: red /* x */ }", { rule(CSSSelector::ofClass("a"), {}) } },
        SheetCase { ".a { fill: red !important }", { rule(CSSSelector::ofClass("a"), {}) } },
        SheetCase { ".a { transform: rotate(10; fill: red }", {} },
        SheetCase { ".a { fill: red; bad } .b { fill: blue }", {} },
        SheetCase { ".a { fill: red } /* unclosed .b { fill: blue }",
            { rule(CSSSelector::ofClass("a"), { { K::fill, redValue } }) } },
        SheetCase {
            "#a { fill: red; fill: blue }", { rule(CSSSelector::ofID("a"), { { K::fill, blueValue } }) } },
        SheetCase { "", {} }),
    test::PrintedName());

TEST(Roza_CSSStyleSheet, FailFastPassesOnTheAttributeError)
{
    const QString sheet = QStringLiteral(".a { fill: red } .b { stroke-linecap: rounded }");
    // The bad line cap costs rule .b its assignment, not its place, so two rules come back.
    EXPECT_EQ(parseSVGStyleSheet(sheet, false).size(), 2);
    try {
        parseSVGStyleSheet(sheet, true);
        ADD_FAILURE();
    } catch (const SVGPresentationAttributeSyntaxError& error) {
        EXPECT_EQ(error.localizedDescription(),
            QStringLiteral("unrecognized syntax for attribute stroke-linecap: \"rounded\""));
    }
    // Unknown properties are read and ignored, also with failFast.
    EXPECT_EQ(parseSVGStyleSheet(u".a { font: 12px \"x\"; fill: red }", true),
        QList { rule(CSSSelector::ofClass("a"), { { K::fill, redValue } }) });
}

struct DeclarationCase {
    const char* text;
    SVGAttributeMap expected;
    // Text the cursor must still hold afterwards, which pins the exact stopping point.
    const char* remaining;
    friend void PrintTo(const DeclarationCase& c, std::ostream* os) { *os << c.text; }
};

class Roza_CSSDeclarations : public ::testing::TestWithParam<DeclarationCase> { };

TEST_P(Roza_CSSDeclarations, ReadUntilTheFirstUnreadableDeclaration)
{
    const QString text = QString::fromUtf8(GetParam().text);
    CSSCursor cursor { text };
    EXPECT_EQ(parseCSSDeclarations(cursor), GetParam().expected);
    EXPECT_EQ(cursor.remaining().toString(), QString::fromUtf8(GetParam().remaining));
}

// Reading stops directly after the last good semicolon, so the rest in the second case begins with
// a space. Semicolons and braces inside brackets or quotes belong to the value; an unclosed "(" or
// quote therefore runs to the end of the text. Comments around the colon vanish, but one after the
// value stays in it. An empty value is kept as an empty string.
INSTANTIATE_TEST_SUITE_P(Declarations, Roza_CSSDeclarations,
    ::testing::Values(DeclarationCase { "fill: red; fill: blue", { { "fill", "blue" } }, "" },
        DeclarationCase { "fill: red; bad; stroke: blue", { { "fill", "red" } }, " bad; stroke: blue" },
        DeclarationCase { "fill:red } x", { { "fill", "red" } }, "} x" },
        DeclarationCase { ";;a:1;", { { "a", "1" } }, "" },
        DeclarationCase { "a: ; b:2", { { "a", "" }, { "b", "2" } }, "" },
        DeclarationCase { "a: f(1;2) x; b: 3", { { "a", "f(1;2) x" }, { "b", "3" } }, "" },
        DeclarationCase { "a: [;]{;}; b: 3", { { "a", "[;]{;}" }, { "b", "3" } }, "" },
        DeclarationCase { "a: \"x;}\" y; b: 'q\"'", { { "a", "\"x;}\" y" }, { "b", "'q\"'" } }, "" },
        DeclarationCase { "a: \"x; b: 3", { { "a", "\"x; b: 3" } }, "" },
        DeclarationCase { "a: (1 } 2; b: 3", { { "a", "(1 } 2; b: 3" } }, "" },
        DeclarationCase { "a: x) ; b: 3", { { "a", "x)" }, { "b", "3" } }, "" },
        DeclarationCase { "a /* c */ : /* d */ v /* e */", { { "a", "v /* e */" } }, "" },
        DeclarationCase { "9a: 1", {}, "9a: 1" }, DeclarationCase { "a 1", {}, "a 1" },
        DeclarationCase { "a\u00e9: 1", {}, "a\u00e9: 1" }),
    test::PrintedName { test::Symbols::spelled });

} // namespace
} // namespace vellumark
