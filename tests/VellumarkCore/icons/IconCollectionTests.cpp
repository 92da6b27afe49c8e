/*
 * Exercises an icon collection made of the built-in set, the user's own icons and installed icon
 * packs, with both kinds of icon data kept in stores the tests can write to directly. Packs are
 * built as JSON bytes and either placed in the store before a collection reads it or installed
 * through the collection. A collection made without a queue has its results ready when a call
 * returns; one made with a queue needs the main event loop to run until its job count is 0. Many
 * tests then make a second collection over the same stores to see what was really saved. Checks on
 * the log compare counts taken before and after a call, so equal lines from earlier tests do no
 * harm.
 */
#include <VellumarkCore/icons/IconCollection.h>
#include <VellumarkCore/icons/LeftOutPictures.h>
#include <VellumarkCore/icons/SystemIconStorage.h>

#include <ReZerere/compression/Gzip.h>
#include <ReZerere/storage/InCoreBlobStorage.h>

#include <Platform/executors/MainThread.h>

#include "IconTestSupport.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using test::timesLogged;
using test::userIcon;
using Op = UserIconEditOp;
using Status = IconCollection::IconPackInstallationStatus;

// Gives a pack with one icon. The build is the version that installing compares, and the picture
// number picks the drawing.
QByteArray packBytes(const QString& id, const QString& title, qint64 build = 0, int picture = 1)
{
    // json::array makes the icon list an array for certain; a braced list with a single element
    // can otherwise be taken for the element itself.
    nlohmann::json pack = { { "format", "iconpack/1" },
        { "meta", { { "id", id.toStdString() }, { "title", title.toStdString() }, { "build", build } } },
        { "icons",
            nlohmann::json::array({ { { "id", "i" }, { "name", "Icon" },
                { "svg", test::svgBytes(picture).toStdString() } } }) } };
    return QByteArray::fromStdString(pack.dump());
}

// A pack whose first icon is fine and whose second gives no picture.
QByteArray packWithABrokenIcon(const QString& id, const QString& title, qint64 build = 0)
{
    // The first icon is good so that the pack as a whole still loads and only "Broken" is left
    // out. The tests expect that to work although there is no format key here.
    nlohmann::json pack
        = { { "meta", { { "id", id.toStdString() }, { "title", title.toStdString() }, { "build", build } } },
              { "icons",
                  nlohmann::json::array(
                      { { { "id", "fine" }, { "name", "Fine" }, { "svg", test::svgBytes(3).toStdString() } },
                          { { "id", "broken" }, { "name", "Broken" }, { "svg", "not a picture" } } }) } };
    return QByteArray::fromStdString(pack.dump());
}

// GoogleTest makes a new fixture object for each test, while all collections made within one test
// share its two stores.
class IconCollectionTest : public ::testing::Test {
protected:
    std::shared_ptr<ApplicationSupportSubdirectory> shapes = test::scratchStore();
    std::shared_ptr<ApplicationSupportSubdirectory> packs
        = test::scratchStore(QStringLiteral("icon pack storage directory"));

    // Each call also makes a new UserIconStorage, so a second collection has to read the user's
    // icons from the store instead of getting them from the first one's memory.
    std::shared_ptr<IconCollection> make(bool queue)
    {
        return std::make_shared<IconCollection>(
            std::make_shared<UserIconStorage>(shapes, ImageCache::shared()), packs, queue);
    }

    // Goes past the collection: the file is noticed only by a collection made afterwards or by
    // reload().
    void writePack(const QString& name, const QByteArray& bytes) { packs->writeItem(bytes, name); }

    // Writes the pack outside the pack store, as a file a user might open. The counter runs on
    // through the whole process, so names do not repeat: pack1.iconpack, pack2.iconpack and so on.
    QUrl packFile(const QByteArray& bytes)
    {
        static int counter = 0;
        const QString path = test::makeScratchFolder(QStringLiteral("packfile")) + QStringLiteral("/pack")
            + QString::number(++counter) + QStringLiteral(".iconpack");
        test::writeFile(path, bytes);
        return QUrl::fromLocalFile(path);
    }

    // Returns a copy, so a set taken before an edit can still be compared after it.
    static IconSet userSet(const IconCollection& collection)
    {
        return collection.iconSets().at(IconCollection::userIconSetIndex);
    }
};

