// The icon library window's search: after the search field's pause, the
// model filters 5,000 icons and the grid reloads and draws what shows. The
// goal is one frame (16 ms) for every keystroke, the first included. Timed on
// the main thread's processor clock, so that other load on a shared machine
// does not count; first, median and slowest are reported.
#include "support/ThreadClock.h"

#include <VellumarkApp/icons/PointShapesVC.h>

#include <VellumarkCore/icons/IconCollection.h>
#include <VellumarkCore/icons/IconCollectionViewModel.h>

#include <ReZerere/storage/InCoreBlobStorage.h>

#include <QApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

using namespace vellumark;

namespace {

QByteArray iconShapeBytes(int number)
{
    return QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 256 256\"><rect width=\"")
        + QByteArray::number(number % 250 + 6) + "\" height=\"" + QByteArray::number(number % 97 + 10)
        + "\" fill=\"currentColor\"/></svg>";
}

std::shared_ptr<IconCollection> collectionOf(int size)
{
    auto storage
        = std::make_shared<UserIconStorage>(std::make_shared<InCoreBlobStorage>(), ImageCache::shared());
    IconSet set = UserIconStorage::emptyIconSet();
    QList<UserIconEditOp::LoadedFile> files;
    for (int i = 0; i < size; ++i)
        files.append({ QUrl::fromLocalFile(QStringLiteral("/shapes/shape %1.svg").arg(i)), iconShapeBytes(i) });
    storage->applyImport(files, -1, set);
    return std::make_shared<IconCollection>(storage, std::make_shared<InCoreBlobStorage>(), false);
}

// A search typed key by key, then cleared, over and over.
const QStringList typedSearches { QStringLiteral("s"), QStringLiteral("sh"), QStringLiteral("sha"),
    QStringLiteral("shap"), QStringLiteral("shape"), QStringLiteral("shape 4"), QStringLiteral("shape 42"),
    QStringLiteral("shape 421"), QStringLiteral("shape 42"), QStringLiteral("") };

void BM_SearchAndReloadTheLibraryGrid(benchmark::State& state)
{
    const auto collection = collectionOf(int(state.range(0)));
    const auto model = IconCollectionViewModel::make(collection, nullptr, false);
    PointShapesVC grid(PointShapesMode::libraryManagement, model);
    grid.resize(900, 700);
    grid.show();
    QApplication::processEvents();

    std::vector<double> milliseconds;
    qsizetype next = 0;
    for (auto _ : state) {
        model->setFilterString(typedSearches.at(next++ % typedSearches.size()));
        const double start = threadSeconds();
        // What the pause ends in: the model's refresh, the grid's reload and a drawn frame.
        model->updatePresentedIconSets();
        grid.reloadIcons();
        grid.collectionView()->viewport()->repaint();
        const double took = threadSeconds() - start;
        state.SetIterationTime(took);
        milliseconds.push_back(took * 1000);
    }
    if (milliseconds.empty())
        return;
    std::vector<double> sorted = milliseconds;
    std::sort(sorted.begin(), sorted.end());
    state.counters["first_ms"] = milliseconds.front();
    state.counters["median_ms"] = sorted.at(sorted.size() / 2);
    state.counters["slowest_ms"] = sorted.back();
    state.counters["searches"] = double(sorted.size());
}

} // namespace

BENCHMARK(BM_SearchAndReloadTheLibraryGrid)->Arg(5000)->UseManualTime()->Unit(benchmark::kMillisecond);
