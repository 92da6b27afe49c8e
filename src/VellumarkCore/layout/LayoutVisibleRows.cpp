#include "VellumarkCore/layout/Layout.h"
#include "VellumarkCore/layout/pass/SlicedRun.h"

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/layout/geometry/EventGeometry.h>
#include <VellumarkCore/layout/labels/EventLabelPlacement.h>
#include <VellumarkCore/styles/DocumentStyle.h>

#include <algorithm>
#include <optional>
#include <utility>

namespace vellumark {

namespace {

// Clears the flag however the pass ends.
struct VisibleRowsPassScope {
    bool& flag;
    explicit VisibleRowsPassScope(bool& flag)
        : flag(flag)
    {
        flag = true;
    }
    ~VisibleRowsPassScope() { flag = false; }
};

} // namespace

// What the positioned walk gives the visible-rows pass, in walk order: the
// tops of top-level section groups and the rows. Walking the whole map every
// frame would cost as much as the rows in view.
struct Layout::VisibleRowsWalk {
    struct Step {
        // A top-level group with a section: where it begins. Else a row.
        std::optional<double> groupTop;
        PositionedTrack row;
        std::optional<SectionID> section;
    };
    // The tree walked: a copy sharing the map's lists, so that comparing
    // costs little while the map is not changed.
    TrackGroupEntry tree;
    double rowHeight = 0;
    double gap = 0;
    double headerHeight = 0;
    bool headersOnTop = false;
    std::vector<Step> steps;

