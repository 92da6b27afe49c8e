#include <Roza/reader/SVGElementResolution.h>
#include <Roza/reader/SVGLookup.h>
#include <Roza/style/CSSStyleSheet.h>

#include "Roza/SVGTestPrinting.h"
#include "support/CaseNames.h"

#include <gtest/gtest.h>

namespace vellumark {
namespace {

using K = SVGPresentationAttributeKind;
using A = SVGPresentationAttributeSet::Assignment;

const SVGPaint red = SVGPaint::rgba(1, 0, 0, 1);
const SVGPaint blue = SVGPaint::rgba(0, 0, 1, 1);

SVGLookup lookupWithRules(const char* sheet)
{
    SVGLookup lookup;
    lookup.appendCSSRules(parseSVGStyleSheet(QString::fromUtf8(sheet), true));
    return lookup;
}

struct MatchCase {
    const char* sheet;
    std::optional<QString> id;
    QStringList classes;
    std::optional<SVGPaint> fill;
    // The sheet, then the element: "on #id .class".
    friend void PrintTo(const MatchCase& c, std::ostream* os)
    {
        *os << c.sheet << " on";
        if (c.id)
            *os << " #" << c.id->toStdString();
        for (const QString& name : c.classes)
            *os << " ." << name.toStdString();
    }
};

class Roza_SVGLookupRules : public ::testing::TestWithParam<MatchCase> { };

TEST_P(Roza_SVGLookupRules, TheLastMatchingRuleWins)
{
    const MatchCase& c = GetParam();
    const SVGPresentationAttributeSet merged
        = lookupWithRules(c.sheet).cssPresentationAttributes(c.id, c.classes);
    EXPECT_EQ(merged.elementID, std::nullopt);
    EXPECT_TRUE(merged.elementClasses.isEmpty());
    if (c.fill)
        EXPECT_EQ(merged.assignments,
            (SVGPresentationAttributeSet::Assignments { { K::fill, A::makeValue(*c.fill) } }));
    else
        EXPECT_TRUE(merged.assignments.empty());
}

INSTANTIATE_TEST_SUITE_P(Sheets, Roza_SVGLookupRules,
    ::testing::Values(MatchCase { ".a { fill: red } #x { fill: blue }", "x", { "a" }, blue },
        MatchCase { "#x { fill: blue } .a { fill: red }", "x", { "a" }, red },
        MatchCase { "#x { fill: blue }", std::nullopt, { "x" }, std::nullopt },
        MatchCase { ".a { fill: red }", std::nullopt, { "b", "a" }, red },
        MatchCase { ".a { fill: red } .b { fill: blue }", std::nullopt, { "b", "a" }, blue },
        MatchCase { ".b { fill: blue } .a { fill: red }", std::nullopt, { "a", "b", "a" }, red },
        MatchCase { ".A { fill: red }", "a", { "a" }, std::nullopt },
        MatchCase { ".a { fill: red }", std::nullopt, {}, std::nullopt }),
    test::PrintedName());

TEST(Roza_SVGLookupRules, RulesOfLaterStyleSheetsComeLater)
{
    SVGLookup lookup = lookupWithRules("#x { fill: blue; stroke: blue }");
    lookup.appendCSSRules(parseSVGStyleSheet(u".a { fill: red }", false));
    const auto merged = lookup.cssPresentationAttributes(QStringLiteral("x"), { "a" });
    EXPECT_EQ(merged.assignments,
        (SVGPresentationAttributeSet::Assignments {
            { K::fill, A::makeValue(red) }, { K::stroke, A::makeValue(blue) } }));
    EXPECT_EQ(lookup.cssRules().size(), 2);
}

SVGResolvable<SVGPaint> constantPaint(SVGPaint paint, int* calls = nullptr)
{
    return { [paint, calls](const SVGLookup&) {
        if (calls)
            ++*calls;
        return paint;
    } };
}

TEST(Roza_SVGLookupReferences, ResolveOnlyDeferredValuesOfTheWantedType)
{
    SVGLookup lookup;
    lookup.setResolvableValue(QStringLiteral("g"), constantPaint(red));
    lookup.setResolvableValue(
        QStringLiteral("n"), SVGResolvable<double> { [](const SVGLookup&) { return 2.0; } });
    EXPECT_EQ(lookup.resolveReference<SVGPaint>(QStringLiteral("g")), red);
    EXPECT_EQ(lookup.resolveReference<double>(QStringLiteral("n")), 2.0);
    EXPECT_EQ(lookup.resolveReference<double>(QStringLiteral("g")), std::nullopt);
    EXPECT_EQ(lookup.resolveReference<SVGPaint>(QStringLiteral("nothing")), std::nullopt);

    // A later definition under the same id replaces the earlier one.
    lookup.setResolvableValue(QStringLiteral("g"), constantPaint(blue));
    EXPECT_EQ(lookup.resolveReference<SVGPaint>(QStringLiteral("g")), blue);
}

TEST(Roza_SVGLookupReferences, EachDefinitionIsResolvedOnce)
{
    // Many shapes referring to one large gradient must not copy its work each time.
    SVGLookup lookup;
    int calls = 0;
    lookup.setResolvableValue(QStringLiteral("g"), constantPaint(red, &calls));
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(lookup.resolveReference<SVGPaint>(QStringLiteral("g")), red);
    EXPECT_EQ(calls, 1);
}

SVGResolvable<SVGPaint> gradientWithStopColor(const char* stopColor)
{
    const auto stopAttributes
        = SVGPresentationAttributeSet::parse({ { "stop-color", stopColor } }, false, true);
    return resolveLinearGradient({}, SVGDistanceOrPercentage::fraction(0),
        SVGDistanceOrPercentage::fraction(0), SVGDistanceOrPercentage::fraction(1),
        SVGDistanceOrPercentage::fraction(0), { resolveGradientStop(0, stopAttributes) });
}

TEST(Roza_SVGLookupReferences, CyclesResolveToTheInitialValue)
{
    SVGLookup lookup;
    lookup.setResolvableValue(QStringLiteral("a"), gradientWithStopColor("url(#b)"));
    lookup.setResolvableValue(QStringLiteral("b"), gradientWithStopColor("url(#a)"));
    lookup.setResolvableValue(QStringLiteral("self"), gradientWithStopColor("url(#self)"));

    const std::optional<SVGPaint> self = lookup.resolveReference<SVGPaint>(QStringLiteral("self"));
    ASSERT_TRUE(self);
    EXPECT_EQ(std::get<SVGPaint::LinearGradient>(self->value).stops.at(0).color, SVGPaint::black());

    const std::optional<SVGPaint> a = lookup.resolveReference<SVGPaint>(QStringLiteral("a"));
    ASSERT_TRUE(a);
    const SVGPaint& b = std::get<SVGPaint::LinearGradient>(a->value).stops.at(0).color;
    ASSERT_TRUE(std::holds_alternative<SVGPaint::LinearGradient>(b.value));
    EXPECT_EQ(std::get<SVGPaint::LinearGradient>(b.value).stops.at(0).color, SVGPaint::black());
}

TEST(Roza_SVGLookupReferences, LongChainsStopAtTheDepthLimit)
{
    SVGLookup lookup;
    const int chain = 5000;
    for (int i = 0; i < chain; ++i) {
        const QByteArray next = "url(#g" + QByteArray::number(i + 1) + ")";
        lookup.setResolvableValue(QStringLiteral("g%1").arg(i), gradientWithStopColor(next.constData()));
    }
    std::optional<SVGPaint> paint = lookup.resolveReference<SVGPaint>(QStringLiteral("g0"));
    int depth = 0;
    while (paint && std::holds_alternative<SVGPaint::LinearGradient>(paint->value)) {
        ++depth;
        paint = std::get<SVGPaint::LinearGradient>(paint->value).stops.at(0).color;
    }
    EXPECT_EQ(depth, SVGLookup::maximumReferenceDepth);
    EXPECT_EQ(paint, SVGPaint::black());
}

} // namespace
} // namespace vellumark
