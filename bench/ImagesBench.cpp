#include <ReZerereImages/BitmapImage.h>
#include <ReZerereImages/ImageCache.h>
#include <ReZerereImages/ImageTypes.h>

#include <QBuffer>
#include <QImageWriter>

#include <benchmark/benchmark.h>

using namespace vellumark;

static QImage photoLike(int side)
{
    QImage image(side, side, QImage::Format_RGB32);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x)
            image.setPixel(x, y, qRgb((x * 7 + y) % 256, (y * 3) % 256, ((x ^ y) / 4) % 256));
    }
    return image;
}

// Every bitmap made without an identifier is encoded once to be named:
// pasted pictures and dropped files wait for this.
static void BM_BitmapNaming(benchmark::State& state)
{
    const QImage image = photoLike(int(state.range(0)));
    const QString type = state.range(1) ? QString(ImageTypes::heic) : QString(ImageTypes::png);
    for (auto _ : state)
        benchmark::DoNotOptimize(BitmapImage::makeID(image, ImageOrientation::up, type));
}
BENCHMARK(BM_BitmapNaming)
    ->Args({ 512, 0 })
    ->Args({ 1024, 0 })
    ->Args({ 1024, 1 })
    ->Unit(benchmark::kMillisecond);

// Documents load each stored picture through the cache, under its stored name.
static void BM_LoadStoredPNG(benchmark::State& state)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "png").write(photoLike(int(state.range(0))));
    const ImageID id(QStringLiteral("stored.png"), false);
    ImageCache cache;
    for (auto _ : state)
        benchmark::DoNotOptimize(cache.loadImage(bytes, id));
}
BENCHMARK(BM_LoadStoredPNG)->Arg(1024)->Unit(benchmark::kMillisecond);
