/*
 * Checks how the user's own icons are kept: a catalogue, library.json, next to shape files named
 * by their content. An edit is an operation that changes the set passed in, brings the store up to
 * date and returns its inverse, which several tests apply to prove undo. Tests compare the set in
 * memory with the catalogue and the files, and a second UserIconStorage over the same store plays
 * the part of a relaunch. Stores in memory that refuse certain calls bring about the failures. Log
 * lines are counted before and after a step, so lines from earlier steps do not matter.
 */
#include <VellumarkCore/icons/LeftOutPictures.h>
#include <VellumarkCore/icons/UserIconStorage.h>

#include <ReZerere/bundle/QvBundleInfo.h>
#include <ReZerere/storage/BlobStorageError.h>
#include <ReZerere/storage/InCoreBlobStorage.h>
#include <ReZerereImages/VectorImage.h>

#include "IconTestSupport.h"
#include "support/CaseNames.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using test::timesLogged;
using test::userIcon;
using Op = UserIconEditOp;

// GoogleTest makes a new fixture for each test, and with it a new scratch folder. The order of the
// members matters: storage and folder are initialised from store, so store has to be declared
// first.
class UserIconStorageTest : public ::testing::Test {
protected:
    std::shared_ptr<ApplicationSupportSubdirectory> store = test::scratchStore();
    UserIconStorage storage { store, ImageCache::shared() };
    QString folder = *store->folderPath();

    QString path(const QString& name) const { return folder + u'/' + name; }

    // Reads the file anew on each call, so it shows what was written last. A missing file reads as
    // empty bytes, which makes parse() throw and the test fail.
    nlohmann::json catalog() const
    {
        return nlohmann::json::parse(test::readFile(path(QStringLiteral("library.json"))).toStdString());
    }

    // The catalogue's (id, title) pairs, checking that "order" counts up.
    QStringList catalogEntries() const
    {
        QStringList entries;
        int order = 0;
        // Held in a variable because the loop walks an array inside it; before C++23, looping over
        // catalog()["shapes"] directly would leave the array destroyed before the first pass.
        // Being const, it also needs the key to exist.
        const nlohmann::json written = catalog();
        for (const auto& entry : written["shapes"]) {
            EXPECT_EQ(entry["order"].get<int>(), order++);
            // Looking for each shape file here means that a test comparing titles also checks the
            // catalogue against the folder.
            EXPECT_TRUE(QFile::exists(path(QString::fromStdString(entry["shapeFile"].get<std::string>()))));
            entries.append(QString::fromStdString(entry["title"].get<std::string>()));
        }
        return entries;
    }

    static QStringList titles(const IconSet& set)
    {
        QStringList result;
        for (const PointIcon& icon : set.entries)
            result.append(icon.title);
        return result;
    }

    // A set of icons "A", "B", … stored in the folder.
    IconSet storedSet(int count)
    {
        IconSet set = UserIconStorage::emptyIconSet();
        QList<Op::PositionedIcon> icons;
        // Pictures count up from 100, clear of the numbers up to 60 that the tests use for their
        // own icons. Identifiers come from the content, so a shared number would make an icon a
        // duplicate. Position -1 appends, which keeps the titles in alphabetical order.
        for (int i = 0; i < count; ++i)
            icons.append({ userIcon(100 + i, QString(QChar(u'A' + i))), -1 });
        storage.applyInsert(icons, set);
        return set;
    }

    // Writes one SVG file per name into a folder apart from the library, with pictures counting
    // up: three names from 20 give pictures 20, 21 and 22. Batches for the same set need separate
    // ranges, since a picture already there is not imported again.
    QList<QUrl> svgFiles(const QStringList& names, int firstPicture)
    {
        const QString files = test::makeScratchFolder(QStringLiteral("svg"));
        QList<QUrl> urls;
        for (const QString& name : names) {
            test::writeFile(files + u'/' + name, test::svgBytes(firstPicture++));
            urls.append(QUrl::fromLocalFile(files + u'/' + name));
        }
        return urls;
    }
};

TEST_F(UserIconStorageTest, StartsAnEmptyLibraryWhenThereIsNone)
{
    const IconSet set = storage.loadIconSet();
    EXPECT_EQ(set, UserIconStorage::emptyIconSet());
    EXPECT_EQ(set.id, QStringLiteral("<user>"));
    EXPECT_EQ(set.title, QStringLiteral("My Icons"));
    EXPECT_TRUE(set.userCanEditIcons);
    EXPECT_FALSE(set.isInstallableIconPack);
    // Loading from an empty folder also writes an empty catalogue. The bytes are compared exactly,
    // including the indentation and the absence of a final line feed.
    EXPECT_EQ(test::readFile(path(QStringLiteral("library.json"))),
        QByteArray("{\n  \"appVersion\": \"") + QvBundleProperties::fullVersionString().toUtf8()
            + "\",\n  \"shapes\": []\n}");
}

