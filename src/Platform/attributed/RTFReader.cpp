#include <Platform/attributed/RTFReader.h>

#include <Platform/attributed/AttributedString.h>
#include <Platform/errors/Error.h>

#include <QCoreApplication>
#include <QHash>

#include <unicode/ucnv.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace vellumark {

namespace {

// Deep enough for any document; stops a file of nothing but "{" from eating memory.
constexpr qsizetype maximumGroupDepth = 1000;
constexpr int defaultCodepage = 1252;

enum class Destination { text, skip, fontTable, colorTable, fieldInstruction };

enum class Word {
    rtf,
    ansi,
    mac,
    pc,
    pca,
    ansicpg,
    deff,
    fonttbl,
    colortbl,
    skipDestination,
    field,
    fldinst,
    fldrslt,
    fcharset,
    cpg,
    red,
    green,
    blue,
    plain,
    pard,
    f,
    fs,
    b,
    i,
    ul,
    ulnone,
    uldb,
    ulth,
    cf,
    ql,
    qr,
    qc,
    qj,
    uc,
    u,
    bin,
    paragraphBreak,
    lineBreak,
    tab,
    character,
};

struct WordInfo {
    Word word;
    char16_t character = 0;
};

const QHash<QString, WordInfo>& words()
{
    static const QHash<QString, WordInfo> table = [] {
        QHash<QString, WordInfo> t;
        const std::pair<const char*, Word> plainWords[] = { { "rtf", Word::rtf }, { "ansi", Word::ansi },
            { "mac", Word::mac }, { "pc", Word::pc }, { "pca", Word::pca }, { "ansicpg", Word::ansicpg },
            { "deff", Word::deff }, { "fonttbl", Word::fonttbl }, { "colortbl", Word::colortbl },
            { "field", Word::field }, { "fldinst", Word::fldinst }, { "fldrslt", Word::fldrslt },
            { "fcharset", Word::fcharset }, { "cpg", Word::cpg }, { "red", Word::red },
            { "green", Word::green }, { "blue", Word::blue }, { "plain", Word::plain },
            { "pard", Word::pard }, { "f", Word::f }, { "fs", Word::fs }, { "b", Word::b }, { "i", Word::i },
            { "ul", Word::ul }, { "ulw", Word::ul }, { "uld", Word::ul }, { "uldash", Word::ul },
            { "uldashd", Word::ul }, { "uldashdd", Word::ul }, { "ulwave", Word::ul },
            { "ulhwave", Word::ul }, { "ululdbwave", Word::ul }, { "ulldash", Word::ul },
            { "ulnone", Word::ulnone }, { "uldb", Word::uldb }, { "ulth", Word::ulth },
            { "ulthd", Word::ulth }, { "ulthdash", Word::ulth }, { "ulthdashd", Word::ulth },
            { "ulthdashdd", Word::ulth }, { "ulthldash", Word::ulth }, { "cf", Word::cf }, { "ql", Word::ql },
            { "qr", Word::qr }, { "qc", Word::qc }, { "qj", Word::qj }, { "uc", Word::uc }, { "u", Word::u },
            { "bin", Word::bin }, { "par", Word::paragraphBreak }, { "sect", Word::paragraphBreak },
            { "page", Word::paragraphBreak }, { "row", Word::paragraphBreak }, { "line", Word::lineBreak },
            { "tab", Word::tab }, { "cell", Word::tab } };
        for (const auto& [name, word] : plainWords)
            t.insert(QString::fromLatin1(name), { word });
        const std::pair<const char*, char16_t> characters[] = { { "emdash", 0x2014 }, { "endash", 0x2013 },
            { "bullet", 0x2022 }, { "lquote", 0x2018 }, { "rquote", 0x2019 }, { "ldblquote", 0x201c },
            { "rdblquote", 0x201d }, { "emspace", 0x2003 }, { "enspace", 0x2002 }, { "qmspace", 0x2005 },
            { "zwj", 0x200d }, { "zwnj", 0x200c }, { "ltrmark", 0x200e }, { "rtlmark", 0x200f } };
        for (const auto& [name, character] : characters)
            t.insert(QString::fromLatin1(name), { Word::character, character });
        // Destinations that hold no text of the document.
        const char* const skipped[] = { "info", "stylesheet", "pict", "object", "header", "headerl",
            "headerr", "headerf", "footer", "footerl", "footerr", "footerf", "footnote", "annotation",
            "filetbl", "revtbl", "listtable", "listoverridetable", "rsidtbl", "xmlnstbl", "pntxta", "pntxtb",
            "nonshppict", "themedata", "colorschememapping", "latentstyles", "datastore", "generator",
            "fldtype", "txe", "xe", "tc", "bkmkstart", "bkmkend", "atnid", "atnauthor", "comment" };
        for (const char* name : skipped)
            t.insert(QString::fromLatin1(name), { Word::skipDestination });
        return t;
    }();
    return table;
}

int codepageOfCharset(int charset)
{
    switch (charset) {
    case 2:
        return 1252;
    case 77:
        return 10000;
    case 128:
        return 932;
    case 129:
        return 949;
    case 130:
        return 1361;
    case 134:
        return 936;
    case 136:
        return 950;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    case 255:
        return 850;
    default:
        return 0; // the document's code page
    }
}

struct ConverterCloser {
    void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

Converter openConverter(int codepage)
{
    QList<QByteArray> names;
    if (codepage == 10000)
        names << "macintosh";
    else if (codepage == 65001)
        names << "UTF-8";
    const QByteArray number = QByteArray::number(codepage);
    names << "windows-" + number << "cp" + number << "ibm-" + number;
    for (const QByteArray& name : names) {
        UErrorCode status = U_ZERO_ERROR;
        Converter converter(ucnv_open(name.constData(), &status));
        if (U_SUCCESS(status) && converter)
            return converter;
    }
    return nullptr;
}

struct FontEntry {
    QString name;
    int charset = 0;
    int codepage = 0;
    bool nameComplete = false;
};

struct GroupState {
    Destination destination = Destination::text;
    bool ignorable = false;
    std::optional<int> fontIndex;
    std::optional<int> fontSize; // in half points
    bool bold = false;
    bool italic = false;
    qint64 underline = 0;
    std::optional<int> colorIndex;
    std::optional<TextAlignment> alignment;
    int unicodeSkip = 1;
    int field = -1;
    std::optional<AttributeValue> link;
    int fontTableEntry = -1;
};

[[noreturn]] void fail(RTFReadError code, const char* description)
{
    throw Error(QString::fromUtf16(rtfErrorDomain), int(code),
        QCoreApplication::translate("RTFReader", description),
        QCoreApplication::translate("RTFReader", "The text may be damaged or not be rich text."));
}

// The target of a HYPERLINK field instruction: its first argument, and a
// "\l" bookmark as the fragment. Nothing for any other field.
std::optional<AttributeValue> hyperlinkTarget(const QString& instruction)
{
    struct Token {
        QString text;
        bool quoted = false;
    };
    std::vector<Token> tokens;
    qsizetype i = 0;
    const qsizetype n = instruction.size();
    while (i < n) {
        if (instruction[i].isSpace()) {
            ++i;
            continue;
        }
        Token token;
        if (instruction[i] == u'"') {
            token.quoted = true;
            ++i;
            while (i < n && instruction[i] != u'"') {
                if (instruction[i] == u'\\' && i + 1 < n
                    && (instruction[i + 1] == u'"' || instruction[i + 1] == u'\\'))
                    ++i;
                token.text += instruction[i++];
            }
            ++i;
        } else {
            while (i < n && !instruction[i].isSpace())
                token.text += instruction[i++];
        }
        tokens.push_back(std::move(token));
    }
    if (tokens.empty() || tokens[0].quoted || tokens[0].text.compare(u"HYPERLINK", Qt::CaseInsensitive) != 0)
        return std::nullopt;
    QString target;
    QString anchor;
    for (std::size_t k = 1; k < tokens.size(); ++k) {
        const Token& token = tokens[k];
        if (!token.quoted && token.text.startsWith(u'\\')) {
            const QString option = token.text.mid(1).toLower();
            if ((option == u"l" || option == u"o" || option == u"t") && k + 1 < tokens.size()) {
                if (option == u"l")
                    anchor = tokens[k + 1].text;
                ++k;
            }
        } else if (target.isEmpty()) {
            target = token.text;
        }
    }
    if (!anchor.isEmpty())
        target += u'#' + anchor;
    if (target.isEmpty())
        return std::nullopt;
    const QUrl url(target);
    if (url.isValid())
        return AttributeValue(url);
    return AttributeValue(target);
}

// The font a table name gives with the traits added, at no size. Texts
// read one after another name the same few fonts: sharing them keeps
// their names in memory once, not once per text.
Font sharedFont(const QString& tableName, quint32 added)
{
    thread_local QHash<std::pair<QString, quint32>, Font> fonts;
    const std::pair<QString, quint32> key { tableName, added };
    if (const auto found = fonts.constFind(key); found != fonts.cend())
        return *found;
    Font font = Font::named(tableName.trimmed(), 0);
    if ((font.symbolicTraits | added) != font.symbolicTraits)
        font = Font::withFamily(font.familyName, 0, font.symbolicTraits | added);
    // Bounded: a run of texts with ever new font names starts afresh.
    if (fonts.size() >= 256)
        fonts.clear();
    fonts.insert(key, font);
    return font;
}

class Reader {
public:
    Reader(QStringView input, bool highCharactersAreBytes)
        : m_input(input)
        , m_highCharactersAreBytes(highCharactersAreBytes)
    {
    }