TEST_F(IconCollectionTest, WithoutAQueueEverythingHappensBeforeTheCallReturns)
{
    writePack(QStringLiteral("b.iconpack"), packBytes(QStringLiteral("b.pack"), QStringLiteral("Bees")));
    const auto collection = make(false);
    std::vector<int> counts;
    const Subscription counting
        = collection->asyncJobCountPublisher().subscribe([&](const int& count) { counts.push_back(count); });

    EXPECT_EQ(test::setTitles(collection->iconSets()),
        (QStringList {
            QStringLiteral("Vellumark Icons"), QStringLiteral("My Icons"), QStringLiteral("Bees") }));
    EXPECT_EQ(collection->iconSets().at(0), SystemIconStorage::systemIconSet());
    const PointIcon one = userIcon(1, QStringLiteral("One"));
    // Index -1 adds at the end, which in the empty set is position 0, as indexInUserSet shows
    // below.
    const auto undo = collection->applyUserIconEdit(Op::insert({ { one, -1 } }));
    EXPECT_EQ(test::iconTitles(userSet(*collection)), QStringList { QStringLiteral("One") });
    // The undo already holds its operation here because the edit has run; with a queue it would
    // still be a nop at this point.
    EXPECT_EQ(undo->op(), Op::delete_({ one.id }));
    EXPECT_EQ(collection->indexInUserSet(one.id), 0);
    EXPECT_EQ(collection->userIconCount(), 1);
    EXPECT_TRUE(collection->containsIcon(one.id));
    // The kind of id counts as well as the name: "star" is found as a system icon but not as an
    // icon outside all packs.
    EXPECT_TRUE(collection->containsIcon(PointIconID::system(QStringLiteral("star"))));
    EXPECT_FALSE(collection->containsIcon(PointIconID::notInIconPack(QStringLiteral("star"))));
    EXPECT_EQ(
        collection->icon(QStringLiteral("star"), false)->id, PointIconID::system(QStringLiteral("star")));
    // The subscriber sees a single 0 although an edit was applied, so work without a queue is
    // never counted as a job.
    EXPECT_EQ(counts, std::vector<int> { 0 });
}

TEST_F(IconCollectionTest, WithAQueueResultsArriveOnTheMainThreadInOrder)
{
    writePack(QStringLiteral("b.iconpack"), packBytes(QStringLiteral("b.pack"), QStringLiteral("Bees")));
    writePack(QStringLiteral("a.iconpack"), packBytes(QStringLiteral("a.pack"), QStringLiteral("Ants")));
    // This temporary collection works without a queue, so the icon is in the store before the
    // queued collection below starts to read.
    make(false)->applyUserIconEdit(Op::insert({ { userIcon(1, QStringLiteral("One")), -1 } }));

    const auto collection = make(true);
    // Results are handed over on the main thread, which is busy here until the event loop runs.
    // These checks therefore see the state before loading, however fast the jobs are.
    EXPECT_EQ(test::setTitles(collection->iconSets()),
        (QStringList { QStringLiteral("Vellumark Icons"), QStringLiteral("My Icons") }));
    EXPECT_TRUE(userSet(*collection).isEmpty());
    // One job loads the user's icons and one loads the packs.
    EXPECT_EQ(collection->asyncJobCount(), 2);

    std::vector<QStringList> published;
    bool allOnMainThread = true;
    const Subscription watching = collection->iconSetsPublisher().subscribe([&](const QList<IconSet>& sets) {
        allOnMainThread = allOnMainThread && isMainThread();
        published.push_back(test::setTitles(sets));
    });
    ASSERT_TRUE(test::runEventLoopUntil([&] { return collection->asyncJobCount() == 0; }));
    EXPECT_TRUE(allOnMainThread);
    EXPECT_EQ(test::iconTitles(userSet(*collection)), QStringList { QStringLiteral("One") });
    // The user set comes first; then the packs, as loaded and then sorted.
    ASSERT_EQ(published.size(), 4U);
    // Titles alone cannot show that the user set has arrived, since "My Icons" was there while
    // still empty; its content is checked above.
    EXPECT_EQ(
        published.at(1), (QStringList { QStringLiteral("Vellumark Icons"), QStringLiteral("My Icons") }));
    // Only the last value has a settled order. The one before it holds the packs as they were
    // loaded, so its order is not checked.
    EXPECT_EQ(published.at(3).mid(2), (QStringList { QStringLiteral("Ants"), QStringLiteral("Bees") }));
    EXPECT_EQ(collection->iconPackFilenames().value(QStringLiteral("a.pack")), QStringLiteral("a.iconpack"));
}

