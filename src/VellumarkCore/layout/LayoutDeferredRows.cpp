#include "VellumarkCore/layout/LayoutDeferredRows.h"

#include <VellumarkCore/document/TimelineDocument.h>

#include <ReZerere/logging/Log.h>

#include <QThreadPool>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace vellumark {

namespace {

// Sets a flag for the life of a scope.
struct AdoptingScope {
    bool& flag;
    explicit AdoptingScope(bool& flag)
        : flag(flag)
    {
        flag = true;
    }
    ~AdoptingScope() { flag = false; }
};

// Which of the placed events the events lack, looked up in bulk a piece at
// a time between the run's checkpoints.
Layout::PlacedEventsNotInDocument placedEventsMissingFrom(const PositionedEventMap& placed,
    const DocumentElementCollection<Event>& events, std::uint64_t generation, SlicedRun& run)
{
    Layout::PlacedEventsNotInDocument missing { placed.stamp(), placed.size(), generation, events, {} };
    const QList<PositionedEvent>& values = placed.values();
    // A piece costs about a third of a millisecond: well within a slice.
    constexpr qsizetype piece = 1024;
    for (qsizetype from = 0; from < placed.size(); from += piece) {
        run.checkpoint();
        events.byKey().findEach(
            std::min(piece, placed.size() - from),
            [&](qsizetype i) -> const DocumentElementID<Event>& { return values[from + i].positionableEvent.id; },
            [&](qsizetype i, const Event* stored) {
                if (!stored)
                    missing.indices.push_back(from + i);
            });
    }
    return missing;
}

// Lets go of an emptied container's storage on a pool thread: unmapping a
// whole document's worth of pages costs this thread 5 to 17 ms at once.
template <class Container> void freeStorageElsewhere(Container& emptied)
{
    auto held = std::make_shared<Container>(std::exchange(emptied, {}));
    QThreadPool::globalInstance()->start([held = std::move(held)]() mutable { held.reset(); });
}

// glibc sets small freed blocks aside and merges them all at the next
// request for a large block, wherever that comes: after a piece of freeing,
// one such request merges the piece's blocks within the piece's own time
// rather than a whole slice's at once in a later turn.
void mergeFreedBlocks()
{
#ifdef __GLIBC__
    void* volatile large = std::malloc(4096);
    std::free(large);
#endif
}

} // namespace

void Layout::Released::add(PositionedEventMap::Dropped dropped)
{
    values.append(std::move(dropped.values));
    indexes.append(std::move(dropped.indexes));
}

bool Layout::Released::freePiece()
{
    const bool freed = freeOnePiece();
    if (freed)
        mergeFreedBlocks();
    return freed;
}

bool Layout::Released::freeOnePiece()
{
    // Placed events own many small blocks each: small pieces keep
    // freeing one, and merging what it freed, short.
    constexpr qsizetype piece = 512;
    while (!values.isEmpty()) {
        QList<PositionedEvent>& last = values.last();
        // Storage another map still shares is only let go.
        if (!last.isDetached() || last.isEmpty()) {
            if (last.isDetached())
                freeStorageElsewhere(last);
            values.removeLast();
            continue;
        }
        last.erase(last.cend() - std::min(last.size(), piece), last.cend());
        return true;
    }
    // An index holds identifiers and places only: the identifiers'
    // counts are atomic, so it goes whole (erasing from its start would
    // scan the emptied buckets again at every piece).
    while (!indexes.isEmpty()) {
        QHash<EventID, qsizetype>& last = indexes.last();
        if (last.isDetached())
            freeStorageElsewhere(last);
        indexes.removeLast();
    }
    while (!rows.empty()) {
        std::vector<PassRow>& last = rows.back().rows;
        if (last.empty()) {
            if (last.capacity() > 0)
                freeStorageElsewhere(last);
            rows.pop_back();
            continue;
        }
        last.erase(last.cend() - std::ptrdiff_t(std::min<std::size_t>(last.size(), piece)), last.cend());
        return true;
    }
    if (!sections.isEmpty()) {
        sections.erase(sections.cend() - std::min(sections.size(), piece / 8), sections.cend());
        return true;
    }
    while (!runs.empty()) {
        if (runs.back().capacity() > 0)
            freeStorageElsewhere(runs.back());
        runs.pop_back();
    }
    if (!highlights.isEmpty()) {
        highlights.removeLast();
        return true;
    }
    if (!walks.empty()) {
        walks.pop_back();
        return true;
    }
    return false;
}

