#include "VellumarkCore/fileformat/DocumentSaver.h"

#include "VellumarkCore/fileformat/DocumentNamespaces.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string_view>

namespace vellumark {

namespace {

enum class Escaping { none, content, attribute };

// The most bytes one UTF-16 unit can take: three in UTF-8, six as "&quot;".
constexpr qsizetype maximumUnitSize = 3;
constexpr qsizetype maximumEscapedUnitSize = 6;

// What an ASCII character becomes; plain ones are copied as they are.
struct Replacement {
    bool plain = true;
    std::string_view text;
};
using ReplacementTable = std::array<Replacement, 128>;

constexpr ReplacementTable replacements(Escaping escaping)
{
    ReplacementTable table {};
    if (escaping == Escaping::none)
        return table;
    const bool inAttribute = escaping == Escaping::attribute;
    // Other C0 controls cannot appear in XML 1.0 at all, not even as
    // references; writing them would make the file unreadable.
    for (int c = 0; c < 0x20; ++c)
        table[c] = { false, {} };
    table['&'] = { false, "&amp;" };
    table['<'] = { false, "&lt;" };
    table['>'] = { false, "&gt;" };
    if (inAttribute) {
        table['\''] = { false, "&apos;" };
        table['"'] = { false, "&quot;" };
        // A parser normalises raw tabs and line breaks in attribute values
        // to spaces; references keep them.
        table['\t'] = { false, "&#9;" };
        table['\n'] = { false, "&#10;" };
        table['\r'] = { false, "&#13;" };
    } else {
        table['\t'] = {};
        table['\n'] = {};
        table['\r'] = {};
    }
    return table;
}

constexpr ReplacementTable contentReplacements = replacements(Escaping::content);
constexpr ReplacementTable attributeReplacements = replacements(Escaping::attribute);

// Writes into room made beforehand for the worst case, so that appending
// costs no check per byte. Escaped text leaves out the two noncharacters
// XML 1.0 cannot hold, as it does the C0 controls; a lone surrogate, which
// UTF-8 cannot hold, is written as U+FFFD so that one damaged character
// never stops a document from being saved.
struct Output {
    char* cursor;

    void put(char c) { *cursor++ = c; }
    void put(std::string_view text)
    {
        std::copy(text.begin(), text.end(), cursor);
        cursor += text.size();
    }
    void lineBreak(qsizetype indent)
    {
        *cursor++ = '\n';
        cursor = std::fill_n(cursor, indent, ' ');
    }
    void put(QStringView text) { put(text, nullptr); }
    void put(QStringView text, const ReplacementTable* table)
    {
        char* out = cursor;
        const char16_t* it = text.utf16();
        const char16_t* const end = it + text.size();
        while (it != end) {
            const char16_t c = *it++;
            if (c < 0x80) {
                if (table && !(*table)[c].plain) {
                    const std::string_view replacement = (*table)[c].text;
                    out = std::copy(replacement.begin(), replacement.end(), out);
                } else {
                    *out++ = char(c);
                }
            } else if (c < 0x800) {
                *out++ = char(0xC0 | (c >> 6));
                *out++ = char(0x80 | (c & 0x3F));
            } else if (!QChar::isSurrogate(c)) {
                if (table && (c == 0xFFFE || c == 0xFFFF))
                    continue;
                out = putThreeBytes(out, c);
            } else if (QChar::isHighSurrogate(c) && it != end && QChar::isLowSurrogate(*it)) {
                const char32_t u = QChar::surrogateToUcs4(c, *it++);
                *out++ = char(0xF0 | (u >> 18));
                *out++ = char(0x80 | ((u >> 12) & 0x3F));
                *out++ = char(0x80 | ((u >> 6) & 0x3F));
                *out++ = char(0x80 | (u & 0x3F));
            } else {
                out = putThreeBytes(out, QChar::ReplacementCharacter);
            }
        }
        cursor = out;
    }

