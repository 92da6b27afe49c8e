#include "VellumarkApp/automation/AutomationTestSupport.h"
#include "VellumarkApp/window/WindowTestSupport.h"

#include <VellumarkApp/automation/ShortcutFileOutput.h>
#include <VellumarkApp/document/TimelineDocumentController.h>
#include <VellumarkApp/window/TimelineNSWindowController.h>

#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/preferences/Preferences.h>

#include <Platform/files/AtomicFileWriter.h>
#include <Platform/files/RegularFileReading.h>

#include "support/AsNobody.h"
#include "support/CaseNames.h"
#include "support/FileSizeLimit.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cstring>
#include <functional>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace vellumark;
using namespace vellumark::test;
using namespace Qt::StringLiterals;

namespace VELLUMARK_FILE_SCOPE {

// Every kind of file that a road that writes may meet, crossed with every
// road: the real file takes the new bytes or keeps its old ones, links stay
// links, owner and mode stay, nothing is left beside it, and a refusal is
// said in words.

// Set in the child process that runs one cell as the user nobody: the
// folder its parent made the file in.
constexpr char sceneVariable[] = "VELLUMARK_TEST_SCENE_AS_NOBODY";

bool isNobodysChild()
{
    return qEnvironmentVariableIsSet(sceneVariable);
}

// A title that compresses to nothing smaller: a new version with it does not
// fit where only the old file fits.
QString bulkyTitle()
{
    QString title = u"Bulky "_s;
    QRandomGenerator random(7);
    for (int i = 0; i < 2'000; ++i)
        title += QString::number(random.generate(), 36);
    return title;
}

const QString renamed = u"Renamed by the road"_s;

void rename(TimelineNSDocument& document, const QString& title)
{
    document.ec().doc().update(u"Rename"_s, [&](TimelineDocument::Mutation& m) {
        m.updateEvent(DocumentElementID<Event>(u"E1"_s),
            [&](Event& event) { event.title = RichText::fromMultilineString(title); });
    });
    QCoreApplication::processEvents();
}

struct Status {
    bool exists = false;
    mode_t type = 0;
    uid_t owner = 0;
    gid_t group = 0;
    mode_t mode = 0;
};

Status statusOf(const QString& path)
{
    struct stat info { };
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    return { true, mode_t(info.st_mode & S_IFMT), info.st_uid, info.st_gid, mode_t(info.st_mode & 07777) };
}

QString linkTextOf(const QString& path)
{
    char target[4096];
    const ssize_t length = ::readlink(QFile::encodeName(path).constData(), target, sizeof target);
    return length > 0 ? QFile::decodeName(QByteArray(target, int(length))) : QString();
}

QStringList temporaryFilesIn(const QString& folder)
{
    static const QRegularExpression temporary(u"^\\..*\\.tmp$"_s);
    return QDir(folder)
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
        .filter(temporary);
}

// What a kind of file made: the path the road is given, the file that holds
// the bytes, the links and what each says, a hard link's other name.
struct Scene {
    QString path;
    QString real;
    QList<std::pair<QString, QString>> links;
    QString otherName;
};

struct FileKind {
    std::string name;
    // Makes the scene in the folder from the document's bytes; false when
    // this system will not make it (the cell then says so and skips).
    std::function<bool(Scene&, const QString& folder, const QByteArray& document)> make;
    bool written;
    // Words the refusal holds.
    QString reason;
    // Made by root, written by nobody in a child process.
    bool asNobody = false;
    bool fullDisk = false;
    // A window cannot be opened on it: the roads of an open window do not apply.
    bool opensInAWindow = true;
};

void PrintTo(const FileKind& kind, std::ostream* os)
{
    *os << kind.name;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

bool plainFile(Scene& scene, const QString& folder, const QByteArray& document)
{
    scene.path = scene.real = QDir(folder).filePath(u"Plan.vellumark"_s);
    return writeFile(scene.real, document);
}

// The real file in a folder of its own; the path a link beside it.
std::function<bool(Scene&, const QString&, const QByteArray&)> linked(
    QList<std::pair<QString, QString>> links)
{
    return [links](Scene& scene, const QString& folder, const QByteArray& document) {
        QDir(folder).mkpath(u"real"_s);
        scene.real = QDir(folder).filePath(u"real/Plan.vellumark"_s);
        scene.path = QDir(folder).filePath(links.first().first);
        for (const auto& [name, says] : links) {
            const QString text = QString(says).replace(u"FOLDER"_s, folder);
            if (::symlink(QFile::encodeName(text).constData(),
                    QFile::encodeName(QDir(folder).filePath(name)).constData())
                != 0)
                return false;
            scene.links.append({ QDir(folder).filePath(name), text });
        }
        return writeFile(scene.real, document);
    };
}

// A file of another user (root), 0644, in a folder anyone may write.
bool othersFile(Scene& scene, const QString& folder, const QByteArray& document)
{
    return plainFile(scene, folder, document)
        && ::chmod(QFile::encodeName(scene.real).constData(), 0644) == 0;
}

// The user's own file, in a folder of another user (root) that only its owner may write.
bool fileInOthersFolder(Scene& scene, const QString& folder, const QByteArray& document)
{
    const QString closed = QDir(folder).filePath(u"closed"_s);
    const std::optional<OrdinaryUser> user = nobody();
    if (!user || !QDir().mkdir(closed) || ::chmod(QFile::encodeName(closed).constData(), 0755) != 0)
        return false;
    scene.path = scene.real = QDir(closed).filePath(u"Plan.vellumark"_s);
    return writeFile(scene.real, document)
        && ::chown(QFile::encodeName(scene.real).constData(), user->uid, user->gid) == 0;
}

const FileKind kinds[] = {
    { "regular", plainFile, true, {} },
    { "absolute_link", linked({ { u"Plan.vellumark"_s, u"FOLDER/real/Plan.vellumark"_s } }), true, {} },
    { "relative_link", linked({ { u"Plan.vellumark"_s, u"real/Plan.vellumark"_s } }), true, {} },
    { "chain_of_two_links",
        linked({ { u"Plan.vellumark"_s, u"Middle.vellumark"_s },
            { u"Middle.vellumark"_s, u"FOLDER/real/Plan.vellumark"_s } }),
        true, {} },
    { "hard_linked",
        [](Scene& scene, const QString& folder, const QByteArray& document) {
            scene.otherName = QDir(folder).filePath(u"Other name.vellumark"_s);
            return plainFile(scene, folder, document)
                && ::link(QFile::encodeName(scene.real).constData(),
                       QFile::encodeName(scene.otherName).constData())
                == 0;
        },
        true, {} },
    { "locked_0444",
        [](Scene& scene, const QString& folder, const QByteArray& document) {
            return plainFile(scene, folder, document)
                && ::chmod(QFile::encodeName(scene.real).constData(), 0444) == 0;
        },
        false, u"locked"_s },
    { "not_writable_by_the_user", othersFile, false, u"You may not write it."_s, true },
    { "in_a_folder_the_user_may_not_write", fileInOthersFolder, false, qt_error_string(EACCES), true },
    { "on_a_full_disk", plainFile, false, FileSizeLimit::refusal(), false, true },
    { "named_pipe",
        [](Scene& scene, const QString& folder, const QByteArray&) {
            scene.path = scene.real = QDir(folder).filePath(u"Plan.vellumark"_s);
            return ::mkfifo(QFile::encodeName(scene.real).constData(), 0644) == 0;
        },
        false, u"it is a named pipe, not a regular file"_s, false, false, false },
};

class SaveRoads;

// One road that writes a file, as a person or a script takes it.
struct Road {
    std::string name;
    // Runs in a window of the file itself.
    bool needsAWindowOnTheFile;
    // Gets ready (opens windows, edits that wait), before the disk fills.
    std::function<void(SaveRoads&)> prepare;
    // Writes, and waits until it has ended; answers true when it said it
    // succeeded.
    std::function<bool(SaveRoads&)> write;
    // Whether the file holds what the road writes.
    std::function<bool(const QString& real)> holdsNewBytes;
};

void PrintTo(const Road& road, std::ostream* os)
{
    *os << road.name;
}

class SaveRoads : public AutomationTest, public ::testing::WithParamInterface<std::tuple<Road, FileKind>> {
protected:
    void SetUp() override
    {
        AutomationTest::SetUp();
        Preferences::instance().setAutosave(true);
    }

    void TearDown() override
    {
        for (const auto& document : controller.documents())
            controller.removeDocument(document);
    }

    // The whole cell: made here (as root) and written here, or made here
    // and written by nobody in a child process.
    void runCell();
    // Writes and checks what the writing user can see.
    void writeAndCheckWords(const QString& fileName);

public:
    // A document of its own elsewhere, for the roads that write over the file from another.
    QString sourceDocument()
    {
        return writeDocument(QDir(makeScratchFolder(u"road-source"_s)).filePath(u"Source.vellumark"_s),
            *documentWithEvents({ bulkyTitle(), u"Landing"_s }));
    }

    Scene scene;
    bool draftFits = true;
    QString source;
    std::shared_ptr<TimelineNSDocument> window;
    QString said;
    using AutomationTest::errorString;
    using AutomationTest::perform;
    using AutomationTest::prompts;
    using AutomationTest::service;
    ScriptedPrompts& scripted() { return *prompts.prompts; }
    TimelineDocumentController& documents() { return controller; }

    void collectAlerts()
    {
        for (const AlertRequest& alert : scripted().alerts)
            said += alert.message + u'\n' + alert.informativeText + u'\n';
    }
};

QString firstTitleIn(const QString& path)
{
    const QStringList titles = storedEventTitles(path);
    return titles.value(0);
}

bool windowSettled(const TimelineNSDocument& document)
{
    return !document.isSaving() && (!document.isDocumentEdited() || !document.autosaveNote().isEmpty());
}

// After a window's save or autosave: whether the file took the edits; when
// it did not, the window keeps its "*" and the edits wait in a draft (unless
// the whole disk is full, the drafts' folder too). The window's note joins
// what was said.
bool savedOrKeptInDraft(SaveRoads& test)
{
    test.said += test.window->window()->note();
    const bool saved = !test.window->isDocumentEdited();
    if (!saved) {
        EXPECT_TRUE(test.window->window()->isWindowModified());
        EXPECT_TRUE(
            !test.draftFits || (test.window->draftPath() && QFile::exists(*test.window->draftPath())));
    }
    return saved;
}

const Road roads[] = {
    { "save_command", true,
        [](SaveRoads& test) {
            test.window = openInWindow(test.documents(), test.scene.path);
            ASSERT_TRUE(test.window);
            test.window->setAutosaveDelayMilliseconds(600'000);
            rename(*test.window, renamed + u' ' + bulkyTitle());
        },
        [](SaveRoads& test) {
            test.scripted().alertAnswers = { 0, 0 };
            EXPECT_TRUE(test.window->window()->performCommand(u"saveDocument:"_s));
            EXPECT_TRUE(runUntil([&] { return windowSettled(*test.window); }));
            test.collectAlerts();
            return savedOrKeptInDraft(test);
        },
        [](const QString& real) { return firstTitleIn(real).startsWith(renamed); } },
    // The timer an edit starts, as after any edit: no alert, a note at the window's foot.
    { "autosave", true,
        [](SaveRoads& test) {
            test.window = openInWindow(test.documents(), test.scene.path);
            ASSERT_TRUE(test.window);
        },
        [](SaveRoads& test) {
            test.window->setAutosaveDelayMilliseconds(0);
            rename(*test.window, renamed + u' ' + bulkyTitle());
            EXPECT_TRUE(runUntil([&] { return windowSettled(*test.window); }));
            EXPECT_TRUE(test.scripted().alerts.isEmpty());
            return savedOrKeptInDraft(test);
        },
        [](const QString& real) { return firstTitleIn(real).startsWith(renamed); } },
    // File ▸ Save As… in another window, choosing the file and Replace.
    { "save_as_over_it", false,
        [](SaveRoads& test) {
            test.window = openInWindow(test.documents(), test.sourceDocument());
            ASSERT_TRUE(test.window);
            test.window->setAutosaveDelayMilliseconds(600'000);
        },
        [](SaveRoads& test) {
            test.scripted().savePaths = { test.scene.path, std::nullopt };
            test.scripted().alertAnswers = { 0, 0 };
            EXPECT_TRUE(test.window->window()->performCommand(u"saveDocumentAs:"_s));
            EXPECT_TRUE(runUntil([&] { return !test.window->isSaving(); }));
            test.collectAlerts();
            return test.window->fileURL() == test.scene.path;
        },
        [](const QString& real) { return firstTitleIn(real).startsWith(u"Bulky"_s); } },
    // An automation call on the file, without a window: the answer comes once its save has ended.
    { "automation_edit", false, [](SaveRoads&) {},
        [](SaveRoads& test) {
            const ShortcutResponse answer = test.perform(u"AddEvent"_s,
                { { "document", fileValue(test.scene.path) },
                    { "title", QString(renamed + u' ' + bulkyTitle()) }, { "type", qlonglong(1) },
                    { "date", dateValue(2024, 3, 2) } });
            test.said += test.errorString(answer);
            return answer.code == 4;
        },
        [](const QString& real) {
            const QStringList titles = storedEventTitles(real);
            return std::any_of(
                titles.begin(), titles.end(), [](const QString& title) { return title.startsWith(renamed); });
        } },
    // What `vellumark-ctl ExportToPDF … --save-to PATH --replace` asks of the program.
    { "export_save_to_replace", false, [](SaveRoads& test) { test.source = test.sourceDocument(); },
        [](SaveRoads& test) {
            std::optional<ShortcutResponse> answer;
            EXPECT_FALSE(test.service.perform(
                u"ExportToPDF"_s, { { "document", fileValue(test.source) } },
                [&](const ShortcutResponse& response) { answer = response; },
                ShortcutFileSaving { test.scene.path, true }));
            EXPECT_TRUE(runUntil([&] { return answer.has_value(); }));
            if (!answer)
                return false;
            test.said += test.errorString(*answer);
            return answer->code == 4;
        },
        [](const QString& real) {
            // Never opened when it is a pipe: the open would wait for a writer.
            QFile file(real);
            return kindOfNonRegularFile(real).isEmpty() && file.open(QIODevice::ReadOnly)
                && file.read(4) == "%PDF";
        } },
};

void SaveRoads::writeAndCheckWords(const QString& fileName)
{
    const auto& [road, kind] = GetParam();
    road.prepare(*this);
    if (HasFatalFailure())
        return;
    bool succeeded = false;
    draftFits = !kind.fullDisk;
    if (kind.fullDisk) {
        // Room for the old file only.
        FileSizeLimit full(rlim_t(QFileInfo(scene.real).size()) + 512);
        ASSERT_TRUE(full.isSet());
        succeeded = road.write(*this);
    } else {
        succeeded = road.write(*this);
    }
    EXPECT_EQ(succeeded, kind.written) << said.toStdString();
    EXPECT_EQ(road.holdsNewBytes(scene.real), kind.written);
    if (!kind.written) {
        EXPECT_TRUE(said.contains(kind.reason, Qt::CaseInsensitive)) << said.toStdString();
        // The script named the file itself; everywhere else the words name it.
        if (road.name != "automation_edit" || kind.name != "locked_0444") {
            EXPECT_TRUE(said.contains(fileName)) << said.toStdString();
        }
        // A document's file that may not be written names the way that is always there.
        if ((kind.name == "locked_0444" || kind.name == "not_writable_by_the_user")
            && road.name != "export_save_to_replace") {
            EXPECT_TRUE(said.contains(u"Save As\u2026"_s)) << said.toStdString();
        }
    }
}

void SaveRoads::runCell()
{
    const auto& [road, kind] = GetParam();
    if (road.needsAWindowOnTheFile && !kind.opensInAWindow)
        GTEST_SKIP() << "no window opens on " << kind.name << ": opening refuses it";
    const std::unique_ptr<SharedFolder> shared
        = kind.asNobody && !isNobodysChild() ? std::make_unique<SharedFolder>() : nullptr;
    if (kind.asNobody && !isNobodysChild() && (!nobody() || !shared->isMade()))
        GTEST_SKIP() << "needs to run as root on a system with the user nobody";
    const QString folder = isNobodysChild() ? qEnvironmentVariable(sceneVariable)
        : shared                            ? shared->path()
                                            : makeScratchFolder(u"road"_s);
    const QByteArray document = composeDocument(
        *documentWithEvents({ u"Launch"_s, u"Landing"_s }), std::nullopt, DocumentSavingOptions::standard());
    if (isNobodysChild()) {
        // Made by the parent: only where things are.
        const QString closed = QDir(folder).filePath(u"closed/Plan.vellumark"_s);
        scene.path = scene.real = QFile::exists(closed) ? closed : QDir(folder).filePath(u"Plan.vellumark"_s);
        writeAndCheckWords(u"Plan.vellumark"_s);
        return;
    }
    if (!kind.make(scene, folder, document))
        GTEST_SKIP() << "this system would not make " << kind.name << ": " << std::strerror(errno);
    const Status before = statusOf(scene.real);
    const QByteArray oldBytes = kind.opensInAWindow ? fileBytes(scene.real) : QByteArray();

    if (kind.asNobody) {
        // The same cell, written by nobody in a child test program.
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(sceneVariable), folder);
        environment.insert(u"TMPDIR"_s, u"/tmp"_s);
        child.setProcessEnvironment(environment);
        const OrdinaryUser user = *nobody();
        child.setChildProcessModifier([user] {
            if (::setgroups(0, nullptr) != 0 || ::setgid(user.gid) != 0 || ::setuid(user.uid) != 0)
                ::_exit(3);
        });
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        child.start(QCoreApplication::applicationFilePath(),
            { QString::fromStdString(
                std::string("--gtest_filter=") + test->test_suite_name() + '.' + test->name()) });
        ASSERT_TRUE(runUntil([&] { return child.state() == QProcess::NotRunning; }, 120'000));
        const QByteArray output = child.readAllStandardOutput() + child.readAllStandardError();
        EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
        EXPECT_TRUE(output.contains("[  PASSED  ] 1 test."))
            << "the cell did not run: " << output.toStdString();
    } else {
        writeAndCheckWords(u"Plan.vellumark"_s);
    }

    // What the person had is there as it was, or the new bytes in the real file.
    const Status after = statusOf(scene.real);
    EXPECT_EQ(after.type, before.type) << "the real file is " << kind.name << " no more";
    EXPECT_EQ(after.owner, before.owner);
    EXPECT_EQ(after.group, before.group);
    EXPECT_EQ(after.mode, before.mode);
    if (!kind.written && kind.opensInAWindow) {
        EXPECT_EQ(fileBytes(scene.real), oldBytes);
    }
    for (const auto& [link, text] : scene.links) {
        EXPECT_EQ(statusOf(link).type, mode_t(S_IFLNK)) << link.toStdString() << " is no longer a link";
        EXPECT_EQ(linkTextOf(link), text);
    }
    // A hard-linked file becomes a file of its own: its other name keeps the old bytes.
    if (!scene.otherName.isEmpty()) {
        EXPECT_EQ(fileBytes(scene.otherName), oldBytes);
    }
    EXPECT_EQ(temporaryFilesIn(QFileInfo(scene.real).absolutePath()), QStringList());
    EXPECT_EQ(temporaryFilesIn(QFileInfo(scene.path).absolutePath()), QStringList());
}

TEST_P(SaveRoads, TheRealFileHoldsTheNewBytesOrKeepsItsOwn)
{
    const FileKind& kind = std::get<1>(GetParam());
    if (isNobodysChild() && !kind.asNobody)
        GTEST_SKIP() << "run by root";
    runCell();
}

INSTANTIATE_TEST_SUITE_P(Files, SaveRoads,
    ::testing::Combine(::testing::ValuesIn(roads), ::testing::ValuesIn(kinds)),
    [](const ::testing::TestParamInfo<std::tuple<Road, FileKind>>& info) {
        return std::get<0>(info.param).name + "_over_" + std::get<1>(info.param).name;
    });

} // namespace VELLUMARK_FILE_SCOPE
