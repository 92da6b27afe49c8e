#include <VellumarkCore/icons/IconCollectionViewModel.h>
#include <VellumarkCore/icons/SystemIconStorage.h>

#include <ReZerere/storage/InCoreBlobStorage.h>

#include <benchmark/benchmark.h>

using namespace vellumark;

static QByteArray shapeBytes(int number)
{
    return QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 256 256\"><rect width=\"")
        + QByteArray::number(number) + "\" height=\"10\" fill=\"currentColor\"/></svg>";
}

// A user library of the given size, kept in memory.
static std::shared_ptr<UserIconStorage> library(int size)
{
    auto storage
        = std::make_shared<UserIconStorage>(std::make_shared<InCoreBlobStorage>(), ImageCache::shared());
    IconSet set = UserIconStorage::emptyIconSet();
    QList<UserIconEditOp::LoadedFile> files;
    for (int i = 0; i < size; ++i)
        files.append(
            { QUrl::fromLocalFile(QStringLiteral("/shapes/shape %1.svg").arg(i)), shapeBytes(i + 1) });
    storage->applyImport(files, -1, set);
    return storage;
}

// Importing a batch of pictures into an empty library: the cost per icon
// stays flat from 100 to 10,000 icons.
static void BM_ImportIntoUserLibrary(benchmark::State& state)
{
    const int size = int(state.range(0));
    QList<UserIconEditOp::LoadedFile> files;
    for (int i = 0; i < size; ++i)
        files.append(
            { QUrl::fromLocalFile(QStringLiteral("/shapes/shape %1.svg").arg(i)), shapeBytes(i + 1) });
    for (auto _ : state) {
        state.PauseTiming();
        UserIconStorage storage(std::make_shared<InCoreBlobStorage>(), ImageCache::shared());
        IconSet set = UserIconStorage::emptyIconSet();
        state.ResumeTiming();
        storage.applyImport(files, -1, set);
    }
    state.counters["per_icon"] = benchmark::Counter(
        double(size), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ImportIntoUserLibrary)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Launch reads the whole user library; its timing line turns loud at 1 s.
static void BM_LoadUserLibrary(benchmark::State& state)
{
    const auto storage = library(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(storage->loadIconSet());
}
BENCHMARK(BM_LoadUserLibrary)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// Every settled keystroke in the icon window's search field rebuilds all lists.
static void BM_RefreshWithSearchText(benchmark::State& state)
{
    auto collection = std::make_shared<IconCollection>(
        library(int(state.range(0))), std::make_shared<InCoreBlobStorage>(), false);
    const auto model = IconCollectionViewModel::make(collection, nullptr, true);
    model->setFilterString(QStringLiteral("shape 1"));
    for (auto _ : state)
        model->updatePresentedIconSets();
}
BENCHMARK(BM_RefreshWithSearchText)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// The built-in set is made once, at start-up, from 33 SVG texts.
static void BM_BuildBuiltInShapes(benchmark::State& state)
{
    IconSet::JsonPack pack;
    for (const SystemIconStorage::Row& row : SystemIconStorage::table())
        pack.icons.append({ row.id, row.title, row.since, row.svg });
    for (auto _ : state)
        benchmark::DoNotOptimize(IconSet::fromJsonPack(pack, true));
}
BENCHMARK(BM_BuildBuiltInShapes)->Unit(benchmark::kMillisecond);
