/*
 * Runs the pasteboard wrapper against the real system clipboard, against private pasteboards made
 * by newUnique() and against QMimeData handed to wrapping(). Contents go in through copy() or
 * write() and are read back as PasteboardItem lists, while some tests also look at the QMimeData
 * that other applications would get. The tests using general() share one clipboard, so each writes
 * its own contents before it reads them and compares change counts only with earlier ones.
 * QClipboard needs a running QGuiApplication.
 */
#include <VellumarkCore/clipboard/CocoaPasteboard.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QSignalBlocker>
#include <gtest/gtest.h>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using namespace Qt::StringLiterals;
using Copyable = CocoaPasteboard::Copyable;

// A type of the application's own. On the clipboard its format is named application/x- followed by
// this identifier, as the lookups in QMimeData spell out.
const QString eventsType = u"com.marrowby.vellumark.pasteboard.events"_s;

TEST(CocoaPasteboard, SeveralItemsTravelThroughTheSystemClipboard)
{
    const CocoaPasteboard general = CocoaPasteboard::general();
    // The outer list holds items and each inner list the representations of one item: two items
    // here, the first offering both text and events.
    general.copy({ { Copyable(CocoaPasteboard::PlainText { u"Launch"_s }),
                       Copyable(CocoaPasteboard::TypedData { "<events/>", eventsType }) },
        { Copyable(CocoaPasteboard::URL { QUrl(u"https://example.org/a"_s) }) } });

    // Other applications see the first item's formats.
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->text(), u"Launch"_s);
    EXPECT_EQ(data->data(u"application/x-com.marrowby.vellumark.pasteboard.events"_s), "<events/>");
    // The address belongs to the second item, and only the first item is offered as ordinary
    // formats. If it leaked out here, other applications would see text and address as one thing.
    EXPECT_FALSE(data->hasUrls());

    // A fresh wrapper of the clipboard reads both items back with their types.
    const QList<PasteboardItem> items = CocoaPasteboard::general().items();
    ASSERT_EQ(items.size(), 2);
    // One PlainText yields two types, the specific one before the general one, and the types of
    // the next representation follow in the order they were copied.
    EXPECT_EQ(items[0].types(), (QStringList { u"public.utf8-plain-text"_s, u"public.text"_s, eventsType }));
    EXPECT_EQ(items[0].string(u"public.text"_s), u"Launch"_s);
    EXPECT_EQ(items[1].types(), QStringList { u"public.url"_s });
    EXPECT_EQ(items[1].anyURL(), QUrl(u"https://example.org/a"_s));
    // anyURL() accepts a web address, fileURL() does not.
    EXPECT_EQ(items[1].fileURL(), std::nullopt);
}

TEST(CocoaPasteboard, ChangeCountFollowsWritesFromAnywhere)
{
    const CocoaPasteboard general = CocoaPasteboard::general();
    // The clipboard outlives a single test, so the starting count is unknown and only its growth
    // can be checked.
    const int before = general.changeCount();
    general.copy(u"one"_s);
    const int afterOurs = general.changeCount();
    EXPECT_GT(afterOurs, before);
    QGuiApplication::clipboard()->setText(u"from elsewhere"_s);
    EXPECT_GT(general.changeCount(), afterOurs);
    // Text another application put there reads as plain text.
    EXPECT_EQ(general.firstItemString(u"public.utf8-plain-text"_s), u"from elsewhere"_s);
    general.clearContents();
    EXPECT_TRUE(general.items().isEmpty());
}

