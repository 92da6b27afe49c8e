#pragma once

#include "VellumarkCore/layout/dragging/EventDragging.h"
#include "VellumarkCore/layout/dragging/ImageDragging.h"
#include "VellumarkCore/layout/dragging/LayoutSectionPlacement.h"

namespace vellumark {

class Layout;

// The drag, resize and section operations bound to one layout's state.
// Each lives as long as the layout's state it refers to.
struct LayoutEditing {
    static EventDragging eventDragging(Layout& layout);
    static ImageDragging imageDragging(Layout& layout);
    static LayoutSectionPlacement sectionPlacement(Layout& layout);

    // Abandons an image move or resize: the next pass rebuilds the images
    // from the document. Nothing while a pass runs; the identifier does not
    // narrow the effect.
    static void cancelImageDrag(Layout& layout, const DocumentElementID<EmbeddedObject>& id);
};

} // namespace vellumark
