#pragma once

#include "VellumarkCore/styles/TimeIndexStyle.h"

#include <QList>

namespace vellumark {

// A strip of the time index that stands for labelled rows whose labels
// cannot be shown at the current scale; the view draws an indicator there.
struct CollapsedTimeIndexRow {
    double bottomY = 0;
    double height = 2.0;
    // The rows it stands for, bottom-most first.
    QList<TimeIndexStyle::Row> inPlaceOf;

    double topY() const { return bottomY - height; }

    bool operator==(const CollapsedTimeIndexRow&) const = default;
};

} // namespace vellumark