    AttributedString read()
    {
        qsizetype start = 0;
        // A byte order mark (as text or as UTF-8 bytes) is not part of the document.
        if (m_input.startsWith(QChar(0xfeff)))
            start = 1;
        else if (m_highCharactersAreBytes && m_input.startsWith(u"\u00ef\u00bb\u00bf"))
            start = 3;
        while (start < m_input.size() && m_input[start].isSpace())
            ++start;
        if (!m_input.mid(start).startsWith(u"{\\rtf"))
            fail(RTFReadError::notRTF, "The text isn't in the RTF format.");
        m_position = start;
        while (m_position < m_input.size() && !m_finished) {
            const QChar c = m_input[m_position];
            if (c == u'{') {
                ++m_position;
                beginGroup();
            } else if (c == u'}') {
                ++m_position;
                endGroup();
            } else if (c == u'\\') {
                ++m_position;
                control();
            } else if (c == u'\r' || c == u'\n') {
                ++m_position;
            } else {
                ++m_position;
                if (m_highCharactersAreBytes && c.unicode() >= 0x80)
                    byte(char(c.unicode()));
                else
                    character(c);
            }
        }
        flushText();
        replaceLoneSurrogates();
        return std::move(m_result);
    }

private:
    // \u takes any 16-bit unit, so a text can end up with half of a
    // surrogate pair, which no UTF-8 file can hold: it becomes U+FFFD here,
    // where the text comes in, keeping its attributes.
    void replaceLoneSurrogates()
    {
        const QString& text = m_result.string();
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (!text[i].isSurrogate())
                continue;
            if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
                ++i;
                continue;
            }
            m_result.replaceCharacters(TextRange { i, i + 1 }, QString(QChar(QChar::ReplacementCharacter)));
        }
    }

