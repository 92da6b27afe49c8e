#pragma once

#include <VellumarkCore/styles/EventStyle.h>

#include <ReZerereImages/LoadedImage.h>

#include <Platform/geometry/Color.h>
#include <Platform/geometry/Rect.h>

#include <memory>
#include <optional>

class QPainter;

namespace vellumark {

class TimelineDocument;

// Draws a point event's icon.
struct PointShapePainter {
    std::shared_ptr<const LoadedImage> iconImage;
    // Absent: the icon keeps its own colours.
    std::optional<Color> replacementColor;

    // The style's icon as the document finds it (its theme's icon set, then
    // the application's icons), the built-in diamond when neither has it or
    // its picture did not load;
    // tinted with the graphic colour (white when automatic) unless the style
    // keeps the icon's colours. Main thread.
    PointShapePainter(const EventStyle& style, const TimelineDocument& document);
    PointShapePainter(std::shared_ptr<const LoadedImage> iconImage, std::optional<Color> replacementColor);

    void draw(QPainter& painter, const Rect& rect) const;
};

} // namespace vellumark
