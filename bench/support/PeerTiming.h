#pragma once

// Runs our code and a peer library's on the same input in every iteration.
// The benchmark's time is ours (register it with UseManualTime()). Both are
// timed on the calling thread's processor clock, so that other load on a
// shared machine does not skew the ratio much; what it still moves (a busy
// sibling core, a cache shared with other work, the cost of page faults)
// drifts over seconds, so every iteration compares ours with the peer run
// just before and just after it, and the ratio is reported per iteration:
// ratio_first, ratio_median and ratio_slowest (a goal on the ratio is met
// only when all three meet it), beside our own first_ms, median_ms and
// slowest_ms (wall_* the same on the wall clock), peer_ms (the peer's mean)
// and ratio (our total over the peer's).

#include "ThreadClock.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace peertiming {

inline double median(std::vector<double> series)
{
    std::sort(series.begin(), series.end());
    const std::size_t n = series.size();
    return n % 2 ? series[n / 2] : (series[n / 2 - 1] + series[n / 2]) / 2;
}

// <prefix>first, <prefix>median and <prefix>slowest of a series, scaled.
inline void reportSeries(
    benchmark::State& state, const std::string& prefix, const std::vector<double>& series, double scale)
{
    if (series.empty())
        return;
    state.counters[prefix + "first" + (scale == 1 ? "" : "_ms")] = series.front() * scale;
    state.counters[prefix + "median" + (scale == 1 ? "" : "_ms")] = median(series) * scale;
    state.counters[prefix + "slowest" + (scale == 1 ? "" : "_ms")]
        = *std::max_element(series.begin(), series.end()) * scale;
}

} // namespace peertiming

template <class Ours, class Peer> void measureBesidePeer(benchmark::State& state, Ours&& ours, Peer&& peer)
{
    using Clock = std::chrono::steady_clock;
    std::vector<double> oursSeconds;
    std::vector<double> wallSeconds;
    std::vector<double> ratios;
    double peerTotal = 0;
    int peerRuns = 0;
    const auto timedPeer = [&] {
        const double start = threadSeconds();
        peer();
        const double seconds = threadSeconds() - start;
        peerTotal += seconds;
        ++peerRuns;
        return seconds;
    };
    // The peer's run after one iteration is the run before the next.
    double peerBefore = -1;
    for (auto _ : state) {
        if (peerBefore < 0)
            peerBefore = timedPeer();
        const Clock::time_point wallStart = Clock::now();
        const double start = threadSeconds();
        ours();
        const double ourTime = threadSeconds() - start;
        const double wallTime = std::chrono::duration<double>(Clock::now() - wallStart).count();
        const double peerAfter = timedPeer();
        state.SetIterationTime(ourTime);
        oursSeconds.push_back(ourTime);
        wallSeconds.push_back(wallTime);
        const double peerAround = (peerBefore + peerAfter) / 2;
        ratios.push_back(peerAround > 0 ? ourTime / peerAround : 0);
        peerBefore = peerAfter;
    }
    double oursTotal = 0;
    for (const double seconds : oursSeconds)
        oursTotal += seconds;
    const double peerMean = peerRuns ? peerTotal / peerRuns : 0;
    state.counters["peer_ms"] = peerMean * 1e3;
    state.counters["ratio"] = peerMean > 0 ? oursTotal / (peerMean * double(oursSeconds.size())) : 0;
    peertiming::reportSeries(state, "", oursSeconds, 1e3);
    peertiming::reportSeries(state, "wall_", wallSeconds, 1e3);
    peertiming::reportSeries(state, "ratio_", ratios, 1);
}
