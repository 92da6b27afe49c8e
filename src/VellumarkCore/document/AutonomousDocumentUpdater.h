#pragma once

#include <VellumarkCore/time/TimeContext.h>

#include <Platform/notifications/NotificationCenter.h>

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>

namespace vellumark {

class TimelineDocument;

// The notifications that tell open documents their dates may have moved on.
struct SystemDateNotifications {
    SystemDateNotifications() = delete;
    // The local calendar day changed (midnight, or a jump of the clock or
    // of the time zone).
    static inline const QString calendarDayChanged = QStringLiteral("NSCalendarDayChangedNotification");
    // The user's locale settings changed.
    static inline const QString currentLocaleDidChange
        = QStringLiteral("NSCurrentLocaleDidChangeNotification");
};

// Posts the two notifications on a notification centre, on the main thread:
// calendarDayChanged from a timer armed for the next local midnight and
// re-armed at each firing, and currentLocaleDidChange on the application's
// locale-change event. The timer never waits more than a minute, so that a
// jump of the clock or a change of time zone is noticed and the timer
// re-armed from the new local time; a notification is posted only when the
// local day really differs from the last one seen.
class CalendarDayChangeNotifier final : public QObject {
public:
    // The local date and time now, in the machine's time zone.
    using Clock = std::function<QDateTime()>;

    static constexpr qint64 longestWaitMilliseconds = 60 * 1000;

    explicit CalendarDayChangeNotifier(
        NotificationCenter& center, Clock clock = [] { return QDateTime::currentDateTime(); });
    ~CalendarDayChangeNotifier() override;

    // The process's notifier on the default centre, started on first use
    // (main thread).
    static CalendarDayChangeNotifier& shared();

    // What the timer does: posts when the day changed, then re-arms.
    void timerFired();
    // The timer's current interval.
    qint64 armedMilliseconds() const { return m_timer.interval(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void arm();

    NotificationCenter& m_center;
    Clock m_clock;
    QDate m_lastDay;
    QTimer m_timer;
};

// Keeps one open document's time context in step with the system: each day
// change or locale change notification leads to exactly one refresh of the
// document on the main thread, in arrival order, until the updater ends. A
// refresh derives a new time context from the document's own (today, and the
// week settings that follow the system) and hands it to
// TimelineDocument::refreshAfterDateChange. Move-only: ending or replacing
// the updater stops its refreshes, including ones already queued. The
// document must outlive the updater.
class AutonomousDocumentUpdater {
public:
    // The time context a refresh installs, from the document's current one.
    using ContextSource = std::function<TimeContext(const TimeContext& current)>;

    AutonomousDocumentUpdater(TimelineDocument& document, NotificationCenter& notificationCenter);
    // With another source of the system's calendar (tests).
    AutonomousDocumentUpdater(
        TimelineDocument& document, NotificationCenter& notificationCenter, ContextSource contextSource);
    AutonomousDocumentUpdater(AutonomousDocumentUpdater&&) noexcept;
    AutonomousDocumentUpdater& operator=(AutonomousDocumentUpdater&&) noexcept;
    AutonomousDocumentUpdater(const AutonomousDocumentUpdater&) = delete;
    AutonomousDocumentUpdater& operator=(const AutonomousDocumentUpdater&) = delete;
    ~AutonomousDocumentUpdater();

    // The current context with today and the automatic week settings read
    // from the user's calendar (Gregorian, the preferred locale, the
    // machine's time zone) at this moment.
    static TimeContext systemRefreshedContext(const TimeContext& current);

private:
    class Task;
    std::unique_ptr<Task> m_updateTask;
};

} // namespace vellumark
