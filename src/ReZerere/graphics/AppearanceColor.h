#pragma once

#include <QColor>
#include <QPalette>

#include <variant>

namespace vellumark {

// A colour that is either fixed or a role of the current palette, resolved
// anew whenever the appearance (light or dark) changes.
struct AppearanceColor {
    std::variant<QColor, QPalette::ColorRole> value;
    double alpha = 1;

    AppearanceColor(QColor color = {})
        : value(std::move(color))
    {
    }
    AppearanceColor(QPalette::ColorRole role, double alpha = 1)
        : value(role)
        , alpha(alpha)
    {
    }
    bool operator==(const AppearanceColor&) const = default;

    QColor resolved(const QPalette& palette) const
    {
        QColor color = std::holds_alternative<QColor>(value)
            ? std::get<QColor>(value)
            : palette.color(std::get<QPalette::ColorRole>(value));
        if (alpha != 1)
            color.setAlphaF(float(color.alphaF() * alpha));
        return color;
    }
};

} // namespace vellumark
