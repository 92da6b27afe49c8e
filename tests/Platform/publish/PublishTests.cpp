/*
 * Values sent into a Subject reach its subscribers through publishers, which can map, prepend,
 * debounce or throttle them on the way. A subscription lives as long as its token, so the tests
 * keep tokens in variables and use inner blocks to end them. Plain subjects deliver inside send(),
 * and their results are checked at once. Debounced and throttled values arrive on the main thread
 * through its event loop, so those tests must process events before looking.
 */
#include <Platform/executors/MainThread.h>
#include <Platform/publish/Debounce.h>
#include <Platform/publish/Published.h>
#include <Platform/publish/Subject.h>
#include <Platform/publish/Throttle.h>

#include "support/EventLoop.h"

#include <algorithm>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <thread>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

// Runs the event loop of the calling thread for at least the given time. The short sleep keeps the
// loop from spinning when there is nothing to process.
void processEventsFor(int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
}

TEST(Subject, DeliversToCurrentSubscribersUntilTheirTokenGoes)
{
    Subject<int> subject;
    QList<int> first, second;
    // The token must be kept in a variable, since dropping it would end the subscription before
    // the first send.
    auto keep = subject.subscribe([&](int v) { first.append(v); });
    subject.send(1);
    {
        auto temporary = subject.subscribe([&](int v) { second.append(v); });
        subject.send(2);
    }
    subject.send(3);
    EXPECT_EQ(first, (QList<int> { 1, 2, 3 }));
    EXPECT_EQ(second, (QList<int> { 2 }));
    EXPECT_EQ(subject.subscriberCount(), 1u);
}

TEST(Subject, ReceiverMayCancelItselfAndOthersWhileBeingCalled)
{
    Subject<int> subject;
    QList<int> seen;
    // Both tokens exist before either lambda is made, so the first receiver can cancel the second
    // by reference.
    Subscription a, b;
    a = subject.subscribe([&](int v) {
        seen.append(v);
        a.cancel();
        b.cancel();
    });
    b = subject.subscribe([&](int v) { seen.append(100 + v); });
    // The second receiver was subscribed when this send began, but it is cancelled before its
    // turn, so 101 never appears. A cancel therefore takes effect within a delivery already under
    // way.
    subject.send(1);
    subject.send(2);
    EXPECT_EQ(seen, (QList<int> { 1 }));
}

TEST(Subject, CompletionReachesSubscribersAndLaterOnesAtOnce)
{
    Subject<Unit> subject;
    int completions = 0;
    int values = 0;
    auto s = subject.subscribe([&](Unit) { ++values; }, [&] { ++completions; });
    subject.complete();
    // Sent after completion, so it reaches nobody and the value count stays 0.
    subject.send();
    // Subscribing to a completed subject calls the completion at once, which makes the second of
    // the two, and leaves a token that is already inactive.
    auto late = subject.subscribe([&](Unit) { ++values; }, [&] { ++completions; });
    EXPECT_EQ(values, 0);
    EXPECT_EQ(completions, 2);
    EXPECT_FALSE(late.isActive());
}

TEST(Subject, CopiesAreTheSameSubject)
{
    Subject<int> subject;
    Subject<int> copy = subject;
    int got = 0;
    auto s = subject.publisher().subscribe([&](int v) { got = v; });
    copy.send(7);
    EXPECT_EQ(got, 7);
}

TEST(Publisher, EmptyCompletesAtOnceWithoutValue)
{
    bool completed = false, received = false;
    auto s = Publisher<Unit>::empty().subscribe([&](Unit) { received = true; }, [&] { completed = true; });
    EXPECT_TRUE(completed);
    EXPECT_FALSE(received);
}

TEST(Publisher, MapAndPrependComposeOnSubscription)
{
    Subject<int> subject;
    QList<QString> seen;
    // The prepended 0 enters before map, so it is turned into text as well. It arrives during
    // subscribe(), ahead of the 4 that becomes "40".
    auto s = subject.publisher()
                 .prepend(0)
                 .map([](int v) { return QString::number(v * 10); })
                 .subscribe([&](const QString& t) { seen.append(t); });
    subject.send(4);
    EXPECT_EQ(seen, (QStringList { "0", "40" }));
}

TEST(CurrentValueSubject, LateSubscriberGetsOnlyTheCurrentValueThenLaterOnes)
{
    CurrentValueSubject<int> subject(0);
    // With no subscriber yet, each send only replaces the stored value, so 3 is what the late
    // subscriber gets first.
    for (int v : { 1, 2, 3 })
        subject.send(v);
    QList<int> seen;
    auto s = subject.subscribe([&](int v) { seen.append(v); });
    subject.send(3); // repeats are not filtered
    subject.send(4);
    EXPECT_EQ(seen, (QList<int> { 3, 3, 4 }));
    EXPECT_EQ(subject.value(), 4);
}

