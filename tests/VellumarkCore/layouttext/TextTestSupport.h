#pragma once

#include "VellumarkCore/layout/text/TypesetLine.h"

#include <Platform/attributed/AttributedString.h>
#include <Platform/attributed/Font.h>
#include <ReZerere/richtext/RichText.h>

#include <QFontMetricsF>
#include <QUrl>

namespace vellumark::test {

// One pinned font, so that measurements hold on every machine the tests run on.
inline Font dejaVu(double size = 12, quint32 traits = 0)
{
    return Font::withFamily(QStringLiteral("DejaVu Sans"), size, traits);
}

inline QFontMetricsF metricsOf(const Font& font)
{
    return QFontMetricsF(font.toQFont(), TypesetLine::measuringDevice());
}

// Plain text in the pinned font, drawn in the colour of the context.
inline AttributedString plain(const QString& text, const Font& font = dejaVu())
{
    return AttributedString(text,
        AttributeDictionary {
            { AttributeKey::font, font }, { AttributeKey::foregroundColorFromContext, true } });
}

inline RichText richText(const QString& text, const Font& font = dejaVu())
{
    return RichText::fromMultilineString(text, font);
}

// before + linked + after, the link given as a URL or as plain text.
inline RichText linkedText(
    const QString& before, const QString& linked, const QString& after, const AttributeValue& link)
{
    AttributedString text = plain(before);
    AttributedString linkPart = plain(linked);
    linkPart.addAttribute(AttributeKey::link, link, linkPart.wholeRange());
    text.append(linkPart);
    text.append(plain(after));
    return RichText::fromAttributedString(text, false);
}

} // namespace vellumark::test
