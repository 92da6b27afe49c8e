/*
 * Exercises a settings store kept in one JSON file: value kinds across reopening, change
 * announcements, outside writes and damaged files. Most cases take a path from scratchStore(),
 * play the other program with writeOutside(), and compare the store in memory with another one
 * opened on the same path. The store writes in the background, so a case calls synchronize() or
 * ends the store's scope before it reads the result back. Noticing an outside change needs a
 * turning event loop, which waitFor() supplies. The last cases cover conversions between kinds and
 * the lenient reading of text.
 */
#include <Platform/defaults/UserDefaults.h>

#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSaveFile>
#include <QThread>

#include <gtest/gtest.h>

#include <limits>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

// Gives only a path: no file is there until a store or writeOutside() makes one. Cases that list
// the folder or expect the first backup name rely on finding it empty.
QString scratchStore()
{
    return test::makeScratchFolder("defaults") + "/defaults.json";
}

void writeOutside(const QString& path, const QByteArray& json)
{
    // QSaveFile writes a temporary file and renames it over the path on commit, so a watching
    // store meets a whole new file and not a half-written one.
    QSaveFile file(path);
    // A failed ASSERT here returns from this helper only; the calling test records the failure but
    // runs on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(json);
    ASSERT_TRUE(file.commit());
}

template <class Condition> bool waitFor(Condition condition, int milliseconds = 3000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < milliseconds) {
        // File notices and posted jobs reach this thread only while its events are processed;
        // sleeping alone would wait in vain.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    // Asked once more, so a condition that came true in the last turn before the timeout still
    // counts.
    return condition();
}

TEST(UserDefaults, KeepsStoredTextsApartFromBooleansAndNumbersAcrossReopening)
{
    const QString path = scratchStore();
    {
        // The inner scope ends the store, and with it any pending write, before the file is opened
        // again.
        UserDefaults store(path);
        store.setString("true", "text");
        store.setBool(true, "flag");
        store.setInteger(42, "integer");
        // A whole-numbered real is the hard case: JSON has one number type, so 15.0 written as 15
        // would come back as an integer.
        store.setDouble(15.0, "real");
        store.setObject(QVariantList { "a", 1 }, "list");
        store.setObject(QVariantMap { { "k", "v" } }, "map");
    }
    UserDefaults reopened(path);
    EXPECT_EQ(reopened.objectForKey("text").typeId(), QMetaType::QString);
    EXPECT_EQ(reopened.objectForKey("flag").typeId(), QMetaType::Bool);
    EXPECT_EQ(reopened.objectForKey("integer").typeId(), QMetaType::LongLong);
    EXPECT_EQ(reopened.objectForKey("real").typeId(), QMetaType::Double);
    EXPECT_EQ(reopened.objectForKey("real").toDouble(), 15.0);
    EXPECT_EQ(reopened.arrayForKey("list"), (QVariantList { "a", qint64(1) }));
    EXPECT_EQ(reopened.dictionaryForKey("map"), (QVariantMap { { "k", "v" } }));
    // One element is a number, so the list as a whole is refused instead of being converted or
    // shortened to its texts.
    EXPECT_EQ(reopened.stringArrayForKey("list"), std::nullopt);
    EXPECT_FALSE(reopened.objectForKey("missing").isValid());
    // Only the finished file is left behind.
    EXPECT_EQ(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files), QStringList { "defaults.json" });
}

