#pragma once

// The content of "title" and "description": the value as RTF source in
// "rtf" and as plain-text lines in "html".

#include <VellumarkCore/fileformat/DocumentElementReader.h>
#include <VellumarkCore/fileformat/DocumentSaver.h>

#include <ReZerere/richtext/RichText.h>

#include <QList>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace vellumark {

// Writes "rtf" (unless the saver's options omit it) and "html" as children
// of the element the caller has started and will end. Throws the saver's
// DocumentWritingError; characterEncodingProblem when the text has no ASCII
// RTF form.
void writeRichTextVariants(const RichText& value, DocumentSaver& saver);

// The reader of one variant element; its value is complete once the
// element has ended.
class RichTextVariantReader : public DocumentElementReader {
public:
    virtual const RichText& richText() const = 0;
};

// The reader of one "title" or "description": keeps the variant that ranks
// best ("rtf" before "html"; of two of a kind the first), whatever their
// order. Unknown children are skipped; with no variant the value is empty.
class RichTextReader final : public DocumentElementReader {
public:
    RichTextReader() = default;

    DocumentElementHandling handleChildElement(
        const QString& namespaceURI, const QString& name, const Attributes& attributes) override;
    bool foundCharacters(const QString& text) override;
    bool endElement(const QString& namespaceURI, const QString& name) override;
    void childReaderFinished(DocumentElementReader& child) override;
    // Inside "rtf" the name of the reader of that element, as failures
    // there are its failures.
    QString readerTypeName() const override;

    const RichText& richText() const { return m_richText; }

private:
    RichText m_richText;
    // "rtf" (source text, read as ASCII RTF at its end) is read here rather
    // than by a reader of its own: nearly every title has one, and a reader
    // each would cost an allocation per title.
    bool m_insideRTF = false;
    QString m_rtfString;
    // The rank of the variant element now open; none between variants.
    std::optional<int> m_openVariantRank;
    // Rank of the variant that supplied m_richText; 2 is worse than any.
    int m_preferenceOrderFoundThusFar = 2;
};

// The "title" and "description" children of an element being read: starts
// the reader of one and, at its end, hands its value over.
class TitleAndDescriptionReading {
public:
    // A reader for "title" or "description" of the document namespace;
    // none for any other element.
    std::unique_ptr<RichTextReader> begin(const QString& namespaceURI, const QString& name);
    bool isOpen() const { return m_open.has_value(); }
    // At an end tag: while a title or description is open, stores its value
    // into the matching one of the two, closes it and answers true.
    bool finish(RichText& title, RichText& description);

private:
    enum class Element : std::uint8_t { title, description };
    std::optional<Element> m_open;
    RichTextReader* m_reader = nullptr;
};

// "html": text with a few XHTML elements (p, ul, li, b, strong, i, em, a),
// all of which it processes itself.
class XMLRichTextReader final : public RichTextVariantReader {
public:
    // A reader that does not keep the text (its value will not be used)
    // still accepts and refuses exactly what one that keeps it does.
    explicit XMLRichTextReader(bool keepsText = true)
        : m_keepsText(keepsText)
    {
    }

    DocumentElementHandling handleChildElement(
        const QString& namespaceURI, const QString& name, const Attributes& attributes) override;
    bool foundCharacters(const QString& text) override;
    bool endElement(const QString& namespaceURI, const QString& name) override;
    QString readerTypeName() const override { return QStringLiteral("XMLRichTextReader"); }

    const RichText& richText() const override { return m_richText; }

private:
    struct OpenTag {
        QString name;
        // The length of the text when the element started.
        qsizetype startLength = 0;
        // The size of m_runAttributes before the element added to it.
        qsizetype runAttributesBefore = 0;
    };

    void blockBreak();
    void push(const QString& name, std::optional<RichText::InlineAttribute> attribute = std::nullopt);

    RichText m_richText;
    // The open XHTML elements inside "html"; "html" itself is not among them.
    std::vector<OpenTag> m_tagStack;
    // The formatting of text at the current depth, outermost first, each
    // once: kept as elements open and end, so that a run of text costs the
    // same however deep it lies.
    QList<RichText::InlineAttribute> m_runAttributes;
    bool m_insideLink = false;
    bool m_keepsText = true;
};

} // namespace vellumark
