/*
 * Sets the labels of a row's events into the free room around their graphics and carries
 * unfinished ones into later rows. Placement makes several passes: a label gets an anchor and the
 * left and right edges that the bands so far allow, is set there, and its used width becomes a
 * band for the labels after it. The order of the passes therefore decides which label yields.
 * Labels still open can be offered another row's room, and finished ones are applied to their
 * events.
 */
#include "VellumarkCore/layout/labels/EventLabelPlacement.h"

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/layout/labels/EventDateLabeler.h>
#include <VellumarkCore/layout/labels/LabelBands.h>

#include <algorithm>
#include <limits>
#include <type_traits>
#include <utility>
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

// The band a label takes; a label without placed lines blocks nothing.
RowLabelPlacer::Band exclusionOf(const Framesetter& framesetter)
{
    // The inverted band starts beyond every finite anchor and ends before it, so neither the
    // search to the left nor the one to the right takes it up.
    const Rect used = framesetter.usedBounds();
    if (used.isNull())
        return { infinity, -infinity };
    return { used.minX(), used.maxX() };
}

bool isSettled(const std::shared_ptr<Framesetter>& framesetter)
{
    return framesetter && framesetter->complete() && !framesetter->contentWasTruncated();
}

// The bands a label keeps clear of: those of `placed`, then those of
// `spans` (when given) that do not cover `skipCovering` (when given).
// Bands of `owner` never limit its own label.
struct Avoiding {
    const LabelBands& placed;
    const LabelBands* spans = nullptr;
    const Rect* skipCovering = nullptr;
    int owner = 0;

    bool skips(double minX, double maxX) const
    {
        // Equal edges count as covering: for an event from 40 to 50, a span from 40 to 100 is
        // skipped while one from 45 to 100 still limits the label.
        return skipCovering && minX <= skipCovering->minX() && maxX >= skipCovering->maxX();
    }
    // Whether a band starts in low ..< high.
    bool anyStartingIn(double low, double high) const
    {
        const auto any = [](double, double, int) { return true; };
        const auto kept = [&](double minX, double maxX, int) { return !skips(minX, maxX); };
        return placed.anyStartingIn(low, high, any) || (spans && spans->anyStartingIn(low, high, kept));
    }
    // Whether a band ends in low <.. high.
    bool anyEndingIn(double low, double high) const
    {
        const auto any = [](double, double, int) { return true; };
        const auto kept = [&](double minX, double maxX, int) { return !skips(minX, maxX); };
        return placed.anyEndingIn(low, high, any) || (spans && spans->anyEndingIn(low, high, kept));
    }
    // Narrows left ... right to the room around xguide that the bands
    // leave: the right edges of those starting left of xguide and the left
    // edges of those ending right of it.
    void narrow(double xguide, double& left, double& right) const
    {
        // A band over the anchor limits both sides and makes the edges cross: with open edges and
        // the anchor at 100, a band from 90 to 130 puts left at 130 and right at 90.
        left = std::max(left, placed.greatestEndStartingBefore(xguide, owner));
        right = std::min(right, placed.leastStartEndingAfter(xguide, owner));
        if (!spans)
            return;
        // If the furthest end among the spans starting at or before the event's left edge falls
        // short of its right edge, no other span covers it, and the indexed queries agree with the
        // walk below. The search is inclusive to match skips().
        const bool anyCovered = skipCovering
            && spans->greatestEndStartingBefore(skipCovering->minX(), owner, true) >= skipCovering->maxX();
        if (!anyCovered) {
            left = std::max(left, spans->greatestEndStartingBefore(xguide, owner));
            right = std::min(right, spans->leastStartEndingAfter(xguide, owner));
            return;
        }
        // Rare: a span under the event; its bands are walked one by one.
        spans->forEach([&](double minX, double maxX, int bandOwner) {
            if (bandOwner == owner || skips(minX, maxX))
                return;
            if (minX < xguide)
                left = std::max(left, maxX);
            if (xguide < maxX)
                right = std::min(right, minX);
        });
    }
};

using LabelSource = RowLabelPlacer::LabelSource;
using LabelRoom = RowLabelPlacer::LabelRoom;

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

// The title comes first and the date line, if there is one, second. The date line's style is the
// known one, else the event's own in the theme, else the theme's default for the duration type.
void gatherLabelSource(EventLayoutContext& context, const PositionedEvent& event,
    const KnownLabelInputs* known, LabelSource& source)
{
    const PositionableEvent& positionable = event.positionableEvent;
    const DocumentTheme& theme = context.document.theme();
    std::optional<RichText> dateText;
    if (known && known->style)
        dateText = context.eventDateLabeler.dateText(*known->style, positionable.date, positionable.end);
    else if (const EventStyle* style = theme.eventStyles.find(positionable.id))
        dateText = context.eventDateLabeler.dateText(*style, positionable.date, positionable.end);
    else
        dateText = context.eventDateLabeler.dateText(
            theme.defaultEventStyle(positionable.durationType()), positionable.date, positionable.end);
    source.lines.clear();
    source.lines.reserve(dateText ? 2 : 1);
    source.lines.push_back(positionable.title);
    if (dateText)
        source.lines.push_back(*std::move(dateText));
    source.memo = known && known->memo ? known->memo : labelLineMemo(context, positionable.id);
    source.gathered = true;
}

