#pragma once

// The rows a visible-rows pass leaves (after a filter keystroke, a paste,
// the frames of a zoom) are laid out in slices of the event loop's turns.
// A settle runs the loop until they are all laid out, timing each turn (a
// slice and whatever drawing it caused) as a step: the slowest is the
// longest the main thread stayed away from input.

#include "StepTiming.h"

#include <VellumarkCore/layout/Layout.h>

#include <QCoreApplication>

// The turns that free what the take-over replaced count too. True when no
// row is left; turns are bounded so that a run in which nothing finishes
// them ends.
inline bool runDeferredRowSlices(const vellumark::Layout& layout, StepTimes& turns, int maxTurns = 20000)
{
    for (int turn = 0; turn < maxTurns && (layout.hasDeferredRows() || layout.hasPendingRelease()); ++turn) {
        const StepTimes::Mark start = StepTimes::now();
        QCoreApplication::processEvents();
        turns.add(start);
    }
    return !layout.hasDeferredRows();
}
