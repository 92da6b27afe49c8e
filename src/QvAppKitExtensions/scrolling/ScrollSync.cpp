/*
 * Copies the scroll position along one axis from the scroll view that moved to the others in its
 * group. While active, a connection to each clip view's boundsDidChange looks up the enclosing
 * scroll view and hands it to sync, which scrolls the others directly. Deactivation and
 * destruction both drop the connections.
 */
#include <QvAppKitExtensions/scrolling/ScrollSync.h>

#include <QvAppKitExtensions/scrolling/ScrollView.h>

#include <QCoreApplication>
#include <QPointer>
#include <QThread>

namespace vellumark {

ScrollSync::ScrollSync(SyncAxis axis, QList<ScrollView*> scrollViews)
    : m_syncAxis(axis)
{
    for (ScrollView* scrollView : scrollViews)
        m_scrollViews.append(scrollView);
}

ScrollSync::~ScrollSync()
{
    // The connected lambdas hold this object's address, so the connections must go before it does.
    stopObserving();
}

void ScrollSync::setActive(bool active)
{
    if (active == m_isActive)
        return;
    m_isActive = active;
    if (active)
        startObserving();
    else
        stopObserving();
}

void ScrollSync::startObserving()
{
    for (const QPointer<ScrollView>& scrollView : std::as_const(m_scrollViews)) {
        ClipView* clip = scrollView ? scrollView->contentView() : nullptr;
        if (!clip)
            continue;
        const QPointer<ClipView> observed(clip);
        m_notifTokens.append(QObject::connect(clip, &CocoaView::boundsDidChange, clip, [this, observed] {
            Q_ASSERT(QThread::currentThread() == QCoreApplication::instance()->thread());
            if (!observed)
                return;
            if (ScrollView* source = observed->enclosingScrollView())
                sync(source);
        }));
    }
}

void ScrollSync::stopObserving()
{
    for (const QMetaObject::Connection& token : std::as_const(m_notifTokens))
        QObject::disconnect(token);
    m_notifTokens.clear();
}

void ScrollSync::sync(ScrollView* source)
{
    if (m_alreadyProcessingBoundsChange || !source)
        return;
    m_alreadyProcessingBoundsChange = true;
    const Point from = source->contentView()->bounds().origin;
    for (const QPointer<ScrollView>& scrollView : std::as_const(m_scrollViews)) {
        if (!scrollView || scrollView == source)
            continue;
        ClipView* clip = scrollView->contentView();
        const Point own = clip->bounds().origin;
        // Each target limits the position to its own document: with the source at 900, a view that
        // can scroll no further than 600 stops there, and the source does not follow it back.
        clip->scrollToPoint(
            m_syncAxis == SyncAxis::horizontal ? Point { from.x, own.y } : Point { own.x, from.y });
    }
    m_alreadyProcessingBoundsChange = false;
}

} // namespace vellumark
