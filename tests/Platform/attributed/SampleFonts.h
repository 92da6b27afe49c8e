#pragma once

// Fonts and attribute dictionaries that the attributed-text tests share.

#include <Platform/attributed/AttributeDictionary.h>
#include <Platform/attributed/Font.h>

#include <QUrl>

namespace vellumark::test {

inline const Font helvetica = Font::withFamily(QStringLiteral("Helvetica"), 12);
inline const Font helveticaBold = Font::withFamily(QStringLiteral("Helvetica"), 12, boldTrait);
inline const QUrl exampleURL(QStringLiteral("https://example.com/"));

inline AttributeDictionary fontOnly(const Font& font)
{
    return { { AttributeKey::font, font } };
}

} // namespace vellumark::test
