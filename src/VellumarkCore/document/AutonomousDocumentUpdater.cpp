/*
 * Turns a new local day or a changed locale into a refresh of an open document's time context. The
 * notifier watches the clock and the application's events and posts on a notification center; each
 * updater's task observes that center and queues a refresh to the application's thread. The
 * refresh passes the document's current context through a replaceable source and gives the result
 * back to the document.
 */
#include <VellumarkCore/document/AutonomousDocumentUpdater.h>

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/time/DateValueConversions.h>
#include <VellumarkCore/time/TimeObjects.h>

#include <ReZerere/localization/Locale.h>
#include <ReZerere/localization/QvLocaleGetter.h>

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QTimeZone>

#include <unicode/calendar.h>
#include <unicode/gregocal.h>
#include <unicode/locid.h>

#include <algorithm>

namespace vellumark {

CalendarDayChangeNotifier::CalendarDayChangeNotifier(NotificationCenter& center, Clock clock)
    : m_center(center)
    , m_clock(std::move(clock))
{
    // Recorded before the first arming, so starting up posts nothing; only a later date that
    // differs does.
    m_lastDay = m_clock().date();
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_timer, &QTimer::timeout, this, [this] { timerFired(); });
    if (QCoreApplication* application = QCoreApplication::instance())
        application->installEventFilter(this);
    arm();
}

CalendarDayChangeNotifier::~CalendarDayChangeNotifier()
{
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

CalendarDayChangeNotifier& CalendarDayChangeNotifier::shared()
{
    // Never deleted, so its destructor cannot run during static teardown, after the application
    // object is gone.
    static CalendarDayChangeNotifier* const notifier
        = new CalendarDayChangeNotifier(NotificationCenter::defaultCenter());
    return *notifier;
}

void CalendarDayChangeNotifier::timerFired()
{
    const QDate today = m_clock().date();
    if (today != m_lastDay) {
        // Stored before posting, so a nested call made by an observer finds the day already
        // handled.
        m_lastDay = today;
        m_center.post(SystemDateNotifications::calendarDayChanged);
    }
    // The timer is single-shot: without this call, also on an unchanged day, the checks would end.
    arm();
}

void CalendarDayChangeNotifier::arm()
{
    const QDateTime now = m_clock();
    const QDateTime midnight(now.date().addDays(1), QTime(0, 0), now.timeZone());
    // Where midnight does not exist (a zone that skips it) the next valid
    // moment stands in; never less than a millisecond.
    const qint64 untilMidnight = std::max<qint64>(1, now.msecsTo(midnight));
    // At 23:59:30 the wait is 30,000 ms; at 15:00 the nine hours are cut to 60,000 ms, which also
    // keeps the cast to int in range.
    m_timer.start(int(std::min(untilMidnight, longestWaitMilliseconds)));
}

bool CalendarDayChangeNotifier::eventFilter(QObject* watched, QEvent* event)
{
    // A filter on the application sees the events of its other objects too; comparing the receiver
    // keeps one locale change from posting once per object.
    if (event->type() == QEvent::LocaleChange && watched == QCoreApplication::instance())
        m_center.post(SystemDateNotifications::currentLocaleDidChange);
    return QObject::eventFilter(watched, event);
}

// Lives on the main thread; notifications are queued to it in arrival
// order, and destroying it drops the ones still queued.
class AutonomousDocumentUpdater::Task final : public QObject {
public:
    Task(TimelineDocument& document, NotificationCenter& center, ContextSource contextSource)
        : m_document(document)
        , m_contextSource(std::move(contextSource))
    {
        // Done before subscribing, because queued calls run on the thread this object belongs to,
        // whichever thread created it.
        if (QCoreApplication* application = QCoreApplication::instance())
            moveToThread(application->thread());
        for (const QString& name : { SystemDateNotifications::calendarDayChanged,
                 SystemDateNotifications::currentLocaleDidChange }) {
            m_subscriptions.push_back(center.addObserver(name, [this](const Notification&) {
                // Queued even for a post from the same thread, so the refresh runs from the event
                // loop and not inside the poster's call.
                QMetaObject::invokeMethod(
                    this, [this] { refresh(); }, Qt::QueuedConnection);
            }));
        }
    }

    ~Task() override
    {
        // No notification reaches this object once the observers are gone.
        m_subscriptions.clear();
    }

private:
    // The context is read when the refresh runs, so changes made since the notification are kept.
    void refresh() { m_document.refreshAfterDateChange(m_contextSource(m_document.timeContext())); }

    TimelineDocument& m_document;
    ContextSource m_contextSource;
    std::vector<Subscription> m_subscriptions;
};

AutonomousDocumentUpdater::AutonomousDocumentUpdater(TimelineDocument& document, NotificationCenter& center)
    : AutonomousDocumentUpdater(document, center, &AutonomousDocumentUpdater::systemRefreshedContext)
{
}

AutonomousDocumentUpdater::AutonomousDocumentUpdater(
    TimelineDocument& document, NotificationCenter& center, ContextSource contextSource)
    : m_updateTask(std::make_unique<Task>(document, center, std::move(contextSource)))
{
}

// A move passes on only the pointer; the task keeps its address, which its observers have
// captured.
AutonomousDocumentUpdater::AutonomousDocumentUpdater(AutonomousDocumentUpdater&&) noexcept = default;
AutonomousDocumentUpdater& AutonomousDocumentUpdater::operator=(
    AutonomousDocumentUpdater&&) noexcept = default;
AutonomousDocumentUpdater::~AutonomousDocumentUpdater() = default;

TimeContext AutonomousDocumentUpdater::systemRefreshedContext(const TimeContext& current)
{
    const Locale preferred = QvLocaleGetter::shared().currentLocale();
    const icu::Locale locale(preferred.identifier().toStdString().c_str());
    const auto calendar = TimeObjects::gregorianCalendar(*TimeObjects::currentCalendar(), locale);
    // Starting from a copy carries over whatever the week settings call leaves alone.
    TimeContext refreshed = current;
    refreshed.readWeekSettings(*calendar, dateValueFromComponents(icu::Calendar::getNow(), *calendar));
    return refreshed;
}

} // namespace vellumark
