/*
 * Converts attributed strings to Qt text documents and back. On the way in, each run becomes a
 * character format showing its font, underline, link and colour, with the whole attribute
 * dictionary stored beside them as a custom property. On the way out, that dictionary is the
 * starting point, and font, underline and link are corrected where the format no longer agrees.
 * Both directions need the same font scale, otherwise unchanged fonts would look edited.
 */
#include "VellumarkApp/textviews/AttributedTextDocument.h"

#include <QFont>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QVariant>

#include <algorithm>
#include <cmath>

Q_DECLARE_METATYPE(vellumark::AttributeDictionary)

namespace vellumark {

namespace {

// Writing and reading must use the same id, and no other custom property in these formats may
// share it.
constexpr int storedAttributesProperty = QTextFormat::UserProperty + 71;

// A positive scale turns points into whole pixels, at least 1: 13 points at 1.3 is 16.9, so 17
// pixels. Without a scale the font keeps the size toQFont gave it.
QFont qfontFor(const Font& font, TextDocumentFontScale scale)
{
    QFont qfont = font.toQFont();
    if (scale.pixelsPerPoint > 0 && font.pointSize > 0)
        qfont.setPixelSize(std::max(1, int(std::lround(font.pointSize * scale.pixelsPerPoint))));
    return qfont;
}

// Qt reports -1 for whichever size unit is not set, so fonts sized in pixels are compared by
// pixels and the others by points, with a small tolerance.
bool sameLook(const QFont& a, const QFont& b)
{
    return a.family() == b.family() && a.bold() == b.bold() && a.italic() == b.italic()
        && a.pixelSize() == b.pixelSize() && std::abs(a.pointSizeF() - b.pointSizeF()) < 0.01;
}

// Reverses the scaling, but not the rounding: 17 pixels at 1.3 gives about 13.08 points, not 13.
// That is why callers keep a stored font while it still looks the same.
Font fontFromQFont(const QFont& qfont, TextDocumentFontScale scale)
{
    quint32 traits = 0;
    if (qfont.bold())
        traits |= boldTrait;
    if (qfont.italic())
        traits |= italicTrait;
    double size = qfont.pointSizeF();
    if (scale.pixelsPerPoint > 0 && qfont.pixelSize() > 0)
        size = qfont.pixelSize() / scale.pixelsPerPoint;
    if (size <= 0)
        size = Font::systemFont().pointSize;
    return Font::withFamily(qfont.family(), size, traits);
}

// A value of another type gives an empty string, which callers treat as no link.
QString linkText(const AttributeValue& value)
{
    if (const QUrl* url = std::get_if<QUrl>(&value))
        return url->toString();
    if (const QString* text = std::get_if<QString>(&value))
        return *text;
    return {};
}

} // namespace

QTextCharFormat charFormatForAttributes(const AttributeDictionary& attributes, TextDocumentFontScale scale)
{
    QTextCharFormat format;
    const Font* font = attributes.get<Font>(AttributeKey::font);
    const QFont qfont = qfontFor(font ? *font : Font::systemFont(), scale);
    format.setFont(qfont, QTextCharFormat::FontPropertiesAll);
    if (const qint64* underline = attributes.get<qint64>(AttributeKey::underlineStyle);
        underline && *underline)
        format.setFontUnderline(true);
    if (const AttributeValue* link = attributes.value(AttributeKey::link)) {
        const QString href = linkText(*link);
        if (!href.isEmpty()) {
            format.setAnchor(true);
            format.setAnchorHref(href);
        }
    }
    if (const QColor* color = attributes.get<QColor>(AttributeKey::foregroundColor))
        format.setForeground(*color);
    // Keeps attributes that have no counterpart in the format, and exact values such as an
    // unrounded font size, for the way back.
    format.setProperty(storedAttributesProperty, QVariant::fromValue(attributes));
    return format;
}

AttributeDictionary attributesForCharFormat(const QTextCharFormat& format, TextDocumentFontScale scale)
{
    AttributeDictionary attributes;
    const QVariant stored = format.property(storedAttributesProperty);
    if (stored.canConvert<AttributeDictionary>())
        attributes = stored.value<AttributeDictionary>();

    // The font as shown wins; the stored one is kept while it still looks the same.
    const QFont shown = format.font();
    const Font* storedFont = attributes.get<Font>(AttributeKey::font);
    if (!storedFont || !sameLook(qfontFor(*storedFont, scale), shown)) {
        // Text without a font attribute is shown in the system font, so finding that look again
        // must not add a font attribute.
        const bool wasDefault = !storedFont && sameLook(qfontFor(Font::systemFont(), scale), shown);
        if (!wasDefault)
            attributes.set(AttributeKey::font, fontFromQFont(shown, scale));
    }

    const qint64* underline = attributes.get<qint64>(AttributeKey::underlineStyle);
    if (format.fontUnderline()) {
        // A stored nonzero style is kept as it is; 1 is written only where the underline is new.
        // Without an underline the key goes, even if it held 0.
        if (!underline || !*underline)
            attributes.set(AttributeKey::underlineStyle, qint64(1));
    } else if (underline) {
        attributes.remove(AttributeKey::underlineStyle);
    }

    const AttributeValue* link = attributes.value(AttributeKey::link);
    if (format.isAnchor() && !format.anchorHref().isEmpty()) {
        // Comparing as text keeps an unchanged link in its stored type, string or URL; a changed
        // one becomes a URL.
        if (!link || linkText(*link) != format.anchorHref())
            attributes.set(AttributeKey::link, QUrl(format.anchorHref()));
    } else if (link) {
        attributes.remove(AttributeKey::link);
    }
    return attributes;
}

void setAttributedStringOfDocument(
    QTextDocument& document, const AttributedString& text, TextDocumentFontScale scale)
{
    // Leaves one empty block, so the first paragraph needs no insertBlock.
    document.clear();
    QTextCursor cursor(&document);
    const QString& string = text.string();
    qsizetype start = 0;
    QTextCharFormat format;
    for (const AttributedString::Run& run : text.runs()) {
        format = charFormatForAttributes(run.attributes, scale);
        const QStringView piece = QStringView(string).mid(start, run.length);
        qsizetype from = 0;
        for (qsizetype i = 0; i < piece.size(); ++i) {
            // Each break ends a block instead of being inserted as text. In "ab\ncd", "ab" is
            // inserted, a block is opened, from becomes 3, and "cd" follows after the loop.
            if (piece[i] != u'\n' && piece[i] != QChar::ParagraphSeparator)
                continue;
            if (i > from)
                cursor.insertText(piece.mid(from, i - from).toString(), format);
            // The run's format also becomes the new block's character format, which is all an
            // empty paragraph has to carry its attributes.
            cursor.insertBlock(QTextBlockFormat(), format);
            from = i + 1;
        }
        if (from < piece.size())
            cursor.insertText(piece.mid(from).toString(), format);
        start += run.length;
    }
    // An empty text keeps the attributes for typing.
    if (text.isEmpty())
        cursor.setBlockCharFormat(charFormatForAttributes(AttributeDictionary(), scale));
    cursor.setCharFormat(format);
}

// Writes a break before each block but the first, so a document with one empty block gives an
// empty string. Both kinds of break accepted on input come back as a newline.
AttributedString attributedStringOfDocument(const QTextDocument& document, TextDocumentFontScale scale)
{
    AttributedString result;
    AttributeDictionary last;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // A paragraph break carries the attributes of the text before it.
        if (block != document.begin())
            result.append(QStringLiteral("\n"), last);
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            last = attributesForCharFormat(fragment.charFormat(), scale);
            result.append(fragment.text(), last);
        }
        // An empty block has no fragments, so its own character format supplies the attributes for
        // the break that follows it.
        if (block.begin().atEnd())
            last = attributesForCharFormat(block.charFormat(), scale);
    }
    return result;
}

} // namespace vellumark
