/*
 * Checks how SVG attributes, given as a map of names to texts, become typed assignments keyed by
 * SVGPresentationAttributeKind. parse() reads plain attributes first and then the declarations in
 * style, which override them; its two flags skip style and turn bad values into exceptions. An
 * assignment holds either a value or the ID of a referenced element. Further cases combine sets:
 * merge() lets the other set win, inherit() fills in what is unassigned, and equality disregards
 * the order of insertion.
 */
#include <Roza/style/SVGPresentationAttributeSet.h>
#include <Roza/style/SVGPresentationAttributeSyntaxError.h>
#include <Roza/syntax/SVGTransformSyntaxError.h>

#include "Roza/SVGSamples.h"
#include "Roza/SVGTestPrinting.h"
#include "support/CaseNames.h"

#include <gtest/gtest.h>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using namespace test;

using K = SVGPresentationAttributeKind;
using A = SVGPresentationAttributeSet::Assignment;
using Assignments = SVGPresentationAttributeSet::Assignments;

struct ParseCase {
    const char* name;
    SVGAttributeMap attributes;
    Assignments expected;
    friend void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }
};

class Roza_SVGPresentationAttributeSet : public ::testing::TestWithParam<ParseCase> { };

TEST_P(Roza_SVGPresentationAttributeSet, ReadsAssignments)
{
    const ParseCase& c = GetParam();
    // The flags are ignoreStyle and failFast, in that order, so style is read here and bad values
    // are passed over.
    EXPECT_EQ(SVGPresentationAttributeSet::parse(c.attributes, false, false).assignments, c.expected);
}

// A reference must fill the whole text: "url(#g1) red" is taken as a colour, fails and leaves no
// assignment. The ID is kept verbatim, spaces included, and a number such as stroke-width may hold
// one too. Numbers are lenient, so "thick" assigns 0 where a bad fill-rule assigns nothing, and
// 150% stays 1.5. The three transform attributes share one kind; transform wins, then
// gradientTransform, then patternTransform. A bad value in style does not remove what the plain
// attribute assigned.
INSTANTIATE_TEST_SUITE_P(Attributes, Roza_SVGPresentationAttributeSet,
    ::testing::Values(
        ParseCase { "fill none", { { "fill", "none" } }, { { K::fill, A::makeValue(SVGPaint::none()) } } },
        ParseCase { "colour names ignore case", { { "fill", "RED" } }, { { K::fill, A::makeValue(red) } } },
        ParseCase { "reference", { { "fill", "url(#g1)" } }, { { K::fill, A::makeIDRef("g1") } } },
        ParseCase { "reference id taken as written", { { "stroke", "url(# g )" } },
            { { K::stroke, A::makeIDRef(" g ") } } },
        ParseCase { "reference for a number", { { "stroke-width", "url(#g)" } },
            { { K::strokeWidth, A::makeIDRef("g") } } },
        ParseCase { "reference with trailing text is a colour", { { "fill", "url(#g1) red" } }, {} },
        ParseCase { "empty reference is a colour", { { "fill", "url(#)" } }, {} },
        ParseCase {
            "percentage opacity", { { "fill-opacity", "50%" } }, { { K::fillOpacity, A::makeValue(0.5) } } },
        ParseCase { "number opacity", { { "stop-opacity", "0.5" } },
            { { K::gradientStopOpacity, A::makeValue(0.5) } } },
        ParseCase { "opacity not clamped", { { "stroke-opacity", "150%" } },
            { { K::strokeOpacity, A::makeValue(1.5) } } },
        ParseCase {
            "width with unit", { { "stroke-width", "2px" } }, { { K::strokeWidth, A::makeValue(2.0) } } },
        ParseCase { "width without number", { { "stroke-width", "thick" } },
            { { K::strokeWidth, A::makeValue(0.0) } } },
        ParseCase { "display any case", { { "display", "NONE" } },
            { { K::display, A::makeValue(SVGDisplay::none) } } },
        ParseCase { "display other", { { "display", "block" } },
            { { K::display, A::makeValue(SVGDisplay::inline_) } } },
        ParseCase { "fill-rule exact", { { "fill-rule", "EvenOdd" } }, {} },
        ParseCase { "line join", { { "stroke-linejoin", "miter-clip" } },
            { { K::strokeLineJoin, A::makeValue(SVGLineJoin::miterClip) } } },
        ParseCase { "gradient transform", { { "gradientTransform", "scale(2)" } },
            { { K::transform, A::makeValue(QList { SVGTransform::scale(2, 2) }) } } },
        ParseCase { "transform beats gradientTransform",
            { { "gradientTransform", "scale(2)" }, { "transform", "translate(1)" } },
            { { K::transform, A::makeValue(QList { SVGTransform::translate(1, 0) }) } } },
        ParseCase { "gradientTransform beats patternTransform",
            { { "patternTransform", "scale(3)" }, { "gradientTransform", "scale(2)" } },
            { { K::transform, A::makeValue(QList { SVGTransform::scale(2, 2) }) } } },
        ParseCase { "bad transform ignored", { { "transform", "skewX(3)" } }, {} },
        ParseCase { "dash array", { { "stroke-dasharray", "1,2 3" } },
            { { K::strokeDashArray, A::makeValue(QList<double> { 1, 2, 3 }) } } },
        ParseCase { "dash array none ignored", { { "stroke-dasharray", "none" } }, {} },
        ParseCase { "gradient keywords",
            { { "gradientUnits", "userSpaceOnUse" }, { "spreadMethod", "repeat" } },
            { { K::gradientUnits, A::makeValue(SVGGradientUnits::userSpaceOnUse) },
                { K::gradientSpreadMethod, A::makeValue(SVGGradientSpreadMethod::repeat) } } },
        ParseCase { "color", { { "color", "currentColor" } },
            { { K::currentColor, A::makeValue(SVGPaint::currentColor()) } } },
        ParseCase { "names are case-sensitive", { { "Fill", "red" }, { "stroke-Width", "2" } }, {} },
        ParseCase { "style overrides attributes", { { "fill", "red" }, { "style", "fill: blue" } },
            { { K::fill, A::makeValue(blue) } } },
        ParseCase { "style keeps other attributes",
            { { "fill", "red" }, { "stroke", "red" }, { "style", "fill:blue;stroke-width:3" } },
            { { K::fill, A::makeValue(blue) }, { K::stroke, A::makeValue(red) },
                { K::strokeWidth, A::makeValue(3.0) } } },
        ParseCase { "style stops at an unreadable declaration",
            { { "style", "fill: blue; bad; stroke: red" } }, { { K::fill, A::makeValue(blue) } } },
        ParseCase { "style with a bad value keeps the attribute",
            { { "fill", "red" }, { "style", "fill: bogus" } }, { { K::fill, A::makeValue(red) } } }),
    test::PrintedName());