    static char* putThreeBytes(char* out, char16_t c)
    {
        *out++ = char(0xE0 | (c >> 12));
        *out++ = char(0x80 | ((c >> 6) & 0x3F));
        *out++ = char(0x80 | (c & 0x3F));
        return out;
    }
};

// A big document's buffer asks for huge pages where the system grants them
// on request: faulting in fresh memory 4 KiB at a time can cost more than
// writing the text into it.
constexpr qsizetype hugePageThreshold = qsizetype(32) << 20;

void reserveRoom(QByteArray& buffer, qsizetype needed)
{
    if (needed <= buffer.capacity())
        return;
    const qsizetype capacity = std::max({ needed, buffer.capacity() * 2, qsizetype(64) << 10 });
    buffer.reserve(capacity);
    if (capacity < hugePageThreshold)
        return;
    const auto pageSize = quintptr(sysconf(_SC_PAGESIZE));
    // The whole pages around the buffer: advising part of a mapping would
    // split it, and the next growth could no longer move it without a copy.
    const auto begin = quintptr(buffer.data()) & ~(pageSize - 1);
    const auto end = (quintptr(buffer.data()) + quintptr(capacity) + pageSize - 1) & ~(pageSize - 1);
    madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

// Appends at most `room` bytes written by `write` to the buffer.
template <typename Write> void append(QByteArray& buffer, qsizetype room, Write&& write)
{
    const qsizetype size = buffer.size();
    reserveRoom(buffer, size + room);
    buffer.resize(size + room);
    Output output { buffer.data() + size };
    write(output);
    buffer.resize(output.cursor - buffer.constData());
}

qsizetype textRoom(QStringView text)
{
    return text.size() * maximumUnitSize;
}
qsizetype escapedRoom(QStringView text)
{
    return text.size() * maximumEscapedUnitSize;
}

} // namespace

DocumentSaver::DocumentSaver(DocumentSavingOptions options)
    : m_options(std::move(options))
{
}

std::optional<QString> DocumentSaver::namespacePrefix(const QString& namespaceURI)
{
    if (namespaceURI == DocumentNamespaces::document)
        return std::nullopt;
    if (namespaceURI == DocumentNamespaces::dublinCore)
        return QStringLiteral("dc");
    if (namespaceURI == DocumentNamespaces::xhtml)
        return QStringLiteral("html");
    throw DocumentWritingError::bug(QStringLiteral("tried to output unknown namespace ") + namespaceURI);
}

QString DocumentSaver::standardDoubleFormat(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("+∞") : QStringLiteral("-∞");
    // The shortest digits that read back as the same double, never in
    // exponent form.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

void DocumentSaver::startDocument()
{
    constexpr std::string_view prolog = "<?xml version=\"1.0\"?>\n";
    append(m_xmlData, qsizetype(prolog.size()), [&](Output& out) { out.put(prolog); });
}

void DocumentSaver::Attributes::insert(QString key, QString value)
{
    Entry* at = std::lower_bound(m_entries.begin(), m_entries.end(), key,
        [](const Entry& entry, const QString& k) { return entry.first < k; });
    if (at != m_entries.end() && at->first == key)
        at->second = std::move(value);
    else
        m_entries.insert(at, { std::move(key), std::move(value) });
}

void DocumentSaver::startElement(const QString& namespaceURI, const QString& name,
    const Attributes& attributes, std::optional<bool> whitespaceMatters, bool selfClosing)
{
    const bool isRoot = m_elementStack.empty();
    // An unknown namespace fails before anything of the tag is written.
    const std::optional<QString> prefix = namespacePrefix(namespaceURI);
    Element element { namespaceURI, prefix, name, whitespaceMatters.value_or(false), 0 };
    bool breakLine = false;
    if (!isRoot) {
        const Element& parent = m_elementStack.back();
        element.indent = parent.indent + 2;
        element.whitespaceMatters = whitespaceMatters.value_or(parent.whitespaceMatters);
        breakLine = !parent.whitespaceMatters;
    }

    static const std::array<std::pair<QString, QString>, 3> namespaceDeclarations { {
        { QStringLiteral("xmlns"), DocumentNamespaces::document },
        { QStringLiteral("xmlns:dc"), DocumentNamespaces::dublinCore },
        { QStringLiteral("xmlns:html"), DocumentNamespaces::xhtml },
    } };

    // Further attributes line up under the first, counted in UTF-16 units.
    const qsizetype qualifiedNameSize = (prefix ? prefix->size() + 1 : 0) + name.size();
    const qsizetype continuationIndent = element.indent + qualifiedNameSize + 2;
    const qsizetype attributeRoom = 1 + continuationIndent + 3;
    qsizetype room = 1 + element.indent + 1 + (prefix ? textRoom(*prefix) + 1 : 0) + textRoom(name) + 2;
    for (const auto& [key, value] : attributes)
        room += attributeRoom + textRoom(key) + escapedRoom(value);
    if (isRoot) {
        for (const auto& [key, value] : namespaceDeclarations)
            room += attributeRoom + textRoom(key) + escapedRoom(value);
    }

    append(m_xmlData, room, [&](Output& out) {
        if (breakLine)
            out.lineBreak(element.indent);
        out.put('<');
        if (prefix) {
            out.put(*prefix);
            out.put(':');
        }
        out.put(QStringView(name));
        bool first = true;
        const auto putAttribute = [&](const QString& key, const QString& value) {
            if (first)
                out.put(' ');
            else
                out.lineBreak(continuationIndent);
            first = false;
            out.put(QStringView(key));
            out.put(std::string_view("=\""));
            out.put(value, &attributeReplacements);
            out.put('"');
        };
        for (const auto& [key, value] : attributes)
            putAttribute(key, value);
        if (isRoot) {
            for (const auto& [key, value] : namespaceDeclarations)
                putAttribute(key, value);
        }
        if (selfClosing)
            out.put('/');
        out.put('>');
    });
    if (!selfClosing)
        m_elementStack.push_back(std::move(element));
}

void DocumentSaver::endElement()
{
    if (m_elementStack.empty())
        throw DocumentWritingError::bug(QStringLiteral("extra endElement() call"));
    const Element element = std::move(m_elementStack.back());
    m_elementStack.pop_back();
    const qsizetype room = 1 + element.indent + 2 + (element.prefix ? textRoom(*element.prefix) + 1 : 0)
        + textRoom(element.name) + 1;
    append(m_xmlData, room, [&](Output& out) {
        if (!element.whitespaceMatters)
            out.lineBreak(element.indent);
        out.put(std::string_view("</"));
        if (element.prefix) {
            out.put(QStringView(*element.prefix));
            out.put(':');
        }
        out.put(QStringView(element.name));
        out.put('>');
    });
}

void DocumentSaver::characters(const QString& text)
{
    if (m_elementStack.empty())
        throw DocumentWritingError::bug(
            QStringLiteral("tried to write character content outside of root element"));
    append(m_xmlData, escapedRoom(text), [&](Output& out) { out.put(text, &contentReplacements); });
}

void DocumentSaver::repeatWritten(QByteArrayView bytes)
{
    if (m_elementStack.empty())
        throw DocumentWritingError::bug(QStringLiteral("tried to repeat content outside of root element"));
    // Through the buffer's own growth: a plain append would grow it to the
    // exact size, and copy it whole, at every repeat.
    append(m_xmlData, bytes.size(),
        [&](Output& out) { out.put(std::string_view(bytes.data(), std::size_t(bytes.size()))); });
}

void DocumentSaver::reserveMore(qsizetype bytes)
{
    // Handed on in pieces, the text never lies whole in one buffer.
    if (m_pieceConsumer)
        return;
    reserveRoom(m_xmlData, m_xmlData.size() + bytes);
}

void DocumentSaver::finishDocument()
{
    if (!m_elementStack.empty())
        throw DocumentWritingError::bug(
            QStringLiteral("tried to complete a document with an open tag stack"));
    append(m_xmlData, 1, [](Output& out) { out.put('\n'); });
    if (m_pieceConsumer) {
        m_pieceConsumer(m_xmlData);
        m_xmlData.truncate(0);
    }
}

void DocumentSaver::handOnPieces(qsizetype pieceSize, PieceConsumer consumer)
{
    m_pieceSize = pieceSize;
    m_pieceConsumer = std::move(consumer);
}

void DocumentSaver::handOnPiece()
{
    m_pieceConsumer(m_xmlData);
    m_xmlData.truncate(0);
    // A piece overshoots its size by the element that filled it.
    m_xmlData.reserve(m_pieceSize + m_pieceSize / 8);
}

} // namespace vellumark
