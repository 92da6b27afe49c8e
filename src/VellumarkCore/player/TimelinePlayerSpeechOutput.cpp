/*
 * Speaks the playback and makes the playhead wait for the voice. The player's calls become lines
 * of text that go to the engine as utterances; the engine's reports come back through
 * speechDidStart() and speechDidFinish(), which hop to the main thread and raise or lower the
 * player's suspension count, so ticks do nothing while a line is spoken. The last spoken year is
 * carried from line to line to shorten dates.
 */
#include "VellumarkCore/player/TimelinePlayerSpeechOutput.h"

#include <VellumarkCore/player/TimelinePlayer.h>

#include <ReZerere/localization/QvLocaleGetter.h>

#include <Platform/executors/MainThread.h>

namespace vellumark {

namespace {

DateValueFormatSpec speechSpec(
    const Locale& locale, DateValueFormatSpec::Components components, bool extraReadable)
{
    return DateValueFormatSpec(locale, components, false, false, extraReadable, false);
}

DateValueRole roleForEndFlag(std::optional<bool> isEnd)
{
    if (!isEnd)
        return DateValueRole::pointInTime;
    return *isEnd ? DateValueRole::endOfSpan : DateValueRole::startOfSpan;
}

} // namespace

std::shared_ptr<TimelinePlayerSpeechOutput> TimelinePlayerSpeechOutput::create(
    std::shared_ptr<TimelinePlayer> player, const TimeContext& timeContext, std::optional<QString> localeID)
{
    const Locale locale
        = localeID ? Locale::withIdentifier(*localeID) : QvLocaleGetter::shared().currentLocale();
    return create(std::move(player), timeContext, localeID, SpeechEngine::espeak(locale.identifier()));
}

std::shared_ptr<TimelinePlayerSpeechOutput> TimelinePlayerSpeechOutput::create(
    std::shared_ptr<TimelinePlayer> player, const TimeContext& timeContext, std::optional<QString> localeID,
    std::shared_ptr<SpeechEngine> engine)
{
    const Locale locale
        = localeID ? Locale::withIdentifier(*localeID) : QvLocaleGetter::shared().currentLocale();
    std::shared_ptr<TimelinePlayerSpeechOutput> output(
        new TimelinePlayerSpeechOutput(std::move(player), timeContext, locale, std::move(engine)));
    // The reports hold the output weakly: the engine may outlive it.
    const std::weak_ptr<TimelinePlayerSpeechOutput> weak = output;
    // Set here and not in the constructor, because the weak reference needs the shared owner; the
    // output has queued no utterance yet.
    output->m_synth->setReports(
        [weak] {
            if (const auto self = weak.lock())
                self->speechDidStart();
        },
        [weak] {
            if (const auto self = weak.lock())
                self->speechDidFinish();
        });
    return output;
}

TimelinePlayerSpeechOutput::TimelinePlayerSpeechOutput(std::shared_ptr<TimelinePlayer> player,
    const TimeContext& timeContext, const Locale& locale, std::shared_ptr<SpeechEngine> engine)
    : m_synth(std::move(engine))
    , m_player(std::move(player))
    , m_dvfYearOnly(speechSpec(locale, DateValueFormatSpec::Components::year(), false), timeContext)
    , m_dvfYMD(speechSpec(locale, DateValueFormatSpec::Components::yearMonthDay(), true), timeContext)
    , m_dvfMD(speechSpec(locale, DateValueFormatSpec::Components::monthDay(), true), timeContext)
{
}

// Names the year only when it differs from the last one spoken: 3 May 1914 is spoken in full, 28
// June 1914 after it as month and day, and a date in 1915 in full again. A call can change the
// remembered year, so dates must be passed in the order they are spoken.
QString TimelinePlayerSpeechOutput::spokenDate(DateValue d, std::optional<bool> isEnd)
{
    const DateValueRole role = roleForEndFlag(isEnd);
    const QString year = m_dvfYearOnly.string(d, role);
    if (m_previouslySpokenYear == year)
        return m_dvfMD.string(d, role);
    m_previouslySpokenYear = year;
    return m_dvfYMD.string(d, role);
}

void TimelinePlayerSpeechOutput::speak(const QString& text)
{
    // No utterance means no reports, so an empty line does not hold the playhead.
    if (text.isEmpty())
        return;
    m_synth->speak(text);
}

void TimelinePlayerSpeechOutput::playbackStarted(TimelinePlayer& player)
{
    speak(QStringLiteral("Reading timeline, starting at ") + spokenDate(player.playheadDate()));
}

void TimelinePlayerSpeechOutput::playbackFinished(TimelinePlayer& player)
{
    // Once stop() has cleared the playing flag, the reports of this last line leave the suspension
    // count alone.
    speak(QStringLiteral("Finished reading timeline at ") + spokenDate(player.playheadDate()));
}

QString TimelinePlayerSpeechOutput::line(const PlayerEvent& event)
{
    // A lambda, so that the event is read only for the kinds that need it; the player makes a jump
    // from a date and a position alone.
    const auto title = [&] { return event.event->title.string(); };
    switch (event.kind) {
    case PlayerEvent::Kind::eventStarted:
        return QStringLiteral("Start of ") + title() + QStringLiteral(", ")
            + spokenDate(event.event->date, false);
    case PlayerEvent::Kind::eventEnded:
        return QStringLiteral("End of ") + title() + QStringLiteral(", ")
            + spokenDate(event.event->end, true);
    case PlayerEvent::Kind::eventOccurred:
        return title() + QStringLiteral(", ") + spokenDate(event.event->date);
    case PlayerEvent::Kind::startedPlaybackInTheMidstOf:
        return title() + QStringLiteral(", ongoing since ") + spokenDate(event.event->date, false);
    case PlayerEvent::Kind::primaryTimeIndexLabel:
        return event.label;
    case PlayerEvent::Kind::playheadJumpedToDate:
        return QStringLiteral("Skipped to ") + event.date.debugDescription();
    }
    return {};
}

void TimelinePlayerSpeechOutput::playerDidEmit(TimelinePlayer&, const QList<PlayerEvent>& events)
{
    // One tick gives one utterance: two events become two lines of text that hold the playhead
    // once, not twice.
    QString text;
    for (const PlayerEvent& event : events) {
        if (!text.isEmpty())
            text += QLatin1Char('\n');
        text += line(event);
    }
    speak(text);
}

void TimelinePlayerSpeechOutput::speechDidStart()
{
    // The player belongs to the main thread, while the report may come from another. The weak
    // reference covers an output released before the task runs.
    postToMainThread([weak = weak_from_this()] {
        const auto self = weak.lock();
        if (!self)
            return;
        TimelinePlayer& player = *self->m_player;
        if (player.isPlaying())
            player.setSuspensionCount(player.suspensionCount() + 1);
    });
}

void TimelinePlayerSpeechOutput::speechDidFinish()
{
    postToMainThread([weak = weak_from_this()] {
        const auto self = weak.lock();
        if (!self)
            return;
        TimelinePlayer& player = *self->m_player;
        // stop() or a new play() may have set the count to 0 since the start was reported; the
        // check keeps a late finish from taking it to -1.
        if (player.isPlaying() && player.suspensionCount() >= 1)
            player.setSuspensionCount(player.suspensionCount() - 1);
    });
}

} // namespace vellumark