TEST_F(UserIconStorageTest, WritesTheCatalogueKeysInOrderAndReadsItBack)
{
    IconSet set = storedSet(2);
    const QByteArray written = test::readFile(path(QStringLiteral("library.json")));
    const QString firstFile = set.entries.at(0).shape->id().name;
    const QByteArray file = firstFile.toUtf8();
    // Compared as raw text because nlohmann::json sorts the keys of a parsed object by name, which
    // would hide the order in which they were written.
    const QByteArray firstEntry = QByteArray("{\n      \"id\": \"") + file
        + "\",\n      \"title\": \"A\",\n      \"order\": 0,\n      \"shapeFile\": \"" + file + "\"\n    }";
    EXPECT_TRUE(written.contains(firstEntry)) << written.toStdString();
    EXPECT_EQ(catalogEntries(), (QStringList { QStringLiteral("A"), QStringLiteral("B") }));

    // A separate storage object has only the store to go by, so this set comes from the files.
    const IconSet loaded = UserIconStorage(store, ImageCache::shared()).loadIconSet();
    EXPECT_EQ(loaded, set);
    // Sets compare equal whatever the titles of their icons, so the titles need a check of their
    // own.
    EXPECT_EQ(titles(loaded), titles(set));
    EXPECT_EQ(loaded.entries.at(0).id, PointIconID::notInIconPack(firstFile));
}

TEST_F(UserIconStorageTest, MovesADamagedCatalogueAsideWithoutOverwritingAnEarlierOne)
{
    // Four kinds of damage: no JSON at all, no "shapes" key, an "order" given as text, and an
    // extra key nested 100000 arrays deep. The last has to be handled as a damaged file like the
    // others and must not exhaust the stack.
    const QList<QByteArray> damaged { "not json", "{\"appVersion\": \"1\"}",
        "{\"appVersion\": \"1\", \"shapes\": [{\"id\": \"a\", \"title\": \"A\", \"order\": \"0\", "
        "\"shapeFile\": \"a.svg\"}]}",
        "{\"appVersion\": \"1\", \"shapes\": [], \"x\": " + QByteArray("[").repeated(100000)
            + QByteArray("]").repeated(100000) + "}" };
    // The first backup has no number and the second gets -2. Each round must find the next free
    // name, as the earlier backups are still in the folder.
    const QStringList backups { QStringLiteral("library.json.bad"), QStringLiteral("library.json.bad-2"),
        QStringLiteral("library.json.bad-3"), QStringLiteral("library.json.bad-4") };
    for (qsizetype i = 0; i < damaged.size(); ++i) {
        test::writeFile(path(QStringLiteral("library.json")), damaged.at(i));
        const QString line
            = QStringLiteral("|ERR] failed to load library.json; moved it to ") + backups.at(i);
        const int before = timesLogged(line);
        QList<LeftOutPicture> leftOut;
        EXPECT_EQ(storage.loadIconSet(&leftOut), UserIconStorage::emptyIconSet());
        EXPECT_EQ(timesLogged(line), before + 1);
        const QList<LeftOutPicture> said { { QStringLiteral("library.json"),
            QStringLiteral("The list of your icons could not be read, so My Icons is empty. The file was "
                           "kept as “%1”.")
                .arg(backups.at(i)) } };
        EXPECT_EQ(leftOut, said);
        // Unlike a load that finds no catalogue, this one does not put an empty catalogue in place
        // of the file it moved.
        EXPECT_FALSE(QFile::exists(path(QStringLiteral("library.json"))));
        // Goes through all backups made so far, so that a later round overwriting an earlier one
        // would be noticed.
        for (qsizetype j = 0; j <= i; ++j)
            EXPECT_EQ(test::readFile(path(backups.at(j))), damaged.at(j));
    }
    IconSet set = UserIconStorage::emptyIconSet();
    // Renaming an icon that is not in the set is no edit, so it must not write a catalogue. The
    // insert after it is the first step that does.
    storage.applyRename(PointIconID::notInIconPack(QStringLiteral("x")), QStringLiteral("y"), set);
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("library.json"))));
    storage.applyInsert({ { userIcon(1, QStringLiteral("One")), 0 } }, set);
    EXPECT_EQ(catalogEntries(), QStringList { QStringLiteral("One") });
}

// A store whose items cannot be renamed, as a folder that cannot be written.
class UnrenamableStore : public InCoreBlobStorage {
public:
    // Throws before anything is changed, so the item stays under its old name with its old bytes.
    void renameItem(const QString& oldName, const QString&) override
    {
        throw BlobStorageError::unableToWrite(oldName, storeName());
    }
};