// A pack file has to end in ".iconpack" in lower case, dot included. A further suffix, upper case
// or the bare word keeps a file from being read, while gzipped content is accepted.
TEST_F(IconCollectionTest, ReloadsOnlyPackFilesAndLogsUnreadableOnes)
{
    writePack(QStringLiteral("x.iconpack.bak"), packBytes(QStringLiteral("x.bak"), QStringLiteral("Backup")));
    writePack(QStringLiteral("x.ICONPACK"), packBytes(QStringLiteral("x.upper"), QStringLiteral("Upper")));
    writePack(QStringLiteral("iconpack"), packBytes(QStringLiteral("x.bare"), QStringLiteral("Bare")));
    writePack(QStringLiteral("x.iconpack"),
        *Gzip::gzip(packBytes(QStringLiteral("x.zipped"), QStringLiteral("Zipped"))));
    // This is valid JSON, so it gets past the parser and fails for not having what a pack needs.
    writePack(QStringLiteral("bad.iconpack"), "{}");
    const QString line = QStringLiteral(
        "|ERR] failed to load icon pack bad.iconpack: The file was not in icon-pack format, or was damaged.");
    // Another test also loads a damaged bad.iconpack, so the line may be in the log already; only
    // the increase by one counts.
    const int before = timesLogged(line);

    const auto collection = make(false);
    EXPECT_EQ(test::setTitles(collection->iconSets()).mid(2), QStringList { QStringLiteral("Zipped") });
    EXPECT_EQ(timesLogged(line), before + 1);
    // A file that cannot be read stays where it is and gets no entry among the pack file names,
    // which leaves the zipped pack as the only one.
    EXPECT_TRUE(packs->itemExists(QStringLiteral("bad.iconpack")));
    EXPECT_EQ(collection->iconPackFilenames().size(), 1);
}

// The builds are 1, 3 and 2 in files a, b and c. With the highest in the middle, neither taking
// the first file nor taking the last one would pass.
TEST_F(IconCollectionTest, KeepsOnlyTheHighestVersionOfAPackInSeveralFiles)
{
    writePack(QStringLiteral("a.iconpack"), packBytes(QStringLiteral("my.icons"), QStringLiteral("Old"), 1));
    writePack(
        QStringLiteral("b.iconpack"), packBytes(QStringLiteral("my.icons"), QStringLiteral("Newest"), 3));
    writePack(
        QStringLiteral("c.iconpack"), packBytes(QStringLiteral("my.icons"), QStringLiteral("Newer"), 2));
    const auto collection = make(false);
    EXPECT_EQ(test::setTitles(collection->iconSets()).mid(2), QStringList { QStringLiteral("Newest") });
    // The id must lead to the file of the version that won, because an upgrade writes to that
    // file.
    EXPECT_EQ(
        collection->iconPackFilenames().value(QStringLiteral("my.icons")), QStringLiteral("b.iconpack"));
    EXPECT_EQ(
        collection->storageFileURL(QStringLiteral("my.icons")), packs->itemURL(QStringLiteral("b.iconpack")));
}

