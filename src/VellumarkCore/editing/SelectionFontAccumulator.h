#pragma once

#include "VellumarkCore/editing/SelectionAttributeValue.h"

#include <Platform/attributed/Font.h>
#include <Platform/attributed/TextRange.h>

#include <QList>
#include <QString>

#include <optional>

namespace vellumark {

class AttributedString;
class RichText;

// The fonts of what is selected, gathered one font at a time: whether they
// differ, the first one, and their families, faces (font names) and sizes
// across the selection.
struct SelectionFontAccumulator {
    bool multiple = false;
    std::optional<Font> firstFont = std::nullopt;
    SelectionAttributeValue<QString> family = SelectionAttributeValue<QString>::noSelection();
    SelectionAttributeValue<QString> face = SelectionAttributeValue<QString>::noSelection();
    SelectionAttributeValue<double> size = SelectionAttributeValue<double>::noSelection();

    bool isEmpty() const { return !firstFont.has_value(); }

    // A font equal to the first one changes nothing; a font without a family
    // name leaves `family` as it was.
    void add(const Font& font);
    void addIfPresent(const std::optional<Font>& font);
    void addFonts(const QList<Font>& fonts);
    // Each distinct font of the text, in the order of first use.
    void addFontsOf(const RichText& text);
    // The fonts over the range (the whole text without one); an empty range
    // is an insertion point and adds the font of the character before it, or
    // of the first character at the start.
    void addFontsIn(const AttributedString& text, std::optional<TextRange> range = std::nullopt);

    bool operator==(const SelectionFontAccumulator&) const = default;
};

} // namespace vellumark
