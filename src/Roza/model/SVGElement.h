#pragma once

#include <Roza/model/SVGDrawingAttributes.h>
#include <Roza/model/SVGFragmentAttributes.h>
#include <Roza/model/SVGGraphic.h>

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>
#include <variant>

namespace vellumark {

// A node of the SVG tree. Children keep document order, which is painting order.
struct SVGElement {
    struct Svg {
        std::optional<QString> id;
        SVGFragmentAttributes fragmentAttributes;
        SVGDrawingAttributes attributes;
        QList<SVGElement> children;
        // Defaulted below, where SVGElement is complete.
        bool operator==(const Svg&) const;
    };
    struct Group {
        std::optional<QString> id;
        SVGDrawingAttributes attributes;
        QList<SVGElement> children;
        bool operator==(const Group&) const;
    };
    struct Graphic {
        std::optional<QString> id;
        SVGDrawingAttributes attributes;
        SVGGraphic graphic;
        bool operator==(const Graphic&) const = default;
    };

    std::variant<Svg, Group, Graphic> value;

    const std::optional<QString>& id() const;

    // The first element in depth-first pre-order, this one included, whose id
    // is the given text.
    std::optional<SVGElement> findElement(QStringView id) const;

    bool operator==(const SVGElement&) const = default;
};

inline bool SVGElement::Svg::operator==(const Svg&) const = default;
inline bool SVGElement::Group::operator==(const Group&) const = default;

} // namespace vellumark
