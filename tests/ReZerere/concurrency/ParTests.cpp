/*
 * Tests a parallel map over a dictionary that drops absent results: which entries it keeps, how
 * many transforms overlap and what happens when one throws. numbersUpTo() supplies the input, with
 * keys from 1 to n and their decimal text as values. Concurrency is measured from inside the
 * transforms, which peakConcurrency() makes wait for each other, and then compared with what
 * Par::maxConcurrentOperations() allows on the machine at hand.
 */
#include <ReZerere/concurrency/Par.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using namespace std::chrono_literals;

std::unordered_map<int, std::string> numbersUpTo(int n)
{
    std::unordered_map<int, std::string> numbers;
    for (int i = 1; i <= n; ++i)
        numbers.emplace(i, std::to_string(i));
    return numbers;
}

TEST(ParCompactMap, EmptyDictionaryGivesEmptyResult)
{
    bool called = false;
    const auto result = Par::compactMap(std::unordered_map<int, int> {}, 4, [&](int, int) {
        called = true;
        return std::optional<int>(1);
    });
    EXPECT_TRUE(result.empty());
    EXPECT_FALSE(called);
}

TEST(ParCompactMap, KeepsOnlyPresentResultsUnderTheirKeys)
{
    const auto result = Par::compactMap(numbersUpTo(50), 4, [](int key, const std::string& value) {
        return key % 2 == 0 ? std::optional<std::string>(value + "!") : std::nullopt;
    });
    ASSERT_EQ(result.size(), 25u);
    for (const auto& [key, value] : result) {
        EXPECT_EQ(key % 2, 0);
        EXPECT_EQ(value, std::to_string(key) + "!");
    }
}

// The result is the request capped by the processor count, so the expected values are computed
// from that count instead of being fixed.
TEST(ParCompactMap, MaxConcurrentOperationsNeverExceedsTheProcessors)
{
    const int processors = Par::activeProcessorCount();
    EXPECT_GE(processors, 1);
    EXPECT_EQ(Par::maxConcurrentOperations(1), 1);
    EXPECT_EQ(Par::maxConcurrentOperations(4), std::min(4, processors));
    EXPECT_EQ(Par::maxConcurrentOperations(100000), processors);
    EXPECT_EQ(Par::maxConcurrentOperations(0), 1); // outside the contract: run one at a time
}

// Transforms wait for one another until the allowed number overlap (or a
// timeout passes), so the peak is reached if the pool allows it.
int peakConcurrency(int maxParallelism, int entries)
{
    const int allowed = Par::maxConcurrentOperations(maxParallelism);
    std::mutex lock;
    std::condition_variable changed;
    int running = 0;
    int peak = 0;
    Par::compactMap(numbersUpTo(entries), maxParallelism, [&](int, const std::string&) {
        std::unique_lock guard(lock);
        peak = std::max(peak, ++running);
        changed.notify_all();
        // Waiting releases the lock, which lets further transforms enter and raise the peak. Once
        // the peak reaches the allowed number, later transforms pass without waiting. If too few
        // ever overlap, the timeout ends each wait, and the test fails on a low peak instead of
        // hanging.
        changed.wait_for(guard, 300ms, [&] { return peak >= allowed; });
        --running;
        return std::optional<int>();
    });
    return peak;
}

TEST(ParCompactMap, RunsAsManyAtOnceAsAllowedAndNoMore)
{
    // There are six entries for each requested slot, so enough transforms are left to fill the
    // slots.
    EXPECT_EQ(peakConcurrency(1, 6), 1);
    EXPECT_EQ(peakConcurrency(2, 12), Par::maxConcurrentOperations(2));
    EXPECT_EQ(peakConcurrency(4, 24), Par::maxConcurrentOperations(4));
}

TEST(ParCompactMap, WaitsForEveryTransformAndPassesOnAFailure)
{
    std::atomic<int> finished = 0;
    EXPECT_THROW(Par::compactMap(numbersUpTo(8), 2,
                     [&](int key, const std::string&) {
                         std::this_thread::sleep_for(5ms);
                         // Counted before the throw, so the failing transform is included and the
                         // total is 8. The counter is atomic because two transforms may run at
                         // once.
                         ++finished;
                         if (key == 3)
                             throw std::runtime_error("bad entry");
                         return std::optional<int>(key);
                     }),
        std::runtime_error);
    // Reaching 8 shows that the failure of key 3 neither cancels the other entries nor is rethrown
    // before they have finished.
    EXPECT_EQ(finished, 8);
}

} // namespace
} // namespace vellumark
