#include <DCA/DCAReader.h>
#include <DCA/DCAWriter.h>

#include <ReZerere/compression/Gzip.h>

#include <benchmark/benchmark.h>

#include <chrono>

// Documents are read and written whole through the container archive: both
// directions should run at zlib's speed, with the layout adding little.
// zlib's own rate is measured beside ours on the same input through gzip,
// whose framing is the same raw DEFLATE.
static QByteArray sampleDocument(qsizetype size)
{
    QByteArray text;
    for (int i = 0; text.size() < size; ++i) {
        text.append("  <event id=\"E").append(QByteArray::number(i)).append("\" start=\"2020-01-");
        text.append(QByteArray::number(1 + i % 28)).append("\"><title>Event ");
        text.append(QByteArray::number(i * 7919 % 10007)).append("</title></event>\n");
    }
    text.truncate(size);
    return text;
}

template <class Work> static double secondsPerRun(Work&& work)
{
    const auto start = std::chrono::steady_clock::now();
    constexpr int runs = 5;
    for (int i = 0; i < runs; ++i)
        work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / runs;
}

static void BM_DCAWrite(benchmark::State& state)
{
    const QByteArray document = sampleDocument(state.range(0));
    const QByteArray image(state.range(0) / 4, 'i');
    for (auto _ : state) {
        vellumark::DCAWriter writer(QStringLiteral("Vellumark/1.0/1"), std::nullopt, document, true);
        writer.addAttachment(QStringLiteral("media/a.png"), image, false);
        benchmark::DoNotOptimize(writer.containerData());
    }
    state.SetBytesProcessed(state.iterations() * (document.size() + image.size()));
    const double zlib = secondsPerRun([&] { benchmark::DoNotOptimize(vellumark::Gzip::gzip(document)); });
    const double ours = secondsPerRun([&] {
        vellumark::DCAWriter writer(QStringLiteral("Vellumark/1.0/1"), std::nullopt, document, true);
        benchmark::DoNotOptimize(writer.containerData());
    });
    state.counters["vs_zlib"] = ours / zlib;
}
BENCHMARK(BM_DCAWrite)->Arg(64 << 10)->Arg(4 << 20)->Arg(64 << 20)->Unit(benchmark::kMillisecond);

static void BM_DCARead(benchmark::State& state)
{
    const QByteArray document = sampleDocument(state.range(0));
    vellumark::DCAWriter writer(QStringLiteral("Vellumark/1.0/1"), std::nullopt, document, true);
    writer.addAttachment(QStringLiteral("media/a.png"), QByteArray(state.range(0) / 4, 'i'), false);
    const QByteArray container = writer.containerData();
    const auto accept = [](const QString&) { return true; };
    const auto noKey = [](const vellumark::DCAReader::FileEncryptionIdentifier&) {
        return std::optional<vellumark::DCAEncryption>();
    };
    for (auto _ : state) {
        const vellumark::DCAReader reader(container, noKey, false, accept);
        benchmark::DoNotOptimize(reader.primaryObject());
        benchmark::DoNotOptimize(reader.extractAttachment(QStringLiteral("media/a.png"), false));
    }
    state.SetBytesProcessed(state.iterations() * (document.size() + state.range(0) / 4));
    const QByteArray member = *vellumark::Gzip::gzip(document);
    const double zlib = secondsPerRun([&] { benchmark::DoNotOptimize(vellumark::Gzip::gunzip(member)); });
    const double ours = secondsPerRun([&] {
        const vellumark::DCAReader reader(container, noKey, false, accept);
        benchmark::DoNotOptimize(reader.primaryObject());
    });
    state.counters["vs_zlib"] = ours / zlib;
}
BENCHMARK(BM_DCARead)->Arg(64 << 10)->Arg(4 << 20)->Arg(64 << 20)->Unit(benchmark::kMillisecond);

static void BM_DCAReadSealed(benchmark::State& state)
{
    vellumark::DCAEncryptedContainerParameters parameters;
    parameters.pbkdf2IterationCount = 1000;
    const vellumark::DCAEncryption encryption(QStringLiteral("pw"), parameters);
    const QByteArray document = sampleDocument(state.range(0));
    const vellumark::DCAWriter writer(QStringLiteral("Vellumark/1.0/1"), encryption, document, true);
    const QByteArray container = writer.containerData();
    const auto accept = [](const QString&) { return true; };
    const auto key
        = [&](const vellumark::DCAReader::FileEncryptionIdentifier&) { return std::optional(encryption); };
    for (auto _ : state) {
        const vellumark::DCAReader reader(container, key, false, accept);
        benchmark::DoNotOptimize(reader.primaryObject());
    }
    state.SetBytesProcessed(state.iterations() * document.size());
}
BENCHMARK(BM_DCAReadSealed)->Arg(4 << 20)->Unit(benchmark::kMillisecond);