TEST(Roza_SVGPresentationAttributeSet, ReadsIdAndClasses)
{
    // The id and class declarations inside style must have no effect; these two are read from
    // plain attributes. Class order is kept as written, b before a.
    const auto set = SVGPresentationAttributeSet::parse(
        { { "id", "x" }, { "class", " b  a " }, { "style", "id: y; class: z" } }, false, false);
    EXPECT_EQ(set.elementID, QStringLiteral("x"));
    EXPECT_EQ(set.elementClasses, (QStringList { "b", "a" }));
    EXPECT_TRUE(set.assignments.empty());
    // An empty map is not an error, even with failFast, and equals a default-made set.
    EXPECT_EQ(SVGPresentationAttributeSet::parse({}, false, true), SVGPresentationAttributeSet {});
}

TEST(Roza_SVGPresentationAttributeSet, IgnoreStyleLeavesTheStyleAttributeAlone)
{
    // Here ignoreStyle is true, so the blue fill must not reach the assignments.
    const auto set = SVGPresentationAttributeSet::parse({ { "style", "fill: blue" } }, true, false);
    EXPECT_TRUE(set.assignments.empty());
}

struct FailFastCase {
    const char* name;
    SVGAttributeMap attributes;
    const char* description;
    friend void PrintTo(const FailFastCase& c, std::ostream* os) { *os << c.name; }
};

class Roza_SVGPresentationAttributeErrors : public ::testing::TestWithParam<FailFastCase> { };

TEST_P(Roza_SVGPresentationAttributeErrors, FailFastReportsTheFirstInTableOrder)
{
    const FailFastCase& c = GetParam();
    try {
        // The rows lead to more than one exception type, so the shared base Error is caught below.
        SVGPresentationAttributeSet::parse(c.attributes, false, true);
        ADD_FAILURE() << "no error";
    } catch (const Error& error) {
        EXPECT_EQ(error.localizedDescription(), QString::fromUtf8(c.description));
    }
    // The same attributes must pass with failFast off, which shows that the flag alone decides
    // whether they throw.
    EXPECT_NO_THROW(SVGPresentationAttributeSet::parse(c.attributes, false, false));
}

