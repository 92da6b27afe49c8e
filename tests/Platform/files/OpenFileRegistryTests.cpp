/*
 * Holds taken through one registry are checked by asking the other whether the file is held
 * elsewhere, with the lock files in the shared folder as the only link between them. Both
 * registries live in one process, so a hold has to be told apart by registry object and not by
 * process. The fixture creates an empty document and both registries before each test. A test then
 * takes and releases holds, and some also count the lock files left behind.
 */
#include <Platform/files/OpenFileRegistry.h>

#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>

#include <memory>

#include <gtest/gtest.h>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

// Two registries on one folder stand for two running instances.
class OpenFileRegistryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString scratch = test::makeScratchFolder(QStringLiteral("open-files"));
        folder = QDir(scratch).filePath(QStringLiteral("registry"));
        files = QDir(scratch).filePath(QStringLiteral("files"));
        // Only the documents' folder is made here. The registry folder is merely named, so the
        // registries have to cope with a path the fixture did not create.
        QDir().mkpath(files);
        plan = QDir(files).filePath(QStringLiteral("Plan.vellumark"));
        QFile file(plan);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without
        // its document.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        first = std::make_unique<OpenFileRegistry>(folder);
        second = std::make_unique<OpenFileRegistry>(folder);
    }

    // Reads the folder afresh on each call. A folder that does not exist also gives an empty list.
    QStringList lockFiles() const { return QDir(folder).entryList(QDir::Files); }

    QString folder;
    QString files;
    QString plan;
    std::unique_ptr<OpenFileRegistry> first;
    std::unique_ptr<OpenFileRegistry> second;
};

TEST_F(OpenFileRegistryTest, AFileHeldByOneInstanceIsHeldElsewhereOnlyForTheOther)
{
    EXPECT_FALSE(second->isHeldElsewhere(plan)) << "nobody holds it yet";
    first->hold(plan);
    EXPECT_TRUE(second->isHeldElsewhere(plan));
    EXPECT_FALSE(first->isHeldElsewhere(plan)) << "its own hold is not another instance's";
    EXPECT_FALSE(second->isHeldElsewhere(QDir(files).filePath(QStringLiteral("Other.vellumark"))));

    second->hold(plan);
    EXPECT_TRUE(first->isHeldElsewhere(plan)) << "both hold it: each sees the other";
    EXPECT_TRUE(second->isHeldElsewhere(plan));
}

TEST_F(OpenFileRegistryTest, TheFileIsTheSameHoweverItIsNamed)
{
    // The hold is taken through a path with dot segments and the link is made only afterwards, so
    // each query has to resolve its own argument to the same file.
    first->hold(QDir(files).filePath(QStringLiteral("../files/./Plan.vellumark")));
    const QString link = QDir(files).filePath(QStringLiteral("Link.vellumark"));
    ASSERT_TRUE(QFile::link(plan, link));
    EXPECT_TRUE(second->isHeldElsewhere(plan));
    EXPECT_TRUE(second->isHeldElsewhere(link));
}

TEST_F(OpenFileRegistryTest, HoldsAreCountedAndTheLastReleaseRemovesTheLockFile)
{
    // The count goes 1, 2, 1, 0, and only the step to 0 ends the hold.
    first->hold(plan);
    first->hold(plan);
    first->release(plan);
    EXPECT_TRUE(second->isHeldElsewhere(plan)) << "one hold is left";
    first->release(plan);
    EXPECT_FALSE(second->isHeldElsewhere(plan));
    EXPECT_FALSE(first->holds(plan));
    EXPECT_TRUE(lockFiles().isEmpty()) << lockFiles().join(u' ').toStdString();
}

TEST_F(OpenFileRegistryTest, ALockFileStaysWhileAnotherInstanceStillHoldsTheFile)
{
    first->hold(plan);
    second->hold(plan);
    second->release(plan);
    EXPECT_EQ(lockFiles().size(), 1);
    EXPECT_TRUE(second->isHeldElsewhere(plan));

    // A later hold finds the same lock file and the first instance's hold.
    second->hold(plan);
    first->release(plan);
    EXPECT_TRUE(first->isHeldElsewhere(plan));
}

TEST_F(OpenFileRegistryTest, AnInstanceThatEndsHoldsNothing)
{
    first->hold(plan);
    // Destroys the registry without calling release(), so the hold has to end with the object.
    first.reset();
    EXPECT_FALSE(second->isHeldElsewhere(plan));
    second->hold(plan);
    // A third registry does the asking, because the first is gone and the second does not count
    // its own hold as elsewhere.
    EXPECT_TRUE(OpenFileRegistry(folder).isHeldElsewhere(plan)) << "a hold taken after works as before";
}

TEST_F(OpenFileRegistryTest, AFileNotYetWrittenCanBeHeld)
{
    const QString later = QDir(files).filePath(QStringLiteral("Later.vellumark"));
    // The file is created only after the hold, so its path must lead to the same lock before and
    // after it exists.
    first->hold(later);
    QFile file(later);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_TRUE(second->isHeldElsewhere(later));
}

} // namespace VELLUMARK_FILE_SCOPE
} // namespace vellumark
