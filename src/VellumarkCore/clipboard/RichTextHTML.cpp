/*
 * Builds an HTML document from a rich text in one pass: paragraphs are walked in order, and the
 * attribute runs of each become escaped text, wrapped in a span for the font and an anchor for the
 * link. The two helpers return an empty string when a run has nothing to express, and the pass
 * then leaves that tag out.
 */
#include "VellumarkCore/clipboard/RichTextHTML.h"

#include <ReZerere/richtext/RichText.h>

#include <QStringList>
#include <QUrl>

namespace vellumark {

namespace {

// Bold at 12 points gives font-weight:bold;font-size:12.0pt, while a size of zero or less is left
// out.
QString runStyle(const Font& font)
{
    QStringList style;
    if (font.isBold())
        style.append(QStringLiteral("font-weight:bold"));
    if (font.isItalic())
        style.append(QStringLiteral("font-style:italic"));
    if (font.pointSize > 0)
        style.append(QStringLiteral("font-size:%1pt").arg(QString::number(font.pointSize, 'f', 1)));
    return style.join(QLatin1Char(';'));
}

// A link held as an address or as text; none for anything else.
QString linkTarget(const AttributeDictionary& attributes)
{
    if (const QUrl* url = attributes.get<QUrl>(AttributeKey::link))
        return url->toString(QUrl::FullyEncoded);
    if (const QString* text = attributes.get<QString>(AttributeKey::link))
        return QUrl(*text).toString(QUrl::FullyEncoded);
    return {};
}

} // namespace

QString richTextHTML(const RichText& text)
{
    QString html = QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"></head><body>\n");
    text.enumerateParagraphRanges([&](TextRange paragraph) {
        html += QStringLiteral("<p>");
        // Browsers collapse a paragraph without content, so the break keeps blank lines visible.
        if (paragraph.isEmpty())
            html += QStringLiteral("<br>");
        text.enumerateAttributeRanges(paragraph, [&](TextRange run, const AttributeDictionary& attributes) {
            // Escaping has to come before the tags are wrapped around the piece, or they would be
            // escaped as well.
            QString piece = text.string().mid(run.start, run.length()).toHtmlEscaped();
            // Style and piece go in through one arg call, so a %1 typed in the text is not taken
            // for a placeholder.
            if (const Font* font = attributes.get<Font>(AttributeKey::font))
                if (const QString style = runStyle(*font); !style.isEmpty())
                    piece = QStringLiteral("<span style=\"%1\">%2</span>").arg(style, piece);
            if (const QString target = linkTarget(attributes); !target.isEmpty())
                piece = QStringLiteral("<a href=\"%1\">%2</a>").arg(target.toHtmlEscaped(), piece);
            html += piece;
        });
        html += QStringLiteral("</p>\n");
    });
    html += QStringLiteral("</body></html>\n");
    return html;
}

} // namespace vellumark
