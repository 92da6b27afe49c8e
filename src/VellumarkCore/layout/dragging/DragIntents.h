#pragma once

#include <QString>

namespace vellumark {

// The localized names of the undoable edits the layout commits itself.
struct DragIntents {
    // "Resize Image"
    static QString resizeImage();
    // "Move Image"
    static QString moveImage();
};

} // namespace vellumark