TEST_F(UserIconStorageTest, ADamagedCatalogueThatCannotBeMovedAsideIsSaidSo)
{
    const auto unrenamable = std::make_shared<UnrenamableStore>();
    unrenamable->writeItem("not json", QStringLiteral("library.json"));
    QList<LeftOutPicture> leftOut;
    EXPECT_EQ(UserIconStorage(unrenamable, ImageCache::shared()).loadIconSet(&leftOut),
        UserIconStorage::emptyIconSet());
    // Must stop the test on a wrong size, because the next lines read the first element.
    ASSERT_EQ(leftOut.size(), 1);
    EXPECT_EQ(leftOut.at(0).name, QStringLiteral("library.json"));
    // Only the beginning is compared; after the colon comes the text of the store's own error.
    EXPECT_TRUE(leftOut.at(0).reason.startsWith(QStringLiteral(
        "The list of your icons could not be read, so My Icons is empty. It could not be moved aside: ")))
        << leftOut.at(0).reason.toStdString();
    // When the file cannot be moved aside, its bytes have to remain where they are, for it is then
    // the only copy.
    EXPECT_EQ(unrenamable->items().value(QStringLiteral("library.json")), QByteArray("not json"));

    // A readable catalogue leaves nothing out.
    storedSet(2);
    // This load goes through the fixture's own store, and the list is emptied first so that it
    // speaks for this load alone.
    leftOut.clear();
    EXPECT_EQ(titles(storage.loadIconSet(&leftOut)), (QStringList { QStringLiteral("A"), QStringLiteral("B") }));
    EXPECT_TRUE(leftOut.isEmpty());
}

TEST_F(UserIconStorageTest, SkipsEntriesThatCannotBeLoadedAndForgetsThemOnTheNextWrite)
{
    // The damaged library is copied into the scratch folder because the rename further down
    // rewrites the catalogue.
    const QDir fixture(test::testDataPath(QStringLiteral("icons/damaged-library")));
    for (const QString& name : fixture.entryList(QDir::Files))
        test::writeFile(path(name), test::readFile(fixture.filePath(name)));
    // The catalogue names this file by a path that leaves the folder.
    test::writeFile(folder + QStringLiteral("/../outside.svg"), test::svgBytes(9));

    // The four lines are counted before the load, and each count has to be exactly one higher
    // after it.
    const int missing = timesLogged(QStringLiteral(
        "|ERR] failed to load gone.svg: Point Shape Library: Missing or damaged item: gone.svg; skipping"));
    const int notAPicture = timesLogged(QStringLiteral("|ERR] failed to process notes.txt; skipping"));
    const int outside
        = timesLogged(QStringLiteral("|ERR] failed to load ../outside.svg: Point Shape Library: Not a valid "
                                     "item name: \"../outside.svg\"; skipping"));
    const int duplicate = timesLogged(QStringLiteral(
        "|ERR] found duplicate point icon ID; skipping (notInIconPack(\"leaf\"): Second Leaf)"));

    QList<LeftOutPicture> leftOut;
    IconSet set = storage.loadIconSet(&leftOut);
    // Four of the five entries drop out, and the duplicate is the second one met, so "Leaf" stays
    // and "Second Leaf" goes.
    ASSERT_EQ(titles(set), QStringList { QStringLiteral("Leaf") });
    EXPECT_EQ(set.entries.at(0).id, PointIconID::notInIconPack(QStringLiteral("leaf")));
    // A loaded picture keeps the name of its file. It is not given a content name, and so the
    // write below still refers to leaf.svg.
    EXPECT_EQ(set.entries.at(0).shape->id(), ImageID(QStringLiteral("leaf.svg"), false));
    EXPECT_EQ(timesLogged(QStringLiteral("|ERR] failed to load gone.svg: Point Shape Library: Missing or "
                                         "damaged item: gone.svg; skipping")),
        missing + 1);
    EXPECT_EQ(timesLogged(QStringLiteral("|ERR] failed to process notes.txt; skipping")), notAPicture + 1);
    EXPECT_EQ(timesLogged(QStringLiteral("|ERR] failed to load ../outside.svg: Point Shape Library: Not a "
                                         "valid item name: \"../outside.svg\"; skipping")),
        outside + 1);
    EXPECT_EQ(timesLogged(QStringLiteral(
                  "|ERR] found duplicate point icon ID; skipping (notInIconPack(\"leaf\"): Second Leaf)")),
        duplicate + 1);
    // The pictures that could not be read are named by their titles, with
    // why; a duplicate is no unreadable picture.
    EXPECT_EQ(leftOut,
        (QList<LeftOutPicture> {
            { QStringLiteral("Gone"), QStringLiteral("Its file “gone.svg” is missing.") },
            { QStringLiteral("Text"),
                QStringLiteral("Its file “notes.txt” is not a picture that can be read.") },
            { QStringLiteral("Outside"),
                QStringLiteral(
                    "Its file “../outside.svg” could not be read: Point Shape Library: Not a valid "
                    "item name: \"../outside.svg\"") } }));

    // Loading leaves the catalogue alone; the next write keeps only what loaded.
    EXPECT_EQ(catalog()["shapes"].size(), 5U);
    // Any edit that writes the catalogue would do here; it is written from the set in memory,
    // which no longer holds the skipped entries.
    storage.applyRename(set.entries.at(0).id, QStringLiteral("Green Leaf"), set);
    EXPECT_EQ(catalogEntries(), QStringList { QStringLiteral("Green Leaf") });
    EXPECT_EQ(catalog()["shapes"][0]["shapeFile"], "leaf.svg");
}