TEST_F(IconCollectionTest, InstallsUpgradesAndRefusesOlderVersions)
{
    const auto collection = make(false);
    const QString id = QStringLiteral("my.icons");
    const QByteArray five = *Gzip::gzip(packBytes(id, QStringLiteral("Five"), 5));
    collection->installIconPack(five);
    // A pack with no file yet is stored under its id plus ".iconpack", and the bytes are kept as
    // they came, still gzipped.
    EXPECT_EQ(packs->readItem(QStringLiteral("my.icons.iconpack")), five);
    EXPECT_EQ(collection->iconSets().at(2).title, QStringLiteral("Five"));

    const QString ignored = QStringLiteral("|LOG] request to install icon pack ignored: incoming version 3 < "
                                           "current version 5 (pack ID my.icons; new title Three");
    const int ignoredBefore = timesLogged(ignored);
    // Build 3 is below the installed 5, so the request is logged and dropped without an exception,
    // and the stored file stays as it was.
    collection->installIconPack(packBytes(id, QStringLiteral("Three"), 3));
    EXPECT_EQ(timesLogged(ignored), ignoredBefore + 1);
    EXPECT_EQ(packs->readItem(QStringLiteral("my.icons.iconpack")), five);

    const QString updated = QStringLiteral("|LOG] updated icon pack my.icons from 5 to 5");
    const int updatedBefore = timesLogged(updated);
    const QByteArray fiveAgain = packBytes(id, QStringLiteral("Five Again"), 5);
    // An equal build does replace the pack: 5 is not below 5. The stored gzipped bytes give way to
    // plain JSON.
    collection->installIconPack(fiveAgain);
    EXPECT_EQ(timesLogged(updated), updatedBefore + 1);
    EXPECT_EQ(packs->readItem(QStringLiteral("my.icons.iconpack")), fiveAgain);
    EXPECT_EQ(test::setTitles(collection->iconSets()).mid(2), QStringList { QStringLiteral("Five Again") });

    // The status carries the title from the file asked about, "T", and not the installed "Five
    // Again".
    EXPECT_EQ(collection->installationStatus(packFile(packBytes(id, QStringLiteral("T"), 3))),
        (Status { Status::Kind::alreadyInstalled, id, QStringLiteral("T") }));
    // Build 5 against 5 is reported as already installed even though installing it would replace
    // the pack. Only a higher build, such as 6 below, counts as an upgrade.
    EXPECT_EQ(collection->installationStatus(packFile(packBytes(id, QStringLiteral("T"), 5))).kind,
        Status::Kind::alreadyInstalled);
    EXPECT_EQ(collection->installationStatus(packFile(*Gzip::gzip(packBytes(id, QStringLiteral("Six"), 6)))),
        (Status { Status::Kind::upgradeable, id, QStringLiteral("Six") }));
    EXPECT_EQ(collection->installationStatus(
                  packFile(packBytes(QStringLiteral("other.icons"), QStringLiteral("O")))),
        (Status { Status::Kind::notYetInstalled, QStringLiteral("other.icons"), QStringLiteral("O") }));
    // Asking for the status does not throw: unreadable content and a missing file both give a
    // default Status.
    EXPECT_EQ(collection->installationStatus(packFile("garbage")), Status {});
    EXPECT_EQ(collection->installationStatus(QUrl::fromLocalFile(QStringLiteral("/no/such/file.iconpack"))),
        Status {});

    // A new collection finds the installed file again.
    EXPECT_EQ(test::setTitles(make(false)->iconSets()).mid(2), QStringList { QStringLiteral("Five Again") });
}

// An upgrade goes to the file the pack was loaded from, whatever its name. Writing
// my.icons.iconpack beside it would leave two files with one id in the store.
TEST_F(IconCollectionTest, UpgradingReplacesTheFileThePackCameFrom)
{
    writePack(
        QStringLiteral("odd-name.iconpack"), packBytes(QStringLiteral("my.icons"), QStringLiteral("One"), 1));
    const auto collection = make(false);
    const QByteArray two = packBytes(QStringLiteral("my.icons"), QStringLiteral("Two"), 2);
    collection->installIconPackFromURL(packFile(two));
    EXPECT_EQ(packs->readItem(QStringLiteral("odd-name.iconpack")), two);
    EXPECT_FALSE(packs->itemExists(QStringLiteral("my.icons.iconpack")));
    EXPECT_EQ(test::setTitles(make(false)->iconSets()).mid(2), QStringList { QStringLiteral("Two") });
}

TEST_F(IconCollectionTest, RefusesPacksThatCouldTakeAnotherSetsPlaceOrHide)
{
    const auto collection = make(false);
    // "<user>" is the id of the user's own set, and ".hidden.icons" would be stored under a name
    // starting with a dot, which Unix systems hide.
    for (const char* id : { "<user>", "", ".hidden.icons" }) {
        const QByteArray bytes = packBytes(QString::fromUtf8(id), QStringLiteral("Sneaky"));
        // EXPECT_THROW would check only the type of the exception; the kind matters too, so it is
        // caught by hand, and reaching the line after the call is reported as a failure.
        try {
            collection->installIconPack(bytes);
            ADD_FAILURE() << id;
        } catch (const IconSet::LoadingError& error) {
            EXPECT_EQ(error.kind(), IconSet::LoadingError::Kind::invalidPackID) << id;
        }
        EXPECT_EQ(collection->installationStatus(packFile(bytes)).kind, Status::Kind::invalidIconPack);
    }
    // Installing from a missing file throws, unlike asking for its status.
    EXPECT_THROW(
        collection->installIconPackFromURL(QUrl::fromLocalFile(QStringLiteral("/no/such.iconpack"))), Error);
    // The refusals must leave nothing behind, neither a set in the list nor a file in the store.
    EXPECT_EQ(collection->iconSets().size(), 2);
    EXPECT_TRUE(packs->itemNames().isEmpty());
}

