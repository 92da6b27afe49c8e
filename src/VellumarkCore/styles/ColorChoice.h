#pragma once

#include <Platform/geometry/Color.h>

#include <QColor>
#include <QHashFunctions>
#include <QList>
#include <QString>

#include <initializer_list>
#include <optional>

namespace vellumark {

// A style colour: a specific colour, or automatic, which lets the system
// pick one from what lies behind it. Has no text form of its own; documents
// store it through the colour attributes.
class ColorChoice {
public:
    // Opaque white: what an automatic colour gives where a colour is needed.
    static constexpr Color autoReplacement = Color::sRGB(1, 1, 1);
    static inline const QString autoKeyword = QStringLiteral("auto");

    // Automatic.
    constexpr ColorChoice() = default;

    static constexpr ColorChoice automatic() { return ColorChoice(); }
    static constexpr ColorChoice color(const Color& color) { return ColorChoice(color); }
    static ColorChoice fromQColor(const QColor& color);

    constexpr bool hasColor() const { return m_color.has_value(); }
    constexpr bool isAuto() const { return !m_color.has_value(); }
    // The colour; white for automatic.
    constexpr Color cgColor() const { return m_color.value_or(autoReplacement); }
    // Makes this the specific colour.
    void setCGColor(const Color& color) { m_color = color; }
    // The specific colour for drawing; nothing for automatic.
    std::optional<QColor> nsColor() const;
    // The specific colour, nothing for automatic.
    constexpr const std::optional<Color>& specificColor() const { return m_color; }

    constexpr bool operator==(const ColorChoice&) const = default;

private:
    constexpr explicit ColorChoice(const Color& color)
        : m_color(color)
    {
    }

    std::optional<Color> m_color;
};

// Appends the specific colours among the choices, in order; automatic and
// absent choices add nothing. Styles list their colours through this.
inline void appendSpecificColors(
    QList<Color>& colors, std::initializer_list<std::optional<ColorChoice>> choices)
{
    for (const std::optional<ColorChoice>& choice : choices) {
        if (choice && choice->specificColor())
            colors.append(*choice->specificColor());
    }
}

size_t qHash(const ColorChoice& choice, size_t seed = 0) noexcept;

} // namespace vellumark