TEST_F(UserIconStorageTest, InsertsAtPositionsAndAppendsPastTheEnd)
{
    IconSet set = storedSet(2);
    const PointIcon c = userIcon(1, QStringLiteral("C"));
    const PointIcon d = userIcon(2, QStringLiteral("D"));
    const PointIcon e = userIcon(3, QStringLiteral("E"));
    // Taken in the order -1, 0, 2, the list goes from A B to A B D, then E A B D, then E A C B D.
    const Op inverse = storage.applyInsert({ { c, 2 }, { d, -1 }, { e, 0 } }, set);
    // Sorted by position first: D appends, E goes to the front, C before B.
    EXPECT_EQ(titles(set),
        (QStringList { QStringLiteral("E"), QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("B"),
            QStringLiteral("D") }));
    // The identifiers are listed in the order in which the icons went in, not in the order of the
    // call.
    EXPECT_EQ(inverse, Op::delete_({ d.id, e.id, c.id }));
    EXPECT_EQ(catalogEntries(), titles(set));

    const QString line = QStringLiteral("|LOG] tried to add a duplicate icon ID: ") + c.id.debugDescription();
    const int before = timesLogged(line);
    // A duplicate is no error: it is logged and skipped, and the inverse deletes nothing, so
    // undoing this edit cannot remove the C that was there before.
    EXPECT_EQ(storage.applyInsert({ { c, 0 } }, set), Op::delete_({}));
    EXPECT_EQ(timesLogged(line), before + 1);
    EXPECT_EQ(set.count(), 5);
}

// Each pair goes in at its position in the list as it stands after the pairs
// before it, so equal positions end up in reverse order.
TEST_F(UserIconStorageTest, InsertsEqualAndGrowingPositionsOneAfterAnother)
{
    IconSet set = storedSet(3); // A B C
    const PointIcon x = userIcon(1, QStringLiteral("X"));
    const PointIcon y = userIcon(2, QStringLiteral("Y"));
    const PointIcon z = userIcon(3, QStringLiteral("Z"));
    const PointIcon w = userIcon(4, QStringLiteral("W"));
    const PointIcon v = userIcon(5, QStringLiteral("V"));
    // Sorting by position has to leave equal positions in the order given. Were Y placed before X,
    // the list would begin A X Z Y.
    storage.applyInsert({ { x, 1 }, { y, 1 }, { z, 2 }, { w, 6 }, { v, 6 } }, set);
    // A X B C, A Y X B C, A Y Z X B C, then W at 6 appends and V at 6 goes before it.
    EXPECT_EQ(titles(set),
        (QStringList { QStringLiteral("A"), QStringLiteral("Y"), QStringLiteral("Z"), QStringLiteral("X"),
            QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("V"), QStringLiteral("W") }));
    EXPECT_EQ(catalogEntries(), titles(set));
}

TEST_F(UserIconStorageTest, ShowsButNeverStoresIconsOfPacks)
{
    IconSet set = storedSet(1);
    const PointIcon fromPack { PointIconID::inIconPack(QStringLiteral("my.icons"), QStringLiteral("leaf")),
        QStringLiteral("Leaf"), test::picture(7) };
    // The pack's icon takes position 0 in the set but gets no catalogue entry. "A" is then second
    // in the set and still has "order" 0 in the file, as catalogEntries() checks: the number
    // counts stored icons, not places in the set.
    storage.applyInsert({ { fromPack, 0 } }, set);
    EXPECT_EQ(titles(set), (QStringList { QStringLiteral("Leaf"), QStringLiteral("A") }));
    EXPECT_EQ(catalogEntries(), QStringList { QStringLiteral("A") });
}

