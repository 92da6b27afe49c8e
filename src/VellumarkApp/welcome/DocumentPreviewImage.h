#pragma once

#include <VellumarkCore/fileformat/DocumentPipelines.h>
#include <VellumarkCore/theme/Colors.h>

#include <Platform/geometry/Size.h>

#include <QImage>

namespace vellumark {

// How a preview frames the document: as its stored display state leaves it;
// at the time scale at which everything drawn fits the canvas (drawn
// smaller than asked where the titles alone are wider than the canvas); or,
// for a template, as a new document from it opens: as its stored display
// state leaves it where it keeps a view that shows any of its events, else whole.
enum class PreviewFraming { storedDisplayState, wholeContent, templateView };

// The picture of a loaded document that the welcome window and the template
// browser show: a layout of its own with the stored display state applied,
// the document's start drawn at the magnification into a canvas of the size
// (in points) at the pixel scale, which becomes the image's device pixel
// ratio. Throws the output's allocation error. Safe on any thread: it
// touches only the document it is given.
QImage renderDocumentPreview(LoadedDocumentContents loaded, Size canvasSize, double magnification,
    double pixelScale, Colors::BackgroundColorMode autoBackgroundColorMode,
    PreviewFraming framing = PreviewFraming::storedDisplayState);

// The desktop's text background colour as the replacement of automatic backgrounds.
Colors::BackgroundColorMode textBackgroundColorMode();

} // namespace vellumark
