/*
 * Copies an embedded object under a new identifier and compares two objects field by field.
 */
#include "VellumarkCore/elements/EmbeddedObject.h"

#include "VellumarkCore/elements/Event.h"

#include <optional>

namespace vellumark {

namespace {

std::optional<ImageID> imageID(const std::shared_ptr<const LoadedImage>& image)
{
    // An absent image becomes an absent identifier: two objects without images match here, and one
    // with an image differs from one without.
    return image ? std::optional<ImageID>(image->id()) : std::nullopt;
}

} // namespace

EmbeddedObject EmbeddedObject::withID(const DocumentElementID<EmbeddedObject>& newID) const
{
    EmbeddedObject copy = *this;
    copy.id = newID;
    return copy;
}

bool EmbeddedObject::operator==(const EmbeddedObject& other) const
{
    return id == other.id && width == other.width && anchor == other.anchor
        && offsetFromAnchor == other.offsetFromAnchor && imageID(image) == imageID(other.image)
        && imageMeta == other.imageMeta;
}

} // namespace vellumark