TEST_F(UserIconStorageTest, NamesShapeFilesByTheirContentWhateverNameThePictureCameWith)
{
    IconSet set = UserIconStorage::emptyIconSet();
    const QByteArray bytes = test::svgBytes(11);
    const QString contentName = VectorImage::makeID(bytes).name;
    // An explicit identifier gives the picture a name that, used as a file name, would lead out of
    // the folder. The next one would make a hidden file.
    const auto escaping
        = ImageCache::shared()->loadImage(bytes, ImageID(QStringLiteral("../escape.svg"), false));
    const auto hidden
        = ImageCache::shared()->loadImage(test::svgBytes(12), ImageID(QStringLiteral(".hidden"), false));
    const int containerPathWarnings
        = timesLogged(QStringLiteral("|SNO] tried to find container path for internal-only image name"));

    storage.applyInsert(
        { { { PointIconID::notInIconPack(QStringLiteral("pasted")), QStringLiteral("Pasted"), escaping },
              -1 },
            { { PointIconID::notInIconPack(QStringLiteral("hidden")), QStringLiteral("Hidden"), hidden },
                -1 },
            { { PointIconID::notInIconPack(QStringLiteral("diamond")), QStringLiteral("Diamond"),
                  VectorImage::diamond() },
                -1 } },
        set);

    ASSERT_EQ(set.count(), 3);
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/../escape.svg")));
    EXPECT_EQ(test::readFile(path(contentName)), bytes);
    // The set in memory receives the picture under its content name as well, so that it agrees
    // with the catalogue.
    EXPECT_EQ(set.entries.at(0).shape->id(), ImageID(contentName, false));
    EXPECT_EQ(catalog()["shapes"][0]["shapeFile"], contentName.toStdString());
    EXPECT_EQ(set.entries.at(1).shape->id(), VectorImage::makeID(test::svgBytes(12)));
    // A picture that belongs to the program is saved as a file of its own, named by its SVG data
    // like any other.
    EXPECT_EQ(set.entries.at(2).shape->id(), VectorImage::makeID(VectorImage::diamondSVGData()));
    EXPECT_EQ(timesLogged(QStringLiteral("|SNO] tried to find container path for internal-only image name")),
        containerPathWarnings);
    // Hidden files are listed too, since otherwise a file named .hidden would escape the count.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 4); // three shapes and the catalogue

    // The identifiers stay as given; a relaunch finds all three.
    EXPECT_EQ(UserIconStorage(store, ImageCache::shared()).loadIconSet(), set);
}

TEST_F(UserIconStorageTest, ImportsBatchesToTheFrontInReverseOrderAndEachPictureOnce)
{
    IconSet set = storedSet(1);
    const QList<QUrl> urls = svgFiles(
        { QStringLiteral("rocket.svg"), QStringLiteral("moon.v2.svg"), QStringLiteral(".svg") }, 20);
    const Op inverse = storage.apply(Op::import(urls, 0), set);
    // From position 0 each picture goes in front of the one before it, so the last file ends up
    // first. Titles are file names without the last extension: "moon.v2.svg" gives "moon.v2", and
    // ".svg" leaves nothing, so the title is "Custom Shape".
    EXPECT_EQ(titles(set),
        (QStringList { QStringLiteral("Custom Shape"), QStringLiteral("moon.v2"), QStringLiteral("rocket"),
            QStringLiteral("A") }));
    // The identifier is the content name of the picture, whatever the file was called. This is
    // what lets the same picture be recognised on a second import.
    EXPECT_EQ(set.entries.at(2).id, PointIconID::notInIconPack(VectorImage::makeID(test::svgBytes(20)).name));
    EXPECT_EQ(std::get<Op::Delete>(inverse.value).ids.size(), 3);

    const int logged = test::totalLogged();
    // Importing a picture that is already there is skipped without a log line, unlike inserting a
    // duplicate icon, and again the inverse has nothing to delete.
    EXPECT_EQ(
        storage.apply(Op::importLoaded({ { urls.at(0), test::svgBytes(20) } }, 0), set), Op::delete_({}));
    EXPECT_EQ(set.count(), 4);
    EXPECT_EQ(test::totalLogged(), logged);

    // From a negative start every icon is appended, in order.
    const QList<QUrl> more = svgFiles({ QStringLiteral("x.svg"), QStringLiteral("y.svg") }, 30);
    storage.apply(Op::import(more, -1), set);
    // One stored icon and three imported ones come before these two, so the new entries start at
    // index 4.
    EXPECT_EQ(titles(set).mid(4), (QStringList { QStringLiteral("x"), QStringLiteral("y") }));
    // From 2, the batch keeps its order.
    const QList<QUrl> evenMore = svgFiles({ QStringLiteral("p.svg"), QStringLiteral("q.svg") }, 40);
    storage.apply(Op::import(evenMore, 2), set);
    EXPECT_EQ(titles(set).mid(2, 2), (QStringList { QStringLiteral("p"), QStringLiteral("q") }));
    EXPECT_EQ(catalogEntries(), titles(set));
}

