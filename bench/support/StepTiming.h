#pragma once

// What a person feels of a repeated action is its first time and its
// slowest as much as its typical one: each step is recorded, the benchmark's
// time is the step's own (register it with UseManualTime()), and the
// counters give the first, the median and the slowest step in milliseconds.
// A goal is met only when the first and the slowest meet it.
//
// Steps timed from a Mark also record the calling thread's processor time
// (cpu_*): on a shared, loaded machine the wall clock swings with other work,
// the main thread's own time much less (work handed to other threads is not
// in it).

#include "ThreadClock.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

class StepTimes {
public:
    using Clock = std::chrono::steady_clock;

    struct Mark {
        Clock::time_point wall;
        double cpu = 0;
    };
    static Mark now() { return { Clock::now(), threadSeconds() }; }

    static double secondsSince(Clock::time_point start)
    {
        return std::chrono::duration<double>(Clock::now() - start).count();
    }

    // One step begun at the mark; its wall time is the iteration's time
    // unless the step is only part of the iteration.
    void add(benchmark::State& state, const Mark& since, bool isIterationTime = true)
    {
        const double seconds = secondsSince(since.wall);
        m_seconds.push_back(seconds);
        m_cpuSeconds.push_back(threadSeconds() - since.cpu);
        if (isIterationTime)
            state.SetIterationTime(seconds);
    }
    void add(benchmark::State& state, double seconds)
    {
        m_seconds.push_back(seconds);
        state.SetIterationTime(seconds);
    }
    // A step recorded beside the iteration (another phase of it).
    void add(const Mark& since)
    {
        m_seconds.push_back(secondsSince(since.wall));
        m_cpuSeconds.push_back(threadSeconds() - since.cpu);
    }
    void add(double seconds) { m_seconds.push_back(seconds); }

    // Times the callable as one step of the iteration.
    template <class Step> void time(benchmark::State& state, Step&& step)
    {
        const Mark start = now();
        step();
        add(state, start);
    }

    // <prefix>first_ms, <prefix>median_ms, <prefix>slowest_ms, and the same
    // as <prefix>cpu_* when processor times were recorded.
    void report(benchmark::State& state, const std::string& prefix = {}) const
    {
        reportSeries(state, prefix, m_seconds);
        reportSeries(state, prefix + "cpu_", m_cpuSeconds);
    }

private:
    static void reportSeries(benchmark::State& state, const std::string& prefix, const std::vector<double>& series)
    {
        if (series.empty())
            return;
        std::vector<double> sorted = series;
        std::sort(sorted.begin(), sorted.end());
        const std::size_t n = sorted.size();
        const double median = n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
        state.counters[prefix + "first_ms"] = series.front() * 1e3;
        state.counters[prefix + "median_ms"] = median * 1e3;
        state.counters[prefix + "slowest_ms"] = sorted.back() * 1e3;
    }

    std::vector<double> m_seconds;
    std::vector<double> m_cpuSeconds;
};