TEST_F(IconCollectionTest, SortsPacksByTitleAfterTheBuiltInAndUserSets)
{
    const auto collection = make(false);
    collection->installIconPack(packBytes(QStringLiteral("p.ten"), QStringLiteral("Pack 10")));
    collection->installIconPack(packBytes(QStringLiteral("p.two"), QStringLiteral("pack 2")));
    collection->installIconPack(packBytes(QStringLiteral("arrows.x"), QStringLiteral("Arrows")));
    // Case is ignored and digits are compared as numbers, so "pack 2" comes before "Pack 10".
    // Comparing character by character would put "Pack 10" first, with or without regard to case.
    EXPECT_EQ(test::setTitles(collection->iconSets()),
        (QStringList { QStringLiteral("Vellumark Icons"), QStringLiteral("My Icons"),
            QStringLiteral("Arrows"), QStringLiteral("pack 2"), QStringLiteral("Pack 10") }));
}

TEST_F(IconCollectionTest, DeletesOnlyInstalledPacks)
{
    const auto collection = make(false);
    collection->installIconPack(packBytes(QStringLiteral("my.icons"), QStringLiteral("Mine")));
    // The user's own set cannot be deleted through its id, and an unknown id gives false instead
    // of an error.
    for (const QString& id : { QString(), QStringLiteral("<user>"), QStringLiteral("no.such") })
        EXPECT_FALSE(collection->deleteIconSet(id));
    EXPECT_EQ(collection->iconSets().size(), 3);

    EXPECT_TRUE(collection->deleteIconSet(QStringLiteral("my.icons")));
    EXPECT_EQ(collection->iconSets().size(), 2);
    EXPECT_FALSE(packs->itemExists(QStringLiteral("my.icons.iconpack")));
    const QString line = QStringLiteral("|LOG] not a file in storage: my.icons");
    const int before = timesLogged(line);
    // Once the pack is gone its id has no file: the call gives nullopt and logs one line.
    EXPECT_EQ(collection->storageFileURL(QStringLiteral("my.icons")), std::nullopt);
    EXPECT_EQ(timesLogged(line), before + 1);
}

TEST_F(IconCollectionTest, FindsTheFilesOfUserIcons)
{
    const auto collection = make(false);
    const PointIcon one = userIcon(1, QStringLiteral("One"));
    collection->applyUserIconEdit(Op::insert({ { one, 0 } }));
    EXPECT_EQ(collection->userIconFileURL(one.id), shapes->itemURL(one.id.id()));
    // The comparison above would also hold if both sides were empty; this line makes sure there is
    // a URL.
    EXPECT_TRUE(collection->userIconFileURL(one.id));
    // An id that contains a path does not lead to the list file outside the icon's own name; it
    // gives no URL at all.
    EXPECT_EQ(collection->userIconFileURL(PointIconID::notInIconPack(QStringLiteral("../library.json"))),
        std::nullopt);
    EXPECT_EQ(collection->userIconFileURL(PointIconID::system(QStringLiteral("star"))), std::nullopt);
}

