#pragma once

#include <VellumarkCore/fileformat/DocumentSavingOptions.h>
#include <VellumarkCore/fileformat/DocumentWritingError.h>

#include <QByteArray>
#include <QMap>
#include <QString>

#include <optional>
#include <vector>

namespace vellumark {

// The streaming XML writer of the document vocabulary: element writers call
// it while they walk the model, and it appends UTF-8 text to one buffer. It
// owns the layout (one element per line, two spaces per level, attributes
// sorted and aligned under the first), the namespace prefixes and their
// declarations on the root, escaping, and the number format of real values.
// Every writing operation throws DocumentWritingError.
class DocumentSaver {
public:
    struct Element {
        QString namespaceURI;
        // None for the document namespace.
        std::optional<QString> prefix;
        QString name;
        bool whitespaceMatters = false;
        int indent = 0;

        bool operator==(const Element&) const = default;
    };

    explicit DocumentSaver(DocumentSavingOptions options);
    virtual ~DocumentSaver() = default;

    const DocumentSavingOptions& options() const { return m_options; }
    const QByteArray& xmlData() const { return m_xmlData; }
    const std::vector<Element>& elementStack() const { return m_elementStack; }

    // The prolog line "<?xml version="1.0"?>".
    virtual void startDocument();
    // A start tag. whitespaceMatters absent inherits the parent's (false for
    // the root). A self-closing tag pushes nothing and needs no endElement.
    virtual void startElement(const QString& namespaceURI, const QString& name,
        const QMap<QString, QString>& attributes = {}, std::optional<bool> whitespaceMatters = std::nullopt,
        bool selfClosing = false);
    virtual void endElement();
    // Escaped text content of the innermost open element.
    void characters(const QString& text);
    // Bytes this saver wrote earlier, written again as they are: whole
    // elements first written at the depth now open, so that their line
    // breaks and indents fit here too.
    void repeatWritten(QByteArrayView bytes);
    // Room for about that many more bytes, when the writer can tell: a
    // buffer grown once is faulted in once, not at every doubling.
    void reserveMore(qsizetype bytes);
    // The final line break; every element must be closed.
    virtual void finishDocument();

    // A real attribute value: full precision, no exponent, no grouping, no
    // trailing zeros (2.0 gives "2", 2.5 gives "2.5").
    static QString standardDoubleFormat(double value);

    // The prefix of a namespace the saver can write (none for the document's).
    static std::optional<QString> namespacePrefix(const QString& namespaceURI);

private:
    DocumentSavingOptions m_options;
    QByteArray m_xmlData;
    std::vector<Element> m_elementStack;
};

} // namespace vellumark
