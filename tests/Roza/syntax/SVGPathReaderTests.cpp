/*
 * Checks that SVGPathReader::read() turns SVG path data into a list of absolute instructions, and
 * that malformed data is reported with its place. Relative commands, the H and V lines and the
 * smooth curves S and T are resolved while reading, so the result holds plain moves, lines,
 * curves, arcs and closings. One table lists paths with their instructions, the other lists paths
 * with the index and message of the SVGPathSyntaxError they raise.
 */
#include <Roza/syntax/SVGPathReader.h>
#include <Roza/syntax/SVGPathSyntaxError.h>

#include "Roza/SVGTestPrinting.h"
#include "support/CaseNames.h"

#include <gtest/gtest.h>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using I = SVGPathInstruction;

struct PathCase {
    const char* path;
    // In the curve calls the end point comes first and the control points follow, unlike the order
    // in the path text.
    QList<SVGPathInstruction> expected;
    friend void PrintTo(const PathCase& c, std::ostream* os)
    {
        *os << test::caseName(c.path, test::Symbols::spelled);
    }
};

class Roza_SVGPathReader : public ::testing::TestWithParam<PathCase> { };

TEST_P(Roza_SVGPathReader, ReadsAbsoluteInstructions)
{
    // Numbers need no separator where a sign or a second decimal point begins the next one:
    // "M.5.5" is (0.5, 0.5). Arc flags are one character each, so "1010 0" is read as flags 1 and
    // 0 followed by the point (10, 0). Further pairs after a move are lines.
    const PathCase& c = GetParam();
    EXPECT_EQ(SVGPathReader::read(QString::fromUtf8(c.path)), c.expected) << c.path;
}

// S and T mirror the previous control point about the current point: after C ending at (10, 0)
// with control (10, 10), the new one is (2 × 10 - 10, 2 × 0 - 10) = (10, -10). After a line there
// is nothing to mirror and the current point is used. Z returns to the start of the subpath, so "l
// 0 10" ends at (0, 10), not (10, 10). Texts such as "none" or "10 20 L 5 5" give an empty list
// instead of an error, and numbers after Z end the reading quietly.
INSTANTIATE_TEST_SUITE_P(Paths, Roza_SVGPathReader,
    ::testing::Values(PathCase { "M10 20L30 40", { I::moveTo({ 10, 20 }), I::lineTo({ 30, 40 }) } },
        PathCase { "M10,20 30,40", { I::moveTo({ 10, 20 }), I::lineTo({ 30, 40 }) } },
        PathCase { "M.5.5", { I::moveTo({ 0.5, 0.5 }) } }, PathCase { "M-1-2", { I::moveTo({ -1, -2 }) } },
        PathCase { "M1e2-3", { I::moveTo({ 100, -3 }) } },
        PathCase { "M1E+2,2.e1", { I::moveTo({ 100, 20 }) } },
        PathCase { "M10,,20", { I::moveTo({ 10, 20 }) } },
        PathCase { " \t\n M 1 2 \u00a0", { I::moveTo({ 1, 2 }) } },
        PathCase {
            "m10 10 5 5 l 5 5", { I::moveTo({ 10, 10 }), I::lineTo({ 15, 15 }), I::lineTo({ 20, 20 }) } },
        PathCase { "M1 1 m2 2", { I::moveTo({ 1, 1 }), I::moveTo({ 3, 3 }) } },
        PathCase { "M0 0 L10 0 Z l 0 10",
            { I::moveTo({ 0, 0 }), I::lineTo({ 10, 0 }), I::closePath(), I::lineTo({ 0, 10 }) } },
        PathCase { "M5 5 H 10 h 2 V 1 v 3",
            { I::moveTo({ 5, 5 }), I::lineTo({ 10, 5 }), I::lineTo({ 12, 5 }), I::lineTo({ 12, 1 }),
                I::lineTo({ 12, 4 }) } },
        PathCase { "M0 0 C 0 10 10 10 10 0 S 20 -10 20 0",
            { I::moveTo({ 0, 0 }), I::cubicCurveTo({ 10, 0 }, { 0, 10 }, { 10, 10 }),
                I::cubicCurveTo({ 20, 0 }, { 10, -10 }, { 20, -10 }) } },
        PathCase { "M1 1 c 1 1 2 2 3 3 s 1 1 2 2",
            { I::moveTo({ 1, 1 }), I::cubicCurveTo({ 4, 4 }, { 2, 2 }, { 3, 3 }),
                I::cubicCurveTo({ 6, 6 }, { 5, 5 }, { 5, 5 }) } },
        PathCase { "M0 0 L 5 5 S 10 0 20 0",
            { I::moveTo({ 0, 0 }), I::lineTo({ 5, 5 }), I::cubicCurveTo({ 20, 0 }, { 5, 5 }, { 10, 0 }) } },
        PathCase { "M0 0 Q 5 10 10 0 T 20 0",
            { I::moveTo({ 0, 0 }), I::quadCurveTo({ 10, 0 }, { 5, 10 }),
                I::quadCurveTo({ 20, 0 }, { 15, -10 }) } },
        PathCase { "M0 0 q 5 10 10 0 t 10 0",
            { I::moveTo({ 0, 0 }), I::quadCurveTo({ 10, 0 }, { 5, 10 }),
                I::quadCurveTo({ 20, 0 }, { 15, -10 }) } },
        PathCase { "M0 0 L 5 5 T 10 0",
            { I::moveTo({ 0, 0 }), I::lineTo({ 5, 5 }), I::quadCurveTo({ 10, 0 }, { 5, 5 }) } },
        PathCase {
            "M0 0 a5 5 0 1 0 10 0", { I::moveTo({ 0, 0 }), I::arcTo({ 10, 0 }, 5, 5, 0, true, false) } },
        PathCase { "M0 0a5 5 0 1010 0", { I::moveTo({ 0, 0 }), I::arcTo({ 10, 0 }, 5, 5, 0, true, false) } },
        PathCase { "M1 1 A -5 -0 -30 0 1 2 2",
            { I::moveTo({ 1, 1 }), I::arcTo({ 2, 2 }, -5, 0, -30, false, true) } },
        PathCase { "none", {} }, PathCase { "", {} }, PathCase { "   ", {} }, PathCase { "10 20 L 5 5", {} },
        PathCase { "M0 0 Z 5 5 L 1 1", { I::moveTo({ 0, 0 }), I::closePath() } }),
    test::PrintedName());

