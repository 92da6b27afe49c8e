#pragma once

namespace vellumark {

class TimelineDocument;

// "Arrange Events": forgets every event's track number and lays the events
// out afresh as one undoable edit.
struct AutomaticEventLayout {
    enum class Style {
        // Every event in a row of its own, in date order.
        waterfall,
        // Events packed first-fit into as few rows as possible.
        compact,
    };

    // Events hidden by a view's filter are arranged with the others.
    static void arrange(Style style, TimelineDocument& document);
};

} // namespace vellumark
