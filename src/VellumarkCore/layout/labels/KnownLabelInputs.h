#pragma once

#include <memory>

namespace vellumark {

struct EventStyle;
class TextLineMemo;

// What placing a row's events already found for an event's label, so that
// placing the label does not look the event up again: its memo of set lines
// (none: looked up), and the style its date line is set in (none: looked up).
struct KnownLabelInputs {
    std::shared_ptr<TextLineMemo> memo;
    const EventStyle* style = nullptr;
};

} // namespace vellumark