TEST(CurrentValueSubject, ReceiverMaySendAgain)
{
    CurrentValueSubject<int> subject(0);
    QList<int> seen;
    // Subscribing delivers the initial 0 at once. When 1 arrives, the receiver sends 2 from inside
    // its own call, so the subject must allow a nested send. The value is appended before that
    // send, which keeps the order 0, 1, 2.
    auto s = subject.subscribe([&](int v) {
        seen.append(v);
        if (v == 1)
            subject.send(2);
    });
    subject.send(1);
    EXPECT_EQ(seen, (QList<int> { 0, 1, 2 }));
}

class Owner : public ObservableObject {
public:
    // Passing the owner lets a change of this value announce itself through objectWillChange().
    // The base class is already constructed when this member is initialised.
    Published<int> count { 0, this };
};

TEST(Published, OwnerHearsWillChangeBeforeTheNewValueIsStored)
{
    Owner owner;
    QStringList events;
    // Reads the value during the announcement, so "will:0" shows that the old value is still
    // stored when the owner hears of the change to 5.
    auto w = owner.objectWillChange().subscribe(
        [&](Unit) { events.append(QStringLiteral("will:%1").arg(owner.count.get())); });
    auto d
        = owner.count.publisher().subscribe([&](int v) { events.append(QStringLiteral("did:%1").arg(v)); });
    owner.count = 5;
    EXPECT_EQ(events, (QStringList { "did:0", "will:0", "did:5" }));
}

TEST(Debounce, DeliversOnlyTheLastOfABurstOnTheMainThread)
{
    Subject<int> subject;
    QList<int> seen;
    bool onMain = false;
    // The three values come about 5 ms apart, well under the 60 ms of quiet, so each one replaces
    // the one before and restarts the wait.
    auto s = debounce(subject.publisher(), std::chrono::milliseconds(60)).subscribe([&](int v) {
        seen.append(v);
        onMain = isMainThread();
    });
    std::thread sender([&] {
        for (int v : { 1, 2, 3 }) {
            subject.send(v);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    sender.join();
    // About 30 ms after the burst the quiet interval is still running. The next 150 ms take it
    // well past its end, with room for slow timers.
    processEventsFor(30);
    EXPECT_TRUE(seen.isEmpty()); // still within the quiet interval
    processEventsFor(150);
    EXPECT_EQ(seen, (QList<int> { 3 }));
    EXPECT_TRUE(onMain);
}

TEST(Debounce, PendingValueIsDroppedWhenTheSubscriptionEnds)
{
    Subject<int> subject;
    QList<int> seen;
    {
        auto s = debounce(subject.publisher(), std::chrono::milliseconds(20)).subscribe([&](int v) {
            seen.append(v);
        });
        // The token goes after about 5 ms, before the 20 ms are over. The long wait afterwards
        // would reveal a timer that outlived it.
        subject.send(1);
        processEventsFor(5);
    }
    processEventsFor(80);
    EXPECT_TRUE(seen.isEmpty());
}

} // namespace
} // namespace vellumark

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

// The sender floods the subject while the main thread waits in join(). Waiting for 20000 proves
// that the final value is not lost, and the sorted order that no older value arrives after a newer
// one.
TEST(ThrottleLatest, aFloodArrivesAsAFewValuesEndingWithTheLast)
{
    Subject<int> subject;
    QList<int> seen;
    bool allOnMain = true;
    auto s = throttleLatest(subject.publisher(), std::chrono::milliseconds(200)).subscribe([&](int v) {
        seen.append(v);
        allOnMain = allOnMain && isMainThread();
    });
    std::thread sender([&] {
        for (int v = 1; v <= 20000; ++v)
            subject.send(v);
    });
    sender.join();
    ASSERT_TRUE(test::processEventsUntil([&] { return !seen.isEmpty() && seen.last() == 20000; }));
    // Of 20000 values sent within a few intervals at most, only a handful may be delivered.
    EXPECT_LE(seen.size(), 3);
    EXPECT_TRUE(std::is_sorted(seen.cbegin(), seen.cend()));
    EXPECT_TRUE(allOnMain);
}

TEST(ThrottleLatest, valuesAfterADeliveryStillArrive)
{
    Subject<int> subject;
    QList<int> seen;
    auto s = throttleLatest(subject.publisher(), std::chrono::milliseconds(20)).subscribe([&](int v) {
        seen.append(v);
    });
    subject.send(1);
    // Waits for the first delivery so that 2 and 3 are sent after it. Only the later of the two
    // may arrive: a list of 1, 2, 3 would never satisfy the second wait.
    ASSERT_TRUE(test::processEventsUntil([&] { return seen == QList<int> { 1 }; }));
    subject.send(2);
    subject.send(3);
    ASSERT_TRUE(test::processEventsUntil([&] { return seen == QList<int> { 1, 3 }; }));
}

} // namespace
} // namespace vellumark