std::uint64_t Layout::passGeneration() const
{
    return m_finishingGeneration.value_or(m_document->editGeneration());
}

bool Layout::laysOutVisibleRowsFirst() const
{
    const int pending = m_layoutInvalidations.rawValue;
    // A move of the visible range lays out no row; an edit the pass keeps
    // the other rows of costs what its rows cost.
    // A new scale or axis pending with it: everything at once.
    constexpr std::uint64_t newAxis = TimeLayout::UpdatedInputs::timeContextChanged
        | TimeLayout::UpdatedInputs::indexConfigChanged | TimeLayout::UpdatedInputs::zeroDateChanged
        | TimeLayout::UpdatedInputs::timeScaleChanged;
    if (m_performingLayout || pending == 0 || pending == LayoutInvalidations::timeLayout)
        return false;
    // A replaced document: the last pass holds nothing to keep.
    if (m_reloadedSinceLastPass)
        return true;
    return m_laidOutTimeScale > 0 && !m_time.updatedInputs().contains(newAxis)
        && (hasPendingFilterChangeOnly() || !m_eventsEditedInPlace);
}

void Layout::performLayoutVisibleFirst(HalfOpenRange<double> yRange)
{
    if (!laysOutVisibleRowsFirst()) {
        performLayout();
        return;
    }
    performPass(yRange);
    // Scrolled below all the rows left: the view moves up to rows this pass
    // did not reach.
    if (yRange.lowerBound > m_contentHeight) {
        performLayout();
        return;
    }
    beginFinishingDeferredRows();
}

void Layout::performLayoutAround(HalfOpenRange<double> band)
{
    if (m_finishing && m_layoutInvalidations.rawValue == 0) {
        finishDeferredRows();
        return;
    }
    performPass(std::nullopt, band);
    // A pass after a move of the visible range alone stops before the rows:
    // the pending rows the band meets (a view scrolled during a drag) are
    // laid out by a pass with nothing else to do.
    if (m_layoutInvalidations.rawValue == 0 && hasPendingRows() && !rowsAreCurrent(band.lowerBound, band.upperBound))
        performPass(std::nullopt, band);
}

bool Layout::finishPendingRowsSlice(std::chrono::nanoseconds budget)
{
    if (!canFinishPendingRows())
        return hasPendingRows();
    performPass(std::nullopt, std::nullopt, std::chrono::steady_clock::now() + budget);
    return hasPendingRows();
}

bool Layout::canFinishPendingRows() const
{
    return !m_pendingRuns.empty() && !m_performingLayout && m_layoutInvalidations.rawValue == 0
        && !m_restDeferred && !m_finishing;
}

void Layout::beginFinishingDeferredRows()
{
    if (m_finishing || !m_restDeferred || m_performingLayout || m_layoutInvalidations.rawValue != 0
        || m_passSlices)
        return;
    auto finishing = std::make_unique<DeferredFinish>();
    // The copy's pass writes outputs of its own rather than into storage it
    // would share with this layout's, and measures with this layout's memo
    // (this layout lays out no row meanwhile): keyed on this document's
    // generation, it comes back whole.
    finishing->copy.reset(new Layout(CopyingInputs {}, *this));
    Layout& copy = *finishing->copy;
    copy.cachedEventLayoutInfo = std::exchange(cachedEventLayoutInfo, {});
    copy.m_finishingGeneration = m_document->editGeneration();
    // Its placed events are sized from what this layout's last walk met.
    copy.m_walkedEventCount = m_walkedEventCount;
    copy.m_walkedDocumentEventCount = m_walkedDocumentEventCount;
    // What the visible-rows pass let go of (most of the pass before) is
    // freed first, a piece at a time, rather than all at once when the
    // result is taken over.
    auto released = std::make_shared<Released>();
    released->add(positionedEvents.takeDropped());
    released->rows = std::exchange(m_droppedRows, {});
    m_droppedRuns.clear();
    // The copy's walk and runs fill buffers sized for this layout's rows
    // (a run holds a row at least): grown row by row, each doubling would
    // copy what was walked into fresh pages within one slice.
    copy.m_spareRows = std::exchange(m_spareRows, {});
    copy.m_spareRows.reserve(std::size_t(m_walkedRowCount) + 64);
    copy.m_spareRuns = std::exchange(m_spareRuns, {});
    copy.m_spareRuns.reserve(std::size_t(m_walkedRowCount) + 64);
    // The next zoom's frames walk the rows unless a walk holds already:
    // the copy walks its map, which holds this map's lists, off the input path.
    const bool walkRows = !holdsVisibleRowsWalk();
    finishing->run = std::make_unique<SlicedRun>([&copy, walkRows, released = std::move(released)] {
        SlicedRun& run = *SlicedRun::current();
        while (released->freePiece())
            run.checkpoint();
        copy.performLayout();
        copy.m_placedEventsNotInDocument = placedEventsMissingFrom(
            copy.positionedEvents, copy.document().events(), *copy.m_finishingGeneration, run);
        if (walkRows)
            copy.walkVisibleRows(&run);
    });
    copy.m_passSlices = finishing->run.get();
    m_finishing = std::move(finishing);
}

