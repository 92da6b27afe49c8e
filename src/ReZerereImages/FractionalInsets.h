#pragma once

#include <Platform/geometry/Rect.h>
#include <Platform/geometry/Size.h>

#include <algorithm>

namespace vellumark {

// An empty margin in points: `horizontal` on the left and on the right,
// `vertical` at the top and at the bottom. Negative when content overflows.
struct ImageInsets {
    double horizontal = 0;
    double vertical = 0;

    bool operator==(const ImageInsets&) const = default;
};

// The empty margin around an image's visible content, as fractions of the side
// of the square that encloses the image.
struct FractionalInsets {
    double horizontal = 0;
    double vertical = 0;

    bool operator==(const FractionalInsets&) const = default;

    // The margins when the enclosing square is fitted into the size and
    // centred: the extra length of the longer side adds to that side's margin.
    ImageInsets inPoints(Size size) const
    {
        const double side = std::min(size.width, size.height);
        return { horizontal * side + (size.width - side) / 2, vertical * side + (size.height - side) / 2 };
    }
    // Only the rectangle's size counts.
    ImageInsets inPoints(const Rect& rect) const { return inPoints(Size { rect.width(), rect.height() }); }
};

} // namespace vellumark