// The room for the event's label clear of the bands; nothing for a hidden title.
std::optional<LabelRoom> labelRoom(
    double minX, double maxX, const PositionedEvent& event, const Avoiding& avoiding);

std::shared_ptr<Framesetter> makeLabelFramesetterIn(EventLayoutContext& context, const LabelRoom& room,
    const PositionedEvent& event, const LabelSource& source);

} // namespace

// Points' graphics block from the start, while spans' graphics are held back until the inside
// labels have had a first try within their own spans. Labels beside their graphics follow, and
// whatever is not settled is tried again with fewer limits. A retry adds a further band under the
// same index; the earlier one stays. Entries of known are read by row index, so the list must be
// as long as the row.
void RowLabelPlacer::place(EventLayoutContext& context, const QList<PositionedEvent>& row,
    const std::vector<KnownLabelInputs>* known)
{
    // Clearing comes first because it resets the earlier row's sources by the old m_rowSize, which
    // is then overwritten. A source left marked as gathered would give its texts to another event.
    clear();
    const std::size_t count = std::size_t(row.size());
    m_rowSize = count;
    m_framesetters.assign(count, nullptr);
    // A row's points and, mostly, one or two labels per event; its spans.
    m_placed.reserve(3 * count);
    m_spanBands.reserve(count);
    m_bands.reserve(3 * count);
    if (m_sources.size() < count)
        m_sources.resize(count);
    // An event's label may be placed up to three times; its sources are
    // gathered once, and a label offered the very room it had before is the
    // label it already has.
    m_rooms.assign(count, std::nullopt);

    const auto make = [&](qsizetype index, double minX, double maxX, const LabelBands* spans,
                          const Rect* skipCovering) {
        const PositionedEvent& event = row.at(index);
        const std::optional<LabelRoom> room
            = labelRoom(minX, maxX, event, Avoiding { m_placed, spans, skipCovering, int(index) });
        if (!room)
            return;
        std::optional<LabelRoom>& previousRoom = m_rooms[std::size_t(index)];
        std::shared_ptr<Framesetter>& framesetter = m_framesetters[std::size_t(index)];
        // Nothing but the room differs between the tries, so an equal one would only set the same
        // label again; its band is still added below.
        if (!(previousRoom && *previousRoom == *room && framesetter)) {
            LabelSource& source = m_sources[std::size_t(index)];
            if (!source.gathered)
                gatherLabelSource(context, event, known ? &(*known)[std::size_t(index)] : nullptr, source);
            framesetter = makeLabelFramesetterIn(context, *room, event, source);
            previousRoom = room;
        }
        const RowLabelPlacer::Band exclusion = exclusionOf(*framesetter);
        m_placed.add(exclusion.minX, exclusion.maxX, int(index));
        m_bands.push_back({ exclusion.minX, exclusion.maxX, int(index) });
    };

    for (qsizetype i = 0; i < row.size(); ++i) {
        const PositionedEvent& event = row.at(i);
        if (event.positionableEvent.isPoint()) {
            m_bands.push_back({ event.timeBounds.minX(), event.timeBounds.maxX(), int(i) });
            m_placed.add(event.timeBounds.minX(), event.timeBounds.maxX(), int(i));
        }
    }
    for (qsizetype i = 0; i < row.size(); ++i) {
        const PositionedEvent& event = row.at(i);
        if (isInside(event.effectiveTitlePositioning)) {
            // The first try passes no span bands, so overlapping spans do not limit it. A span
            // from 10 to 110 with spacings of 4 and 6 offers at most 14 to 104.
            make(i, event.timeBounds.minX() + event.labelSpacingL,
                event.timeBounds.maxX() - event.labelSpacingR, nullptr, nullptr);
        }
    }

    for (qsizetype i = 0; i < row.size(); ++i) {
        const PositionedEvent& event = row.at(i);
        if (event.positionableEvent.isSpan()) {
            m_spans.push_back({ event.timeBounds.minX(), event.timeBounds.maxX(), int(i) });
            m_spanBands.add(event.timeBounds.minX(), event.timeBounds.maxX(), int(i));
        }
    }

    for (qsizetype i = 0; i < row.size(); ++i) {
        if (isBeside(row.at(i).effectiveTitlePositioning))
            make(i, -infinity, infinity, &m_spanBands, nullptr);
    }
    // An inside label that did not fit its span may now run past it, clear of the other spans. One
    // anchored at the left still starts there and gains room only to the right.
    for (qsizetype i = 0; i < row.size(); ++i) {
        if (isInside(row.at(i).effectiveTitlePositioning) && !isSettled(m_framesetters[std::size_t(i)]))
            make(i, -infinity, infinity, &m_spanBands, nullptr);
    }
    // If no span covers the event and no nearer band has come since, the room is equal to the last
    // one and the label stays as it is.
    for (qsizetype i = 0; i < row.size(); ++i) {
        if (isSettled(m_framesetters[std::size_t(i)]))
            continue;
        // The spans that cover the event are left out: a point on a long
        // span may then still find room beside itself.
        make(i, -infinity, infinity, &m_spanBands, &row.at(i).timeBounds);
    }

    // The spans come last, after the points and the labels in the order they were placed;
    // placeTrackLabels hands the bands on in this order.
    m_bands.insert(m_bands.end(), m_spans.begin(), m_spans.end());
}