TEST(UserDefaults, OwnChangeIsAnnouncedPriorThenNewOnTheWritingThread)
{
    UserDefaults store(scratchStore());
    store.setString("old", "key");
    QStringList events;
    // The observer reads the store while being called, so "held" shows which value is in force:
    // the old one during the prior call, the new one after it.
    auto s = store.observe("key", [&](const UserDefaultsChange& c) {
        events.append(QStringLiteral("%1 old=%2 new=%3 held=%4")
                          .arg(c.isPrior ? "prior" : "new", c.oldValue.toString(), c.newValue.toString(),
                              store.objectForKey("key").toString()));
    });
    auto other = store.observe("other", [&](const UserDefaultsChange&) { events.append("other"); });
    store.setString("fresh", "key");
    store.removeObject("key");
    // No event loop runs before this check, so the announcements must have come inside the setters
    // themselves. Removal shows as an empty new value, because an invalid QVariant turns into an
    // empty string.
    EXPECT_EQ(events,
        (QStringList { "prior old=old new= held=old", "new old=old new=fresh held=fresh",
            "prior old=fresh new= held=fresh", "new old=fresh new= held=" }));
}

TEST(UserDefaults, OutsideWriteIsNoticedAndAnnouncedPriorThenNew)
{
    const QString path = scratchStore();
    UserDefaults store(path);
    store.setString("a", "key");
    store.setString("same", "untouched");
    QList<UserDefaultsChange> changes;
    int untouched = 0;
    auto s = store.observe("key", [&](const UserDefaultsChange& c) { changes.append(c); });
    auto u = store.observe("untouched", [&](const UserDefaultsChange&) { ++untouched; });
    QCoreApplication::processEvents(); // let the watcher start
    // Changes the kind of "key" from text to boolean and repeats "untouched" with an equal value,
    // which must not be announced.
    writeOutside(path, R"({"key": false, "untouched": "same"})");
    ASSERT_TRUE(waitFor([&] { return changes.size() >= 2; }));
    EXPECT_TRUE(changes[0].isPrior);
    EXPECT_FALSE(changes[1].isPrior);
    EXPECT_EQ(changes[1].newValue, QVariant(false));
    EXPECT_EQ(store.objectForKey("key"), QVariant(false));
    EXPECT_EQ(untouched, 0);

    // A second outside change is noticed too, though the first replaced the file.
    writeOutside(path, R"({"untouched": "same"})");
    // Four in total: a prior and a new announcement for each of the two outside writes. This time
    // the key is absent from the file, which counts as its removal.
    ASSERT_TRUE(waitFor([&] { return changes.size() >= 4; }));
    EXPECT_FALSE(store.objectForKey("key").isValid());
}

TEST(UserDefaults, HalfWrittenOutsideFileIsIgnored)
{
    const QString path = scratchStore();
    UserDefaults store(path);
    store.setInteger(1, "n");
    // Written in place, unlike writeOutside(), to leave the cut-off text that a reader could meet
    // in the middle of another program's write.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(R"({"n": 2, "oth)");
    file.close();
    store.reloadFromDisk();
    EXPECT_EQ(store.integerForKey("n"), 1);
}

TEST(UserDefaults, WritingKeepsWhatAnotherProcessWrote)
{
    const QString path = scratchStore();
    UserDefaults store(path);
    store.setInteger(1, "mine");
    writeOutside(path, R"({"mine": 1, "theirs": "x"})");
    // Nothing has told the store about "theirs" through the event loop, so the write itself must
    // merge: keys changed here win, the others come from the file.
    store.setInteger(2, "mine");
    store.synchronize();
    UserDefaults reopened(path);
    EXPECT_EQ(reopened.stringForKey("theirs"), "x");
    EXPECT_EQ(reopened.integerForKey("mine"), 2);
}

// The store's own background writes must never read back as another
// writer's change: a value set while a write is on its way stays set.
TEST(UserDefaults, ChangesMadeDuringItsOwnWriteSurviveIt)
{
    UserDefaults store(scratchStore());
    QElapsedTimer timer;
    timer.start();
    qint64 value = 0;
    while (timer.elapsed() < 400) {
        store.setInteger(++value, "n");
        // Reloading right after each set gives an older file the best chance to win. With 7 just
        // set and 6 still on disk, the reload must leave 7.
        store.reloadFromDisk();
        ASSERT_EQ(store.integerForKey("n"), value);
    }
    store.synchronize();
    EXPECT_EQ(UserDefaults(store.filePath()).integerForKey("n"), value);
}

