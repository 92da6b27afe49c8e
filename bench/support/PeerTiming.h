#pragma once

// Runs our code and a peer library's on the same input in every iteration.
// The benchmark's time is ours (register it with UseManualTime()); the
// counters give the peer's time per iteration and ours divided by it. Both
// are the calling thread's processor time, so that other load on a shared
// machine does not skew the ratio.

#include "ThreadClock.h"

#include <benchmark/benchmark.h>

template <class Ours, class Peer> void measureBesidePeer(benchmark::State& state, Ours&& ours, Peer&& peer)
{
    double oursSeconds = 0;
    double peerSeconds = 0;
    for (auto _ : state) {
        const double start = threadSeconds();
        peer();
        const double between = threadSeconds();
        ours();
        const double end = threadSeconds();
        peerSeconds += between - start;
        oursSeconds += end - between;
        state.SetIterationTime(end - between);
    }
    state.counters["peer_ms"] = benchmark::Counter(peerSeconds * 1e3, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = peerSeconds > 0 ? oursSeconds / peerSeconds : 0;
}
