/*
 * Shows running operations as rows in one floating panel, and can also drive a single bare bar.
 * CommonProgressTracker::track() makes the panel when needed and has its ProgressTrackerVC add a
 * row, which gives the trackable a shared handle. Reports may come from any thread; the handle
 * posts them to the main thread, where refreshTracker() updates the matching row or deletes it
 * once the operation has ended. When the last row goes, the panel is hidden and kept for the next
 * operation. Widgets are touched on the main thread alone.
 */
#include "VellumarkApp/panels/ProgressTracker.h"

#include <Platform/executors/MainThread.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace vellumark {

namespace {

// Stops the program through qFatal instead of letting a widget be used from another thread.
void requireMainThread()
{
    if (!isMainThread())
        qFatal("progress panel used off the main thread");
}

DelayedStepScheduler timerScheduler()
{
    // The application object is the timer's context, so the step runs in that object's thread
    // whichever thread scheduled it, and is dropped if the object is destroyed first.
    return [](std::chrono::milliseconds delay, std::function<void()> step) {
        QTimer::singleShot(delay, QCoreApplication::instance(), std::move(step));
    };
}

// Bars count in thousandths so fractional progress still moves them.
constexpr double barScale = 1000.0;

// Rounds to the nearest thousandth: 0.25 becomes 250 and 0.3336 becomes 334. Range and value must
// both pass through here to stay on the same scale.
int barValue(double value)
{
    return int(std::lround(value * barScale));
}

// What trackables hold: reports from any thread reach the controller on the
// main thread, in order, while it exists.
class TrackerHandle final : public ProgressTracker {
public:
    // Trackables share ownership of the handle and can outlive the controller, so it holds the
    // controller through a QPointer and later reports do nothing.
    explicit TrackerHandle(ProgressTrackerVC* vc)
        : m_vc(vc)
    {
    }
    void progressUpdated(ProgressTrackable& trackable) override
    {
        // The address serves for comparison only and is not dereferenced later, so the trackable
        // may be gone when the posted step runs.
        const ProgressTrackable* identity = &trackable;
        postToMainThread([vc = m_vc, identity] {
            if (vc)
                vc->refreshTracker(identity);
        });
    }

private:
    QPointer<ProgressTrackerVC> m_vc;
};

} // namespace

// --- row

ProgressTrackerView::ProgressTrackerView(std::shared_ptr<ProgressTrackable> trackable, const QString& title)
    : m_trackable(std::move(trackable))
    , m_label(new QLabel(title, this))
    , m_progressIndicator(new QProgressBar(this))
{
    requireMainThread();
    setObjectName(QStringLiteral("progressRow"));
    m_progressIndicator->setTextVisible(false);
    m_progressIndicator->setMinimumWidth(300);
    if (const std::optional<double> end = m_trackable->progressAtEnd()) {
        m_progressIndicator->setRange(barValue(m_trackable->progressAtStart()), barValue(*end));
        m_progressIndicator->setValue(barValue(m_trackable->progressCurrently()));
    } else {
        // An empty range is Qt's animated, indeterminate bar.
        m_progressIndicator->setRange(0, 0);
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(16);
    layout->addWidget(m_label, 0, Qt::AlignLeft);
    layout->addWidget(m_progressIndicator);
}

QString ProgressTrackerView::title() const
{
    return m_label->text();
}

void ProgressTrackerView::refresh()
{
    requireMainThread();
    // Equal limits mean the animated bar; a range of 0 to 1 makes it an ordinary bar and stops the
    // animation.
    if (m_trackable->progressHasEnded() && m_progressIndicator->maximum() == m_progressIndicator->minimum())
        m_progressIndicator->setRange(0, 1);
    m_progressIndicator->setValue(barValue(m_trackable->progressCurrently()));
}

void ProgressTrackerView::mousePressEvent(QMouseEvent* event)
{
    // Measured from the window's frame, not from the row, because a drag moves the whole panel.
    m_dragOffset = event->globalPosition().toPoint() - window()->frameGeometry().topLeft();
    event->accept();
}

void ProgressTrackerView::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton)
        window()->move(event->globalPosition().toPoint() - m_dragOffset);
    event->accept();
}

// --- controller

