#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/fileformat/DocumentFileWriting.h>
#include <VellumarkCore/fileformat/DocumentPipelines.h>

#include "VellumarkCore/fileformat/TestEncryptionKey.h"
#include "support/CaseNames.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>
#include <string>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using namespace Qt::StringLiterals;

// Enough events that a save takes a while, so that kills land inside it.
std::unique_ptr<TimelineDocument> documentOf(int eventCount, const QString& titlePrefix)
{
    return TimelineDocument::build([&](TimelineDocument::Mutation& m) {
        for (int i = 0; i < eventCount; ++i) {
            Event event = Event::make(DocumentElementID<Event>(u"E%1"_s.arg(i)), std::nullopt,
                DateValue(1900 + i % 200, 1 + i % 12, 1 + i % 28), DateValue(2100, 1, 1));
            event.title = RichText::fromString(titlePrefix + QString::number(i));
            m.addOrReplace(event);
        }
    });
}

struct SaveContainer {
    std::string name;
    DocumentContainerFormat format;
};

void PrintTo(const SaveContainer& c, std::ostream* os)
{
    *os << c.name;
}

// The child: saves the new and the old document in turn, forever, telling
// the parent after each save. Only the writing runs here; the documents
// were composed before the fork.
[[noreturn]] void keepSaving(
    const QString& path, const QByteArray& newer, const QByteArray& older, int notify)
{
    for (std::uint64_t i = 0;; ++i) {
        try {
            writeDocumentFile(path, i % 2 == 0 ? newer : older);
        } catch (...) {
            _exit(3);
        }
        const char note = 's';
        if (::write(notify, &note, 1) != 1)
            _exit(4);
    }
}

// Kills and reaps the child when a failed assertion leaves the loop early.
struct ChildGuard {
    pid_t pid = -1;
    ~ChildGuard()
    {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
};

class InterruptedSave : public ::testing::TestWithParam<SaveContainer> { };

// A save killed at any moment leaves the old or the new document on disk,
// whole: writing goes to a temporary file that is renamed over the old one.
TEST_P(InterruptedSave, LeavesTheOldOrTheNewDocumentWhole)
{
    constexpr int kills = 150;
    const DocumentSavingOptions options { GetParam().format, false, false };
    const QByteArray older = composeDocument(*documentOf(100, u"old "_s), std::nullopt, options);
    const QByteArray newer = composeDocument(*documentOf(200, u"new "_s), std::nullopt, options);
    const QString path = test::makeScratchFolder(u"crash"_s) + u"/timeline.vellumark"_s;
    writeDocumentFile(path, older);

    std::mt19937 random(7);
    int sawOld = 0;
    int sawNew = 0;
    for (int attempt = 0; attempt < kills; ++attempt) {
        int pipeEnds[2];
        ASSERT_EQ(pipe(pipeEnds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeEnds[0]);
            keepSaving(path, newer, older, pipeEnds[1]);
        }
        close(pipeEnds[1]);
        ChildGuard guard { child };
        // Let the child finish a random number of saves (none included),
        // then kill it a random while into the next one.
        const int saves = std::uniform_int_distribution<int>(0, 1)(random);
        for (int done = 0; done < saves; ++done) {
            pollfd readable { pipeEnds[0], POLLIN, 0 };
            char note = 0;
            ASSERT_EQ(poll(&readable, 1, 10'000), 1) << "the saving child stopped";
            ASSERT_EQ(::read(pipeEnds[0], &note, 1), 1) << "the saving child failed";
        }
        const int spin = std::uniform_int_distribution<int>(0, 200'000)(random);
        volatile int sink = 0;
        for (int i = 0; i < spin; ++i)
            sink = i;
        (void)sink;
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        guard.pid = -1;
        close(pipeEnds[0]);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself, status " << status;

        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "attempt " << attempt;
        const QByteArray onDisk = file.readAll();
        if (onDisk == older)
            ++sawOld;
        else if (onDisk == newer)
            ++sawNew;
        else
            FAIL() << "attempt " << attempt << ": " << onDisk.size() << " bytes, neither document";
    }
    // Both outcomes happened, so the kills did land between and inside saves.
    EXPECT_GT(sawOld, 0);
    EXPECT_GT(sawNew, 0);
    // Each save removes what the killed ones left: at most the last one's
    // temporary file is there, and the next save takes it away.
    const QString folder = QFileInfo(path).absolutePath();
    const QStringList left
        = QDir(folder).entryList({ u".timeline.vellumark.*.tmp"_s }, QDir::Files | QDir::Hidden);
    EXPECT_LE(left.size(), 1) << left.join(u' ').toStdString();
    writeDocumentFile(path, older);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList { u"timeline.vellumark"_s });
}

INSTANTIATE_TEST_SUITE_P(Containers, InterruptedSave,
    ::testing::Values(SaveContainer { "plain", DocumentContainerFormat::plainFile() },
        SaveContainer { "gzip", DocumentContainerFormat::gzip() },
        SaveContainer { "archive", DocumentContainerFormat::dca() },
        SaveContainer { "encrypted_archive", DocumentContainerFormat::dcaEncrypted(testKey()) }),
    test::PrintedName {});

} // namespace
} // namespace vellumark