void Layout::cancelFinishing()
{
    if (!m_finishing)
        return;
    const std::unique_ptr<DeferredFinish> finishing = std::move(m_finishing);
    finishing->run->cancel();
    // What the copy measured holds for the document it read, which is still
    // this layout's until the change that cancels is applied; what this
    // layout measured since is newer.
    EventLayoutInfoCache measured = std::move(finishing->copy->cachedEventLayoutInfo);
    for (auto each = cachedEventLayoutInfo.cbegin(); each != cachedEventLayoutInfo.cend(); ++each)
        measured.insert(each.key(), each.value());
    cachedEventLayoutInfo = std::move(measured);
}

bool Layout::finishDeferredRowsSlice(std::chrono::nanoseconds budget)
{
    if (m_performingLayout)
        return m_restDeferred;
    if (!m_finishing)
        beginFinishingDeferredRows();
    if (!m_finishing)
        return m_restDeferred;
    // A pass that ended is taken over in a slice of its own: the take-over,
    // and the drawing it causes, would make a long turn of the pass's last.
    if (m_finishing->run->finished()) {
        adoptFinishedPass(*std::exchange(m_finishing, nullptr)->copy, true);
        return m_restDeferred;
    }
    try {
        m_finishing->run->resume(budget);
    } catch (...) {
        cancelFinishing();
        throw;
    }
    // What the slice freed is merged here, not by whatever asks for a large
    // block next (the take-over, or the drawing of the next turn).
    mergeFreedBlocks();
    return m_restDeferred;
}

bool Layout::releaseSlice(std::chrono::nanoseconds budget)
{
    if (!m_released)
        return false;
    const auto deadline = std::chrono::steady_clock::now() + budget;
    while (m_released->freePiece()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return true;
    }
    m_released.reset();
    return false;
}

void Layout::finishDeferredRows() const
{
    // Only the deferred or pending rows change: a query answers as after the full pass.
    Layout& self = const_cast<Layout&>(*this);
    if (canFinishPendingRows()) {
        // A reader in the middle of an edit (the map written, the layout
        // not yet told) must not keep rows the edit moved: the pass
        // compares the rows with the map's rather than trusting them.
        self.m_rowsMoved = true;
        self.performPass(std::nullopt);
        return;
    }
    if (!m_finishing || m_performingLayout)
        return;
    try {
        self.m_finishing->run->finish();
    } catch (...) {
        self.cancelFinishing();
        throw;
    }
    const std::unique_ptr<DeferredFinish> finishing = std::move(self.m_finishing);
    self.adoptFinishedPass(*finishing->copy, false);
}

