#include "VellumarkCore/layout/Layout.h"

#include <VellumarkCore/document/RestorableStateKeys.h>
#include <VellumarkCore/document/TimelineDocument.h>

namespace vellumark {

void Layout::applyDisplayState(const RestorableState& state)
{
    // Highlights: each value found replaces the current one.
    if (const std::optional<bool> today = state.value(RestorableStateKeys::showToday))
        m_highlights.setTodayHighlighted(*today);
    if (const std::optional<DateRange> range = state.value(RestorableStateKeys::adHocHighlight))
        m_highlights.setAdHocTimeRangeHighlight(*range);

    // Older files name a time unit instead; the key reads it as "#unit".
    const QString configID
        = state.value(RestorableStateKeys::timeIndexConfig).value_or(m_time.config().id.rawValue());
    const double scale = state.value(RestorableStateKeys::timeScalePoints).value_or(m_time.timeScalePoints());

    if (const std::optional<TimeIndexStyle> style
        = m_document->theme().timeIndexStyle(TimeIndexStyle::ID { configID })) {
        m_time.setIndexConfig(*style, false);
        publishTimeLayoutChanges();
    }
    // The setter clamps into the valid range and marks only a real change.
    // What changed asks for the pass it needs (the highlights mark all for
    // one, a new axis lays out again): a state that changes nothing, as an
    // opening window applies after the reading pass applied it, asks for none.
    m_time.setTimeScalePoints(scale);
    publishTimeLayoutChanges();
}

void Layout::saveDisplayState(RestorableState& state) const
{
    state.setValue(std::optional(m_time.config().id.rawValue()), RestorableStateKeys::timeIndexConfig);
    state.setValue(std::optional(m_time.timeScalePoints()), RestorableStateKeys::timeScalePoints);
    state.setValue(std::optional(m_highlights.isTodayHighlighted()), RestorableStateKeys::showToday);
    const DateRange& range = m_highlights.adHocTimeRangeHighlight();
    state.setValue(range.isNone() ? std::nullopt : std::optional(range), RestorableStateKeys::adHocHighlight);
}

} // namespace vellumark
