/*
 * Checks a lock-protected value under competing threads, and a box that refers to an object
 * without keeping it alive. Lost updates show up as a wrong total or a short string. The copy test
 * uses two promises to hold one object's lock at a known moment while another thread tries to
 * write to its copy.
 */
#include <ReZerere/concurrency/Synchronized.h>
#include <ReZerere/concurrency/WeakBox.h>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using namespace std::chrono_literals;

TEST(Synchronized, IncrementFromTwoThreadsLosesNothing)
{
    Synchronized<int> counter(0);
    const auto work = [&] {
        for (int i = 0; i < 1000; ++i)
            counter.increment(1);
    };
    std::thread first(work);
    std::thread second(work);
    first.join();
    second.join();
    EXPECT_EQ(counter.value(), 2000);
}

TEST(Synchronized, TransformReplacesTheValueInOneStep)
{
    Synchronized<std::string> text(std::string("a"));
    std::thread other([&] {
        for (int i = 0; i < 500; ++i)
            text.transform([](const std::string& s) { return s + "b"; });
    });
    for (int i = 0; i < 500; ++i)
        text.transform([](const std::string& s) { return s + "c"; });
    other.join();
    // One initial letter plus 500 from each thread; a lost update would make the string shorter.
    // The order of the letters depends on scheduling, so just the length is checked.
    EXPECT_EQ(text.value().size(), 1001u);
}

TEST(Synchronized, CopyHasItsOwnValueButSharesTheSemaphore)
{
    Synchronized<int> original(1);
    Synchronized<int> copy = original;
    copy.setValue(2);
    EXPECT_EQ(original.value(), 1);
    EXPECT_EQ(copy.value(), 2);

    // While the original is inside transform(), the copy must wait.
    std::promise<void> inside;
    std::promise<void> release;
    std::thread holder([&] {
        original.transform([&](int v) {
            inside.set_value();
            release.get_future().wait();
            return v + 10;
        });
    });
    // Without this wait the write to the copy could get the semaphore before the holder does, and
    // would then finish at once.
    inside.get_future().wait();
    auto write = std::async(std::launch::async, [&] { copy.setValue(3); });
    // A timeout is the expected outcome: the write stays blocked until release is set below.
    EXPECT_EQ(write.wait_for(100ms), std::future_status::timeout);
    release.set_value();
    write.get();
    holder.join();
    // The transform began with 1 and added 10; the 3 written to the copy does not reach the
    // original.
    EXPECT_EQ(original.value(), 11);
    EXPECT_EQ(copy.value(), 3);
}

TEST(WeakBox, ReadsAsNoneOnceTheObjectIsGone)
{
    auto object = std::make_shared<std::string>("kept");
    WeakBox<std::string> box(object);
    // The pointer returned here lasts just for this statement, so the reset below drops the last
    // owner.
    EXPECT_EQ(box.contents(), object);
    object.reset();
    EXPECT_EQ(box.contents(), nullptr);

    auto other = std::make_shared<std::string>("other");
    WeakBox<std::string> empty = WeakBox<std::string>::null();
    EXPECT_EQ(empty.contents(), nullptr);
    empty.setContents(other);
    EXPECT_EQ(*empty.contents(), "other");
}

} // namespace
} // namespace vellumark
