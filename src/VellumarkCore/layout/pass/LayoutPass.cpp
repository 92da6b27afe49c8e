#include "VellumarkCore/layout/Layout.h"
#include "VellumarkCore/layout/pass/OverflowLabelRows.h"

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/styles/DocumentStyle.h>

#include <ReZerere/logging/Log.h>

#include <algorithm>
#include <exception>
#include <utility>
#include <vector>

namespace vellumark {

namespace {

// Clears the flag however the pass ends.
struct PerformingLayoutScope {
    bool& flag;
    explicit PerformingLayoutScope(bool& flag)
        : flag(flag)
    {
        flag = true;
    }
    ~PerformingLayoutScope() { flag = false; }
};

struct DropUnplacedEvents {
    PositionedEventMap& events;
    ~DropUnplacedEvents() { events.dropUnplaced(); }
};

// The number of left-panel header columns; 0 for a broken section tree.
int leftPanelColumnCount(const TimelineDocument& document)
{
    try {
        return document.sections().maximumNestingDepth();
    } catch (const std::exception&) {
        return 0;
    }
}

} // namespace

void Layout::performLayout()
{
    if (m_layoutInvalidations.rawValue == 0)
        return;
    if (m_performingLayout) {
        logSNO(QStringLiteral("VellumarkCore/Layout: this should never be allowed to occur"));
        return;
    }
    const PerformingLayoutScope scope(m_performingLayout);
    const int pending = std::exchange(m_layoutInvalidations, {}).rawValue;

    const int level = m_time.updateTimeLayout();
    if (pending == LayoutInvalidations::timeLayout) {
        if (level == 0)
            return;
        if (level == 1) {
            m_changePort.post(Change { true });
            return;
        }
    }
    if (level == 3) {
        cachedEventLayoutInfo = {};
        cachedEventLayoutInfo.reserve(m_document->events().count());
    } else if (cachedEventLayoutInfo.isEmpty()) {
        // The first pass fills the cache: sized once, not grown event by event.
        cachedEventLayoutInfo.reserve(m_document->events().count());
    }

    const TimelineDocument& document = *m_document;
    const DocumentStyle& style = document.theme().documentStyle;
    const double sectionHeaderHeight = style.sectionHeaderHeight;
    const double pointsBetweenTracks = style.pointsBetweenTracks;
    const bool headerAbove = style.toplevelSectionHeaderStyle == ToplevelSectionHeaderStyle::headerAbove;

    positionedSections.clear();
    positionedTrackDividers.clear();
    positionedImages.clear();
    // Events placed as last pass overwrite their entries; the rest go once
    // the tracks are walked, however the walk ends.
    positionedEvents.restart();
    positionedEvents.reserve(document.events().count());
    const DropUnplacedEvents dropUnplaced { positionedEvents };
    positionedTrackDividers.append(
        PositionedTrackDivider { 0.0, document.usesSections() ? std::optional<int>(1) : std::nullopt });

    TrackRowPassState state;
    double maxGroupBottom = 0.0;
    state.halfGap = pointsBetweenTracks * 0.5;

    // Indexes of the sections whose groups are open in the walk, innermost last.
    std::vector<qsizetype> openSections;
    const auto groupTop = [&](const PositionedTrackGroup& group) {
        if (!group.section)
            return;
        PositionedSection positioned;
        positioned.section = *group.section;
        positioned.top = group.top;
        positioned.contentTop = group.trackTop;
        positioned.bottom = group.trackTop;
        positioned.contentBottom = group.trackTop;
        positioned.path = group.path;
        positioned.nestingStatus = group.nestingStatus;
        positioned.isBeingPositioned = group.placedSinceLastBuild;
        if (headerAbove && group.path.count() == 1) {
            // Labels left above a header across the top cannot continue below it.
            for (const std::shared_ptr<Framesetter>& framesetter : state.pendingFramesetters) {
                if (!framesetter->complete())
                    framesetter->finishIfPassed(group.top);
            }
            applyFinishedLabelFrames(state.pendingFramesetters, state.contentUnion);
            positioned.headerPos = PositionedSection::AcrossTop { group.top + sectionHeaderHeight };
        } else {
            const int column = int(group.path.count()) - 1 - (headerAbove ? 1 : 0);
            positioned.headerPos = PositionedSection::OnLeft { { column, column + 1 }, 0.0, 0.0 };
        }
        openSections.push_back(positionedSections.size());
        positionedSections.append(std::move(positioned));
    };

    const auto track = [&](const PositionedTrack& row, const std::optional<Section>& section) {
        layoutTrackRow(row, section ? std::optional<SectionID>(section->id) : std::nullopt, state);
    };

    const auto groupBottom = [&](const PositionedTrackGroupBottom& bottom) {
        maxGroupBottom = std::max(maxGroupBottom, bottom.bottom);
        if (!bottom.section)
            return;
        // The walk closes groups in the reverse order it opened them.
        if (openSections.empty())
            return;
        const qsizetype index = openSections.back();
        openSections.pop_back();
        if (positionedSections.at(index).section.id != bottom.section->id)
            return;
        PositionedSection& positioned = positionedSections[index];
        positioned.bottom = bottom.bottom;
        positioned.contentBottom = bottom.bottom - pointsBetweenTracks;
        if (auto* onLeft = std::get_if<PositionedSection::OnLeft>(&positioned.headerPos)) {
            const double inset = std::max(0.0, (pointsBetweenTracks - 3.0) * 0.5);
            onLeft->fromY = positioned.contentTop - inset;
            onLeft->toY = positioned.contentBottom + inset;
        }
        const double y = bottom.bottom - state.halfGap;
        // A section divider replaces a track divider just above or below it.
        if (!positionedTrackDividers.isEmpty() && positionedTrackDividers.last().y > y - 1.0)
            positionedTrackDividers.removeLast();
        positionedTrackDividers.append(PositionedTrackDivider { y, int(bottom.path.count()) });
    };

    trackMap.walkPositioned(groupTop, track, groupBottom);
    positionedEvents.dropUnplaced();

    for (const EmbeddedObject& object : document.embeddedObjects()) {
        if (std::optional<PositionedImage> image = placeImage(object)) {
            state.contentUnion = state.contentUnion.unionWith(image->rect);
            positionedImages.append(std::move(*image));
        }
    }

    {
        std::vector<std::shared_ptr<Framesetter>> sorted(
            state.pendingFramesetters.cbegin(), state.pendingFramesetters.cend());
        Framesetter::sortPending(sorted);
        state.pendingFramesetters = PendingFramesetters(sorted.cbegin(), sorted.cend());
    }
    runOverflowCycles(state);
    widenLeftPanelHeaders();

    m_startDate = state.earliestStart.value_or(m_time.zeroDate());
    m_endDate = state.latestEnd.value_or(m_time.zeroDate());
    m_trackIndexRange = { 0, state.trackCount };

    Rect content = state.contentUnion;
    if (content.isNull())
        content = Rect(0.0, 0.0, m_time.timeScalePoints(), style.eventSpanHeight);
    if (content.maxY() < maxGroupBottom)
        content = Rect(content.minX(), content.minY(), content.width(), maxGroupBottom - content.minY());
    m_contentOriginX = content.minX();
    m_contentWidth = content.width() == 0.0 ? m_time.timeScalePoints() : content.width();
    m_contentHeight = content.maxY() == 0.0 ? style.eventSpanHeight : content.maxY();

    QList<HighlightLayout::HighlightedEvent> highlighted;
    highlighted.reserve(state.highlightedEvents.size());
    for (auto& [event, eventStyle] : state.highlightedEvents)
        highlighted.append(HighlightLayout::HighlightedEvent { std::move(event), std::move(eventStyle) });
    m_highlights.setHighlightedEvents(std::move(highlighted));
    m_highlights.setNeedsUpdate(false);
    m_highlights.setHighlights(m_highlights.computeHighlights(m_time));

    m_changePort.post(Change { false });
}

void Layout::runOverflowCycles(TrackRowPassState& state)
{
    const DocumentStyle& style = m_document->theme().documentStyle;
    placeOverflowLabelRows(state.pendingFramesetters, state.contentUnion, style.eventSpanHeight,
        style.pointsBetweenTracks, [this](PendingFramesetters& pending, Rect& contentUnion) {
            applyFinishedLabelFrames(pending, contentUnion);
        });
}

void Layout::widenLeftPanelHeaders()
{
    const int columns = leftPanelColumnCount(*m_document);
    for (qsizetype i = 0; i < positionedSections.size(); ++i) {
        auto* onLeft = std::get_if<PositionedSection::OnLeft>(&positionedSections[i].headerPos);
        if (!onLeft || onLeft->inColumns.upperBound == columns)
            continue;
        if (i + 1 < positionedSections.size()) {
            const PositionedSection::OnLeft* next = positionedSections[i + 1].headerOnLeft();
            if (next && next->inColumns.lowerBound == onLeft->inColumns.upperBound)
                continue;
        }
        // A header starting right of the last known column (the count was
        // not available) keeps its own column rather than a reversed range.
        if (onLeft->inColumns.lowerBound <= columns)
            onLeft->inColumns = { onLeft->inColumns.lowerBound, columns };
    }
}

} // namespace vellumark
