/*
 * Runs a body as a coroutine built on ucontext. resume() sets the deadline, maps a stack on the
 * first call and switches to it; entry() runs the body there, and checkpoint() switches back once
 * the deadline has passed. cancel() sets a flag and re-enters, so the waiting checkpoint throws
 * and the body unwinds into entry(). Both sides share one Context, whose flags say how far the run
 * has come. Under AddressSanitizer the switches are also announced to it.
 */
#include "VellumarkCore/layout/pass/SlicedRun.h"

#include <sys/mman.h>
#include <ucontext.h>

#include <cstdint>
#include <new>
#include <utility>

#if defined(__SANITIZE_ADDRESS__)
#define VELLUMARK_SLICED_RUN_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELLUMARK_SLICED_RUN_ASAN 1
#endif
#endif
#ifdef VELLUMARK_SLICED_RUN_ASAN
#include <sanitizer/common_interface_defs.h>
#endif

namespace vellumark {

namespace {

// Room for the deepest text layout a pass reaches; pages are taken as used.
constexpr std::size_t stackSize = 8u << 20;
constexpr std::size_t guardSize = 64u << 10;

// Thrown from a checkpoint to unwind a cancelled body.
struct Cancelled { };

thread_local SlicedRun* runningNow = nullptr;

} // namespace

struct SlicedRun::Context {
    std::function<void()> body;
    ucontext_t caller {};
    ucontext_t own {};
    void* stack = nullptr;
    std::chrono::steady_clock::time_point deadline;
    bool started = false;
    bool ended = false;
    bool cancelling = false;
    std::exception_ptr error;
    SlicedRun* run = nullptr;
#ifdef VELLUMARK_SLICED_RUN_ASAN
    void* fakeStack = nullptr;
    const void* callerBottom = nullptr;
    std::size_t callerSize = 0;
#endif

    static void entry(unsigned high, unsigned low)
    {
        // makecontext passes its arguments as ints, so resume() sends the pointer in two 32-bit
        // halves: 0x7f1234567890 arrives as 0x7f12 and 0x34567890.
        auto* context = reinterpret_cast<Context*>((std::uintptr_t(high) << 32) | std::uintptr_t(low));
#ifdef VELLUMARK_SLICED_RUN_ASAN
        __sanitizer_finish_switch_fiber(nullptr, &context->callerBottom, &context->callerSize);
#endif
        try {
            if (!context->cancelling)
                context->body();
        } catch (const Cancelled&) {
        } catch (...) {
            context->error = std::current_exception();
        }
        context->ended = true;
        context->body = nullptr;
#ifdef VELLUMARK_SLICED_RUN_ASAN
        // The null first argument tells AddressSanitizer that this stack is left for good and its
        // fake frames can go.
        __sanitizer_start_switch_fiber(nullptr, context->callerBottom, context->callerSize);
#endif
        // entry() must not return: with uc_link null, falling off its end would end the thread.
        setcontext(&context->caller);
    }

    // From the caller into the body, until it yields or ends.
    void enter()
    {
        // The outer run is kept, and put back after the switch, so that a body may itself resume
        // another run.
        SlicedRun* outer = std::exchange(runningNow, run);
#ifdef VELLUMARK_SLICED_RUN_ASAN
        __sanitizer_start_switch_fiber(&fakeStack, static_cast<char*>(stack) + guardSize, stackSize);
#endif
        swapcontext(&caller, &own);
#ifdef VELLUMARK_SLICED_RUN_ASAN
        __sanitizer_finish_switch_fiber(fakeStack, nullptr, nullptr);
#endif
        runningNow = outer;
    }

    // From the body back to the caller.
    void leave()
    {
#ifdef VELLUMARK_SLICED_RUN_ASAN
        void* bodyFakeStack = nullptr;
        __sanitizer_start_switch_fiber(&bodyFakeStack, callerBottom, callerSize);
#endif
        swapcontext(&own, &caller);
#ifdef VELLUMARK_SLICED_RUN_ASAN
        __sanitizer_finish_switch_fiber(bodyFakeStack, &callerBottom, &callerSize);
#endif
    }
};

SlicedRun::SlicedRun(std::function<void()> body)
    : m_context(std::make_unique<Context>())
{
    m_context->body = std::move(body);
    m_context->run = this;
}

// Cancelling comes first because the body's locals live on the stack that is unmapped next.
SlicedRun::~SlicedRun()
{
    cancel();
    if (m_context->stack)
        munmap(m_context->stack, stackSize + guardSize);
}

bool SlicedRun::finished() const
{
    return m_context->ended;
}

bool SlicedRun::resume(std::chrono::nanoseconds budget)
{
    Context& context = *m_context;
    if (context.ended)
        return true;
    context.deadline = std::chrono::steady_clock::now() + budget;
    if (!context.started) {
        context.started = true;
        void* stack = mmap(nullptr, stackSize + guardSize, PROT_READ | PROT_WRITE,
            MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK, -1, 0);
        if (stack == MAP_FAILED)
            throw std::bad_alloc();
        // The stack grows down into a page that faults rather than into other memory.
        mprotect(stack, guardSize, PROT_NONE);
        context.stack = stack;
        // makecontext needs a context already filled by getcontext, and the stack fields must be
        // set before it is called.
        getcontext(&context.own);
        context.own.uc_stack.ss_sp = static_cast<char*>(stack) + guardSize;
        context.own.uc_stack.ss_size = stackSize;
        context.own.uc_link = nullptr;
        const auto address = reinterpret_cast<std::uintptr_t>(&context);
        makecontext(&context.own, reinterpret_cast<void (*)()>(&Context::entry), 2,
            unsigned(address >> 32), unsigned(address & 0xffffffffu));
    }
    context.enter();
    // Thrown after the switch back, so it unwinds the caller's stack. The exchange clears it: a
    // later resume() just returns true.
    if (context.ended && context.error)
        std::rethrow_exception(std::exchange(context.error, nullptr));
    return context.ended;
}

void SlicedRun::finish()
{
    while (!resume(std::chrono::hours(1))) { }
}

void SlicedRun::cancel()
{
    Context& context = *m_context;
    if (context.ended)
        return;
    context.cancelling = true;
    if (!context.started) {
        context.ended = true;
        context.body = nullptr;
        return;
    }
    context.enter();
    // An exception other than Cancelled that left the body during the unwinding is dropped here.
    context.error = nullptr;
}

void SlicedRun::checkpoint()
{
    Context& context = *m_context;
    if (!context.cancelling && std::chrono::steady_clock::now() < context.deadline)
        return;
    if (!context.cancelling)
        context.leave();
    // Tested again because cancel() may have set the flag while leave() was suspended.
    if (context.cancelling)
        throw Cancelled {};
}

SlicedRun* SlicedRun::current()
{
    return runningNow;
}

} // namespace vellumark