    void beginGroup()
    {
        flushText();
        if (m_stack.size() >= maximumGroupDepth)
            fail(RTFReadError::nestingTooDeep, "The text nests its groups too deeply.");
        m_stack.push_back(m_state);
        m_state.ignorable = false;
        m_skipRemaining = 0;
    }

    void endGroup()
    {
        flushText();
        if (m_stack.empty()) {
            m_finished = true;
            return;
        }
        m_state = m_stack.back();
        m_stack.pop_back();
        m_skipRemaining = 0;
        // The document group is closed: anything after it is not part of it.
        if (m_stack.empty())
            m_finished = true;
    }

    void control()
    {
        if (m_position >= m_input.size())
            return;
        const QChar c = m_input[m_position];
        if (isLetter(c)) {
            const qsizetype nameStart = m_position;
            while (m_position < m_input.size() && isLetter(m_input[m_position]))
                ++m_position;
            const QString name = m_input.mid(nameStart, m_position - nameStart).toString();
            std::optional<qint64> parameter;
            const bool negative = m_position + 1 < m_input.size() && m_input[m_position] == u'-'
                && isDigit(m_input[m_position + 1]);
            if (negative)
                ++m_position;
            if (m_position < m_input.size() && isDigit(m_input[m_position])) {
                qint64 value = 0;
                while (m_position < m_input.size() && isDigit(m_input[m_position])) {
                    value = std::min<qint64>(value * 10 + (m_input[m_position].unicode() - u'0'), 1LL << 40);
                    ++m_position;
                }
                parameter = negative ? -value : value;
            }
            if (m_position < m_input.size() && m_input[m_position] == u' ')
                ++m_position;
            controlWord(name, parameter);
            return;
        }
        ++m_position;
        switch (c.unicode()) {
        case u'\'': {
            if (m_position + 2 <= m_input.size()) {
                bool ok = false;
                const int value = m_input.mid(m_position, 2).toString().toInt(&ok, 16);
                m_position += 2;
                if (ok)
                    byte(char(value));
            }
            break;
        }
        case u'\\':
        case u'{':
        case u'}':
            character(c);
            break;
        case u'~':
            character(QChar(0x00a0));
            break;
        case u'_':
            character(QChar(0x2011));
            break;
        case u'\r':
        case u'\n':
            textControl(QStringLiteral("\n"));
            break;
        case u'*':
            m_state.ignorable = true;
            break;
        default:
            // Optional hyphens, index marks and unknown symbols show nothing,
            // but still stand in for a Unicode fallback character.
            if (m_skipRemaining > 0)
                --m_skipRemaining;
            break;
        }
    }

