#pragma once

// Colours and fonts of style properties as XML attributes: a colour as
// "auto", or "color" (space name and components) with "srgb-hex" as a second,
// approximate form; a font as "face", "size" and "family".

#include <VellumarkCore/fileformat/DocumentElementAttributes.h>
#include <VellumarkCore/styles/ColorChoice.h>

#include <Platform/attributed/Font.h>
#include <Platform/geometry/Color.h>

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>

#include <cstdint>
#include <optional>

namespace vellumark {

// The colour spaces a colour text can name.
enum class StoredColorSpace : std::uint8_t {
    displayP3,
    sRGB,
    extendedGray,
    gray, // gamma 2.2
    extendedLinearGray,
    linearGray,
    acescgLinear,
    adobeRGB,
    dcip3,
    extendedLinearSRGB,
    extendedSRGB,
    cmyk,
    xyz,
    itur2020,
    itur709,
    // Not in the short-name table: written under its system name.
    linearSRGB,
};

struct ColorSpaceName {
    QString shortName;
    StoredColorSpace space;

    bool operator==(const ColorSpaceName&) const = default;
};

// The sixteen short names in table order. Writing takes the first row of a
// space ("displayP3", never "p3"); reading compares names ignoring case.
const QList<ColorSpaceName>& colorSpaceNames();

// The name a space goes by outside the table, and in log lines.
QString colorSpaceSystemName(StoredColorSpace space);
// The space with that exact system name.
std::optional<StoredColorSpace> colorSpaceWithSystemName(const QString& name);
// Components without alpha: 1 for greys, 4 for CMYK, 3 for the others.
int colorSpaceComponentCount(StoredColorSpace space);

// "sRGB 1.0 0.0 0.0 1.0": the space's name, then the components in that
// space, alpha last. Nothing for a colour with a component that is not finite.
std::optional<QString> encodeColorAttribute(const Color& color);
// The colour of a colour text, in sRGB (extended sRGB when it lies outside)
// or in the sRGB family space it names. Adobe RGB, DCI-P3, ACEScg, BT.709,
// BT.2020 and XYZ (D50) are converted relative colorimetrically, clipped to
// sRGB; CMYK by the plain formula, as no printing profile is at hand.
std::optional<Color> decodeColorAttribute(const std::optional<QString>& text);

using XMLAttributes = DocumentElementAttributes;

// "auto" alone, or "color" and "srgb-hex" when each can be made.
QMap<QString, QString> colorAttributes(const ColorChoice& choice);
// "auto" (whatever its value), else a readable "color", else a readable
// "srgb-hex", else nothing.
std::optional<ColorChoice> readColorAttributes(const XMLAttributes& attributes);

// "face" (the PostScript name), "size", and "family" when the font has one.
QMap<QString, QString> fontAttributes(const Font& font);
// The font "face" names at "size"; nothing unless both are there and the
// size is a number. The face is kept as named even when this machine lacks
// it; "family" only restores the family name that went with it.
std::optional<Font> readFontAttributes(const XMLAttributes& attributes);

} // namespace vellumark
