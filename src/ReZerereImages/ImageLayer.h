#pragma once

#include <Platform/geometry/Rect.h>

#include <QImage>
#include <QTransform>

namespace vellumark {

// What a view needs to show a bitmap in a layer of its own: the layer's
// bounds, the scale of its pixels, the turn that applies the bitmap's
// orientation (about the layer's centre) and the pixels themselves. A null
// image means no contents.
struct ImageLayer {
    Rect bounds;
    double contentsScale = 1;
    QTransform transform;
    QImage contents;
};

} // namespace vellumark
