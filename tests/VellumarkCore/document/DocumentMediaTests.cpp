/*
 * Exercises how a document loads, exports, reports and discards the images held by its embedded
 * objects and theme icons. Each test builds a document from small helpers that hand out
 * placeholders, which carry only a name and a source path, or fake images with fixed bytes, then
 * calls one media operation and looks at the document, the written container or the log. Object
 * images are visited before icon shapes, and the expected path lists depend on that order. Log
 * checks compare counts taken before and after the call, so messages logged earlier do not disturb
 * them.
 */
#include "DocumentTestSupport.h"

#include <VellumarkCore/document/TimelineDocument.h>

#include <DCA/DCAReader.h>
#include <DCA/DCAWriter.h>
#include <DCA/DCAWritingError.h>
#include <ReZerereImages/PlaceholderImage.h>

#include "support/LogProbe.h"
#include "support/QStringPrinting.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using namespace Qt::StringLiterals;
using test::timesLogged;

// A loaded image with fixed bytes that remembers the versions it was
// re-optimised for.
class FakeImage final : public LoadedImage {
public:
    FakeImage(ImageID id, std::optional<QByteArray> bytes)
        : m_id(std::move(id))
        , m_bytes(std::move(bytes))
    {
    }

    ImageID id() const override { return m_id; }
    QString utiForExport() const override { return u"public.png"_s; }
    std::optional<QByteArray> exportData() const override { return m_bytes; }
    bool isTemplate() const override { return false; }
    FractionalInsets fractionalInsets() const override { return {}; }
    ImageInsets insets(const Rect&) const override { return {}; }
    void draw(QPainter&, const std::optional<Color>&, const Rect&) const override { }
    // Returns the same object instead of a copy, so a test can recognise its image by pointer
    // after loading. shared_from_this needs an existing shared owner, so a FakeImage must be
    // created through make_shared and never on the stack.
    std::shared_ptr<const LoadedImage> reoptimized(const VersionNumber& version) const override
    {
        std::lock_guard guard(m_lock);
        m_versions.append(version);
        return shared_from_this();
    }

    QList<VersionNumber> versions() const
    {
        std::lock_guard guard(m_lock);
        return m_versions;
    }

private:
    ImageID m_id;
    std::optional<QByteArray> m_bytes;
    // Both this and the list are mutable because reoptimized is const yet records its argument;
    // the lock keeps the list intact if several threads call it.
    mutable std::mutex m_lock;
    mutable QList<VersionNumber> m_versions;
};

ImageID iid(const QString& name, bool internal = false)
{
    return ImageID(name, internal);
}

// The source path is the name under media/, so a.png gets media/a.png. The loader callback
// receives that path as its second argument.
std::shared_ptr<const LoadedImage> placeholder(const QString& name)
{
    return std::make_shared<const PlaceholderImage>(iid(name), u"media/"_s + name);
}

// Every call creates a new object, so two images with equal name and bytes are still different
// pointers and can only be merged by identifier.
std::shared_ptr<const LoadedImage> image(const QString& name, const QByteArray& bytes)
{
    return std::make_shared<const FakeImage>(iid(name), bytes);
}

