#pragma once

#include <VellumarkCore/elements/DocumentElementID.h>
#include <VellumarkCore/elements/Event.h>
#include <VellumarkCore/player/AudioNoteGenerator.h>
#include <VellumarkCore/player/AudioOutputDevice.h>
#include <VellumarkCore/player/TimelinePlayerClient.h>
#include <VellumarkCore/player/ToneMixer.h>

#include <QList>

#include <chrono>
#include <functional>
#include <memory>

namespace vellumark {

// Sounds a playback: every event the playhead reaches is a sine tone whose
// pitch follows the event's track, from the event's start to its end; a
// point event sounds for a quarter of a second. Each sounding event has its
// own node in the mixer. Errors go to the log and leave the output silent;
// the player runs on regardless. Main thread, but for the rendering.
class TimelinePlayerToneOutput final : public TimelinePlayerClient,
                                       public std::enable_shared_from_this<TimelinePlayerToneOutput> {
public:
    using EventID = DocumentElementID<Event>;
    // Runs the job on the main thread after the delay.
    using ScheduleAfter = std::function<void(std::chrono::milliseconds, std::function<void()>)>;

    struct Tone {
        EventID eventID;
        // The node's slot in the mixer; none (-1) when the mixer was full.
        int node = -1;
        std::shared_ptr<AudioNoteGenerator> gen;
    };

    // On the system's default audio output, the delays on the main thread's timers.
    static std::shared_ptr<TimelinePlayerToneOutput> create();
    static std::shared_ptr<TimelinePlayerToneOutput> create(
        std::unique_ptr<AudioOutputDevice> device, ScheduleAfter scheduleAfter);
    TimelinePlayerToneOutput(const TimelinePlayerToneOutput&) = delete;
    TimelinePlayerToneOutput& operator=(const TimelinePlayerToneOutput&) = delete;
    ~TimelinePlayerToneOutput() override;

    // The audio output cannot be used; every later operation does nothing.
    bool failed() const { return m_failed; }
    // Started and not yet ended, in start order.
    const QList<Tone>& tones() const { return m_tones; }
    // None when failed.
    ToneMixer* mixer() const { return m_mixer.get(); }
    bool isEngineRunning() const { return m_engineRunning; }

    void startTone(const Event& event);
    void endTone(const EventID& eventID);

    // The pitch of an event's track: 220 Hz for track 0 and track-less
    // events, an octave up every 12 tracks, repeating every 48.
    static float frequencyForTrack(std::optional<std::int64_t> track);

    void playbackStarted(TimelinePlayer& player) override;
    void playbackFinished(TimelinePlayer& player) override;
    void playerDidEmit(TimelinePlayer& player, const QList<PlayerEvent>& events) override;

private:
    TimelinePlayerToneOutput(std::unique_ptr<AudioOutputDevice> device, ScheduleAfter scheduleAfter);
    void stopEngine();

    bool m_failed = false;
    std::unique_ptr<AudioOutputDevice> m_device;
    std::unique_ptr<ToneMixer> m_mixer;
    ScheduleAfter m_scheduleAfter;
    QList<Tone> m_tones;
    bool m_engineRunning = false;
};

} // namespace vellumark
