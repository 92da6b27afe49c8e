/*
 * Wires one player to a clock, a timer, an audio output and the host view. create() builds the
 * player and its output and registers the output and the controller as clients; playVisibleRange()
 * then starts the player, which calls playbackStarted(), where the timer that drives tick() is
 * made. Position updates flow from the player through playerDidUpdate() to the host. When the
 * player stops, playbackFinished() stops the timer, hides the playhead and calls the stop handler.
 */
#include "VellumarkCore/player/TimelinePlayerController.h"

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/layout/Layout.h>
#include <VellumarkCore/player/TimelinePlayerSpeechOutput.h>
#include <VellumarkCore/player/TimelinePlayerToneOutput.h>

#include <ReZerere/numbers/Precondition.h>

#include <Platform/executors/MainThread.h>

#include <QTimer>

namespace vellumark {

TimelinePlayerController::Dependencies TimelinePlayerController::Dependencies::standard()
{
    Dependencies dependencies;
    dependencies.makeToneOutput = [] { return TimelinePlayerToneOutput::create(); };
    dependencies.makeSpeechOutput = [](std::shared_ptr<TimelinePlayer> player, const TimeContext& timeContext,
                                        std::optional<QString> localeID) {
        return TimelinePlayerSpeechOutput::create(std::move(player), timeContext, localeID);
    };
    dependencies.makeClock = [] { return PlayerTickClock::monotonicRaw(); };
    return dependencies;
}

// Stopped at once, since deleteLater() frees the timer only when control is back in the event
// loop, and until then it would still be running.
void TimelinePlayerController::TimerDeleter::operator()(QTimer* timer) const
{
    timer->stop();
    timer->deleteLater();
}

TimelinePlayerController::TimelinePlayerController(std::shared_ptr<TimelinePlayer> player,
    std::weak_ptr<TimelinePlayerHost> host, StopHandler stopHandler,
    std::function<std::shared_ptr<PlayerTickClock>()> makeClock)
    : m_player(std::move(player))
    , m_host(std::move(host))
    , m_stopHandler(std::move(stopHandler))
    , m_makeClock(std::move(makeClock))
{
}

std::shared_ptr<TimelinePlayerController> TimelinePlayerController::create(const EditingContext& ec,
    const std::shared_ptr<TimelinePlayerHost>& host, TimelinePlayerOptions options, StopHandler stopHandler,
    Dependencies dependencies)
{
    std::shared_ptr<const Layout> layout = std::dynamic_pointer_cast<const Layout>(ec.layoutPointer());
    precondition(layout != nullptr, "the player needs the editing context's live layout");
    auto player = std::make_shared<TimelinePlayer>(std::move(layout), options);
    // The constructor is private, so std::make_shared cannot reach it; shared ownership must exist
    // before addClient() and weak_from_this() are used.
    std::shared_ptr<TimelinePlayerController> controller(new TimelinePlayerController(
        player, host, std::move(stopHandler), std::move(dependencies.makeClock)));

    switch (options.eventAudioRendering) {
    case TimelinePlayerOptions::EventAudioRendering::none:
        break;
    case TimelinePlayerOptions::EventAudioRendering::tone:
        // The player holds its clients weakly, so this list is what keeps the output alive as long
        // as the controller.
        controller->m_outputClients.append(dependencies.makeToneOutput());
        break;
    case TimelinePlayerOptions::EventAudioRendering::speech: {
        const TimelineDocument& doc = ec.doc();
        controller->m_outputClients.append(dependencies.makeSpeechOutput(
            player, doc.timeContext(), doc.theme().documentStyle.locale.specificID()));
        break;
    }
    }
    // Outputs hear of each step before the controller.
    for (const std::shared_ptr<TimelinePlayerClient>& output : std::as_const(controller->m_outputClients))
        player->addClient(output);
    // This too is a weak reference, so the caller has to keep the controller for as long as it
    // should play.
    player->addClient(controller);
    return controller;
}

TimelinePlayerController::~TimelinePlayerController() = default;

void TimelinePlayerController::playVisibleRange()
{
    const std::shared_ptr<TimelinePlayerHost> host = m_host.lock();
    if (!host)
        return;
    const Rect visible = host->visibleBodyRect();
    m_player->play(visible.minX(), visible.maxX());
}

void TimelinePlayerController::stop()
{
    m_player->stop();
}

void TimelinePlayerController::suspend()
{
    // The speech output raises the same count, so the playhead moves again only when both sides
    // have let go: one suspend() during speech makes the count 2, and the end of the speech leaves
    // 1. Stopping or playing again sets it to 0.
    if (m_player->isPlaying())
        m_player->setSuspensionCount(m_player->suspensionCount() + 1);
}

void TimelinePlayerController::resume()
{
    if (m_player->isPlaying() && m_player->suspensionCount() >= 1)
        m_player->setSuspensionCount(m_player->suspensionCount() - 1);
}

void TimelinePlayerController::movePlayhead(double x)
{
    m_player->movePlayhead(x);
}

bool TimelinePlayerController::isTimerActive() const
{
    return m_timer && m_timer->isActive();
}

void TimelinePlayerController::invalidateTimer()
{
    if (m_timer)
        m_timer->stop();
}

void TimelinePlayerController::playbackStarted(TimelinePlayer& player)
{
    if (const std::shared_ptr<TimelinePlayerHost> host = m_host.lock())
        host->setPlayheadX(player.playheadX());
    m_timer.reset();
    std::shared_ptr<PlayerTickClock> clock = m_makeClock();
    m_timer.reset(new QTimer);
    m_timer->setTimerType(Qt::PreciseTimer);
    m_timer->setInterval(10);
    // The clock restarts at every firing, so time spent suspended is not
    // made up afterwards.
    QObject::connect(
        m_timer.get(), &QTimer::timeout, [weakSelf = weak_from_this(), clock = std::move(clock)] {
            // Held through the tick: the stop handler may release the last other owner while the
            // controller's own methods are still running.
            const std::shared_ptr<TimelinePlayerController> self = weakSelf.lock();
            if (!self)
                return;
            precondition(isMainThread(), "the player ticks on the main thread");
            self->m_player->tick(clock->elapsedSeconds());
            // The elapsed time was read before the tick, so the time the tick itself took is not
            // counted in the next step.
            clock->restart();
        });
    m_timer->start();
}

void TimelinePlayerController::playbackFinished(TimelinePlayer&)
{
    invalidateTimer();
    if (const std::shared_ptr<TimelinePlayerHost> host = m_host.lock())
        host->setPlayheadX(std::nullopt);
    // Called last, with the timer stopped and the playhead hidden. The player clears its playing
    // flag only after this returns, so the handler still finds isPlaying() true.
    if (m_stopHandler)
        m_stopHandler();
}

void TimelinePlayerController::playerDidUpdate(TimelinePlayer& player)
{
    const std::shared_ptr<TimelinePlayerHost> host = m_host.lock();
    if (!host)
        return;
    if (player.options().keepPlayheadCentered)
        host->centerPlayhead();
    host->setPlayheadX(player.playheadX());
}

} // namespace vellumark
