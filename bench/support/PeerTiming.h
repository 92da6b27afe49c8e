#pragma once

// Runs our code and a peer library's on the same input in every iteration.
// The benchmark's time is ours (register it with UseManualTime()); the
// counters give the peer's time per iteration and ours divided by it. Both
// are the calling thread's processor time, so that other load on a shared
// machine does not skew the ratio. Our first and slowest runs are reported
// too: the first is often the one a user waits for.

#include "ThreadClock.h"

#include <benchmark/benchmark.h>

#include <algorithm>

template <class Ours, class Peer> void measureBesidePeer(benchmark::State& state, Ours&& ours, Peer&& peer)
{
    double oursSeconds = 0;
    double peerSeconds = 0;
    // The sides take turns to run first, so that neither always finds the
    // caches warmed (or the allocator's free lists filled) by the other.
    bool peerFirst = true;
    double firstSeconds = -1;
    double slowestSeconds = 0;
    for (auto _ : state) {
        const double start = threadSeconds();
        if (peerFirst)
            peer();
        else
            ours();
        const double between = threadSeconds();
        if (peerFirst)
            ours();
        else
            peer();
        const double end = threadSeconds();
        const double ourTime = peerFirst ? end - between : between - start;
        peerSeconds += (end - start) - ourTime;
        oursSeconds += ourTime;
        state.SetIterationTime(ourTime);
        if (firstSeconds < 0)
            firstSeconds = ourTime;
        slowestSeconds = std::max(slowestSeconds, ourTime);
        peerFirst = !peerFirst;
    }
    state.counters["peer_ms"] = benchmark::Counter(peerSeconds * 1e3, benchmark::Counter::kAvgIterations);
    state.counters["first_ms"] = firstSeconds * 1e3;
    state.counters["slowest_ms"] = slowestSeconds * 1e3;
    state.counters["ratio"] = peerSeconds > 0 ? oursSeconds / peerSeconds : 0;
}