TEST_F(IconCollectionTest, TellsOnceWhatEachReadingOfASetLeftOut)
{
    const QString notAPicture = QStringLiteral("It is not a picture that can be read.");
    writePack(QStringLiteral("moons.iconpack"),
        packWithABrokenIcon(QStringLiteral("test.moons"), QStringLiteral("Moons")));
    writePack(
        QStringLiteral("bees.iconpack"), packBytes(QStringLiteral("test.bees"), QStringLiteral("Bees")));
    const auto collection = make(false);
    const PointIcon one = userIcon(1, QStringLiteral("One"));
    const PointIcon two = userIcon(2, QStringLiteral("Two"));
    collection->applyUserIconEdit(Op::insert({ { one, -1 }, { two, -1 } }));
    const QString twoFile = two.shape->id().containerPath();
    // Damages the stored picture behind the collection's back, so only the next reload can notice
    // it.
    shapes->writeItem("no longer a picture", twoFile);
    // Empties what was gathered when the collection was made, which includes the broken icon in
    // Moons. Without this the check below could not tell old findings from those of the reload.
    collection->takeLeftOutPictures();

    collection->reload();
    // The user's set comes before the packs, and Bees is missing because nothing was left out of
    // it. A user icon has a file of its own, so its message names that file; a pack icon's picture
    // lies inside the pack.
    const QList<LeftOutPictures> afterReload {
        { QStringLiteral("<user>"), QStringLiteral("My Icons"),
            { { QStringLiteral("Two"),
                QStringLiteral("Its file “%1” is not a picture that can be read.").arg(twoFile) } } },
        { QStringLiteral("test.moons"), QStringLiteral("Moons"),
            { { QStringLiteral("Broken"), notAPicture } } }
    };
    EXPECT_EQ(collection->takeLeftOutPictures(), afterReload);
    EXPECT_EQ(collection->takeLeftOutPictures(), QList<LeftOutPictures> {}) << "told once";
    collection->reload();
    EXPECT_EQ(collection->takeLeftOutPictures(), afterReload) << "read again, told again";

    // Installing reads the pack; a refused older version reads nothing new.
    collection->installIconPack(packWithABrokenIcon(QStringLiteral("test.suns"), QStringLiteral("Suns"), 2));
    const QList<LeftOutPictures> suns { { QStringLiteral("test.suns"), QStringLiteral("Suns"),
        { { QStringLiteral("Broken"), notAPicture } } } };
    EXPECT_EQ(collection->takeLeftOutPictures(), suns);
    // Build 1 is below the installed 2, so the pack is refused and its broken icon is not told
    // about again.
    collection->installIconPack(packWithABrokenIcon(QStringLiteral("test.suns"), QStringLiteral("Suns"), 1));
    EXPECT_EQ(collection->takeLeftOutPictures(), QList<LeftOutPictures> {});

    // A removed pack is not told about.
    collection->installIconPack(packWithABrokenIcon(QStringLiteral("test.suns"), QStringLiteral("Suns"), 2));
    // The pack was just installed again, build 2 over 2, and its finding has not been taken yet.
    // Deleting the pack has to drop that finding.
    ASSERT_TRUE(collection->deleteIconSet(QStringLiteral("test.suns")));
    EXPECT_EQ(collection->takeLeftOutPictures(), QList<LeftOutPictures> {});
}

// A pack file or the list of My Icons that cannot be read at all is told
// too: by the title the pack was shown with, else by its file.
TEST_F(IconCollectionTest, TellsOnceOfWhatCouldNotBeReadAtAll)
{
    // An unreadable pack gives no id, so the file name stands in for it and also names the single
    // entry.
    const auto unreadablePack = [](const QString& file, const QString& title) {
        return LeftOutPictures { file, title,
            { { file,
                QStringLiteral("The icon pack could not be read, so none of its icons are shown: The file was "
                               "not in icon-pack format, or was damaged.") } } };
    };
    writePack(QStringLiteral("moons.iconpack"), packBytes(QStringLiteral("test.moons"), QStringLiteral("Moons")));
    writePack(QStringLiteral("bad.iconpack"), "{}");
    const auto collection = make(false);
    // This pack has never been shown, so there is no better title than its file name.
    const QList<LeftOutPictures> atStart { unreadablePack(QStringLiteral("bad.iconpack"),
        QStringLiteral("bad.iconpack")) };
    EXPECT_EQ(collection->takeLeftOutPictures(), atStart);
    EXPECT_EQ(collection->takeLeftOutPictures(), QList<LeftOutPictures> {}) << "told once";
    EXPECT_EQ(LeftOutPictures::describe(atStart),
        QStringLiteral(
            "“bad.iconpack”: The icon pack could not be read, so none of its icons are shown: The file "
            "was not in icon-pack format, or was damaged."))
        << "a pack never shown is named once";

    // Moons was loaded and shown before its file is ruined, so the next report can still use its
    // title.
    writePack(QStringLiteral("moons.iconpack"), "{}");
    shapes->writeItem("not json", QStringLiteral("library.json"));
    collection->reload();
    EXPECT_EQ(test::setTitles(collection->iconSets()),
        (QStringList { QStringLiteral("Vellumark Icons"), QStringLiteral("My Icons") }));
    // An unreadable list empties the user's set but does not stop the packs from being read; their
    // findings follow in the same report.
    const QList<LeftOutPictures> afterReload {
        { QStringLiteral("<user>"), QStringLiteral("My Icons"),
            { { QStringLiteral("library.json"),
                QStringLiteral("The list of your icons could not be read, so My Icons is empty. The file was kept "
                               "as “library.json.bad”.") } } },
        unreadablePack(QStringLiteral("bad.iconpack"), QStringLiteral("bad.iconpack")),
        unreadablePack(QStringLiteral("moons.iconpack"), QStringLiteral("Moons")),
    };
    EXPECT_EQ(collection->takeLeftOutPictures(), afterReload);
    EXPECT_EQ(collection->takeLeftOutPictures(), QList<LeftOutPictures> {}) << "told once";

    // The moved-aside list is not read again; the packs are, and are told again.
    collection->reload();
    // Moons is now named by its file: the reload before this one took the pack out of the sets,
    // and its title went with it.
    const QList<LeftOutPictures> again { unreadablePack(QStringLiteral("bad.iconpack"),
                                             QStringLiteral("bad.iconpack")),
        unreadablePack(QStringLiteral("moons.iconpack"), QStringLiteral("moons.iconpack")) };
    EXPECT_EQ(collection->takeLeftOutPictures(), again);

    // Installing a pack over the unreadable file ends what there was to tell of it.
    collection->reload();
    // This is the name that installing a pack with the id test.suns will write to, so the
    // installation below replaces this very file.
    writePack(QStringLiteral("test.suns.iconpack"), "{}");
    collection->reload();
    collection->installIconPack(packBytes(QStringLiteral("test.suns"), QStringLiteral("Suns")));
    // Two reloads ran without their findings being taken, yet each pack is listed once: a new
    // reading replaces the old findings instead of adding to them.
    EXPECT_EQ(collection->takeLeftOutPictures(), again);
}

