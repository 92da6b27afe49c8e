// RichText's drawing forms, import from editors, RTF, inline runs of the
// document format and the description of its runs.
#include <ReZerere/richtext/RichText.h>

#include <ReZerere/richtext/AttributedStringQueries.h>
#include <ReZerere/richtext/LineBreaks.h>

#include <Platform/attributed/RTFReader.h>
#include <Platform/attributed/RTFWriter.h>

#include <QGuiApplication>
#include <QLocale>
#include <QPalette>

#include <optional>
#include <utility>
#include <vector>

namespace vellumark {

namespace {

// The traits a run may keep for itself when its font is rebased, and those that inline attributes
// switch on.
constexpr quint32 boldAndItalic = boldTrait | italicTrait;

QColor controlAccentColor()
{
    // The palette belongs to a GUI application. With no application, or one without a GUI, the
    // cast gives null and a fixed colour is used.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return QGuiApplication::palette().color(QPalette::Highlight);
    return QColor(48, 140, 198);
}

// Every font run takes the base font, keeping only its own bold and italic.
void rebaseFonts(AttributedString& text, const Font& base)
{
    const quint32 baseTraits = base.symbolicTraits & ~boldAndItalic;
    std::vector<std::pair<TextRange, Font>> changes;
    text.enumerateAttribute(
        AttributeKey::font, text.wholeRange(), [&](const AttributeValue* value, TextRange run, bool&) {
            const Font* font = value ? std::get_if<Font>(value) : nullptr;
            if (!font) {
                // A run without a font gets the base font too, so afterwards the whole text has
                // one.
                changes.emplace_back(run, base);
                return;
            }
            // A bold run on a Helvetica 12 base asks for Helvetica 12 with the bold trait. If no
            // such variant can be made, it falls back to the plain base; a run with neither trait
            // takes the base directly.
            const quint32 wanted = baseTraits | (font->symbolicTraits & boldAndItalic);
            if (wanted == baseTraits)
                changes.emplace_back(run, base);
            else
                changes.emplace_back(run, base.withSymbolicTraits(wanted).value_or(base));
        });
    for (const auto& [run, font] : changes)
        text.addAttribute(AttributeKey::font, font, run);
}

// Shortest decimal form with at least one fractional digit: 12 gives "12.0".
QString pointSizeText(double size)
{
    QString text = QString::number(size, 'g', QLocale::FloatingPointShortest);
    // A size such as 12.5 already has its point, and an exponent must not get a suffix. The test
    // for "n" catches "nan" and "inf".
    if (!text.contains(u'.') && !text.contains(u'e') && !text.contains(u'n'))
        text += u".0";
    return text;
}

} // namespace

Font RichText::noteStorageFont()
{
    return Font::withFamily(QStringLiteral("Helvetica"), 12);
}

AttributedString RichText::attributedString(
    const QColor& usingColor, const std::optional<Font>& baseFont, bool highlightingLinks) const
{
    // Works on a copy, so this text keeps its context flag. The given colour replaces that flag
    // over the whole text first, and only then do link runs get the accent colour; in the other
    // order it would be painted over.
    AttributedString result = m_realContents;
    result.removeAttribute(AttributeKey::foregroundColorFromContext, result.wholeRange());
    result.addAttribute(AttributeKey::foregroundColor, usingColor, result.wholeRange());
    if (baseFont)
        rebaseFonts(result, *baseFont);
    if (highlightingLinks) {
        // The link ranges are gathered before any attribute is set, so the walk does not run over
        // runs that are changing.
        std::vector<TextRange> linked;
        result.enumerateAttribute(
            AttributeKey::link, result.wholeRange(), [&](const AttributeValue* value, TextRange run, bool&) {
                if (value)
                    linked.push_back(run);
            });
        const QColor accent = controlAccentColor();
        for (const TextRange& run : linked) {
            result.addAttribute(AttributeKey::foregroundColor, accent, run);
            result.addAttribute(AttributeKey::underlineStyle, qint64(1), run);
        }
    }
    return result;
}

namespace {

// The attributes of a text of one run as fromAttributedString leaves them
// without rebasing fonts. Texts read one after another mostly share them, so
// the last answer is kept.
AttributeDictionary storedSingleRunAttributes(const AttributeDictionary& attributes)
{
    // One entry per thread, so no lock is needed. The entry is used only if the incoming
    // attributes equal the ones it was made from.
    thread_local std::optional<std::pair<AttributeDictionary, AttributeDictionary>> last;
    if (last && last->first == attributes)
        return last->second;
    AttributeDictionary stored = attributes;
    stored.remove(AttributeKey::foregroundColor);
    stored.set(AttributeKey::foregroundColorFromContext, true);
    last.emplace(attributes, stored);
    return stored;
}

} // namespace

// Both paths drop the foreground colour, set the context flag and mark the styling as settled, so
// a change to one must be made to the other and to fromRTF.
RichText RichText::fromAttributedString(const AttributedString& text, bool standardizingFonts)
{
    if (!standardizingFonts && text.runs().size() == 1) {
        // One run needs no splitting or merging of runs.
        const AttributeDictionary& attributes = text.runs().first().attributes;
        RichText result;
        result.m_realContents = AttributedString(text.string(), storedSingleRunAttributes(attributes));
        result.m_indeterminateStyling = false;
        result.m_containsAnyHyperlinks = attributes.contains(AttributeKey::link);
        return result;
    }
    AttributedString contents = text;
    contents.removeAttribute(AttributeKey::foregroundColor, contents.wholeRange());
    // Has to be read before contents is moved into the result.
    const bool hasLinks = containsAnyLinks(contents);
    if (standardizingFonts)
        rebaseFonts(contents, noteStorageFont());
    contents.addAttribute(AttributeKey::foregroundColorFromContext, true, contents.wholeRange());
    RichText result;
    result.m_realContents = std::move(contents);
    result.m_indeterminateStyling = false;
    result.m_containsAnyHyperlinks = hasLinks;
    return result;
}

std::optional<QByteArray> RichText::toRTFData() const
{
    AttributedString contents = m_realContents;
    // The context flag is left out of the RTF, and fromRTF sets it again on reading.
    contents.removeAttribute(AttributeKey::foregroundColorFromContext, contents.wholeRange());
    return writeRTF(contents);
}

std::optional<QString> RichText::toRTFString() const
{
    const std::optional<QByteArray> data = toRTFData();
    if (!data)
        return std::nullopt;
    for (const char byte : *data) {
        // The string form is given only for pure ASCII data, where each byte maps to one
        // character. The cast matters where char is signed: bytes from 0x80 up would be negative
        // and pass the test.
        if (static_cast<unsigned char>(byte) >= 0x80)
            return std::nullopt;
    }
    return QString::fromLatin1(*data);
}

RichText RichText::fromRTF(const QString& rtf)
{
    AttributedString text = readRTF(QStringView(rtf));
    // No runs at all, as well as several, take the general path; first() below needs exactly one.
    if (text.runs().size() != 1)
        return fromAttributedString(text, false);
    // As fromAttributedString does for one run, but the run read takes its
    // stored attributes in place: no second run list is made.
    const AttributeDictionary& attributes = text.runs().first().attributes;
    RichText result;
    // Read before setAttributes, since attributes refers into the run that call rewrites.
    result.m_containsAnyHyperlinks = attributes.contains(AttributeKey::link);
    text.setAttributes(storedSingleRunAttributes(attributes), text.wholeRange());
    result.m_realContents = std::move(text);
    result.m_indeterminateStyling = false;
    return result;
}

void RichText::appendInParagraph(const QString& characters, const QList<InlineAttribute>& attributes)
{
    AttributeDictionary run { { AttributeKey::foregroundColorFromContext, true } };
    if (!isEmpty()) {
        run.merge(m_realContents.attributes(m_realContents.length() - 1));
        run.remove(AttributeKey::link);
    }
    const Font* runFont = run.get<Font>(AttributeKey::font);
    // Copied, because runFont points into the dictionary that is changed below. Text with no font
    // to carry on starts from the system font.
    const Font base = runFont ? *runFont : Font::systemFont();
    // Bold and italic start cleared, so after a bold run an empty list asks for plain text and a
    // list with just italic asks for italic alone.
    quint32 wanted = base.symbolicTraits & ~boldAndItalic;
    for (const InlineAttribute& attribute : attributes) {
        switch (attribute.kind) {
        case InlineAttribute::Kind::link:
            run.set(AttributeKey::link, attribute.url);
            m_containsAnyHyperlinks = true;
            break;
        case InlineAttribute::Kind::bold:
            wanted |= boldTrait;
            break;
        case InlineAttribute::Kind::italic:
            wanted |= italicTrait;
            break;
        }
    }
    Font font = base;
    if (wanted != base.symbolicTraits) {
        // If the font has no variant with the wanted traits, the new run keeps the carried font
        // unchanged.
        if (const std::optional<Font> changed = base.withSymbolicTraits(wanted))
            font = *changed;
    }
    run.set(AttributeKey::font, font);
    m_realContents.append(withLineBreaksAsSpaces(characters), run);
}

QString RichText::formattingDescription() const
{
    QString description;
    qsizetype position = 0;
    // Goes from run to run, as attributes also reports the extent of the run at position. "Hi" in
    // Helvetica 12 gives "{Helvetica:12.0/Hi}". Braces within the text are not escaped.
    while (position < m_realContents.length()) {
        TextRange run;
        const AttributeDictionary& attributes = m_realContents.attributes(position, &run);
        description += u'{';
        if (const Font* font = attributes.get<Font>(AttributeKey::font))
            description += font->postScriptName + u':' + pointSizeText(font->pointSize) + u'/';
        description += QStringView(string()).mid(run.start, run.length()) + u'}';
        // Moving on to the end of the run is what ends the loop; an empty text never enters it and
        // gives an empty description.
        position = run.end;
    }
    return description;
}

} // namespace vellumark
