#pragma once

#include <Platform/attributed/AttributedString.h>

class QTextCharFormat;
class QTextDocument;

namespace vellumark {

// How the fonts of an attributed string are sized in a text document: at
// their point size, or (for text over a magnified canvas, whose points are
// layout points) at pointSize × pixelsPerPoint pixels.
struct TextDocumentFontScale {
    double pixelsPerPoint = 0; // 0: point sizes

    bool operator==(const TextDocumentFontScale&) const = default;
};

// The character format showing the attributes. The attributes themselves ride
// along in a property, so that reading the text back keeps what the format
// cannot show (PostScript names, paragraph styles, links given as text).
QTextCharFormat charFormatForAttributes(const AttributeDictionary& attributes, TextDocumentFontScale scale);
// The attributes of a character format: font, link and underline as the
// format shows them now, everything else as it was stored.
AttributeDictionary attributesForCharFormat(const QTextCharFormat& format, TextDocumentFontScale scale);

// Replaces the document's contents; "\n" starts a new block.
void setAttributedStringOfDocument(
    QTextDocument& document, const AttributedString& text, TextDocumentFontScale scale);
// The document's contents, blocks separated by "\n".
AttributedString attributedStringOfDocument(const QTextDocument& document, TextDocumentFontScale scale);

} // namespace vellumark
