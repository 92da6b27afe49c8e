/*
 * Checks how bytes or files become images: SVG is tried first, then the bitmap decoders, and bytes
 * that fit neither give nothing. A separate call for document pictures returns a placeholder that
 * keeps such bytes, so that they can be written back unchanged. Loading the same bytes twice gives
 * two objects with equal identifiers, and may happen on several threads at once. Caches can also
 * be chained to a parent, and the last tests cover how such chains are released.
 */
#include <ReZerereImages/BitmapImage.h>
#include <ReZerereImages/ImageCache.h>
#include <ReZerereImages/ImageTypes.h>
#include <ReZerereImages/PlaceholderImage.h>
#include <ReZerereImages/VectorImage.h>

#include "ImageTestSupport.h"
#include "support/QStringPrinting.h"
#include "support/TestEnvironment.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

QByteArray pngBytes()
{
    QImage image(6, 3, QImage::Format_ARGB32);
    image.fill(QColor(10, 200, 30));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "png").write(image);
    return bytes;
}

const QByteArray svgBytes("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\"/>");

class ImageCacheTest : public ::testing::Test {
protected:
    // Declared before the cache, so it is set up first and taken down last, and the cache does not
    // outlive the reader.
    test::FakeSVGReaderScope reader;
    ImageCache cache;
};

TEST_F(ImageCacheTest, BitmapBytesKeepAGivenIdentifierOrAreNamedByTheirContent)
{
    const ImageID given(QStringLiteral("x.png"), false);
    const auto named = cache.loadImage(pngBytes(), given);
    ASSERT_TRUE(named);
    EXPECT_TRUE(named->isBitmap());
    EXPECT_EQ(named->id(), given);

    const auto hashed = cache.loadImage(pngBytes(), std::nullopt);
    ASSERT_TRUE(hashed);
    const auto& bitmap = static_cast<const BitmapImage&>(*hashed);
    // The name is worked out again from the decoded pixels, not from the bytes that were loaded.
    EXPECT_EQ(
        hashed->id(), BitmapImage::makeID(bitmap.originalImage(), bitmap.orientation(), ImageTypes::png));
}

TEST_F(ImageCacheTest, SVGComesFirstAndEveryLoadIsANewImage)
{
    const auto first = cache.loadImage(svgBytes, std::nullopt);
    const auto second = cache.loadImage(svgBytes, std::nullopt);
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(first->isVector());
    // Different pointers but equal identifiers: compare images by id, since loading does not hand
    // out a stored object.
    EXPECT_NE(first, second);
    EXPECT_EQ(first->id(), second->id());
    EXPECT_EQ(first->id(), VectorImage::makeID(svgBytes));
    EXPECT_EQ(static_cast<const VectorImage&>(*first).svgData(), svgBytes);

    const ImageID given(QStringLiteral("icon.svg"), false);
    EXPECT_EQ(cache.loadImage(svgBytes, given)->id(), given);
}

TEST_F(ImageCacheTest, BytesThatAreNeitherGiveNothingAndLogNothing)
{
    const int before = test::totalLogged();
    EXPECT_FALSE(cache.loadImage("plain words, no picture\n", std::nullopt));
    EXPECT_FALSE(cache.loadImage(QByteArray(), ImageID(QStringLiteral("empty"), false)));
    EXPECT_EQ(test::totalLogged(), before);
}

TEST_F(ImageCacheTest, DocumentImagesThatDoNotDecodeKeepTheirBytesAndType)
{
    const ImageID id(QStringLiteral("photo.heic"), false);
    const QByteArray png = pngBytes();
    // PNG bytes under a .heic name decode as a bitmap: the content decides, not the name.
    const auto decoded = cache.loadImageKeepingBytes(png, id, QStringLiteral("media/photo.heic"));
    ASSERT_NE(decoded, nullptr);
    EXPECT_TRUE(decoded->isBitmap());
    EXPECT_EQ(decoded->id(), id);

    const QByteArray garbage("not an image at all");
    // The type of undecodable bytes comes from the extension of the source path. The identifier
    // plays no part: it stays photo.heic below, where the path ends in .qqq and the type falls
    // back to plain data.
    const auto kept = cache.loadImageKeepingBytes(garbage, id, QStringLiteral("media/photo.heic"));
    const auto* placeholder = dynamic_cast<const PlaceholderImage*>(kept.get());
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->id(), id);
    EXPECT_EQ(placeholder->src(), QStringLiteral("media/photo.heic"));
    EXPECT_EQ(placeholder->exportData(), garbage);
    EXPECT_EQ(placeholder->utiForExport(), ImageTypes::heic);

    const auto unknown = cache.loadImageKeepingBytes(garbage, id, QStringLiteral("media/photo.qqq"));
    EXPECT_EQ(unknown->utiForExport(), ImageTypes::data);
    EXPECT_EQ(unknown->exportData(), garbage);
}

