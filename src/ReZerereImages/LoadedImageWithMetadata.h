#pragma once

#include <ReZerereImages/ImageMetadata.h>
#include <ReZerereImages/LoadedImage.h>

#include <memory>

namespace vellumark {

// A picture with what a document says about it. Its identity is the image's.
struct LoadedImageWithMetadata {
    std::shared_ptr<const LoadedImage> image;
    ImageMetadata meta;

    ImageID id() const { return image->id(); }
};

} // namespace vellumark
