#include "VellumarkApp/AppTestSupport.h"
#include "VellumarkApp/window/WindowTestSupport.h"

#include <VellumarkApp/document/SavedVersionStore.h>
#include <VellumarkApp/document/TimelineDocumentController.h>
#include <VellumarkApp/window/TimelineNSWindowController.h>

#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/preferences/Preferences.h>

#include "support/CaseNames.h"
#include "support/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QUuid>

#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace vellumark;
using namespace vellumark::test;
using namespace Qt::StringLiterals;

namespace VELLUMARK_FILE_SCOPE {

void rename(TimelineNSDocument& document, const QString& title)
{
    document.ec().doc().update(u"Rename"_s, [&](TimelineDocument::Mutation& m) {
        m.updateEvent(DocumentElementID<Event>(u"E1"_s),
            [&](Event& event) { event.title = RichText::fromMultilineString(title); });
    });
    QCoreApplication::processEvents();
}

QString firstTitleIn(const QString& path)
{
    const auto document = readDocumentAt(path);
    return document ? eventTitles(document->ec().doc()).value(0) : u"<unreadable>"_s;
}

bool isLink(const QString& path)
{
    struct stat info { };
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISLNK(info.st_mode);
}

class WindowFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        Preferences::instance().setAutosave(true);
        folder = makeScratchFolder(u"window-files"_s);
        QDir(folder).mkpath(u"real"_s);
        real = writeDocument(QDir(folder).filePath(u"real/Plan.vellumark"_s),
            *documentWithEvents({ u"Launch"_s, u"Landing"_s }));
    }

    void TearDown() override
    {
        for (const auto& document : controller.documents())
            controller.removeDocument(document);
    }

    ScriptedPromptsScope prompts;
    TimelineDocumentController controller;
    QString folder;
    QString real;
};

// How the document is reached: the link's name beside the folder of the file.
struct LinkWay {
    std::string name;
    QString says; // FOLDER stands for the scratch folder
};

void PrintTo(const LinkWay& way, std::ostream* os)
{
    *os << way.name;
}

class RevertThroughALink : public WindowFiles, public ::testing::WithParamInterface<LinkWay> { };

// The version kept aside holds the bytes as opened: Revert to Saved, through
// the window's command, goes back to them, in the window and in the file.
TEST_P(RevertThroughALink, GoesBackToTheBytesOpened)
{
    const QString link = QDir(folder).filePath(u"Plan.vellumark"_s);
    const QString says = QString(GetParam().says).replace(u"FOLDER"_s, folder);
    ASSERT_EQ(::symlink(QFile::encodeName(says).constData(), QFile::encodeName(link).constData()), 0);
    const QByteArray opened = fileBytes(real);
    const std::shared_ptr<TimelineNSDocument> document = openInWindow(controller, link);
    ASSERT_TRUE(document);
    document->setAutosaveDelayMilliseconds(0);
    rename(*document, u"Autosaved"_s);
    ASSERT_TRUE(runUntil([&] { return !document->isDocumentEdited() && !document->isSaving(); }));
    ASSERT_EQ(firstTitleIn(real), u"Autosaved"_s) << "autosave writes the real file";
    ASSERT_TRUE(document->savedVersionCopy());
    EXPECT_FALSE(isLink(*document->savedVersionCopy())) << "a link's own bytes follow the file";

    prompts->alertAnswers = { 0 };
    ASSERT_TRUE(document->window()->performCommand(u"revertDocumentToSaved:"_s));
    ASSERT_TRUE(runUntil([&] { return eventTitles(document->ec().doc()).value(0) == u"Launch"_s; }))
        << eventTitles(document->ec().doc()).value(0).toStdString();
    ASSERT_TRUE(runUntil([&] { return !document->isSaving(); }));
    ASSERT_EQ(prompts->alerts.size(), 1) << prompts->alerts.last().message.toStdString();
    EXPECT_EQ(fileBytes(real), opened);
    EXPECT_TRUE(isLink(link));
    EXPECT_FALSE(document->isDocumentEdited());
}

INSTANTIATE_TEST_SUITE_P(Links, RevertThroughALink,
    ::testing::Values(LinkWay { "absolute", u"FOLDER/real/Plan.vellumark"_s },
        LinkWay { "relative", u"real/Plan.vellumark"_s }),
    PrintedName {});

