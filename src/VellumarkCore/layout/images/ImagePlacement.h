#pragma once

#include <VellumarkCore/elements/DocumentElementID.h>
#include <VellumarkCore/elements/EmbeddedObject.h>
#include <VellumarkCore/layout/records/PositionedEventMap.h>
#include <VellumarkCore/layout/records/PositionedImage.h>

#include <Platform/geometry/Rect.h>

#include <QList>

#include <optional>

namespace vellumark {

struct DocumentTheme;

// Places an image beside the event it hangs from; none when the image is not
// a bitmap or its event is not placed.
std::optional<PositionedImage> placeImage(
    const EmbeddedObject& embed, const DocumentTheme& theme, const PositionedEventMap& positionedEvents);

// The first placed image with the identifier.
std::optional<PositionedImage> positionedImage(
    const QList<PositionedImage>& images, const DocumentElementID<EmbeddedObject>& id);

// In their order, the images whose frame with its anchor line meets the
// rectangle or whose anchor point lies in it.
QList<PositionedImage> imagesInRect(const QList<PositionedImage>& images, const Rect& rect);

} // namespace vellumark
