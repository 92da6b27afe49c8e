/*
 * Writes and reads rich text as bare lines inside an "html" element, and supplies the readers for
 * embedded objects, time context and schema. A caller gets a text reader from
 * makeRichTextContentReader, lets it run through the whole element, and then takes the result with
 * richTextRead. The three other reader factories share one helper, which passes over the element
 * they are named for and leaves a log entry.
 */
#include "VellumarkCore/fileformat/NestedElementIO.h"

#include "VellumarkCore/document/TimelineDocument.h"
#include "VellumarkCore/fileformat/DocumentNamespaces.h"

#include <ReZerere/logging/Log.h>

namespace vellumark {

namespace ns = DocumentNamespaces;

namespace {

// The plain-text variant: one line as text, several as paragraphs.
class PlainRichTextReader final : public DocumentElementReader {
public:
    DocumentElementHandling handleChildElement(const QString& namespaceURI, const QString& name,
        const Attributes&) override
    {
        // Each paragraph after the first text begins a new line: "a" and "b" in two paragraphs
        // give "a\nb". The same reader goes on, so the text inside "p" arrives in foundCharacters
        // below.
        if (m_inVariant && namespaceURI == ns::xhtml && name == QLatin1String("p")) {
            if (!m_text.isEmpty())
                m_text += QLatin1Char('\n');
            return DocumentElementHandling::processWithCurrentReader();
        }
        if (!m_inVariant && namespaceURI == ns::document && name == QLatin1String("html")) {
            m_inVariant = true;
            return DocumentElementHandling::processWithCurrentReader();
        }
        // Other variants, and inline elements within a paragraph, go to a skipper, so their text
        // does not reach m_text.
        return DocumentElementHandling::pushReader(std::make_unique<DocumentElementSkipper>());
    }
    bool foundCharacters(const QString& text) override
    {
        if (m_inVariant) {
            m_text += text;
            return true;
        }
        return DocumentElementReader::foundCharacters(text);
    }
    bool endElement(const QString& namespaceURI, const QString& name) override
    {
        // Called for the end of "p" and of the surrounding element as well; only the end of "html"
        // stops the collecting of text.
        if (namespaceURI == ns::document && name == QLatin1String("html"))
            m_inVariant = false;
        return true;
    }
    QString readerTypeName() const override { return QStringLiteral("RichTextReader"); }

    RichText richText() const
    {
        return m_text.isEmpty() ? RichText::empty() : RichText::fromMultilineString(m_text);
    }

private:
    QString m_text;
    bool m_inVariant = false;
};

std::unique_ptr<DocumentElementReader> skipped(const QString& namespaceURI, const QString& name,
    const QString& ownName)
{
    // No reader and no log entry for a foreign element, so a caller can offer the same element to
    // several factories in turn.
    if (namespaceURI != ns::document || name != ownName)
        return nullptr;
    logError(QStringLiteral("element ") + name + QStringLiteral(" is not read by this build; skipped"));
    return std::make_unique<DocumentElementSkipper>();
}

} // namespace

void writeRichTextContent(const RichText& text, DocumentSaver& saver)
{
    saver.startElement(ns::document, QStringLiteral("html"), {}, true);
    // split gives at least one line even for an empty text, so front() is valid and an empty text
    // becomes an "html" without paragraphs. "a\nb" gives two "p" elements.
    const QStringList lines = text.string().split(QLatin1Char('\n'));
    if (lines.size() == 1) {
        saver.characters(lines.front());
    } else {
        for (const QString& line : lines) {
            saver.startElement(ns::xhtml, QStringLiteral("p"), {}, true);
            saver.characters(line);
            saver.endElement();
        }
    }
    saver.endElement();
}

std::unique_ptr<DocumentElementReader> makeRichTextContentReader()
{
    return std::make_unique<PlainRichTextReader>();
}

RichText richTextRead(DocumentElementReader& reader)
{
    // The cast is unchecked: the reader must come from makeRichTextContentReader, as any other
    // type would be undefined behaviour.
    return static_cast<PlainRichTextReader&>(reader).richText();
}

void writeEmbeddedObjectElements(const TimelineDocument&, DocumentSaver&) { }

std::unique_ptr<DocumentElementReader> makeEmbeddedObjectReader(
    TimelineDocument&, const QString& namespaceURI, const QString& name)
{
    return skipped(namespaceURI, name, QStringLiteral("embed"));
}

void writeDocumentTimeContext(const TimelineDocument&, DocumentSaver&) { }

void writeDocumentSchema(const TimelineDocument&, DocumentSaver&) { }

std::unique_ptr<DocumentElementReader> makeTimeContextReader(
    TimelineDocument&, const QString& namespaceURI, const QString& name)
{
    return skipped(namespaceURI, name, QStringLiteral("time-context"));
}

std::unique_ptr<DocumentElementReader> makeSchemaReader(
    TimelineDocument&, const QString& namespaceURI, const QString& name)
{
    return skipped(namespaceURI, name, QStringLiteral("schema"));
}

} // namespace vellumark
