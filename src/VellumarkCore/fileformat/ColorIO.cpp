/*
 * Turns colours and fonts into XML attributes and back. A colour is written in its own space, with
 * a hexadecimal form beside it. On reading, decodeColorAttribute looks up the space, parses the
 * numbers and completes a missing alpha, then hands the list to colorInSpace. That function keeps
 * sRGB components as they are, takes other spaces through linear light, or clips them to sRGB.
 * Writing and reading share the table in colorSpaceNames, so its row order and names shape both.
 */
#include <VellumarkCore/fileformat/ColorIO.h>

#include <VellumarkCore/fileformat/StoredNumbers.h>

#include <ReZerere/graphics/ColorUtilities.h>
#include <ReZerere/logging/Log.h>

#include <QColorSpace>
#include <QColorTransform>
#include <QPointF>
#include <QRgbaFloat32>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cmath>

namespace vellumark {
namespace {

using S = StoredColorSpace;

// Each name serves both the writer and the reader below. Changing one would leave the attribute in
// existing documents unread.
const QString autoAttribute = QStringLiteral("auto");
const QString colorAttribute = QStringLiteral("color");
const QString hexAttribute = QStringLiteral("srgb-hex");
const QString faceAttribute = QStringLiteral("face");
const QString sizeAttribute = QStringLiteral("size");
const QString familyAttribute = QStringLiteral("family");

// The sRGB transfer curve, mirrored through 0 for extended values.
double srgbLinearFromEncoded(double c)
{
    const double magnitude = std::abs(c);
    const double linear
        = magnitude <= 0.04045 ? magnitude / 12.92 : std::pow((magnitude + 0.055) / 1.055, 2.4);
    // The curve runs on the magnitude and gets its sign back here: -0.5 becomes about -0.214, as
    // 0.5 becomes 0.214. A power of a negative base with the exponent 2.4 would be NaN.
    return std::copysign(linear, c);
}

double unitClamped(double c)
{
    return std::clamp(c, 0.0, 1.0);
}

// Not mirrored like the curve above, as its caller clamps to 0…1 first. The straight part and the
// power part meet at 0.0031308, where both give about 0.04045.
double srgbEncodedFromLinear(double c)
{
    return c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1 / 2.4) - 0.055;
}

// The inverse of the BT.709 (and BT.2020) camera curve, for components in 0…1.
double bt709LinearFromEncoded(double c)
{
    const double v = unitClamped(c);
    // The straight part ends at 0.081, which is 0.018 in linear light; the power part takes over
    // there at about the same value.
    return v < 0.081 ? v / 4.5 : std::pow((v + 0.099) / 1.099, 1 / 0.45);
}

// Converted components miss 1 by rounding (floats in the colour transform,
// rounded matrix entries): white must stay white, also in the hexadecimal
// form, which cuts rather than rounds.
constexpr double convertedWhiteTolerance = 1e-5;

double clippedComponent(double c)
{
    // One-sided: 0.999995 becomes exactly 1 while 0.9999 stays, and nothing is snapped near black.
    return c >= 1 - convertedWhiteTolerance ? 1.0 : unitClamped(c);
}

// Linear light with sRGB primaries, clipped to sRGB.
Color clippedLinearIntoSRGB(double red, double green, double blue, double alpha)
{
    // Clamped before the curve, which is meant for 0…1, and snapped after it, so a white that
    // arrives as 0.9999999 leaves as exactly 1.
    const auto encoded = [](double c) { return clippedComponent(srgbEncodedFromLinear(unitClamped(c))); };
    return { encoded(red), encoded(green), encoded(blue), alpha, ColorSpace::sRGB };
}

// Callers keep the result in a function-local static, so each transform is built on first use and
// then reused for later colours.
QColorTransform transformToSRGB(const QColorSpace& space)
{
    return space.transformationToColorSpace(QColorSpace(QColorSpace::SRgb));
}

// Relative colorimetric: the space's white becomes sRGB's white and colours
// outside sRGB are clipped to it.
Color clippedIntoSRGB(const QColorTransform& toSRGB, double red, double green, double blue, double alpha)
{
    // Alpha does not go through the transform: an opaque 1 is passed in and the caller's alpha is
    // put on the result.
    const QRgbaFloat32 mapped = toSRGB.map(QRgbaFloat32 { float(red), float(green), float(blue), 1.0f });
    return { clippedComponent(mapped.r), clippedComponent(mapped.g), clippedComponent(mapped.b), alpha,
        ColorSpace::sRGB };
}

// Linear Display P3 to linear sRGB; both have the D65 white point.
constexpr std::array<std::array<double, 3>, 3> displayP3ToSRGB { {
    { 1.2249401762805598, -0.22494017628055996, 0.0 },
    { -0.04205695470968816, 1.042056954709688, 0.0 },
    { -0.019637554590334432, -0.07863604555063189, 1.0982736001409663 },
} };

// Sums of rounded matrix rows may miss 0 or 1 by a few units in the last
// place; such components still count as inside sRGB.
constexpr double gamutTolerance = 1e-9;

// A colour in linear light with sRGB primaries: sRGB when it fits, extended
// sRGB otherwise.
Color fromLinearSRGB(double red, double green, double blue, double alpha)
{
    const Color linear { red, green, blue, alpha, ColorSpace::linearSRGB };
    const Color extended = linear.converted(ColorSpace::extendedSRGB).value_or(linear);
    const auto inside = [](double c) { return c >= -gamutTolerance && c <= 1 + gamutTolerance; };
    // The fit is judged on the encoded components. A sum like 1.0000000000000002 counts as inside
    // and is clamped to 1. A component of 1.01 does not, and then the whole colour is returned
    // unclamped in extended sRGB.
    if (inside(extended.red) && inside(extended.green) && inside(extended.blue))
        return { unitClamped(extended.red), unitClamped(extended.green), unitClamped(extended.blue), alpha,
            ColorSpace::sRGB };
    return extended;
}

// Sorted so that "sRGB"'s components are kept exactly; the other spaces go
// through linear light.
std::optional<Color> colorInSpace(StoredColorSpace space, const QList<double>& c)
{
    // The list holds the space's components and then alpha. decodeColorAttribute makes sure of
    // that length, which is why the indexes below are used without a check.
    const double alpha = unitClamped(c.last());
    switch (space) {
    case S::sRGB:
        return Color { unitClamped(c[0]), unitClamped(c[1]), unitClamped(c[2]), alpha, ColorSpace::sRGB };
    case S::extendedSRGB:
        return Color { c[0], c[1], c[2], alpha, ColorSpace::extendedSRGB };
    case S::linearSRGB:
        return Color { unitClamped(c[0]), unitClamped(c[1]), unitClamped(c[2]), alpha,
            ColorSpace::linearSRGB };
    case S::extendedLinearSRGB:
        // The range stops one short of the end to leave alpha out of the test. Components within
        // 0…1 are kept exactly as linear sRGB, while one of 1.2 sends the colour through
        // fromLinearSRGB into extended sRGB.
        if (std::all_of(c.cbegin(), c.cend() - 1, [](double v) { return v >= 0 && v <= 1; }))
            return Color { c[0], c[1], c[2], alpha, ColorSpace::linearSRGB };
        return fromLinearSRGB(c[0], c[1], c[2], alpha);
    case S::displayP3: {
        std::array<double, 3> linear {};
        // The matrix holds for linear light, so the transfer curve has to be undone first. Display
        // P3 uses the same curve as sRGB.
        for (int i = 0; i < 3; ++i)
            linear[i] = srgbLinearFromEncoded(unitClamped(c[i]));
        std::array<double, 3> srgb {};
        // The rows sum to 1, so white stays white. Full P3 red gives about (1.225, -0.042, -0.020)
        // in linear light, which does not fit sRGB and ends in extended sRGB.
        for (int row = 0; row < 3; ++row)
            srgb[row] = displayP3ToSRGB[row][0] * linear[0] + displayP3ToSRGB[row][1] * linear[1]
                + displayP3ToSRGB[row][2] * linear[2];
        return fromLinearSRGB(srgb[0], srgb[1], srgb[2], alpha);
    }
    case S::gray: {
        // A plain power, not the sRGB curve, so the number shifts a little: 0.5 is about 0.218 in
        // linear light and comes out as about 0.504 in sRGB.
        const double level = std::pow(unitClamped(c[0]), 2.2);
        return fromLinearSRGB(level, level, level, alpha);
    }
    case S::extendedGray: {
        // Not clamped, so levels below 0 or above 1 pass through the mirrored curve and end in
        // extended sRGB.
        const double level = srgbLinearFromEncoded(c[0]);
        return fromLinearSRGB(level, level, level, alpha);
    }
    case S::linearGray: {
        const double level = unitClamped(c[0]);
        return fromLinearSRGB(level, level, level, alpha);
    }
    case S::extendedLinearGray:
        return fromLinearSRGB(c[0], c[0], c[0], alpha);
    case S::adobeRGB: {
        static const QColorTransform toSRGB = transformToSRGB(QColorSpace(QColorSpace::AdobeRgb));
        return clippedIntoSRGB(toSRGB, unitClamped(c[0]), unitClamped(c[1]), unitClamped(c[2]), alpha);
    }
    case S::dcip3: {
        // The cinema projector space: its own white, gamma 2.6.
        static const QColorTransform toSRGB
            = transformToSRGB(QColorSpace(QPointF(0.314, 0.351), QPointF(0.680, 0.320), QPointF(0.265, 0.690),
                QPointF(0.150, 0.060), QColorSpace::TransferFunction::Gamma, 2.6f));
        return clippedIntoSRGB(toSRGB, unitClamped(c[0]), unitClamped(c[1]), unitClamped(c[2]), alpha);
    }
    case S::acescgLinear: {
        // ACES AP1 primaries in linear light: their red lies beyond the
        // chromaticities a QColorSpace accepts, so the matrix to linear sRGB
        // (Bradford from the ACES white to D65) is written out here.
        const double red = 1.7050509927 * c[0] - 0.6217921207 * c[1] - 0.0832588720 * c[2];
        const double green = -0.1302564175 * c[0] + 1.1408047366 * c[1] - 0.0105483191 * c[2];
        const double blue = -0.0240033568 * c[0] - 0.1289689761 * c[1] + 1.1529723329 * c[2];
        return clippedLinearIntoSRGB(red, green, blue, alpha);
    }
    case S::itur709: {
        // Linear sRGB has the primaries and white point of BT.709. With the camera curve undone by
        // bt709LinearFromEncoded, the transform has just the sRGB curve left to apply.
        static const QColorTransform toSRGB = transformToSRGB(QColorSpace(QColorSpace::SRgbLinear));
        return clippedIntoSRGB(toSRGB, bt709LinearFromEncoded(c[0]), bt709LinearFromEncoded(c[1]),
            bt709LinearFromEncoded(c[2]), alpha);
    }
    case S::itur2020: {
        // The BT.709 curve over wider primaries, D65.
        static const QColorTransform toSRGB
            = transformToSRGB(QColorSpace(QPointF(0.3127, 0.3290), QPointF(0.708, 0.292),
                QPointF(0.170, 0.797), QPointF(0.131, 0.046), QColorSpace::TransferFunction::Linear));
        // The space above is declared linear, so the curve must come off before the components go
        // in.
        return clippedIntoSRGB(toSRGB, bt709LinearFromEncoded(c[0]), bt709LinearFromEncoded(c[1]),
            bt709LinearFromEncoded(c[2]), alpha);
    }
    case S::xyz: {
        // XYZ relative to the D50 white of colour profiles: the white
        // adapted to sRGB's (Bradford), then sRGB's own matrix.
        const double red = 3.1338561 * c[0] - 1.6168667 * c[1] - 0.4906146 * c[2];
        const double green = -0.9787684 * c[0] + 1.9161415 * c[1] + 0.0334540 * c[2];
        const double blue = 0.0719453 * c[0] - 0.2289914 * c[1] + 1.4052427 * c[2];
        return clippedLinearIntoSRGB(red, green, blue, alpha);
    }
    case S::cmyk: {
        // No printing profile is at hand: the plain formula, ink on white.
        const double key = 1 - unitClamped(c[3]);
        // Each ink takes away its share of the light and black scales what is left: cyan 0.2 with
        // black 0.5 gives red 0.8 × 0.5 = 0.4. With four inks, alpha is the fifth number.
        return Color { (1 - unitClamped(c[0])) * key, (1 - unitClamped(c[1])) * key,
            (1 - unitClamped(c[2])) * key, unitClamped(c[4]), ColorSpace::sRGB };
    }
    }
    // Each enumerator returns from the switch, so just a value outside the enumeration gets here.
    // As the switch has no default, compilers can warn when a new space lacks a case.
    logError(QStringLiteral("no conversion to sRGB for colorspace ") + colorSpaceSystemName(space));
    return std::nullopt;
}

StoredColorSpace spaceOf(ColorSpace space)
{
    switch (space) {
    case ColorSpace::sRGB:
        return S::sRGB;
    case ColorSpace::extendedSRGB:
        return S::extendedSRGB;
    case ColorSpace::linearSRGB:
        return S::linearSRGB;
    }
    return S::sRGB;
}

} // namespace

