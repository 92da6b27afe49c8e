/*
 * Folds the fonts of a selection into one running summary. The other methods find fonts in an
 * optional, a list, a rich text or a range of an attributed string, and hand each to add(), which
 * alone changes the fields. The first font added becomes the yardstick for later ones, so the
 * order of calls decides firstFont.
 */
#include "VellumarkCore/editing/SelectionFontAccumulator.h"

#include <Platform/attributed/AttributedString.h>
#include <ReZerere/richtext/RichText.h>

#include <algorithm>

namespace vellumark {

void SelectionFontAccumulator::add(const Font& font)
{
    if (firstFont) {
        // With fonts A, B, A the third call stops here, as A's values are already in; B had set
        // multiple, which stays set.
        if (*firstFont == font)
            return;
        multiple = true;
    } else {
        firstFont = font;
    }
    if (!font.familyName.isEmpty())
        family = family.adding(font.familyName);
    face = face.adding(font.postScriptName);
    size = size.adding(font.pointSize);
}

void SelectionFontAccumulator::addIfPresent(const std::optional<Font>& font)
{
    if (font)
        add(*font);
}

void SelectionFontAccumulator::addFonts(const QList<Font>& fonts)
{
    for (const Font& font : fonts)
        add(font);
}

void SelectionFontAccumulator::addFontsOf(const RichText& text)
{
    // Thousands of selected titles mostly use the first font met: such a
    // title adds nothing, and is read in place rather than listed.
    if (firstFont) {
        const QList<AttributedString::Run>& runs = text.attributedStringUsingCGFillColor().runs();
        // A run without a font counts as a match, since it has nothing to add.
        if (std::all_of(runs.cbegin(), runs.cend(), [this](const AttributedString::Run& run) {
                const Font* font = run.attributes.get<Font>(AttributeKey::font);
                return !font || *font == *firstFont;
            }))
            return;
    }
    addFonts(text.fontsInUse());
}

void SelectionFontAccumulator::addFontsIn(const AttributedString& text, std::optional<TextRange> range)
{
    const TextRange whole = range.value_or(text.wholeRange());
    if (whole.isEmpty()) {
        if (text.isEmpty())
            return;
        // A start past the end is pulled back: start 5 in a text of length 3 reads character 2.
        // The text isn't empty here, so the index exists.
        const qsizetype index = whole.start > 0 ? std::min(whole.start, text.length()) - 1 : 0;
        if (const Font* font = text.attributes(index).get<Font>(AttributeKey::font))
            add(*font);
        return;
    }
    text.enumerateAttribute(AttributeKey::font, whole, [this](const AttributeValue* value, TextRange, bool&) {
        if (value) {
            if (const Font* font = std::get_if<Font>(value))
                add(*font);
        }
    });
}

} // namespace vellumark
