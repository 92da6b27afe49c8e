/*
 * Puts the blob stores through the calls they share: listing, reading, writing, renaming,
 * deleting, trashing and watching for changes. The tests build their own stores, and those that
 * work on disk first take a fresh folder name, so that one test's items never show up in another's
 * listing. Failures mostly go through one helper that compares the error's kind and its whole
 * text, which begins with the name of the store. The stores differ on purpose in what counts as an
 * error or a change, so an expectation for one does not carry over to the next.
 */
#include <ReZerere/logging/QvLogBuffer.h>
#include <ReZerere/storage/ApplicationSupportSubdirectory.h>
#include <ReZerere/storage/BlobStorageError.h>
#include <ReZerere/storage/BundleResourceDirectory.h>
#include <ReZerere/storage/InCoreBlobStorage.h>
#include <ReZerere/storage/PermanentlyEmptyBlobStorage.h>
#include <ReZerere/storage/SingleHardcodedBlob.h>

#include "support/TestEnvironment.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QUuid>

#include <gtest/gtest.h>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

QString uniqueFolderName()
{
    // Without braces the UUID is only hex digits and hyphens, so the name can be joined into a
    // path and compared as it stands.
    return "store-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// Passes only if the operation throws a BlobStorageError with exactly this kind and text and an
// empty recovery suggestion. An operation that returns normally is a non-fatal failure, so the
// calls after it in the same test still run. An exception of another type is not caught here and
// ends the test.
template <class Operation>
void expectBlobError(Operation operation, BlobStorageError::Kind kind, const QString& description)
{
    try {
        operation();
        ADD_FAILURE() << "no error for " << description.toStdString();
    } catch (const BlobStorageError& error) {
        EXPECT_EQ(error.kind(), kind);
        EXPECT_EQ(error.localizedDescription(), description);
        EXPECT_EQ(error.recoverySuggestion(), "");
    }
}

// Puts a file on disk without going through a store. The parent folder must exist, because QFile
// does not create one. The assertion leaves only this helper, not the calling test. The file is
// closed when the function returns, so the bytes are written out before a store looks at them.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

TEST(ApplicationSupportSubdirectory, LivesInTheDataFolderAndListsWhatIsWritten)
{
    const QString folder = uniqueFolderName();
    ApplicationSupportSubdirectory store("Document Template Library", folder);
    // The lines below dereference folderPath(), so the test must stop here if the store is
    // unusable.
    ASSERT_TRUE(store.usable());
    EXPECT_EQ(*store.folderPath(),
        ApplicationSupportSubdirectory::applicationSupportFolder() + "/Vellumark/" + folder);
    EXPECT_TRUE(store.folderPath()->startsWith(test::temporaryHome()));
    EXPECT_TRUE(store.folderPath()->endsWith("/marrowby/Vellumark/" + folder));
    int changes = 0;
    auto s = store.itemsDidChange().subscribe([&](Unit) { ++changes; });
    // Writing the same name twice overwrites: two changes are published, but one name is listed
    // and the second content is read back.
    store.writeItem("one", "Default.vellumarkt");
    store.writeItem("two", "Default.vellumarkt");
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(store.itemNames(), QStringList { "Default.vellumarkt" });
    EXPECT_EQ(store.readItem("Default.vellumarkt"), "two");
    EXPECT_EQ(store.itemURL("Default.vellumarkt"),
        QUrl::fromLocalFile(*store.folderPath() + "/Default.vellumarkt"));
    EXPECT_EQ(store.itemURL("Other"), std::nullopt);
    // Only the finished item is left behind.
    EXPECT_EQ(QDir(*store.folderPath()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList { "Default.vellumarkt" });
}

TEST(ApplicationSupportSubdirectory, MissingItemIsNoSuchItem)
{
    ApplicationSupportSubdirectory store("Point Shape Library", uniqueFolderName());
    EXPECT_FALSE(store.itemExists("library.json"));
    expectBlobError([&] { store.readItem("library.json"); }, BlobStorageError::Kind::noSuchItem,
        "Point Shape Library: Missing or damaged item: library.json");
}

TEST(ApplicationSupportSubdirectory, RenameOntoAnExistingItemFailsAndKeepsBoth)
{
    ApplicationSupportSubdirectory store("S", uniqueFolderName());
    store.writeItem("a", "A");
    store.writeItem("b", "B");
    int changes = 0;
    auto s = store.itemsDidChange().subscribe([&](Unit) { ++changes; });
    // The refusal must come before anything is touched: both contents survive and no change is
    // published. Only the base type Error is checked, so the kind and text of this failure stay
    // open.
    EXPECT_THROW(store.renameItem("A", "B"), Error);
    EXPECT_EQ(store.readItem("A"), "a");
    EXPECT_EQ(store.readItem("B"), "b");
    EXPECT_EQ(changes, 0);
    store.renameItem("A", "C");
    EXPECT_EQ(store.itemNames(), (QStringList { "B", "C" }));
    EXPECT_EQ(changes, 1);
}

TEST(ApplicationSupportSubdirectory, DeleteAndTrashRemoveTheItem)
{
    ApplicationSupportSubdirectory store("S", uniqueFolderName());
    store.writeItem("x", "gone");
    store.writeItem("y", "trashed");
    store.deleteItem("gone");
    store.trashItem("trashed");
    EXPECT_TRUE(store.itemNames().isEmpty());
    // Deleting a name that is already gone throws here, whereas InCoreBlobStorage accepts it.
    EXPECT_THROW(store.deleteItem("gone"), Error);
    bool inTrash = false;
    // The trash is found by searching the whole temporary home for the end of its path.
    // QDir::Hidden is needed for the search to enter dot folders, where a trash folder may lie.
    for (QDirIterator it(test::temporaryHome(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
         it.hasNext();)
        if (it.next().endsWith("/Trash/files/trashed"))
            inTrash = true;
    EXPECT_TRUE(inTrash);
}

TEST(ApplicationSupportSubdirectory, UnsafeNamesAreRefusedEverywhere)
{
    ApplicationSupportSubdirectory store("Icons", uniqueFolderName());
    // With this file in place, refusing ".hidden" below is due to the name and not to a missing
    // file.
    writeFile(*store.folderPath() + "/.hidden", "h");
    // Where "../escaped" would land if the name were simply appended to the store's folder, one
    // level up from it.
    const QString outside = ApplicationSupportSubdirectory::applicationSupportFolder() + "/Vellumark/escaped";
    // The name with a NUL is joined from parts, since a NUL inside a plain literal would end the
    // string after "a".
    const QString names[] = { "", ".", "..", "../escaped", "a/b", QString("a") + QChar(0) + "b", ".hidden" };
    for (const QString& name : names) {
        const QString description = "Icons: Not a valid item name: \"" + name + "\"";
        const auto invalid = BlobStorageError::Kind::invalidItemName;
        // The name is checked before the item is looked for: reading "a/b" reports
        // invalidItemName, not noSuchItem. The two queries at the end of the loop do not throw but
        // answer false and nullopt.
        expectBlobError([&] { store.writeItem("x", name); }, invalid, description);
        expectBlobError([&] { store.readItem(name); }, invalid, description);
        expectBlobError([&] { store.deleteItem(name); }, invalid, description);
        expectBlobError([&] { store.trashItem(name); }, invalid, description);
        expectBlobError([&] { store.renameItem(name, "ok"); }, invalid, description);
        EXPECT_FALSE(store.itemExists(name));
        EXPECT_EQ(store.itemURL(name), std::nullopt);
    }
    EXPECT_FALSE(QFile::exists(outside));
    EXPECT_TRUE(store.itemNames().isEmpty()); // hidden files are not listed
}

TEST(ApplicationSupportSubdirectory, FolderThatCannotBeMadeGivesAnUnusableStore)
{
    const QString folder = uniqueFolderName();
    // The parent must exist before writeFile can put a plain file at the path where the store
    // wants its folder.
    QDir().mkpath(ApplicationSupportSubdirectory::applicationSupportFolder() + "/Vellumark");
    writeFile(ApplicationSupportSubdirectory::applicationSupportFolder() + "/Vellumark/" + folder, "a file");
    ApplicationSupportSubdirectory store("Broken Library", folder);
    // The entry logged by the constructor has to be in the buffer before last() is read.
    QvLogBuffer::shared().waitUntilIdle();
    EXPECT_TRUE(QvLogBuffer::shared().orderedEntries().last().message.endsWith(
        "|ERR] can't get app support subdir `" + folder + "`"));
    EXPECT_FALSE(store.usable());
    EXPECT_TRUE(store.itemNames().isEmpty());
    EXPECT_FALSE(store.itemExists("x"));
    EXPECT_EQ(store.itemURL("x"), std::nullopt);
    const auto failed = BlobStorageError::Kind::storageFailed;
    const QString description = "Broken Library: Missing or damaged file storage";
    // A store without its folder reports storageFailed for each of these calls, even for "x",
    // which would otherwise be a missing item.
    expectBlobError([&] { store.readItem("x"); }, failed, description);
    expectBlobError([&] { store.writeItem("d", "x"); }, failed, description);
    expectBlobError([&] { store.deleteItem("x"); }, failed, description);
    expectBlobError([&] { store.trashItem("x"); }, failed, description);
    expectBlobError([&] { store.renameItem("x", "y"); }, failed, description);
}

TEST(BundleResourceDirectory, ReadsItsFolderOfResources)
{
    BundleResourceDirectory store(VELLUMARK_TEST_DATA_DIR "/storage", "BundledTemplates");
    EXPECT_TRUE(store.usable());
    EXPECT_EQ(store.itemNames(), (QStringList { "Default.vellumarkt", "History.vellumarkt" }));
    EXPECT_TRUE(store.itemExists("History.vellumarkt"));
    EXPECT_FALSE(store.itemExists("History"));
    EXPECT_EQ(store.readItem("Default.vellumarkt"), "<timeline version=\"4.2\"/>\n");
    EXPECT_TRUE(store.itemURL("Default.vellumarkt")->isLocalFile());
    expectBlobError([&] { store.readItem("Missing"); }, BlobStorageError::Kind::noSuchItem,
        "BundledTemplates: Missing or damaged item: Missing");
    // Followed as a path, this name leads back to a file that exists, so the answer false shows
    // that names are not resolved as paths.
    EXPECT_FALSE(store.itemExists("../BundledTemplates/Default.vellumarkt"));
    bool completed = false;
    // The stream completes while subscribe is still running: the flag is checked on the very next
    // line, with no waiting in between.
    auto s = store.itemsDidChange().subscribe([](Unit) {}, [&] { completed = true; });
    EXPECT_TRUE(completed);
}

TEST(InCoreBlobStorage, PublishesAfterEveryChangeOfItsItems)
{
    InCoreBlobStorage store;
    int changes = 0;
    auto s = store.itemsDidChange().subscribe([&](Unit) { ++changes; });
    store.writeItem("1", "a");
    store.writeItem("2", "b");
    // Two writes gave two changes; this rename adds one for the replaced item and one for the
    // move, which makes four. The item "b" then holds "1", the content that "a" had.
    store.renameItem("a", "b"); // replaces b; two changes
    EXPECT_EQ(store.items(), (QHash<QString, QByteArray> { { "b", "1" } }));
    EXPECT_EQ(changes, 4);
    store.trashItem("b");
    store.deleteItem("nothing"); // still a change
    EXPECT_EQ(changes, 6);
    EXPECT_EQ(store.trash(), (QHash<QString, QByteArray> { { "b", "1" } }));
    EXPECT_TRUE(store.itemNames().isEmpty());
    expectBlobError([&] { store.readItem("b"); }, BlobStorageError::Kind::noSuchItem,
        "Storage: Missing or damaged item: b");
    // Being unusable outranks a missing item: "b" is still absent, yet the kind changes from
    // noSuchItem to storageFailed. The message uses the name set last.
    store.setUsable(false);
    store.setStoreName("Memory");
    expectBlobError([&] { store.readItem("b"); }, BlobStorageError::Kind::storageFailed,
        "Memory: Missing or damaged file storage");
}

TEST(PermanentlyEmptyBlobStorage, HoldsNothingAndRefusesWrites)
{
    PermanentlyEmptyBlobStorage store("Nowhere");
    EXPECT_TRUE(store.itemNames().isEmpty());
    EXPECT_FALSE(store.itemExists("x"));
    // Writing has a kind of its own, unableToWrite, while reading and renaming report the item as
    // missing, just as a working store would.
    expectBlobError([&] { store.writeItem("d", "x"); }, BlobStorageError::Kind::unableToWrite,
        "Nowhere: Could not create or overwrite: x");
    expectBlobError([&] { store.readItem("x"); }, BlobStorageError::Kind::noSuchItem,
        "Nowhere: Missing or damaged item: x");
    expectBlobError([&] { store.renameItem("x", "y"); }, BlobStorageError::Kind::noSuchItem,
        "Nowhere: Missing or damaged item: x");
}

TEST(SingleHardcodedBlob, FindsItsOneItemByExactName)
{
    SingleHardcodedBlob store("Item", "bytes");
    EXPECT_EQ(store.itemNames(), QStringList { "Item" });
    EXPECT_EQ(store.readItem("Item"), "bytes");
    // The lookup is case-sensitive, unlike the text searches of this library.
    EXPECT_FALSE(store.itemExists("item"));
    expectBlobError([&] { store.readItem("item"); }, BlobStorageError::Kind::noSuchItem,
        "built-in: Missing or damaged item: item");
}

} // namespace
} // namespace vellumark
