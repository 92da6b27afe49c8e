#pragma once

#include <VellumarkCore/dates/DateValue.h>
#include <VellumarkCore/icons/PointIconID.h>
#include <VellumarkCore/layout/labels/KnownLabelInputs.h>
#include <VellumarkCore/layout/records/PositionableEvent.h>
#include <VellumarkCore/layout/records/PositionedEvent.h>
#include <VellumarkCore/layout/text/Framesetter.h>
#include <VellumarkCore/styles/EventStyle.h>

#include <ReZerere/collections/SharedValue.h>

#include <Platform/geometry/Rect.h>

#include <QList>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace vellumark {

// The running totals of one layout pass that each track row reads and extends.
struct TrackRowPassState {
    int trackCount = 0;
    std::optional<DateValue> earliestStart = std::nullopt;
    std::optional<DateValue> latestEnd = std::nullopt;
    // Everything placed so far: graphics and finished labels.
    Rect contentUnion = Rect::null();
    QList<std::pair<PositionableEvent, EventStyle>> highlightedEvents;
    // Labels that still take lines from the rows below.
    QList<std::shared_ptr<Framesetter>> pendingFramesetters;
    // Half the gap between tracks.
    double halfGap = 0;
    // The events of the row being placed; kept from row to row so that its
    // storage is not asked for anew for every row.
    QList<PositionedEvent> row;
    // What the row's events give their labels, in the row's order.
    std::vector<KnownLabelInputs> rowLabelInputs;
    // The horizontal inset fraction of each point icon met so far (none for
    // an icon without a shape): measuring an icon's shape is costly, and a
    // pass meets a few icons over and over.
    std::vector<std::pair<PointIconID, std::optional<double>>> pointIconInsets;
    // The section of the last row placed, shared by its placed events.
    SharedValue<DocumentElementID<Section>> section;
};

} // namespace vellumark