void RowLabelPlacer::clear()
{
    m_framesetters.clear();
    m_bands.clear();
    m_spans.clear();
    m_placed.clear();
    m_spanBands.clear();
    for (std::size_t i = 0; i < m_rowSize; ++i) {
        LabelSource& source = m_sources[i];
        source.gathered = false;
        source.lines.clear();
        source.memo.reset();
    }
    m_rowSize = 0;
    m_rooms.clear();
}

TrackLabels placeTrackLabels(EventLayoutContext& context, const QList<PositionedEvent>& row,
    const std::vector<KnownLabelInputs>* known)
{
    RowLabelPlacer placer;
    placer.place(context, row, known);
    TrackLabels labels;
    labels.framesetters.reserve(row.size());
    for (std::shared_ptr<Framesetter>& framesetter : placer.framesetters())
        labels.framesetters.append(std::move(framesetter));
    labels.exclusions.reserve(qsizetype(placer.bands().size()));
    for (const RowLabelPlacer::Band& band : placer.bands())
        labels.exclusions.append({ row.at(band.owner).positionableEvent.id, band.minX, band.maxX });
    return labels;
}

// Sets one label apart from the row passes, in a single try. Spans are not told apart from other
// bands here, so one that covers the event leaves a label beside it no room.
std::shared_ptr<Framesetter> makeLabelFramesetter(EventLayoutContext& context, double minX, double maxX,
    const PositionedEvent& event, const QList<TextExclusion>& exclusions)
{
    // Owner 0 is the event's own; every other band counts alike.
    LabelBands bands;
    for (const TextExclusion& exclusion : exclusions)
        bands.add(exclusion.minX, exclusion.maxX, exclusion.owner == event.positionableEvent.id ? 0 : 1);
    const std::optional<LabelRoom> room
        = labelRoom(minX, maxX, event, Avoiding { bands, nullptr, nullptr, 0 });
    if (!room)
        return nullptr;
    LabelSource source;
    gatherLabelSource(context, event, nullptr, source);
    return makeLabelFramesetterIn(context, *room, event, source);
}

namespace {

// Takes the anchor and the side open to the label from the title position, then narrows the edges
// to the bands. With bounds from 100 to 140 and spacings of 5, a label before the graphic ends at
// 95 and one after it starts at 145. When a band lies over the anchor, left may come out beyond
// right and is returned so.
std::optional<LabelRoom> labelRoom(
    double minX, double maxX, const PositionedEvent& event, const Avoiding& avoiding)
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
        return std::nullopt;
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
        // For a span from 0 to 100 with spacings of 4, a band starting at 96 or more but below 101
        // holds the label to 96, and one ending above -1 and up to 4 holds it to 4. An unblocked
        // side may spill out of the span until narrow() meets a band.
        const bool blockedRight = avoiding.anyStartingIn(innerR, innerR + centredSpreadMargin);
        const bool blockedLeft = avoiding.anyEndingIn(innerL - centredSpreadMargin, innerL);
        high = blockedRight ? innerR : infinity;
        low = blockedLeft ? innerL : -infinity;
        break;
    }
    }

    double left = std::max(minX, low);
    double right = std::min(maxX, high);
    avoiding.narrow(xguide, left, right);
    return LabelRoom { xguide, xalign, left, right };
}