// What a killed save left beside the document goes when the document is
// opened; a file of another name, and a temporary file whose writer is
// still at work, stay.
TEST_F(WindowFiles, OpeningRemovesTheLeftoversOfKilledSaves)
{
    const QString realFolder = QFileInfo(real).absolutePath();
    const QStringList leftovers { u".Plan.vellumark.k1lled00.tmp"_s, u".Plan.vellumark.k1lled01.tmp"_s };
    const QStringList others { u".Other.vellumark.k1lled00.tmp"_s, u"Plan.vellumark.k1lled00.tmp"_s };
    for (const QString& name : leftovers + others) {
        QFile file(QDir(realFolder).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("cut off");
    }
    const std::shared_ptr<TimelineNSDocument> document = openInWindow(controller, real);
    ASSERT_TRUE(document);
    QStringList expected = others;
    expected << u"Plan.vellumark"_s;
    expected.sort();
    EXPECT_EQ(filesIn(realFolder), expected);
}

// --- the start's cleaning of the kept versions

class StaleVersions : public ::testing::Test {
protected:
    void SetUp() override
    {
        store = SavedVersionStore::folder();
        ASSERT_TRUE(QDir().mkpath(store));
    }

    void TearDown() override
    {
        for (const QString& made : std::as_const(madeHere))
            QFile::remove(made);
    }

    QString uuid() const { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

    // A folder as an ended instance leaves it, with one copy in it.
    QString endedInstance()
    {
        const QString name = uuid();
        const QString path = QDir(store).filePath(name);
        EXPECT_TRUE(QDir().mkpath(path));
        QFile copy(QDir(path).filePath(uuid() + u".vellumark"_s));
        EXPECT_TRUE(copy.open(QIODevice::WriteOnly));
        return path;
    }

    QString store;
    QStringList madeHere;
};

TEST_F(StaleVersions, AnEndedInstancesFolderGoesARunningOnesStays)
{
    const QString ended = endedInstance();
    const QString running = endedInstance();
    QLockFile lock(running + u".lock"_s);
    ASSERT_TRUE(lock.tryLock(0));
    SavedVersionStore::removeStale();
    EXPECT_FALSE(QFileInfo::exists(ended));
    EXPECT_FALSE(QFileInfo::exists(ended + u".lock"_s));
    EXPECT_TRUE(QFileInfo::exists(running));
    lock.unlock();
    SavedVersionStore::removeStale();
    EXPECT_FALSE(QFileInfo::exists(running));
}

// A link among the entries, named as an instance's folder or as one of its
// copies, is removed itself: what it points to keeps everything.
TEST_F(StaleVersions, ALinkIsRemovedNeverFollowed)
{
    const QString elsewhere = makeScratchFolder(u"linked-folder"_s);
    const QString precious = QDir(elsewhere).filePath(u"precious.vellumark"_s);
    QFile file(precious);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("a person's file");
    file.close();
    const QString linkedFolder = QDir(store).filePath(uuid());
    ASSERT_TRUE(QFile::link(elsewhere, linkedFolder));
    const QString ended = endedInstance();
    const QString linkedCopy = QDir(ended).filePath(uuid() + u".vellumark"_s);
    ASSERT_TRUE(QFile::link(precious, linkedCopy));

    SavedVersionStore::removeStale();
    EXPECT_FALSE(isLink(linkedFolder));
    EXPECT_FALSE(QFileInfo::exists(ended));
    EXPECT_EQ(fileBytes(precious), QByteArray("a person's file"));
    EXPECT_EQ(QDir(elsewhere).entryList(QDir::Files), QStringList { u"precious.vellumark"_s });
}

// Names the store never makes stay, and none of them leaves a lock file
// anywhere: not in the store, not in the working folder.
TEST_F(StaleVersions, NamesTheStoreDidNotMakeStay)
{
    const QString working = makeScratchFolder(u"working-folder"_s);
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(working));
    const QStringList foreign { u":resources"_s, u"not-an-instance"_s, u".hidden"_s };
    // Put together by hand: QDir takes a name beginning with ":" for a resource.
    for (const QString& name : foreign)
        ASSERT_TRUE(QDir().mkpath(store + u'/' + name));
    const QString inside = QDir(store).filePath(u"not-an-instance/kept.txt"_s);
    QFile file(inside);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // An ended instance's folder holding something the store did not put there.
    const QString ended = endedInstance();
    const QString notACopy = QDir(ended).filePath(u"notes.txt"_s);
    QFile notes(notACopy);
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.close();

    SavedVersionStore::removeStale();
    QDir::setCurrent(before);
    for (const QString& name : foreign)
        EXPECT_TRUE(QFileInfo(store + u'/' + name).isDir()) << name.toStdString();
    EXPECT_TRUE(QFileInfo::exists(inside));
    EXPECT_TRUE(QFileInfo::exists(notACopy));
    EXPECT_EQ(QDir(ended).entryList(QDir::Files), QStringList { u"notes.txt"_s }) << "its copy went";
    EXPECT_TRUE(QDir(working).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty())
        << QDir(working)
               .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
               .join(u' ')
               .toStdString();
    EXPECT_TRUE(QDir(store).entryList({ u"*.lock"_s }, QDir::Files | QDir::Hidden).filter(u":"_s).isEmpty());
    for (const QString& name : foreign)
        QDir(store + u'/' + name).removeRecursively();
    QDir(ended).removeRecursively();
}

} // namespace VELLUMARK_FILE_SCOPE
