#pragma once

#include <VellumarkCore/layout/records/PositionedEventMap.h>
#include <VellumarkCore/layout/records/PositionedSection.h>

#include <ReZerere/graphics/BackgroundMap.h>

#include <Platform/geometry/Color.h>
#include <Platform/geometry/Rect.h>

#include <QList>

#include <optional>

namespace vellumark {

class HighlightLayout;
class TimeLayout;
class TimelineDocument;

// What the background map reads of a layout.
struct LayoutBackgroundSource {
    const TimelineDocument& document;
    const TimeLayout& time;
    const HighlightLayout& highlights;
    const QList<PositionedSection>& positionedSections;
    const PositionedEventMap& positionedEvents;
};

// Which parts of the layout the map shows.
struct LayoutBackgroundParts {
    bool includeTimeIndex = true;
    bool includeSections = true;
    bool includeHighlights = true;
    bool includeEventBoxes = true;
    bool includeOutsideTimeRange = true;

    bool operator==(const LayoutBackgroundParts&) const = default;
};

// What lies beneath text drawn over an area of the layout, in layout
// coordinates: the base colour, the time index band, section bodies,
// highlights, span boxes, collapsed left headers and the areas beyond the
// time bounds, each over the ones before.
BackgroundMap layoutBackgroundMap(const LayoutBackgroundSource& layout, const Rect& area,
    const std::optional<Rect>& mapBounds, const Color& baseColor, const LayoutBackgroundParts& parts);

} // namespace vellumark
