#pragma once

#include <VellumarkCore/styles/ColorChoice.h>

#include <QHash>
#include <QString>
#include <QStringView>

#include <optional>

namespace vellumark {

// Colours typed or stored as text: CSS colour names, crayon names, "#" with
// three or six hexadecimal digits and, where the caller allows them, the
// words for automatic and none. Names ignore case, white space, "-" and "_".
struct ColorSyntax {
    // The colour choice a text names, or nothing: for "none" when allowed,
    // and for anything that names no colour.
    static std::optional<ColorChoice> fromString(QStringView text, bool allowingNone, bool allowingAuto);

    // "auto", or "#" and six upper-case hexadecimal digits (alpha dropped);
    // "?" for a colour with no sRGB form.
    static QString toString(const ColorChoice& choice);

    // A name lower-cased (locale-independently) without white space, "-" and "_".
    static QString normalizedName(QStringView name);

    // The 147 CSS Color Module Level 3 keywords, by normalised name.
    static const QHash<QString, Color>& cssColors();
    // The crayon colour list by normalised name. This platform has no system
    // colour list named "Crayons", so the table is empty.
    static const QHash<QString, Color>& crayonColors();
};

} // namespace vellumark
