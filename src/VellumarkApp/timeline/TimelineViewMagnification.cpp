/*
 * Changes the zoom and slides the time index in or out, at once or over an animation. An animated
 * zoom calls setMagnification back with animated false at each step, so both ways share the same
 * clamping, centring and layout request. The index slide instead writes
 * m_indexViewTransitionProgress, which holds a value only while a slide is under way;
 * m_showTimeIndex changes when the slide has ended. A new request stops the running animation of
 * its kind and goes on from the state reached.
 */
#include "VellumarkApp/timeline/TimelineView.h"

#include "VellumarkApp/timeline/TimelineBodyNSView.h"
#include "VellumarkApp/timeline/TimelineViewAnimations.h"

#include <VellumarkCore/editing/EditingContext.h>

#include <ReZerere/logging/Log.h>

#include <QEasingCurve>
#include <QTimer>

#include <cmath>

namespace vellumark {

namespace {

QString magnificationText(double value)
{
    if (std::isnan(value))
        return QStringLiteral("nan");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("inf") : QStringLiteral("-inf");
    return QString::number(value);
}

// Runs from 0 to 1 and leaves the scaling to updateCurrentValue. The animation deletes itself once
// stopped, so callers must not delete it.
void startAnimation(QVariantAnimation& animation, QEasingCurve::Type curve)
{
    animation.setDuration(TimelineView::animationMilliseconds);
    animation.setEasingCurve(curve);
    animation.setStartValue(0.0);
    animation.setEndValue(1.0);
    animation.start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace

double TimelineView::clampedMagnification(double magnification)
{
    // NaN fails every comparison and would otherwise be returned unchanged. Infinities need no
    // test of their own: they end at the limit on their side.
    if (std::isnan(magnification) || magnification < minimumMagnification)
        return minimumMagnification;
    if (magnification >= maximumMagnification)
        return maximumMagnification;
    return magnification;
}

void TimelineView::setMagnification(double magnification, bool animated)
{
    if (!std::isfinite(magnification))
        logSNO(QStringLiteral("new magnification ") + magnificationText(magnification));
    const double m1 = clampedMagnification(magnification);
    const double m0 = m_magnification;
    if (m1 == m0)
        return;
    if (animated && isAnimationAllowed()) {
        // Two zooms at once would fight over the magnification: the later
        // request takes over from wherever the earlier one has come.
        if (m_currentMagnificationAnimation)
            m_currentMagnificationAnimation->stop();
        m_suppressTimeIndexRebuild = true;
        const double w = bounds().width();
        // The time index is laid out once for the whole zoom, five final view widths around the
        // present centre. With w 1000, m0 1, m1 2 and x 300, c is 800 and h 1250, so the range is
        // -450 to 2050.
        const double c = m_targetPosition.x + w / (2 * m0);
        const double h = 5 * w / m1 / 2;
        if (const std::shared_ptr<Layout> layout = m_ec->wholeLayout())
            layout->modifyTime([&](TimeLayout& time) { time.setTimeIndexRange(c - h, c + h); });
        auto* animation = new AnimatedMagnification(this, m0, m1);
        m_currentMagnificationAnimation = animation;
        startAnimation(*animation, QEasingCurve::InOutQuad);
        return;
    }
    const double w = bounds().width();
    // Keeps the horizontal centre in place: with w 1000, going from 1 to 2 adds 500 - 250 = 250 to
    // x, and x + 500 before equals x + 250 + 250 after. The top edge stays, as y is untouched.
    m_targetPosition.x += (w / 2) / m0 - (w / 2) / m1;
    m_magnification = m1;
    setNeedsLayout();
    invalidateRestorableState();
    postZoomed();
}

void TimelineView::setShowTimeIndex(bool show, bool animated)
{
    // A change back during a slide turns the slide round from where it is:
    // the state settled last is not the one being shown.
    auto* running = static_cast<AnimatedShowHideIndexView*>(m_currentIndexAnimation.data());
    const bool target = running ? running->show : m_showTimeIndex;
    if (show == target)
        return;
    if (animated && isAnimationAllowed()) {
        // How far the index is out, 0 hidden to 1 shown.
        const double shown = m_indexViewTransitionProgress.value_or(m_showTimeIndex ? 1.0 : 0.0);
        if (running)
            running->stop();
        auto* animation = new AnimatedShowHideIndexView(this, show);
        m_currentIndexAnimation = animation;
        startAnimation(*animation, QEasingCurve::InOutQuad);
        // Replaces the 0 set by startAnimation. With the index 0.7 out, hiding starts at 0.3,
        // which updateCurrentValue turns back into 0.7. The duration stays the same for the
        // shorter way.
        animation->setStartValue(show ? shown : 1 - shown);
        return;
    }
    if (running)
        running->stop();
    m_indexViewTransitionProgress.reset();
    m_showTimeIndex = show;
    setNeedsLayout();
}

TimelineView::AnimatedMagnification::AnimatedMagnification(TimelineView* view, double start, double end)
    : QVariantAnimation(view)
    , timelineView(view)
    , startMagnification(start)
    , endMagnification(end)
{
    // Qt emits finished when the animation reaches its end, not when stop() cuts it short, so a
    // replaced zoom does not jump to its own end value.
    connect(this, &QAbstractAnimation::finished, this, [this] {
        if (timelineView)
            timelineView->animationDidEnd(this);
    });
}

void TimelineView::AnimatedMagnification::updateCurrentValue(const QVariant& value)
{
    if (timelineView)
        timelineView->setMagnification(
            startMagnification + (endMagnification - startMagnification) * value.toDouble(), false);
}

void TimelineView::AnimatedMagnification::animationFinished()
{
    TimelineView* view = timelineView;
    if (!view)
        return;
    ClipView* clip = view->m_mainScrollView->contentView();
    clip->setBoundsOrigin(view->backingAligned(clip->bounds().origin));
    const Point p = view->convertTo(view->bounds().origin, view->m_bodyView);
    // Takes over where the view really stands if it is more than 0.4 off on either axis. This
    // comes before setMagnification, which moves the position relative to its present value.
    if (std::abs(p.x - view->m_targetPosition.x) > 0.4 || std::abs(p.y - view->m_targetPosition.y) > 0.4)
        view->m_targetPosition = p;
    view->m_suppressTimeIndexRebuild = false;
    // Does nothing when the last step has already reached the end value.
    view->setMagnification(endMagnification, false);
    // Once the end handling is over.
    const QPointer<TimelineView> weak(view);
    QTimer::singleShot(0, view, [weak] {
        if (weak)
            weak->invalidateRestorableState();
    });
}

TimelineView::AnimatedShowHideIndexView::AnimatedShowHideIndexView(TimelineView* view, bool show)
    : QVariantAnimation(view)
    , timelineView(view)
    , show(show)
{
    connect(this, &QAbstractAnimation::finished, this, [this] {
        if (timelineView)
            timelineView->animationDidEnd(this);
    });
}

void TimelineView::AnimatedShowHideIndexView::updateCurrentValue(const QVariant& value)
{
    if (!timelineView)
        return;
    const double v = value.toDouble();
    timelineView->m_indexViewTransitionProgress = show ? v : 1 - v;
    timelineView->setNeedsLayout();
}

void TimelineView::AnimatedShowHideIndexView::animationFinished()
{
    if (!timelineView)
        return;
    // Until here m_showTimeIndex holds the state from before the slide, which is why
    // setShowTimeIndex asks the running animation for its target.
    timelineView->m_showTimeIndex = show;
    timelineView->m_indexViewTransitionProgress.reset();
    timelineView->setNeedsLayout();
}

} // namespace vellumark
