#pragma once

#include <Roza/model/SVGDistanceOrPercentage.h>
#include <Roza/model/SVGKeywords.h>
#include <Roza/model/SVGTransform.h>

#include <QList>

#include <variant>

namespace vellumark {

struct SVGGradientStop;

// How a shape's interior or outline is painted.
struct SVGPaint {
    // sRGB components and alpha, 0 to 1.
    struct Rgba {
        double red = 0;
        double green = 0;
        double blue = 0;
        double alpha = 1;
        bool operator==(const Rgba&) const = default;
    };
    struct LinearGradient {
        SVGGradientUnits units = SVGGradientUnits::objectBoundingBox;
        QList<SVGTransform> transform;
        SVGGradientSpreadMethod spread = SVGGradientSpreadMethod::pad;
        SVGDistanceOrPercentage x1 = SVGDistanceOrPercentage::fraction(0);
        SVGDistanceOrPercentage y1 = SVGDistanceOrPercentage::fraction(0);
        SVGDistanceOrPercentage x2 = SVGDistanceOrPercentage::fraction(1);
        SVGDistanceOrPercentage y2 = SVGDistanceOrPercentage::fraction(0);
        QList<SVGGradientStop> stops; // document order
        // Defaulted below, where SVGGradientStop is complete.
        bool operator==(const LinearGradient&) const;
    };
    struct None {
        bool operator==(const None&) const = default;
    };
    // Stands for the element's currentColor field.
    struct CurrentColor {
        bool operator==(const CurrentColor&) const = default;
    };

    std::variant<Rgba, LinearGradient, None, CurrentColor> value;

    static SVGPaint rgba(double red, double green, double blue, double alpha)
    {
        return { Rgba { red, green, blue, alpha } };
    }
    static SVGPaint none() { return { None {} }; }
    static SVGPaint currentColor() { return { CurrentColor {} }; }
    // Opaque black, the initial fill.
    static SVGPaint black() { return rgba(0, 0, 0, 1); }

    bool operator==(const SVGPaint&) const = default;
};

struct SVGGradientStop {
    double offset = 0; // 0 at the gradient vector's start, 1 at its end
    SVGPaint color = SVGPaint::black();
    double opacity = 1;

    bool operator==(const SVGGradientStop&) const = default;
};

inline bool SVGPaint::LinearGradient::operator==(const LinearGradient&) const = default;

} // namespace vellumark
