/*
 * Converts style colours to and from QColor and hashes them for use in Qt's hash containers.
 */
#include <VellumarkCore/styles/ColorChoice.h>

namespace vellumark {

ColorChoice ColorChoice::fromQColor(const QColor& color)
{
    const QColor rgb = color.toRgb();
    return ColorChoice(Color::sRGB(rgb.redF(), rgb.greenF(), rgb.blueF(), rgb.alphaF()));
}

std::optional<QColor> ColorChoice::nsColor() const
{
    if (!m_color)
        return std::nullopt;
    return m_color->toQColor();
}

size_t qHash(const ColorChoice& choice, size_t seed) noexcept
{
    if (const auto& color = choice.specificColor()) {
        // The leading 0 or 1 keeps a specific colour's hash input apart from that of automatic.
        return qHashMulti(seed, 0, color->red, color->green, color->blue, color->alpha, int(color->space));
    }
    return qHashMulti(seed, 1);
}

} // namespace vellumark
