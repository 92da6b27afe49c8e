#include <Roza/reader/SVGReader.h>
#include <Roza/reader/SVGSyntaxError.h>
#include <Roza/style/SVGPresentationAttributeSyntaxError.h>
#include <Roza/syntax/SVGPathSyntaxError.h>

#include "Roza/SVGSamples.h"
#include "Roza/SVGTestPrinting.h"
#include "support/CaseNames.h"

#include <QFile>
#include <gtest/gtest.h>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using namespace test;

const SVGPaint green = SVGPaint::rgba(0, 128 / 255.0, 0, 1);

QByteArray document(const char* body, const char* rootAttributes = "")
{
    return QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" ") + rootAttributes + ">" + body + "</svg>";
}

SVGElement read(const QByteArray& data, bool failFast = false, SVGReader reader = {})
{
    return reader.read(data, failFast);
}

// The error message of a failed read, or "(no error)".
QString failure(const QByteArray& data, bool failFast, SVGReader reader = {})
{
    try {
        reader.read(data, failFast);
    } catch (const Error& error) {
        return error.localizedDescription();
    }
    return QStringLiteral("(no error)");
}

const SVGElement::Svg& svgOf(const SVGElement& element)
{
    return std::get<SVGElement::Svg>(element.value);
}

const QList<SVGElement>& childrenOf(const SVGElement& element)
{
    if (const auto* group = std::get_if<SVGElement::Group>(&element.value))
        return group->children;
    return svgOf(element).children;
}

const SVGDrawingAttributes& attributesOf(const SVGElement& element)
{
    return std::visit(
        [](const auto& e) -> const SVGDrawingAttributes& { return e.attributes; }, element.value);
}

const SVGGraphic& graphicOf(const SVGElement& element)
{
    return std::get<SVGElement::Graphic>(element.value).graphic;
}

// The attributes of the element with the id, which must exist.
SVGDrawingAttributes attributesOf(const SVGElement& root, const char* id)
{
    const std::optional<SVGElement> element = root.findElement(QString::fromUtf8(id));
    if (!element) {
        ADD_FAILURE() << "no element " << id;
        return {};
    }
    return attributesOf(*element);
}

TEST(Roza_SVGReader, ReadsAnEmptyDocument)
{
    const SVGElement root = read(document(""));
    EXPECT_EQ(root, (SVGElement { SVGElement::Svg {} }));
    EXPECT_EQ(attributesOf(root).fill, SVGPaint::black());
    EXPECT_EQ(attributesOf(root).stroke, SVGPaint::none());
}

TEST(Roza_SVGReader, DefaultReaderIsTheMostLenient)
{
    EXPECT_EQ(SVGReader {}, (SVGReader { true, true }));
}

TEST(Roza_SVGReader, RootOutsideTheSVGNamespace)
{
    EXPECT_EQ(failure("<svg><circle cx='1' cy='1' r='1'/></svg>", false),
        QStringLiteral("SVG parsing error at 1:41: invalid SVG file"));
    EXPECT_EQ(failure("<svg/>", true, SVGReader { false, true }),
        QStringLiteral("SVG parsing error at 1:1: expected SVG namespace, found none"));
    EXPECT_EQ(failure("<svg xmlns='urn:x'/>", true, SVGReader { false, true }),
        QStringLiteral("SVG parsing error at 1:1: expected SVG namespace, found urn:x"));
}

TEST(Roza_SVGReader, ComparesNamespacesNotPrefixes)
{
    const QByteArray prefixed
        = "<s:svg xmlns:s='http://www.w3.org/2000/svg'><s:circle cx='1' cy='2' r='3' "
          "fill='red' x:fill='blue' xmlns:x='urn:x'/><x:g xmlns:x='urn:x'><s:rect width='1' "
          "height='1'/></x:g></s:svg>";
    const SVGElement root = read(prefixed);
    ASSERT_EQ(childrenOf(root).size(), 1);
    EXPECT_EQ(graphicOf(childrenOf(root)[0]), (SVGGraphic { SVGGraphic::Circle { { 1, 2 }, 3 } }));
    EXPECT_EQ(attributesOf(childrenOf(root)[0]).fill, red);
}