void Layout::adoptFinishedPass(Layout& finished, bool releaseLater)
{
    const AdoptingScope scope(m_performingLayout);
    // The rows the visible-rows pass laid out are the full pass's already;
    // labels it cut short at the end of the walk are not.
    Change change;
    if (m_rowsLaidOut && finished.m_contentHeight == m_contentHeight && !finished.m_walkEndedWithPendingLabels)
        change.unchangedRows = m_rowsLaidOut;
    // The placed events and sections replaced (after a zoom, a whole
    // document's) are freed in the turns after this one.
    PositionedEventMap replaced = std::exchange(positionedEvents, std::move(finished.positionedEvents));
    // The room the replaced map kept for a change of order (a drag's) is
    // kept for the next drag's rather than unmapped here and mapped anew
    // page by page within one of its steps.
    positionedEvents.takeSpareStorage(replaced);
    QList<PositionedSection> replacedSections
        = std::exchange(positionedSections, std::move(finished.positionedSections));
    if (releaseLater) {
        if (!m_released)
            m_released = std::make_unique<Released>();
        // Every entry unplaced: the map sets its storage aside whole.
        replaced.restart();
        replaced.dropUnplaced();
        m_released->add(replaced.takeDropped());
        m_released->sections.append(std::move(replacedSections));
        // Its arrays, a slot per event, unmapped off this thread.
        freeStorageElsewhere(replaced);
    }
    positionedTrackDividers = std::move(finished.positionedTrackDividers);
    positionedImages = std::move(finished.positionedImages);
    cachedEventLayoutInfo = std::move(finished.cachedEventLayoutInfo);
    m_startDate = finished.m_startDate;
    m_endDate = finished.m_endDate;
    m_trackIndexRange = finished.m_trackIndexRange;
    m_contentOriginX = finished.m_contentOriginX;
    m_contentWidth = finished.m_contentWidth;
    m_contentHeight = finished.m_contentHeight;
    m_laidOutTimeScale = finished.m_laidOutTimeScale;
    // What the next pass compares with: the rows the copy walked hold this
    // map's lists, as the map has not changed since. The records replaced
    // hold a row or a run per track: freed later too.
    if (releaseLater) {
        m_released->runs.push_back(std::exchange(m_rowRuns, std::move(finished.m_rowRuns)));
        m_released->highlights.emplaceBack(
            std::exchange(m_passHighlights, std::move(finished.m_passHighlights)));
        m_released->rows.push_back(std::exchange(m_walkedRows, std::move(finished.m_walkedRows)));
    } else {
        m_rowRuns = std::move(finished.m_rowRuns);
        m_passHighlights = std::move(finished.m_passHighlights);
        m_walkedRows = std::move(finished.m_walkedRows);
    }
    m_walkedRowCount = finished.m_walkedRowCount;
    m_walkedHeadersOnTop = finished.m_walkedHeadersOnTop;
    m_walkEndedWithPendingLabels = finished.m_walkEndedWithPendingLabels;
    m_walkedBuild = trackMap.isAsBuilt() ? std::optional(trackMap.buildCount()) : std::nullopt;
    m_walkedWrites = finished.m_walkedWrites;
    m_eventsEditedInPlace = QSet<EventID>();
    m_placedEventsNotInDocument = std::move(finished.m_placedEventsNotInDocument);
    m_restDeferred = false;
    m_rowsLaidOut.reset();
    m_pendingRuns = std::move(finished.m_pendingRuns);
    m_pendingBand = finished.m_pendingBand;
    // The copy's map shares this map's lists: its walk holds here too.
    std::shared_ptr<const VisibleRowsWalk> replacedWalks[2];
    if (finished.m_visibleRowsWalk)
        replacedWalks[0] = std::exchange(m_visibleRowsWalk, std::move(finished.m_visibleRowsWalk));
    replacedWalks[1] = dropStaleVisibleRowsWalk();
    for (std::shared_ptr<const VisibleRowsWalk>& walk : replacedWalks) {
        if (releaseLater && walk)
            m_released->walks.push_back(std::move(walk));
    }
    m_droppedRuns.clear();
    m_droppedRows.clear();

    QList<HighlightLayout::HighlightedEvent> highlighted;
    highlighted.reserve(m_passHighlights.size());
    for (const auto& [event, eventStyle] : std::as_const(m_passHighlights))
        highlighted.append(HighlightLayout::HighlightedEvent { event, eventStyle });
    m_highlights.setHighlightedEvents(std::move(highlighted));
    m_highlights.setNeedsUpdate(false);
    m_highlights.setHighlights(m_highlights.computeHighlights(m_time));
    m_changePort.post(change);
}

} // namespace vellumark
