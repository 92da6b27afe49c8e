#include <Platform/errors/Error.h>
#include <Platform/files/AtomicFileWriter.h>

#include "support/CaseNames.h"
#include "support/FileSizeLimit.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>
#include <string>

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using namespace Qt::StringLiterals;

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writePlainly(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

mode_t modeOf(const QString& path)
{
    struct stat info { };
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// Larger than the limit the refusing cases set, in several pieces.
const QByteArray newContent = QByteArray(20'000, 'n');
constexpr rlim_t roomForOldContentOnly = 4'096;

// One way of handing the writer the new content; answers the failure's
// text, empty when it succeeded.
struct WriteWay {
    std::string name;
    std::function<QString(const QString& path)> write;
};

void PrintTo(const WriteWay& way, std::ostream* os)
{
    *os << way.name;
}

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
    EXPECT_EQ(modeOf(written), modeOf(plain)) << "not the private mode of a temporary file";
}

TEST(AtomicFileWriter, AFolderThatIsMissingIsSaidAndNothingIsMade)
{
    const QString folder = test::makeScratchFolder(u"atomic-writer-missing"_s);
    const QString path = QDir(folder).filePath(u"missing/Plan.vellumark"_s);
    try {
        writeFileAtomically(path, "x");
        FAIL() << "the write succeeded";
    } catch (const Error& error) {
        EXPECT_EQ(error.localizedDescription(), qt_error_string(ENOENT));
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
        ASSERT_EQ(writer.write("new"), 3);
    }
    EXPECT_EQ(bytesOf(path), QByteArray("old"));
    EXPECT_EQ(test::filesIn(folder), QStringList { u"Plan"_s });
}

} // namespace VELLUMARK_FILE_SCOPE
} // namespace vellumark
