#pragma once

#include <VellumarkCore/styles/ColorChoice.h>
#include <VellumarkCore/styles/StyleKeys.h>
#include <VellumarkCore/styles/StyleOptions.h>

#include <VellumarkCore/icons/PointIconID.h>

#include <Platform/attributed/Font.h>
#include <Platform/geometry/Size.h>

#include <optional>

namespace vellumark {

// How one event is drawn: its title's base font and colour, the colour of its
// graphic, the shape and fill of a span bar, the icon of a point event, where
// the title and date label go, the layout's limits and an optional highlight
// of the event's time range. Fourteen fields are stored; the layout limits
// and containsSectionColorOverrides live in memory only.
struct EventStyle {
    Font baseFont;
    ColorChoice baseTextColor = ColorChoice::automatic();
    ColorChoice timeboxColor = ColorChoice::automatic();
    SpanEventVerticalLayout spanVerticalLayout = SpanEventVerticalLayout::fullHeight;
    SpanEventEndStyle leftEndStyle = SpanEventEndStyle::roundedRect;
    SpanEventEndStyle rightEndStyle = SpanEventEndStyle::roundedRect;
    FillPattern spanFillPattern = FillPattern::solid;
    PointIconID pointShapeKey = PointIconID::system(QStringLiteral("diamond"));
    // 0: the document's point-event height applies.
    double pointShapeHeight = 0;
    bool pointShapeKeepColor = false;
    double spanEventEndpointInset = 2;
    Size eventBoxMinimumSize { 4, 4 };
    double maximumOutsideEventLabelWidth = 300;
    EventTitlePositioning titlePositioning = EventTitlePositioning::insideLeft;
    EventDateLabeling dateLabeling = EventDateLabeling::none;
    // Absent: the event's time range is not highlighted.
    std::optional<ColorChoice> timeRangeHighlightColor;
    HighlightVerticalExtent timeRangeHighlightVerticalExtent = HighlightVerticalExtent::fullDocument;
    // Set in an effective style whose colours came from an enclosing section.
    bool containsSectionColorOverrides = false;

    bool operator==(const EventStyle&) const = default;

    // The built-in styles of point and span events; they differ only in the
    // graphic colour. Built once, handed out as copies.
    static EventStyle standardPoint();
    static EventStyle standardSpan();

    // The specific colours among the title, graphic and highlight colours.
    QList<Color> containedColors() const;

    // Takes over a style copied from a span event into this point event's
    // style: the icon fields stay, and so does an own title position when the
    // copied one is inside the bar.
    void adoptSpanStyle(const EventStyle& copied);
    // Takes over a style copied from a point event into this span event's
    // style: the two end styles stay.
    void adoptPointStyle(const EventStyle& copied);

    static const StyleKeyTable<EventStyle>& styleKeys();
    // "graphic.size.point" reads as "graphic.point.size".
    static const LegacyStyleKeyTable& legacyStyleKeys();
};

} // namespace vellumark
