#pragma once

#include <VellumarkCore/document/ProgressTracking.h>

#include <QPointer>
#include <QString>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>

class QLabel;
class QProgressBar;
class QVBoxLayout;

namespace vellumark {

class CommonProgressTracker;

// Runs a step on the main thread after a delay (tests run it when they like).
using DelayedStepScheduler = std::function<void(std::chrono::milliseconds, std::function<void()>)>;

// One row of the progress panel: a title above a bar. Holds its trackable
// until the row goes. Dragging the row moves the panel.
class ProgressTrackerView final : public QWidget {
public:
    ProgressTrackerView(std::shared_ptr<ProgressTrackable> trackable, const QString& title);

    const std::shared_ptr<ProgressTrackable>& trackable() const { return m_trackable; }
    QProgressBar* progressIndicator() const { return m_progressIndicator; }
    QString title() const;

    // Follows the trackable: an ended one stops animating; the value follows.
    void refresh();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    std::shared_ptr<ProgressTrackable> m_trackable;
    QLabel* m_label;
    QProgressBar* m_progressIndicator;
    QPoint m_dragOffset;
};

// The panel's content: one row per running operation, top to bottom in the
// order they were added. Trackables may report from any thread; each report
// is handed to the main thread, in order.
class ProgressTrackerVC final : public QWidget {
public:
    explicit ProgressTrackerVC(DelayedStepScheduler schedule, QWidget* parent = nullptr);
    ~ProgressTrackerVC() override;

    CommonProgressTracker* commonTracker() const { return m_commonTracker; }
    void setCommonTracker(CommonProgressTracker* tracker) { m_commonTracker = tracker; }

    // Adds a row below the others; 200 ms later the row checks its trackable
    // once more, so an end reported before the tracker was set still counts.
    void addTracker(const std::shared_ptr<ProgressTrackable>& trackable, const QString& title);
    // Any thread: queues refreshTracker on the main thread.
    void progressDidChange(ProgressTrackable& trackable);
    // Main thread: the trackable's row refreshes, or goes when it has ended;
    // the panel hides when no row is left.
    void refreshTracker(const ProgressTrackable* trackable);

    QList<ProgressTrackerView*> rows() const;
    // What the trackables hold: forwards to this controller while it exists.
    const std::shared_ptr<ProgressTracker>& trackerHandle() const { return m_handle; }

private:
    CommonProgressTracker* m_commonTracker = nullptr;
    QVBoxLayout* m_stackView;
    DelayedStepScheduler m_schedule;
    std::shared_ptr<ProgressTracker> m_handle;
};

// The application's progress panel: a small frameless window that floats
// above the others and never takes the keyboard focus, made on the first
// tracked operation and then only shown and hidden.
class CommonProgressTracker final {
public:
    static inline constexpr std::chrono::milliseconds showDelay { 200 };

    CommonProgressTracker();
    explicit CommonProgressTracker(DelayedStepScheduler schedule);
    ~CommonProgressTracker();
    CommonProgressTracker(const CommonProgressTracker&) = delete;
    CommonProgressTracker& operator=(const CommonProgressTracker&) = delete;

    static CommonProgressTracker& shared();

    // Main thread. An operation that has already ended shows nothing;
    // otherwise a row is added and the panel shown.
    void track(const std::shared_ptr<ProgressTrackable>& trackable, const QString& title);
    // Main thread. Tracks the operation after the show delay unless it has
    // ended by then, so quick operations never show a row.
    void trackAfterDelay(const std::shared_ptr<ProgressTrackable>& trackable, const QString& title);

    // Made on first use.
    std::pair<QWidget*, ProgressTrackerVC*> panelAndController();
    QWidget* window() const { return m_window; }
    ProgressTrackerVC* vc() const { return m_vc; }

private:
    DelayedStepScheduler m_schedule;
    QPointer<QWidget> m_window;
    QPointer<ProgressTrackerVC> m_vc;
};

// Lets a bare progress bar follow a trackable: each report sets the bar's
// value on the main thread while the bar exists and the end is known.
class ProgressBarTracker final : public ProgressTracker {
public:
    explicit ProgressBarTracker(QProgressBar* bar);
    void progressUpdated(ProgressTrackable& trackable) override;

private:
    QPointer<QProgressBar> m_bar;
};

} // namespace vellumark
