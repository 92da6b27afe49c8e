#pragma once

#include "VellumarkCore/editing/SelectionFontAccumulator.h"

#include <Platform/attributed/Font.h>

#include <QString>

#include <functional>

namespace vellumark {

// A source of selected fonts: the selected timeline elements of an editing
// context, or the selected text of a rich-text view.
class FontChanging {
public:
    using FontTransformation = std::function<Font(const Font&)>;

    virtual ~FontChanging() = default;

    // Adds the fonts of the current selection.
    virtual void computeFontSelection(SelectionFontAccumulator& accumulator) const = 0;
    // Rewrites every font of the current selection, as one edit named by the
    // intent where the source edits a document.
    virtual void applyFontChange(const QString& intent, const FontTransformation& transformation) = 0;
};

// Holds a published font selection that a source can ask to be recomputed.
class FontSelectionOwner {
public:
    virtual ~FontSelectionOwner() = default;

    virtual void updateFontSelection(const FontChanging& source) = 0;
};

} // namespace vellumark
