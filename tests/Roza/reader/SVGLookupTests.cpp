#include <Roza/reader/SVGElementResolution.h>
#include <Roza/reader/SVGLookup.h>
#include <Roza/style/CSSStyleSheet.h>

#include "Roza/SVGTestPrinting.h"
#include "support/CaseNames.h"

#include <gtest/gtest.h>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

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

// How many gradients are nested through first stop colours, and the paint at
// the bottom.
std::pair<int, std::optional<SVGPaint>> nesting(std::optional<SVGPaint> paint)
{
    int depth = 0;
    while (paint && std::holds_alternative<SVGPaint::LinearGradient>(paint->value)) {
        ++depth;
        paint = std::get<SVGPaint::LinearGradient>(paint->value).stops.at(0).color;
    }
    return { depth, paint };
}

// g<first> -> g<first + 1> -> ... -> g<last>, whose stop is red.
void defineChain(SVGLookup& lookup, int first, int last)
{
    for (int i = first; i <= last; ++i) {
        const QByteArray next = i < last ? "url(#g" + QByteArray::number(i + 1) + ")" : QByteArray("red");
        lookup.setResolvableValue(QStringLiteral("g%1").arg(i), gradientWithStopColor(next.constData()));
    }
}

TEST(Roza_SVGLookupReferences, LongChainsStopAtTheDepthLimit)
{
    SVGLookup lookup;
    defineChain(lookup, 0, 4999);
    const auto [depth, bottom] = nesting(lookup.resolveReference<SVGPaint>(QStringLiteral("g0")));
    EXPECT_EQ(depth, SVGLookup::maximumReferenceDepth);
    EXPECT_EQ(bottom, SVGPaint::black());
}

struct ChainOrderCase {
    const char* name;
    QStringList order;
    friend void PrintTo(const ChainOrderCase& c, std::ostream* os) { *os << c.name; }
};

class Roza_SVGLookupChainOrder : public ::testing::TestWithParam<ChainOrderCase> { };

// A chain g1 -> ... -> g20: from g1 the limit cuts it after 16 gradients;
// from g10 all 11 are followed, whichever of them was met first.
TEST_P(Roza_SVGLookupChainOrder, GivesTheSamePaintWhateverWasResolvedFirst)
{
    SVGLookup lookup;
    defineChain(lookup, 1, 20);
    const QHash<QString, std::pair<int, std::optional<SVGPaint>>> expected {
        { QStringLiteral("g1"), { 16, SVGPaint::black() } },
        { QStringLiteral("g5"), { 16, red } },
        { QStringLiteral("g10"), { 11, red } },
        { QStringLiteral("g20"), { 1, red } },
    };
    for (const QString& id : GetParam().order)
        EXPECT_EQ(nesting(lookup.resolveReference<SVGPaint>(id)), expected.value(id)) << id.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Orders, Roza_SVGLookupChainOrder,
    ::testing::Values(ChainOrderCase { "outermostFirst", { "g1", "g5", "g10", "g20", "g1" } },
        ChainOrderCase { "innermostFirst", { "g20", "g10", "g5", "g1", "g10" } },
        ChainOrderCase { "middleFirst", { "g10", "g1", "g5", "g20", "g1" } }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Roza_SVGLookupReferences, SharedDefinitionsUnderTheLimitAreResolvedOnceEach)
{
    // Every gradient of a 17-deep lattice refers to the next one twice: the
    // cut at the bottom must not make the work grow with the number of paths.
    SVGLookup lookup;
    int calls = 0;
    for (int i = 0; i < 18; ++i) {
        const QString next = QStringLiteral("url(#g%1)").arg(i + 1);
        const auto stop = SVGPresentationAttributeSet::parse({ { "stop-color", next } }, false, true);
        const SVGResolvable<SVGPaint> gradient = resolveLinearGradient({},
            SVGDistanceOrPercentage::fraction(0), SVGDistanceOrPercentage::fraction(0),
            SVGDistanceOrPercentage::fraction(1), SVGDistanceOrPercentage::fraction(0),
            { resolveGradientStop(0, stop), resolveGradientStop(1, stop) });
        lookup.setResolvableValue(
            QStringLiteral("g%1").arg(i), SVGResolvable<SVGPaint> { [gradient, &calls](const SVGLookup& l) {
                ++calls;
                return gradient.resolve(l);
            } });
    }
    EXPECT_EQ(nesting(lookup.resolveReference<SVGPaint>(QStringLiteral("g0"))).first, 16);
    EXPECT_EQ(calls, 16);
}

} // namespace
} // namespace vellumark
