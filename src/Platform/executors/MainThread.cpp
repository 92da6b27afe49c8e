#include "Platform/executors/MainThread.h"

#include <QCoreApplication>
#include <QThread>

#include <mutex>
#include <thread>
#include <vector>

namespace vellumark {

namespace {
// Static initialisation runs on the thread that starts the process.
const std::thread::id processThread = std::this_thread::get_id();

// Jobs posted from other threads before the application exists. Run there,
// they would make timers and notifiers on threads without an event loop;
// they wait instead for the application's loop.
struct HeldJobs {
    std::mutex mutex;
    std::vector<Executor::Job> jobs;
    bool released = false;
};

HeldJobs& heldJobs()
{
    static HeldJobs* held = new HeldJobs;
    return *held;
}

void releaseHeldJobs()
{
    HeldJobs& held = heldJobs();
    std::lock_guard lock(held.mutex);
    held.released = true;
    for (Executor::Job& job : held.jobs)
        QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(job), Qt::QueuedConnection);
    held.jobs.clear();
}
} // namespace

Q_COREAPP_STARTUP_FUNCTION(releaseHeldJobs)

bool isMainThread()
{
    if (QCoreApplication* app = QCoreApplication::instance())
        return QThread::currentThread() == app->thread();
    return std::this_thread::get_id() == processThread;
}

void postToMainThread(Executor::Job job)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) {
        if (std::this_thread::get_id() == processThread) {
            // Without an application there is no event loop to wait for.
            job();
            return;
        }
        HeldJobs& held = heldJobs();
        std::lock_guard lock(held.mutex);
        if (!held.released) {
            held.jobs.push_back(std::move(job));
            return;
        }
        app = QCoreApplication::instance();
    }
    QMetaObject::invokeMethod(app, std::move(job), Qt::QueuedConnection);
}

void runOnMainThread(Executor::Job job)
{
    if (isMainThread())
        job();
    else
        postToMainThread(std::move(job));
}

MainThreadExecutor& MainThreadExecutor::shared()
{
    static MainThreadExecutor executor;
    return executor;
}

} // namespace vellumark