TEST(Roza_SVGReader, TheRootNeedNotBeSVG)
{
    const SVGElement root
        = read("<g xmlns='http://www.w3.org/2000/svg' id='r'><circle cx='1' cy='1' r='1'/></g>");
    ASSERT_TRUE(std::holds_alternative<SVGElement::Group>(root.value));
    EXPECT_EQ(root.id(), QStringLiteral("r"));
    ASSERT_EQ(childrenOf(root).size(), 1);
    EXPECT_TRUE(std::holds_alternative<SVGElement::Graphic>(childrenOf(root)[0].value));

    for (const char* name : { "style", "defs", "desc", "title", "linearGradient" }) {
        const QByteArray data = QByteArray("<") + name + " xmlns='http://www.w3.org/2000/svg' id='x'/>";
        EXPECT_TRUE(failure(data, false).endsWith(QStringLiteral(": invalid SVG file"))) << name;
    }
}

struct ViewBoxCase {
    const char* attributes;
    bool failFast;
    std::optional<SVGRect> viewBox;
    const char* error;
    friend void PrintTo(const ViewBoxCase& c, std::ostream* os)
    {
        *os << c.attributes << (c.failFast ? " failFast" : "");
    }
};

class Roza_SVGReaderViewBox : public ::testing::TestWithParam<ViewBoxCase> { };

TEST_P(Roza_SVGReaderViewBox, ComesFromViewBoxOrSize)
{
    const ViewBoxCase& c = GetParam();
    const QByteArray data = document("", c.attributes);
    if (c.error) {
        EXPECT_EQ(failure(data, c.failFast), QString::fromUtf8(c.error));
        return;
    }
    EXPECT_EQ(svgOf(read(data, c.failFast)).fragmentAttributes.viewBox, c.viewBox);
}

INSTANTIATE_TEST_SUITE_P(Attributes, Roza_SVGReaderViewBox,
    ::testing::Values(ViewBoxCase { "viewBox='1,2 3 4'", true, SVGRect { 1, 2, 3, 4 }, nullptr },
        ViewBoxCase { "viewBox='0 0 10' width='20' height='30'", false, SVGRect { 0, 0, 20, 30 }, nullptr },
        ViewBoxCase { "viewBox='0 0 10' width='20' height='30'", true, std::nullopt,
            "SVG parsing error at 1:1: viewBox needs four coordinates" },
        ViewBoxCase { "viewBox='none' width='20' height='30'", true, SVGRect { 0, 0, 20, 30 }, nullptr },
        ViewBoxCase { "viewBox='none' width='20' height='30'", false, SVGRect { 0, 0, 20, 30 }, nullptr },
        ViewBoxCase { "width='100%' height='2em'", false, SVGRect { 0, 0, 100, 2 }, nullptr },
        ViewBoxCase { "width='20'", false, std::nullopt, nullptr },
        ViewBoxCase { "viewBox='0 0 1 1' width='20' height='30'", false, SVGRect { 0, 0, 1, 1 }, nullptr }),
    test::PrintedName());

struct ShapeCase {
    const char* element;
    SVGGraphic expected;
    friend void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.element; }
};

class Roza_SVGReaderShapes : public ::testing::TestWithParam<ShapeCase> { };

TEST_P(Roza_SVGReaderShapes, ReadTheirGeometry)
{
    const SVGElement root = read(document(GetParam().element), true);
    ASSERT_EQ(childrenOf(root).size(), 1);
    EXPECT_EQ(graphicOf(childrenOf(root)[0]), GetParam().expected);
}

using G = SVGGraphic;

