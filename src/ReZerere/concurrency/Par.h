#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vellumark {

// Makes the calling thread `steps` nicer than the main thread (niceness is
// per thread on Linux), at most 19; never less nice than it is. False when
// the system refuses.
bool lowerThisThreadsPriority(int steps);

namespace detail {
// Runs job(0) … job(count − 1) on a private thread pool of maxConcurrent
// threads and returns when all have finished. The first exception a job
// throws is rethrown then.
void runOnPrivatePool(std::size_t count, int maxConcurrent, const std::function<void(std::size_t)>& job);
} // namespace detail

// Parallel operations that block their caller until all work is done.
struct Par {
    Par() = delete;

    // The number of processors the machine has online (at least 1).
    static int activeProcessorCount();

    // How many transforms compactMap runs at once: maxParallelism, but never
    // more than the machine's processors and never fewer than 1.
    static int maxConcurrentOperations(int maxParallelism)
    {
        return std::clamp(maxParallelism, 1, activeProcessorCount());
    }

    // Transforms every entry on worker threads, at most
    // maxConcurrentOperations(maxParallelism) at a time, and keeps the present
    // results under their keys. The transform (key, value) -> std::optional<R>
    // must be safe to call from several threads at once. The calling thread
    // waits, so it must not be one that the transforms wait for.
    template <class K, class V, class Hash, class Equal, class Alloc, class Transform>
    static auto compactMap(const std::unordered_map<K, V, Hash, Equal, Alloc>& dictionary, int maxParallelism,
        Transform&& transform)
    {
        using Optional = std::invoke_result_t<Transform&, const K&, const V&>;
        using R = typename Optional::value_type;
        std::unordered_map<K, R, Hash, Equal> result;
        if (dictionary.empty())
            return result;

        std::vector<const typename std::unordered_map<K, V, Hash, Equal, Alloc>::value_type*> entries;
        entries.reserve(dictionary.size());
        for (const auto& entry : dictionary)
            entries.push_back(&entry);

        std::mutex lock;
        detail::runOnPrivatePool(entries.size(), maxConcurrentOperations(maxParallelism), [&](std::size_t i) {
            Optional transformed = std::invoke(transform, entries[i]->first, entries[i]->second);
            if (transformed) {
                std::lock_guard guard(lock);
                result.emplace(entries[i]->first, std::move(*transformed));
            }
        });
        std::lock_guard guard(lock);
        return result;
    }
};

} // namespace vellumark
