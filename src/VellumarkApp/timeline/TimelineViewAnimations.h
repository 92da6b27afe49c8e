#pragma once

#include "VellumarkApp/timeline/TimelineView.h"

#include <QPointer>
#include <QVariantAnimation>

namespace vellumark {

// The timeline view's animations: 0.2 s on the main thread, each frame an
// ordinary immediate change of the view; they hold the view weakly and do
// nothing once it is gone. The view runs each one with DeleteWhenStopped.

class TimelineView::AnimatedMagnification final : public QVariantAnimation, public TimelineAnimation {
public:
    AnimatedMagnification(TimelineView* view, double start, double end);

    QPointer<TimelineView> timelineView;
    double startMagnification = 1.0;
    double endMagnification = 1.0;

    void animationFinished() override;

protected:
    void updateCurrentValue(const QVariant& value) override;
};

class TimelineView::AnimatedShowHideIndexView final : public QVariantAnimation, public TimelineAnimation {
public:
    AnimatedShowHideIndexView(TimelineView* view, bool show);

    QPointer<TimelineView> timelineView;
    bool show = false;

    void animationFinished() override;

protected:
    void updateCurrentValue(const QVariant& value) override;
};

// Not a TimelineAnimation: nothing happens at its end.
class TimelineView::AnimatedScroll final : public QVariantAnimation {
public:
    AnimatedScroll(TimelineView* view, Point start, Point end);

    QPointer<TimelineView> timelineView;
    Point startTargetPosition;
    Point endTargetPosition;

protected:
    void updateCurrentValue(const QVariant& value) override;
};

} // namespace vellumark
