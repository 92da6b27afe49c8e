#include "VellumarkCore/layout/geometry/EventGeometry.h"

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/layout/axis/TimeLayout.h>
#include <VellumarkCore/layout/labels/EventLabelPlacement.h>
#include <VellumarkCore/layout/text/TypesetLine.h>
#include <VellumarkCore/styles/IntervalPainter.h>

#include <ReZerere/numbers/Precondition.h>

#include <QFontMetricsF>
#include <QHash>

#include <algorithm>
#include <cmath>
#include <limits>

namespace vellumark {

namespace {

// The gap between a label beside a point event and the event's visible shape.
using KnownInsets = std::vector<std::pair<PointIconID, std::optional<double>>>;

// The horizontal inset fraction of the icon's shape; none without a shape.
std::optional<double> pointIconInset(const TimelineDocument& document, const PointIconID& key)
{
    const std::optional<PointIcon> icon = document.lookupPointIcon(key);
    if (!icon || !icon->shape)
        return std::nullopt;
    return icon->shape->fractionalInsets().horizontal;
}

std::optional<double> pointIconInset(
    const TimelineDocument& document, const PointIconID& key, KnownInsets* known)
{
    // Few icons recur in a pass; beyond this many, icons are measured each time.
    constexpr std::size_t knownLimit = 32;
    if (!known)
        return pointIconInset(document, key);
    for (const auto& [knownKey, inset] : *known) {
        if (knownKey == key)
            return inset;
    }
    const std::optional<double> inset = pointIconInset(document, key);
    if (known->size() < knownLimit)
        known->emplace_back(key, inset);
    return inset;
}

double pointLabelSpacing(
    const TimelineDocument& document, const EventStyle& style, double height, KnownInsets* known)
{
    constexpr double spacing = 6.0;
    const std::optional<double> inset = pointIconInset(document, style.pointShapeKey, known);
    if (!inset)
        return spacing;
    return spacing - height * *inset;
}

std::pair<double, double> spanLabelSpacings(EventTitlePositioning positioning, double capL, double capR)
{
    switch (positioning) {
    case EventTitlePositioning::hidden:
        return { 6.0, 6.0 };
    case EventTitlePositioning::beforeGraphic:
        return { capL + 6.0, 0.0 };
    case EventTitlePositioning::afterGraphic:
        return { 0.0, capR + 6.0 };
    case EventTitlePositioning::insideLeft:
        return { capL + 4.0, capR + 2.0 };
    case EventTitlePositioning::insideCentered: {
        const double cap = std::max(capL, capR) + 2.0;
        return { cap, cap };
    }
    case EventTitlePositioning::insideRight:
        return { capL + 2.0, capR + 4.0 };
    }
    return { 6.0, 6.0 };
}

// The baseline that centres a line of the font on the row's centre line.
// Every event asks, and a style has one font: the offset is kept per font
// (per thread; a full cache starts over).
double centredBaseline(const Font& font, double centerY)
{
    constexpr qsizetype cacheLimit = 256;
    thread_local QHash<Font, double> offsets;
    auto found = offsets.constFind(font);
    if (found == offsets.cend()) {
        if (offsets.size() >= cacheLimit)
            offsets.clear();
        const QFontMetricsF metrics(font.toQFont(), TypesetLine::measuringDevice());
        const double ascender = metrics.ascent();
        const double descender = -metrics.descent();
        found = offsets.insert(font, (ascender - descender) * 0.5 + descender);
    }
    return centerY + *found;
}

using LayoutCache = EventLayoutInfoCache;

// Asks for the header of implicitly shared data (its reference count),
// which copying the data writes: it sits just before the data, unless room
// was left in front (then this asks for nothing of use). Data without a
// header (an empty or static container) is skipped.
template <class Container> void prefetchSharedHeader(const Container& container)
{
    // No capacity: no allocation, so no header (the data may be null).
    if (container.capacity() == 0)
        return;
    __builtin_prefetch(reinterpret_cast<const char*>(container.constData()) - sizeof(QArrayData));
}

// The event's texts are copied into its placement: their headers lie apart
// from the event and from each other, and are asked for together ahead of
// the copy, so that their cache misses overlap the cache look-up's.
void prefetchTexts(const PositionableEvent& event)
{
    prefetchSharedHeader(event.id.rawValue());
    prefetchSharedHeader(event.eventStyleID().rawValue());
    const AttributedString& title = event.title.attributedStringUsingCGFillColor();
    prefetchSharedHeader(title.string());
    prefetchSharedHeader(title.runs());
}

// As makePositionedEvent, with the event's cache entry already looked up
// (end: none yet); an entry made here is answered in `cached`.
PositionedEvent positionEvent(EventLayoutContext& context, double trackTopY, const PositionableEvent& event,
    const EventStyle& style, const SharedValue<DocumentElementID<Section>>& section, KnownInsets* knownInsets,
    std::shared_ptr<TextLineMemo>* labelLines, LayoutCache::iterator& cached)
{
    const DocumentStyle& documentStyle = context.document.theme().documentStyle;
    const TimeLayout& time = context.time;
    const double halfSpan = documentStyle.eventSpanHeight * 0.5;
    const double centerY = trackTopY + halfSpan;
    const bool isPoint = event.isPoint();

    EventTitlePositioning positioning = style.titlePositioning;
    if (isPoint && isInside(positioning))
        positioning = EventTitlePositioning::afterGraphic;
    if (event.title.isEmpty())
        positioning = EventTitlePositioning::hidden;

    // Made in place: the event's texts are copied once, not defaulted first.
    PositionedEvent positioned {
        .positionableEvent = event,
        .highlightsTimeRange = style.timeRangeHighlightColor.has_value(),
        .effectiveTitlePositioning = positioning,
        .spanVerticalLayout = isPoint ? std::nullopt : std::optional(style.spanVerticalLayout),
        .section = section,
        .trackTopY = trackTopY,
    };

    double x = 0;
    double w = 0;
    const double scale = time.timeScalePoints();
    if (cached != context.cachedEventLayoutInfo.end() && cached->extentKnown) {
        x = cached->normalizedContainerX * scale;
        w = cached->normalizedContainerWidth * scale;
    } else {
        x = time.xForDate(event.date);
        const double right = isPoint ? time.xForEndOfDate(event.date) : time.xForDate(event.end);
        w = right - x;
        if (cached != context.cachedEventLayoutInfo.end()) {
            // A moved event: its label's lines stay.
            cached->normalizedContainerX = x / scale;
            cached->normalizedContainerWidth = w / scale;
            cached->extentKnown = true;
        } else {
            cached = context.cachedEventLayoutInfo.insert(event.id, { x / scale, w / scale, nullptr });
        }
    }
    if (isPoint) {
        const double anchorX = documentStyle.placePointEventsAtMidpoint ? x + w * 0.5 : x;
        const double h
            = style.pointShapeHeight > 0.0 ? style.pointShapeHeight : documentStyle.eventPointHeight;
        positioned.timeBounds = Rect(anchorX - h * 0.5, centerY - h * 0.5, h, h);
        const double spacing = pointLabelSpacing(context.document, style, h, knownInsets);
        positioned.labelSpacingL = spacing;
        positioned.labelSpacingR = spacing;
    } else {
        const double inset = style.spanEventEndpointInset;
        const Size minimum = style.eventBoxMinimumSize;
        double boxWidth = w - 2 * inset;
        if (boxWidth <= minimum.width)
            boxWidth = minimum.width;
        double fullHeight = documentStyle.eventSpanHeight;
        if (fullHeight <= minimum.height)
            fullHeight = minimum.height;
        const double thin = std::ceil(2 * std::min(fullHeight * 0.125, 6.0)) * 0.5;
        double y = trackTopY;
        double height = fullHeight;
        switch (style.spanVerticalLayout) {
        case SpanEventVerticalLayout::fullHeight:
            break;
        case SpanEventVerticalLayout::thinAtTop:
            height = thin;
            break;
        case SpanEventVerticalLayout::thinAtBottom:
            y = trackTopY + fullHeight - thin;
            height = thin;
            break;
        }
        positioned.timeBounds = Rect(x + inset, y, boxWidth, height);
        const double capL
            = IntervalPainter::endCapInset(IntervalPainter::Side::left, style, positioned.timeBounds);
        const double capR
            = IntervalPainter::endCapInset(IntervalPainter::Side::right, style, positioned.timeBounds);
        const auto [spacingL, spacingR] = spanLabelSpacings(style.titlePositioning, capL, capR);
        positioned.labelSpacingL = spacingL;
        positioned.labelSpacingR = spacingR;
    }

    positioned.labelBaselineY = centredBaseline(style.baseFont, centerY);
    // Last, so that the memo asked for with the event's look-up has had time to arrive.
    if (labelLines && positioning != EventTitlePositioning::hidden) {
        if (!cached->labelLines)
            cached->labelLines = std::make_shared<TextLineMemo>();
        *labelLines = cached->labelLines;
    }
    return positioned;
}

// The event's own style (nullptr: none), from its cache entry when the
// entry holds it for the theme as it stands, else from the theme; `keep`
// then tells whether the entry should take it. Only the style of an event
// drawn in its own identifier's style is kept: the entry is keyed by that
// identifier.
const EventStyle* ownStyleOf(EventLayoutContext& context, const RowEventStyles& styles,
    const PositionableEvent& event, LayoutCache::iterator cached, bool& keep)
{
    keep = context.stylesStamp != 0 && event.eventStyleID() == event.id;
    if (keep && cached != context.cachedEventLayoutInfo.end() && cached->stylesStamp == context.stylesStamp) {
        keep = false;
        return cached->ownStyle;
    }
    return styles.ownOf(event);
}

} // namespace

PositionedEvent makePositionedEvent(EventLayoutContext& context, double trackTopY,
    const PositionableEvent& event, const EventStyle& style,
    const std::optional<DocumentElementID<Section>>& sectionID, KnownInsets* knownInsets,
    std::shared_ptr<TextLineMemo>* labelLines)
{
    auto cached = context.cachedEventLayoutInfo.find(event.id);
    const SharedValue<DocumentElementID<Section>> section
        = sectionID ? SharedValue(*sectionID) : SharedValue<DocumentElementID<Section>>();
    return positionEvent(context, trackTopY, event, style, section, knownInsets, labelLines, cached);
}

const EventStyle* RowEventStyles::ownOf(const PositionableEvent& event) const
{
    return m_theme.eventStyles.find(event.eventStyleID());
}

const EventStyle& RowEventStyles::of(const PositionableEvent& event)
{
    if (const EventStyle* own = ownOf(event))
        return *own;
    return defaultOf(event);
}

const EventStyle& RowEventStyles::defaultOf(const PositionableEvent& event)
{
    const EventDurationType type = event.durationType();
    std::optional<EventStyle>& style = m_defaults[type == EventDurationType::point ? 0 : 1];
    if (!style)
        style = m_theme.defaultEventStyle(type);
    return *style;
}

bool eventStylesHighlightTimeRanges(const DocumentTheme& theme)
{
    if (theme.defaultEventStyle(EventDurationType::point).timeRangeHighlightColor
        || theme.defaultEventStyle(EventDurationType::span).timeRangeHighlightColor)
        return true;
    return std::any_of(theme.eventStyles.cbegin(), theme.eventStyles.cend(),
        [](const EventStyle& style) { return style.timeRangeHighlightColor.has_value(); });
}

void noteRowEvent(TrackRowPassState& pass, const PositionableEvent& event)
{
    if (!pass.earliestStart || event.date < *pass.earliestStart)
        pass.earliestStart = event.date;
    if (!pass.latestEnd || event.end > *pass.latestEnd)
        pass.latestEnd = event.end;
}

void layoutTrackRow(EventLayoutContext& context, TrackRowPassState& pass, const PositionedTrack& track,
    const std::optional<DocumentElementID<Section>>& sectionID)
{
    precondition(pass.trackCount < std::numeric_limits<int>::max(), "track count overflows");
    pass.trackCount += 1;
    context.positionedTrackDividers.append({ track.yrange.upperBound + pass.halfGap, std::nullopt });

    const double trackTopY = track.yrange.lowerBound;
    QList<PositionedEvent>& row = pass.row;
    row.clear();
    row.reserve(track.events.size());
    std::vector<KnownLabelInputs>& known = pass.rowLabelInputs;
    known.clear();
    known.reserve(std::size_t(track.events.size()));
    RowEventStyles styles(context.document.theme());
    // Rows of one section follow each other: its identifier is boxed once for them all.
    if (!sectionID)
        pass.section = {};
    else if (!pass.section.get() || !(*pass.section == *sectionID)
        || pass.section->rawValue() != sectionID->rawValue())
        pass.section = SharedValue(*sectionID);
    for (const PositionableEvent& event : track.events) {
        prefetchTexts(event);
        noteRowEvent(pass, event);
        auto cached = context.cachedEventLayoutInfo.find(event.id);
        // The memo lies apart from the entry; placing the event gives it time to come.
        if (cached != context.cachedEventLayoutInfo.end() && cached->labelLines)
            __builtin_prefetch(cached->labelLines.get());
        bool keep = false;
        const EventStyle* own = ownStyleOf(context, styles, event, cached, keep);
        const EventStyle& style = own ? *own : styles.defaultOf(event);
        KnownLabelInputs inputs;
        PositionedEvent positioned = positionEvent(
            context, trackTopY, event, style, pass.section, &pass.pointIconInsets, &inputs.memo, cached);
        if (keep) {
            cached->ownStyle = own;
            cached->stylesStamp = context.stylesStamp;
        }
        // A label's date line takes the style of the event's own identifier:
        // the one found here unless the event is drawn as another's copy.
        if (event.eventStyleID() == event.id)
            inputs.style = &style;
        pass.contentUnion = pass.contentUnion.unionWith(positioned.timeBounds);
        if (positioned.highlightsTimeRange)
            pass.highlightedEvents.append({ event, style });
        row.append(std::move(positioned));
        known.push_back(std::move(inputs));
    }

    const auto before = [](const PositionedEvent& a, const PositionedEvent& b) {
        if (a.timeBounds.minX() != b.timeBounds.minX())
            return a.timeBounds.minX() < b.timeBounds.minX();
        if (a.timeBounds.maxX() != b.timeBounds.maxX())
            return a.timeBounds.maxX() < b.timeBounds.maxX();
        return a.positionableEvent.id.rawValue() < b.positionableEvent.id.rawValue();
    };
    if (!std::is_sorted(row.cbegin(), row.cend(), before)) {
        // The inputs follow their events.
        std::vector<qsizetype> order(std::size_t(row.size()));
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = qsizetype(i);
        std::stable_sort(order.begin(), order.end(),
            [&](qsizetype a, qsizetype b) { return before(row.at(a), row.at(b)); });
        QList<PositionedEvent> sorted;
        sorted.reserve(row.size());
        std::vector<KnownLabelInputs> sortedInputs;
        sortedInputs.reserve(order.size());
        for (const qsizetype i : order) {
            sorted.append(std::move(row[i]));
            sortedInputs.push_back(std::move(known[std::size_t(i)]));
        }
        row.clear();
        for (PositionedEvent& positioned : sorted)
            row.append(std::move(positioned));
        known = std::move(sortedInputs);
    }

    // Rows are laid out one after another: the placer's lists keep their
    // storage from row to row.
    thread_local RowLabelPlacer labels;
    labels.place(context, row, &known);
    labels.continuePending(pass.pendingFramesetters, track.yrange.upperBound);
    // Labels set whole within the row go into their events here, the others
    // wait for the rows below, in the row's order, so that later passes over
    // the pending list are stable.
    applyFinishedLabelFrames(context.positionedEvents, pass.pendingFramesetters, pass.contentUnion);
    std::vector<std::shared_ptr<Framesetter>>& framesetters = labels.framesetters();
    for (qsizetype i = 0; i < row.size(); ++i) {
        std::shared_ptr<Framesetter>& framesetter = framesetters[std::size_t(i)];
        if (!framesetter)
            continue;
        if (framesetter->complete())
            takeFinishedLabelFrame(row[i], *framesetter, pass.contentUnion);
        else
            pass.pendingFramesetters.append(std::move(framesetter));
    }
    labels.clear();
    for (PositionedEvent& positioned : row)
        context.positionedEvents.insertOrAssign(std::move(positioned));
}

} // namespace vellumark