const QList<ColorSpaceName>& colorSpaceNames()
{
    // Built once, so the returned reference stays valid. "displayP3" must stay above "p3", since
    // lookups by space stop at the first row. A new space needs a row here and a case in
    // colorInSpace, and one in colorSpaceComponentCount unless it has three components.
    static const QList<ColorSpaceName> names {
        { QStringLiteral("displayP3"), S::displayP3 },
        { QStringLiteral("p3"), S::displayP3 },
        { QStringLiteral("sRGB"), S::sRGB },
        { QStringLiteral("extendedGray"), S::extendedGray },
        { QStringLiteral("gray"), S::gray },
        { QStringLiteral("extendedLinearGray"), S::extendedLinearGray },
        { QStringLiteral("linearGray"), S::linearGray },
        { QStringLiteral("acescgLinear"), S::acescgLinear },
        { QStringLiteral("adobeRGB"), S::adobeRGB },
        { QStringLiteral("dcip3"), S::dcip3 },
        { QStringLiteral("extendedLinearSRGB"), S::extendedLinearSRGB },
        { QStringLiteral("extendedSRGB"), S::extendedSRGB },
        { QStringLiteral("cmyk"), S::cmyk },
        { QStringLiteral("xyz"), S::xyz },
        { QStringLiteral("itur2020"), S::itur2020 },
        { QStringLiteral("itur709"), S::itur709 },
    };
    return names;
}