TEST_F(UserIconStorageTest, ImportingAnUnreadableFileChangesNothing)
{
    IconSet set = storedSet(1);
    const IconSet before = set;
    QList<QUrl> urls = svgFiles({ QStringLiteral("fine.svg") }, 50);
    urls.append(QUrl::fromLocalFile(test::makeScratchFolder() + QStringLiteral("/missing.svg")));
    // The readable file comes first in the batch. Were icons added while files are still being
    // read, "fine" would already be in the set when the missing file throws.
    EXPECT_THROW(storage.apply(Op::import(urls, 0), set), Error);
    EXPECT_EQ(set, before);
    EXPECT_EQ(catalogEntries(), QStringList { QStringLiteral("A") });

    // Data that is no picture is logged and skipped.
    const QString line = QStringLiteral("|ERR] failed to import image data from /somewhere/notes.txt");
    const int logged = timesLogged(line);
    QList<LeftOutPicture> leftOut;
    // The bytes are passed in along with the URL, so no file has to exist at that path. It serves
    // for the log line and, by its last part, for the name in the list.
    storage.apply(
        Op::importLoaded({ { QUrl::fromLocalFile(QStringLiteral("/somewhere/notes.txt")), "notes" } }, 0),
        set, &leftOut);
    EXPECT_EQ(timesLogged(line), logged + 1);
    EXPECT_EQ(set, before);
    EXPECT_EQ(leftOut,
        (QList<LeftOutPicture> {
            { QStringLiteral("notes.txt"), QStringLiteral("It is not a picture that can be read.") } }));
}

TEST_F(UserIconStorageTest, RenamesAndLeavesTheCatalogueAloneForAnAbsentIcon)
{
    IconSet set = storedSet(2);
    int writes = 0;
    // Counts the store's change notices, so zero shows that nothing was written at all, not merely
    // that the content came out the same.
    const Subscription counting = store->itemsDidChange().subscribe([&](const Unit&) { ++writes; });
    EXPECT_EQ(
        storage.applyRename(PointIconID::notInIconPack(QStringLiteral("absent")), QStringLiteral("X"), set),
        Op::nop());
    EXPECT_EQ(writes, 0);

    const PointIconID b = set.entries.at(1).id;
    // The inverse carries the title the icon had before. An empty title is accepted and stored as
    // it is.
    EXPECT_EQ(storage.apply(Op::rename(b, QString()), set), Op::rename(b, QStringLiteral("B")));
    EXPECT_EQ(titles(set), (QStringList { QStringLiteral("A"), QString() }));
    EXPECT_EQ(catalogEntries(), titles(set));
}

// A placement is the index an icon has now, followed by the index it has in the finished list. The
// result spells the titles after the move, starting from ABCDE.
struct StorageMoveCase {
    const char* name;
    QList<Op::Placement> moves;
    const char* result;
    QList<Op::Placement> inverse;
};

void PrintTo(const StorageMoveCase& c, std::ostream* out)
{
    *out << c.name;
}

// Takes the scratch folder and helpers from the ordinary fixture and only adds the case parameter.
class UserIconMoves : public UserIconStorageTest, public ::testing::WithParamInterface<StorageMoveCase> { };

TEST_P(UserIconMoves, PlaceIconsAtTheirTargetsAndUndo)
{
    IconSet set = storedSet(5);
    const IconSet original = set;
    const Op inverse = storage.applyMove(GetParam().moves, set);
    EXPECT_EQ(titles(set).join(QString()), QString::fromLatin1(GetParam().result));
    // Each placement that was carried out comes back with its two numbers exchanged, in the same
    // order.
    EXPECT_EQ(inverse, Op::move(GetParam().inverse));
    EXPECT_EQ(catalogEntries(), titles(set));
    storage.apply(inverse, set);
    EXPECT_EQ(titles(set), titles(original));
}

// Targets refer to the finished list, not to steps on the way: for { 0, 2 } and { 4, 3 }, A and E
// leave BCD, A at 2 gives BCAD and E at 3 gives BCAED. A placement whose source or target lies
// outside 0 to 4 is dropped from both the move and its inverse, and the others still run. One that
// stays in place is kept in the inverse.
INSTANTIATE_TEST_SUITE_P(Cases, UserIconMoves,
    ::testing::Values(StorageMoveCase { "one_up", { { 4, 1 } }, "AEBCD", { { 1, 4 } } },
        StorageMoveCase { "one_down", { { 0, 2 } }, "BCADE", { { 2, 0 } } },
        StorageMoveCase { "in_place", { { 2, 2 } }, "ABCDE", { { 2, 2 } } },
        StorageMoveCase { "a_block", { { 0, 2 }, { 4, 3 } }, "BCAED", { { 2, 0 }, { 3, 4 } } },
        StorageMoveCase { "out_of_range_dropped", { { 1, 5 }, { -1, 0 }, { 3, 0 } }, "DABCE", { { 0, 3 } } }),
    test::PrintedName());

