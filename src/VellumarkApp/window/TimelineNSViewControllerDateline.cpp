#include "VellumarkApp/timeline/MouseHit.h"
#include "VellumarkApp/window/TimelineNSViewController.h"

namespace vellumark {

// The dateline itself (needle, tip, snapping) comes with its commands.
void TimelineNSViewController::datelineModeChanged() { }

void TimelineNSViewController::updateDatelineTip(const DatelineState&) { }

void TimelineNSViewController::updateDateline(const std::optional<MouseHit>&) { }

} // namespace vellumark
