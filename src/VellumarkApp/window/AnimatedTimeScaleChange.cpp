#include "VellumarkApp/window/AnimatedTimeScaleChange.h"

#include "VellumarkApp/window/TimelineNSViewController.h"

#include <cmath>

namespace vellumark {

AnimatedTimeScaleChange::AnimatedTimeScaleChange(
    TimelineNSViewController* vc, double fromScale, double toScale, int milliseconds, bool linear)
    : QVariantAnimation(vc)
    , m_vc(vc)
    , m_lg1(std::log(fromScale))
    , m_lg2(std::log(toScale))
    , m_dlg(m_lg2 - m_lg1)
    , m_target(toScale)
{
    setDuration(milliseconds);
    setEasingCurve(linear ? QEasingCurve::Linear : QEasingCurve::InOutQuad);
    setStartValue(0.0);
    setEndValue(1.0);
    // Frames lay out the rows in view; the others once the run is over,
    // after the command that stopped it (which may start another).
    connect(this, &QAbstractAnimation::stateChanged, vc, [vc = m_vc](QAbstractAnimation::State state) {
        if (state == QAbstractAnimation::Stopped && vc)
            QMetaObject::invokeMethod(
                vc.data(),
                [vc] {
                    if (vc)
                        vc->finishAnimatedTimeScale();
                },
                Qt::QueuedConnection);
    });
}

double AnimatedTimeScaleChange::scaleAt(double t) const
{
    // The last frame lands on the target itself, not on exp(log(target)).
    if (t >= 1)
        return m_target;
    return std::exp(m_lg1 + m_dlg * t);
}

void AnimatedTimeScaleChange::updateCurrentValue(const QVariant& value)
{
    // Setting the start value reports it before the run begins.
    if (state() == QAbstractAnimation::Stopped || !m_vc)
        return;
    m_vc->setAnimatedTimeScale(scaleAt(value.toDouble()));
}

} // namespace vellumark
