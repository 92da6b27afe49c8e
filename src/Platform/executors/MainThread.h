#pragma once

#include <Platform/executors/Executor.h>

namespace vellumark {

// The main thread is Qt's GUI thread: the thread of the QCoreApplication, or,
// before one exists, the thread that started the process.
bool isMainThread();

// Runs the job on the main thread's event loop, later, even when called on
// the main thread. Jobs posted from one thread run in posting order. Without
// a QCoreApplication there is no loop: on the main thread the job runs at
// once; from another thread it waits until the application is made.
void postToMainThread(Executor::Job job);

// Runs the job at once when called on the main thread, else posts it.
void runOnMainThread(Executor::Job job);

// The main thread as an Executor, for code that takes any executor.
class MainThreadExecutor final : public Executor {
public:
    static MainThreadExecutor& shared();
    void post(Job job) override { postToMainThread(std::move(job)); }
};

} // namespace vellumark
