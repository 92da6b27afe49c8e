/*
 * Checks that a file is replaced whole or left exactly as it was, with its permissions, owner and
 * links respected. The cases put something at a destination, write through writeFileAtomically()
 * or through the open, write and commit steps of AtomicFileWriter, and then inspect the bytes, the
 * file status and the folder's listing for stray temporary files. Parameterised suites run the
 * same checks over ways of writing, chains of links, destinations to refuse and files of other
 * owners. The last cases cover the cleaning up of temporary files that killed writes left behind.
 */
#include <Platform/errors/Error.h>
#include <Platform/files/AtomicFileWriter.h>

#include "support/AsNobody.h"
#include "support/CaseNames.h"
#include "support/FileSizeLimit.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>
#include <string>

#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <gtest/gtest.h>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using namespace Qt::StringLiterals;

// A file that cannot be opened also gives empty bytes, so callers compare with content that is not
// empty.
QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Writes straight into the path, without the writer under test; the file is flushed and closed
// when the helper returns.
void writePlainly(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Keeps the permission bits together with the set-id and sticky bits. It follows links, and
// answers 0 when the path cannot be read.
mode_t modeOf(const QString& path)
{
    struct stat info { };
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// Uses lstat, so a link is reported as itself and not as its target. On failure the fields stay
// zero.
struct stat statusOf(const QString& path)
{
    struct stat info { };
    ::lstat(QFile::encodeName(path).constData(), &info);
    return info;
}

QString linkTextOf(const QString& path)
{
    char target[4096];
    // readlink() adds no terminating zero, so the text is built from the returned length.
    const ssize_t length = ::readlink(QFile::encodeName(path).constData(), target, sizeof target);
    return length > 0 ? QFile::decodeName(QByteArray(target, int(length))) : QString();
}

// What the writer says when it refuses, empty when it wrote.
QString writeSaying(const QString& path, const QByteArray& bytes)
{
    try {
        writeFileAtomically(path, bytes);
        return {};
    } catch (const Error& error) {
        return error.localizedDescription();
    }
}

// Larger than the limit the refusing cases set, in several pieces.
const QByteArray newContent = QByteArray(20'000, 'n');
// The old content is 28 bytes repeated 40 times, 1,120 in all, and fits; the 20,000 new bytes do
// not.
constexpr rlim_t roomForOldContentOnly = 4'096;

// One way of handing the writer the new content; answers the failure's
// text, empty when it succeeded.
struct WriteWay {
    std::string name;
    std::function<QString(const QString& path)> write;
};

// GoogleTest finds this by argument-dependent lookup; without it, a failing case would show the
// struct's raw bytes.
void PrintTo(const WriteWay& way, std::ostream* os)
{
    *os << way.name;
}

// Turns the thrown error into its text, so that both ways of writing answer alike.
const WriteWay wholeBytes { "whole_bytes", [](const QString& path) {
                               try {
                                   writeFileAtomically(path, newContent);
                                   return QString();
                               } catch (const Error& error) {
                                   return error.localizedDescription();
                               }
                           } };

// Pieces a few at a time, as an encoder streams, ignoring what each write
// answers as encoders do: commit() alone must tell.
const WriteWay streamedPieces { "streamed_pieces_unchecked", [](const QString& path) {
                                   // Seven pieces, six of 3,000 bytes and one of 2,000. Under the
                                   // 4,096 limit the total is too large from the second piece on,
                                   // so the writer must remember a failed write until commit().
                                   AtomicFileWriter writer(path);
                                   if (!writer.open())
                                       return writer.errorString();
                                   for (qsizetype at = 0; at < newContent.size(); at += 3'000)
                                       (void)writer.write(newContent.mid(at, 3'000));
                                   return writer.commit() ? QString() : writer.errorString();
                               } };

class AtomicFileWriterTest : public ::testing::TestWithParam<WriteWay> {
protected:
    void SetUp() override
    {
        folder = test::makeScratchFolder(u"atomic-writer"_s);
        path = QDir(folder).filePath(u"Plan.vellumark"_s);
        writePlainly(path, oldContent);
        // A mode that a new file does not get under the common umask of 022, so permissions lost
        // in the replacement would show.
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    }

    const QByteArray oldContent = QByteArray("the old plan, byte for byte\n").repeated(40);
    QString folder;
    QString path;
};

TEST_P(AtomicFileWriterTest, WithRoomTheFileIsReplacedKeepingItsPermissions)
{
    EXPECT_EQ(GetParam().write(path), QString());
    EXPECT_EQ(bytesOf(path), newContent);
    EXPECT_EQ(modeOf(path), mode_t(0640));
    EXPECT_EQ(test::filesIn(folder), QStringList { u"Plan.vellumark"_s });
}

// A full disk: the old bytes stay, nothing is left beside them, and the
// caller is told what the system said.
TEST_P(AtomicFileWriterTest, ARefusedWriteLeavesTheOldFileAndSaysWhy)
{
    QString failure;
    {
        // The limit lives only for this block, so the checks below run without it.
        test::FileSizeLimit full(roomForOldContentOnly);
        ASSERT_TRUE(full.isSet());
        failure = GetParam().write(path);
    }
    EXPECT_EQ(failure, test::FileSizeLimit::refusal());
    EXPECT_EQ(bytesOf(path), oldContent);
    EXPECT_EQ(modeOf(path), mode_t(0640));
    EXPECT_EQ(test::filesIn(folder), QStringList { u"Plan.vellumark"_s });
}

INSTANTIATE_TEST_SUITE_P(
    Ways, AtomicFileWriterTest, ::testing::Values(wholeBytes, streamedPieces), test::PrintedName {});

TEST(AtomicFileWriter, ANewFileGetsThePermissionsOfAnyNewFile)
{
    const QString folder = test::makeScratchFolder(u"atomic-writer-new"_s);
    const QString plain = QDir(folder).filePath(u"plain"_s);
    writePlainly(plain, "x");
    const QString written = QDir(folder).filePath(u"written"_s);
    writeFileAtomically(written, "y");
    EXPECT_EQ(bytesOf(written), QByteArray("y"));
    // Compared with a file made the plain way, because the expected mode depends on the umask of
    // the process. Temporary files are commonly made as 0600, which must not carry over.
    EXPECT_EQ(modeOf(written), modeOf(plain)) << "not the private mode of a temporary file";
}

TEST(AtomicFileWriter, AFolderThatIsMissingIsSaidAndNothingIsMade)
{
    const QString folder = test::makeScratchFolder(u"atomic-writer-missing"_s);
    const QString path = QDir(folder).filePath(u"missing/Plan.vellumark"_s);
    try {
        writeFileAtomically(path, "x");
        // Reached only when nothing was thrown; it ends the test here.
        FAIL() << "the write succeeded";
    } catch (const Error& error) {
        EXPECT_EQ(error.localizedDescription(), qt_error_string(ENOENT));
        // The path must be stored as a QString: any_cast throws for another type or for a missing
        // entry, which also fails the test.
        EXPECT_EQ(std::any_cast<QString>(error.userInfo().value(u"NSFilePath"_s)), path);
    }
    EXPECT_TRUE(test::filesIn(folder).isEmpty());
}

// A link stays a link: the file it points to takes the new content.
TEST(AtomicFileWriter, ALinkKeepsPointingAtTheReplacedFile)
{
    const QString folder = test::makeScratchFolder(u"atomic-writer-link"_s);
    const QString target = QDir(folder).filePath(u"target"_s);
    const QString link = QDir(folder).filePath(u"link"_s);
    writePlainly(target, "old");
    ASSERT_TRUE(QFile::link(target, link));
    // Renaming a new file over the link's own path would replace the link, so the writer has to
    // find the target first.
    writeFileAtomically(link, "new");
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(bytesOf(target), QByteArray("new"));
}

TEST(AtomicFileWriter, AWriterGivenUpLeavesTheOldFile)
{
    const QString folder = test::makeScratchFolder(u"atomic-writer-cancel"_s);
    const QString path = QDir(folder).filePath(u"Plan"_s);
    writePlainly(path, "old");
    {
        AtomicFileWriter writer(path);
        ASSERT_TRUE(writer.open());
        // The writer goes out of scope with its bytes accepted but no commit(), which must discard
        // them and its temporary file.
        ASSERT_EQ(writer.write("new"), 3);
    }
    EXPECT_EQ(bytesOf(path), QByteArray("old"));
    EXPECT_EQ(test::filesIn(folder), QStringList { u"Plan"_s });
}

// A chain of links, as a person makes them: the real file takes the new
// bytes, and every link still names what it named.
struct LinkChain {
    std::string name;
    // Link name -> what the link says, in the order they are made; the
    // first one is the path written to, the real file is "real/Plan".
    QList<std::pair<QString, QString>> links;
};

void PrintTo(const LinkChain& chain, std::ostream* os)
{
    *os << chain.name;
}

class AtomicFileWriterLinks : public ::testing::TestWithParam<LinkChain> { };

TEST_P(AtomicFileWriterLinks, TheRealFileIsReplacedAndEveryLinkKept)
{
    const QString folder = test::makeScratchFolder(u"atomic-writer-chain"_s);
    ASSERT_TRUE(QDir(folder).mkpath(u"real"_s));
    ASSERT_TRUE(QDir(folder).mkpath(u"links"_s));
    const QString real = QDir(folder).filePath(u"real/Plan"_s);
    writePlainly(real, "old");
    for (const auto& [name, says] : GetParam().links) {
        // The scratch folder is known only at run time, so the parameters carry a placeholder for
        // it. The replacement works on a copy.
        const QString text = QString(says).replace(u"FOLDER"_s, folder);
        // symlink() stores the text as given and does not need the target to exist, so a link may
        // be made before the one it leads through.
        ASSERT_EQ(::symlink(QFile::encodeName(text).constData(),
                      QFile::encodeName(QDir(folder).filePath(name)).constData()),
            0);
    }

    EXPECT_EQ(writeSaying(QDir(folder).filePath(GetParam().links.first().first), "new"), QString());
    EXPECT_EQ(bytesOf(real), QByteArray("new"));
    EXPECT_TRUE(S_ISREG(statusOf(real).st_mode));
    for (const auto& [name, says] : GetParam().links) {
        const QString link = QDir(folder).filePath(name);
        EXPECT_TRUE(S_ISLNK(statusOf(link).st_mode)) << name.toStdString() << " is no longer a link";
        EXPECT_EQ(linkTextOf(link), QString(says).replace(u"FOLDER"_s, folder));
    }
    EXPECT_EQ(test::filesIn(QDir(folder).filePath(u"real"_s)), QStringList { u"Plan"_s });
    // System is needed to list links whose target is missing, and Hidden to catch a temporary file
    // whose name begins with a dot. The total must equal the number of links made in this folder.
    EXPECT_EQ(QDir(QDir(folder).filePath(u"links"_s))
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System)
                  .size(),
        qsizetype(std::count_if(GetParam().links.begin(), GetParam().links.end(),
            [](const auto& link) { return link.first.startsWith(u"links/"_s); })))
        << "no temporary file beside a link";
}

// In the last chain, "deeper" points to its own folder, so First leads to links/Second and from
// there to real/Plan. Shortening links/deeper/../real/Plan as mere text would give
// links/real/Plan, which does not exist; the links must be followed step by step.
INSTANTIATE_TEST_SUITE_P(Chains, AtomicFileWriterLinks,
    ::testing::Values(LinkChain { "absolute", { { u"links/Plan"_s, u"FOLDER/real/Plan"_s } } },
        LinkChain { "relative_into_another_folder", { { u"links/Plan"_s, u"../real/Plan"_s } } },
        // The middle link is relative to its own folder, not the first link's.
        LinkChain { "chain_of_two",
            { { u"links/First"_s, u"FOLDER/links/deeper/Second"_s }, { u"links/deeper"_s, u"."_s },
                { u"links/Second"_s, u"../real/Plan"_s } } }),
    test::PrintedName {});

// What stands at the destination; the writer leaves it exactly as it was
// and says why.
struct Untouchable {
    std::string name;
    // Makes it at the path; false when this system will not.
    std::function<bool(const QString& path)> make;
    // Matched as a part of the message, so the writer may put other words around it.
    QString reason;
};

void PrintTo(const Untouchable& c, std::ostream* os)
{
    *os << c.name;
}

class AtomicFileWriterRefuses : public ::testing::TestWithParam<Untouchable> { };

TEST_P(AtomicFileWriterRefuses, LeavesItAsItWasAndSaysWhy)
{
    const QString folder = test::makeScratchFolder(u"atomic-writer-refuses"_s);
    const QString path = QDir(folder).filePath(u"Plan.vellumark"_s);
    // Making a device usually needs privileges, so that case is skipped where the system refuses
    // it.
    if (!GetParam().make(path))
        GTEST_SKIP() << "this system would not make " << GetParam().name << ": " << std::strerror(errno);
    const struct stat before = statusOf(path);
    // Only regular files are read: opening a named pipe for reading would block until someone
    // writes to it.
    const QByteArray bytes = S_ISREG(before.st_mode) ? bytesOf(path) : QByteArray();

    const QString said = writeSaying(path, newContent);
    EXPECT_TRUE(said.contains(GetParam().reason)) << said.toStdString();
    const struct stat after = statusOf(path);
    // A replacement by rename would bring a new inode, so an equal number shows that the same
    // object still stands there.
    EXPECT_EQ(after.st_ino, before.st_ino) << "replaced";
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_rdev, before.st_rdev);
    if (S_ISREG(before.st_mode)) {
        EXPECT_EQ(bytesOf(path), bytes);
    }
    // Looks for temporary names only, because the case of a link to a pipe has a second entry of
    // its own in the folder.
    EXPECT_EQ(test::filesIn(folder).filter(u".tmp"_s), QStringList()) << "no temporary file is left";
}

INSTANTIATE_TEST_SUITE_P(Destinations, AtomicFileWriterRefuses,
    ::testing::Values(
        // The lock holds for the superuser too, whom access() lets write anything.
        Untouchable { "locked_0444",
            [](const QString& path) {
                writePlainly(path, "locked bytes");
                return ::chmod(QFile::encodeName(path).constData(), 0444) == 0;
            },
            u"It is locked. To save over it, make it writable by changing its permissions."_s },
        Untouchable { "named_pipe",
            [](const QString& path) { return ::mkfifo(QFile::encodeName(path).constData(), 0644) == 0; },
            u"It is a named pipe, not a regular file."_s },
        Untouchable { "folder", [](const QString& path) { return QDir().mkdir(path); },
            u"It is a folder, not a regular file."_s },
        Untouchable { "device",
            [](const QString& path) {
                return ::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0;
            },
            u"It is a device, not a regular file."_s },
        Untouchable { "link_to_a_named_pipe",
            [](const QString& path) {
                // The link holds the bare file name, which is resolved relative to the link's
                // folder.
                const QString pipe = path + u".pipe"_s;
                return ::mkfifo(QFile::encodeName(pipe).constData(), 0644) == 0
                    && QFile::link(QFileInfo(pipe).fileName(), path);
            },
            u"It is a named pipe, not a regular file."_s }),
    test::PrintedName {});

// A file of another user, as an ordinary user meets it: what may not be
// written, or whose owner a save could not keep, is left as it was; the
// user's own file is replaced and stays the user's.
struct OthersFile {
    std::string name;
    // False means that root, user or group 0, has it.
    bool ownedByNobody;
    bool groupIsNobodys;
    mode_t mode;
    QString reason; // empty: replaced
};

void PrintTo(const OthersFile& c, std::ostream* os)
{
    *os << c.name;
}

class AtomicFileWriterAsNobody : public ::testing::TestWithParam<OthersFile> { };

TEST_P(AtomicFileWriterAsNobody, NeverGivesAFileAway)
{
    // Giving files to chosen owners and acting as another user both need root.
    const std::optional<test::OrdinaryUser> user = test::nobody();
    if (!user)
        GTEST_SKIP() << "needs to run as root on a system with the user nobody";
    // The other user must be able to create files here, or the case where the file is replaced
    // could not succeed.
    const test::SharedFolder folder;
    ASSERT_TRUE(folder.isMade());
    const QString path = folder.filePath(u"Plan.vellumark"_s);
    writePlainly(path, "the owner's bytes");
    const OthersFile& c = GetParam();
    ASSERT_EQ(::chown(QFile::encodeName(path).constData(), c.ownedByNobody ? user->uid : 0,
                  c.groupIsNobodys ? user->gid : 0),
        0);
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), c.mode), 0);

    // The write runs as the other user in a child process, and its message comes back as a string;
    // no value means that the child failed.
    const std::optional<std::string> said
        = test::runAsNobody([&] { return writeSaying(path, "the user's bytes").toStdString(); });
    ASSERT_TRUE(said) << "no child process";
    EXPECT_EQ(QString::fromStdString(*said), c.reason);
    const struct stat after = statusOf(path);
    EXPECT_EQ(after.st_uid, c.ownedByNobody ? user->uid : 0u) << "the owner changed";
    EXPECT_EQ(after.st_gid, c.groupIsNobodys ? user->gid : 0u) << "the group changed";
    EXPECT_EQ(after.st_mode & 07777, c.mode);
    EXPECT_EQ(
        bytesOf(path), c.reason.isEmpty() ? QByteArray("the user's bytes") : QByteArray("the owner's bytes"));
    EXPECT_EQ(test::filesIn(folder.path()), QStringList { u"Plan.vellumark"_s });
}

// In the first case nobody may only read. In the second the group may write, but a replacement
// would belong to nobody, who cannot hand it to root, so it is refused. In the third the owner
// stays the same and the file is replaced.
INSTANTIATE_TEST_SUITE_P(Owners, AtomicFileWriterAsNobody,
    ::testing::Values(
        OthersFile { "another_users_0644", false, false, 0644,
            u"You may not write it. Its owner may make it writable by changing its permissions."_s },
        OthersFile { "another_users_group_writable", false, true, 0664,
            u"Its owner or group could not be kept (Operation not permitted), and saving would make it "
            u"yours; it "
            "was left as it was."_s },
        OthersFile { "the_users_own_0644", true, true, 0644, QString() }),
    test::PrintedName {});

// A killed save leaves its temporary file; the next write of that file
// removes it, and only it: a held one, a link, and other names stay.
TEST(AtomicFileWriter, ALaterWriteRemovesTheLeftoversOfKilledWritesOnly)
{
    const QString folder = test::makeScratchFolder(u"atomic-writer-leftovers"_s);
    const QString path = QDir(folder).filePath(u"Plan.vellumark"_s);
    writePlainly(path, "old");
    // The names that count are a dot, the file's name, a dot, eight lowercase letters or digits,
    // and ".tmp".
    const QStringList leftovers { u".Plan.vellumark.k1lled00.tmp"_s, u".Plan.vellumark.zz9k2m4q.tmp"_s };
    for (const QString& name : leftovers)
        writePlainly(QDir(folder).filePath(name), "cut off");
    const QString held = u".Plan.vellumark.w0rking1.tmp"_s;
    writePlainly(QDir(folder).filePath(held), "being written");
    // Each misses the pattern in one way: capitals, too few characters, another file's name, no
    // leading dot, and an extra character at the end.
    const QStringList others { u".Plan.vellumark.UPPER123.tmp"_s, u".Plan.vellumark.short.tmp"_s,
        u".Other.vellumark.k1lled00.tmp"_s, u"Plan.vellumark.k1lled00.tmp"_s,
        u".Plan.vellumark.k1lled00.tmp~"_s };
    for (const QString& name : others)
        writePlainly(QDir(folder).filePath(name), "someone else's");
    // The link's name fits the pattern, but it is no regular file. Its target lies in another
    // folder, to show that neither the link nor what it points to is removed.
    const QString elsewhere = test::makeScratchFolder(u"atomic-writer-leftovers-target"_s) + u"/kept"_s;
    writePlainly(elsewhere, "a link's target");
    const QString link = u".Plan.vellumark.l1nk0000.tmp"_s;
    ASSERT_TRUE(QFile::link(elsewhere, QDir(folder).filePath(link)));
    // Another writer of the same file, still at work.
    const int holder
        = ::open(QFile::encodeName(QDir(folder).filePath(held)).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    // A flock lock belongs to the open file, not to the process, so it also stands against the
    // writer running in this same test. It must be held until the write is over.
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);

    EXPECT_EQ(writeSaying(path, "new"), QString());
    ::close(holder);

    QStringList expected = others;
    expected << held << link << u"Plan.vellumark"_s;
    expected.sort();
    EXPECT_EQ(test::filesIn(folder), expected);
    EXPECT_EQ(bytesOf(elsewhere), QByteArray("a link's target"));
    EXPECT_EQ(bytesOf(path), QByteArray("new"));
}

// A writer holds its temporary file: the cleaning of another writer of the
// same file, running meanwhile, leaves it, and both writes end whole.
TEST(AtomicFileWriter, TheCleaningLeavesAWriterAtWork)
{
    const QString folder = test::makeScratchFolder(u"atomic-writer-at-work"_s);
    const QString path = QDir(folder).filePath(u"Plan"_s);
    writePlainly(path, "old");
    AtomicFileWriter first(path);
    ASSERT_TRUE(first.open());
    ASSERT_EQ(first.write("first"), 5);
    // The cleaning runs twice while the first writer is open: directly here, and as part of the
    // second write below.
    removeLeftoverTemporaries(path);
    EXPECT_EQ(writeSaying(path, "second"), QString());
    // The first writer commits last, so its bytes replace those of the second.
    EXPECT_TRUE(first.commit()) << first.errorString().toStdString();
    EXPECT_EQ(bytesOf(path), QByteArray("first"));
    EXPECT_EQ(test::filesIn(folder), QStringList { u"Plan"_s });
}

} // namespace VELLUMARK_FILE_SCOPE
} // namespace vellumark