    void controlWord(const QString& name, std::optional<qint64> parameter)
    {
        const auto found = words().constFind(name);
        const std::optional<WordInfo> info = found == words().cend() ? std::nullopt : std::optional(*found);
        if (info && info->word == Word::bin) {
            flushBytes();
            m_position = std::min<qsizetype>(
                m_position + std::max<qint64>(parameter.value_or(0), 0), m_input.size());
            return;
        }
        if (m_state.destination == Destination::skip)
            return;
        if (m_state.ignorable) {
            m_state.ignorable = false;
            if (!info || info->word != Word::fldinst) {
                flushText();
                m_state.destination = Destination::skip;
                return;
            }
        }
        if (!info)
            return;
        const int value = int(std::clamp<qint64>(parameter.value_or(1), -(1LL << 30), 1LL << 30));
        switch (info->word) {
        case Word::u:
            flushBytes();
            if (m_skipRemaining > 0) {
                --m_skipRemaining;
                return;
            }
            emitText(QString(QChar(char16_t(value < 0 ? value + 65536 : std::min(value, 0xffff)))));
            m_skipRemaining = m_state.unicodeSkip;
            return;
        case Word::paragraphBreak:
            textControl(QStringLiteral("\n"));
            return;
        case Word::lineBreak:
            textControl(QString(QChar(0x2028)));
            return;
        case Word::tab:
            textControl(QStringLiteral("\t"));
            return;
        case Word::character:
            textControl(QString(QChar(info->character)));
            return;
        default:
            break;
        }
        flushText();
        if (m_skipRemaining > 0) {
            --m_skipRemaining;
            return;
        }
        formattingWord(info->word, parameter.has_value(), value);
    }

