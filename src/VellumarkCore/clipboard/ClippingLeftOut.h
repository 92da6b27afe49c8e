#pragma once

#include <ReZerereImages/LoadedImage.h>

#include <QString>
#include <QtGlobal>

#include <memory>

namespace vellumark {

// What a copy could not take along: pictures the document refers to but does
// not hold (a file from elsewhere may lack them). The copy takes the rest.
struct ClippingLeftOut {
    // Point shapes whose picture is missing: the copies use the built-in shape.
    qsizetype pointShapes = 0;
    // Attached images without data: the copies have no such image.
    qsizetype images = 0;

    bool isEmpty() const { return pointShapes == 0 && images == 0; }
    // For the user: what was left out, one sentence each.
    QString description() const;

    bool operator==(const ClippingLeftOut&) const = default;
};

// Whether a copy can carry the picture: there is one, with data to export
// (a picture that did not load keeps its bytes, if it had any).
bool hasPictureData(const std::shared_ptr<const LoadedImage>& image);

} // namespace vellumark
