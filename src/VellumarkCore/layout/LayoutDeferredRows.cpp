#include "VellumarkCore/layout/Layout.h"
#include "VellumarkCore/layout/pass/SlicedRun.h"

#include <VellumarkCore/document/TimelineDocument.h>

#include <ReZerere/logging/Log.h>

#include <algorithm>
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

constexpr qsizetype releasePiece = 2048;

// Empties a list a piece at a time, yielding between pieces; storage
// another list still shares is only let go.
template <class List> void releaseInPieces(List& list, SlicedRun& run)
{
    if (!list.isDetached())
        list = {};
    while (!list.isEmpty()) {
        list.erase(list.cend() - std::min(list.size(), releasePiece), list.cend());
        run.checkpoint();
    }
}

template <class Key, class Value> void releaseInPieces(QHash<Key, Value>& hash, SlicedRun& run)
{
    if (!hash.isDetached())
        hash = {};
    while (!hash.isEmpty()) {
        auto each = hash.begin();
        for (qsizetype i = 0; i < releasePiece && each != hash.end(); ++i)
            each = hash.erase(each);
        run.checkpoint();
    }
}

template <class Item> void releaseInPieces(std::vector<Item>& items, SlicedRun& run)
{
    while (!items.empty()) {
        items.erase(items.cend() - std::ptrdiff_t(std::min<std::size_t>(items.size(), releasePiece)), items.cend());
        run.checkpoint();
    }
    std::vector<Item>().swap(items);
}

} // namespace

// The copy is declared first: the run, which unwinds the copy's pass when
// dropped unfinished, goes first. Once the pass has ended and is taken
// over, the copy holds what the take-over let go (the outputs and walked
// rows of the visible-rows pass) and a second run frees it, with the copy,
// over the next turns rather than in the turn that takes over.
struct Layout::DeferredFinish {
    std::unique_ptr<Layout> copy;
    // A release still under way when this finish began: this run ends it first.
    std::unique_ptr<DeferredFinish> previous;
    std::unique_ptr<SlicedRun> run;
    // The pass ended; it is taken over at the next slice.
    bool passEnded = false;
    // Taken over: the run frees what the take-over let go.
    bool releasing = false;
};

Layout::~Layout() = default;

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
    return !m_performingLayout && m_laidOutTimeScale > 0 && pending != 0
        && pending != LayoutInvalidations::timeLayout && !m_time.updatedInputs().contains(newAxis)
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

void Layout::beginFinishingDeferredRows()
{
    if ((m_finishing && !m_finishing->releasing) || !m_restDeferred || m_performingLayout
        || m_layoutInvalidations.rawValue != 0 || m_passSlices)
        return;
    auto finishing = std::make_unique<DeferredFinish>();
    finishing->previous = std::move(m_finishing);
    finishing->copy = std::make_unique<Layout>(Copying {}, *this);
    Layout& copy = *finishing->copy;
    // The copy's pass writes outputs of its own rather than into storage it
    // would share with this layout's, and measures with this layout's memo
    // (this layout lays out no row meanwhile): keyed on this document's
    // generation, it comes back whole.
    copy.positionedEvents = PositionedEventMap();
    copy.positionedSections.clear();
    copy.positionedTrackDividers.clear();
    copy.positionedImages.clear();
    copy.cachedEventLayoutInfo = std::exchange(cachedEventLayoutInfo, {});
    copy.m_finishingGeneration = m_document->editGeneration();
    // What the visible-rows pass let go of (most of the pass before) is
    // freed first, a piece at a time, rather than all at once when the
    // result is taken over.
    struct Released {
        PositionedEventMap::Dropped events;
        std::vector<PassRows> rows;
    };
    auto released = std::make_shared<Released>(
        Released { positionedEvents.takeDropped(), std::exchange(m_droppedRows, {}) });
    m_droppedRuns.clear();
    DeferredFinish& self = *finishing;
    finishing->run = std::make_unique<SlicedRun>([&self, &copy, released = std::move(released)] {
        SlicedRun& run = *SlicedRun::current();
        if (self.previous) {
            while (!self.previous->run->resume(std::chrono::nanoseconds(0)))
                run.checkpoint();
            self.previous.reset();
            run.checkpoint();
        }
        for (QList<PositionedEvent>& values : released->events.values)
            releaseInPieces(values, run);
        for (QHash<EventID, qsizetype>& index : released->events.indexes)
            releaseInPieces(index, run);
        for (PassRows& rows : released->rows)
            releaseInPieces(rows.rows, run);
        copy.performLayout();
    });
    copy.m_passSlices = finishing->run.get();
    m_finishing = std::move(finishing);
}

void Layout::cancelFinishing()
{
    // A release goes on whatever changes: it holds nothing the layout reads.
    if (!m_finishing || m_finishing->releasing)
        return;
    const std::unique_ptr<DeferredFinish> finishing = std::move(m_finishing);
    finishing->run->cancel();
    // What the copy measured holds for the document it read, which is still
    // this layout's until the change that cancels is applied; what this
    // layout measured since is newer.
    QHash<EventID, CachedEventLayoutInfo> measured = std::move(finishing->copy->cachedEventLayoutInfo);
    for (auto each = cachedEventLayoutInfo.cbegin(); each != cachedEventLayoutInfo.cend(); ++each)
        measured.insert(each.key(), each.value());
    cachedEventLayoutInfo = std::move(measured);
}