// Objects O1.. with the given images, all on E1, and icons with the given shapes.
std::unique_ptr<TimelineDocument> documentWith(const QList<std::shared_ptr<const LoadedImage>>& objectImages,
    const QList<std::shared_ptr<const LoadedImage>>& iconShapes = {})
{
    // Everything is added in one build step. E1 goes in first because each object refers to it;
    // the objects are then numbered from O1 and the icons from icon1 in the order of the lists.
    auto doc = TimelineDocument::build([&](TimelineDocument::Mutation& m) {
        m.addOrReplace(test::pointEvent(u"E1"_s, DateValue(2020, 1, 1)));
        int n = 0;
        for (const auto& shape : objectImages) {
            EmbeddedObject object = test::makeObject(u"O%1"_s.arg(++n), u"E1"_s);
            object.image = shape;
            m.addOrReplace(object);
        }
        m.updateTheme([&](DocumentTheme& theme) {
            int i = 0;
            for (const auto& shape : iconShapes) {
                PointIcon icon;
                icon.id = PointIconID::notInIconPack(u"icon%1"_s.arg(++i));
                icon.title = u"icon%1"_s.arg(i);
                icon.shape = shape;
                theme.documentIconSet.entries.append(icon);
                // A style that uses the icon keeps it in the document's set.
                EventStyle style = theme.defaultEventStyle(EventDurationType::point);
                // The link runs through the icon's identifier, and the style is saved under the
                // icon's title. Each icon needs its own title, or a later style would take the
                // place of an earlier one and leave that icon without a user.
                style.pointShapeKey = icon.id;
                theme.setSavedEventStyle(EventDurationType::point, icon.title, style);
            }
        });
    });
    return doc;
}

// The result follows the order of embeddedObjects, so with documentWith index 0 belongs to O1,
// index 1 to O2 and so on.
QList<std::shared_ptr<const LoadedImage>> objectImages(const TimelineDocument& doc)
{
    QList<std::shared_ptr<const LoadedImage>> images;
    for (const EmbeddedObject& object : doc.embeddedObjects())
        images.append(object.image);
    return images;
}

TEST(DocumentImageLoading, EachDistinctPlaceholderLoadsOnceAndReachesEveryUser)
{
    // O1 and O2 share a placeholder identifier with an icon; O3 holds an
    // already loaded image of that identifier; O4 cannot be loaded.
    const auto alreadyLoaded = image(u"shared.png"_s, "old");
    auto doc = documentWith({ placeholder(u"shared.png"_s), placeholder(u"shared.png"_s), alreadyLoaded,
                                placeholder(u"missing.png"_s) },
        { placeholder(u"shared.png"_s) });

    const auto fresh = std::make_shared<const FakeImage>(iid(u"shared.png"_s), QByteArray("new"));
    // The counter is atomic and the list is locked so that the callback stays correct when images
    // are loaded on several threads at once.
    std::atomic<int> calls = 0;
    QStringList sources;
    std::mutex lock;
    const QString skipped = u"|LOG] skipping unloadable image <missing.png>"_s;
    const int skippedBefore = timesLogged(skipped);
    doc->loadEmbeddedImages(VersionNumber::v(4, 1), [&](const ImageID& id, const QString& src) {
        ++calls;
        std::lock_guard guard(lock);
        sources.append(src);
        return id.name == u"shared.png"_s ? fresh : nullptr;
    });

    // Four placeholders are in the document, three named shared.png and one missing.png, which
    // makes two distinct identifiers and therefore two calls.
    EXPECT_EQ(calls, 2);
    // The order of the loader calls is not part of the contract, so the paths are sorted before
    // they are compared.
    sources.sort();
    EXPECT_EQ(sources, QStringList({ u"media/missing.png"_s, u"media/shared.png"_s }));
    const auto images = objectImages(*doc);
    ASSERT_EQ(images.size(), 4);
    EXPECT_EQ(images[0], fresh);
    EXPECT_EQ(images[1], fresh);
    // O3 was not a placeholder, yet it also receives the fresh image: the result replaces every
    // image with that identifier, not just those waiting for it.
    EXPECT_EQ(images[2], fresh);
    // A loader that returns null leaves the placeholder in place, so the object keeps its
    // identifier and path.
    EXPECT_NE(dynamic_cast<const PlaceholderImage*>(images[3].get()), nullptr);
    EXPECT_EQ(doc->theme().documentIconSet.entries.at(0).shape, fresh);
    // One entry means the image was re-optimised once and the result shared, although three
    // objects and one icon use it.
    EXPECT_EQ(fresh->versions(), QList<VersionNumber>({ VersionNumber::v(4, 1) }));
    EXPECT_EQ(timesLogged(skipped), skippedBefore + 1);
}

