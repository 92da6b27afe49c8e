#include "VellumarkCore/layout/labels/EventLabelPlacement.h"

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/layout/labels/EventDateLabeler.h>

#include <algorithm>
#include <limits>
#include <vector>

namespace vellumark {

namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();
// How close another band may come to a centred label's span before the label
// keeps inside the span on that side.
constexpr double centredSpreadMargin = 5.0;

bool isBeside(EventTitlePositioning positioning)
{
    return positioning == EventTitlePositioning::hidden || positioning == EventTitlePositioning::beforeGraphic
        || positioning == EventTitlePositioning::afterGraphic;
}

// A label without placed lines blocks nothing.
TextExclusion exclusionOf(const DocumentElementID<Event>& owner, const Framesetter& framesetter)
{
    const Rect used = framesetter.usedBounds();
    if (used.isNull())
        return { owner, infinity, -infinity };
    return { owner, used.minX(), used.maxX() };
}

bool isSettled(const std::shared_ptr<Framesetter>& framesetter)
{
    return framesetter && framesetter->complete() && !framesetter->contentWasTruncated();
}

// The bands a label keeps clear of: those of `first`, then those of
// `second` (when given) that do not cover `skipCovering` (when given), in
// that order. Walked in place, so that a row's labels do not each copy the
// row's bands.
struct ExclusionLists {
    const QList<TextExclusion>& first;
    const QList<TextExclusion>* second = nullptr;
    const Rect* skipCovering = nullptr;

    template <class Visitor> void forEach(Visitor&& visitor) const
    {
        for (const TextExclusion& exclusion : first)
            visitor(exclusion);
        if (!second)
            return;
        for (const TextExclusion& exclusion : *second) {
            if (skipCovering && exclusion.minX <= skipCovering->minX()
                && exclusion.maxX >= skipCovering->maxX())
                continue;
            visitor(exclusion);
        }
    }
    template <class Predicate> bool anyOf(Predicate&& predicate) const
    {
        bool found = false;
        forEach([&](const TextExclusion& exclusion) { found = found || predicate(exclusion); });
        return found;
    }
};

std::shared_ptr<Framesetter> makeLabelFramesetterAvoiding(EventLayoutContext& context, double minX,
    double maxX, const PositionedEvent& event, const ExclusionLists& exclusions);

// The event's memo of set label lines, made on first use; none for an event
// the geometry has not cached.
std::shared_ptr<TextLineMemo> labelLineMemo(EventLayoutContext& context, const DocumentElementID<Event>& id)
{
    const auto cached = context.cachedEventLayoutInfo.find(id);
    if (cached == context.cachedEventLayoutInfo.end())
        return nullptr;
    if (!cached->labelLines)
        cached->labelLines = std::make_shared<TextLineMemo>();
    return cached->labelLines;
}

} // namespace

TrackLabels placeTrackLabels(EventLayoutContext& context, const QList<PositionedEvent>& row)
{
    TrackLabels labels;
    labels.framesetters.resize(row.size());
    QList<TextExclusion>& exclusions = labels.exclusions;

    const auto make = [&](qsizetype index, double minX, double maxX, const ExclusionLists& avoiding) {
        const PositionedEvent& event = row.at(index);
        std::shared_ptr<Framesetter> framesetter
            = makeLabelFramesetterAvoiding(context, minX, maxX, event, avoiding);
        if (!framesetter)
            return;
        exclusions.append(exclusionOf(event.positionableEvent.id, *framesetter));
        labels.framesetters[index] = std::move(framesetter);
    };

    for (const PositionedEvent& event : row) {
        if (event.positionableEvent.isPoint())
            exclusions.append(
                { event.positionableEvent.id, event.timeBounds.minX(), event.timeBounds.maxX() });
    }
    for (qsizetype i = 0; i < row.size(); ++i) {
        const PositionedEvent& event = row.at(i);
        if (isInside(event.effectiveTitlePositioning)) {
            make(i, event.timeBounds.minX() + event.labelSpacingL,
                event.timeBounds.maxX() - event.labelSpacingR, ExclusionLists { exclusions });
        }
    }

    QList<TextExclusion> spans;
    for (const PositionedEvent& event : row) {
        if (event.positionableEvent.isSpan())
            spans.append({ event.positionableEvent.id, event.timeBounds.minX(), event.timeBounds.maxX() });
    }

    for (qsizetype i = 0; i < row.size(); ++i) {
        if (isBeside(row.at(i).effectiveTitlePositioning))
            make(i, -infinity, infinity, ExclusionLists { exclusions, &spans });
    }
    for (qsizetype i = 0; i < row.size(); ++i) {
        if (isInside(row.at(i).effectiveTitlePositioning) && !isSettled(labels.framesetters.at(i)))
            make(i, -infinity, infinity, ExclusionLists { exclusions, &spans });
    }
    for (qsizetype i = 0; i < row.size(); ++i) {
        if (isSettled(labels.framesetters.at(i)))
            continue;
        // The spans that cover the event are left out: a point on a long
        // span may then still find room beside itself.
        make(i, -infinity, infinity, ExclusionLists { exclusions, &spans, &row.at(i).timeBounds });
    }

    exclusions.append(spans);
    return labels;
}

std::shared_ptr<Framesetter> makeLabelFramesetter(EventLayoutContext& context, double minX, double maxX,
    const PositionedEvent& event, const QList<TextExclusion>& exclusions)
{
    return makeLabelFramesetterAvoiding(context, minX, maxX, event, ExclusionLists { exclusions });
}

