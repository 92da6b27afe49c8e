/*
 * Checks that a burst of values leads to one call with the last value, made on the main thread
 * after a quiet interval. Each test sends values and then runs the main event loop through
 * runEventLoop() for longer than the interval, so that a due delivery can happen and an unwanted
 * one would show. The last tests destroy the debouncer while a value is pending or from within its
 * own callback.
 */
#include <ReZerere/concurrency/Debounced.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

// Runs the main event loop for the given time.
void runEventLoop(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

struct Delivery {
    int value;
    qint64 atMs;
    bool onMainThread;
};

TEST(Debounced, DeliversOnlyTheLastValueOfABurstAfterTheQuietInterval)
{
    QElapsedTimer clock;
    clock.start();
    std::vector<Delivery> deliveries;
    // The interval is in seconds, while the timers and the clock here use milliseconds.
    Debounced<int> debounced(0.5, [&](int value) {
        deliveries.push_back({ value, clock.elapsed(), QThread::currentThread() == qApp->thread() });
    });

    qint64 lastSent = 0;
    debounced.send(1);
    QTimer::singleShot(50, [&] { debounced.send(2); });
    QTimer::singleShot(100, [&] {
        debounced.send(3);
        lastSent = clock.elapsed();
    });
    runEventLoop(1100);

    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_EQ(deliveries[0].value, 3);
    EXPECT_TRUE(deliveries[0].onMainThread);
    // Measured from the last send, which shows that each send restarts the wait: counted from the
    // first, delivery would come about 400 ms after the last. The bound is 490 rather than 500 to
    // allow for timer rounding.
    EXPECT_GE(deliveries[0].atMs - lastSent, 490);
    EXPECT_LT(deliveries[0].atMs - lastSent, 900);
}

TEST(Debounced, SeparateBurstsAreDeliveredSeparately)
{
    std::vector<int> values;
    Debounced<int> debounced(0.1, [&](int value) { values.push_back(value); });
    debounced.send(1);
    debounced.send(2);
    runEventLoop(300);
    debounced.send(3);
    runEventLoop(300);
    EXPECT_EQ(values, (std::vector<int> { 2, 3 }));
}

TEST(Debounced, ValuesSentFromOtherThreadsArriveOnTheMainThread)
{
    std::vector<Delivery> deliveries;
    Debounced<int> debounced(0.1, [&](int value) {
        deliveries.push_back({ value, 0, QThread::currentThread() == qApp->thread() });
    });
    std::thread sender([&] {
        for (int i = 1; i <= 20; ++i)
            debounced.send(i);
    });
    // The main loop is not running while the thread sends, so all 20 values are in before anything
    // can be delivered, and one delivery is expected.
    sender.join();
    runEventLoop(500);
    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_EQ(deliveries[0].value, 20);
    EXPECT_TRUE(deliveries[0].onMainThread);
}

TEST(Debounced, PendingValueIsDroppedWhenDestroyed)
{
    int calls = 0;
    auto debounced = std::make_unique<Debounced<int>>(0.1, [&](int) { ++calls; });
    debounced->send(1);
    // Long enough for the loop to take up the send, yet well short of the 100 ms interval, so the
    // value is still pending at the reset.
    runEventLoop(20);
    debounced.reset();
    runEventLoop(300);
    EXPECT_EQ(calls, 0);

    // Also when it goes away on another thread.
    debounced = std::make_unique<Debounced<int>>(0.1, [&](int) { ++calls; });
    debounced->send(2);
    std::thread([&] { debounced.reset(); }).join();
    runEventLoop(300);
    EXPECT_EQ(calls, 0);
}

TEST(Debounced, CallbackMayDestroyItsDebounced)
{
    std::unique_ptr<Debounced<int>> debounced;
    int received = 0;
    debounced = std::make_unique<Debounced<int>>(0.05, [&](int value) {
        // The value is stored before the reset, so no capture is used once the object running this
        // callback is gone.
        received = value;
        debounced.reset();
    });
    debounced->send(7);
    runEventLoop(300);
    EXPECT_EQ(received, 7);
    EXPECT_EQ(debounced, nullptr);
}

} // namespace
} // namespace vellumark
