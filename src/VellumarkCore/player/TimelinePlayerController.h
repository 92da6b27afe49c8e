#pragma once

#include <VellumarkCore/player/PlayerTickClock.h>
#include <VellumarkCore/player/TimelinePlayer.h>
#include <VellumarkCore/player/TimelinePlayerClient.h>
#include <VellumarkCore/player/TimelinePlayerHost.h>
#include <VellumarkCore/player/TimelinePlayerOptions.h>

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QTimer;

namespace vellumark {

class EditingContext;
struct TimeContext;

// Runs one playback of a document's timeline: makes the player for the
// editing context's layout and the audio output the options ask for, ticks
// the player from a repeating 10 ms timer on the main thread, and mirrors the
// playhead into the host. When playback ends it hides the needle and calls
// the stop handler. Main thread only; one controller per playback.
class TimelinePlayerController final : public TimelinePlayerClient,
                                       public std::enable_shared_from_this<TimelinePlayerController> {
public:
    using StopHandler = std::function<void()>;

    // What the controller makes besides the player; tests give fakes.
    struct Dependencies {
        std::function<std::shared_ptr<TimelinePlayerClient>()> makeToneOutput;
        std::function<std::shared_ptr<TimelinePlayerClient>(std::shared_ptr<TimelinePlayer> player,
            const TimeContext& timeContext, std::optional<QString> localeID)>
            makeSpeechOutput;
        std::function<std::shared_ptr<PlayerTickClock>()> makeClock;

        // The tone and speech outputs over the audio device and espeak-ng,
        // the raw monotonic clock.
        static Dependencies standard();
    };

    // The editing context's layout must be a live Layout.
    static std::shared_ptr<TimelinePlayerController> create(const EditingContext& ec,
        const std::shared_ptr<TimelinePlayerHost>& host, TimelinePlayerOptions options,
        StopHandler stopHandler, Dependencies dependencies = Dependencies::standard());
    TimelinePlayerController(const TimelinePlayerController&) = delete;
    TimelinePlayerController& operator=(const TimelinePlayerController&) = delete;
    // Ends the timer.
    ~TimelinePlayerController() override;

    // Plays the horizontal extent the host shows now; nothing without a host.
    void playVisibleRange();
    void stop();
    // Hold and release the playhead; nothing while not playing, and the
    // count never goes below 0.
    void suspend();
    void resume();
    void movePlayhead(double x);

    TimelinePlayer& player() const { return *m_player; }
    const std::shared_ptr<TimelinePlayer>& playerPointer() const { return m_player; }
    const QList<std::shared_ptr<TimelinePlayerClient>>& outputClients() const { return m_outputClients; }
    // Whether the tick timer runs.
    bool isTimerActive() const;

    // As the player's client.
    void playbackStarted(TimelinePlayer& player) override;
    void playbackFinished(TimelinePlayer& player) override;
    void playerDidUpdate(TimelinePlayer& player) override;

private:
    struct TimerDeleter {
        void operator()(QTimer* timer) const;
    };

    TimelinePlayerController(std::shared_ptr<TimelinePlayer> player, std::weak_ptr<TimelinePlayerHost> host,
        StopHandler stopHandler, std::function<std::shared_ptr<PlayerTickClock>()> makeClock);
    void invalidateTimer();

    std::shared_ptr<TimelinePlayer> m_player;
    std::weak_ptr<TimelinePlayerHost> m_host;
    // Deleted later: the last tick may release the controller from within
    // the timer's own signal.
    std::unique_ptr<QTimer, TimerDeleter> m_timer;
    StopHandler m_stopHandler;
    QList<std::shared_ptr<TimelinePlayerClient>> m_outputClients;
    std::function<std::shared_ptr<PlayerTickClock>()> m_makeClock;
};

} // namespace vellumark
