#pragma once

#include <VellumarkCore/dates/DateValue.h>
#include <VellumarkCore/layout/highlights/HighlightLayout.h>
#include <VellumarkCore/layout/text/Framesetter.h>

#include <Platform/geometry/Rect.h>

#include <QList>

#include <memory>
#include <optional>
#include <vector>

namespace vellumark {

// The running state of one layout pass, shared by the pass and the track
// map walk's callbacks in walk order; dropped when the pass ends.
struct LayoutPassState {
    // Half the gap between track rows.
    double halfGap = 0;
    double maxGroupBottom = 0;
    // Event time bounds, placed images and finished labels.
    Rect contentUnion = Rect::null();
    std::optional<DateValue> earliestStart;
    std::optional<DateValue> latestEnd;
    qsizetype trackCount = 0;
    // Events whose style highlights their time range.
    QList<HighlightLayout::HighlightedEvent> highlightedEvents;
    // Labels not finished within their own row, in the order they were left.
    std::vector<std::shared_ptr<Framesetter>> pendingFramesetters;
};

} // namespace vellumark
