#include <Platform/xml/XMLParser.h>

#include <expat.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>

namespace vellumark {

namespace {

// Separates namespace URI, local name and prefix in the names expat reports.
// U+0001 cannot occur in an XML 1.0 document, so it never splits a real name.
constexpr char namespaceSeparator = '\x01';

XML_Parser expat(void* parser)
{
    return static_cast<XML_Parser>(parser);
}

// Hashes and compares the names expat reports without copying them.
struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const noexcept
    {
        return std::hash<std::string_view>()(name);
    }
};

} // namespace

// One name split into its parts. Documents repeat a handful of names, so each
// distinct name is split and converted once; the events hand out shared
// copies of the same strings.
struct XMLParser::ExpandedName {
    std::optional<QString> namespaceURI;
    QString localName;
    QString qualifiedName;
    // As an attribute name: values seen with it, converted once. An attribute
    // mostly takes a few values (kinds, flags, style settings) that then cost
    // no allocation; identifiers fill the few places kept and pass.
    std::unordered_map<std::string, QString, NameHash, std::equal_to<>> values;
};

struct XMLParser::NameTable {
    // A hostile document may use a new name on every element: past this many,
    // names are still split but no longer kept.
    static constexpr std::size_t maximumKept = 1 << 14;
    std::unordered_map<std::string, ExpandedName, NameHash, std::equal_to<>> names;
    // Names not kept live here until the parse ends, at fixed addresses, as
    // the stack of open elements points at them.
    std::vector<std::unique_ptr<ExpandedName>> unkept;

    // Intern namespace addresses separately: many names share a few.
    std::unordered_map<std::string, QString, NameHash, std::equal_to<>> namespaces;

    // Attribute values kept per name and in all, and the longest kept.
    static constexpr std::size_t maximumValuesPerName = 64;
    static constexpr std::size_t maximumValuesKept = 1 << 14;
    static constexpr std::size_t maximumValueLength = 64;
    std::size_t valuesKept = 0;

    QString value(ExpandedName& attribute, const char* text)
    {
        const std::string_view bytes(text);
        if (bytes.size() > maximumValueLength)
            return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
        if (auto it = attribute.values.find(bytes); it != attribute.values.end())
            return it->second;
        QString converted = QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
        if (attribute.values.size() < maximumValuesPerName && valuesKept < maximumValuesKept) {
            attribute.values.emplace(std::string(bytes), converted);
            ++valuesKept;
        }
        return converted;
    }

    static ExpandedName split(std::string_view name, NameTable& table)
    {
        ExpandedName result;
        const std::size_t first = name.find(namespaceSeparator);
        if (first == std::string_view::npos) {
            result.localName = QString::fromUtf8(name.data(), qsizetype(name.size()));
            result.qualifiedName = result.localName;
            return result;
        }
        const std::string_view uri = name.substr(0, first);
        auto known = table.namespaces.find(uri);
        if (known == table.namespaces.end())
            known = table.namespaces
                        .emplace(std::string(uri), QString::fromUtf8(uri.data(), qsizetype(uri.size())))
                        .first;
        result.namespaceURI = known->second;
        const std::string_view rest = name.substr(first + 1);
        const std::size_t second = rest.find(namespaceSeparator);
        const std::string_view local = rest.substr(0, second);
        result.localName = QString::fromUtf8(local.data(), qsizetype(local.size()));
        if (second == std::string_view::npos) {
            result.qualifiedName = result.localName;
        } else {
            const std::string_view prefix = rest.substr(second + 1);
            result.qualifiedName = QString::fromUtf8(prefix.data(), qsizetype(prefix.size()))
                + QLatin1Char(':') + result.localName;
        }
        return result;
    }

    ExpandedName& lookUp(const char* name)
    {
        const std::string_view text(name);
        if (auto it = names.find(text); it != names.end())
            return it->second;
        if (names.size() < maximumKept)
            return names.emplace(std::string(text), split(text, *this)).first->second;
        unkept.push_back(std::make_unique<ExpandedName>(split(text, *this)));
        return *unkept.back();
    }
};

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
    , m_names(std::make_unique<NameTable>())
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
    if (m_pendingCharacters.empty())
        return;
    if (m_pendingCharacters != m_lastCharacterBytes) {
        m_lastCharacters
            = QString::fromUtf8(m_pendingCharacters.data(), qsizetype(m_pendingCharacters.size()));
        m_lastCharacterBytes.swap(m_pendingCharacters);
    }
    // Keeps its storage for the next run of text.
    m_pendingCharacters.clear();
    const QString text = m_lastCharacters;
    deliver([&] { m_delegate->foundCharacters(*this, text); });
}

XMLParser::ExpandedName& XMLParser::expandedName(const char* name)
{
    return m_names->lookUp(name);
}

void XMLParser::startElement(void* userData, const char* name, const char** attributes)
{
    auto* self = static_cast<XMLParser*>(userData);
    if (self->m_stopped)
        return;
    self->flushCharacters();
    const ExpandedName& element = self->expandedName(name);
    self->m_openElements.push_back(&element);
    // A list the delegate kept a copy of is shared, and clearing it then
    // leaves the copy alone.
    QList<XMLAttribute>& list = self->m_attributes;
    list.clear();
    qsizetype count = 0;
    for (const char** attribute = attributes; *attribute; attribute += 2)
        ++count;
    list.reserve(count);
    for (const char** attribute = attributes; *attribute; attribute += 2) {
        ExpandedName& attributeName = self->expandedName(attribute[0]);
        list.append(XMLAttribute { attributeName.namespaceURI, attributeName.localName,
            attributeName.qualifiedName, self->m_names->value(attributeName, attribute[1]) });
    }
    self->deliver([&] {
        self->m_delegate->didStartElement(
            *self, element.localName, element.namespaceURI, element.qualifiedName, list);
    });
}

void XMLParser::endElement(void* userData, const char*)
{
    auto* self = static_cast<XMLParser*>(userData);
    if (self->m_stopped)
        return;
    self->flushCharacters();
    // expat reports the end with the start's name: take it from the stack.
    const ExpandedName& element = *self->m_openElements.back();
    self->m_openElements.pop_back();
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
        self->m_pendingCharacters.append(text, std::size_t(length));
}

} // namespace vellumark
