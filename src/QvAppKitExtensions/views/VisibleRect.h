#pragma once

#include <Platform/geometry/Rect.h>

namespace vellumark {

class CocoaView;

// The part of the view's bounds that its superviews leave visible (each
// clips to its bounds), in the view's bounds coordinates; empty when none.
Rect visibleRect(const CocoaView& view);

} // namespace vellumark
