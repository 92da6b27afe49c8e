#pragma once

#include <ReZerere/concurrency/Synchronized.h>

#include <memory>
#include <mutex>
#include <optional>

namespace vellumark {

class ProgressTrackable;

// Shows the progress of long operations (a progress control, the common
// progress panel). Told from any thread; a tracker moves its own work to the
// main thread.
class ProgressTracker {
public:
    virtual ~ProgressTracker() = default;
    // The trackable's progress or end state changed.
    virtual void progressUpdated(ProgressTrackable& trackable) = 0;
};

// A long operation seen from outside. The tracker that shows it is held
// weakly: a tracker that goes away is simply not told any more.
class ProgressTrackable {
public:
    virtual ~ProgressTrackable() = default;

    virtual std::shared_ptr<ProgressTracker> progressTracker() const = 0;
    // Set by the tracker when the trackable is handed to it.
    virtual void setProgressTracker(const std::shared_ptr<ProgressTracker>& tracker) = 0;
    virtual double progressAtStart() const = 0;
    // None: the progress is indeterminate.
    virtual std::optional<double> progressAtEnd() const = 0;
    virtual double progressCurrently() const = 0;
    virtual bool progressHasEnded() const = 0;
};

// An operation of unknown length, such as reading a document: running until
// done(), which may be called on the working thread while the tracker reads
// the end state on the main thread.
class ProgressTrackableIndeterminateTask final : public ProgressTrackable {
public:
    ProgressTrackableIndeterminateTask() = default;

    std::shared_ptr<ProgressTracker> progressTracker() const override;
    void setProgressTracker(const std::shared_ptr<ProgressTracker>& tracker) override;
    double progressAtStart() const override { return 0; }
    std::optional<double> progressAtEnd() const override { return std::nullopt; }
    double progressCurrently() const override { return 0; }
    bool progressHasEnded() const override { return m_progressHasEnded.value(); }
    void setProgressHasEnded(bool ended) { m_progressHasEnded.setValue(ended); }

    // Marks the task ended, then tells the tracker when it still exists.
    // Each call tells it again.
    void done();

private:
    // The tracker is set on the main thread and read by done() on another.
    mutable std::mutex m_trackerLock;
    std::weak_ptr<ProgressTracker> m_progressTracker;
    Synchronized<bool> m_progressHasEnded { false };
};

// An operation finished before anyone tracks it; its values are fixed when
// it is made.
class ProgressTrackableAlreadyDone final : public ProgressTrackable {
public:
    explicit ProgressTrackableAlreadyDone(double progressAtStart = 0, std::optional<double> progressAtEnd = 1,
        double progressCurrently = 1, bool progressHasEnded = true)
        : m_progressAtStart(progressAtStart)
        , m_progressAtEnd(progressAtEnd)
        , m_progressCurrently(progressCurrently)
        , m_progressHasEnded(progressHasEnded)
    {
    }

    std::shared_ptr<ProgressTracker> progressTracker() const override { return m_progressTracker.lock(); }
    void setProgressTracker(const std::shared_ptr<ProgressTracker>& tracker) override
    {
        m_progressTracker = tracker;
    }
    double progressAtStart() const override { return m_progressAtStart; }
    std::optional<double> progressAtEnd() const override { return m_progressAtEnd; }
    double progressCurrently() const override { return m_progressCurrently; }
    bool progressHasEnded() const override { return m_progressHasEnded; }

private:
    std::weak_ptr<ProgressTracker> m_progressTracker;
    double m_progressAtStart;
    std::optional<double> m_progressAtEnd;
    double m_progressCurrently;
    bool m_progressHasEnded;
};

} // namespace vellumark
