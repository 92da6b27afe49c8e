/*
 * Turns elapsed time into playhead movement and picks the events passed along the way. play()
 * makes a sorted list of events between playhead and stop from the layout's positioned events; an
 * unsuspended tick() then moves the playhead, selects the events in a half-open window around it
 * and hands them to the clients, until the playhead reaches the stop. movePlayhead() queues a jump
 * event for the next tick. Clients are called synchronously, in the order they were added.
 */
#include "VellumarkCore/player/TimelinePlayer.h"

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/layout/Layout.h>

#include <algorithm>
#include <limits>

namespace vellumark {

TimelinePlayer::TimelinePlayer(std::shared_ptr<const Layout> layout, TimelinePlayerOptions options)
    : m_options(options)
    , m_layout(std::move(layout))
{
    const Rect content = m_layout->contentRect();
    m_playheadX = content.minX();
    m_stopX = content.maxX();
}

DateValue TimelinePlayer::playheadDate() const
{
    return m_layout->time().dateForX(m_playheadX, TimeUnit::day, DateValueRole::pointInTime);
}

template <class Call> void TimelinePlayer::notifyClients(Call&& call)
{
    // A snapshot: a client may add clients while it is called.
    const QList<ClientRef> snapshot = m_clientRefs;
    // Locking keeps the client alive during its call, even if the call releases its last other
    // owner.
    for (const ClientRef& ref : snapshot) {
        if (const std::shared_ptr<TimelinePlayerClient> client = ref.client.lock())
            call(*client);
    }
}

void TimelinePlayer::dropGoneClients()
{
    m_clientRefs.removeIf([](const ClientRef& ref) { return ref.client.expired(); });
}

void TimelinePlayer::addClient(const std::shared_ptr<TimelinePlayerClient>& client)
{
    m_clientRefs.removeIf([&](const ClientRef& ref) {
        const std::shared_ptr<TimelinePlayerClient> held = ref.client.lock();
        return !held || held == client;
    });
    m_clientRefs.append(ClientRef { client });
}

void TimelinePlayer::play(double x, std::optional<double> stop)
{
    // Ended first: playbackFinished() must still read the old playhead, and stop() clears the
    // event list that is collected below.
    if (m_isPlaying)
        this->stop();
    m_playheadX = x;
    m_stopX = stop.value_or(m_layout->contentRect().maxX());
    collectPlayerEvents();
    m_justSetPlayhead = true;
    m_suspensionCount = 0;
    m_playedTickCount = 0;
    m_windowEnd.reset();
    m_isPlaying = true;
    // Told last, so that a client reads the new playhead and a suspension it adds here is not
    // reset.
    notifyClients([&](TimelinePlayerClient& client) { client.playbackStarted(*this); });
}

void TimelinePlayer::collectPlayerEvents()
{
    m_playerEvents.clear();
    if (m_stopX <= m_playheadX)
        return;
    const Rect content = m_layout->contentRect();
    const Rect scan(m_playheadX, content.minY(), m_stopX - m_playheadX, content.height());
    const TimelineDocument& document = m_layout->document();
    const double left = m_playheadX;
    const double right = m_stopX;
    for (const PositionedEvent& p : m_layout->allPositionedEvents()) {
        const Rect& bounds = p.intersectionBounds();
        if (!(bounds.minX() <= scan.maxX() && bounds.maxX() >= scan.minX() && bounds.intersects(scan)))
            continue;
        const std::optional<Event> event = document.events().lookup(p.positionableEvent.id);
        if (!event)
            continue;
        const Rect& time = p.timeBounds;
        if (p.positionableEvent.date == p.positionableEvent.end) {
            const double m = time.midX();
            if (left <= m && m <= right)
                m_playerEvents.append(PlayerEvent::eventOccurred(*event, m));
            continue;
        }
        // For a range of 100 to 200, a span from 80 to 150 gives an ongoing event at 80 and an end
        // at 150; one from 150 to 260 gives only a start.
        const double s = time.minX();
        const double e = time.maxX();
        // Only the label of a span over before the start, or beginning after
        // the stop, lies in the range: the span itself is not played.
        if (e < left || s > right)
            continue;
        if (s < left)
            m_playerEvents.append(PlayerEvent::startedPlaybackInTheMidstOf(*event, s));
        else
            m_playerEvents.append(PlayerEvent::eventStarted(*event, s));
        if (e <= right)
            m_playerEvents.append(PlayerEvent::eventEnded(*event, e));
    }
    sortPlayerEvents(m_playerEvents);
}

void TimelinePlayer::tick(double elapsedSeconds)
{
    if (!m_isPlaying || m_suspensionCount != 0)
        return;
    dropGoneClients();
    // At 1 label per second and a scale of 50 points, 0.01 seconds give a step of 0.5 points.
    const double d
        = elapsedSeconds * m_options.primaryTimeLabelsPerSecond * m_layout->time().timeScalePoints();
    // After play() or a jump the playhead stays for one tick, so that the window centres on the
    // place itself, where the jump event lies.
    if (!m_justSetPlayhead)
        m_playheadX += d;
    m_justSetPlayhead = false;

    // The window reaches half a step ahead of the playhead. It starts where
    // the last one ended and never ends before that, so that ticks of
    // varying lengths neither skip nor repeat an event.
    double lo = m_windowEnd.value_or(m_playheadX - d / 2);
    const double hi = std::max(m_playheadX + d / 2, lo);
    // The first tick of a playback also takes everything before the start.
    if (m_playedTickCount < 1)
        lo = std::numeric_limits<double>::lowest();
    // From 100, a first step of 0.5 takes everything below 100.25, including ongoing spans placed
    // before the start. A next step of 1 puts the playhead at 101 and the window at 100.25 to
    // 101.5.
    m_windowEnd = hi;

    QList<PlayerEvent> emitted;
    const auto inWindow = [&](const PlayerEvent& event) { return lo <= event.at && event.at < hi; };
    for (const PlayerEvent& event : std::as_const(m_playerEvents)) {
        if (inWindow(event))
            emitted.append(event);
    }
    for (const PlayerEvent& event : std::as_const(m_pendingTransientEvents)) {
        if (inWindow(event))
            emitted.append(event);
    }
    m_pendingTransientEvents.clear();
    // A jump is heard before the events at and after the place jumped to.
    sortPlayerEvents(emitted);

    if (!emitted.isEmpty())
        notifyClients([&](TimelinePlayerClient& client) { client.playerDidEmit(*this, emitted); });
    if (d > 0)
        notifyClients([&](TimelinePlayerClient& client) { client.playerDidUpdate(*this); });
    ++m_playedTickCount;
    // Checked after emitting: with a positive step, the window of the last tick reaches past the
    // stop, so an event exactly on the stop is still emitted.
    if (m_stopX <= m_playheadX)
        stop();
}

void TimelinePlayer::movePlayhead(double x)
{
    if (x == m_playheadX)
        return;
    m_playheadX = x;
    m_justSetPlayhead = true;
    // With the old bound kept, a jump backwards would leave the window empty until the playhead
    // had passed that bound again.
    m_windowEnd.reset();
    m_pendingTransientEvents.append(PlayerEvent::playheadJumpedToDate(
        m_layout->time().dateForX(x, TimeUnit::day, DateValueRole::pointInTime), x));
    notifyClients([&](TimelinePlayerClient& client) { client.playerDidUpdate(*this); });
    if (m_stopX <= m_playheadX)
        stop();
}

void TimelinePlayer::stop()
{
    if (!m_isPlaying)
        return;
    notifyClients([&](TimelinePlayerClient& client) { client.playbackFinished(*this); });
    m_isPlaying = false;
    m_suspensionCount = 0;
    m_playerEvents.clear();
}

} // namespace vellumark