QString colorSpaceSystemName(StoredColorSpace space)
{
    // This space has no row, so it is answered before the search; otherwise its name would be
    // empty.
    if (space == S::linearSRGB)
        return QStringLiteral("linearSRGB");
    for (const ColorSpaceName& row : colorSpaceNames()) {
        if (row.space == space)
            return row.shortName;
    }
    return {};
}

std::optional<StoredColorSpace> colorSpaceWithSystemName(const QString& name)
{
    for (const ColorSpaceName& row : colorSpaceNames()) {
        // An exact comparison with the name of the space, not of the row. Both Display P3 rows
        // answer to "displayP3", so "p3" is not found here.
        if (colorSpaceSystemName(row.space) == name)
            return row.space;
    }
    if (name == colorSpaceSystemName(S::linearSRGB))
        return S::linearSRGB;
    return std::nullopt;
}

int colorSpaceComponentCount(StoredColorSpace space)
{
    switch (space) {
    case S::extendedGray:
    case S::gray:
    case S::extendedLinearGray:
    case S::linearGray:
        return 1;
    case S::cmyk:
        return 4;
    // Covers the RGB spaces and XYZ. The count must match what colorInSpace indexes, as
    // decodeColorAttribute checks the length of the list against it.
    default:
        return 3;
    }
}