ProgressTrackerVC::ProgressTrackerVC(DelayedStepScheduler schedule, QWidget* parent)
    : QWidget(parent)
    , m_stackView(new QVBoxLayout(this))
    , m_schedule(std::move(schedule))
    , m_handle(std::make_shared<TrackerHandle>(this))
{
    m_stackView->setContentsMargins(0, 0, 0, 0);
    m_stackView->setSpacing(0);
    m_stackView->setAlignment(Qt::AlignTop);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

ProgressTrackerVC::~ProgressTrackerVC() = default;

QList<ProgressTrackerView*> ProgressTrackerVC::rows() const
{
    QList<ProgressTrackerView*> result;
    // The layout is the single record of the rows and their order, with no separate list to keep
    // in step. The dynamic_cast yields null for anything that is not a row, which is skipped.
    for (int i = 0; i < m_stackView->count(); ++i)
        if (auto* row = dynamic_cast<ProgressTrackerView*>(m_stackView->itemAt(i)->widget()))
            result.append(row);
    return result;
}

void ProgressTrackerVC::addTracker(const std::shared_ptr<ProgressTrackable>& trackable, const QString& title)
{
    requireMainThread();
    // Reports from other threads are posted to the main thread, which is busy here, so they are
    // handled once the row below exists.
    trackable->setProgressTracker(m_handle);
    m_stackView->addWidget(new ProgressTrackerView(trackable, title));
    std::weak_ptr<ProgressTrackable> weak = trackable;
    QPointer<ProgressTrackerVC> self(this);
    // Covers an operation that ended after track() looked but before the handle was set, whose end
    // reached nobody; without this check its row would stay. The weak pointer keeps the pending
    // step from extending the trackable's life.
    m_schedule(CommonProgressTracker::showDelay, [self, weak] {
        if (const std::shared_ptr<ProgressTrackable> alive = weak.lock(); alive && self)
            self->progressDidChange(*alive);
    });
}

void ProgressTrackerVC::progressDidChange(ProgressTrackable& trackable)
{
    // Takes the same route as a trackable's own report, so both kinds arrive in one queue.
    m_handle->progressUpdated(trackable);
}

void ProgressTrackerVC::refreshTracker(const ProgressTrackable* trackable)
{
    requireMainThread();
    // rows() returns a copy of the list, so deleting a row inside the loop does not disturb the
    // iteration.
    for (ProgressTrackerView* row : rows()) {
        if (row->trackable().get() != trackable)
            continue;
        if (row->trackable()->progressHasEnded()) {
            m_stackView->removeWidget(row);
            // Also releases the row's share of the trackable.
            delete row;
        } else {
            row->refresh();
        }
        break;
    }
    // Hiding needs the link to the common tracker; a controller used on its own just has its
    // window fitted to the rows that remain.
    if (rows().isEmpty() && m_commonTracker && m_commonTracker->window())
        m_commonTracker->window()->hide();
    else if (window())
        window()->adjustSize();
}

// --- the application's tracker

CommonProgressTracker::CommonProgressTracker()
    : CommonProgressTracker(timerScheduler())
{
}

CommonProgressTracker::CommonProgressTracker(DelayedStepScheduler schedule)
    : m_schedule(std::move(schedule))
{
}

CommonProgressTracker::~CommonProgressTracker()
{
    // Takes the controller and its rows along as children; null if the window is already gone.
    delete m_window.data();
}

CommonProgressTracker& CommonProgressTracker::shared()
{
    // Created on the heap and not deleted, so no widget is torn down during static destruction,
    // when the QApplication may no longer exist.
    static CommonProgressTracker* tracker = new CommonProgressTracker;
    return *tracker;
}

void CommonProgressTracker::track(const std::shared_ptr<ProgressTrackable>& trackable, const QString& title)
{
    requireMainThread();
    // Checked before the panel is requested, so an operation that has already ended does not even
    // create it.
    if (trackable->progressHasEnded())
        return;
    auto [panel, vc] = panelAndController();
    vc->addTracker(trackable, title);
    panel->adjustSize();
    panel->show();
    panel->raise();
}

void CommonProgressTracker::trackAfterDelay(
    const std::shared_ptr<ProgressTrackable>& trackable, const QString& title)
{
    std::weak_ptr<ProgressTrackable> weak = trackable;
    // The step holds a plain this, so the tracker must outlive it, as the one from shared() does.
    // An operation released within the 200 ms is skipped here, and one that has ended but is still
    // held is turned away by track().
    m_schedule(showDelay, [this, weak, title] {
        if (const std::shared_ptr<ProgressTrackable> alive = weak.lock())
            track(alive, title);
    });
}

std::pair<QWidget*, ProgressTrackerVC*> CommonProgressTracker::panelAndController()
{
    requireMainThread();
    // Both pointers clear themselves when their widget is destroyed, so a lost panel is built anew
    // on the next call.
    if (m_window && m_vc)
        return { m_window, m_vc };
    auto* panel = new QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    panel->setObjectName(QStringLiteral("progressPanel"));
    panel->setAttribute(Qt::WA_ShowWithoutActivating);
    panel->setFocusPolicy(Qt::NoFocus);
    auto* vc = new ProgressTrackerVC(m_schedule, panel);
    // Without this link refreshTracker() could not hide the panel after the last row.
    vc->setCommonTracker(this);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(vc);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        panel->move(screen->geometry().topLeft());
    m_window = panel;
    m_vc = vc;
    return { panel, vc };
}

// --- a bare bar

ProgressBarTracker::ProgressBarTracker(QProgressBar* bar)
    : m_bar(bar)
{
}

void ProgressBarTracker::progressUpdated(ProgressTrackable& trackable)
{
    // Read on the reporting thread; only the value crosses to the bar.
    const std::optional<double> end = trackable.progressAtEnd();
    const double current = trackable.progressCurrently();
    postToMainThread([bar = m_bar, end, current] {
        // An operation with no known end leaves the bar alone. The range is not set here: the
        // bar's owner must give it in thousandths, such as 0 to 1000 for progress from 0 to 1.
        if (bar && end)
            bar->setValue(barValue(current));
    });
}

} // namespace vellumark
