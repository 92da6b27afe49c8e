#include "Par.h"

#include <QThreadPool>

#include <algorithm>
#include <cerrno>
#include <exception>
#include <thread>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace vellumark {

bool lowerThisThreadsPriority(int steps)
{
    // The main thread is the one whose identifier is the process's.
    errno = 0;
    const int mainNiceness = getpriority(PRIO_PROCESS, id_t(getpid()));
    if (errno != 0)
        return false;
    const auto thread = id_t(syscall(SYS_gettid));
    const int own = getpriority(PRIO_PROCESS, thread);
    if (errno != 0)
        return false;
    const int wanted = std::min(mainNiceness + steps, 19);
    if (own >= wanted)
        return true;
    return setpriority(PRIO_PROCESS, thread, wanted) == 0;
}

int Par::activeProcessorCount()
{
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

void detail::runOnPrivatePool(
    std::size_t count, int maxConcurrent, const std::function<void(std::size_t)>& job)
{
    // A pool of our own: the limit holds for this call alone, and waiting on
    // it cannot be held up by unrelated work on the global pool.
    QThreadPool pool;
    pool.setMaxThreadCount(std::max(1, maxConcurrent));
    std::mutex errorLock;
    std::exception_ptr firstError;
    for (std::size_t i = 0; i < count; ++i) {
        pool.start([&job, &errorLock, &firstError, i] {
            try {
                job(i);
            } catch (...) {
                std::lock_guard guard(errorLock);
                if (!firstError)
                    firstError = std::current_exception();
            }
        });
    }
    pool.waitForDone();
    if (firstError)
        std::rethrow_exception(firstError);
}

} // namespace vellumark
