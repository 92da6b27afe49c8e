#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>

namespace vellumark {

class QvUserDefaultsProtocol;
class SerialExecutor;

// The in-memory ring of the newest distinct log lines; an immediate repeat
// raises the newest entry's count instead of taking a slot. Log functions
// hand their lines over with queue(), which files the line under a short
// lock and returns: no thread is woken per line, and lines from one thread
// keep their order. Until the elapsed-time switch has been read, lines wait
// in order and are filed when it is known.
class QvLogBuffer {
public:
    struct Entry {
        QString message;
        int count = 0;
        bool operator==(const Entry&) const = default;
    };

    // What the report's header line describes.
    struct SystemDescription {
        QString application; // name and full version
        QString architecture; // of the machine, e.g. "x86_64"
        QString system; // the operating system's name and version
        QString language; // the first preferred language, or "*"
        static SystemDescription current();
        bool operator==(const SystemDescription&) const = default;
    };

    // The elapsed-time switch is read once from "QvLogElapsedTimes" of the
    // given store (absent: off), which later toggles write to; without a
    // store it starts off and is not remembered.
    explicit QvLogBuffer(int maxEntries, QvUserDefaultsProtocol* defaults = nullptr);
    // The same, the store being asked of the source only when the switch is
    // first needed (a report, a toggle, a direct read) or, at the latest, in
    // the background after the first line: making the store can be slow and
    // must not fall on a log call.
    using DefaultsSource = std::function<QvUserDefaultsProtocol*()>;
    QvLogBuffer(int maxEntries, DefaultsSource source);
    ~QvLogBuffer();
    QvLogBuffer(const QvLogBuffer&) = delete;
    QvLogBuffer& operator=(const QvLogBuffer&) = delete;

    // The process-wide buffer of 50 slots over the standard user defaults,
    // made on first use and kept until the process ends.
    static QvLogBuffer& shared();

    // Files a line; a quiet line only while the elapsed-time switch is on.
    void add(const QString& line, bool quiet);
    QList<Entry> orderedEntries() const;
    // Header line, then each entry, oldest first, repeats as "line (✕n)".
    QString report() const;
    QString report(const SystemDescription& system) const;
    void toggleLogElapsedTimes();
    bool logElapsedTimes() const;
    // Keeps only the first value recorded.
    void recordStartupMS(qint64 milliseconds);
    std::optional<qint64> startupMS() const;

    // Files the line for a log function: at once, or after the lines still
    // waiting for the switch. Never blocks on the settings store.
    void queue(QString line, bool quiet);
    // Runs the job on the buffer's executor, after everything posted before.
    void post(std::function<void(QvLogBuffer&)> job);
    // Blocks until everything queued or posted before this call is done.
    void waitUntilIdle();

private:
    void fileLocked(const QString& line, bool quiet);
    // Reads the switch, once, and files the lines that waited for it.
    void resolveSwitch() const;

    mutable std::mutex m_mutex;
    int m_maxEntries;
    QList<Entry> m_entries;
    int m_next = 0;
    bool m_full = false;
    std::optional<qint64> m_startupMS;
    bool m_logElapsedTimes = false;
    QvUserDefaultsProtocol* m_defaults = nullptr;
    DefaultsSource m_source;
    mutable std::once_flag m_switchRead;
    bool m_switchKnown = true;
    bool m_switchReadPosted = false;
    QList<std::pair<QString, bool>> m_waiting;
    std::unique_ptr<SerialExecutor> m_executor;
};

// The shared buffer's report, made after every line queued before the call.
std::future<QString> logBufferReport();

} // namespace vellumark