// With several bad values the first in the attribute table is reported, whatever the order in the
// map: fill comes before stroke-linecap. Plain attributes are finished before style is looked at,
// so a bad stroke-linecap hides the bad fill in style. Transform errors keep their own message,
// where the arrow stands in front of the text that could not be read.
INSTANTIATE_TEST_SUITE_P(Attributes, Roza_SVGPresentationAttributeErrors,
    ::testing::Values(FailFastCase { "keyword", { { "stroke-linecap", "rounded" } },
                          "unrecognized syntax for attribute stroke-linecap: \"rounded\"" },
        FailFastCase { "table order, not document order",
            { { "stroke-linecap", "rounded" }, { "fill", "bogus" } },
            "unrecognized syntax for attribute fill: \"bogus\"" },
        FailFastCase { "attributes before style", { { "style", "fill: bogus" }, { "stroke-linecap", "x" } },
            "unrecognized syntax for attribute stroke-linecap: \"x\"" },
        FailFastCase { "style declarations", { { "style", "fill-rule: EvenOdd" } },
            "unrecognized syntax for attribute fill-rule: \"EvenOdd\"" },
        FailFastCase { "dash array none", { { "stroke-dasharray", "none" } },
            "unrecognized syntax for attribute stroke-dasharray: \"none\"" },
        FailFastCase { "alternative name reported by its type's name", { { "gradientUnits", "user" } },
            "unrecognized syntax for attribute gradientUnits: \"user\"" },
        FailFastCase { "transform error passes unchanged", { { "patternTransform", "skewX(1)" } },
            "syntax error in SVG/CSS transform syntax (marked with \u27a4): \"\u27a4skewX(1)\"" }),
    test::PrintedName());

TEST(Roza_SVGPresentationAttributeErrors, KeepTheirKindAndFields)
{
    try {
        // Line join keywords are case-sensitive, so "Round" is a bad value; the error returns it
        // unchanged.
        SVGPresentationAttributeSet::parse({ { "stroke-linejoin", "Round" } }, false, true);
        ADD_FAILURE();
    } catch (const SVGPresentationAttributeSyntaxError& error) {
        EXPECT_EQ(error.attributeName(), QStringLiteral("stroke-linejoin"));
        EXPECT_EQ(error.attributeValue(), QStringLiteral("Round"));
    }
    // rotate takes one or three numbers, so two are a syntax error of the transform reader, which
    // is not wrapped in the attribute error type.
    EXPECT_THROW(SVGPresentationAttributeSet::parse({ { "transform", "rotate(1 2)" } }, false, true),
        SVGTransformSyntaxError);
}

TEST(Roza_SVGPresentationAttributeSet, MergeReplacesOnlyWhatTheOtherAssigns)
{
    auto set = SVGPresentationAttributeSet::parse(
        { { "id", "x" }, { "class", "a" }, { "fill", "red" }, { "stroke", "red" } }, false, false);
    // Fill changes from a colour to a reference, because an assignment is replaced as a whole. The
    // ID y is not taken over, and stroke stays since the other set does not mention it.
    set.merge(SVGPresentationAttributeSet::parse({ { "id", "y" }, { "fill", "url(#g)" } }, false, false));
    EXPECT_EQ(set.elementID, QStringLiteral("x"));
    EXPECT_EQ(set.elementClasses, QStringList { "a" });
    EXPECT_EQ(
        set.assignments, (Assignments { { K::fill, A::makeIDRef("g") }, { K::stroke, A::makeValue(red) } }));
}

TEST(Roza_SVGPresentationAttributeSet, InheritsEverythingButTransform)
{
    const auto parent = SVGPresentationAttributeSet::parse(
        { { "fill", "url(#g)" }, { "stroke", "red" }, { "transform", "scale(2)" }, { "stroke-width", "4" } },
        false, false);
    // Stroke is assigned here, so the parent's red must not replace it.
    auto child = SVGPresentationAttributeSet::parse({ { "stroke", "blue" } }, false, false);
    // Fill and stroke-width come from the parent, the reference still unresolved. The parent's
    // scale(2) stays out: in SVG it already applies to everything inside the parent, and a copy in
    // the child would scale it twice, by 4 in all.
    child.inherit(parent.assignments);
    EXPECT_EQ(child.assignments,
        (Assignments { { K::fill, A::makeIDRef("g") }, { K::stroke, A::makeValue(blue) },
            { K::strokeWidth, A::makeValue(4.0) } }));
}

TEST(Roza_SVGPresentationAttributeSet, EqualityIgnoresAssignmentOrderButNotClassOrder)
{
    SVGPresentationAttributeSet a;
    // Both sets get the same two assignments, in opposite order.
    a.assignments.insert({ K::fill, A::makeValue(red) });
    a.assignments.insert({ K::strokeWidth, A::makeValue(2.0) });
    SVGPresentationAttributeSet b;
    b.assignments.insert({ K::strokeWidth, A::makeValue(2.0) });
    b.assignments.insert({ K::fill, A::makeValue(red) });
    EXPECT_EQ(a, b);

    // The sets were equal up to here, so the order of the classes alone makes them differ.
    b.elementClasses = { "x", "y" };
    a.elementClasses = { "y", "x" };
    EXPECT_NE(a, b);

    // A reference to an element called none differs from the paint none, and IDs are
    // case-sensitive.
    EXPECT_NE(A::makeValue(SVGPaint::none()), A::makeIDRef("none"));
    EXPECT_NE(A::makeIDRef("g"), A::makeIDRef("G"));
}

} // namespace
} // namespace vellumark
