#include <Platform/xml/XMLParser.h>

#include <expat.h>

#include <algorithm>
#include <array>
#include <cstdint>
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
    XMLName name;
    // As an attribute name: values seen with it, converted once. An attribute
    // mostly takes a few values (kinds, flags, style settings) that then cost
    // no allocation; identifiers fill the few places kept and pass.
    std::unordered_map<std::string, QString, NameHash, std::equal_to<>> values;
    // Values looked up in vain once no more could be kept, and values found:
    // an attribute whose values hardly repeat (identifiers, dates) is no
    // longer looked up.
    std::uint32_t valueMisses = 0;
    std::uint32_t valueHits = 0;
    bool looksUpValues = true;
};

struct XMLParser::NameTable {
    // A hostile document may use a new name on every element: past this many,
    // names are still split but no longer kept.
    static constexpr std::size_t maximumKept = 1 << 14;
    std::unordered_map<std::string, ExpandedName, NameHash, std::equal_to<>> names;
    // Names not kept live here until the parse ends, at fixed addresses, as
    // the stack of open elements points at them.
    std::vector<std::unique_ptr<ExpandedName>> unkept;

    // The last kept name met in each slot, the slot chosen by the name's
    // length and last bytes, where the names of one document differ (the
    // namespace comes first and is mostly the same). A name found here is
    // neither hashed whole nor searched for in the table; a name whose slot
    // holds another takes the table, so the answer never depends on the slot.
    struct RecentName {
        std::string_view text;
        ExpandedName* name = nullptr;
    };
    static constexpr int recentSlotBits = 8;
    std::array<RecentName, std::size_t(1) << recentSlotBits> recent {};

    static std::uint64_t lastBytes(std::string_view text)
    {
        std::uint64_t bytes = 0;
        if (text.size() >= sizeof(bytes)) {
            std::memcpy(&bytes, text.data() + text.size() - sizeof(bytes), sizeof(bytes));
        } else {
            for (const char c : text)
                bytes = (bytes << 8) | static_cast<unsigned char>(c);
        }
        return bytes;
    }
    static std::uint64_t firstBytes(std::string_view text)
    {
        std::uint64_t bytes = 0;
        if (text.size() < sizeof(bytes))
            return lastBytes(text);
        std::memcpy(&bytes, text.data(), sizeof(bytes));
        return bytes;
    }
    static constexpr std::uint64_t mixer = 0x9E3779B97F4A7C15ull;

    static std::size_t recentSlot(std::string_view text)
    {
        return std::size_t(((lastBytes(text) ^ text.size()) * mixer) >> (64 - recentSlotBits));
    }

    // The same for kept attribute values, by attribute name and value (where
    // values differ, first or last bytes).
    struct RecentValue {
        const ExpandedName* attribute = nullptr;
        std::string_view text;
        const QString* value = nullptr;
    };
    static constexpr int recentValueSlotBits = 10;
    std::array<RecentValue, std::size_t(1) << recentValueSlotBits> recentValues {};

    static std::size_t recentValueSlot(const ExpandedName& attribute, std::string_view text)
    {
        const std::uint64_t key = lastBytes(text) ^ (firstBytes(text) * mixer) ^ text.size()
            ^ std::uint64_t(reinterpret_cast<std::uintptr_t>(&attribute));
        return std::size_t((key * mixer) >> (64 - recentValueSlotBits));
    }

    // Intern namespace addresses separately: many names share a few.
    std::unordered_map<std::string, QString, NameHash, std::equal_to<>> namespaces;

    // Attribute values kept per name and in all, and the longest kept.
    static constexpr std::size_t maximumValuesPerName = 64;
    static constexpr std::size_t maximumValuesKept = 1 << 14;
    static constexpr std::size_t maximumValueLength = 64;
    // Misses after which an attribute that mostly misses stops looking.
    static constexpr std::uint32_t valueMissesJudged = 1024;
    std::size_t valuesKept = 0;

    // The value of an attribute: a kept one, or converted into the slot.
    const QString* value(ExpandedName& attribute, const char* text, QString& slot)
    {
        const std::string_view bytes(text);
        if (bytes.size() > maximumValueLength || !attribute.looksUpValues) {
            slot = QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
            return &slot;
        }
        RecentValue& recent = recentValues[recentValueSlot(attribute, bytes)];
        if (recent.attribute == &attribute && recent.text == bytes) {
            ++attribute.valueHits;
            return recent.value;
        }
        auto it = attribute.values.find(bytes);
        if (it == attribute.values.end()) {
            slot = QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
            if (attribute.values.size() >= maximumValuesPerName || valuesKept >= maximumValuesKept) {
                if (++attribute.valueMisses == valueMissesJudged)
                    attribute.looksUpValues = attribute.valueHits >= valueMissesJudged / 4;
                return &slot;
            }
            ++valuesKept;
            it = attribute.values.emplace(std::string(bytes), slot).first;
        } else {
            ++attribute.valueHits;
        }
        // The key's characters and the value stay where they are for the
        // table's life.
        recent = RecentValue { &attribute, it->first, &it->second };
        return &it->second;
    }