    void formattingWord(Word word, bool hasParameter, int value)
    {
        switch (word) {
        case Word::ansi:
            m_codepage = 1252;
            break;
        case Word::mac:
            m_codepage = 10000;
            break;
        case Word::pc:
            m_codepage = 437;
            break;
        case Word::pca:
            m_codepage = 850;
            break;
        case Word::ansicpg:
            if (value > 0)
                m_codepage = value;
            break;
        case Word::deff:
            m_defaultFont = value;
            break;
        case Word::fonttbl:
            m_state.destination = Destination::fontTable;
            break;
        case Word::colortbl:
            m_state.destination = Destination::colorTable;
            m_pendingColor = {};
            break;
        case Word::skipDestination:
            m_state.destination = Destination::skip;
            break;
        case Word::field:
            m_fields.emplace_back();
            m_state.field = int(m_fields.size()) - 1;
            break;
        case Word::fldinst:
            // Once a field's result has begun its instruction is settled.
            m_state.destination = m_state.field >= 0 && !m_fields[m_state.field].link
                ? Destination::fieldInstruction
                : Destination::skip;
            break;
        case Word::fldrslt:
            m_state.destination = Destination::text;
            if (m_state.field >= 0) {
                // Worked out once per field: a field may hold many results.
                Field& field = m_fields[m_state.field];
                if (!field.link)
                    field.link = hyperlinkTarget(field.instruction);
                if (*field.link)
                    m_state.link = **field.link;
            }
            break;
        case Word::f:
            if (m_state.destination == Destination::fontTable) {
                m_state.fontTableEntry = value;
                m_fonts[value] = FontEntry {};
            } else {
                m_state.fontIndex = value;
            }
            break;
        case Word::fcharset:
            if (m_state.destination == Destination::fontTable && m_fonts.count(m_state.fontTableEntry))
                m_fonts[m_state.fontTableEntry].charset = value;
            break;
        case Word::cpg:
            if (m_state.destination == Destination::fontTable && m_fonts.count(m_state.fontTableEntry))
                m_fonts[m_state.fontTableEntry].codepage = value;
            break;
        case Word::red:
            m_pendingColor.red = std::clamp(value, 0, 255);
            break;
        case Word::green:
            m_pendingColor.green = std::clamp(value, 0, 255);
            break;
        case Word::blue:
            m_pendingColor.blue = std::clamp(value, 0, 255);
            break;
        case Word::plain:
            m_state.fontIndex.reset();
            m_state.fontSize.reset();
            m_state.bold = false;
            m_state.italic = false;
            m_state.underline = 0;
            m_state.colorIndex.reset();
            break;
        case Word::pard:
            m_state.alignment.reset();
            break;
        case Word::fs:
            m_state.fontSize = value > 0 ? std::optional(value) : std::nullopt;
            break;
        case Word::b:
            m_state.bold = value != 0;
            break;
        case Word::i:
            m_state.italic = value != 0;
            break;
        case Word::ul:
            m_state.underline = value != 0 ? 1 : 0;
            break;
        case Word::ulnone:
            m_state.underline = 0;
            break;
        case Word::uldb:
            m_state.underline = 9;
            break;
        case Word::ulth:
            m_state.underline = 2;
            break;
        case Word::cf:
            m_state.colorIndex = hasParameter ? std::optional(value) : std::nullopt;
            break;
        case Word::ql:
            m_state.alignment = TextAlignment::left;
            break;
        case Word::qr:
            m_state.alignment = TextAlignment::right;
            break;
        case Word::qc:
            m_state.alignment = TextAlignment::center;
            break;
        case Word::qj:
            m_state.alignment = TextAlignment::justified;
            break;
        case Word::uc:
            m_state.unicodeSkip = std::clamp(value, 0, 16);
            break;
        default:
            break;
        }
    }

    // Text that a control word stands for.
    void textControl(const QString& text)
    {
        flushBytes();
        if (m_skipRemaining > 0) {
            --m_skipRemaining;
            return;
        }
        emitText(text);
    }

    void character(QChar c)
    {
        flushBytes();
        if (m_skipRemaining > 0) {
            --m_skipRemaining;
            return;
        }
        emitText(QString(c));
    }

    void byte(char value)
    {
        if (m_skipRemaining > 0) {
            --m_skipRemaining;
            return;
        }
        m_pendingBytes += value;
    }

