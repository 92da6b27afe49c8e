#include <Platform/xml/XMLParser.h>

#include <expat.h>

#include <algorithm>

namespace vellumark {

namespace {

// Separates namespace URI, local name and prefix in the names expat reports.
// U+0001 cannot occur in an XML 1.0 document, so it never splits a real name.
constexpr char namespaceSeparator = '\x01';

XML_Parser expat(void* parser)
{
    return static_cast<XML_Parser>(parser);
}

struct ExpandedName {
    std::optional<QString> namespaceURI;
    QString localName;
    QString qualifiedName;
};

ExpandedName splitName(const char* name)
{
    const QList<QByteArray> parts = QByteArray(name).split(namespaceSeparator);
    ExpandedName result;
    if (parts.size() == 1) {
        result.localName = QString::fromUtf8(parts[0]);
        result.qualifiedName = result.localName;
        return result;
    }
    result.namespaceURI = QString::fromUtf8(parts[0]);
    result.localName = QString::fromUtf8(parts[1]);
    result.qualifiedName = parts.size() > 2
        ? QString::fromUtf8(parts[2]) + QLatin1Char(':') + result.localName
        : result.localName;
    return result;
}

} // namespace

void XMLParserDelegate::didStartElement(
    XMLParser&, const QString&, const std::optional<QString>&, const QString&, const QList<XMLAttribute>&)
{
}

void XMLParserDelegate::foundCharacters(XMLParser&, const QString&)
{
}

void XMLParserDelegate::didEndElement(
    XMLParser&, const QString&, const std::optional<QString>&, const QString&)
{
}

void XMLParserDelegate::foundDocumentType(
    XMLParser&, const QString&, const std::optional<QString>&, const std::optional<QString>&)
{
}

XMLParser::XMLParser(QByteArray data)
    : m_data(std::move(data))
{
    XML_Parser parser = XML_ParserCreateNS(nullptr, namespaceSeparator);
    if (!parser)
        throw std::bad_alloc();
    XML_SetReturnNSTriplet(parser, XML_TRUE);
    // Only the document itself is read: no DTD subsets or entities from elsewhere.
    XML_SetParamEntityParsing(parser, XML_PARAM_ENTITY_PARSING_NEVER);
    XML_SetUserData(parser, this);
    XML_SetElementHandler(parser, &XMLParser::startElement, &XMLParser::endElement);
    XML_SetCharacterDataHandler(parser, &XMLParser::characterData);
    XML_SetStartDoctypeDeclHandler(parser, &XMLParser::startDoctype);
    m_parser = parser;
}

XMLParser::~XMLParser()
{
    XML_ParserFree(expat(m_parser));
}

qint64 XMLParser::lineNumber() const
{
    return qint64(XML_GetCurrentLineNumber(expat(m_parser)));
}

qint64 XMLParser::columnNumber() const
{
    return qint64(XML_GetCurrentColumnNumber(expat(m_parser))) + 1;
}

void XMLParser::abortParsing()
{
    if (m_stopped)
        return;
    m_stopped = true;
    m_pendingCharacters.clear();
    XML_StopParser(expat(m_parser), XML_FALSE);
}

bool XMLParser::parse()
{
    if (m_parsed) {
        m_error = XMLParserError { lineNumber(), columnNumber(),
            QStringLiteral("the document was parsed already") };
        return false;
    }
    m_parsed = true;
    XML_Parser parser = expat(m_parser);
    // expat takes int lengths: feed larger documents in pieces.
    constexpr qsizetype pieceSize = 1 << 24;
    qsizetype offset = 0;
    XML_Status status = XML_STATUS_OK;
    do {
        const qsizetype length = std::min(pieceSize, m_data.size() - offset);
        const bool isFinal = offset + length == m_data.size();
        status = XML_Parse(parser, m_data.constData() + offset, int(length), isFinal ? XML_TRUE : XML_FALSE);
        offset += length;
    } while (status == XML_STATUS_OK && offset < m_data.size());
    if (status == XML_STATUS_OK && !m_stopped)
        flushCharacters();

    if (m_delegateException)
        std::rethrow_exception(m_delegateException);
    if (status == XML_STATUS_OK && !m_stopped)
        return true;
    m_error = XMLParserError { lineNumber(), columnNumber(),
        QString::fromUtf8(XML_ErrorString(XML_GetErrorCode(parser))) };
    return false;
}

template <class Event> void XMLParser::deliver(Event&& event)
{
    if (m_stopped || !m_delegate)
        return;
    // Exceptions must not unwind through expat's C frames.
    try {
        event();
    } catch (...) {
        m_delegateException = std::current_exception();
        abortParsing();
    }
}

void XMLParser::flushCharacters()
{
    if (m_pendingCharacters.isEmpty())
        return;
    const QString text = QString::fromUtf8(m_pendingCharacters);
    m_pendingCharacters.clear();
    deliver([&] { m_delegate->foundCharacters(*this, text); });
}

void XMLParser::startElement(void* userData, const char* name, const char** attributes)
{
    auto* self = static_cast<XMLParser*>(userData);
    if (self->m_stopped)
        return;
    self->flushCharacters();
    const ExpandedName element = splitName(name);
    QList<XMLAttribute> list;
    for (const char** attribute = attributes; *attribute; attribute += 2) {
        ExpandedName attributeName = splitName(attribute[0]);
        list.append(XMLAttribute { std::move(attributeName.namespaceURI), std::move(attributeName.localName),
            std::move(attributeName.qualifiedName), QString::fromUtf8(attribute[1]) });
    }
    self->deliver([&] {
        self->m_delegate->didStartElement(
            *self, element.localName, element.namespaceURI, element.qualifiedName, list);
    });
}

void XMLParser::endElement(void* userData, const char* name)
{
    auto* self = static_cast<XMLParser*>(userData);
    if (self->m_stopped)
        return;
    self->flushCharacters();
    const ExpandedName element = splitName(name);
    self->deliver([&] {
        self->m_delegate->didEndElement(
            *self, element.localName, element.namespaceURI, element.qualifiedName);
    });
}

void XMLParser::startDoctype(
    void* userData, const char* name, const char* systemID, const char* publicID, int)
{
    auto* self = static_cast<XMLParser*>(userData);
    if (self->m_stopped)
        return;
    const auto text = [](const char* value) {
        return value ? std::optional<QString>(QString::fromUtf8(value)) : std::nullopt;
    };
    self->deliver([&] {
        self->m_delegate->foundDocumentType(*self, QString::fromUtf8(name), text(systemID), text(publicID));
    });
}

void XMLParser::characterData(void* userData, const char* text, int length)
{
    auto* self = static_cast<XMLParser*>(userData);
    if (!self->m_stopped)
        self->m_pendingCharacters.append(text, length);
}

} // namespace vellumark
