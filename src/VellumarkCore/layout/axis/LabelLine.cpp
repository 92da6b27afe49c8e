/*
 * Turns a label string into a measured line by way of rich text, an attributed string and a
 * typeset line.
 */
#include "VellumarkCore/layout/axis/LabelLine.h"

#include <ReZerere/richtext/RichText.h>

namespace vellumark {

TextLine makeLabelLine(const QString& text, const Font& font)
{
    AttributedString line = RichText::fromString(text, font).attributedStringUsingCGFillColor();
    // Link ranges are gathered first and underlined afterwards, so the string does not change
    // while it is being enumerated.
    QList<TextRange> linked;
    line.enumerateAttribute(
        AttributeKey::link, line.wholeRange(), [&](const AttributeValue* value, TextRange range, bool&) {
            if (value)
                linked.append(range);
        });
    for (const TextRange range : linked)
        line.addAttribute(AttributeKey::underlineStyle, qint64(1), range);
    return TextLine::measuring(TypesetLine(line));
}

} // namespace vellumark
