#include "ReZerere/logging/QvLogBuffer.h"

#include "ReZerere/bundle/QvBundleInfo.h"
#include "ReZerere/logging/Log.h"

#include <Platform/defaults/UserDefaults.h>
#include <Platform/executors/SerialExecutor.h>

#include <QLocale>
#include <QSysInfo>

#include <utility>

namespace vellumark {

namespace {
const QString elapsedTimesKey = QStringLiteral("QvLogElapsedTimes");
constexpr qint64 startupShownBelowMS = 1200000;
} // namespace

QvLogBuffer::SystemDescription QvLogBuffer::SystemDescription::current()
{
    const QvBundleInfo& bundle = QvBundleInfo::forMainBundle();
    const QStringList languages = QLocale::system().uiLanguages();
    return { bundle.name + u' ' + bundle.fullVersionString, QSysInfo::currentCpuArchitecture(),
        QSysInfo::prettyProductName(), languages.isEmpty() ? QStringLiteral("*") : languages.first() };
}

QvLogBuffer::QvLogBuffer(int maxEntries, QvUserDefaultsProtocol* defaults)
    : m_maxEntries(maxEntries)
    , m_entries(maxEntries)
    , m_defaults(defaults)
    , m_executor(std::make_unique<SerialExecutor>())
{
    if (m_defaults)
        m_logElapsedTimes = m_defaults->boolForKey(elapsedTimesKey);
}

QvLogBuffer::QvLogBuffer(int maxEntries, DefaultsSource source)
    : m_maxEntries(maxEntries)
    , m_entries(maxEntries)
    , m_source(std::move(source))
    , m_switchKnown(!m_source)
    , m_executor(std::make_unique<SerialExecutor>())
{
}

QvLogBuffer::~QvLogBuffer() = default;

QvLogBuffer& QvLogBuffer::shared()
{
    // Never destroyed: lines may still arrive while the process shuts down.
    static QvLogBuffer* buffer = new QvLogBuffer(50, [] {
        UserDefaults& store = UserDefaults::standard();
        if (const auto& backup = store.setAsidePath())
            logError(QStringLiteral("failed to load the settings file; moved it to ") + *backup);
        return static_cast<QvUserDefaultsProtocol*>(&store);
    });
    return *buffer;
}

void QvLogBuffer::resolveSwitch() const
{
    std::call_once(m_switchRead, [this] {
        if (!m_source)
            return;
        // Outside the lock: making the store may log, and those lines wait too.
        QvUserDefaultsProtocol* defaults = m_source();
        const bool on = defaults && defaults->boolForKey(elapsedTimesKey);
        auto* self = const_cast<QvLogBuffer*>(this);
        std::lock_guard lock(m_mutex);
        self->m_defaults = defaults;
        self->m_logElapsedTimes = on;
        self->m_switchKnown = true;
        for (const auto& [line, quiet] : std::as_const(m_waiting))
            self->fileLocked(line, quiet);
        self->m_waiting.clear();
    });
}

void QvLogBuffer::add(const QString& line, bool quiet)
{
    bool postRead = false;
    {
        std::lock_guard lock(m_mutex);
        if (m_switchKnown) {
            fileLocked(line, quiet);
            return;
        }
        m_waiting.append({ line, quiet });
        postRead = !m_switchReadPosted;
        m_switchReadPosted = true;
    }
    if (postRead)
        m_executor->post([this] { resolveSwitch(); });
}

void QvLogBuffer::fileLocked(const QString& line, bool quiet)
{
    if (quiet && !m_logElapsedTimes)
        return;
    int newest = -1;
    if (m_next >= 1)
        newest = m_next - 1;
    else if (m_full)
        newest = m_maxEntries - 1;
    if (newest >= 0 && m_entries[newest].message == line) {
        ++m_entries[newest].count;
        return;
    }
    m_entries[m_next] = Entry { line, 1 };
    if (++m_next == m_maxEntries) {
        m_next = 0;
        m_full = true;
    }
}

QList<QvLogBuffer::Entry> QvLogBuffer::orderedEntries() const
{
    resolveSwitch();
    std::lock_guard lock(m_mutex);
    if (!m_full)
        return m_entries.mid(0, m_next);
    return m_entries.mid(m_next) + m_entries.mid(0, m_next);
}

QString QvLogBuffer::report() const
{
    return report(SystemDescription::current());
}

QString QvLogBuffer::report(const SystemDescription& system) const
{
    const std::optional<qint64> startup = startupMS();
    QString text = system.application + QStringLiteral(" (") + system.architecture + QStringLiteral("); ")
        + system.system + QStringLiteral("; ") + system.language;
    if (startup && *startup < startupShownBelowMS)
        text += QStringLiteral("; ") + QString::number(*startup) + QStringLiteral(" ms start");
    text += u'\n';
    for (const Entry& entry : orderedEntries()) {
        text += entry.message;
        if (entry.count >= 2)
            text += QStringLiteral(" (\u2715") + QString::number(entry.count) + u')';
        text += u'\n';
    }
    return text;
}

void QvLogBuffer::toggleLogElapsedTimes()
{
    resolveSwitch();
    bool now = false;
    {
        std::lock_guard lock(m_mutex);
        now = m_logElapsedTimes = !m_logElapsedTimes;
    }
    if (m_defaults)
        m_defaults->setBool(now, elapsedTimesKey);
}

bool QvLogBuffer::logElapsedTimes() const
{
    resolveSwitch();
    std::lock_guard lock(m_mutex);
    return m_logElapsedTimes;
}

void QvLogBuffer::recordStartupMS(qint64 milliseconds)
{
    std::lock_guard lock(m_mutex);
    if (!m_startupMS)
        m_startupMS = milliseconds;
}

std::optional<qint64> QvLogBuffer::startupMS() const
{
    std::lock_guard lock(m_mutex);
    return m_startupMS;
}

void QvLogBuffer::queue(QString line, bool quiet)
{
    add(line, quiet);
}

void QvLogBuffer::post(std::function<void(QvLogBuffer&)> job)
{
    m_executor->post([this, job = std::move(job)] { job(*this); });
}

void QvLogBuffer::waitUntilIdle()
{
    resolveSwitch();
    m_executor->waitUntilIdle();
}

} // namespace vellumark
