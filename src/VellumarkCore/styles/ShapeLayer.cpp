/*
 * Compares two layers by value, with masks compared by what they draw rather than by address.
 */
#include <VellumarkCore/styles/ShapeLayer.h>

namespace vellumark {

bool ShapeLayer::operator==(const ShapeLayer& other) const
{
    // Two absent masks match; one absent mask never equals a present one.
    const bool sameMask = mask == other.mask || (mask && other.mask && *mask == *other.mask);
    return path == other.path && fillColor == other.fillColor && strokeColor == other.strokeColor
        && lineWidth == other.lineWidth && lineCap == other.lineCap && lineJoin == other.lineJoin
        && miterLimit == other.miterLimit && sameMask && sublayers == other.sublayers
        && roundedRect == other.roundedRect;
}

} // namespace vellumark
