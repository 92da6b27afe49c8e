/*
 * Turns a style's colours, fonts, number lists and texts into "property" elements and decodes the
 * attributes of one such element back into a key with a typed value. The four group writers all
 * end in writeProperty, so each property becomes one childless element. Decoding touches no style:
 * its result is handed to applyStoredProperty, which picks the setter by the kind of value held.
 */
#include <VellumarkCore/fileformat/StyleProperties.h>

#include <VellumarkCore/fileformat/ColorIO.h>
#include <VellumarkCore/fileformat/DocumentNamespaces.h>
#include <VellumarkCore/fileformat/StoredNumbers.h>

#include <ReZerere/logging/Log.h>

#include <algorithm>
#include <cmath>

namespace vellumark {
namespace {

const QString propertyElement = QStringLiteral("property");
const QString keyAttribute = QStringLiteral("key");
const QString pointsAttribute = QStringLiteral("points");
const QString valueAttribute = QStringLiteral("value");

} // namespace

namespace StylePropertyWriting {

void writeProperty(DocumentSaver& saver, const QString& key, QMap<QString, QString> attributes)
{
    // The map is taken by value, so the key joins a private copy. A "key" entry that the caller
    // had already put in would be replaced.
    attributes.insert(keyAttribute, key);
    saver.startElement(DocumentNamespaces::document, propertyElement, attributes);
    saver.endElement();
}

void writeColors(DocumentSaver& saver, const QMap<QString, ColorChoice>& colors)
{
    for (auto it = colors.cbegin(); it != colors.cend(); ++it)
        writeProperty(saver, it.key(), colorAttributes(it.value()));
}

void writeFonts(DocumentSaver& saver, const QMap<QString, Font>& fonts)
{
    for (auto it = fonts.cbegin(); it != fonts.cend(); ++it)
        writeProperty(saver, it.key(), fontAttributes(it.value()));
}

void writeNumbers(DocumentSaver& saver, const QMap<QString, QList<double>>& numbers)
{
    // An empty list passes the finiteness test, since all_of is true for no elements, and is
    // written like the others.
    for (auto it = numbers.cbegin(); it != numbers.cend(); ++it) {
        // Reading refuses such numbers and with them the whole file; the
        // property is better lost than the document.
        if (!std::all_of(it->cbegin(), it->cend(), [](double n) { return std::isfinite(n); })) {
            logSNO(QStringLiteral("not writing non-finite numbers of style property ") + it.key());
            continue;
        }
        writeProperty(saver, it.key(), { { pointsAttribute, formatNumberList(it.value()) } });
    }
}

void writeTexts(DocumentSaver& saver, const QMap<QString, QString>& texts)
{
    for (auto it = texts.cbegin(); it != texts.cend(); ++it)
        writeProperty(saver, it.key(), { { valueAttribute, it.value() } });
}

} // namespace StylePropertyWriting

bool isStylePropertyElement(const QString& namespaceURI, const QString& name)
{
    return name == propertyElement && namespaceURI == DocumentNamespaces::document;
}

std::variant<StoredPropertyValue, DocumentElementProblem> decodeStoredProperty(
    const DocumentElementReader::Attributes& attributes)
{
    const auto key = attributes.constFind(keyAttribute);
    if (key == attributes.cend())
        return DocumentElementProblem::missingRequiredAttribute(keyAttribute);
    StoredPropertyValue property { *key, {} };
    // The order of these tests decides what an element with several forms means: with both
    // "points" and "value" present, the numbers are taken and the text is never looked at.
    if (std::optional<Font> font = readFontAttributes(attributes)) {
        property.value = std::move(*font);
    } else if (std::optional<ColorChoice> color = readColorAttributes(attributes)) {
        property.value = *color;
    } else if (const auto points = attributes.constFind(pointsAttribute); points != attributes.cend()) {
        std::optional<QList<double>> numbers = parseNumberList(*points);
        // A malformed list refuses the element even when a "value" attribute is also present;
        // there is no falling back to the text.
        if (!numbers)
            return DocumentElementProblem::illegalAttributeValue(pointsAttribute, *points);
        property.value = std::move(*numbers);
    } else if (const auto value = attributes.constFind(valueAttribute); value != attributes.cend()) {
        property.value = *value;
    }
    // With no known form present the value is still std::monostate. That is not a problem to
    // report: applyStoredProperty finds no matching kind and leaves the style as it was.
    return property;
}

} // namespace vellumark
