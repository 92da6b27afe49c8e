#include <Roza/reader/SVGXMLParserDelegate.h>

#include <Roza/reader/SVGElementResolution.h>
#include <Roza/reader/SVGSyntaxError.h>
#include <Roza/style/CSSStyleSheet.h>
#include <Roza/syntax/SVGNumberReading.h>
#include <Roza/syntax/SVGPathReader.h>

#include <ReZerere/logging/Log.h>

namespace vellumark {

namespace {

const QString svgNamespace = QStringLiteral("http://www.w3.org/2000/svg");

// Attributes by their name as written; attributes with a prefix keep it, so
// "foo:fill" is never taken for "fill".
SVGAttributeMap attributeMap(const XMLAttributeList& attributes)
{
    SVGAttributeMap map;
    for (qsizetype i = 0; i < attributes.size(); ++i)
        map.insert(attributes.qualifiedName(i), attributes.value(i));
    return map;
}

std::optional<double> lenientNumber(const SVGAttributeMap& attributes, const QString& name)
{
    const auto found = attributes.constFind(name);
    if (found == attributes.constEnd())
        return std::nullopt;
    return readLenientSVGNumber(*found);
}

SVGDistanceOrPercentage coordinate(const SVGAttributeMap& attributes, const QString& name, double fallback)
{
    const auto found = attributes.constFind(name);
    if (found == attributes.constEnd())
        return SVGDistanceOrPercentage::fraction(fallback);
    return SVGDistanceOrPercentage::parse(*found);
}

std::optional<QList<SVGPoint>> pointList(const SVGAttributeMap& attributes)
{
    const auto found = attributes.constFind(QStringLiteral("points"));
    if (found == attributes.constEnd())
        return std::nullopt;
    const std::optional<QList<double>> numbers = parseSVGNumberList(*found);
    if (!numbers || numbers->size() % 2 != 0)
        return std::nullopt;
    QList<SVGPoint> points;
    points.reserve(numbers->size() / 2);
    for (qsizetype i = 0; i < numbers->size(); i += 2)
        points.append({ numbers->at(i), numbers->at(i + 1) });
    return points;
}

} // namespace

SVGXMLParserDelegate::SVGXMLParserDelegate(SVGReader reader, bool failFast)
    : m_reader(reader)
    , m_failFast(failFast)
{
}

void SVGXMLParserDelegate::stopWith(XMLParser& parser, std::exception_ptr error)
{
    m_error = std::move(error);
    parser.abortParsing();
}

void SVGXMLParserDelegate::raise(XMLParser& parser, const QString& message) const
{
    throw SVGSyntaxError(parser.lineNumber(), parser.columnNumber(), message);
}

SVGPresentationAttributeSet SVGXMLParserDelegate::readElementPresentationAttributes(
    const SVGAttributeMap& attributes) const
{
    SVGPresentationAttributeSet set = SVGPresentationAttributeSet::parse(attributes, false, m_failFast);
    if (!m_stack.isEmpty()) {
        const auto& parent = m_stack.last().value;
        if (const auto* svg = std::get_if<StackItem::Svg>(&parent))
            set.inherit(svg->pattr.assignments);
        else if (const auto* group = std::get_if<StackItem::Group>(&parent))
            set.inherit(group->pattr.assignments);
    }
    return set;
}

void SVGXMLParserDelegate::pushGraphic(
    const SVGAttributeMap& attributes, const std::optional<QString>& id, SVGGraphic graphic)
{
    SVGPresentationAttributeSet pattr = readElementPresentationAttributes(attributes);
    SVGElementBuilder builder
        = [id, graphic = std::move(graphic)](const SVGDrawingAttributes& drawingAttributes) {
              return SVGElement { SVGElement::Graphic { id, drawingAttributes, graphic } };
          };
    m_stack.append({ StackItem::FinishedElement { resolveGraphic(std::move(builder), std::move(pattr)) } });
}

void SVGXMLParserDelegate::didStartElement(XMLParser& parser, const QString& localName,
    const std::optional<QString>& namespaceURI, const QString&, const XMLAttributeList& attributes)
{
    // Refused outright: resolution and the tree recurse once per level.
    if (m_stack.size() >= SVGReader::maximumNestingDepth) {
        stopWith(parser,
            std::make_exception_ptr(SVGSyntaxError(parser.lineNumber(), parser.columnNumber(),
                QStringLiteral("elements are nested more than %1 levels deep")
                    .arg(SVGReader::maximumNestingDepth))));
        return;
    }
    if (!m_stack.isEmpty() && std::holds_alternative<StackItem::Skip>(m_stack.last().value)) {
        pushSkip();
        return;
    }
    try {
        if (!namespaceURI || *namespaceURI != svgNamespace) {
            if (m_reader.allowAndIgnoreForeignNamespaces) {
                pushSkip();
                return;
            }
            raise(parser,
                QStringLiteral("expected SVG namespace, found ")
                    + namespaceURI.value_or(QStringLiteral("none")));
        }
        startElement(parser, localName, attributeMap(attributes));
    } catch (...) {
        if (m_failFast)
            stopWith(parser, std::current_exception());
        else
            pushSkip();
    }
}

void SVGXMLParserDelegate::startElement(
    XMLParser& parser, const QString& name, const SVGAttributeMap& attributes)
{
    std::optional<QString> id;
    if (const auto found = attributes.constFind(QStringLiteral("id")); found != attributes.constEnd())
        id = *found;
    auto required = [&](const char* attribute) {
        const std::optional<double> value = lenientNumber(attributes, QString::fromLatin1(attribute));
        if (!value)
            raise(parser, QStringLiteral("Missing or invalid attribute ") + QLatin1String(attribute));
        return *value;
    };

    if (name == u"style") {
        m_stack.append({ StackItem::Style {} });
    } else if (name == u"desc" || name == u"title") {
        pushSkip();
    } else if (name == u"svg") {
        SVGFragmentAttributes fattr;
        if (const auto viewBox = attributes.constFind(QStringLiteral("viewBox"));
            viewBox != attributes.constEnd()) {
            if (const std::optional<QList<double>> numbers = parseSVGNumberList(*viewBox)) {
                if (numbers->size() == 4)
                    fattr.viewBox
                        = SVGRect { numbers->at(0), numbers->at(1), numbers->at(2), numbers->at(3) };
                else if (m_failFast)
                    raise(parser, QStringLiteral("viewBox needs four coordinates"));
            }
        }
        if (!fattr.viewBox) {
            const std::optional<double> width = lenientNumber(attributes, QStringLiteral("width"));
            const std::optional<double> height = lenientNumber(attributes, QStringLiteral("height"));
            if (width && height)
                fattr.viewBox = SVGRect { 0, 0, *width, *height };
        }
        SVGPresentationAttributeSet pattr = readElementPresentationAttributes(attributes);
        m_stack.append({ StackItem::Svg { id, fattr, std::move(pattr), {} } });
    } else if (name == u"g") {
        SVGPresentationAttributeSet pattr = readElementPresentationAttributes(attributes);
        m_stack.append({ StackItem::Group { id, std::move(pattr), {} } });
    } else if (name == u"defs") {
        m_stack.append({ StackItem::DefsWrapper {} });
    } else if (name == u"path") {
        const auto d = attributes.constFind(QStringLiteral("d"));
        if (d == attributes.constEnd()) {
            // Not an element error: the whole reading stops, whatever failFast says.
            stopWith(parser,
                std::make_exception_ptr(SVGSyntaxError(parser.lineNumber(), parser.columnNumber(),
                    QStringLiteral("missing required \"d\" attribute"))));
            return;
        }
        pushGraphic(attributes, id, SVGGraphic { SVGGraphic::Path { SVGPathReader::read(*d) } });
    } else if (name == u"rect") {
        const double width = required("width");
        const double height = required("height");
        const double x = lenientNumber(attributes, QStringLiteral("x")).value_or(0);
        const double y = lenientNumber(attributes, QStringLiteral("y")).value_or(0);
        auto radius = [&](const QString& attribute) -> std::optional<double> {
            const auto found = attributes.constFind(attribute);
            if (found == attributes.constEnd() || *found == u"auto")
                return std::nullopt;
            return readLenientSVGNumber(*found);
        };
        const std::optional<double> rx = radius(QStringLiteral("rx"));
        const std::optional<double> ry = radius(QStringLiteral("ry"));
        pushGraphic(attributes, id,
            SVGGraphic { SVGGraphic::Rect {
                SVGRect { x, y, width, height }, rx ? *rx : ry.value_or(0), ry ? *ry : rx.value_or(0) } });
    } else if (name == u"circle") {
        const double cx = required("cx");
        const double cy = required("cy");
        const double r = required("r");
        pushGraphic(attributes, id, SVGGraphic { SVGGraphic::Circle { SVGPoint { cx, cy }, r } });
    } else if (name == u"ellipse") {
        const double cx = required("cx");
        const double cy = required("cy");
        const double rx = required("rx");
        const double ry = required("ry");
        pushGraphic(attributes, id, SVGGraphic { SVGGraphic::Ellipse { SVGPoint { cx, cy }, rx, ry } });
    } else if (name == u"line") {
        const double x1 = required("x1");
        const double y1 = required("y1");
        const double x2 = required("x2");
        const double y2 = required("y2");
        pushGraphic(
            attributes, id, SVGGraphic { SVGGraphic::Line { SVGPoint { x1, y1 }, SVGPoint { x2, y2 } } });
    } else if (name == u"polyline" || name == u"polygon") {
        std::optional<QList<SVGPoint>> points = pointList(attributes);
        if (!points)
            raise(parser, name + QStringLiteral(" needs an even number of coordinates"));
        SVGGraphic graphic = name == u"polyline" ? SVGGraphic { SVGGraphic::Polyline { std::move(*points) } }
                                                 : SVGGraphic { SVGGraphic::Polygon { std::move(*points) } };
        pushGraphic(attributes, id, std::move(graphic));
    } else if (name == u"linearGradient") {
        if (!id)
            raise(parser, QStringLiteral("linearGradient requires an ID, so it can be referenced"));
        StackItem::LinearGradientDefinition gradient { *id, coordinate(attributes, QStringLiteral("x1"), 0),
            coordinate(attributes, QStringLiteral("y1"), 0), coordinate(attributes, QStringLiteral("x2"), 1),
            coordinate(attributes, QStringLiteral("y2"), 0), readElementPresentationAttributes(attributes),
            {} };
        m_stack.append({ std::move(gradient) });
    } else if (name == u"stop") {
        startStop(parser, attributes);
    } else if (m_reader.allowAndIgnoreUnsupportedSVG) {
        pushSkip();
    } else {
        raise(parser, QStringLiteral("unrecognized element name \"") + name + QLatin1Char('"'));
    }
}

void SVGXMLParserDelegate::startStop(XMLParser& parser, const SVGAttributeMap& attributes)
{
    if (m_stack.isEmpty()
        || !std::holds_alternative<StackItem::LinearGradientDefinition>(m_stack.last().value))
        raise(parser, QStringLiteral("<stop> not inside a recognized gradient"));
    double offset = 0;
    if (const auto found = attributes.constFind(QStringLiteral("offset")); found != attributes.constEnd())
        offset = std::visit(
            [](const auto& value) { return value.value; }, SVGDistanceOrPercentage::parse(*found).value);
    SVGResolvable<SVGGradientStop> stop
        = resolveGradientStop(offset, readElementPresentationAttributes(attributes));
    std::get<StackItem::LinearGradientDefinition>(m_stack.last().value).stops.append(std::move(stop));
    pushSkip();
}

void SVGXMLParserDelegate::foundCharacters(XMLParser&, const QString& text)
{
    if (m_stack.isEmpty())
        return;
    if (auto* style = std::get_if<StackItem::Style>(&m_stack.last().value))
        style->text += text;
}

void SVGXMLParserDelegate::didEndElement(
    XMLParser& parser, const QString&, const std::optional<QString>&, const QString&)
{
    if (m_stack.isEmpty())
        qFatal(
            "%s:%d: bug: XML parser reported an end element for which I never pushed anything on the stack",
            __FILE__, __LINE__);
    StackItem item = m_stack.takeLast();

    std::optional<SVGResolvable<SVGElement>> element;
    if (auto* style = std::get_if<StackItem::Style>(&item.value)) {
        try {
            m_definitions.appendCSSRules(parseSVGStyleSheet(style->text, m_failFast));
        } catch (...) {
            if (m_failFast)
                stopWith(parser, std::current_exception());
        }
        return;
    } else if (auto* gradient = std::get_if<StackItem::LinearGradientDefinition>(&item.value)) {
        m_definitions.setResolvableValue(gradient->id,
            resolveLinearGradient(std::move(gradient->pattr), gradient->x1, gradient->y1, gradient->x2,
                gradient->y2, std::move(gradient->stops)));
        return;
    } else if (auto* finished = std::get_if<StackItem::FinishedElement>(&item.value)) {
        element = std::move(finished->element);
    } else if (auto* svg = std::get_if<StackItem::Svg>(&item.value)) {
        element = resolveSVG(
            std::move(svg->id), std::move(svg->fattr), std::move(svg->pattr), std::move(svg->kids));
    } else if (auto* group = std::get_if<StackItem::Group>(&item.value)) {
        element = resolveGroup(std::move(group->id), std::move(group->pattr), std::move(group->kids));
    } else {
        return; // skip or defs
    }

    if (m_stack.isEmpty()) {
        m_finishedRootElement = element->resolve(m_definitions);
        return;
    }
    auto& parent = m_stack.last().value;
    if (auto* svg = std::get_if<StackItem::Svg>(&parent))
        svg->kids.append(std::move(*element));
    else if (auto* group = std::get_if<StackItem::Group>(&parent))
        group->kids.append(std::move(*element));
    else
        logMessage(QStringLiteral("SVG element outside any svg or g element dropped"));
}

} // namespace vellumark
