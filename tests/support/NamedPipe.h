#pragma once

#include <QFile>
#include <QString>

#include <atomic>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vellumark::test {

// A named pipe at `path`; false when none could be made.
inline bool makeNamedPipe(const QString& path)
{
    return ::mkfifo(QFile::encodeName(path).constData(), 0644) == 0;
}

// A writer that comes to the pipe only after `patience`, and again until it
// goes: code that wrongly opens the pipe and waits for a writer is let go,
// so that its test fails instead of waiting for good.
class LatePipeWriter {
public:
    explicit LatePipeWriter(
        const QString& path, std::chrono::milliseconds patience = std::chrono::seconds(20))
        : m_thread([this, name = QFile::encodeName(path), patience] {
            const auto comeAt = std::chrono::steady_clock::now() + patience;
            while (!m_gone) {
                if (std::chrono::steady_clock::now() >= comeAt) {
                    // Opens only while a reader waits; closing at once gives it an end.
                    const int descriptor = ::open(name.constData(), O_WRONLY | O_NONBLOCK);
                    if (descriptor >= 0)
                        ::close(descriptor);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        })
    {
    }
    ~LatePipeWriter()
    {
        m_gone = true;
        m_thread.join();
    }
    LatePipeWriter(const LatePipeWriter&) = delete;
    LatePipeWriter& operator=(const LatePipeWriter&) = delete;

private:
    std::atomic<bool> m_gone = false;
    std::thread m_thread;
};

} // namespace vellumark::test