INSTANTIATE_TEST_SUITE_P(Elements, Roza_SVGReaderShapes,
    ::testing::Values(ShapeCase { "<rect width='3' height='4'/>", { G::Rect { { 0, 0, 3, 4 }, 0, 0 } } },
        ShapeCase { "<rect x='1' y='2' width='3' height='4' rx='5'/>", { G::Rect { { 1, 2, 3, 4 }, 5, 5 } } },
        ShapeCase { "<rect width='3' height='4' rx='auto' ry='3'/>", { G::Rect { { 0, 0, 3, 4 }, 3, 3 } } },
        ShapeCase { "<rect width='3' height='4' rx='1' ry='2'/>", { G::Rect { { 0, 0, 3, 4 }, 1, 2 } } },
        ShapeCase { "<rect width='abc' height='4px'/>", { G::Rect { { 0, 0, 0, 4 }, 0, 0 } } },
        ShapeCase { "<circle cx='1' cy='2' r='3'/>", { G::Circle { { 1, 2 }, 3 } } },
        ShapeCase { "<ellipse cx='1' cy='2' rx='3' ry='4'/>", { G::Ellipse { { 1, 2 }, 3, 4 } } },
        ShapeCase { "<line x1='1' y1='2' x2='3' y2='4'/>", { G::Line { { 1, 2 }, { 3, 4 } } } },
        ShapeCase { "<polyline points='1,2 3,4'/>", { G::Polyline { { { 1, 2 }, { 3, 4 } } } } },
        ShapeCase { "<polygon points=''/>", { G::Polygon {} } },
        ShapeCase { "<path d='M1 2 h3'/>",
            { G::Path { { SVGPathInstruction::moveTo({ 1, 2 }), SVGPathInstruction::lineTo({ 4, 2 }) } } } }),
    test::PrintedName());

struct ElementErrorCase {
    const char* body;
    const char* error;
    SVGReader reader = {};
    // Unreadable attribute values are only left out without failFast.
    bool keptWithoutFailFast = false;
    friend void PrintTo(const ElementErrorCase& c, std::ostream* os) { *os << c.body; }
};

class Roza_SVGReaderElementErrors : public ::testing::TestWithParam<ElementErrorCase> { };

