#pragma once

#include <VellumarkCore/dates/DateValue.h>
#include <VellumarkCore/player/PlayerEvent.h>
#include <VellumarkCore/player/TimelinePlayerClient.h>
#include <VellumarkCore/player/TimelinePlayerOptions.h>

#include <QList>

#include <memory>
#include <optional>

namespace vellumark {

class Layout;

// Plays a laid-out document from left to right: a playhead in layout x
// advances with the elapsed time given to tick(), and the events it passes
// go to the clients. Reads the layout and its document, never changes them.
// Main thread only.
class TimelinePlayer {
public:
    using PlayerEvent = vellumark::PlayerEvent;

    // A client held weakly: it reads as gone once its owner released it.
    struct ClientRef {
        std::weak_ptr<TimelinePlayerClient> client;
    };

    // Idle, the playhead at the left and the stop at the right of the content.
    TimelinePlayer(std::shared_ptr<const Layout> layout, TimelinePlayerOptions options);
    TimelinePlayer(const TimelinePlayer&) = delete;
    TimelinePlayer& operator=(const TimelinePlayer&) = delete;

    const TimelinePlayerOptions& options() const { return m_options; }
    const Layout& layout() const { return *m_layout; }

    double playheadX() const { return m_playheadX; }
    void setPlayheadX(double x) { m_playheadX = x; }
    bool isPlaying() const { return m_isPlaying; }
    void setIsPlaying(bool playing) { m_isPlaying = playing; }
    // The day at the playhead on the layout's time axis.
    DateValue playheadDate() const;

    // Collects the events from x to the stop (the right of the content when
    // none) and starts; stops a running playback first.
    void play(double x, std::optional<double> stop = std::nullopt);
    void stop();
    // Jumps: the next tick does not advance and emits the jump. The events
    // ahead are not collected again.
    void movePlayhead(double x);
    // Advances by the elapsed seconds (never negative) and emits what the
    // playhead passed.
    void tick(double elapsedSeconds);

    double stopX() const { return m_stopX; }
    void setStopX(double x) { m_stopX = x; }
    const QList<PlayerEvent>& playerEvents() const { return m_playerEvents; }
    void setPlayerEvents(QList<PlayerEvent> events) { m_playerEvents = std::move(events); }
    const QList<PlayerEvent>& pendingTransientEvents() const { return m_pendingTransientEvents; }
    void setPendingTransientEvents(QList<PlayerEvent> events)
    {
        m_pendingTransientEvents = std::move(events);
    }
    // While above 0, ticks do nothing.
    int suspensionCount() const { return m_suspensionCount; }
    void setSuspensionCount(int count) { m_suspensionCount = count; }
    // Ticks handled since the last play().
    int playedTickCount() const { return m_playedTickCount; }
    void setPlayedTickCount(int count) { m_playedTickCount = count; }
    bool justSetPlayhead() const { return m_justSetPlayhead; }
    void setJustSetPlayhead(bool value) { m_justSetPlayhead = value; }
    const QList<ClientRef>& clientRefs() const { return m_clientRefs; }

    // Rebuilds playerEvents for the range from the playhead to the stop.
    void collectPlayerEvents();

    // Registers the client once; adding it again moves it to the end.
    void addClient(const std::shared_ptr<TimelinePlayerClient>& client);

private:
    template <class Call> void notifyClients(Call&& call);
    void dropGoneClients();

    TimelinePlayerOptions m_options;
    std::shared_ptr<const Layout> m_layout;
    double m_playheadX = 0;
    bool m_isPlaying = false;
    double m_stopX = 0;
    QList<PlayerEvent> m_playerEvents;
    QList<PlayerEvent> m_pendingTransientEvents;
    int m_suspensionCount = 0;
    int m_playedTickCount = 0;
    bool m_justSetPlayhead = false;
    QList<ClientRef> m_clientRefs;
    // The upper bound of the last tick's window: the next window starts
    // there, so that ticks of different lengths neither skip nor repeat an
    // event. None after a jump, when the window centres on the playhead.
    std::optional<double> m_windowEnd;
};

} // namespace vellumark