std::optional<QString> encodeColorAttribute(const Color& color)
{
    const std::array<double, 4> components { color.red, color.green, color.blue, color.alpha };
    // A NaN or an infinity in one component, alpha included, gives up the whole text, and
    // colorAttributes then leaves "color" out.
    if (!std::all_of(components.cbegin(), components.cend(), [](double c) { return std::isfinite(c); }))
        return std::nullopt;
    const QString systemName = colorSpaceSystemName(spaceOf(color.space));
    // Starts as the system name, which is what remains for linear sRGB, as the loop finds no row
    // for it.
    QString token = systemName;
    for (const ColorSpaceName& row : colorSpaceNames()) {
        if (colorSpaceSystemName(row.space) == systemName) {
            token = row.shortName;
            break;
        }
    }
    QString text = token;
    for (const double component : components)
        text += u' ' + storedNumberText(component);
    return text;
}

std::optional<Color> decodeColorAttribute(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    const QStringList pieces = text->split(u' ', Qt::SkipEmptyParts);
    // Empty pieces are skipped, so repeated spaces do no harm. One piece would be a name without
    // numbers.
    if (pieces.size() < 2)
        return std::nullopt;

    const QString& spaceName = pieces.first();
    std::optional<StoredColorSpace> space;
    // Both sides are lowered, so "DISPLAYP3" and "P3" name the same space.
    const QString lowered = spaceName.toLower();
    for (const ColorSpaceName& row : colorSpaceNames()) {
        if (row.shortName.toLower() == lowered) {
            space = row.space;
            break;
        }
    }
    // This finds "linearSRGB", which the table lacks, and here letter case counts.
    if (!space)
        space = colorSpaceWithSystemName(spaceName);
    if (!space) {
        logError(QStringLiteral("unknown colorspace name ") + spaceName);
        return std::nullopt;
    }

    QList<double> numbers;
    numbers.reserve(pieces.size() - 1);
    for (qsizetype i = 1; i < pieces.size(); ++i) {
        const std::optional<double> number = parseStoredNumber(pieces[i]);
        if (!number)
            return std::nullopt;
        numbers.append(*number);
    }

    const int count = colorSpaceComponentCount(*space);
    // A colour without alpha is opaque: "gray 0.5" has one number for one component, so 1.0 is
    // added, while "gray 0.5 0.3" brings its alpha along. Either way the list then holds count + 1
    // numbers.
    if (numbers.size() == count) {
        numbers.append(1.0);
    } else if (numbers.size() != count + 1) {
        logError(QStringLiteral("wrong number of components (") + QString::number(numbers.size())
            + QStringLiteral(" for colorspace ") + colorSpaceSystemName(*space));
        return std::nullopt;
    }
    return colorInSpace(*space, numbers);
}

