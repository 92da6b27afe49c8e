#include <ReZerere/logging/Log.h>
#include <ReZerere/logging/QvLogBuffer.h>

#include <Platform/defaults/UserDefaults.h>

#include <QFile>
#include <QTemporaryDir>

#include "support/ThreadClock.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace vellumark;

// A log call sits on hot paths of its callers: it must cost one line build
// and filing under a short lock, whatever the buffer holds.
static void BM_LogMessage(benchmark::State& state)
{
    int i = 0;
    for (auto _ : state)
        logMessage(QStringLiteral("message %1").arg(++i % 64));
}
BENCHMARK(BM_LogMessage);

// The same line filed straight into a ring of its own: what a log call
// costs at the least.
static void BM_FileLineDirectly(benchmark::State& state)
{
    QvLogBuffer buffer(50);
    int i = 0;
    for (auto _ : state)
        buffer.add(QStringLiteral("[Bench.cpp:1|LOG] message %1").arg(++i % 64), false);
}
BENCHMARK(BM_FileLineDirectly);

// The first line of a process over a large settings file (1 MB): making the
// store must not fall on the caller (timed: the calling thread's processor
// time for the log call).
static void BM_FirstLineOverLargeSettings(benchmark::State& state)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("defaults.json"));
    QByteArray text("{\n");
    for (int i = 0; text.size() < (1 << 20); ++i)
        text.append("  \"key ").append(QByteArray::number(i)).append("\": \"remembered\",\n");
    text.append("  \"QvLogElapsedTimes\": false\n}\n");
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(text);
    file.close();
    for (auto _ : state) {
        auto store = std::make_shared<std::unique_ptr<UserDefaults>>();
        auto buffer = std::make_unique<QvLogBuffer>(50, [store, path] {
            *store = std::make_unique<UserDefaults>(path);
            return static_cast<QvUserDefaultsProtocol*>(store->get());
        });
        const double start = threadSeconds();
        buffer->queue(QStringLiteral("[Bench.cpp:1|LOG] first"), false);
        state.SetIterationTime(threadSeconds() - start);
        buffer->waitUntilIdle();
    }
}
BENCHMARK(BM_FirstLineOverLargeSettings)->Iterations(20)->UseManualTime()->Unit(benchmark::kMicrosecond);
