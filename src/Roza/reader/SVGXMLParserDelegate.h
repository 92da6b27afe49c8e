#pragma once

#include <Platform/xml/XMLParser.h>
#include <Roza/model/SVGDistanceOrPercentage.h>
#include <Roza/model/SVGElement.h>
#include <Roza/model/SVGFragmentAttributes.h>
#include <Roza/model/SVGPaint.h>
#include <Roza/reader/SVGLookup.h>
#include <Roza/reader/SVGReader.h>
#include <Roza/reader/SVGResolvable.h>
#include <Roza/style/SVGPresentationAttributeSet.h>

#include <QList>
#include <QString>

#include <exception>
#include <optional>
#include <variant>

namespace vellumark {

// The SVG reader's handling of the XML events of one document: one item on a
// stack per open element; everything is recorded as deferred values and
// resolved once, when the root element ends. Made by SVGReader::read only.
class SVGXMLParserDelegate : public XMLParserDelegate {
public:
    struct StackItem {
        // A shape, complete at its start tag.
        struct FinishedElement {
            SVGResolvable<SVGElement> element;
        };
        struct Svg {
            std::optional<QString> id;
            SVGFragmentAttributes fattr;
            SVGPresentationAttributeSet pattr;
            QList<SVGResolvable<SVGElement>> kids;
        };
        struct Group {
            std::optional<QString> id;
            SVGPresentationAttributeSet pattr;
            QList<SVGResolvable<SVGElement>> kids;
        };
        struct LinearGradientDefinition {
            QString id;
            SVGDistanceOrPercentage x1;
            SVGDistanceOrPercentage y1;
            SVGDistanceOrPercentage x2;
            SVGDistanceOrPercentage y2;
            SVGPresentationAttributeSet pattr;
            QList<SVGResolvable<SVGGradientStop>> stops;
        };
        struct Style {
            QString text;
        };
        // An ignored element (with all its content), or a gradient stop.
        struct Skip { };
        struct DefsWrapper { };

        std::variant<FinishedElement, Svg, Group, LinearGradientDefinition, Style, Skip, DefsWrapper> value;
    };

    SVGXMLParserDelegate(SVGReader reader, bool failFast);

    // The resolved document, once the root element has ended.
    const std::optional<SVGElement>& finishedRootElement() const { return m_finishedRootElement; }
    // The error that stopped the reading.
    const std::exception_ptr& error() const { return m_error; }

    void didStartElement(XMLParser& parser, const QString& localName,
        const std::optional<QString>& namespaceURI, const QString& qualifiedName,
        const XMLAttributeList& attributes) override;
    void foundCharacters(XMLParser& parser, const QString& text) override;
    void didEndElement(XMLParser& parser, const QString& localName,
        const std::optional<QString>& namespaceURI, const QString& qualifiedName) override;

private:
    void startElement(XMLParser& parser, const QString& name, const SVGAttributeMap& attributes);
    void stopWith(XMLParser& parser, std::exception_ptr error);
    [[noreturn]] void raise(XMLParser& parser, const QString& message) const;
    SVGPresentationAttributeSet readElementPresentationAttributes(const SVGAttributeMap& attributes) const;
    void pushGraphic(const SVGAttributeMap& attributes, const std::optional<QString>& id, SVGGraphic graphic);
    void startStop(XMLParser& parser, const SVGAttributeMap& attributes);
    void pushSkip() { m_stack.append({ StackItem::Skip {} }); }

    std::optional<SVGElement> m_finishedRootElement;
    std::exception_ptr m_error;
    SVGReader m_reader;
    SVGLookup m_definitions;
    bool m_failFast;
    QList<StackItem> m_stack;
};

} // namespace vellumark
