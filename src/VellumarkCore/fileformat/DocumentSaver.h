#pragma once

#include <VellumarkCore/fileformat/DocumentSavingOptions.h>
#include <VellumarkCore/fileformat/DocumentWritingError.h>

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QVarLengthArray>

#include <functional>
#include <initializer_list>
#include <optional>
#include <utility>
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

    // The attributes of a start tag, kept in the order they are written
    // (by key); a tag's few are held without an allocation of their own.
    class Attributes {
    public:
        using Entry = std::pair<QString, QString>;

        Attributes() = default;
        Attributes(std::initializer_list<Entry> entries)
        {
            for (const Entry& entry : entries)
                insert(entry.first, entry.second);
        }
        // Writers that build a map hand it over as it is.
        Attributes(const QMap<QString, QString>& map) // NOLINT: implicit, so that a map reads as attributes
        {
            for (auto it = map.cbegin(); it != map.cend(); ++it)
                m_entries.append({ it.key(), it.value() });
        }

        // A key given again keeps its later value, as a map's would.
        void insert(QString key, QString value);

        const Entry* begin() const { return m_entries.cbegin(); }
        const Entry* end() const { return m_entries.cend(); }

    private:
        QVarLengthArray<Entry, 8> m_entries;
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
        const Attributes& attributes = {}, std::optional<bool> whitespaceMatters = std::nullopt,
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

    // Hands the text on in pieces of at least pieceSize bytes as it is
    // written, each at a place a writer marked with pieceBoundary(), and the
    // rest at finishDocument(); xmlData() then holds only the text not yet
    // handed on. For a consumer that compresses or writes while the rest is
    // composed. The consumer takes the piece out of the buffer it is given
    // and may leave an empty one with room in its place, which the next
    // piece is written into.
    using PieceConsumer = std::function<void(QByteArray& piece)>;
    void handOnPieces(qsizetype pieceSize, PieceConsumer consumer);
    // A place between whole elements where the text so far may be handed on.
    void pieceBoundary()
    {
        if (m_pieceConsumer && m_xmlData.size() >= m_pieceSize)
            handOnPiece();
    }

    // A real attribute value: full precision, no exponent, no grouping, no
    // trailing zeros (2.0 gives "2", 2.5 gives "2.5").
    static QString standardDoubleFormat(double value);

    // The prefix of a namespace the saver can write (none for the document's).
    static std::optional<QString> namespacePrefix(const QString& namespaceURI);

private:
    void handOnPiece();

    DocumentSavingOptions m_options;
    QByteArray m_xmlData;
    std::vector<Element> m_elementStack;
    PieceConsumer m_pieceConsumer;
    qsizetype m_pieceSize = 0;
};

} // namespace vellumark