bool Layout::finishDeferredRowsSlice(std::chrono::nanoseconds budget)
{
    if (m_performingLayout)
        return m_restDeferred || m_finishing;
    if (!m_finishing || m_finishing->releasing)
        beginFinishingDeferredRows();
    if (!m_finishing)
        return m_restDeferred;
    DeferredFinish& finishing = *m_finishing;
    // The turn after the pass ended takes it over, and the listeners of the
    // change and the redraw they ask for have that turn to themselves.
    if (finishing.passEnded && !finishing.releasing) {
        adoptFinishedPass(*finishing.copy);
        finishing.releasing = true;
        finishing.run = std::make_unique<SlicedRun>([&copy = finishing.copy] {
            SlicedRun& run = *SlicedRun::current();
            Layout& old = *copy;
            releaseInPieces(old.m_walkedRows.rows, run);
            for (PassRows& rows : old.m_droppedRows)
                releaseInPieces(rows.rows, run);
            old.m_droppedRows.clear();
            old.positionedEvents.clear();
            run.checkpoint();
            releaseInPieces(old.positionedSections, run);
            releaseInPieces(old.positionedTrackDividers, run);
            releaseInPieces(old.m_passHighlights, run);
            old.positionedImages.clear();
            old.m_rowRuns.clear();
            old.m_droppedRuns.clear();
            old.m_visibleRowsWalk.reset();
            run.checkpoint();
            copy.reset();
        });
        return true;
    }
    bool ended = false;
    try {
        ended = finishing.run->resume(budget);
    } catch (...) {
        if (finishing.releasing)
            m_finishing.reset();
        else
            cancelFinishing();
        throw;
    }
    if (ended && finishing.releasing)
        m_finishing.reset();
    else if (ended)
        finishing.passEnded = true;
    return m_restDeferred || m_finishing;
}

void Layout::finishDeferredRows() const
{
    // A release under way leaves nothing to finish.
    if (!m_finishing || m_finishing->releasing || m_performingLayout)
        return;
    // Only the deferred rows change: a query answers as after the full pass.
    Layout& self = const_cast<Layout&>(*this);
    try {
        self.m_finishing->run->finish();
    } catch (...) {
        self.cancelFinishing();
        throw;
    }
    const std::unique_ptr<DeferredFinish> finishing = std::move(self.m_finishing);
    self.adoptFinishedPass(*finishing->copy);
}

void Layout::adoptFinishedPass(Layout& finished)
{
    const AdoptingScope scope(m_performingLayout);
    // What is replaced goes to the finished copy, to be freed with it.
    std::swap(positionedSections, finished.positionedSections);
    std::swap(positionedTrackDividers, finished.positionedTrackDividers);
    std::swap(positionedEvents, finished.positionedEvents);
    std::swap(positionedImages, finished.positionedImages);
    cachedEventLayoutInfo = std::move(finished.cachedEventLayoutInfo);
    m_startDate = finished.m_startDate;
    m_endDate = finished.m_endDate;
    m_trackIndexRange = finished.m_trackIndexRange;
    m_contentOriginX = finished.m_contentOriginX;
    m_contentWidth = finished.m_contentWidth;
    m_contentHeight = finished.m_contentHeight;
    m_laidOutTimeScale = finished.m_laidOutTimeScale;
    // What the next pass compares with: the rows the copy walked hold this
    // map's lists, as the map has not changed since.
    std::swap(m_rowRuns, finished.m_rowRuns);
    std::swap(m_passHighlights, finished.m_passHighlights);
    std::swap(m_walkedRows, finished.m_walkedRows);
    m_walkedRowCount = finished.m_walkedRowCount;
    m_walkedHeadersOnTop = finished.m_walkedHeadersOnTop;
    m_walkEndedWithPendingLabels = finished.m_walkEndedWithPendingLabels;
    m_walkedBuild = trackMap.isAsBuilt() ? std::optional(trackMap.buildCount()) : std::nullopt;
    m_eventsEditedInPlace = QSet<EventID>();
    m_restDeferred = false;
    m_rowsLaidOut.reset();
    finished.m_visibleRowsWalk = std::exchange(m_visibleRowsWalk, nullptr);
    for (std::vector<RowRun>& runs : m_droppedRuns)
        finished.m_droppedRuns.push_back(std::move(runs));
    for (PassRows& rows : m_droppedRows)
        finished.m_droppedRows.push_back(std::move(rows));
    m_droppedRuns.clear();
    m_droppedRows.clear();

    QList<HighlightLayout::HighlightedEvent> highlighted;
    highlighted.reserve(m_passHighlights.size());
    for (const auto& [event, eventStyle] : std::as_const(m_passHighlights))
        highlighted.append(HighlightLayout::HighlightedEvent { event, eventStyle });
    m_highlights.setHighlightedEvents(std::move(highlighted));
    m_highlights.setNeedsUpdate(false);
    m_highlights.setHighlights(m_highlights.computeHighlights(m_time));
    m_changePort.post(Change { false });
}

} // namespace vellumark
