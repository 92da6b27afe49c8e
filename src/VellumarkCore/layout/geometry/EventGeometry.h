#pragma once

#include <VellumarkCore/elements/DocumentElementID.h>
#include <VellumarkCore/layout/geometry/EventLayoutContext.h>
#include <VellumarkCore/layout/geometry/TrackRowPassState.h>
#include <VellumarkCore/layout/records/PositionableEvent.h>
#include <VellumarkCore/layout/records/PositionedEvent.h>
#include <VellumarkCore/styles/EventStyle.h>
#include <VellumarkCore/trackmap/PositionedTrack.h>

#include <memory>
#include <optional>

namespace vellumark {

class DocumentTheme;
struct Section;

// The style each event of a pass is drawn in: its own, or the theme's default
// for its kind. Most events have no style of their own, so each default is
// fetched once.
class RowEventStyles {
public:
    explicit RowEventStyles(const DocumentTheme& theme)
        : m_theme(theme)
    {
    }
    const EventStyle& of(const PositionableEvent& event);
    // The event's own style in the theme; nullptr when it has none.
    const EventStyle* ownOf(const PositionableEvent& event) const;
    // The theme's default style for the event's kind.
    const EventStyle& defaultOf(const PositionableEvent& event);

private:
    const DocumentTheme& m_theme;
    std::optional<EventStyle> m_defaults[2];
};

// Whether any event may highlight its time range: an event style of the
// theme, its own or a default, gives a highlight colour. When none does,
// rows passed over need no event's style.
bool eventStylesHighlightTimeRanges(const DocumentTheme& theme);

// Takes the event's dates into the pass's earliest start and latest end.
void noteRowEvent(TrackRowPassState& pass, const PositionableEvent& event);

// Places one event on its track row: its graphic from the time axis and its
// style, the gaps its label keeps from the graphic, and the label's baseline.
// Reads and fills the context's per-event cache.
// With knownInsets, the insets of point icons are looked up there first
// and kept there. With labelLines, a shown label's memo of set lines (made
// when the event has none) is answered there, so that placing the label
// need not look the event up again.
PositionedEvent makePositionedEvent(EventLayoutContext& context, double trackTopY,
    const PositionableEvent& event, const EventStyle& style,
    const std::optional<DocumentElementID<Section>>& sectionID,
    std::vector<std::pair<PointIconID, std::optional<double>>>* knownInsets = nullptr,
    std::shared_ptr<TextLineMemo>* labelLines = nullptr);

// The track callback of the layout pass: the row's divider, its events from
// left to right with their labels, and the labels of earlier rows that go on
// into this one.
void layoutTrackRow(EventLayoutContext& context, TrackRowPassState& pass, const PositionedTrack& track,
    const std::optional<DocumentElementID<Section>>& sectionID);

} // namespace vellumark