    static ExpandedName split(std::string_view text, NameTable& table)
    {
        ExpandedName result;
        XMLName& name = result.name;
        const std::size_t first = text.find(namespaceSeparator);
        if (first == std::string_view::npos) {
            name.localName = QString::fromUtf8(text.data(), qsizetype(text.size()));
            name.qualifiedName = name.localName;
            return result;
        }
        const std::string_view uri = text.substr(0, first);
        auto known = table.namespaces.find(uri);
        if (known == table.namespaces.end())
            known = table.namespaces
                        .emplace(std::string(uri), QString::fromUtf8(uri.data(), qsizetype(uri.size())))
                        .first;
        name.namespaceURI = known->second;
        const std::string_view rest = text.substr(first + 1);
        const std::size_t second = rest.find(namespaceSeparator);
        const std::string_view local = rest.substr(0, second);
        name.localName = QString::fromUtf8(local.data(), qsizetype(local.size()));
        if (second == std::string_view::npos) {
            name.qualifiedName = name.localName;
        } else {
            const std::string_view prefix = rest.substr(second + 1);
            name.qualifiedName = QString::fromUtf8(prefix.data(), qsizetype(prefix.size())) + QLatin1Char(':')
                + name.localName;
        }
        return result;
    }

    ExpandedName& lookUp(const char* name)
    {
        const std::string_view text(name);
        RecentName& slot = recent[recentSlot(text)];
        if (slot.name && slot.text == text)
            return *slot.name;
        auto it = names.find(text);
        if (it == names.end()) {
            if (names.size() >= maximumKept) {
                unkept.push_back(std::make_unique<ExpandedName>(split(text, *this)));
                return *unkept.back();
            }
            it = names.emplace(std::string(text), split(text, *this)).first;
        }
        // The key's characters stay where they are for the table's life.
        slot = RecentName { it->first, &it->second };
        return it->second;
    }
};

void XMLParserDelegate::didStartElement(
    XMLParser&, const QString&, const std::optional<QString>&, const QString&, const XMLAttributeList&)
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

const QString* XMLParser::indentation(const std::string& text)
{
    if (text.size() > maximumIndentation || text.front() != '\n'
        || !std::all_of(text.begin() + 1, text.end(), [](char c) { return c == ' '; }))
        return nullptr;
    if (m_indentations.size() < text.size())
        m_indentations.resize(text.size());
    QString& known = m_indentations[text.size() - 1];
    if (known.isNull())
        known = QString::fromLatin1(text.data(), qsizetype(text.size()));
    return &known;
}

void XMLParser::flushCharacters()
{
    if (m_pendingCharacters.empty())
        return;
    const QString* text = indentation(m_pendingCharacters);
    if (!text) {
        if (m_pendingCharacters != m_lastCharacterBytes) {
            m_lastCharacters
                = QString::fromUtf8(m_pendingCharacters.data(), qsizetype(m_pendingCharacters.size()));
            m_lastCharacterBytes.swap(m_pendingCharacters);
        }
        text = &m_lastCharacters;
    }
    // Keeps its storage for the next run of text.
    m_pendingCharacters.clear();
    deliver([&] { m_delegate->foundCharacters(*this, *text); });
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
    const XMLName& element = self->expandedName(name).name;
    self->m_openElements.push_back(&element);
    std::size_t count = 0;
    for (const char** attribute = attributes; *attribute; attribute += 2)
        ++count;
    // Both keep their storage from tag to tag.
    std::vector<XMLAttributeList::Entry>& list = self->m_attributes;
    list.clear();
    if (self->m_attributeValues.size() < count)
        self->m_attributeValues.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        ExpandedName& attributeName = self->expandedName(attributes[2 * i]);
        list.push_back({ &attributeName.name,
            self->m_names->value(attributeName, attributes[2 * i + 1], self->m_attributeValues[i]) });
    }
    const XMLAttributeList view(list.data(), qsizetype(list.size()));
    self->deliver([&] {
        self->m_delegate->didStartElement(
            *self, element.localName, element.namespaceURI, element.qualifiedName, view);
    });
}

void XMLParser::endElement(void* userData, const char*)
{
    auto* self = static_cast<XMLParser*>(userData);
    if (self->m_stopped)
        return;
    self->flushCharacters();
    // expat reports the end with the start's name: take it from the stack.
    const XMLName& element = *self->m_openElements.back();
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