QMap<QString, QString> colorAttributes(const ColorChoice& choice)
{
    QMap<QString, QString> attributes;
    const std::optional<Color>& color = choice.specificColor();
    // Returns early so that "auto" stands alone; the reader tries it first and would ignore a
    // colour beside it.
    if (!color) {
        attributes.insert(autoAttribute, ColorChoice::autoKeyword);
        return attributes;
    }
    // The two forms are independent: when one cannot be made, the other is still written.
    if (const std::optional<QString> text = encodeColorAttribute(*color))
        attributes.insert(colorAttribute, *text);
    if (const std::optional<QString> hex = hexString(*color, true))
        attributes.insert(hexAttribute, *hex);
    return attributes;
}

std::optional<ColorChoice> readColorAttributes(const XMLAttributes& attributes)
{
    if (const auto it = attributes.constFind(autoAttribute); it != attributes.cend()) {
        // An unexpected value is logged but does not change the result.
        if (*it != ColorChoice::autoKeyword)
            logMessage(QStringLiteral("unexpected auto-color value ") + *it);
        return ColorChoice::automatic();
    }
    if (const auto it = attributes.constFind(colorAttribute); it != attributes.cend()) {
        // An unreadable text does not end the search. A colour in an unknown space can still be
        // had from the hexadecimal form below.
        if (const std::optional<Color> color = decodeColorAttribute(*it))
            return ColorChoice::color(*color);
    }
    if (const auto it = attributes.constFind(hexAttribute); it != attributes.cend()) {
        if (const std::optional<Color> color = fromHexString(*it))
            return ColorChoice::color(*color);
    }
    return std::nullopt;
}

QMap<QString, QString> fontAttributes(const Font& font)
{
    QMap<QString, QString> attributes;
    attributes.insert(faceAttribute, font.postScriptName);
    attributes.insert(sizeAttribute, storedNumberText(font.pointSize));
    // Leaving an empty family out loses nothing, as the reader treats an empty and an absent one
    // alike.
    if (!font.familyName.isEmpty())
        attributes.insert(familyAttribute, font.familyName);
    return attributes;
}

std::optional<Font> readFontAttributes(const XMLAttributes& attributes)
{
    const auto face = attributes.constFind(faceAttribute);
    const auto size = attributes.constFind(sizeAttribute);
    // An empty face counts as missing, since there would be no font to name.
    if (face == attributes.cend() || size == attributes.cend() || face->isEmpty())
        return std::nullopt;
    const std::optional<double> pointSize = parseStoredNumber(*size);
    if (!pointSize)
        return std::nullopt;
    // Fonts this machine lacks keep their names, so that saving the document
    // again does not rewrite them.
    Font font = Font::named(*face, *pointSize);
    // Set after Font::named, so that the stored family name replaces whatever that call put there.
    if (const QString family = attributes.value(familyAttribute); !family.isEmpty())
        font.familyName = family;
    return font;
}

} // namespace vellumark