TEST_F(ImageCacheTest, FilesAreReadWhole)
{
    const QString folder = test::makeScratchFolder();
    const QString path = QDir(folder).filePath(QStringLiteral("picture.png"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(pngBytes());
    // Closing writes out what is still buffered; the cache opens the file by its path and would
    // otherwise see less.
    file.close();

    const auto image = cache.loadImageFromURL(path, std::nullopt);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->bitmapQImage()->size(), QSize(6, 3));
    EXPECT_FALSE(cache.loadImageFromURL(QDir(folder).filePath(QStringLiteral("missing.png")), std::nullopt));
    // A folder exists but cannot be read as a file, so it gives nothing, as a missing path does.
    EXPECT_FALSE(cache.loadImageFromURL(folder, std::nullopt));
}

TEST_F(ImageCacheTest, LoadsOnSeveralThreadsAtOnce)
{
    const QByteArray png = pngBytes();
    const ImageID expected = cache.loadImage(png, std::nullopt)->id();
    // Sized in advance, so that each thread writes its own element and no lock is needed. The
    // vector must not grow while they run.
    std::vector<std::optional<ImageID>> results(8);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < results.size(); ++i) {
        // i is captured by value because the loop goes on changing it. Odd numbers load the PNG,
        // even ones the SVG, so both paths run side by side.
        threads.emplace_back([&, i] {
            const auto image = cache.loadImage(i % 2 ? png : svgBytes, std::nullopt);
            if (image)
                results[i] = image->id();
        });
    }
    // All threads must be finished before the results are read and before the locals they refer to
    // go away.
    for (auto& thread : threads)
        thread.join();
    for (std::size_t i = 0; i < results.size(); ++i)
        EXPECT_EQ(results[i], i % 2 ? expected : VectorImage::makeID(svgBytes)) << i;
}

TEST(ImageCacheWithoutSVGReader, FallsBackToTheBitmapDecoders)
{
    // Takes the SVG reader away for this test. The SVG bytes then reach only the bitmap decoders,
    // which refuse them, while PNG loads as before.
    const test::NoSVGReaderScope noReader;
    ASSERT_FALSE(hasSVGImageReader());
    EXPECT_FALSE(ImageCache().loadImage(svgBytes, std::nullopt));
    EXPECT_TRUE(ImageCache().loadImage(pngBytes(), std::nullopt));
}

TEST(ImageCacheTypes, EndWithSVG)
{
    const QStringList identifiers = ImageCache::readableTypeIdentifiers();
    ASSERT_FALSE(identifiers.isEmpty());
    // The order is part of the contract: the bitmap types come first, in their own order, and SVG
    // follows once at the end.
    EXPECT_EQ(identifiers.last(), ImageTypes::svg);
    EXPECT_EQ(identifiers.count(ImageTypes::svg), 1);
    EXPECT_EQ(identifiers.first(), BitmapImage::readableTypes().first().identifier);
    EXPECT_EQ(
        ImageCache::readableContentTypes().last().filenameExtensions, QStringList { QStringLiteral("svg") });
}

TEST(ImageCacheChain, HoldsItsParentAndTheSharedCacheHasNone)
{
    EXPECT_EQ(ImageCache::shared(), ImageCache::shared());
    EXPECT_FALSE(ImageCache::shared()->parent());
    const ImageCache document(ImageCache::shared());
    EXPECT_EQ(document.parent(), ImageCache::shared());
}

TEST(ImageCacheChain, ALongChainIsReleasedWithoutRecursion)
{
    // Deep enough that releasing parent by parent in nested destructors would
    // overflow the stack.
    auto chain = std::make_shared<ImageCache>();
    // The weak pointer watches the oldest cache without keeping it alive.
    std::weak_ptr<ImageCache> root = chain;
    for (int i = 0; i < 1'000'000; ++i)
        chain = std::make_shared<ImageCache>(std::move(chain));
    chain.reset();
    EXPECT_TRUE(root.expired());
}

TEST(ImageCacheChain, AParentHeldElsewhereSurvives)
{
    auto grandparent = std::make_shared<ImageCache>();
    auto parent = std::make_shared<ImageCache>(grandparent);
    std::weak_ptr<ImageCache> watchParent = parent;
    {
        // When the child goes, releasing must stop at a parent that someone else still holds, and
        // that parent must keep its own link to the grandparent.
        const ImageCache child(parent);
    }
    ASSERT_FALSE(watchParent.expired());
    EXPECT_EQ(parent->parent(), grandparent);
}

} // namespace
} // namespace vellumark