// The name becomes part of the test's name, so it may hold only letters, digits and underscores.
struct DamagedFile {
    const char* name;
    QByteArray text;
};

class Platform_defaultsDamagedFile : public ::testing::TestWithParam<DamagedFile> { };

// Outside programs, a full disk or a sync tool can leave anything in the file.
TEST_P(Platform_defaultsDamagedFile, IsSetAsideAndTheStoreStartsFromDefaults)
{
    const QString path = scratchStore();
    writeOutside(path, GetParam().text);
    {
        UserDefaults store(path);
        // The damaged file is moved away during construction, and the store then works as an empty
        // one.
        EXPECT_EQ(store.setAsidePath(), path + ".bad");
        EXPECT_FALSE(store.objectForKey("a").isValid());
        store.setInteger(3, "fresh");
    }
    QFile kept(path + ".bad");
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), GetParam().text);
    EXPECT_EQ(UserDefaults(path).integerForKey("fresh"), 3);

    // A second damaged file never replaces the first one kept.
    writeOutside(path, GetParam().text);
    // With ".bad" taken, numbering goes on at 2.
    EXPECT_EQ(UserDefaults(path).setAsidePath(), path + ".bad-2");
}

// A file damaged at every start must not leave a backup for each start.
TEST(Platform_defaults, KeepsTheThreeNewestBackupsNumberedAfterTheHighest)
{
    const QString path = scratchStore();
    // The highest number that counts is 1000, so the next backup is 1001, and 1001, 1000 and 9 are
    // the three kept. A letter, a leading zero, an empty number and the largest qint64, which has
    // no successor, do not count and are left alone.
    for (const char* suffix : { ".bad", ".bad-2", ".bad-3", ".bad-9", ".bad-1000", ".bad-x", ".bad-07",
             ".bad-", ".bad-9223372036854775807" })
        writeOutside(path + suffix, "old");
    writeOutside(QFileInfo(path).absolutePath() + "/other.json.bad", "not ours");
    writeOutside(path, "{");

    EXPECT_EQ(UserDefaults(path).setAsidePath(), path + ".bad-1001");

    QStringList left = QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files, QDir::Name);
    // Sorted by name, hence 1000 before 9. The settings file itself is absent: it was moved aside
    // and nothing was set afterwards.
    EXPECT_EQ(left,
        QStringList({ "defaults.json.bad-", "defaults.json.bad-07", "defaults.json.bad-1000",
            "defaults.json.bad-1001", "defaults.json.bad-9", "defaults.json.bad-9223372036854775807",
            "defaults.json.bad-x", "other.json.bad" }));
}

// {"a": …} with the value nested `depth` deep; the whole file nests one deeper.
QByteArray deeplyNested(
    int depth, const QByteArray& open, const QByteArray& close, const QByteArray& inner = {})
{
    // A depth of 2 with brackets gives {"a": [[]]}, three levels in all. Objects need an inner
    // value, since a key without one is not JSON.
    return "{\"a\": " + open.repeated(depth) + inner + close.repeated(depth) + "}";
}

// The nested texts are well-formed and fail by depth alone: 64 arrays plus the outer object make
// 65 levels. The last text is valid JSON too, but has no object at the top.
INSTANTIATE_TEST_SUITE_P(Kinds, Platform_defaultsDamagedFile,
    ::testing::Values(DamagedFile { "arrays_nested_100000_deep", deeplyNested(100000, "[", "]") },
        DamagedFile { "objects_nested_100000_deep", deeplyNested(100000, "{\"k\":", "}", "1") },
        DamagedFile { "arrays_nested_just_beyond_the_limit", deeplyNested(64, "[", "]") },
        DamagedFile { "not_json", "{\"a\": tru" }, DamagedFile { "not_an_object", "[1, 2]" }),
    [](const ::testing::TestParamInfo<DamagedFile>& info) { return std::string(info.param.name); });