TEST_F(IconCollectionTest, AnImportSaysWhichFilesItLeftOutOnceItIsApplied)
{
    const auto collection = make(true);
    std::vector<Error> errors;
    const Subscription listening
        = collection->asyncJobErrors().subscribe([&](const Error& error) { errors.push_back(error); });
    const QString folder = test::makeScratchFolder(QStringLiteral("import"));
    test::writeFile(folder + QStringLiteral("/notes.txt"), "notes");
    test::writeFile(folder + QStringLiteral("/leaf.svg"), test::svgBytes(4));
    // The text file comes first to show that a file that cannot be used does not stop those after
    // it. The new icon takes its title from the file name, leaf.svg giving "leaf".
    collection->applyUserIconEdit(Op::import({ QUrl::fromLocalFile(folder + QStringLiteral("/notes.txt")),
                                                 QUrl::fromLocalFile(folder + QStringLiteral("/leaf.svg")) },
        0));
    ASSERT_TRUE(test::runEventLoopUntil([&] { return collection->asyncJobCount() == 0; }));
    EXPECT_EQ(test::iconTitles(userSet(*collection)), QStringList { QStringLiteral("leaf") });
    // The import reports one error for all skipped files together and names them in the recovery
    // suggestion.
    ASSERT_EQ(errors.size(), 1U);
    EXPECT_EQ(
        errors.at(0).localizedDescription(), QStringLiteral("Some pictures were not added to My Icons."));
    EXPECT_EQ(errors.at(0).recoverySuggestion(),
        QStringLiteral("“notes.txt”: It is not a picture that can be read."));

    // An edit that skipped nothing says nothing.
    collection->applyUserIconEdit(Op::rename(userSet(*collection).entries.at(0).id, QStringLiteral("Leaf")));
    ASSERT_TRUE(test::runEventLoopUntil([&] { return collection->asyncJobCount() == 0; }));
    EXPECT_EQ(errors.size(), 1U);
}

// A store whose catalogue writes fail.
class UnwritableCatalog : public InCoreBlobStorage {
public:
    // Only the catalogue fails; other items are stored as usual, so an edit can get as far as
    // writing a picture and still fail.
    void writeItem(const QByteArray& data, const QString& name) override
    {
        if (name == UserIconStorage::catalogName)
            throw Error(QStringLiteral("test"), 1, QStringLiteral("disk full"));
        InCoreBlobStorage::writeItem(data, name);
    }
};

TEST(IconCollectionFailures, AFailedEditReportsOnceAndChangesNothingPublished)
{
    for (const bool queue : { false, true }) {
        SCOPED_TRACE(queue ? "with queue" : "without queue");
        const auto collection = std::make_shared<IconCollection>(
            std::make_shared<UserIconStorage>(std::make_shared<UnwritableCatalog>(), ImageCache::shared()),
            std::make_shared<InCoreBlobStorage>(), queue);
        // The queued collection must finish loading before its sets are noted, or the loading
        // itself would change them. Without a queue the count is already 0.
        ASSERT_TRUE(test::runEventLoopUntil([&] { return collection->asyncJobCount() == 0; }));
        const QList<IconSet> before = collection->iconSets();
        std::vector<QString> errors;
        const Subscription listening = collection->asyncJobErrors().subscribe([&](const Error& error) {
            EXPECT_TRUE(isMainThread());
            errors.push_back(error.localizedDescription());
        });
        // The failed write does not come out of this call as an exception; in both modes it
        // reaches the subscriber of asyncJobErrors.
        const auto undo
            = collection->applyUserIconEdit(Op::insert({ { userIcon(1, QStringLiteral("One")), 0 } }));
        ASSERT_TRUE(test::runEventLoopUntil([&] { return collection->asyncJobCount() == 0; }));
        EXPECT_EQ(errors, std::vector<QString> { QStringLiteral("disk full") });
        EXPECT_EQ(collection->iconSets(), before);
        // Nothing was changed, so there is nothing to undo and the operation stays a nop.
        EXPECT_EQ(undo->op(), Op::nop());
    }
}

