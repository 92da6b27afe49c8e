/*
 * Guards the weakly held tracker with a mutex and hands it out as a strong reference, which keeps
 * it alive while done() tells it.
 */
#include <VellumarkCore/document/ProgressTracking.h>

namespace vellumark {

std::shared_ptr<ProgressTracker> ProgressTrackableIndeterminateTask::progressTracker() const
{
    std::lock_guard guard(m_trackerLock);
    return m_progressTracker.lock();
}

void ProgressTrackableIndeterminateTask::setProgressTracker(const std::shared_ptr<ProgressTracker>& tracker)
{
    std::lock_guard guard(m_trackerLock);
    m_progressTracker = tracker;
}

void ProgressTrackableIndeterminateTask::done()
{
    // Set first, so that a tracker asking progressHasEnded() during the call below sees true.
    m_progressHasEnded.setValue(true);
    // The lock is already released when the tracker is told, so it may call setProgressTracker()
    // from there without a deadlock.
    if (const std::shared_ptr<ProgressTracker> tracker = progressTracker())
        tracker->progressUpdated(*this);
}

} // namespace vellumark
