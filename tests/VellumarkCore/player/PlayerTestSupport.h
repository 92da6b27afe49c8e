#pragma once

#include "VellumarkCore/trackmap/TrackMapFixture.h"
#include "support/EventLoop.h"
#include "support/LogProbe.h"

#include <VellumarkCore/layout/Layout.h>
#include <VellumarkCore/player/AudioOutputDevice.h>
#include <VellumarkCore/player/PlayerTickClock.h>
#include <VellumarkCore/player/SpeechEngine.h>
#include <VellumarkCore/player/TimelinePlayer.h>
#include <VellumarkCore/player/TimelinePlayerHost.h>
#include <VellumarkCore/player/TimelinePlayerToneOutput.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QStringList>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace vellumark::test {

// Days 40 points wide on the time axis, laid out again.
inline void useDays(Layout& layout)
{
    layout.modifyTime([](TimeLayout& time) {
        time.setIndexConfig(TimeIndexStyle::dayStyle(), false);
        time.setTimeScalePoints(40);
    });
    layout.performLayout();
}

// A laid-out document of events on days of January 2020 (see EventSpec),
// days 40 points wide.
inline std::shared_ptr<Layout> laidOutEvents(const QList<EventSpec>& events)
{
    auto layout = std::make_shared<Layout>(std::shared_ptr<TimelineDocument>(makeDocument({}, events)));
    useDays(*layout);
    return layout;
}

inline const PositionedEvent& placed(const Layout& layout, const QString& id)
{
    const PositionedEvent* event = layout.positionedEvents.find(EventID(id));
    if (!event)
        throw std::logic_error("event not laid out");
    return *event;
}
// Where the player meets an event: the start of a span, the middle of a point.
inline double startX(const Layout& layout, const QString& id)
{
    const PositionedEvent& event = placed(layout, id);
    return event.positionableEvent.date == event.positionableEvent.end ? event.timeBounds.midX()
                                                                       : event.timeBounds.minX();
}
inline double endX(const Layout& layout, const QString& id)
{
    return placed(layout, id).timeBounds.maxX();
}
inline double dayX(const Layout& layout, int day)
{
    return layout.time().xForDate(jan(day));
}

// "started 12", "ended e1@40", "jump 2020-01-09", "label Q1".
inline QString describe(const PlayerEvent& event)
{
    switch (event.kind) {
    case PlayerEvent::Kind::eventStarted:
        return QStringLiteral("started ") + event.event->id.rawValue();
    case PlayerEvent::Kind::eventEnded:
        return QStringLiteral("ended ") + event.event->id.rawValue();
    case PlayerEvent::Kind::eventOccurred:
        return QStringLiteral("occurred ") + event.event->id.rawValue();
    case PlayerEvent::Kind::startedPlaybackInTheMidstOf:
        return QStringLiteral("midst ") + event.event->id.rawValue();
    case PlayerEvent::Kind::primaryTimeIndexLabel:
        return QStringLiteral("label ") + event.label;
    case PlayerEvent::Kind::playheadJumpedToDate:
        return QStringLiteral("jump ") + event.date.debugDescription();
    }
    return {};
}

inline QStringList describe(const QList<PlayerEvent>& events)
{
    QStringList list;
    for (const PlayerEvent& event : events)
        list.append(describe(event));
    return list;
}

// A client that writes down every call: "started", "finished", "update",
// and one "emit" line per tick listing what was emitted.
class RecordingClient : public TimelinePlayerClient {
public:
    QStringList calls;
    QList<PlayerEvent> emitted;
    std::function<void(TimelinePlayer&)> onFinished;

    void playbackStarted(TimelinePlayer&) override { calls.append(QStringLiteral("started")); }
    void playbackFinished(TimelinePlayer& player) override
    {
        calls.append(QStringLiteral("finished"));
        if (onFinished)
            onFinished(player);
    }
    void playerDidEmit(TimelinePlayer&, const QList<PlayerEvent>& events) override
    {
        calls.append(QStringLiteral("emit ") + describe(events).join(QStringLiteral(", ")));
        emitted.append(events);
    }
    void playerDidUpdate(TimelinePlayer&) override { calls.append(QStringLiteral("update")); }
};

// The view side: a needle position, a visible rectangle, and what was asked.
class FakeHost : public TimelinePlayerHost {
public:
    std::optional<double> needle;
    Rect visible = Rect(0, 0, 100, 100);
    // Every write, in order; none is a hide.
    QList<std::optional<double>> writes;
    int centerings = 0;

    std::optional<double> playheadX() const override { return needle; }
    void setPlayheadX(std::optional<double> x) override
    {
        needle = x;
        writes.append(x);
    }
    Rect visibleBodyRect() const override { return visible; }
    void centerPlayhead() override { ++centerings; }
};

// A clock that answers whatever elapsed time the test sets.
class FakeClock : public PlayerTickClock {
public:
    double elapsed = 0;
    int restarts = 0;
    double elapsedSeconds() const override { return elapsed; }
    void restart() override { ++restarts; }
};

// An output device that never plays: tests render its source themselves.
class FakeAudioDevice : public AudioOutputDevice {
public:
    struct Record {
        int starts = 0;
        int stops = 0;
    };
    explicit FakeAudioDevice(
        std::shared_ptr<Record> record, double rate = 48000, std::optional<QString> startError = std::nullopt)
        : m_record(std::move(record))
        , m_rate(rate)
        , m_startError(std::move(startError))
    {
    }
    double sampleRate() const override { return m_rate; }
    int channelCount() const override { return 2; }
    std::optional<QString> start(AudioFrameSource&) override
    {
        ++m_record->starts;
        return m_startError;
    }
    void stop() override { ++m_record->stops; }

private:
    std::shared_ptr<Record> m_record;
    double m_rate;
    std::optional<QString> m_startError;
};

// Delayed jobs kept on a virtual clock; advance() runs those that fall due.
class FakeScheduler {
public:
    struct Job {
        std::chrono::milliseconds due;
        std::function<void()> run;
    };

    TimelinePlayerToneOutput::ScheduleAfter function()
    {
        return [this](std::chrono::milliseconds delay, std::function<void()> job) {
            jobs.append(Job { now + delay, std::move(job) });
        };
    }
    // The delays asked for so far, relative to when they were asked.
    void advance(std::chrono::milliseconds by)
    {
        const auto until = now + by;
        while (true) {
            auto next = std::min_element(
                jobs.begin(), jobs.end(), [](const Job& a, const Job& b) { return a.due < b.due; });
            if (next == jobs.end() || next->due > until)
                break;
            now = next->due;
            const std::function<void()> run = next->run;
            jobs.erase(next);
            run();
        }
        now = until;
    }

    std::chrono::milliseconds now { 0 };
    QList<Job> jobs;
};

// A synthesizer that writes down what it is given; the test reports starts
// and finishes as a real one would.
class FakeSpeechEngine : public SpeechEngine {
public:
    QStringList spoken;
    Report didStart;
    Report didFinish;

    void setReports(Report start, Report finish) override
    {
        didStart = std::move(start);
        didFinish = std::move(finish);
    }
    void speak(const QString& text) override { spoken.append(text); }
};

// Runs the tasks already posted to the main thread.
inline void runPostedTasks()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

} // namespace vellumark::test
