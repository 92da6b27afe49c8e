#pragma once

#include <QList>
#include <QMetaObject>
#include <QPointer>

namespace vellumark {

class ScrollView;

// Keeps scroll views scrolled in step along one axis: when one of them
// scrolls, every other moves to its position on that axis and keeps its own
// on the other. It follows the bounds changes of the clip views, so the
// scroll views need nothing of their own. Inactive until isActive is set.
// Main thread only.
class ScrollSync {
public:
    enum class SyncAxis { horizontal, vertical };

    ScrollSync(SyncAxis axis, QList<ScrollView*> scrollViews);
    ~ScrollSync();
    ScrollSync(const ScrollSync&) = delete;
    ScrollSync& operator=(const ScrollSync&) = delete;

    bool isActive() const { return m_isActive; }
    // Starts or stops following the clip views that the scroll views have at
    // this moment; setting the value it has changes nothing.
    void setActive(bool active);

    SyncAxis syncAxis() const { return m_syncAxis; }

    // Moves every other scroll view of the group to the source's position.
    // The moves' own bounds changes re-enter here and are dropped, so one
    // scroll makes one pass.
    void sync(ScrollView* source);

private:
    void startObserving();
    void stopObserving();

    bool m_isActive = false;
    // Views deleted while the group lives drop out of it.
    QList<QPointer<ScrollView>> m_scrollViews;
    SyncAxis m_syncAxis;
    bool m_alreadyProcessingBoundsChange = false;
    QList<QMetaObject::Connection> m_notifTokens;
};

} // namespace vellumark
