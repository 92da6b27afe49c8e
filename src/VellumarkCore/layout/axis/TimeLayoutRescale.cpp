#include "VellumarkCore/layout/axis/TimeLayout.h"
#include "VellumarkCore/time/TimeUnit.h"

namespace vellumark {

void TimeLayout::rescaleTimeScale(double factor, const QList<TimeIndexStyle>& styles)
{
    const double old = m_timeScalePoints;
    const TimeUnit finest = m_config.finestUnit();
    TimeUnit unit = finest;
    double candidate = factor * old;
    bool changed = false;
    while (candidate < 10) {
        const std::optional<TimeUnit> coarser = enclosingUnit(unit);
        if (!coarser)
            break;
        unit = *coarser;
        // The scale is per unit of the current finest unit: one coarser unit
        // spans this many of them.
        const double n = m_timeContext.fractionalUnitsBetween(
            finest, m_zeroDate, m_timeContext.add(1, unit, m_zeroDate));
        candidate = factor * old * n;
        changed = true;
    }
    setTimeScalePoints(candidate);
    if (!changed)
        return;
    for (const TimeIndexStyle& style : styles) {
        if (style.finestUnit() == unit) {
            setIndexConfig(style, false);
            return;
        }
    }
}

} // namespace vellumark
