/*
 * Checks what PasteboardIO makes of pasteboard contents: single images with their metadata, lists
 * of images, the quick answer whether images are offered at all, and point icons. Small helpers
 * build PNG, SVG, HTML and file items, which go either straight to the item reader or onto a
 * private pasteboard. Two tables drive the single-image reader and the availability check, with
 * one named case per rule. Images are loaded through the shared ImageCache.
 */
#include <VellumarkCore/clipboard/PasteboardIO.h>

#include <ReZerere/files/UTTypes.h>
#include <ReZerereImages/ImageCache.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using namespace Qt::StringLiterals;

// Real encoded data for the cases that must decode; the others make do with a few arbitrary bytes.
QByteArray pngBytes()
{
    QImage image(3, 2, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

const QByteArray svgBytes = R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8">)"
                            R"(<rect width="8" height="8" fill="red"/></svg>)";

// Mimics the markup that accompanies a copied web image. Both values are inserted as they are, so
// they must not contain a double quote.
QString htmlImage(const QString& src, const QString& alt)
{
    return u"<meta charset='utf-8'><img src=\""_s + src + u"\" alt=\""_s + alt + u"\">"_s;
}

// A file of the given name and contents that lives as long as the test.
QString fileWith(const QString& name, const QByteArray& contents)
{
    // Being local to the function, the directory is created on the first call, which happens while
    // pngFile is initialised. It lives until the program ends and is shared, so a repeated name
    // would overwrite the earlier file.
    static QTemporaryDir dir;
    QFile file(dir.filePath(name));
    file.open(QIODevice::WriteOnly);
    file.write(contents);
    // The QFile destructor closes the file and flushes what was written, so a caller can read it
    // as soon as this returns.
    return file.fileName();
}

// Stores only the address. The file need not exist, which the missing_file case and the
// availability table rely on.
PasteboardItem fileItem(const QString& path)
{
    return { { { UTTypes::idFileURL(), QUrl::fromLocalFile(path).toEncoded() } } };
}

// Each call makes a new private pasteboard, so the cases affect neither each other nor the system
// clipboard.
CocoaPasteboard pasteboardOf(const QList<PasteboardItem>& items)
{
    const CocoaPasteboard pasteboard = CocoaPasteboard::newUnique();
    pasteboard.write(items);
    return pasteboard;
}

// When read is false no image may come back, and the fields after it are not compared.
struct ItemImageCase {
    const char* name;
    PasteboardItem item;
    bool read;
    bool vector;
    QString altText;
    QString origin;
};

class ItemImage : public ::testing::TestWithParam<ItemImageCase> { };

TEST_P(ItemImage, ReadsThePictureWithWhatItsHTMLSays)
{
    const ItemImageCase& c = GetParam();
    const std::optional<LoadedImageWithMetadata> image
        = PasteboardIO::readPasteboardItemImage(c.item, *ImageCache::shared());
    ASSERT_EQ(image.has_value(), c.read);
    // A refused item has no image to inspect, and the assertion above has already confirmed that
    // this was expected.
    if (!image)
        return;
    EXPECT_EQ(image->image->isVector(), c.vector);
    EXPECT_EQ(image->meta.altText, c.altText);
    EXPECT_EQ(image->meta.origin, c.origin);
    // Neither the HTML nor a file address says anything about rights, so the field stays empty in
    // each readable case.
    EXPECT_TRUE(image->meta.rights.isEmpty());
}

// Written once before the tests run. The table uses the path to build the item and the encoded
// address as the expected origin.
const QString pngFile = fileWith(u"Rocket.png"_s, pngBytes());

// The HTML can veto a bitmap. A PNG whose only image source ends in .svg is just a rendering of a
// vector picture and is refused, while SVG data with the same source is kept. With two images in
// the HTML it is unclear which one is meant, so it is ignored: no veto although both names end in
// .svg, and no alt text or origin either. A file item gives its own address as origin.
INSTANTIATE_TEST_SUITE_P(Table, ItemImage,
    ::testing::Values(
        ItemImageCase { "browser_preview_of_an_svg_is_refused",
            { { { UTTypes::idPNG(), pngBytes() },
                { UTTypes::idHTML(), htmlImage(u"https://example.org/logo.svg"_s, u"Logo"_s).toUtf8() } } },
            false, false, {}, {} },
        ItemImageCase { "bitmap_with_its_html_source_and_alt",
            { { { UTTypes::idPNG(), pngBytes() },
                { UTTypes::idHTML(), htmlImage(u"https://example.org/logo.png"_s, u"Logo"_s).toUtf8() } } },
            true, false, u"Logo"_s, u"https://example.org/logo.png"_s },
        ItemImageCase { "svg_data_named_svg_is_kept",
            { { { UTTypes::idSVG(), svgBytes },
                { UTTypes::idHTML(), htmlImage(u"https://example.org/logo.svg"_s, u""_s).toUtf8() } } },
            true, true, {}, u"https://example.org/logo.svg"_s },
        ItemImageCase { "two_images_in_the_html_say_nothing",
            { { { UTTypes::idPNG(), pngBytes() },
                { UTTypes::idHTML(),
                    (htmlImage(u"https://example.org/a.svg"_s, u"A"_s)
                        + htmlImage(u"https://example.org/b.svg"_s, u"B"_s))
                        .toUtf8() } } },
            true, false, {}, {} },
        ItemImageCase {
            "bitmap_without_html", { { { UTTypes::idPNG(), pngBytes() } } }, true, false, {}, {} },
        ItemImageCase { "image_file_gives_its_address", fileItem(pngFile), true, false, {},
            QString::fromUtf8(QUrl::fromLocalFile(pngFile).toEncoded()) },
        ItemImageCase { "missing_file", fileItem(u"/nonexistent/none.png"_s), false, false, {}, {} },
        ItemImageCase {
            "undecodable_image_data", { { { UTTypes::idPNG(), "not a picture" } } }, false, false, {}, {} },
        ItemImageCase { "text_only", { { { UTTypes::idUTF8PlainText(), "hello" } } }, false, false, {}, {} }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PasteboardImages, VectorPicturesOnlyWhenAskedFor)
{
    const CocoaPasteboard pasteboard = pasteboardOf({ PasteboardItem { { { UTTypes::idSVG(), svgBytes } } },
        PasteboardItem { { { UTTypes::idUTF8PlainText(), "no picture" } } },
        PasteboardItem { { { UTTypes::idPNG(), pngBytes() } } } });
    // The SVG is left out and the text item is skipped without failing the whole read, which
    // leaves one bitmap from three items.
    const QList<LoadedImageWithMetadata> bitmaps
        = PasteboardIO::readPasteboardImages(false, pasteboard, *ImageCache::shared());
    ASSERT_EQ(bitmaps.size(), 1);
    EXPECT_FALSE(bitmaps.first().image->isVector());
    const QList<LoadedImageWithMetadata> all
        = PasteboardIO::readPasteboardImages(true, pasteboard, *ImageCache::shared());
    ASSERT_EQ(all.size(), 2);
    // The results follow the order of the items, so the SVG from the first item comes before the
    // PNG from the third.
    EXPECT_TRUE(all.first().image->isVector());
}

// The payloads are mostly a lone "x", which no decoder would accept: the answer depends on the
// types offered, not on whether the data can be read.
struct CanReadCase {
    const char* name;
    QList<PasteboardItem> items;
    bool svgCounts;
    bool anyFileURLCounts;
    bool expected;
};

class CanReadImages : public ::testing::TestWithParam<CanReadCase> { };

TEST_P(CanReadImages, AnswersWhetherPicturesAreOffered)
{
    const CanReadCase& c = GetParam();
    EXPECT_EQ(
        PasteboardIO::canReadImages(c.svgCounts, pasteboardOf(c.items), c.anyFileURLCounts), c.expected);
}

const PasteboardItem textItem { { { UTTypes::idUTF8PlainText(), "text" } } };

// SVG data counts as an image even when svgCounts is false. For files, anyFileURLCounts accepts
// whatever the address names; without it the type of the file decides, so notes.txt is refused and
// Rocket.png accepted, though neither file is created here. Plain text is refused with both flags
// set, and so is an empty pasteboard.
INSTANTIATE_TEST_SUITE_P(Table, CanReadImages,
    ::testing::Values(CanReadCase { "bitmap_data", { PasteboardItem { { { UTTypes::idPNG(), "x" } } } },
                          false, false, true },
        CanReadCase { "bitmap_in_a_later_item",
            { textItem, PasteboardItem { { { UTTypes::idJPEG(), "x" } } } }, false, false, true },
        CanReadCase { "svg_data_when_svg_counts", { PasteboardItem { { { UTTypes::idSVG(), "x" } } } }, true,
            false, true },
        CanReadCase { "svg_data_is_an_image_type_all_the_same",
            { PasteboardItem { { { UTTypes::idSVG(), "x" } } } }, false, false, true },
        CanReadCase { "any_file_when_any_counts", { fileItem(u"/tmp/notes.txt"_s) }, true, true, true },
        CanReadCase { "text_file_by_its_type", { fileItem(u"/tmp/notes.txt"_s) }, true, false, false },
        CanReadCase { "png_file_by_its_type", { fileItem(u"/tmp/Rocket.png"_s) }, false, false, true },
        CanReadCase { "svg_file_when_svg_counts", { fileItem(u"/tmp/Rocket.svg"_s) }, true, false, true },
        CanReadCase { "text_only", { textItem }, true, true, false },
        CanReadCase { "empty", {}, true, true, false }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PointIcons, FromAnEventPayload_ElseAnImagePayload_ElseNone)
{
    const auto shape = ImageCache::shared()->loadImage(pngBytes(), std::nullopt);
    const PointIcon mine { PointIconID::notInIconPack(u"mine"_s), u"Mine"_s, shape };
    // Apart from the type and the icon list the arguments are empty, so the single icon read back
    // can come only from that list.
    const auto events = PasteboardIO::eventPayloadItems(eventsPasteboardTypeIdentifier, {}, {}, { mine }, {});
    ASSERT_TRUE(events);
    const std::optional<QList<PointIcon>> icons = PasteboardIO::readPointIcons(pasteboardOf(*events));
    ASSERT_TRUE(icons);
    ASSERT_EQ(icons->size(), 1);
    EXPECT_EQ(icons->first().id, mine.id);
    EXPECT_EQ(icons->first().title, u"Mine"_s);
    ASSERT_TRUE(icons->first().shape);
    // The shape comes back under the id of the image it was written with, not as a new one.
    EXPECT_EQ(icons->first().shape->id(), shape->id());

    const auto images = PasteboardIO::imagePayloadItems(attachmentsPasteboardTypeIdentifier, {}, {});
    ASSERT_TRUE(images);
    const std::optional<QList<PointIcon>> none = PasteboardIO::readPointIcons(pasteboardOf(*images));
    // An image payload is recognised but holds no icons, so the result is an empty list. Plain
    // text below is not recognised at all and gives no list, and callers can tell the two apart.
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->isEmpty());

    EXPECT_FALSE(PasteboardIO::readPointIcons(pasteboardOf({ textItem })));
}

} // namespace
} // namespace vellumark
