#include <ReZerere/graphics/ColorUtilities.h>

#include <ReZerere/logging/Log.h>
#include <ReZerere/text/HexDigits.h>

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

namespace vellumark {

std::optional<QString> hexString(const Color& color, bool includeAlpha)
{
    const auto srgb = color.converted(ColorSpace::sRGB);
    if (!srgb) {
        logError(QStringLiteral("can't convert color!!"));
        return std::nullopt;
    }
    auto digits = [](double component) {
        return QStringLiteral("%1").arg(int(component * 255), 2, 16, QLatin1Char('0')).toUpper();
    };
    QString text = digits(srgb->red) + digits(srgb->green) + digits(srgb->blue);
    if (includeAlpha)
        text += digits(srgb->alpha);
    return text;
}

namespace {

double bits(std::uint64_t value, int shift, std::uint64_t mask, double divisor)
{
    return double((value >> shift) & mask) / divisor;
}

} // namespace

std::optional<HexComponents> parseHexComponents(const QString& text)
{
    const QString rest = text.startsWith(u'#') ? text.mid(1) : text;
    // Digits only: the unsigned reader would also take a sign, which then
    // counted as one of the digits.
    if (!std::all_of(rest.cbegin(), rest.cend(), [](QChar c) { return hexDigitValue(c).has_value(); }))
        return std::nullopt;
    const auto value = readUnsignedHex(rest);
    if (!value)
        return std::nullopt;
    switch (rest.size()) {
    case 3:
        return HexComponents { bits(*value, 8, 0xF, 15), bits(*value, 4, 0xF, 15), bits(*value, 0, 0xF, 15),
            1 };
    case 6:
        return HexComponents { bits(*value, 16, 0xFF, 255), bits(*value, 8, 0xFF, 255),
            bits(*value, 0, 0xFF, 255), 1 };
    case 8:
        return HexComponents { bits(*value, 24, 0xFF, 255), bits(*value, 16, 0xFF, 255),
            bits(*value, 8, 0xFF, 255), bits(*value, 0, 0xFF, 255) };
    default:
        return std::nullopt;
    }
}

std::optional<Color> fromHexString(const QString& text)
{
    const auto components = parseHexComponents(text);
    if (!components)
        return std::nullopt;
    return Color::sRGB(components->red, components->green, components->blue, components->alpha);
}

QString droppingFirst(const QString& text, qsizetype n)
{
    if (n <= 0)
        return text;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> characters(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status))
        return logErrorAndReturn([&] { return text.mid(n); }, QStringLiteral("no character iterator"));
    const icu::UnicodeString unicodeText(
        false, reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()));
    characters->setText(unicodeText);
    int32_t boundary = characters->first();
    for (qsizetype dropped = 0; dropped < n && boundary != icu::BreakIterator::DONE; ++dropped)
        boundary = characters->next();
    if (boundary == icu::BreakIterator::DONE)
        return {};
    return text.mid(boundary);
}

namespace {

double luminanceComponent(double c)
{
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double ratioOfLuminances(double a, double b)
{
    return (std::max(a, b) + 0.05) / (std::max(std::min(a, b), 0.0) + 0.05);
}

// The colour's own components when it is tagged sRGB, else its sRGB conversion.
std::optional<Color> sRGBComponents(const Color& color)
{
    if (color.space == ColorSpace::sRGB && std::isfinite(color.red) && std::isfinite(color.green)
        && std::isfinite(color.blue))
        return color;
    return color.converted(ColorSpace::sRGB);
}

// Picks `lighter` when the darker candidate reads worse on the colour (a tie
// keeps the darker one).
Color legibleChoice(const Color& color, double bias, const Color& lighter, double lighterLuminance,
    const Color& darker, double darkerLuminance, std::source_location where)
{
    const auto srgb = sRGBComponents(color);
    if (!srgb) {
        logError(QStringLiteral("failed to convert to srgb"), where);
        return SharedColors::black;
    }
    const double luminance = bias + relativeLuminance(srgb->red, srgb->green, srgb->blue);
    const double lighterRatio = ratioOfLuminances(luminance, lighterLuminance);
    const double darkerRatio = ratioOfLuminances(luminance, darkerLuminance);
    return darkerRatio < lighterRatio ? lighter : darker;
}

} // namespace

double relativeLuminance(double red, double green, double blue)
{
    return 0.2126 * luminanceComponent(red) + 0.7152 * luminanceComponent(green)
        + 0.0722 * luminanceComponent(blue);
}

double contrastRatio(const Color& a, const Color& b)
{
    const auto linearA = a.converted(ColorSpace::linearSRGB);
    const auto linearB = b.converted(ColorSpace::linearSRGB);
    if (!linearA || !linearB)
        return 0.5;
    auto luminance = [](const Color& c) { return 0.2126 * c.red + 0.7152 * c.green + 0.0722 * c.blue; };
    const double la = luminance(*linearA);
    const double lb = luminance(*linearB);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

bool hasSufficientContrast(const Color& color, const Color& other)
{
    return contrastRatio(color, other) >= minimumContrastRatio;
}

Color contrastingBlackOrWhite(const Color& color, double bias)
{
    return legibleChoice(color, bias, SharedColors::white, luminanceOfWhite, SharedColors::black, 0,
        std::source_location::current());
}

Color contrastingMidGray(const Color& color, double bias)
{
    return legibleChoice(color, bias, SharedColors::gray60, luminanceOfGray60, SharedColors::gray40,
        luminanceOfGray40, std::source_location::current());
}

Color mostContrasting(const Color& color, const QList<Color>& among)
{
    const Color* best = nullptr;
    double bestRatio = 0;
    for (const Color& candidate : among) {
        const double ratio = contrastRatio(color, candidate);
        if (!best || ratio > bestRatio) {
            best = &candidate;
            bestRatio = ratio;
        }
    }
    return best ? *best : SharedColors::black;
}

Color overlaid(const Color& base, const QList<Color>& overlays)
{
    const auto extendedBase = base.converted(ColorSpace::extendedSRGB);
    if (!extendedBase)
        return base;
    Color result = *extendedBase;
    for (const Color& overlay : overlays) {
        const auto extended = overlay.converted(ColorSpace::extendedSRGB);
        if (!extended)
            return base;
        const double a = extended->alpha;
        result.red = (1 - a) * result.red + a * extended->red;
        result.green = (1 - a) * result.green + a * extended->green;
        result.blue = (1 - a) * result.blue + a * extended->blue;
    }
    return result;
}

PaletteSortKey paletteSortKey(const Color& color)
{
    const auto srgb = color.converted(ColorSpace::sRGB);
    if (!srgb)
        return {};
    const double r = srgb->red, g = srgb->green, b = srgb->blue;
    const double maximum = std::max({ r, g, b });
    const double minimum = std::min({ r, g, b });
    const double delta = maximum - minimum;
    const double luma = 0.21 * r + 0.72 * g + 0.07 * b;
    if (maximum == 0 || delta / maximum < 0.1 || delta == 0)
        return { 0, luma };
    double hue;
    if (maximum == r)
        hue = (g - b) / delta;
    else if (maximum == g)
        hue = (b - r) / delta + 2;
    else
        hue = (r - g) / delta + 4;
    return { int(std::round(hue / 2)) + 1, luma };
}

} // namespace vellumark
