/*
 * Turns playback events into notes. A start makes a generator, attaches its node to the mixer and
 * lists the tone; an end takes the tone off the list, lets it fade and detaches the node later.
 * From playbackStarted until stopEngine the device pulls its sound from the mixer. Delayed jobs
 * hold a shared pointer to this object, so it lives at least until the last of them has run or
 * been dropped.
 */
#include "VellumarkCore/player/TimelinePlayerToneOutput.h"

#include <ReZerere/logging/Log.h>

#include <QCoreApplication>
#include <QTimer>

#include <cmath>

namespace vellumark {

using namespace std::chrono_literals;

std::shared_ptr<TimelinePlayerToneOutput> TimelinePlayerToneOutput::create()
{
    return create(
        AudioOutputDevice::systemDefault(), [](std::chrono::milliseconds delay, std::function<void()> job) {
            // With the application object as context, the job runs on that object's thread and is
            // dropped if the application goes first.
            QTimer::singleShot(delay, Qt::PreciseTimer, QCoreApplication::instance(), std::move(job));
        });
}

std::shared_ptr<TimelinePlayerToneOutput> TimelinePlayerToneOutput::create(
    std::unique_ptr<AudioOutputDevice> device, ScheduleAfter scheduleAfter)
{
    // The constructor is private, so std::make_shared cannot reach it. The object must still be
    // owned by a shared_ptr, or shared_from_this() throws.
    return std::shared_ptr<TimelinePlayerToneOutput>(
        new TimelinePlayerToneOutput(std::move(device), std::move(scheduleAfter)));
}

TimelinePlayerToneOutput::TimelinePlayerToneOutput(
    std::unique_ptr<AudioOutputDevice> device, ScheduleAfter scheduleAfter)
    : m_device(std::move(device))
    , m_scheduleAfter(std::move(scheduleAfter))
{
    const double sampleRate = m_device->sampleRate();
    // Written as a negation so that NaN is refused along with zero and negative rates. The mixer
    // then stays null, and the m_failed checks keep the later operations away from it.
    if (!(sampleRate > 0)) {
        logError(QStringLiteral("audio engine output sample rate is 0"));
        m_failed = true;
        return;
    }
    m_mixer = std::make_unique<ToneMixer>(sampleRate, m_device->channelCount());
}

TimelinePlayerToneOutput::~TimelinePlayerToneOutput()
{
    // The device pulls from the mixer: it stops before the mixer goes.
    if (m_engineRunning)
        m_device->stop();
}

float TimelinePlayerToneOutput::frequencyForTrack(std::optional<std::int64_t> track)
{
    // The remainder takes the sign of the track: track -1 is a semitone below track 0.
    const std::int64_t n = track ? (*track % 48) - 12 : -12;
    // The twelfth root of two, one semitone. Track 12 gives n = 0 and 440 Hz, track 47 gives n =
    // 35, and track 48 is back at n = -12 and 220 Hz.
    const double r = 1.0594630943592953;
    return float(440.0 * std::pow(r, double(n)));
}

void TimelinePlayerToneOutput::playbackStarted(TimelinePlayer&)
{
    if (m_failed)
        return;
    if (const std::optional<QString> error = m_device->start(*m_mixer)) {
        logError(*error);
        m_failed = true;
        return;
    }
    // Set only after a successful start, so the destructor and stopEngine never stop a device that
    // did not start.
    m_engineRunning = true;
}

void TimelinePlayerToneOutput::stopEngine()
{
    if (!m_engineRunning)
        return;
    m_device->stop();
    m_engineRunning = false;
    // Nothing renders now: nodes detached meanwhile free their slots here.
    m_mixer->reclaimDetached();
}

void TimelinePlayerToneOutput::playerDidEmit(TimelinePlayer&, const QList<PlayerEvent>& events)
{
    if (m_failed)
        return;
    for (const PlayerEvent& event : events) {
        switch (event.kind) {
        case PlayerEvent::Kind::eventStarted:
        // An event already under way sounds like one just starting, so its later end finds a tone
        // to release.
        case PlayerEvent::Kind::startedPlaybackInTheMidstOf:
            startTone(*event.event);
            break;
        case PlayerEvent::Kind::eventEnded:
            endTone(event.event->id);
            break;
        case PlayerEvent::Kind::eventOccurred:
            startTone(*event.event);
            // The job keeps a copy of the id, as the emitted list need not outlive this call.
            m_scheduleAfter(250ms, [self = shared_from_this(), id = event.event->id] { self->endTone(id); });
            break;
        case PlayerEvent::Kind::primaryTimeIndexLabel:
        case PlayerEvent::Kind::playheadJumpedToDate:
            break;
        }
    }
}

void TimelinePlayerToneOutput::playbackFinished(TimelinePlayer&)
{
    if (m_failed)
        return;
    for (const Tone& tone : std::as_const(m_tones))
        tone.gen->release();
    // Long enough for the released tones to fade.
    const auto delay = m_tones.isEmpty() ? 100ms : 200ms;
    m_scheduleAfter(delay, [self = shared_from_this()] { self->stopEngine(); });
}

void TimelinePlayerToneOutput::startTone(const Event& event)
{
    if (m_failed)
        return;
    // One tone per event ID, because endTone finds the tone by ID alone.
    for (const Tone& tone : std::as_const(m_tones)) {
        if (tone.eventID == event.id) {
            logError(QStringLiteral("duplicate event ID in tone generator"));
            return;
        }
    }
    auto gen = std::make_shared<AudioNoteGenerator>(frequencyForTrack(event.track));
    const int node = m_mixer->attach(AudioNoteGenerator::makeSourceNode(gen, m_mixer->sampleRate()));
    if (node < 0)
        logError(QStringLiteral("no free node in tone generator"));
    // Listed even without a node, so the event's end still finds its tone; the mixer ignores the
    // later detach of -1.
    m_tones.append(Tone { event.id, node, std::move(gen) });
}

void TimelinePlayerToneOutput::endTone(const EventID& eventID)
{
    if (m_failed)
        return;
    const auto it = std::find_if(
        m_tones.cbegin(), m_tones.cend(), [&](const Tone& tone) { return tone.eventID == eventID; });
    if (it == m_tones.cend()) {
        logError(QStringLiteral("unknown event ID in tone generator"));
        return;
    }
    // Copied first, because erasing invalidates the iterator. Once off the list, the same event
    // can start again while the old note still fades in its own slot.
    const Tone tone = *it;
    m_tones.erase(it);
    tone.gen->release();
    // Detached once its release has faded.
    m_scheduleAfter(110ms, [self = shared_from_this(), node = tone.node] {
        self->m_mixer->detach(node);
        // After playbackFinished with no tones left, the engine stops at 100 ms, before a detach
        // due at 110 ms. No render would then free the slot, so it is done here.
        if (!self->m_engineRunning)
            self->m_mixer->reclaimDetached();
    });
}

} // namespace vellumark