TEST(CocoaPasteboard, FileAddressesAreAlsoFileURLs)
{
    const CocoaPasteboard pasteboard = CocoaPasteboard::newUnique();
    const QUrl file = QUrl::fromLocalFile(u"/tmp/Rocket.svg"_s);
    pasteboard.copy(file);
    const QList<PasteboardItem> items = pasteboard.items();
    ASSERT_EQ(items.size(), 1);
    // One address is stored under two types with the same encoded bytes, so a reader that knows
    // only public.url still finds a file. The web address in the first test got public.url alone.
    EXPECT_EQ(items[0].types(), (QStringList { u"public.url"_s, u"public.file-url"_s }));
    EXPECT_EQ(items[0].data(u"public.url"_s), file.toEncoded());
    EXPECT_EQ(items[0].data(u"public.file-url"_s), file.toEncoded());
    EXPECT_EQ(pasteboard.allFileURLs(), QList<QUrl> { file });
    // One match among the wanted types is enough: there is no PNG, but the file address satisfies
    // the question.
    EXPECT_TRUE(pasteboard.itemsExist({ u"public.png"_s, u"public.file-url"_s }));
    EXPECT_FALSE(pasteboard.itemsExist({ u"public.png"_s }));
}

TEST(CocoaPasteboard, FirstItemOnlyForFirstItemReads)
{
    const CocoaPasteboard pasteboard = CocoaPasteboard::newUnique();
    pasteboard.copy({ { Copyable(CocoaPasteboard::PlainText { u"first"_s }) },
        { Copyable(CocoaPasteboard::TypedString { u"<b>second</b>"_s, u"public.html"_s }) } });
    // The HTML sits in the second item. The first-item readers give nothing instead of searching
    // on, and the read through items() below shows that the HTML is there.
    EXPECT_EQ(pasteboard.firstItemString(u"public.html"_s), std::nullopt);
    EXPECT_EQ(pasteboard.firstItemData(u"public.html"_s), std::nullopt);
    EXPECT_EQ(pasteboard.items().at(1).htmlString(), u"<b>second</b>"_s);
}

TEST(CocoaPasteboard, ItemOrderDecidesAmongWantedTypes)
{
    PasteboardItem item { { { u"B"_s, "b" }, { u"A"_s, "a" } } };
    // The item stores B before A, so "b" wins although the request names A first. The request only
    // says which types are acceptable; their order in it carries no preference.
    EXPECT_EQ(item.data(QStringList { u"A"_s, u"B"_s }), "b");
    EXPECT_EQ(item.data(QStringList { u"C"_s }), std::nullopt);
}

TEST(CocoaPasteboard, InvalidAddressesAreNoURLs)
{
    PasteboardItem item { { { u"public.url"_s, "not an address" } } };
    EXPECT_EQ(item.anyURL(), std::nullopt);
}

