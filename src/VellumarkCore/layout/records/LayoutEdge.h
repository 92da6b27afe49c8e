#pragma once

#include <cstdint>

namespace vellumark {

// An end of an event: the end a resize acts on, the resize zones of hit
// testing and the edge a dragged date snaps for.
enum class LayoutEdge : std::uint8_t { start, end };

} // namespace vellumark
