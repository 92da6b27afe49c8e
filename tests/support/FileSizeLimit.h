#pragma once

#include <QDir>
#include <QString>
#include <QStringList>

#include <cerrno>

#include <signal.h>
#include <sys/resource.h>

namespace vellumark::test {

// A disk that refuses to grow files, with no privileges needed: while it
// lives, no file of this process may grow past `bytes`; a write beyond
// fails with EFBIG ("File too large") as a write to a full disk fails with
// ENOSPC, instead of the signal that would end the process. The limit is the
// whole process's (every thread's), so everything a test writes before it
// must be written before the limit is set.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_previous);
        m_previousHandler = ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limited { bytes, m_previous.rlim_max };
        m_set = ::setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_previous);
        ::signal(SIGXFSZ, m_previousHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    // False when the system would not set the limit (the test cannot run).
    bool isSet() const { return m_set; }
    // What the system says of a write the limit refused.
    static QString refusal() { return qt_error_string(EFBIG); }

private:
    rlimit m_previous {};
    sighandler_t m_previousHandler = SIG_DFL;
    bool m_set = false;
};

// Every file in the folder, hidden ones too: a temporary file left behind
// shows here.
inline QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

} // namespace vellumark::test