    void emitText(const QString& text)
    {
        switch (m_state.destination) {
        case Destination::text:
            m_chunk += text;
            break;
        case Destination::fieldInstruction:
            m_fields[m_state.field].instruction += text;
            break;
        case Destination::fontTable:
            fontTableText(text);
            break;
        case Destination::colorTable:
            if (text.contains(u';')) {
                if (m_pendingColor.red || m_pendingColor.green || m_pendingColor.blue)
                    m_colors.push_back(QColor(m_pendingColor.red.value_or(0),
                        m_pendingColor.green.value_or(0), m_pendingColor.blue.value_or(0)));
                else
                    m_colors.push_back(std::nullopt);
                m_pendingColor = {};
            }
            break;
        case Destination::skip:
            break;
        }
    }

    void fontTableText(const QString& text)
    {
        auto entry = m_fonts.find(m_state.fontTableEntry);
        if (entry == m_fonts.end() || entry->second.nameComplete)
            return;
        for (const QChar c : text) {
            if (c == u';') {
                entry->second.name = entry->second.name.trimmed();
                entry->second.nameComplete = true;
                return;
            }
            entry->second.name += c;
        }
    }

    int currentCodepage() const
    {
        // Font names in the table are in the code page of their own charset.
        const FontEntry* entry = nullptr;
        if (m_state.destination == Destination::fontTable) {
            const auto found = m_fonts.find(m_state.fontTableEntry);
            entry = found == m_fonts.end() ? nullptr : &found->second;
        } else {
            entry = currentFontEntry();
        }
        if (entry) {
            if (entry->codepage > 0)
                return entry->codepage;
            if (const int codepage = codepageOfCharset(entry->charset))
                return codepage;
        }
        return m_codepage;
    }

    const FontEntry* currentFontEntry() const
    {
        const std::optional<int> index = m_state.fontIndex ? m_state.fontIndex : m_defaultFont;
        if (!index)
            return nullptr;
        const auto found = m_fonts.find(*index);
        if (found == m_fonts.end() || found->second.name.trimmed().isEmpty())
            return nullptr;
        return &found->second;
    }

    void flushBytes()
    {
        if (m_pendingBytes.isEmpty())
            return;
        const QByteArray bytes = std::exchange(m_pendingBytes, {});
        emitText(decode(bytes, currentCodepage()));
    }

    QString decode(const QByteArray& bytes, int codepage)
    {
        UConverter* converter = converterFor(codepage);
        if (!converter)
            converter = converterFor(defaultCodepage);
        if (!converter)
            return QString::fromLatin1(bytes);
        ucnv_reset(converter);
        QString result(bytes.size() * 2 + 2, Qt::Uninitialized);
        UErrorCode status = U_ZERO_ERROR;
        const int32_t length = ucnv_toUChars(converter, reinterpret_cast<UChar*>(result.data()),
            int32_t(result.size()), bytes.constData(), int32_t(bytes.size()), &status);
        if (U_FAILURE(status))
            return QString::fromLatin1(bytes);
        result.truncate(length);
        return result;
    }

    UConverter* converterFor(int codepage)
    {
        auto found = m_converters.find(codepage);
        if (found == m_converters.end())
            found = m_converters.emplace(codepage, openConverter(codepage)).first;
        return found->second.get();
    }

    void flushText()
    {
        flushBytes();
        if (m_chunk.isEmpty())
            return;
        m_result.append(std::exchange(m_chunk, {}), currentAttributes());
    }

