#pragma once

#include <ReZerere/values/Stringifiable.h>
#include <ReZerere/values/UserPickableEnum.h>

#include <Platform/geometry/Color.h>

#include <QHashFunctions>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

class QPainter;

namespace vellumark {

// How a gridline, divider, border or anchor line is drawn: solid, dotted or
// dashed with a width in quarter points, or not at all. Two styles are equal
// when their stored texts are.
struct GridlineStyle {
    enum class Kind : std::uint8_t { none, solid, dotted, dashed };

    Kind kind = Kind::none;
    // Quarter points; negative widths are kept as read. 0 for none.
    std::int64_t width = 0;

    static constexpr GridlineStyle none() { return {}; }
    static constexpr GridlineStyle solid(std::int64_t width = 2) { return { Kind::solid, width }; }
    static constexpr GridlineStyle dotted(std::int64_t width = 2) { return { Kind::dotted, width }; }
    static constexpr GridlineStyle dashed(std::int64_t width = 2) { return { Kind::dashed, width }; }

    // "none", the bare kind for width 2, else kind "#" width ("solid#4").
    QString stringValue() const;
    // Nothing for a text that names no style.
    static std::optional<GridlineStyle> fromStringValue(const QString& text);

    // width × 0.25 points; 0 for none.
    double lineWidth() const;
    // "0.5 Solid", "1.0 Solid", "1.5 Dotted", "None".
    QString title() const;

    // Sets the painter's pen for this style: dashes (2 on 2 off for dotted, 6
    // on 3 off for dashed, in points whatever the width, the phase reduced
    // to the pattern), colour and width. Answers false and leaves the
    // painter alone for none.
    bool configureStroke(QPainter& painter, const Color& color, double dashPhase) const;

    bool operator==(const GridlineStyle& other) const { return stringValue() == other.stringValue(); }
};

inline size_t qHash(const GridlineStyle& style, size_t seed = 0) noexcept
{
    return qHash(style.stringValue(), seed);
}

template <> struct Stringify<GridlineStyle> {
    static QString text(const GridlineStyle& style) { return style.stringValue(); }
    static std::optional<GridlineStyle> from(const QString& text)
    {
        return GridlineStyle::fromStringValue(text);
    }
};

// None, then solid, dotted and dashed each of widths 1, 2, 3, 4, 6 and 8.
template <> struct UserPickable<GridlineStyle> {
    static const QList<GridlineStyle>& allChoices();
    static QString title(const GridlineStyle& style) { return style.title(); }
};

} // namespace vellumark
