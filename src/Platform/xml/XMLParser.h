#pragma once

#include <Platform/xml/XMLAttributeList.h>

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vellumark {

// Where and why a parse failed. Lines and columns count from 1.
struct XMLParserError {
    qint64 line = 0;
    qint64 column = 0;
    QString localizedDescription;

    bool operator==(const XMLParserError&) const = default;
};

class XMLParser;

// Receives the events of an XMLParser, in document order. Character data
// (CDATA sections and entity expansions included) arrives in one piece between
// two element events. The strings handed over may be shared with later events.
class XMLParserDelegate {
public:
    virtual ~XMLParserDelegate() = default;

    virtual void didStartElement(XMLParser& parser, const QString& localName,
        const std::optional<QString>& namespaceURI, const QString& qualifiedName,
        const XMLAttributeList& attributes);
    virtual void foundCharacters(XMLParser& parser, const QString& text);
    virtual void didEndElement(XMLParser& parser, const QString& localName,
        const std::optional<QString>& namespaceURI, const QString& qualifiedName);
    // A document type declaration, with the system and public identifiers it
    // names (none when it names none). Nothing named is ever loaded.
    virtual void foundDocumentType(XMLParser& parser, const QString& name,
        const std::optional<QString>& systemID, const std::optional<QString>& publicID);
};

// An event-driven XML parser with namespace processing. External entities and
// parameter entities are never loaded; the underlying parser's limits against
// entity amplification stay in force. One parser reads one document once.
class XMLParser {
public:
    explicit XMLParser(QByteArray data);
    ~XMLParser();
    XMLParser(const XMLParser&) = delete;
    XMLParser& operator=(const XMLParser&) = delete;

    void setDelegate(XMLParserDelegate* delegate) { m_delegate = delegate; }

    // Reads the whole document, calling the delegate. Answers true when the
    // document was well formed and nothing stopped the parse. An exception
    // thrown by the delegate stops the parse and is rethrown from here.
    bool parse();

    // Stops the parse from inside a delegate callback; no callback follows.
    void abortParsing();

    // The failure of the last parse (also set when it was aborted).
    const std::optional<XMLParserError>& parserError() const { return m_error; }

    // The position of the event being reported, or after parse() where it stopped.
    qint64 lineNumber() const;
    qint64 columnNumber() const;

private:
    // expat callbacks; userData is the XMLParser.
    static void startElement(void* userData, const char* name, const char** attributes);
    static void endElement(void* userData, const char* name);
    static void characterData(void* userData, const char* text, int length);
    static void startDoctype(
        void* userData, const char* name, const char* systemID, const char* publicID, int hasInternalSubset);
    void flushCharacters();
    const QString* indentation(const std::string& text);
    template <class Event> void deliver(Event&& event);

    // Names split once per distinct name as expat reports it; see the .cpp.
    struct ExpandedName;
    struct NameTable;
    ExpandedName& expandedName(const char* name);

    QByteArray m_data;
    XMLParserDelegate* m_delegate = nullptr;
    void* m_parser = nullptr;
    // The character data since the last element event, as expat gives it.
    std::string m_pendingCharacters;
    // The last other text delivered and its bytes: a run that repeats it is
    // handed out shared.
    std::string m_lastCharacterBytes;
    QString m_lastCharacters;
    // A line break and so many spaces, by length: the indentation between
    // the elements of a saved document, made once per depth.
    static constexpr std::size_t maximumIndentation = 256;
    std::vector<QString> m_indentations;
    std::unique_ptr<NameTable> m_names;
    // The names of the open elements, innermost last, for their end events.
    std::vector<const XMLName*> m_openElements;
    // The current start tag's attributes, and the values among them that no
    // name keeps.
    std::vector<XMLAttributeList::Entry> m_attributes;
    std::vector<QString> m_attributeValues;
    bool m_stopped = false;
    bool m_parsed = false;
    std::exception_ptr m_delegateException;
    std::optional<XMLParserError> m_error;
};

} // namespace vellumark