namespace {

std::shared_ptr<Framesetter> makeLabelFramesetterAvoiding(EventLayoutContext& context, double minX,
    double maxX, const PositionedEvent& event, const ExclusionLists& exclusions)
{
    const Rect& bounds = event.timeBounds;
    const double spacingL = event.labelSpacingL;
    const double spacingR = event.labelSpacingR;
    double xguide = 0;
    Framesetter::XAlignment xalign = Framesetter::XAlignment::min;
    double low = -infinity;
    double high = infinity;
    switch (event.effectiveTitlePositioning) {
    case EventTitlePositioning::hidden:
        return nullptr;
    case EventTitlePositioning::beforeGraphic:
        xguide = bounds.minX() - spacingL;
        xalign = Framesetter::XAlignment::max;
        high = xguide;
        break;
    case EventTitlePositioning::afterGraphic:
        xguide = bounds.maxX() + spacingR;
        low = xguide;
        break;
    case EventTitlePositioning::insideLeft:
        xguide = bounds.minX() + spacingL;
        low = xguide;
        break;
    case EventTitlePositioning::insideRight:
        xguide = bounds.maxX() - spacingR;
        xalign = Framesetter::XAlignment::max;
        high = xguide;
        break;
    case EventTitlePositioning::insideCentered: {
        xguide = (bounds.minX() + bounds.maxX()) / 2;
        xalign = Framesetter::XAlignment::center;
        const double innerL = bounds.minX() + spacingL;
        const double innerR = bounds.maxX() - spacingR;
        const bool blockedRight = exclusions.anyOf([&](const TextExclusion& e) {
            return innerR <= e.minX && e.minX < innerR + centredSpreadMargin;
        });
        const bool blockedLeft = exclusions.anyOf([&](const TextExclusion& e) {
            return innerL - centredSpreadMargin < e.maxX && e.maxX <= innerL;
        });
        high = blockedRight ? innerR : infinity;
        low = blockedLeft ? innerL : -infinity;
        break;
    }
    }

    double left = std::max(minX, low);
    double right = std::min(maxX, high);
    const DocumentElementID<Event>& id = event.positionableEvent.id;
    exclusions.forEach([&](const TextExclusion& exclusion) {
        if (exclusion.owner == id)
            return;
        if (left < exclusion.maxX && exclusion.minX < xguide)
            left = exclusion.maxX;
        if (xguide < exclusion.maxX && exclusion.minX < right)
            right = exclusion.minX;
    });

    const TimelineDocument& document = context.document;
    const DocumentTheme& theme = document.theme();
    const EventStyle style = theme.explicitEventStyle(id).value_or(
        theme.defaultEventStyle(event.positionableEvent.durationType()));
    const std::optional<RichText> dateText
        = context.eventDateLabeler.dateText(style, event.positionableEvent.date, event.positionableEvent.end);
    std::vector<RichText> sourceLines { event.positionableEvent.title };
    if (dateText)
        sourceLines.push_back(*dateText);

    Framesetter::Options options = Framesetter::Options::truncateWithMarker | Framesetter::Options::styleTags;
    if (event.spanVerticalLayout != SpanEventVerticalLayout::thinAtTop)
        options = options | Framesetter::Options::centerVertically;

    const DocumentStyle& documentStyle = theme.documentStyle;
    const double rowBottom = event.trackTopY + documentStyle.eventSpanHeight;
    auto framesetter = std::make_shared<Framesetter>(sourceLines, xalign, id, options, xguide,
        Framesetter::Rect { event.trackTopY, rowBottom, left, right }, labelLineMemo(context, id));
    if (!framesetter->complete())
        framesetter->setLines(
            { rowBottom, rowBottom + documentStyle.pointsBetweenTracks * 0.5, left, right });
    return framesetter;
}

} // namespace

void continuePendingLabels(
    QList<std::shared_ptr<Framesetter>>& pending, const QList<TextExclusion>& exclusions, double rowBottom)
{
    for (const std::shared_ptr<Framesetter>& framesetter : pending) {
        const double xguide = framesetter->xguide();
        double left = -infinity;
        double right = infinity;
        for (const TextExclusion& exclusion : exclusions) {
            if (exclusion.minX < xguide)
                left = std::max(left, exclusion.maxX);
            if (xguide < exclusion.maxX)
                right = std::min(right, exclusion.minX);
        }
        if (left < xguide && xguide < right)
            framesetter->setLines({ 0.0, rowBottom, left, right });
        else if (!framesetter->complete())
            framesetter->finish();
        if (!framesetter->complete() && framesetter->previousRect().maxY < rowBottom)
            framesetter->finish();
    }
}

void applyFinishedLabelFrames(
    PositionedEventMap& positionedEvents, QList<std::shared_ptr<Framesetter>>& pending, Rect& contentUnion)
{
    for (const std::shared_ptr<Framesetter>& framesetter : pending) {
        if (!framesetter->complete() || !framesetter->eventID())
            continue;
        PositionedEvent* event = positionedEvents.find(*framesetter->eventID());
        const std::optional<TextFrame>& frame = framesetter->textFrame();
        if (!frame) {
            if (event) {
                event->textFrame = std::nullopt;
                event->textWasTruncated = true;
            }
            continue;
        }
        contentUnion = contentUnion.unionWith(frame->frame);
        if (event) {
            event->intersectionBounds = event->intersectionBounds.unionWith(frame->frame);
            event->textWasTruncated = frame->contentWasTruncated;
            event->textFrame = frame;
        }
    }
    pending.removeIf([](const std::shared_ptr<Framesetter>& framesetter) { return framesetter->complete(); });
}

} // namespace vellumark
