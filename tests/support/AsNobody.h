#pragma once

#include <QDir>
#include <QFile>
#include <QString>

#include <cerrno>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vellumark::test {

// The user "nobody", whom the tests, run as root, become to see what an
// ordinary user may do.
struct OrdinaryUser {
    uid_t uid = 0;
    gid_t gid = 0;
};

// None when the tests do not run as root or the system has no "nobody".
inline std::optional<OrdinaryUser> nobody()
{
    const passwd* entry = ::getpwnam("nobody");
    if (::geteuid() != 0 || !entry || entry->pw_uid == 0)
        return std::nullopt;
    return OrdinaryUser { entry->pw_uid, entry->pw_gid };
}

// Runs the work in a child process that has become "nobody" and answers
// what the work answered (what it found wrong, or empty); none when the
// child could not be made. The child only runs the work and ends: no event
// loop, no thread of the test program is there.
inline std::optional<std::string> runAsNobody(const std::function<std::string()>& work)
{
    const std::optional<OrdinaryUser> user = nobody();
    int channel[2];
    if (!user || ::pipe2(channel, O_CLOEXEC) != 0)
        return std::nullopt;
    const pid_t child = ::fork();
    if (child < 0)
        return std::nullopt;
    if (child == 0) {
        ::close(channel[0]);
        std::string answer
            = ::setgroups(0, nullptr) == 0 && ::setgid(user->gid) == 0 && ::setuid(user->uid) == 0
            ? work()
            : std::string("could not become nobody");
        for (size_t at = 0; at < answer.size();) {
            const ssize_t step = ::write(channel[1], answer.data() + at, answer.size() - at);
            if (step <= 0)
                break;
            at += size_t(step);
        }
        ::_exit(0);
    }
    ::close(channel[1]);
    std::string answer;
    char buffer[4096];
    ssize_t step = 0;
    while ((step = ::read(channel[0], buffer, sizeof buffer)) > 0 || (step < 0 && errno == EINTR))
        if (step > 0)
            answer.append(buffer, size_t(step));
    ::close(channel[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) { }
    if (!WIFEXITED(status))
        return std::string("the child process as nobody ended abnormally");
    return answer;
}

// A folder anyone may write in, outside the test home (which only its
// owner may enter); removed with its contents when the value goes.
class SharedFolder {
public:
    SharedFolder()
    {
        QByteArray pattern = QFile::encodeName(QDir::tempPath() + QStringLiteral("/vellumark-shared-XXXXXX"));
        if (::mkdtemp(pattern.data()) && ::chmod(pattern.constData(), 0777) == 0)
            m_path = QFile::decodeName(pattern);
    }
    ~SharedFolder()
    {
        if (!m_path.isEmpty())
            QDir(m_path).removeRecursively();
    }
    SharedFolder(const SharedFolder&) = delete;
    SharedFolder& operator=(const SharedFolder&) = delete;

    bool isMade() const { return !m_path.isEmpty(); }
    const QString& path() const { return m_path; }
    QString filePath(const QString& name) const { return m_path + u'/' + name; }

private:
    QString m_path;
};

} // namespace vellumark::test