TEST(CocoaPasteboard, ImagesGoAsPNGAndRichTextAlsoAsPlainText)
{
    // Unequal sides let the size check below notice swapped dimensions as well as a failed decode.
    QImage picture(4, 3, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    const CocoaPasteboard pasteboard = CocoaPasteboard::newUnique();
    pasteboard.copy({ { Copyable(CocoaImage(picture)) }, { Copyable(RichText::fromString(u"Title"_s)) } });
    const QList<PasteboardItem> items = pasteboard.items();
    ASSERT_EQ(items.size(), 2);
    const std::optional<QByteArray> png = items[0].data(u"public.png"_s);
    ASSERT_TRUE(png);
    EXPECT_EQ(QImage::fromData(*png).size(), QSize(4, 3));
    EXPECT_TRUE(items[1].data(u"public.rtf"_s));
    // Rich text also answers to both plain text types, so a reader that cannot handle RTF still
    // gets the title.
    EXPECT_EQ(items[1].string(u"public.utf8-plain-text"_s), u"Title"_s);
    EXPECT_EQ(items[1].string(u"public.text"_s), u"Title"_s);
}

TEST(CocoaPasteboard, EmptyCopyEmptiesAndPrivatePasteboardsRelease)
{
    const CocoaPasteboard pasteboard = CocoaPasteboard::newUnique();
    EXPECT_TRUE(pasteboard.needsRelease);
    pasteboard.copy(u"kept"_s);
    // An empty list still replaces the contents: the text copied just before is gone afterwards,
    // not left in place.
    pasteboard.copy(QList<QList<Copyable>> {});
    EXPECT_TRUE(pasteboard.items().isEmpty());
    pasteboard.copy(u"kept"_s);
    // Text is copied again first, because the empty copy above had already emptied the pasteboard
    // and the release would prove nothing.
    pasteboard.releaseGlobally();
    EXPECT_TRUE(pasteboard.items().isEmpty());
    // The system clipboard is never released by a wrapper.
    CocoaPasteboard::general().copy(u"stays"_s);
    CocoaPasteboard::general().releaseGlobally();
    EXPECT_EQ(CocoaPasteboard::general().firstItemString(u"public.text"_s), u"stays"_s);
}

TEST(CocoaPasteboard, DroppedAddressesAreOneItemEach)
{
    auto data = std::make_unique<QMimeData>();
    // Both addresses arrive in a single QMimeData but are split into two items. Only the local one
    // counts among the file URLs.
    data->setUrls({ QUrl::fromLocalFile(u"/tmp/a.png"_s), QUrl(u"https://example.org/b.png"_s) });
    const CocoaPasteboard dropped = CocoaPasteboard::wrapping(std::move(data));
    // Wrapped data is not a pasteboard made by newUnique(), so there is nothing to release.
    EXPECT_FALSE(dropped.needsRelease);
    EXPECT_EQ(dropped.items().size(), 2);
    EXPECT_EQ(dropped.allFileURLs(), QList<QUrl> { QUrl::fromLocalFile(u"/tmp/a.png"_s) });
}

TEST(CocoaPasteboard, DamagedPackingFallsBackToTheFormats)
{
    auto data = std::make_unique<QMimeData>();
    data->setText(u"plain"_s);
    data->setData(CocoaPasteboard::itemsFormat, "\x00\x00\x00\x01\x7f\xff\xff\xff");
    const QList<PasteboardItem> items = CocoaPasteboard::wrapping(std::move(data)).items();
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0].string(u"public.utf8-plain-text"_s), u"plain"_s);
}

TEST(CocoaPasteboard, AChangeThatWentUnannouncedStillMovesTheCount)
{
    const CocoaPasteboard general = CocoaPasteboard::general();
    ASSERT_TRUE(general.write({ PasteboardItem { { { eventsType, "payload" } } } }));
    const int afterOurs = general.changeCount();
    // Our own write is not counted again when asked later.
    EXPECT_EQ(general.changeCount(), afterOurs);
    {
        // As while unfocused on Wayland: the clipboard changes without a notice.
        const QSignalBlocker silent(QGuiApplication::clipboard());
        QGuiApplication::clipboard()->setText(u"from elsewhere"_s);
    }
    // With dataChanged blocked, the new text can be noticed only by looking at the clipboard when
    // the count is asked for. Asking a second time must not count the same change again.
    const int afterTheirs = general.changeCount();
    EXPECT_GT(afterTheirs, afterOurs);
    EXPECT_EQ(general.changeCount(), afterTheirs);
}

TEST(CocoaPasteboard, WrittenItemsComeBackWhole_TheFirstAlsoAsFormats)
{
    // Two items share a type but differ in content, so merging items by type would lose one of
    // them and fail the comparison.
    const QList<PasteboardItem> items { PasteboardItem { { { eventsType, "payload" } } },
        PasteboardItem { { { u"public.png"_s, "one" } } },
        PasteboardItem { { { u"public.png"_s, "two" } } } };
    ASSERT_TRUE(CocoaPasteboard::general().write(items));
    EXPECT_EQ(CocoaPasteboard::general().items(), items);
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->data(u"application/x-com.marrowby.vellumark.pasteboard.events"_s), "payload");
    // A private pasteboard keeps them the same way; none at all writes nothing.
    const CocoaPasteboard mine = CocoaPasteboard::newUnique();
    ASSERT_TRUE(mine.write(items));
    EXPECT_EQ(mine.items(), items);
    // A default-constructed wrapper has no pasteboard behind it, and write() reports that by
    // returning false.
    EXPECT_FALSE(CocoaPasteboard {}.write(items));
}

} // namespace
} // namespace vellumark
