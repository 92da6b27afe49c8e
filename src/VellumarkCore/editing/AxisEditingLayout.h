#pragma once

#include "VellumarkCore/editing/EditingLayout.h"

#include <VellumarkCore/layout/axis/TimeLayout.h>
#include <VellumarkCore/layout/highlights/HighlightLayout.h>

namespace vellumark {

// The least layout an editing context can work with: the document's time
// axis and highlights, and the filter it was given. It places no sections or
// events, and keeps no display state.
class AxisEditingLayout final : public EditingLayout {
public:
    explicit AxisEditingLayout(std::shared_ptr<TimelineDocument> document);

    const std::shared_ptr<TimelineDocument>& document() const override { return m_document; }
    std::shared_ptr<EditingLayout> makeCopy() const override;
    void performLayout() override;

    DateRange adHocTimeRangeHighlight() const override { return m_highlights.adHocTimeRangeHighlight(); }
    const TimeLayout& time() const override { return m_time; }
    QList<PositionedSection> positionedSections() const override { return {}; }
    std::optional<double> trackTopY(const DocumentElementID<Event>&) const override { return std::nullopt; }

    void setEventFilter(const EventFilter& filter, FilteringOptions options) override;
    void applyDisplayState(const RestorableState&) override { }
    void saveDisplayState(RestorableState&) const override { }

    const EventFilter& eventFilter() const { return m_filter; }
    FilteringOptions filteringOptions() const { return m_options; }

private:
    std::shared_ptr<TimelineDocument> m_document;
    TimeLayout m_time;
    HighlightLayout m_highlights;
    EventFilter m_filter = EventFilter::any();
    FilteringOptions m_options = FilteringOptions::hideSectionsWithoutMatches;
};

} // namespace vellumark
