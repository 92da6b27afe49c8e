#pragma once

#include "VellumarkCore/layout/Layout.h"
#include "VellumarkCore/layout/pass/SlicedRun.h"

#include <memory>
#include <vector>

namespace vellumark {

// The layout's records of its deferred work, complete for every source that
// constructs or destroys a layout: a constructor that throws destroys them.

// Outputs let go of, freed a piece at a time: freeing a whole document's
// placed events at once costs tens of milliseconds.
struct Layout::Released {
    QList<QList<PositionedEvent>> values;
    QList<QHash<EventID, qsizetype>> indexes;
    std::vector<PassRows> rows;
    QList<PositionedSection> sections;
    // What the pass taken over replaced of the last pass's records.
    std::vector<std::vector<RowRun>> runs;
    QList<QList<std::pair<PositionableEvent, EventStyle>>> highlights;
    std::vector<std::shared_ptr<const VisibleRowsWalk>> walks;

    void add(PositionedEventMap::Dropped dropped);
    // Frees a piece; false once nothing is left.
    bool freePiece();

private:
    bool freeOnePiece();
};

// The copy is declared first: the run, which unwinds the copy's pass when
// dropped unfinished, goes first.
struct Layout::DeferredFinish {
    std::unique_ptr<Layout> copy;
    std::unique_ptr<SlicedRun> run;
};

} // namespace vellumark