    AttributeDictionary currentAttributes() const
    {
        AttributeDictionary attributes;
        const FontEntry* entry = currentFontEntry();
        if (entry || m_state.fontSize || m_state.bold || m_state.italic) {
            const double size = m_state.fontSize ? *m_state.fontSize / 2.0 : 12.0;
            quint32 added = 0;
            if (m_state.bold)
                added |= boldTrait;
            if (m_state.italic)
                added |= italicTrait;
            Font font;
            if (entry) {
                font = sharedFont(entry->name, added);
                font.pointSize = size;
            } else {
                font = Font::systemFont(size);
                if ((font.symbolicTraits | added) != font.symbolicTraits)
                    font = Font::withFamily(font.familyName, size, font.symbolicTraits | added);
            }
            attributes.set(AttributeKey::font, font);
        }
        if (m_state.underline != 0)
            attributes.set(AttributeKey::underlineStyle, m_state.underline);
        if (m_state.colorIndex && *m_state.colorIndex >= 0
            && std::size_t(*m_state.colorIndex) < m_colors.size()) {
            if (const auto& color = m_colors[*m_state.colorIndex])
                attributes.set(AttributeKey::foregroundColor, *color);
        }
        if (m_state.alignment)
            attributes.set(AttributeKey::paragraphStyle, ParagraphStyle { *m_state.alignment });
        if (m_state.link)
            attributes.set(AttributeKey::link, *m_state.link);
        return attributes;
    }