TEST(DocumentImageLoading, ADocumentWithoutPlaceholdersNeverCallsTheLoader)
{
    const auto loaded = image(u"a.png"_s, "a");
    auto doc = documentWith({ loaded });
    const auto before = test::DocumentState::of(*doc);
    bool called = false;
    // The callback returns null, but the flag alone decides the test: it would be set even if the
    // result were ignored.
    doc->loadEmbeddedImages(VersionNumber::v(4, 2), [&](const ImageID&, const QString&) {
        called = true;
        return nullptr;
    });
    EXPECT_FALSE(called);
    EXPECT_EQ(test::DocumentState::of(*doc), before);
    EXPECT_EQ(objectImages(*doc).at(0), loaded);
}

TEST(DocumentImageLoading, UndecodableBytesAreKeptAndSavedBackUnchanged)
{
    auto doc = documentWith({ placeholder(u"odd.jxl"_s) });
    // The explicit length covers two control bytes and the sixteen characters after them. The hex
    // escape ends at the space, so the text is not swallowed by it.
    const QByteArray bytes("\x01\x02 no decoder here", 18);
    ImageCache cache;
    doc->loadEmbeddedImages(VersionNumber::v(4, 2),
        [&](const ImageID& id, const QString& src) { return cache.loadImageKeepingBytes(bytes, id, src); });

    // The bytes must come back both by identifier and through the list used for saving, or an
    // image of an unknown format would be lost on the next save.
    EXPECT_EQ(doc->imageData(iid(u"odd.jxl"_s)), bytes);
    const QList<DocumentMediaItem> media = doc->mediaToStore();
    ASSERT_EQ(media.size(), 1);
    EXPECT_EQ(media[0].path, u"media/odd.jxl"_s);
    EXPECT_EQ(media[0].bytes, bytes);
}

TEST(DocumentMediaExport, WritesEachDistinctImageOnceInVisitingOrderUncompressed)
{
    // O1 is a placeholder without bytes; O2 and the icon share "b.png"; the
    // internal-only image is stored under "*" and logged.
    auto doc = documentWith({ placeholder(u"lost.png"_s), image(u"b.png"_s, "bbb"), image(u"b.png"_s, "bbb"),
                                std::make_shared<const FakeImage>(iid(u"inner"_s, true), QByteArray("in")) },
        { image(u"b.png"_s, "bbb"), image(u"c.svg"_s, "<svg/>") });

    const QString sno = u"|SNO] tried to find container path for internal-only image name"_s;
    const int snoBefore = timesLogged(sno);
    DCAWriter writer(u"app"_s, std::nullopt, "<timeline/>", false);
    doc->exportMedia(writer);
    // Only growth is required, not one message exactly, because the path of the internal image may
    // be asked for more than once during an export.
    EXPECT_GT(timesLogged(sno), snoBefore);

    const DCAReader reader(writer.containerData(), {}, true, [](const QString&) { return true; });
    const auto catalog = reader.attachmentCatalog();
    // Six images go in: lost.png has no bytes and b.png occurs three times, which leaves b.png,
    // *inner and c.svg.
    EXPECT_EQ(catalog.size(), 3);
    EXPECT_EQ(reader.extractAttachment(u"media/b.png"_s, false), QByteArray("bbb"));
    EXPECT_EQ(reader.extractAttachment(u"media/*inner"_s, false), QByteArray("in"));
    EXPECT_EQ(reader.extractAttachment(u"media/c.svg"_s, false), QByteArray("<svg/>"));

    QStringList order;
    for (const DocumentMediaItem& item : doc->mediaToStore())
        order.append(item.path);
    // b.png keeps the place of its first use at O2, ahead of O4's image, and c.svg comes last
    // because icons follow objects.
    EXPECT_EQ(order, QStringList({ u"media/b.png"_s, u"media/*inner"_s, u"media/c.svg"_s }));
}

