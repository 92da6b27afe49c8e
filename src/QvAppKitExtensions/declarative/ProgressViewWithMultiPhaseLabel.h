#pragma once

#include <QWidget>

#include <chrono>
#include <functional>
#include <vector>

class QLabel;
class QProgressBar;
class QTimer;

namespace vellumark {

// An indeterminate progress bar whose caption moves through phases as time
// passes, for open-ended work whose stages take roughly known times. Phase k
// begins after the first k durations; the phases run while the widget is on
// screen and stop when it leaves (the phase is kept, and showing it again runs
// the durations again from the first).
class ProgressViewWithMultiPhaseLabel : public QWidget {
public:
    ProgressViewWithMultiPhaseLabel(std::vector<std::chrono::milliseconds> phaseDurations,
        std::function<QString(qint64 phase)> labelForPhase, QWidget* parent = nullptr);

    qint64 phase() const { return m_phase; }
    QString caption() const;
    QProgressBar* progressBar() const { return m_bar; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void startPhases();
    void nextPhase();

    std::vector<std::chrono::milliseconds> m_phaseDurations;
    std::function<QString(qint64)> m_labelForPhase;
    qint64 m_phase = 0;
    std::vector<std::chrono::milliseconds> m_running;
    std::size_t m_nextDuration = 0;
    QLabel* m_caption;
    QProgressBar* m_bar;
    QTimer* m_timer;
};

} // namespace vellumark