TEST_F(UserIconStorageTest, DeletesAndPutsIconsBackWhereTheyWere)
{
    IconSet set = storedSet(5);
    const IconSet original = set;
    // The path is worked out now, because the icon is gone from the set after the deletion.
    const QString bFile = path(set.entries.at(1).shape->id().name);
    const Op inverse = storage.apply(Op::delete_({ set.entries.at(3).id, set.entries.at(1).id }), set);
    EXPECT_EQ(titles(set), (QStringList { QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("E") }));
    EXPECT_FALSE(QFile::exists(bFile));
    // The positions are those in the list before anything was deleted, in the order the
    // identifiers were given.
    EXPECT_EQ(inverse, Op::insert({ { original.entries.at(3), 3 }, { original.entries.at(1), 1 } }));
    EXPECT_EQ(catalogEntries(), titles(set));

    // Insertion sorts by position, so B goes back first: A C E becomes A B C E, and D at 3
    // completes A B C D E. In the opposite order D would go in at 3 of A C E, and B would then
    // push it to 4. The new inverse lists B before D for the same reason.
    EXPECT_EQ(
        storage.apply(inverse, set), Op::delete_({ original.entries.at(1).id, original.entries.at(3).id }));
    EXPECT_EQ(set, original);
    EXPECT_EQ(titles(set), titles(original));
    // The deletion removed the file, so undo has to write it again from the picture that the
    // inverse operation holds.
    EXPECT_TRUE(QFile::exists(bFile));
    EXPECT_EQ(UserIconStorage(store, ImageCache::shared()).loadIconSet(), original);
}

TEST_F(UserIconStorageTest, KeepsAShapeFileThatAnotherIconStillUses)
{
    IconSet set = UserIconStorage::emptyIconSet();
    const auto shape = test::picture(60);
    const PointIcon first { PointIconID::notInIconPack(QStringLiteral("first")), QStringLiteral("First"),
        shape };
    const PointIcon second { PointIconID::notInIconPack(QStringLiteral("second")), QStringLiteral("Second"),
        shape };
    // Both icons have the same picture and therefore the same content name, so the two entries
    // refer to a single file.
    storage.applyInsert({ { first, -1 }, { second, -1 } }, set);
    const QString file = path(shape->id().name);

    const Op undoFirst = storage.apply(Op::delete_({ first.id }), set);
    // The file may go only when no remaining icon refers to it; removing it here would lose
    // "Second" on the next load.
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_EQ(titles(UserIconStorage(store, ImageCache::shared()).loadIconSet()),
        QStringList { QStringLiteral("Second") });

    const Op undoSecond = storage.apply(Op::delete_({ second.id }), set);
    EXPECT_FALSE(QFile::exists(file));
    // Undone in reverse order. Each icon was at index 0 when it was deleted, so putting "First"
    // back last restores it in front of "Second".
    storage.apply(undoSecond, set);
    storage.apply(undoFirst, set);
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_EQ(titles(UserIconStorage(store, ImageCache::shared()).loadIconSet()),
        (QStringList { QStringLiteral("First"), QStringLiteral("Second") }));

    // Deleting both at once removes the file once, without a failure.
    const int failures = timesLogged(QStringLiteral("|ERR] could not delete"));
    storage.apply(Op::delete_({ first.id, second.id }), set);
    EXPECT_TRUE(set.isEmpty());
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_EQ(timesLogged(QStringLiteral("|ERR] could not delete")), failures);
}

TEST_F(UserIconStorageTest, KeepsAnIconWhoseFileCannotBeDeleted)
{
    IconSet set = storedSet(2);
    // Taking the file away behind the storage's back makes its own attempt to delete it fail.
    QFile::remove(path(set.entries.at(0).shape->id().name));
    // Only the start of the line is fixed; the reason after the colon comes from the failed
    // deletion. An entry can stand for several occurrences, so the loops add up counts instead of
    // counting entries.
    const QString line = QStringLiteral("|ERR] could not delete ") + set.entries.at(0).id.stringValue()
        + QStringLiteral(": ");
    int before = 0;
    for (const auto& entry : test::loggedEntries())
        if (entry.message.contains(line))
            before += entry.count;
    const Op inverse = storage.apply(Op::delete_({ set.entries.at(0).id, set.entries.at(1).id }), set);
    // One failed deletion does not stop the others: A stays, B goes, and the inverse holds only B,
    // so undo cannot insert an icon that never left.
    EXPECT_EQ(titles(set), QStringList { QStringLiteral("A") });
    EXPECT_EQ(std::get<Op::Insert>(inverse.value).icons.size(), 1);
    int after = 0;
    for (const auto& entry : test::loggedEntries())
        if (entry.message.contains(line))
            after += entry.count;
    EXPECT_EQ(after, before + 1);
}

