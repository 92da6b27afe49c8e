#pragma once

#include <VellumarkCore/dates/DateValue.h>
#include <VellumarkCore/elements/Event.h>

#include <QList>
#include <QString>

#include <optional>

namespace vellumark {

// One thing the playhead passes, at the layout x where it happens. Event
// kinds carry a copy of the document's event as it stood when playback
// collected it.
struct PlayerEvent {
    enum class Kind {
        eventStarted,
        eventEnded,
        eventOccurred,
        startedPlaybackInTheMidstOf,
        primaryTimeIndexLabel,
        playheadJumpedToDate,
    };

    Kind kind = Kind::eventOccurred;
    double at = 0;
    // For the four event kinds.
    std::optional<Event> event = std::nullopt;
    // For primaryTimeIndexLabel.
    QString label = {};
    // For playheadJumpedToDate.
    DateValue date = DateValue::placeholder;

    static PlayerEvent eventStarted(Event event, double at)
    {
        return { Kind::eventStarted, at, std::move(event) };
    }
    static PlayerEvent eventEnded(Event event, double at)
    {
        return { Kind::eventEnded, at, std::move(event) };
    }
    static PlayerEvent eventOccurred(Event event, double at)
    {
        return { Kind::eventOccurred, at, std::move(event) };
    }
    static PlayerEvent startedPlaybackInTheMidstOf(Event event, double at)
    {
        return { Kind::startedPlaybackInTheMidstOf, at, std::move(event) };
    }
    static PlayerEvent primaryTimeIndexLabel(QString label, double at)
    {
        return { Kind::primaryTimeIndexLabel, at, std::nullopt, std::move(label) };
    }
    static PlayerEvent playheadJumpedToDate(DateValue date, double at)
    {
        return { Kind::playheadJumpedToDate, at, std::nullopt, {}, date };
    }

    // Among values at one x: jumps (-2), then labels (-1), then events by
    // track, track-less events counting as track 0.
    std::int64_t orderingRank() const;
    // Smaller x first; at equal x the smaller rank.
    static bool ordersBefore(const PlayerEvent& a, const PlayerEvent& b);

    bool operator==(const PlayerEvent&) const = default;
};

// Sorts stably by ordersBefore.
void sortPlayerEvents(QList<PlayerEvent>& events);

} // namespace vellumark
