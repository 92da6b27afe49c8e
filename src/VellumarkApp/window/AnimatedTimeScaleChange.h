#pragma once

#include <QPointer>
#include <QVariantAnimation>

namespace vellumark {

class TimelineNSViewController;

// Moves a controller's time scale along a logarithmic path: equal fractions
// of the run multiply the scale by equal factors, in either direction. Each
// frame sets the scale through the controller, which keeps the centre day.
class AnimatedTimeScaleChange final : public QVariantAnimation {
    Q_OBJECT

public:
    // Runs over `milliseconds`, linearly or easing in and out. The
    // controller is its parent: the animation ends with it.
    AnimatedTimeScaleChange(
        TimelineNSViewController* vc, double fromScale, double toScale, int milliseconds, bool linear);

    TimelineNSViewController* vc() const { return m_vc; }
    double lg1() const { return m_lg1; }
    double lg2() const { return m_lg2; }
    double dlg() const { return m_dlg; }
    // The scale the curve-adjusted progress t gives.
    double scaleAt(double t) const;

protected:
    void updateCurrentValue(const QVariant& value) override;

private:
    QPointer<TimelineNSViewController> m_vc;
    double m_lg1;
    double m_lg2;
    double m_dlg;
    double m_target;
};

} // namespace vellumark
