#pragma once

// Runs our code and a peer library's on the same input in every iteration.
// The benchmark's time is ours (register it with UseManualTime()); the
// counters give the peer's time per iteration and ours divided by it. Both
// are the calling thread's processor time, so that other load on a shared
// machine does not skew the ratio.

#include <benchmark/benchmark.h>

#include <time.h>

template <class Ours, class Peer> void measureBesidePeer(benchmark::State& state, Ours&& ours, Peer&& peer)
{
    const auto now = [] {
        timespec time {};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
        return double(time.tv_sec) + double(time.tv_nsec) * 1e-9;
    };
    double oursSeconds = 0;
    double peerSeconds = 0;
    for (auto _ : state) {
        const double start = now();
        peer();
        const double between = now();
        ours();
        const double end = now();
        const double peerTime = between - start;
        const double oursTime = end - between;
        peerSeconds += peerTime;
        oursSeconds += oursTime;
        state.SetIterationTime(oursTime);
    }
    state.counters["peer_ms"] = benchmark::Counter(peerSeconds * 1e3, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = peerSeconds > 0 ? oursSeconds / peerSeconds : 0;
}
