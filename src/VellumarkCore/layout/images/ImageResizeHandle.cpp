#include "VellumarkCore/layout/images/ImageResizeHandle.h"

namespace vellumark {

Point point(ImageResizeHandle, const Rect& rect)
{
    return rect.origin;
}

ImageResizeHandle opposite(ImageResizeHandle handle)
{
    return handle;
}

std::pair<double, double> arcAngles(ImageResizeHandle)
{
    return { 0, 0 };
}

Rect resizedRect(ImageResizeHandle, const Rect& rect, Point)
{
    return rect;
}

} // namespace vellumark