// With failFast the reading fails with the element's error at its start tag;
// without it the element is left out with its content (or only the unreadable
// value is) and the rest is read.
TEST_P(Roza_SVGReaderElementErrors, FailOrSkipTheElement)
{
    const ElementErrorCase& c = GetParam();
    const QByteArray data
        = "<svg xmlns='http://www.w3.org/2000/svg'>\n  <circle id='before' cx='0' cy='0' r='1'/>"
          "<g>"
        + QByteArray(c.body) + "</g><circle id='after' cx='0' cy='0' r='1'/></svg>";
    EXPECT_EQ(failure(data, true, c.reader), QString::fromUtf8(c.error));
    const SVGElement root = read(data, false, c.reader);
    ASSERT_EQ(childrenOf(root).size(), 3);
    EXPECT_EQ(childrenOf(childrenOf(root)[1]).size(), c.keptWithoutFailFast ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Elements, Roza_SVGReaderElementErrors,
    ::testing::Values(ElementErrorCase { "<circle cy='1' r='2'/>",
                          "SVG parsing error at 2:47: Missing or invalid attribute cx" },
        ElementErrorCase {
            "<ellipse cx='1' cy='1' rx='1'/>", "SVG parsing error at 2:47: Missing or invalid attribute ry" },
        ElementErrorCase {
            "<line x1='1' y1='1' y2='1'/>", "SVG parsing error at 2:47: Missing or invalid attribute x2" },
        ElementErrorCase { "<rect/>", "SVG parsing error at 2:47: Missing or invalid attribute width" },
        ElementErrorCase {
            "<rect width='1'/>", "SVG parsing error at 2:47: Missing or invalid attribute height" },
        ElementErrorCase { "<polyline points='1 2 3'/>",
            "SVG parsing error at 2:47: polyline needs an even number of coordinates" },
        ElementErrorCase {
            "<polygon/>", "SVG parsing error at 2:47: polygon needs an even number of coordinates" },
        ElementErrorCase { "<polygon points='none'/>",
            "SVG parsing error at 2:47: polygon needs an even number of coordinates" },
        ElementErrorCase { "<linearGradient/>",
            "SVG parsing error at 2:47: linearGradient requires an ID, so it can be referenced" },
        ElementErrorCase {
            "<stop offset='1'/>", "SVG parsing error at 2:47: <stop> not inside a recognized gradient" },
        ElementErrorCase { "<foo><circle cx='1' cy='1' r='1'/></foo>",
            "SVG parsing error at 2:47: unrecognized element name \"foo\"", SVGReader { true, false } },
        ElementErrorCase { "<x:circle xmlns:x='urn:x' cx='1' cy='1' r='1'/>",
            "SVG parsing error at 2:47: expected SVG namespace, found urn:x", SVGReader { false, true } },
        ElementErrorCase { "<g stroke-linecap='rounded'><circle cx='1' cy='1' r='1'/></g>",
            "unrecognized syntax for attribute stroke-linecap: \"rounded\"", {}, true },
        ElementErrorCase { "<circle cx='1' cy='1' r='1' transform='skewX(1)'/>",
            "syntax error in SVG/CSS transform syntax (marked with \u27a4): \"\u27a4skewX(1)\"", {}, true },
        ElementErrorCase {
            "<path d='M0 0 L 1'/>", "syntax error in SVG path (marked with \u27a4): \"M0 0 \u27a4L 1\"" },
        ElementErrorCase { "<svg viewBox='1 2'><circle cx='1' cy='1' r='1'/></svg>",
            "SVG parsing error at 2:47: viewBox needs four coordinates", {}, true }),
    test::PrintedName());

TEST(Roza_SVGReaderElementErrors, KeepTheValueReadersErrorTypes)
{
    EXPECT_THROW(read(document("<path d='M0 0 L 1'/>"), true), SVGPathSyntaxError);
    EXPECT_THROW(read(document("<circle cx='1' cy='1' r='1' fill='rgb(1,2,3)'/>"), true),
        SVGPresentationAttributeSyntaxError);
    EXPECT_THROW(
        read(document("<style>.a { fill: nope }</style>"), true), SVGPresentationAttributeSyntaxError);
    try {
        read("<svg xmlns='http://www.w3.org/2000/svg'>\n\n   <circle/></svg>", true);
        ADD_FAILURE();
    } catch (const SVGSyntaxError& error) {
        EXPECT_EQ(error.line(), 3);
        EXPECT_EQ(error.column(), 4);
        EXPECT_EQ(error.message(), QStringLiteral("Missing or invalid attribute cx"));
    }
}

TEST(Roza_SVGReader, APathWithoutDataStopsTheWholeReading)
{
    const QByteArray data = document("<circle cx='1' cy='1' r='1'/><path/><circle cx='1' cy='1' r='1'/>");
    for (bool failFast : { false, true })
        EXPECT_EQ(failure(data, failFast),
            QStringLiteral("SVG parsing error at 1:71: missing required \"d\" attribute"));
}

TEST(Roza_SVGReader, MalformedXMLIsASyntaxError)
{
    EXPECT_EQ(failure("<svg xmlns='http://www.w3.org/2000/svg'>\n<g></svg>", false),
        QStringLiteral("SVG parsing error at 2:6: mismatched tag"));
    EXPECT_EQ(failure("", false), QStringLiteral("SVG parsing error at 1:1: no element found"));
    EXPECT_EQ(failure(document("") + "<x/>", false),
        QStringLiteral("SVG parsing error at 1:48: junk after document element"));
}

TEST(Roza_SVGReader, IgnoresEverythingInsideSkippedElements)
{
    const SVGElement root
        = read(document("<title>t<circle cx='1' cy='1' r='1'/></title>"
                        "<desc><stop/></desc>"
                        "<x:foo xmlns:x='urn:x'><circle cx='1' cy='1' r='1'/><path/></x:foo>"
                        "<unknown><path/><style>.a{fill:red}</style></unknown>"
                        "<linearGradient id='g'><stop><path/><circle/></stop></linearGradient>"
                        "<circle class='a' cx='1' cy='1' r='1'/>"),
            true);
    ASSERT_EQ(childrenOf(root).size(), 1);
    EXPECT_EQ(attributesOf(childrenOf(root)[0]).fill, SVGPaint::black());
}

TEST(Roza_SVGReader, DropsShapesThatHaveNoPlaceInTheTree)
{
    const SVGElement root
        = read(document("<defs><circle id='d' cx='1' cy='1' r='1'/><g id='dg'/></defs>"
                        "<rect id='r' width='1' height='1'><circle id='inner' cx='1' cy='1' r='1'/></rect>"
                        "<linearGradient id='g'><rect width='1' height='1'/></linearGradient>"
                        "<circle id='c' cx='1' cy='1' r='1'/>"));
    ASSERT_EQ(childrenOf(root).size(), 2);
    EXPECT_FALSE(root.findElement(u"d"));
    EXPECT_FALSE(root.findElement(u"dg"));
    EXPECT_FALSE(root.findElement(u"inner"));
    EXPECT_TRUE(root.findElement(u"c"));
}

TEST(Roza_SVGReader, RefusesDocumentsNestedTooDeeply)
{
    auto nested = [](int depth) {
        QByteArray body;
        for (int i = 1; i < depth; ++i)
            body += "<g>";
        body += "<circle id='deep' cx='1' cy='1' r='1'/>";
        for (int i = 1; i < depth; ++i)
            body += "</g>";
        return document(body.constData());
    };
    EXPECT_TRUE(read(nested(SVGReader::maximumNestingDepth - 1)).findElement(u"deep"));
    for (bool failFast : { false, true }) {
        const QString message = failure(nested(SVGReader::maximumNestingDepth + 1), failFast);
        EXPECT_TRUE(message.endsWith(QStringLiteral(": elements are nested more than 256 levels deep")))
            << message.toStdString();
    }
    // Also inside content that would be skipped.
    QByteArray foreign = "<x:a xmlns:x='urn:x'>";
    for (int i = 0; i < 300; ++i)
        foreign += "<x:a>";
    EXPECT_NE(failure(document(foreign.constData()), false), QStringLiteral("(no error)"));
}

TEST(Roza_SVGReader, SyntaxErrorDescriptions)
{
    EXPECT_EQ(SVGSyntaxError(3, 7, QStringLiteral("x")).errorDescription(),
        QStringLiteral("SVG parsing error at 3:7: x"));
    EXPECT_EQ(
        SVGSyntaxError(3, 7, std::nullopt).errorDescription(), QStringLiteral("SVG parsing error at 3:7"));
}

QByteArray fixture(const char* name)
{
    // test::testDataPath() does not see this target's data folder definition.
    QFile file(QStringLiteral(VELLUMARK_TEST_DATA_DIR "/svg/") + QString::fromUtf8(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

TEST(Roza_SVGReaderStyle, StyleSheetsInCDATASectionsApply)
{
    // The form drawing programs write: the rules must reach the shapes.
    const SVGElement root = read(fixture("cdata-style.svg"), true);
    ASSERT_EQ(childrenOf(root).size(), 2);
    EXPECT_EQ(
        attributesOf(childrenOf(root)[0]).fill, SVGPaint::rgba(0x1a / 255.0, 0x73 / 255.0, 0xe8 / 255.0, 1));
    const SVGDrawingAttributes& path = attributesOf(childrenOf(root)[1]);
    EXPECT_EQ(path.fill, SVGPaint::none());
    EXPECT_EQ(path.stroke, SVGPaint::black());
    EXPECT_EQ(path.strokeWidth, 2);
}

TEST(Roza_SVGReaderStyle, StyleSheetsApplyWhereverTheyStandInDocumentOrder)
{
    const SVGElement root = read(document("<circle id='c' class='a' cx='1' cy='1' r='1'/>"
                                          "<style>.a { fill: red; stroke: red }</style>"
                                          "<g><style>/* later */ .a { fill: blue }</style></g>"));
    EXPECT_EQ(attributesOf(root, "c").fill, blue);
    EXPECT_EQ(attributesOf(root, "c").stroke, red);
}

TEST(Roza_SVGReaderStyle, AnUnreadableStyleSheetAddsNoRulesWithoutFailFast)
{
    const SVGElement root = read(document("<style>.a { fill: red } .b { fill: nope }</style>"
                                          "<circle id='c' class='a' cx='1' cy='1' r='1'/>"));
    EXPECT_EQ(attributesOf(root, "c").fill, red);
}

struct CascadeCase {
    const char* name;
    const char* body;
    SVGPaint fill; // of the element with id "t"
    friend void PrintTo(const CascadeCase& c, std::ostream* os) { *os << c.name; }
};

class Roza_SVGReaderCascade : public ::testing::TestWithParam<CascadeCase> { };

TEST_P(Roza_SVGReaderCascade, ResolvesFill)
{
    EXPECT_EQ(attributesOf(read(document(GetParam().body)), "t").fill, GetParam().fill);
}

INSTANTIATE_TEST_SUITE_P(Documents, Roza_SVGReaderCascade,
    ::testing::Values(CascadeCase { "attribute", "<circle id='t' fill='red' cx='1' cy='1' r='1'/>", red },
        CascadeCase { "style attribute beats attribute",
            "<circle id='t' fill='red' style='fill:blue' cx='1' cy='1' r='1'/>", blue },
        CascadeCase { "matching rule beats style attribute",
            "<style>.c { fill: green }</style><circle id='t' class='c' fill='red' style='fill:blue' cx='1' "
            "cy='1' r='1'/>",
            green },
        CascadeCase { "matching rule beats inherited value",
            "<style>#t { fill: blue }</style><g fill='red'><circle id='t' cx='1' cy='1' r='1'/></g>", blue },
        CascadeCase { "later rule wins whatever the selector",
            "<style>#t { fill: blue } .a { fill: red }</style><circle id='t' class='a' cx='1' cy='1' r='1'/>",
            red },
        CascadeCase { "id rule after class rule",
            "<style>.a { fill: red } #t { fill: blue }</style><circle id='t' class='a' cx='1' cy='1' r='1'/>",
            blue },
        CascadeCase { "inherited from the group attribute",
            "<g fill='red'><g><circle id='t' cx='1' cy='1' r='1'/></g></g>", red },
        CascadeCase { "inherited from the group style attribute",
            "<g style='fill: blue'><circle id='t' cx='1' cy='1' r='1'/></g>", blue },
        CascadeCase { "rules are not inherited",
            "<style>.a { fill: red }</style><g class='a'><circle id='t' cx='1' cy='1' r='1'/></g>",
            SVGPaint::black() },
        CascadeCase { "nothing inherited through defs",
            "<g fill='red'><defs><linearGradient id='g'/></defs><circle id='t' cx='1' cy='1' r='1'/></g>",
            red },
        CascadeCase { "missing gradient gives the initial fill",
            "<circle id='t' fill='url(#nothing)' cx='1' cy='1' r='1'/>", SVGPaint::black() },
        CascadeCase { "unresolvable reference in a rule hides the element's own value",
            "<style>.a { fill: url(#nothing) }</style><circle id='t' class='a' fill='red' cx='1' cy='1' "
            "r='1'/>",
            SVGPaint::black() },
        CascadeCase { "a reference to a shape is no paint",
            "<circle id='t' fill='url(#t)' cx='1' cy='1' r='1'/>", SVGPaint::black() },
        CascadeCase { "currentColor stays a keyword",
            "<circle id='t' fill='currentColor' color='red' cx='1' cy='1' r='1'/>",
            SVGPaint::currentColor() }),
    test::PrintedName());

TEST(Roza_SVGReaderCascade, OnlyPaintsCanBeReferences)
{
    const SVGElement root = read(document("<linearGradient id='g'/>"
                                          "<circle id='t' stroke='url(#nothing)' stroke-width='url(#g)' "
                                          "stroke-opacity='url(#g)' cx='1' cy='1' r='1'/>"));
    const SVGDrawingAttributes attributes = attributesOf(root, "t");
    EXPECT_EQ(attributes.stroke, SVGPaint::none());
    EXPECT_EQ(attributes.strokeWidth, 1);
    EXPECT_EQ(attributes.strokeOpacity, 1);
}

TEST(Roza_SVGReaderCascade, TransformIsNotInheritedButItsOwnIsKept)
{
    const SVGElement root = read(document("<g id='g' transform='scale(2)' stroke-width='3'>"
                                          "<circle id='t' cx='1' cy='1' r='1'/></g>"));
    EXPECT_EQ(attributesOf(root, "g").transform, QList { SVGTransform::scale(2, 2) });
    EXPECT_TRUE(attributesOf(root, "t").transform.isEmpty());
    EXPECT_EQ(attributesOf(root, "t").strokeWidth, 3);
}

TEST(Roza_SVGReaderCascade, ResolvesAllFourteenFields)
{
    const SVGElement root = read(
        document("<style>#t { stroke-dashoffset: 2 }</style>"
                 "<g color='#00f' stroke-dasharray='1 2' display='none'>"
                 "<circle id='t' fill='currentColor' fill-rule='evenodd' fill-opacity='50%' stroke='red' "
                 "stroke-opacity='.25' "
                 "stroke-width='3' stroke-linecap='round' stroke-linejoin='bevel' stroke-miterlimit='10' "
                 "transform='translate(1 2)' cx='1' cy='1' r='1'/></g>"));
    SVGDrawingAttributes expected;
    expected.display = SVGDisplay::none;
    expected.fill = SVGPaint::currentColor();
    expected.fillRule = SVGFillRule::evenodd;
    expected.fillOpacity = 0.5;
    expected.stroke = red;
    expected.strokeOpacity = 0.25;
    expected.strokeWidth = 3;
    expected.strokeLineCap = SVGLineCap::round;
    expected.strokeLineJoin = SVGLineJoin::bevel;
    expected.strokeMiterLimit = 10;
    expected.strokeDashArray = { 1, 2 };
    expected.strokeDashOffset = 2;
    expected.transform = { SVGTransform::translate(1, 2) };
    expected.currentColor = blue;
    EXPECT_EQ(attributesOf(root, "t"), expected);
}

TEST(Roza_SVGReaderGradients, AReferenceResolvesToAGradientDefinedLater)
{
    const SVGElement root = read(fixture("forward-gradient.svg"), true);
    EXPECT_EQ(svgOf(root).fragmentAttributes.viewBox, (SVGRect { 0, 0, 20, 10 }));
    SVGPaint::LinearGradient expected;
    expected.units = SVGGradientUnits::userSpaceOnUse;
    expected.transform = { SVGTransform::rotate(90, { 10, 5 }) };
    expected.spread = SVGGradientSpreadMethod::reflect;
    expected.x2 = SVGDistanceOrPercentage::fraction(0.5);
    expected.stops = { { 0.8, red, 1 }, { 0.2, SVGPaint::currentColor(), 0.5 } };
    ASSERT_EQ(childrenOf(root).size(), 1);
    EXPECT_EQ(attributesOf(childrenOf(root)[0]).fill, SVGPaint { expected });
}

TEST(Roza_SVGReaderGradients, DefaultsAndStopsAsWritten)
{
    const SVGElement root = read(document("<linearGradient id='empty'/>"
                                          "<linearGradient id='g' x1='2' y1='10%'><stop/><stop offset='-1'/>"
                                          "<stop offset='50%'/></linearGradient>"
                                          "<rect id='a' width='1' height='1' fill='url(#empty)'/>"
                                          "<rect id='b' width='1' height='1' stroke='url(#g)'/>"));
    SVGPaint::LinearGradient empty;
    EXPECT_EQ(attributesOf(root, "a").fill, SVGPaint { empty });

    SVGPaint::LinearGradient g;
    g.x1 = SVGDistanceOrPercentage::distance(2);
    g.y1 = SVGDistanceOrPercentage::fraction(0.1);
    g.stops = { { 0, SVGPaint::black(), 1 }, { -1, SVGPaint::black(), 1 }, { 0.5, SVGPaint::black(), 1 } };
    EXPECT_EQ(attributesOf(root, "b").stroke, SVGPaint { g });
}

TEST(Roza_SVGReaderGradients, TheLastDefinitionOfAnIdWins)
{
    const SVGElement root = read(document("<rect id='a' width='1' height='1' fill='url(#g)'/>"
                                          "<linearGradient id='g' spreadMethod='pad'/>"
                                          "<rect id='b' width='1' height='1' fill='url(#g)'/>"
                                          "<linearGradient id='g' spreadMethod='repeat'/>"));
    SVGPaint::LinearGradient expected;
    expected.spread = SVGGradientSpreadMethod::repeat;
    EXPECT_EQ(attributesOf(root, "a").fill, SVGPaint { expected });
    EXPECT_EQ(attributesOf(root, "b").fill, SVGPaint { expected });
}

TEST(Roza_SVGReaderGradients, StyleRulesReachGradientsAndStops)
{
    const SVGElement root
        = read(document("<style>#g { spreadMethod: reflect } .s { stop-color: blue }</style>"
                        "<linearGradient id='g'><stop class='s' stop-color='red'/></linearGradient>"
                        "<rect id='r' width='1' height='1' fill='url(#g)'/>"));
    SVGPaint::LinearGradient expected;
    expected.spread = SVGGradientSpreadMethod::reflect;
    expected.stops = { { 0, blue, 1 } };
    EXPECT_EQ(attributesOf(root, "r").fill, SVGPaint { expected });
}

TEST(Roza_SVGReaderGradients, ACyclicStopColourResolves)
{
    const SVGElement root
        = read(document("<linearGradient id='g'><stop stop-color='url(#g)'/></linearGradient>"
                        "<rect id='r' width='1' height='1' fill='url(#g)'/>"));
    SVGPaint::LinearGradient expected;
    expected.stops = { { 0, SVGPaint::black(), 1 } };
    EXPECT_EQ(attributesOf(root, "r").fill, SVGPaint { expected });
}

struct ChainDocumentCase {
    const char* name;
    bool definitionsAscending;
    bool outerShapeFirst;
    friend void PrintTo(const ChainDocumentCase& c, std::ostream* os) { *os << c.name; }
};

class Roza_SVGReaderGradientChain : public ::testing::TestWithParam<ChainDocumentCase> { };

// How many gradients are nested through first stop colours, and the paint at
// the bottom.
std::pair<int, SVGPaint> nesting(SVGPaint paint)
{
    int depth = 0;
    while (const auto* gradient = std::get_if<SVGPaint::LinearGradient>(&paint.value)) {
        ++depth;
        const SVGPaint next = gradient->stops.at(0).color;
        paint = next;
    }
    return { depth, paint };
}

// g1 -> ... -> g20 through stop colours: a shape filled with g1 meets the
// depth limit of 16; one filled with g10 follows all 11, in any document order.
TEST_P(Roza_SVGReaderGradientChain, GivesTheSamePaintInAnyDocumentOrder)
{
    const ChainDocumentCase& c = GetParam();
    QByteArray definitions;
    for (int k = 1; k <= 20; ++k) {
        const int i = c.definitionsAscending ? k : 21 - k;
        const QByteArray color = i < 20 ? "url(#g" + QByteArray::number(i + 1) + ")" : QByteArray("blue");
        definitions += "<linearGradient id='g" + QByteArray::number(i) + "'><stop stop-color='" + color
            + "'/></linearGradient>";
    }
    const QByteArray outer = "<rect id='outer' width='1' height='1' fill='url(#g1)'/>";
    const QByteArray inner = "<rect id='inner' width='1' height='1' fill='url(#g10)'/>";
    const QByteArray body
        = (c.outerShapeFirst ? outer + inner : inner + outer) + "<defs>" + definitions + "</defs>";
    const SVGElement root = read(document(body.constData()));
    EXPECT_EQ(nesting(attributesOf(root, "outer").fill), std::make_pair(16, SVGPaint::black()));
    EXPECT_EQ(nesting(attributesOf(root, "inner").fill), std::make_pair(11, blue));
}

INSTANTIATE_TEST_SUITE_P(Orders, Roza_SVGReaderGradientChain,
    ::testing::Values(ChainDocumentCase { "ascendingOuterFirst", true, true },
        ChainDocumentCase { "ascendingInnerFirst", true, false },
        ChainDocumentCase { "descendingOuterFirst", false, true },
        ChainDocumentCase { "descendingInnerFirst", false, false }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace vellumark