TEST(Roza_SVGPathReader, NegativeZeroArcValuesBecomeZero)
{
    const QList<SVGPathInstruction> path = SVGPathReader::read(QStringLiteral("M0 0 A -0 -0 -0 0 0 1 1"));
    // Index 1 is the arc, after the opening move; std::get throws if it holds something else.
    const auto& arc = std::get<SVGPathInstruction::ArcTo>(path[1].value);
    // Equality cannot tell -0.0 from 0.0, so the sign bits are checked.
    EXPECT_FALSE(std::signbit(arc.radiusX));
    EXPECT_FALSE(std::signbit(arc.radiusY));
    EXPECT_FALSE(std::signbit(arc.rotation));
}

struct PathErrorCase {
    const char* path;
    // Zero-based index of the character that the arrow precedes in the message.
    qsizetype characterIndex;
    const char* description;
    friend void PrintTo(const PathErrorCase& c, std::ostream* os)
    {
        *os << test::caseName(c.path, test::Symbols::spelled);
    }
};

class Roza_SVGPathErrors : public ::testing::TestWithParam<PathErrorCase> { };

TEST_P(Roza_SVGPathErrors, MarkTheOffendingPlace)
{
    const PathErrorCase& c = GetParam();
    const QString path = QString::fromUtf8(c.path);
    try {
        SVGPathReader::read(path);
        ADD_FAILURE() << "no error for " << c.path;
    } catch (const SVGPathSyntaxError& error) {
        EXPECT_EQ(error.pathString(), path);
        EXPECT_EQ(error.characterIndex(), c.characterIndex) << c.path;
        EXPECT_EQ(error.localizedDescription(), QString::fromUtf8(c.description));
    }
}

// Missing or surplus numbers, a wrong arc flag or a command that may not come first mark the
// command letter: "M0 0 L 10" gives 5. A malformed number or a stray character is marked itself:
// in "M0 0 L 1e 5" the index is 7, where 1e begins. Unlike in the lenient number reader, an
// exponent without digits makes the whole number unreadable.
INSTANTIATE_TEST_SUITE_P(Paths, Roza_SVGPathErrors,
    ::testing::Values(
        PathErrorCase { "L 10 10", 0, "syntax error in SVG path (marked with \u27a4): \"\u27a4L 10 10\"" },
        PathErrorCase { "M0 0 L Z", 5, "syntax error in SVG path (marked with \u27a4): \"M0 0 \u27a4L Z\"" },
        PathErrorCase {
            "M0 0 L 10", 5, "syntax error in SVG path (marked with \u27a4): \"M0 0 \u27a4L 10\"" },
        PathErrorCase { "M0 0 L", 5, "syntax error in SVG path (marked with \u27a4): \"M0 0 \u27a4L\"" },
        PathErrorCase { "M0 0 A 5 5 0 2 0 1 1", 5,
            "syntax error in SVG path (marked with \u27a4): \"M0 0 \u27a4A 5 5 0 2 0 1 1\"" },
        PathErrorCase { "M0 0 B 1", 5, "syntax error in SVG path (marked with \u27a4): \"M0 0 \u27a4B 1\"" },
        PathErrorCase {
            "M0 0 L 10 #", 10, "syntax error in SVG path (marked with \u27a4): \"M0 0 L 10 \u27a4#\"" },
        PathErrorCase {
            "M0 0 L 1e 5", 7, "syntax error in SVG path (marked with \u27a4): \"M0 0 L \u27a41e 5\"" },
        PathErrorCase {
            "M0 0 L .e5 1", 7, "syntax error in SVG path (marked with \u27a4): \"M0 0 L \u27a4.e5 1\"" },
        PathErrorCase { "M 1e+", 2, "syntax error in SVG path (marked with \u27a4): \"M \u27a41e+\"" },
        PathErrorCase { "M 10", 0, "syntax error in SVG path (marked with \u27a4): \"\u27a4M 10\"" },
        PathErrorCase { "M", 0, "syntax error in SVG path (marked with \u27a4): \"\u27a4M\"" },
        PathErrorCase { "M 1 2 3", 0, "syntax error in SVG path (marked with \u27a4): \"\u27a4M 1 2 3\"" },
        PathErrorCase { "Z", 0, "syntax error in SVG path (marked with \u27a4): \"\u27a4Z\"" }),
    test::PrintedName());

} // namespace
} // namespace vellumark
