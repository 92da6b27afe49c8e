/*
 * Describes which colours lie behind an area of the layout, for code that draws text over it.
 * Parts are added to the map from back to front, so the order of the blocks in the main function
 * is the stacking order, and moving one changes what covers what. The helpers choose the sections,
 * colours and vertical reach that each part needs. In y, negative values belong to the time index
 * and values from 0 on to the body.
 */
#include "VellumarkCore/layout/background/LayoutBackgroundMap.h"

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/layout/axis/TimeLayout.h>
#include <VellumarkCore/layout/highlights/HighlightLayout.h>

#include <ReZerere/graphics/ColorUtilities.h>
#include <ReZerere/logging/Log.h>

#include <algorithm>

namespace vellumark {

namespace {

// The sections meeting minY ... maxY, touching included, in their order.
QList<const PositionedSection*> sectionsInYRange(
    const QList<PositionedSection>& sections, double minY, double maxY)
{
    // The pointers lead into the list passed in, so the result must not outlive that list or a
    // change to it.
    QList<const PositionedSection*> found;
    for (const PositionedSection& section : sections) {
        if (!(section.top > maxY || section.bottom < minY))
            found.append(&section);
    }
    return found;
}

bool isCollapsedOnLeft(const PositionedSection& section)
{
    return section.hasHeaderOnLeft() && section.section.state == Section::State::collapsed;
}

// A header colour choice that is set but has no specific colour yields the base colour; the
// document's background is consulted only when no header choice is set.
Color timeIndexColor(const DocumentStyle& style, const Color& baseColor)
{
    const std::optional<ColorChoice>& header = style.timelineHeader.backgroundColor;
    if (header)
        return header->specificColor().value_or(baseColor);
    return style.backgroundColor.specificColor().value_or(baseColor);
}

// The colour of a highlight band; none when its source draws nothing.
std::optional<Color> highlightColor(const PositionedTimeHighlight& band, const DocumentTheme& theme)
{
    const DocumentStyle& style = theme.documentStyle;
    using Kind = PositionedTimeHighlight::Source::Kind;
    // Past and weekend colours are optional in the style; an unset one makes the caller skip the
    // band.
    const auto color = [](const std::optional<ColorChoice>& choice) -> std::optional<Color> {
        return choice ? std::optional(choice->cgColor()) : std::nullopt;
    };
    switch (band.source.kind) {
    case Kind::today:
        return style.todayHighlightColor.cgColor();
    case Kind::adhoc:
        return style.adhocHighlightColor.cgColor();
    case Kind::past:
        return color(style.pastHighlightColor);
    case Kind::weekend:
        return color(style.weekendHighlightColor);
    case Kind::event: {
        const EventStyle eventStyle = theme.eventStyle(band.source.eventID, band.source.durationType);
        if (!eventStyle.timeRangeHighlightColor) {
            logSNO(QStringLiteral("highlight without highlight color"));
            return std::nullopt;
        }
        return eventStyle.timeRangeHighlightColor->cgColor();
    }
    }
    return std::nullopt;
}

// Gives the top and bottom of a band within the area. Every case that cannot be resolved falls
// back to the body.
std::pair<double, double> highlightReach(
    const PositionedTimeHighlight& band, const Rect& area, const LayoutBackgroundSource& layout)
{
    // Clamping splits the area at y 0: from -40 to 100 the body gets 0 to 100 and the index -40 to
    // 0. An area wholly on the other side leaves a range of no height.
    const std::pair<double, double> onlyBody { std::max(area.minY(), 0.0), std::max(area.maxY(), 0.0) };
    switch (band.vextent) {
    case HighlightVerticalExtent::onlyIndex:
        return { std::min(area.minY(), 0.0), std::min(area.maxY(), 0.0) };
    case HighlightVerticalExtent::fullDocument:
        return { area.minY(), area.maxY() };
    case HighlightVerticalExtent::onlyBody:
        return onlyBody;
    case HighlightVerticalExtent::enclosingSection: {
        // Only an event can lead to a section. The event must be placed, name a section, and that
        // section must be among the positioned ones; otherwise the band covers the body part of
        // the area.
        if (band.source.kind != PositionedTimeHighlight::Source::Kind::event)
            return onlyBody;
        const PositionedEvent* event = layout.positionedEvents.find(band.source.eventID);
        if (!event || !event->section.get())
            return onlyBody;
        for (const PositionedSection& section : layout.positionedSections) {
            if (section.section.id == *event->section)
                return { section.bodyTop(), section.bodyBottom() };
        }
        return onlyBody;
    }
    }
    return onlyBody;
}

} // namespace

BackgroundMap layoutBackgroundMap(const LayoutBackgroundSource& layout, const Rect& area,
    const std::optional<Rect>& mapBounds, const Color& baseColor, const LayoutBackgroundParts& parts)
{
    const DocumentTheme& theme = layout.document.theme();
    const DocumentStyle& style = theme.documentStyle;
    // The map's bounds may differ from the area whose contents are collected; without explicit
    // bounds the two are the same.
    BackgroundMap map(baseColor, mapBounds.value_or(area));

    if (parts.includeTimeIndex && area.minY() < 0)
        map.add(area.minX(), area.maxX(), area.minY(), std::min(area.maxY(), 0.0),
            timeIndexColor(style, baseColor));

    if (parts.includeSections) {
        for (const PositionedSection* section :
            sectionsInYRange(layout.positionedSections, area.minY(), area.maxY())) {
            // A section collapsed on the left shows no body here; its header is painted in a later
            // block.
            if (isCollapsedOnLeft(*section))
                continue;
            const std::optional<ColorChoice> body
                = theme.sectionStyle(section->section.id).sectionBodyBackgroundColor;
            if (body)
                map.add(area.minX(), area.maxX(), section->bodyTop(), section->bodyBottom(), body->cgColor());
        }
    }

    if (parts.includeHighlights) {
        QList<PositionedTimeHighlight> bands
            = layout.highlights.highlights(area.minX(), area.maxX(), layout.time);
        // Later bands cover earlier ones, so lower layers come first and, within a layer, those
        // further left. The stable sort keeps the given order for bands equal in both, which keeps
        // their overlap the same from call to call.
        std::stable_sort(bands.begin(), bands.end(), [](const auto& a, const auto& b) {
            if (a.layer() != b.layer())
                return a.layer() < b.layer();
            return a.left < b.left;
        });
        for (const PositionedTimeHighlight& band : bands) {
            const std::optional<Color> color = highlightColor(band, theme);
            if (!color)
                continue;
            const auto [top, bottom] = highlightReach(band, area, layout);
            map.add(band.left, band.right, top, bottom, *color);
        }
    }

    if (parts.includeEventBoxes) {
        for (const PositionedEvent& event : layout.positionedEvents) {
            // Point events are left out, as only spans have a time box to lie behind text.
            if (!event.intersectionBounds().intersects(area) || event.positionableEvent.isPoint())
                continue;
            const std::optional<EventStyle> eventStyle
                = layout.document.effectiveEventStyle(event.positionableEvent.id);
            if (eventStyle)
                map.addRect(event.timeBounds, eventStyle->timeboxColor.cgColor());
        }
    }

    // A second pass over the sections, because collapsed headers must cover the highlights and
    // event boxes added since the first.
    if (parts.includeSections) {
        for (const PositionedSection* section :
            sectionsInYRange(layout.positionedSections, area.minY(), area.maxY())) {
            const PositionedSection::OnLeft* header = section->headerOnLeft();
            if (!header || section->section.state != Section::State::collapsed)
                continue;
            const Color color
                = theme.sectionStyle(section->section.id).sectionHeaderBackgroundColor.cgColor();
            map.add(area.minX(), area.maxX(), header->fromY, header->toY, color);
        }
    }

    if (parts.includeOutsideTimeRange) {
        // The grey is blended with the base colour alone, so both sides get one colour whatever
        // sections or highlights were added there.
        const Color outside = overlaid(baseColor, { DocumentStyle::translucentGray });
        const HalfOpenRange<double>& range = layout.time.absoluteXRange();
        // For an area from 0 to 500 and time bounds from 50 to 400, the strips are 0 to 50 here
        // and 400 to 500 below.
        if (area.minX() < range.lowerBound)
            map.add(area.minX(), range.lowerBound, area.minY(), area.maxY(), outside);
        if (range.upperBound < area.maxX())
            map.add(range.upperBound, area.maxX(), area.minY(), area.maxY(), outside);
    }
    return map;
}

} // namespace vellumark