// A store whose catalogue writes fail.
class UnwritableStorageCatalog : public InCoreBlobStorage {
public:
    // Refuses the catalogue alone. Shape files are still stored, so an edit fails only after its
    // picture has been saved.
    void writeItem(const QByteArray& data, const QString& name) override
    {
        if (name == UserIconStorage::catalogName)
            throw Error(QStringLiteral("test"), 1, QStringLiteral("disk full"));
        InCoreBlobStorage::writeItem(data, name);
    }
};

TEST(UserIconStorageFailures, ACatalogueWriteFailureEndsTheEditKeepingWhatWasDone)
{
    auto store = std::make_shared<UnwritableStorageCatalog>();
    const UserIconStorage storage(store, ImageCache::shared());
    // A load from an empty store tries to write an empty catalogue. That failure must not reach
    // the caller, who still gets the empty set.
    EXPECT_EQ(storage.loadIconSet(), UserIconStorage::emptyIconSet());
    IconSet set = UserIconStorage::emptyIconSet();
    try {
        storage.apply(Op::insert({ { userIcon(1, QStringLiteral("One")), 0 } }), set);
        // Reached only if nothing was thrown; FAIL() records the failure and returns from the
        // test.
        FAIL() << "the edit should have failed";
    } catch (const Error& error) {
        EXPECT_EQ(error.localizedDescription(), QStringLiteral("disk full"));
    }
    // The edit is not rolled back: the icon stays in the set and its shape file in the store,
    // though the catalogue was never written.
    EXPECT_EQ(set.count(), 1);
    EXPECT_EQ(store->items().size(), 1);
    // An operation that does nothing writes nothing, so it succeeds even with this store.
    EXPECT_EQ(storage.apply(Op::nop(), set), Op::nop());
}

// A store that cannot take the shape file of one picture.
class StorageRefusingOneShape : public InCoreBlobStorage {
public:
    // The name of the one item to refuse, to be set before the edit that should fail.
    QString refused;
    void writeItem(const QByteArray& data, const QString& name) override
    {
        if (name == refused)
            throw Error(QStringLiteral("test"), 1, QStringLiteral("disk full"));
        InCoreBlobStorage::writeItem(data, name);
    }
};

TEST(UserIconStorageFailures, AnImportedPictureThatCannotBeSavedIsLeftOutAndNamed)
{
    auto store = std::make_shared<StorageRefusingOneShape>();
    const UserIconStorage storage(store, ImageCache::shared());
    // Shape files are named by content, so this picture, made from the same bytes as the second
    // import below, gives the very name that import will write to.
    store->refused = test::picture(2)->id().containerPath();
    IconSet set = UserIconStorage::emptyIconSet();
    QList<LeftOutPicture> leftOut;
    const Op inverse = storage.apply(
        Op::importLoaded({ { QUrl::fromLocalFile(QStringLiteral("/in/one.svg")), test::svgBytes(1) },
                             { QUrl::fromLocalFile(QStringLiteral("/in/two.svg")), test::svgBytes(2) } },
            -1),
        set, &leftOut);
    // A shape that cannot be saved costs only its own icon and the import carries on, whereas a
    // failed catalogue write ends the whole edit.
    EXPECT_EQ(test::iconTitles(set), QStringList { QStringLiteral("one") });
    EXPECT_EQ(std::get<Op::Delete>(inverse.value).ids.size(), 1);
    // Named by its title, without the extension, whereas data that is no picture is listed under
    // its full file name.
    EXPECT_EQ(leftOut,
        (QList<LeftOutPicture> {
            { QStringLiteral("two"), QStringLiteral("It could not be saved: disk full") } }));
}

TEST(UserIconStorageFailures, AnUnusableStoreWritesNoCatalogue)
{
    auto store = std::make_shared<InCoreBlobStorage>();
    // An unusable store is no failure to report: loading gives the empty set and writing the
    // catalogue quietly does nothing, so no item appears.
    store->setUsable(false);
    const UserIconStorage storage(store, ImageCache::shared());
    EXPECT_EQ(storage.loadIconSet(), UserIconStorage::emptyIconSet());
    IconSet set = UserIconStorage::emptyIconSet();
    EXPECT_NO_THROW(storage.writeCatalog(set));
    EXPECT_FALSE(store->itemExists(UserIconStorage::catalogName));
}

} // namespace
} // namespace vellumark
