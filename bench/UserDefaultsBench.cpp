#include <Platform/defaults/UserDefaults.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>

#include "support/ThreadClock.h"

#include <benchmark/benchmark.h>

using namespace vellumark;

// A settings file of about the given size: many entries, as years of
// remembered window places and recent choices leave behind.
static QString settingsFile(const QTemporaryDir& folder, qsizetype size)
{
    const QString path = folder.filePath(QStringLiteral("defaults.json"));
    QByteArray text("{\n");
    for (int i = 0; text.size() < size; ++i)
        text.append("  \"key ")
            .append(QByteArray::number(i))
            .append("\": \"a remembered value, number ")
            .append(QByteArray::number(i))
            .append("\",\n");
    text.append("  \"last\": 0\n}\n");
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(text);
    return path;
}

// One change of one setting, as the caller pays for it (the calling thread's
// processor time), whatever the size of the file. The store's writes happen
// on its own thread; the last is waited for outside the timing.
static void BM_SetIntegerInSettingsOf(benchmark::State& state)
{
    QTemporaryDir folder;
    const QString path = settingsFile(folder, state.range(0) << 10);
    UserDefaults store(path);
    qint64 value = 0;
    const QString key = QStringLiteral("counter");
    for (auto _ : state) {
        const double start = threadSeconds();
        store.setInteger(++value, key);
        state.SetIterationTime(threadSeconds() - start);
    }
    store.synchronize();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SetIntegerInSettingsOf)
    ->Arg(1)
    ->Arg(100)
    ->Arg(1024)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// The write itself: one change of one setting and the write of the whole
// file that follows it, made at once by synchronize (wall time: the file
// system's work counts). Per setting changed, it grows with the file.
static void BM_SetIntegerAndWriteSettingsOf(benchmark::State& state)
{
    QTemporaryDir folder;
    const QString path = settingsFile(folder, state.range(0) << 10);
    UserDefaults store(path);
    qint64 value = 0;
    const QString key = QStringLiteral("counter");
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        store.setInteger(++value, key);
        store.synchronize();
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SetIntegerAndWriteSettingsOf)
    ->Arg(1)
    ->Arg(100)
    ->Arg(1024)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
