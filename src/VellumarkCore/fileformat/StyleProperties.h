#pragma once

// The "property" elements of one style: key plus a colour, font, number
// list ("points") or text ("value"), written in the order colours, fonts,
// numbers, texts, each group sorted by key.

#include <VellumarkCore/fileformat/DocumentElementReader.h>
#include <VellumarkCore/fileformat/DocumentSaver.h>
#include <VellumarkCore/styles/StyleKeys.h>

#include <QList>
#include <QMap>
#include <QString>

#include <optional>
#include <variant>

namespace vellumark {

namespace StylePropertyWriting {

void writeProperty(DocumentSaver& saver, const QString& key, QMap<QString, QString> attributes);
void writeColors(DocumentSaver& saver, const QMap<QString, ColorChoice>& colors);
void writeFonts(DocumentSaver& saver, const QMap<QString, Font>& fonts);
void writeNumbers(DocumentSaver& saver, const QMap<QString, QList<double>>& numbers);
void writeTexts(DocumentSaver& saver, const QMap<QString, QString>& texts);

} // namespace StylePropertyWriting

// Writes the style's properties inside the style element the caller has
// started. Throws the saver's DocumentWritingError.
template <StyleContainer T> void writeStyleProperties(const T& style, DocumentSaver& saver)
{
    StylePropertyWriting::writeColors(saver, colorProperties(style));
    StylePropertyWriting::writeFonts(saver, fontProperties(style));
    StylePropertyWriting::writeNumbers(saver, numberProperties(style));
    StylePropertyWriting::writeTexts(saver, textProperties(style));
}

// What one "property" element carries, the first form present winning:
// a font, a colour, numbers, a text, or nothing usable.
struct StoredPropertyValue {
    QString key;
    std::variant<std::monostate, Font, ColorChoice, QList<double>, QString> value;
};

// The key and value of a "property" element's attributes, or the problem
// that refuses the element (no "key"; "points" that are not numbers).
std::variant<StoredPropertyValue, DocumentElementProblem> decodeStoredProperty(
    const DocumentElementReader::Attributes& attributes);

// Applies the value to the style under its stored key; unknown keys and
// values of another kind change nothing.
template <StyleContainer T> void applyStoredProperty(const StoredPropertyValue& property, T& style)
{
    if (const auto* font = std::get_if<Font>(&property.value))
        applyStoredFont(*font, property.key, style);
    else if (const auto* color = std::get_if<ColorChoice>(&property.value))
        applyStoredColor(*color, property.key, style);
    else if (const auto* numbers = std::get_if<QList<double>>(&property.value))
        applyStoredMetrics(*numbers, property.key, style);
    else if (const auto* text = std::get_if<QString>(&property.value))
        applyStoredString(*text, property.key, style);
}

// Whether a child element is a "property" of the document namespace.
bool isStylePropertyElement(const QString& namespaceURI, const QString& name);

} // namespace vellumark
