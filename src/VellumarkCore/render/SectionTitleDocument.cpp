/*
 * Fills a QTextDocument with a section title, ready to be measured and painted by the header
 * drawing. The measuring device, margin, font and width are set before the text goes in, and each
 * run is then inserted with its own format.
 */
#include "VellumarkCore/render/SectionTitleDocument.h"

#include <VellumarkCore/layout/text/TypesetLine.h>
#include <VellumarkCore/render/DrawingContext.h>

#include <ReZerere/richtext/RichText.h>

#include <Platform/attributed/Font.h>

#include <QAbstractTextDocumentLayout>
#include <QTextCursor>
#include <QTextDocument>

namespace vellumark {

void fillSectionTitleDocument(
    QTextDocument& document, const RichText& title, const Color& textColor, bool keepLinks, double width)
{
    document.documentLayout()->setPaintDevice(const_cast<QPaintDevice*>(TypesetLine::measuringDevice()));
    document.setDocumentMargin(0);
    document.setDefaultFont(Font::systemFont().toQFont());
    // A header narrower than its padding gives a negative width, which Qt takes as no wrapping at
    // all; 0 keeps wrapping on.
    document.setTextWidth(std::max(0.0, width));
    const AttributedString text = title.attributedString(textColor.toQColor(), std::nullopt, false);
    QTextCursor cursor(&document);
    qsizetype start = 0;
    for (const AttributedString::Run& run : text.runs()) {
        QTextCharFormat format;
        if (const Font* font = run.attributes.get<Font>(AttributeKey::font))
            format.setFont(font->toQFont(), QTextCharFormat::FontPropertiesSpecifiedOnly);
        else
            format.setFont(Font::systemFont().toQFont(), QTextCharFormat::FontPropertiesSpecifiedOnly);
        // The given colour goes on each run, so the title keeps its contrast with the header
        // background.
        format.setForeground(textColor.toQColor());
        if (const qint64* underline = run.attributes.get<qint64>(AttributeKey::underlineStyle);
            underline && *underline)
            format.setFontUnderline(true);
        if (keepLinks) {
            const QUrl* url = run.attributes.get<QUrl>(AttributeKey::link);
            if (url && DrawingContext::isLinkableURL(*url)) {
                format.setAnchor(true);
                format.setAnchorHref(url->toString());
            }
        }
        // Runs carry only a length, so start adds up the lengths so far to find each run's text.
        cursor.insertText(text.string().mid(start, run.length), format);
        start += run.length;
    }
}

} // namespace vellumark
