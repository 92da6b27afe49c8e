#pragma once

#include <chrono>
#include <exception>
#include <functional>
#include <memory>

namespace vellumark {

// Runs a body on a stack of its own, a slice at a time, on the calling
// thread: the body calls checkpoint() between small steps, and once the
// slice's time is up checkpoint() returns to the caller of resume(); the
// next resume() goes on from there. Everything stays on one thread, so the
// body may use whatever the thread's other code uses. An unfinished body is
// unwound from its checkpoint by cancel() or by the destructor.
class SlicedRun {
public:
    explicit SlicedRun(std::function<void()> body);
    SlicedRun(const SlicedRun&) = delete;
    SlicedRun& operator=(const SlicedRun&) = delete;
    ~SlicedRun();

    // Runs the body until it ends or, at a checkpoint, `budget` has passed;
    // true once it ended. An exception the body let out is thrown here.
    bool resume(std::chrono::nanoseconds budget);
    // Runs the body to its end.
    void finish();
    bool finished() const;
    // Unwinds an unfinished body (its destructors run); it does not go on.
    void cancel();

    // For the body: hands back to resume()'s caller once the slice is over.
    void checkpoint();
    // The run whose body executes now, if any.
    static SlicedRun* current();

private:
    struct Context;
    std::unique_ptr<Context> m_context;
};

} // namespace vellumark