TEST_F(IconCollectionTest, QueuedEditsEachStartFromTheOneBefore)
{
    const auto collection = make(true);
    const PointIcon one = userIcon(1, QStringLiteral("One"));
    const PointIcon two = userIcon(2, QStringLiteral("Two"));
    const auto first = collection->applyUserIconEdit(Op::insert({ { one, -1 } }));
    const auto second = collection->applyUserIconEdit(Op::insert({ { two, -1 } }));
    const auto third = collection->applyUserIconEdit(Op::rename(one.id, QStringLiteral("Uno")));
    // Two loading jobs and three edits are waiting, as the event loop has not run yet.
    EXPECT_EQ(collection->asyncJobCount(), 5);
    // The undo is returned before its edit has run and is filled in later, so reading it too early
    // gives a nop.
    EXPECT_EQ(first->op(), Op::nop());
    ASSERT_TRUE(test::runEventLoopUntil([&] { return collection->asyncJobCount() == 0; }));

    EXPECT_EQ(test::iconTitles(userSet(*collection)),
        (QStringList { QStringLiteral("Uno"), QStringLiteral("Two") }));
    EXPECT_EQ(second->op(), Op::delete_({ two.id }));
    // The old title "One" can only be known if the first insert had taken effect by the time the
    // rename ran.
    EXPECT_EQ(third->op(), Op::rename(one.id, QStringLiteral("One")));
    EXPECT_EQ(test::iconTitles(userSet(*make(false))),
        (QStringList { QStringLiteral("Uno"), QStringLiteral("Two") }));
}

TEST_F(IconCollectionTest, AnUndoSubmittedBeforeItsEditRanStillUndoesIt)
{
    const auto collection = make(true);
    const PointIcon one = userIcon(1, QStringLiteral("One"));
    const auto edit = collection->applyUserIconEdit(Op::insert({ { one, -1 } }));
    // The undo object itself is handed over, not its operation, which is still a nop at this
    // moment. It is read when its job runs, after the insert has filled it in.
    const auto undo = collection->applyUserIconEdit(std::shared_ptr<const IconCollection::Undo>(edit));
    ASSERT_TRUE(test::runEventLoopUntil([&] { return collection->asyncJobCount() == 0; }));
    EXPECT_TRUE(userSet(*collection).isEmpty());
    // Undoing the insert removes the picture file too, not just the entry in the list.
    EXPECT_FALSE(shapes->itemExists(one.shape->id().name));
    // The undo of the undo names position 0, where the icon really was, and not the -1 of the
    // first request.
    EXPECT_EQ(undo->op(), Op::insert({ { one, 0 } }));

    collection->applyUserIconEdit(std::shared_ptr<const IconCollection::Undo>(undo));
    ASSERT_TRUE(test::runEventLoopUntil([&] { return collection->asyncJobCount() == 0; }));
    EXPECT_EQ(test::iconTitles(userSet(*collection)), QStringList { QStringLiteral("One") });
    // The insert operation carries the whole icon, so the deleted picture file can be written
    // again.
    EXPECT_TRUE(shapes->itemExists(one.shape->id().name));
}

TEST_F(IconCollectionTest, GoingAwayWithJobsWaitingNeitherHangsNorAppliesThem)
{
    auto collection = make(true);
    std::vector<std::shared_ptr<IconCollection::Undo>> undos;
    for (int i = 0; i < 5; ++i)
        undos.push_back(
            collection->applyUserIconEdit(Op::insert({ { userIcon(i, QString::number(i)), -1 } })));
    // Drops the test's reference while the loading jobs and five edits may still be waiting. The
    // undo objects are held separately and outlive the collection.
    collection.reset();
    // Gives results already on their way to the main thread a chance to arrive, so that one
    // applied late would show in the checks below.
    test::runEventLoopFor(50);
    for (const auto& undo : undos)
        EXPECT_EQ(undo->op(), Op::nop());
}

} // namespace
} // namespace vellumark
