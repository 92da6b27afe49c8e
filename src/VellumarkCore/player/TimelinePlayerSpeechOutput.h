#pragma once

#include <VellumarkCore/dateformat/DateValueFormatter.h>
#include <VellumarkCore/dates/DateValue.h>
#include <VellumarkCore/player/SpeechEngine.h>
#include <VellumarkCore/player/TimelinePlayerClient.h>
#include <VellumarkCore/time/TimeContext.h>

#include <QString>

#include <memory>
#include <optional>

namespace vellumark {

class TimelinePlayer;

// Reads a playback aloud: where reading starts and ends, and a line for every
// start, end or point event the playhead passes, with the event's title and
// date. A date is spoken in full when its year comes up first, without the
// year while the year stays. While an utterance is spoken the player is
// suspended, so the playhead waits for the voice. Main thread.
class TimelinePlayerSpeechOutput final : public TimelinePlayerClient,
                                         public std::enable_shared_from_this<TimelinePlayerSpeechOutput> {
public:
    // Dates in the locale of the identifier, or the current locale without
    // one; spoken by espeak-ng.
    static std::shared_ptr<TimelinePlayerSpeechOutput> create(std::shared_ptr<TimelinePlayer> player,
        const TimeContext& timeContext, std::optional<QString> localeID);
    // The same, spoken by the given engine.
    static std::shared_ptr<TimelinePlayerSpeechOutput> create(std::shared_ptr<TimelinePlayer> player,
        const TimeContext& timeContext, std::optional<QString> localeID,
        std::shared_ptr<SpeechEngine> engine);
    TimelinePlayerSpeechOutput(const TimelinePlayerSpeechOutput&) = delete;
    TimelinePlayerSpeechOutput& operator=(const TimelinePlayerSpeechOutput&) = delete;

    const TimelinePlayer& player() const { return *m_player; }
    const Locale& locale() const { return m_dvfYMD.spec().locale; }

    void playbackStarted(TimelinePlayer& player) override;
    void playbackFinished(TimelinePlayer& player) override;
    void playerDidEmit(TimelinePlayer& player, const QList<PlayerEvent>& events) override;

    // Queues the text; nothing for an empty one.
    void speak(const QString& text);
    // The date as spoken now, with its year when the year differs from the
    // last one spoken. isEnd true speaks the day before d: the inclusive
    // last day of an exclusively stored end.
    QString spokenDate(DateValue d, std::optional<bool> isEnd = std::nullopt);

    const std::optional<QString>& previouslySpokenYear() const { return m_previouslySpokenYear; }
    void setPreviouslySpokenYear(std::optional<QString> year) { m_previouslySpokenYear = std::move(year); }

    // The engine's reports; their effect on the player runs on the main
    // thread, in a task of its own.
    void speechDidStart();
    void speechDidFinish();

    // The line of one emitted event, as spokenDate's year rule has it now.
    QString line(const PlayerEvent& event);

private:
    TimelinePlayerSpeechOutput(std::shared_ptr<TimelinePlayer> player, const TimeContext& timeContext,
        const Locale& locale, std::shared_ptr<SpeechEngine> engine);

    std::shared_ptr<SpeechEngine> m_synth;
    std::shared_ptr<TimelinePlayer> m_player;
    DateValueFormatter m_dvfYearOnly;
    DateValueFormatter m_dvfYMD;
    DateValueFormatter m_dvfMD;
    std::optional<QString> m_previouslySpokenYear;
};

} // namespace vellumark
