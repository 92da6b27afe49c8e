#pragma once

#include <QString>

namespace vellumark {

class Selection;

// The selection as the developer menu's "Dump Selection" logs it:
// "selection: " and each selected item as ev:, se: or eo: with its identifier.
QString selectionLogText(const Selection& selection);

} // namespace vellumark
