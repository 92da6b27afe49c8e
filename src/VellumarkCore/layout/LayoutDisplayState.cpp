#include "VellumarkCore/layout/Layout.h"

#include <VellumarkCore/dates/ParseISODate.h>
#include <VellumarkCore/document/RestorableState.h>
#include <VellumarkCore/document/TimelineDocument.h>

#include <cmath>

namespace vellumark {

// The display state holds texts by attribute name; these read and write the
// typed values the layout keeps there. A missing or unreadable text reads as
// nothing, so the current value stays.
namespace {

const QString ShowTodayRestorableStateKey = QStringLiteral("highlight-today");
const QString AdHocHighlightFromRestorableStateKey = QStringLiteral("highlight-range-from");
const QString AdHocHighlightToRestorableStateKey = QStringLiteral("highlight-range-to");

std::optional<QString> stringValue(const RestorableState& state, const QString& key)
{
    const auto found = state.storage.constFind(key);
    if (found == state.storage.cend())
        return std::nullopt;
    return *found;
}

std::optional<double> numberValue(const RestorableState& state, const QString& key)
{
    const std::optional<QString> text = stringValue(state, key);
    if (!text)
        return std::nullopt;
    bool ok = false;
    const double value = text->trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<bool> boolValue(const RestorableState& state, const QString& key)
{
    const std::optional<QString> text = stringValue(state, key);
    if (text == QStringLiteral("true") || text == QStringLiteral("1"))
        return true;
    if (text == QStringLiteral("false") || text == QStringLiteral("0"))
        return false;
    return std::nullopt;
}

std::optional<DateValue> dayValue(const RestorableState& state, const QString& key)
{
    const std::optional<QString> text = stringValue(state, key);
    if (!text)
        return std::nullopt;
    return parseISODate(*text, true);
}

QString dayText(DateValue day)
{
    return QString::asprintf("%.4d-%.2d-%.2d", int(day.year()), day.month(), day.day());
}

} // namespace

void Layout::applyDisplayState(const RestorableState& state)
{
    // Highlights: each value found replaces the current one.
    if (const std::optional<bool> today = boolValue(state, ShowTodayRestorableStateKey))
        m_highlights.setTodayHighlighted(*today);
    const std::optional<DateValue> from = dayValue(state, AdHocHighlightFromRestorableStateKey);
    const std::optional<DateValue> to = dayValue(state, AdHocHighlightToRestorableStateKey);
    if (from && to && !(*to < *from))
        m_highlights.setAdHocTimeRangeHighlight(DateRange::range(*from, *to));

    QString configID = m_time.config().id.rawValue;
    if (const std::optional<QString> stored = stringValue(state, TimeIndexConfigRestorableStateKey))
        configID = *stored;
    else if (const std::optional<QString> legacy
        = stringValue(state, TimeIndexConfigLegacyRestorableStateKey))
        configID = *legacy;
    const double scale
        = numberValue(state, TimeScalePointsRestorableStateKey).value_or(m_time.timeScalePoints());

    if (const std::optional<TimeIndexStyle> style
        = m_document->theme().timeIndexStyle(TimeIndexStyle::ID { configID })) {
        m_time.setIndexConfig(*style, false);
        publishTimeLayoutChanges();
    }
    // The setter clamps into the valid range and marks only a real change.
    m_time.setTimeScalePoints(scale);
    publishTimeLayoutChanges();
    invalidateLayout(LayoutInvalidations::everything);
}

void Layout::saveDisplayState(RestorableState& state) const
{
    state.storage.insert(TimeIndexConfigRestorableStateKey, m_time.config().id.rawValue);
    state.storage.insert(
        TimeScalePointsRestorableStateKey, QString::number(m_time.timeScalePoints(), 'g', 17));
    state.storage.insert(ShowTodayRestorableStateKey,
        m_highlights.isTodayHighlighted() ? QStringLiteral("true") : QStringLiteral("false"));
    const DateRange& range = m_highlights.adHocTimeRangeHighlight();
    if (range.start() && range.end()) {
        state.storage.insert(AdHocHighlightFromRestorableStateKey, dayText(*range.start()));
        state.storage.insert(AdHocHighlightToRestorableStateKey, dayText(*range.end()));
    } else {
        state.storage.remove(AdHocHighlightFromRestorableStateKey);
        state.storage.remove(AdHocHighlightToRestorableStateKey);
    }
}

} // namespace vellumark