    static bool isLetter(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
    static bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

    struct PendingColor {
        std::optional<int> red;
        std::optional<int> green;
        std::optional<int> blue;
    };

    QStringView m_input;
    bool m_highCharactersAreBytes = false;
    qsizetype m_position = 0;
    bool m_finished = false;
    GroupState m_state;
    std::vector<GroupState> m_stack;
    int m_skipRemaining = 0;
    int m_codepage = defaultCodepage;
    std::optional<int> m_defaultFont;
    std::map<int, FontEntry> m_fonts;
    std::vector<std::optional<QColor>> m_colors;
    PendingColor m_pendingColor;
    struct Field {
        QString instruction;
        // Set at the field's first result: its link, if it has one.
        std::optional<std::optional<AttributeValue>> link;
    };

    std::vector<Field> m_fields;
    QString m_chunk;
    QByteArray m_pendingBytes;
    std::map<int, Converter> m_converters;
    AttributedString m_result;
};

// writeRTF writes a text as a header, a table of the fonts its runs use and
// one group a run, each group's words no more than a font, its size and bold
// or italic: most titles are such texts, of one run or a few. This reads
// exactly that form, giving what the reader gives, without its machinery;
// anything else (colours, underlines, links, paragraph styles, other
// writers' headers) answers nothing and is left to the reader.
std::optional<AttributedString> readCommonRTF(QStringView rtf)
{
    QStringView rest = rtf;
    // An equality test of the leading characters: cheaper than startsWith,
    // which compares for order. The prefixes are literals, their lengths
    // known without a search for their ends.
    const auto take = [&rest]<std::size_t N>(const char16_t(&literal)[N]) {
        const QStringView prefix(literal, qsizetype(N - 1));
        if (rest.size() < prefix.size() || rest.first(prefix.size()) != prefix)
            return false;
        rest = rest.sliced(prefix.size());
        return true;
    };
    const auto isPlain = [](QChar c) {
        return c.unicode() >= 0x20 && c.unicode() < 0x7f && c != u'\\' && c != u'{' && c != u'}';
    };
    // A number of at most `most` digits without a leading zero (other than
    // zero itself, when `zero` allows it).
    const auto takeNumber = [&rest](int most, bool zero) -> std::optional<int> {
        int value = 0;
        qsizetype digits = 0;
        while (digits < rest.size() && digits <= most && rest[digits] >= u'0' && rest[digits] <= u'9')
            value = value * 10 + (rest[digits++].unicode() - u'0');
        if (digits == 0 || digits > most || (rest[0] == u'0' && (digits > 1 || !zero)))
            return std::nullopt;
        rest = rest.sliced(digits);
        return value;
    };
    if (!take(u"{\\rtf1\\ansi\\ansicpg1252\\uc1\n"))
        return std::nullopt;
    // Texts read one after another mostly name the same few fonts.
    thread_local std::vector<QString> fontNames;
    fontNames.clear();
    if (take(u"{\\fonttbl")) {
        while (take(u"{\\f")) {
            const std::optional<int> index = takeNumber(3, true);
            if (!index || *index != int(fontNames.size()) || !take(u"\\fnil\\fcharset0 "))
                return std::nullopt;
            const qsizetype end = rest.indexOf(u';');
            if (end < 0)
                return std::nullopt;
            const QStringView name = rest.first(end);
            if (!std::all_of(name.begin(), name.end(), isPlain))
                return std::nullopt;
            const QStringView trimmed = name.trimmed();
            if (trimmed.isEmpty())
                return std::nullopt;
            fontNames.push_back(trimmed.toString());
            rest = rest.sliced(end + 1);
            if (!take(u"}"))
                return std::nullopt;
        }
        if (fontNames.empty() || !take(u"}\n"))
            return std::nullopt;
    }
    // The attributes of the last run read, used again when the next one
    // (of this text or the next) has the same font, size and traits.
    struct LastRun {
        QString fontName;
        int halfPoints = 0;
        quint32 added = 0;
        AttributeDictionary attributes;
    };
    thread_local std::optional<LastRun> last;
    AttributedString result;
    QString text;
    while (take(u"{")) {
        AttributeDictionary attributes;
        if (take(u"\\f")) {
            const std::optional<int> index = takeNumber(3, true);
            if (!index || std::size_t(*index) >= fontNames.size() || !take(u"\\fs"))
                return std::nullopt;
            const std::optional<int> halfPoints = takeNumber(4, false);
            if (!halfPoints)
                return std::nullopt;
            quint32 added = 0;
            if (take(u"\\b"))
                added |= boldTrait;
            if (take(u"\\i"))
                added |= italicTrait;
            if (!take(u" "))
                return std::nullopt;
            const QString& fontName = fontNames[std::size_t(*index)];
            if (last && last->halfPoints == *halfPoints && last->added == added
                && last->fontName == fontName) {
                attributes = last->attributes;
            } else {
                Font font = sharedFont(fontName, added);
                font.pointSize = *halfPoints / 2.0;
                attributes.set(AttributeKey::font, font);
                last = LastRun { fontName, *halfPoints, added, attributes };
            }
        } else if (!fontNames.empty()) {
            // A run without a font follows no table; other words than a
            // font's are the reader's (the text below takes none).
            return std::nullopt;
        }
        text.clear();
        text.reserve(rest.size());
        while (true) {
            if (rest.isEmpty())
                return std::nullopt;
            const QChar c = rest[0];
            if (isPlain(c)) {
                qsizetype n = 1;
                while (n < rest.size() && isPlain(rest[n]))
                    ++n;
                text.append(rest.first(n));
                rest = rest.sliced(n);
                continue;
            }
            if (c == u'}') {
                rest = rest.sliced(1);
                break;
            }
            if (c != u'\\' || rest.size() < 2)
                return std::nullopt;
            const QChar next = rest[1];
            if (next == u'\\' || next == u'{' || next == u'}') {
                text.append(next);
                rest = rest.sliced(2);
            } else if (take(u"\\par\n")) {
                text.append(u'\n');
            } else if (take(u"\\tab ")) {
                text.append(u'\t');
            } else if (take(u"\\line ")) {
                text.append(QChar(0x2028));
            } else if (take(u"\\u")) {
                const bool negative = take(u"-");
                const std::optional<int> number = takeNumber(5, true);
                if (!number || !take(u"?"))
                    return std::nullopt;
                const int value = negative ? 65536 - *number : *number;
                // Surrogates are paired, or replaced, by the reader.
                if (value < 0x20 || value > 0xffff || QChar::isSurrogate(char32_t(value)))
                    return std::nullopt;
                text.append(QChar(char16_t(value)));
            } else {
                return std::nullopt;
            }
        }
        result.append(text, attributes);
    }
    if (!take(u"}") || !rest.isEmpty() || result.isEmpty())
        return std::nullopt;
    return result;
}

} // namespace

AttributedString readRTF(QStringView rtf)
{
    if (std::optional<AttributedString> common = readCommonRTF(rtf))
        return std::move(*common);
    return Reader(rtf, false).read();
}

AttributedString readRTFInFull(QStringView rtf)
{
    return Reader(rtf, false).read();
}

AttributedString readRTF(const QByteArray& rtf)
{
    const QString text = QString::fromLatin1(rtf);
    return Reader(text, true).read();
}

} // namespace vellumark