TEST(DocumentMediaExport, AWriterErrorStopsTheExport)
{
    // A name of 1100 characters is more than the writer accepts, which makes the second of three
    // images fail.
    const QString tooLong(1100, u'x');
    auto doc = documentWith({ image(u"a.png"_s, "a"), image(tooLong, "b"), image(u"c.png"_s, "c") });
    DCAWriter writer(u"app"_s, std::nullopt, "<timeline/>", false);
    EXPECT_THROW(doc->exportMedia(writer), DCA::WritingError);
    const DCAReader reader(writer.containerData(), {}, true, [](const QString&) { return true; });
    // What was written before the exception stays in the container, and c.png after the failing
    // image is never reached. Callers must therefore treat the container as incomplete after a
    // throw.
    EXPECT_EQ(reader.attachmentCatalog().keys(), QStringList({ u"media/a.png"_s }));
}

TEST(DocumentMediaStorage, PlainAndGzipFilesRefuseDocumentsWithImages)
{
    using Kind = DocumentContainerFormat::Kind;
    auto doc = documentWith(
        { image(u"a.png"_s, "a"), placeholder(u"gone.png"_s) }, { image(u"i.svg"_s, "<svg/>") });
    EXPECT_FALSE(doc->mediaStorageError(Kind::dca).has_value());
    EXPECT_FALSE(doc->mediaStorageError(Kind::dcaEncrypted).has_value());
    for (const Kind kind : { Kind::plainFile, Kind::gzip }) {
        const std::optional<Error> error = doc->mediaStorageError(kind);
        // Must be an assertion that ends the test, since the lines below dereference the optional.
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->domain(), u"app.vellumark.error"_s);
        EXPECT_EQ(error->code(), DocumentMedia::mediaNotStorableCode);
        EXPECT_TRUE(error->localizedDescription().contains(u"media/a.png, media/i.svg"_s))
            << error->localizedDescription().toStdString();
        EXPECT_TRUE(error->recoverySuggestion().contains(u"File ▸ Save As…"_s))
            << "the refusal names the way out: " << error->recoverySuggestion().toStdString();
        // any_cast throws unless the stored type is exactly QStringList, so this also pins down
        // the type that callers of the error may rely on.
        EXPECT_EQ(std::any_cast<QStringList>(error->userInfo().value(DocumentMedia::mediaPathsKey)),
            QStringList({ u"media/a.png"_s, u"media/i.svg"_s }));
    }
    // Nothing to lose: a placeholder without bytes is already gone.
    auto withoutBytes = documentWith({ placeholder(u"gone.png"_s) });
    EXPECT_FALSE(withoutBytes->mediaStorageError(Kind::plainFile).has_value());
}

TEST(DocumentMediaStorage, DiscardingLogsEachImageByContainer)
{
    auto doc = documentWith({ image(u"a.png"_s, "a"), image(u"b.png"_s, "b") });
    const QString plainA = u"|ERR] discarding media object media/a.png for plain container"_s;
    const QString gzipB = u"|ERR] discarding media object media/b.png for gzip container"_s;
    const int plainBefore = timesLogged(plainA);
    const int gzipBefore = timesLogged(gzipB);
    doc->discardMediaForPlainContainer();
    doc->discardMediaForGzipContainer();
    // The second call still reports b.png after the first has run, so discarding for one container
    // logs the images without taking them out of the document. An increase of exactly one also
    // shows that the two calls use different texts.
    EXPECT_EQ(timesLogged(plainA), plainBefore + 1);
    EXPECT_EQ(timesLogged(gzipB), gzipBefore + 1);
}

TEST(DocumentMediaStorage, ImageDataFindsIconShapesAndAnswersNothingForStrangers)
{
    auto doc = documentWith({}, { image(u"i.svg"_s, "<svg/>") });
    EXPECT_EQ(doc->imageData(iid(u"i.svg"_s)), QByteArray("<svg/>"));
    // An unknown identifier gives nullopt, which callers can tell apart from an image whose bytes
    // are empty.
    EXPECT_EQ(doc->imageData(iid(u"nope.png"_s)), std::nullopt);
}

} // namespace
} // namespace vellumark
