/*
 * Moves a caption through phases with one single-shot timer beside an endless bar. Showing the
 * widget copies the durations and starts the timer; each timeout advances the phase and starts the
 * next duration until the copy runs out, and hiding stops it.
 */
#include <QvAppKitExtensions/declarative/ProgressViewWithMultiPhaseLabel.h>

#include <QLabel>
#include <QProgressBar>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace vellumark {

ProgressViewWithMultiPhaseLabel::ProgressViewWithMultiPhaseLabel(
    std::vector<std::chrono::milliseconds> phaseDurations, std::function<QString(qint64)> labelForPhase,
    QWidget* parent)
    : QWidget(parent)
    , m_phaseDurations(std::move(phaseDurations))
    , m_labelForPhase(std::move(labelForPhase))
    , m_caption(new QLabel(this))
    , m_bar(new QProgressBar(this))
    , m_timer(new QTimer(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // An empty range puts the bar in its busy state, with no percentage.
    m_bar->setRange(0, 0);
    m_bar->setTextVisible(false);
    layout->addWidget(m_bar);
    layout->addWidget(m_caption);
    m_caption->setText(m_labelForPhase(m_phase));
    m_timer->setSingleShot(true);
    m_timer->setTimerType(Qt::PreciseTimer);
    connect(m_timer, &QTimer::timeout, this, [this] { nextPhase(); });
}

QString ProgressViewWithMultiPhaseLabel::caption() const
{
    return m_caption->text();
}

void ProgressViewWithMultiPhaseLabel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, such as restoring a minimised window, and
    // must not restart the durations.
    if (!event->spontaneous())
        startPhases();
}

void ProgressViewWithMultiPhaseLabel::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (!event->spontaneous())
        m_timer->stop();
}

void ProgressViewWithMultiPhaseLabel::startPhases()
{
    // The list is read once per start; each phase lasts its duration from the
    // moment the previous one began.
    m_running = m_phaseDurations;
    m_nextDuration = 0;
    m_timer->stop();
    if (m_running.empty())
        return;
    m_timer->start(m_running.front());
}

void ProgressViewWithMultiPhaseLabel::nextPhase()
{
    // The phase is not reset by a restart and can pass the number of durations: with two of them,
    // hiding in phase 1 and showing again leads to phases 2 and 3. The label function must accept
    // such numbers.
    ++m_phase;
    m_caption->setText(m_labelForPhase(m_phase));
    if (++m_nextDuration < m_running.size())
        m_timer->start(m_running[m_nextDuration]);
}

} // namespace vellumark
