#pragma once

#include "VellumarkCore/elements/DocumentElementCollection.h"
#include "VellumarkCore/elements/Event.h"

#include <QSet>

namespace vellumark {

struct TimeContext;

// The incremental mode of DateComputer::computeDates over just the
// candidates among the events (identifiers the collection does not hold
// are skipped), with nothing written: the change is the one computeDates
// gives for a collection of those candidates alone. An edit of a few events
// of a large document thus copies only the events whose days change.
// Throws DateFormulaError.
DocumentElementCollection<Event>::Change evaluateCandidateDates(
    const DocumentElementCollection<Event>& events, const QSet<DocumentElementID<Event>>& candidates,
    const QSet<DocumentElementID<Event>>& changedIDs, const TimeContext& timeContext,
    bool repairsEndBeforeStart);

} // namespace vellumark
