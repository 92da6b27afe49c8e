/*
 * Turns counts, lists and attributed text into strings for the details labels, and derives the
 * colours those views draw with. The locale functions ask for the user's preferred locale on each
 * call, and those that use ICU fall back to a simpler form when it reports an error. Rich text is
 * built run by run: the characters are escaped first and the tags added around them, so that
 * nothing typed in a title is read as markup.
 */
#include "VellumarkCoreUI/details/DetailsText.h"

#include <ReZerere/localization/IcuBridge.h>
#include <ReZerere/localization/Locale.h>
#include <ReZerere/localization/PositionalFormat.h>
#include <ReZerere/localization/StringsBundle.h>

#include <QPalette>

#include <unicode/listformatter.h>
#include <unicode/numberformatter.h>
#include <unicode/plurrule.h>

#include <memory>
#include <vector>

namespace vellumark {

namespace {

// If ICU has no rules to give, the English ones for whole numbers stand in: 1 is "one", while 0
// and 2 are "other".
QString pluralCategory(const icu::Locale& locale, std::int64_t count)
{
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::PluralRules> rules(icu::PluralRules::forLocale(locale, status));
    if (U_FAILURE(status) || !rules)
        return count == 1 ? QStringLiteral("one") : QStringLiteral("other");
    return toQString(rules->select(double(count)));
}

} // namespace

// Tries the translated text first, then the key as its own format. If the arguments do not fit the
// key either, the key comes back unfilled.
QString localizedMainFormat(const QString& key, const QList<FormattableArgument>& arguments)
{
    const Locale locale = Locale::qv_getUserPreferred();
    if (const std::optional<QString> filled
        = formatWithArguments(localizedMainString(key), arguments, locale))
        return *filled;
    return formatWithArguments(key, arguments, locale).value_or(key);
}

// Both ICU calls share one status, and the second does nothing after a failure of the first, so a
// single check is enough. The fallback has no grouping: 1234567 stays "1234567".
QString localizedWholeNumber(std::int64_t number)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString text
        = icu::number::NumberFormatter::withLocale(toIcuLocale(Locale::qv_getUserPreferred()))
              .formatInt(number, status)
              .toString(status);
    return U_FAILURE(status) ? QString::number(number) : toQString(text);
}

QString localizedCountPhrase(
    const QString& key, std::int64_t count, const QString& englishOne, const QString& englishOther)
{
    const QString category = pluralCategory(toIcuLocale(Locale::qv_getUserPreferred()), count);
    const QString tableKey = key + u'|' + category;
    QString format = StringsBundle::main().localizedString(tableKey, QString(), std::nullopt);
    // A lookup that returns the key itself counts as a missing entry. The category is then worked
    // out again for English, because the user's locale may use one that the two English forms
    // lack: in Polish 3 is "few", which has to become "other" here.
    if (format == tableKey) {
        const bool one = pluralCategory(icu::Locale::getEnglish(), count) == u"one";
        format = one ? englishOne : englishOther;
    }
    return QString(format).replace(QStringLiteral("%lld"), localizedWholeNumber(count));
}

// ICU reads the parts from one contiguous array, hence the copy into a vector. Should it fail, the
// parts are joined with commas alone, as in "a, b, c".
QString localizedConjunctionList(const QStringList& parts)
{
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::ListFormatter> formatter(icu::ListFormatter::createInstance(
        toIcuLocale(Locale::qv_getUserPreferred()), ULISTFMT_TYPE_AND, ULISTFMT_WIDTH_WIDE, status));
    if (U_FAILURE(status) || !formatter)
        return parts.join(QStringLiteral(", "));
    std::vector<icu::UnicodeString> items;
    items.reserve(size_t(parts.size()));
    for (const QString& part : parts)
        items.push_back(toUnicodeString(part));
    icu::UnicodeString joined;
    formatter->format(items.data(), int32_t(items.size()), joined, status);
    return U_FAILURE(status) ? parts.join(QStringLiteral(", ")) : toQString(joined);
}

QString htmlEscapedLines(const QString& plain)
{
    // Escaping comes first, or the "<br>" tags added below would be escaped too.
    QString html = plain.toHtmlEscaped();
    // The pair goes before its single characters; otherwise "a\r\nb" would get two breaks instead
    // of one.
    html.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
    html.replace(u'\n', QStringLiteral("<br>"));
    html.replace(u'\r', QStringLiteral("<br>"));
    html.replace(QChar::LineSeparator, QStringLiteral("<br>"));
    html.replace(QChar::ParagraphSeparator, QStringLiteral("<br>"));
    // An attachment has no picture here; its placeholder would draw as a glyph.
    html.remove(QChar::ObjectReplacementCharacter);
    // Frame marks of a rich text document's structure draw as glyphs too.
    html.remove(QChar(0xfdd0));
    html.remove(QChar(0xfdd1));
    return html;
}

// Each run is wrapped from the inside out: bold, then italic, then link or underline. A bold
// italic link on "x" becomes an anchor around <i><b>x</b></i>, so the tags of a run are closed
// before the next run starts.
QString htmlOfAttributedString(const AttributedString& text)
{
    QString html;
    text.enumerateAttributes(
        text.wholeRange(), [&](const AttributeDictionary& attributes, TextRange range, bool&) {
            QString piece = htmlEscapedLines(text.string().mid(range.start, range.length()));
            if (const Font* font = attributes.get<Font>(AttributeKey::font)) {
                if (font->isBold())
                    piece = QStringLiteral("<b>") + piece + QStringLiteral("</b>");
                if (font->isItalic())
                    piece = QStringLiteral("<i>") + piece + QStringLiteral("</i>");
            }
            std::optional<QUrl> link;
            // The link attribute may hold a URL or its spelling as a string; both are accepted.
            if (const QUrl* url = attributes.get<QUrl>(AttributeKey::link))
                link = *url;
            else if (const QString* spelled = attributes.get<QString>(AttributeKey::link))
                link = QUrl(*spelled);
            const qint64* underline = attributes.get<qint64>(AttributeKey::underlineStyle);
            if (link) {
                // The address is escaped as well, since a bare quote would end the href early. A
                // linked run skips the underline branch because the anchor already draws one.
                piece = QStringLiteral("<a href=\"") + link->toString(QUrl::FullyEncoded).toHtmlEscaped()
                    + QStringLiteral("\" style=\"text-decoration: underline\">") + piece
                    + QStringLiteral("</a>");
            } else if (underline && *underline != 0) {
                piece = QStringLiteral("<u>") + piece + QStringLiteral("</u>");
            }
            html += piece;
        });
    return html;
}

QString htmlOfHyperlinkedText(const HyperlinkedText& text)
{
    return htmlOfAttributedString(text.attributedString());
}

// Only the alpha is replaced, so the colour follows the palette's text colour and blends with
// whatever lies behind it.
QColor secondaryLabelColor(const QPalette& palette)
{
    QColor color = palette.color(QPalette::WindowText);
    color.setAlphaF(0.5F);
    return color;
}

QColor quaternaryFillColor(const QPalette& palette)
{
    QColor color = palette.color(QPalette::WindowText);
    color.setAlphaF(0.1F);
    return color;
}

// The palette matters only when the choice has no colour of its own.
QColor entryColor(const ColorChoice& choice, const QPalette& palette)
{
    if (const std::optional<QColor> color = choice.nsColor())
        return *color;
    return secondaryLabelColor(palette);
}

} // namespace vellumark