// Offers the text the row's own height and, if some is left, a strip below it of half
// pointsBetweenTracks, with the same left and right edges. With the track top at 100, a span
// height of 20 and 8 points between tracks, these run from 100 to 120 and from 120 to 124. Text
// that still remains leaves the framesetter incomplete.
std::shared_ptr<Framesetter> makeLabelFramesetterIn(EventLayoutContext& context, const LabelRoom& room,
    const PositionedEvent& event, const LabelSource& source)
{
    const DocumentElementID<Event>& id = event.positionableEvent.id;
    const double xguide = room.xguide;
    const double left = room.left;
    const double right = room.right;

    Framesetter::Options options = Framesetter::Options::truncateWithMarker | Framesetter::Options::styleTags;
    if (event.spanVerticalLayout != SpanEventVerticalLayout::thinAtTop)
        options = options | Framesetter::Options::centerVertically;

    const DocumentStyle& documentStyle = context.document.theme().documentStyle;
    const double rowBottom = event.trackTopY + documentStyle.eventSpanHeight;
    auto framesetter = std::make_shared<Framesetter>(source.lines, room.xalign, id, options, xguide,
        Framesetter::Rect { event.trackTopY, rowBottom, left, right }, source.memo);
    if (!framesetter->complete())
        framesetter->setLines(
            { rowBottom, rowBottom + documentStyle.pointsBetweenTracks * 0.5, left, right });
    return framesetter;
}

} // namespace

namespace {

// Reads only the edges of a band, so it serves both TextExclusion and the placer's Band. Owners
// are not compared: every band of the row can limit each pending label.
template <class Bands>
void continuePendingLabelsWith(
    QList<std::shared_ptr<Framesetter>>& pending, const Bands& bands, double rowBottom)
{
    for (const std::shared_ptr<Framesetter>& framesetter : pending) {
        const double xguide = framesetter->xguide();
        double left = -infinity;
        double right = infinity;
        for (const auto& band : bands) {
            if (band.minX < xguide)
                left = std::max(left, band.maxX);
            if (xguide < band.maxX)
                right = std::min(right, band.minX);
        }
        // Both sides must be strictly free. A band that just reaches the anchor, say 80 to 100
        // with the anchor at 100, leaves no room, and an open label ends there rather than
        // skipping the row.
        if (left < xguide && xguide < right)
            framesetter->setLines({ 0.0, rowBottom, left, right });
        else if (!framesetter->complete())
            framesetter->finish();
        // A label stays open for the next row only if it has used this one down to its bottom; if
        // its last rectangle ended higher, it is finished here.
        if (!framesetter->complete() && framesetter->previousRect().maxY < rowBottom)
            framesetter->finish();
    }
}

} // namespace

void continuePendingLabels(
    QList<std::shared_ptr<Framesetter>>& pending, const QList<TextExclusion>& exclusions, double rowBottom)
{
    continuePendingLabelsWith(pending, exclusions, rowBottom);
}

void RowLabelPlacer::continuePending(QList<std::shared_ptr<Framesetter>>& pending, double rowBottom) const
{
    continuePendingLabelsWith(pending, m_bands, rowBottom);
}

namespace {

// A const framesetter's frame is copied; another's, which is not read
// again, is moved out.
template <class AFramesetter>
void applyFrame(PositionedEvent* event, AFramesetter& framesetter, Rect& contentUnion)
{
    const std::optional<TextFrame>& frame = framesetter.textFrame();
    if (!frame) {
        // Without a frame the event loses its earlier text and counts as truncated, while the
        // content rectangle stays as it was.
        if (event) {
            event->textFrame = std::nullopt;
            event->textWasTruncated = true;
        }
        return;
    }
    // The frame is a reference into the framesetter, so the content rectangle and the truncation
    // flag have to be read before takeTextFrame() takes it out.
    contentUnion = contentUnion.unionWith(frame->frame);
    if (event) {
        event->textWasTruncated = frame->contentWasTruncated;
        if constexpr (std::is_const_v<AFramesetter>)
            event->textFrame = frame;
        else
            event->textFrame = framesetter.takeTextFrame();
    }
}

} // namespace

void applyFinishedLabelFrames(
    PositionedEventMap& positionedEvents, QList<std::shared_ptr<Framesetter>>& pending, Rect& contentUnion)
{
    for (const std::shared_ptr<Framesetter>& framesetter : pending) {
        if (!framesetter->complete() || !framesetter->eventID())
            continue;
        // An event missing from the map still widens the content by its label's frame. Finished
        // framesetters without an event identifier are skipped here but dropped below.
        applyFrame(positionedEvents.find(*framesetter->eventID()), std::as_const(*framesetter), contentUnion);
    }
    pending.removeIf([](const std::shared_ptr<Framesetter>& framesetter) { return framesetter->complete(); });
}

void applyFinishedLabelFrame(PositionedEvent& event, const Framesetter& framesetter, Rect& contentUnion)
{
    applyFrame(&event, framesetter, contentUnion);
}

void takeFinishedLabelFrame(PositionedEvent& event, Framesetter& framesetter, Rect& contentUnion)
{
    // The non-const argument alone picks the branch of applyFrame that moves the frame out.
    applyFrame(&event, framesetter, contentUnion);
}

} // namespace vellumark