TEST(UserDefaults, SettingsNestedWithinTheLimitAreKept)
{
    const QString path = scratchStore();
    // 62 arrays plus the outer object make 63 levels, which must still load.
    writeOutside(path, deeplyNested(62, "[", "]"));
    UserDefaults store(path);
    EXPECT_EQ(store.setAsidePath(), std::nullopt);
    EXPECT_TRUE(store.arrayForKey("a").has_value());
}

TEST(UserDefaults, ChangesAreWrittenByTheEndOfTheStoreAndBySynchronize)
{
    const QString path = scratchStore();
    UserDefaults store(path);
    for (int i = 1; i <= 100; ++i)
        store.setInteger(i, "count");
    store.synchronize();
    EXPECT_EQ(UserDefaults(path).integerForKey("count"), 100);
    {
        // Opened while the first store is still alive; its end alone must bring the note to disk.
        UserDefaults other(path);
        other.setString("last words", "note");
    }
    EXPECT_EQ(UserDefaults(path).stringForKey("note"), "last words");
}

TEST(UserDefaults, StandardStoreLivesInTheConfigFolder)
{
    EXPECT_TRUE(UserDefaults::standardFilePath().endsWith("/marrowby/Vellumark/defaults.json"));
    EXPECT_TRUE(UserDefaults::standardFilePath().startsWith(test::temporaryHome()));
}

TEST(QvFakeUserDefaults, ReadsEntriesAcrossKinds)
{
    QvFakeUserDefaults store;
    store.setInteger(5, "five");
    store.setString("12", "twelve");
    store.setBool(true, "yes");
    store.setDouble(0.5, "half");
    EXPECT_EQ(store.stringForKey("five"), "5");
    EXPECT_EQ(store.stringForKey("yes"), "true");
    EXPECT_EQ(store.stringForKey("half"), "0.5");
    EXPECT_EQ(store.stringForKey("missing"), std::nullopt);
    EXPECT_EQ(store.integerForKey("twelve"), 12);
    EXPECT_EQ(store.doubleForKey("twelve"), 12.0);
    // The fraction is cut off, so 0.5 reads as 0.
    EXPECT_EQ(store.integerForKey("half"), 0);
    EXPECT_FALSE(store.boolForKey("missing"));
    EXPECT_TRUE(store.boolForKey("yes"));
    // Setting an invalid value removes the entry instead of storing an empty one.
    store.setObject(QVariant(), "five");
    EXPECT_FALSE(store.values.contains("five"));
}

struct TextReading {
    const char* text;
    qint64 integer;
    double real;
    bool flag;
};

TEST(QvUserDefaultsProtocol, LenientTextReaders)
{
    // The longest leading number is read and the rest ignored: "+3.5e1x" gives the integer 3,
    // stopping at the point, but the real 35. Integers out of range are clamped to the nearest
    // limit.
    const TextReading cases[] = {
        { "", 0, 0.0, false },
        { "  42abc", 42, 42.0, true },
        { "-7", -7, -7.0, true },
        { "+3.5e1x", 3, 35.0, true },
        { "1e", 1, 1.0, true },
        { "007", 7, 7.0, true },
        { "-0", 0, -0.0, false },
        { "yes", 0, 0.0, true },
        { "True", 0, 0.0, true },
        { "no", 0, 0.0, false },
        { "99999999999999999999", std::numeric_limits<qint64>::max(), 1e20, true },
        { "-99999999999999999999", std::numeric_limits<qint64>::min(), -1e20, true },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(QvUserDefaultsProtocol::integerValue(c.text), c.integer) << c.text;
        // Compares -0.0 and 0.0 as equal, so the sign of zero is not checked.
        EXPECT_DOUBLE_EQ(QvUserDefaultsProtocol::doubleValue(c.text), c.real) << c.text;
        EXPECT_EQ(QvUserDefaultsProtocol::boolValue(c.text), c.flag) << c.text;
    }
}

} // namespace
} // namespace vellumark