    bool holdsFor(const TrackMap& map, const DocumentStyle& style) const
    {
        return rowHeight == style.eventSpanHeight && gap == style.pointsBetweenTracks
            && headerHeight == style.sectionHeaderHeight
            && headersOnTop == map.toplevelSectionsHaveHeadersOnTop && tree == map.rootTrackGroup;
    }
};

std::shared_ptr<const Layout::VisibleRowsWalk> Layout::dropStaleVisibleRowsWalk()
{
    // A walk kept after the map changed would also hold on to the lists
    // it shares with the old map.
    if (m_visibleRowsWalk && !m_visibleRowsWalk->holdsFor(trackMap, m_document->theme().documentStyle))
        return std::exchange(m_visibleRowsWalk, nullptr);
    return nullptr;
}

bool Layout::holdsVisibleRowsWalk() const
{
    return m_visibleRowsWalk && m_visibleRowsWalk->holdsFor(trackMap, m_document->theme().documentStyle);
}

void Layout::walkVisibleRows(SlicedRun* slices)
{
    const DocumentStyle& style = m_document->theme().documentStyle;
    // The tree copied in, not assigned: assigning counts as a write of a
    // tree, which would make the next drag step walk the whole map.
    auto walk = std::make_shared<VisibleRowsWalk>(VisibleRowsWalk { trackMap.rootTrackGroup,
        style.eventSpanHeight, style.pointsBetweenTracks, style.sectionHeaderHeight,
        trackMap.toplevelSectionsHaveHeadersOnTop, {} });
    // Sized once from the last pass's rows and sections: grown step by
    // step, each doubling copied the steps so far into fresh pages, in
    // the first frame of an animation.
    walk->steps.reserve(std::size_t(m_walkedRowCount + positionedSections.size()) + 64);
    trackMap.walkPositioned(
        [&](const PositionedTrackGroup& group) {
            if (group.section && group.path.count() == 1)
                walk->steps.push_back({ group.top, {}, std::nullopt });
        },
        [&](const PositionedTrack& row, const std::optional<Section>& section) {
            if (slices && walk->steps.size() % 512 == 0)
                slices->checkpoint();
            walk->steps.push_back(
                { std::nullopt, row, section ? std::optional<SectionID>(section->id) : std::nullopt });
        },
        nullptr);
    m_visibleRowsWalk = std::move(walk);
}

void Layout::layoutVisibleRows(const VisibleRowsWalk& walk, HalfOpenRange<double> yRange, bool headerAbove,
    EventLayoutContext& context, TrackRowPassState& state)
{
    // A row's own events depend on that row alone (its labels are placed
    // before those of rows above take room in it); rows below matter only
    // to labels going on into them. So the rows meeting the range are laid
    // out, then further rows until no label goes on.
    const auto meets = [&](const VisibleRowsWalk::Step& step) {
        return !step.groupTop && step.row.yrange.lowerBound < yRange.upperBound
            && step.row.yrange.upperBound > yRange.lowerBound;
    };
    const auto first = std::find_if(walk.steps.cbegin(), walk.steps.cend(), meets);
    for (auto step = first; step != walk.steps.cend(); ++step) {
        if (step->groupTop) {
            if (!headerAbove)
                continue;
            // As in the full pass: labels cannot go on below a header across the top.
            for (const std::shared_ptr<Framesetter>& framesetter : state.pendingFramesetters) {
                if (!framesetter->complete())
                    framesetter->finishIfPassed(*step->groupTop);
            }
            applyFinishedLabelFrames(state.pendingFramesetters, state.contentUnion);
            if (state.pendingFramesetters.isEmpty() && *step->groupTop >= yRange.upperBound)
                return;
            continue;
        }
        if (!meets(*step) && state.pendingFramesetters.isEmpty())
            return;
        vellumark::layoutTrackRow(context, state, step->row, step->section);
    }
}

void Layout::performVisibleLayout(HalfOpenRange<double> yRange)
{
    // Only a new scale leaves the rows where they are: anything else, or a
    // layout never laid out, gets the full pass.
    if (m_performingLayout || m_layoutInvalidations.rawValue != LayoutInvalidations::timeLayout
        || m_laidOutTimeScale <= 0) {
        performLayout();
        return;
    }
    // A finish under way is of another scale: the scale's change dropped it.
    std::optional<VisibleRowsPassScope> scope(std::in_place, m_performingLayout);
    m_layoutInvalidations = {};
    const int level = m_time.updateTimeLayout();
    if (level == 0)
        return;
    if (level == 1) {
        m_changePort.post(Change { true, std::nullopt });
        return;
    }
    // Whatever the next full pass finds, it lays out every row again and
    // keeps no run of the pass before.
    m_restDeferred = true;
    m_rowsLaidOut = yRange;
    m_eventsEditedInPlace.reset();
    if (level == 3) {
        // A new axis: the cached positions no longer hold, every row moves.
        cachedEventLayoutInfo = {};
        cachedEventLayoutInfo.reserve(m_document->events().count());
        scope.reset();
        performLayout();
        return;
    }

    const DocumentStyle& style = m_document->theme().documentStyle;
    const bool headerAbove = style.toplevelSectionHeaderStyle == ToplevelSectionHeaderStyle::headerAbove;
    const double scale = m_time.timeScalePoints();

    // Rows are placed into the live map, but their dividers are those of
    // the full pass already (they depend on the rows alone).
    QList<PositionedTrackDivider> dividers;
    EventLayoutContext context { *m_document, m_time, *m_eventDateLabeler, cachedEventLayoutInfo, dividers,
        positionedEvents, passGeneration() + 1 };
    TrackRowPassState state;
    state.halfGap = style.pointsBetweenTracks * 0.5;

    if (!holdsVisibleRowsWalk())
        walkVisibleRows(nullptr);
    layoutVisibleRows(*m_visibleRowsWalk, yRange, headerAbove, context, state);

    // Labels still pending at the end of every row would take overflow rows
    // below all content, which the full pass places; meanwhile they show
    // what they have.
    for (const std::shared_ptr<Framesetter>& framesetter : state.pendingFramesetters)
        framesetter->finish();
    applyFinishedLabelFrames(state.pendingFramesetters, state.contentUnion);

    positionedImages.clear();
    for (const EmbeddedObject& object : m_document->embeddedObjects()) {
        if (std::optional<PositionedImage> image = placeImage(object)) {
            state.contentUnion = state.contentUnion.unionWith(image->rect);
            positionedImages.append(std::move(*image));
        }
    }

    // Positions on the axis are proportional to the scale: the extent of the
    // rows left out is scaled with them until the full pass measures it.
    const double ratio = scale / m_laidOutTimeScale;
    double minX = m_contentOriginX * ratio;
    double maxX = (m_contentOriginX + m_contentWidth) * ratio;
    if (!state.contentUnion.isNull()) {
        minX = std::min(minX, state.contentUnion.minX());
        maxX = std::max(maxX, state.contentUnion.maxX());
    }
    m_contentOriginX = minX;
    m_contentWidth = maxX - minX;
    m_laidOutTimeScale = scale;

    m_highlights.setHighlights(m_highlights.computeHighlights(m_time));
    m_changePort.post(Change { false, std::nullopt });
}

} // namespace vellumark
