#include "VellumarkApp/automation/EventActionsFixture.h"

#include <VellumarkApp/automation/ActionSave.h>
#include <VellumarkApp/automation/IntentHandling.h>
#include <VellumarkApp/document/DraftStore.h>

#include "support/CaseNames.h"
#include "support/FileSizeLimit.h"

#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

using namespace vellumark;
using namespace vellumark::test;

namespace VELLUMARK_FILE_SCOPE {

QVariantMap addEvent(const QString& plan, const QString& title)
{
    return { { "document", fileValue(plan) }, { "title", title }, { "type", qlonglong(1) },
        { "date", dateValue(2024, 3, 2) } };
}

// The titles FindEvents answers for the substring.
QStringList foundTitles(const ShortcutResponse& answer)
{
    QStringList titles;
    for (const QVariant& event : answer.outputs.value(QStringLiteral("events")).toList())
        titles.append(shortcutEventFromValue(event).displayString);
    titles.sort();
    return titles;
}

class ActionSaveTest : public EventActionsTest {
protected:
    QStringList find(const QString& substring)
    {
        const ShortcutResponse answer = perform(
            QStringLiteral("FindEvents"), { { "document", fileValue(plan) }, { "substring", substring } });
        EXPECT_EQ(answer.code, 4) << errorString(answer).toStdString();
        return foundTitles(answer);
    }
};

TEST_F(ActionSaveTest, AnEditIsInTheFileWhenTheActionAnswers)
{
    const ShortcutResponse added
        = perform(QStringLiteral("AddEvent"), addEvent(plan, QStringLiteral("Orbit")));
    ASSERT_EQ(added.code, 4) << errorString(added).toStdString();
    // Read at once, before any further turn of the event loop.
    EXPECT_TRUE(storedEventTitles(plan).contains(QStringLiteral("Orbit")));
    ASSERT_TRUE(document());
    EXPECT_FALSE(document()->isDocumentEdited());
}

// Calls made together on one file run one after another on one document,
// and each answer finds its change in the file.
TEST_F(ActionSaveTest, CallsOnOneFileRunInTurn)
{
    QList<ShortcutResponse> answers;
    for (const QString& title : { QStringLiteral("Orbit"), QStringLiteral("Apogee") }) {
        service.perform(
            QStringLiteral("AddEvent"), addEvent(plan, title), [&, title](const ShortcutResponse& answer) {
                answers.append(answer);
                EXPECT_TRUE(storedEventTitles(plan).contains(title)) << title.toStdString();
            });
    }
    ASSERT_TRUE(runUntil([&] { return answers.size() == 2; }));
    EXPECT_EQ(answers[0].code, 4) << errorString(answers[0]).toStdString();
    EXPECT_EQ(answers[1].code, 4) << errorString(answers[1]).toStdString();
    EXPECT_EQ(controller.documents().size(), 1);
    EXPECT_EQ(find(QString()).size(), 7);
}

// Calls sent together on one file, each answered by itself: what each
// answered, the saves of the file they took, and whether each answer found
// its event in the file.
class CallsAtOnce : public ActionSaveTest {
protected:
    // Opens the file as an action does, and counts its saves from then on.
    std::shared_ptr<TimelineNSDocument> openCounted(const QString& file)
    {
        const ShortcutResponse found = perform(
            QStringLiteral("FindEvents"), { { "document", fileValue(file) }, { "substring", "Packing" } });
        EXPECT_EQ(found.code, 4) << errorString(found).toStdString();
        const std::shared_ptr<TimelineNSDocument> opened = controller.documentForURL(file);
        if (opened)
            QObject::connect(opened.get(), &TimelineNSDocument::savedToURL, [this] { ++saves; });
        return opened;
    }

    // Counts the saves of the document the first call opens.
    void countOnceOpened(const QString& file)
    {
        QObject::connect(
            &controller, &TimelineDocumentController::documentsChanged, &controller, [this, file] {
                const std::shared_ptr<TimelineNSDocument> opened = controller.documentForURL(file);
                if (!opened || counted == opened.get())
                    return;
                counted = opened.get();
                QObject::connect(opened.get(), &TimelineNSDocument::savedToURL, [this] { ++saves; });
            });
    }

    // Sends the calls without waiting; `spaced` waits for each answer before the next call.
    void add(const QString& file, const QStringList& titles, bool spaced = false)
    {
        for (const QString& title : titles) {
            const qsizetype before = answers.size();
            service.perform(QStringLiteral("AddEvent"), addEvent(file, title),
                [this, file, title](const ShortcutResponse& answer) {
                    answers.append(answer);
                    inFileWhenAnswered.append(storedEventTitles(file).contains(title));
                });
            if (spaced) {
                EXPECT_TRUE(runUntil([&] { return answers.size() > before; }));
            }
        }
    }

    static QStringList numbered(const QString& title, int count)
    {
        QStringList titles;
        for (int number = 1; number <= count; ++number)
            titles.append(title + QString::number(number));
        return titles;
    }

    int saves = 0;
    const TimelineNSDocument* counted = nullptr;
    QList<ShortcutResponse> answers;
    QList<bool> inFileWhenAnswered;
};

// Whether the file's document is open when the calls arrive: when it is
// not, the first call reads it and the others wait for that reading.
struct OpenCase {
    const char* name;
    bool open;
};

void PrintTo(const OpenCase& openCase, std::ostream* out)
{
    *out << openCase.name;
}

class TenCallsAtOnce : public CallsAtOnce, public ::testing::WithParamInterface<OpenCase> { };

TEST_P(TenCallsAtOnce, OnOneFileShareTwoSaves)
{
    if (GetParam().open) {
        ASSERT_TRUE(openCounted(plan));
    } else {
        countOnceOpened(plan);
    }
    const QStringList titles = numbered(QStringLiteral("Orbit "), 10);
    add(plan, titles);
    ASSERT_TRUE(runUntil([&] { return answers.size() == 10; }));
    for (qsizetype call = 0; call < 10; ++call) {
        EXPECT_EQ(answers[call].code, 4) << errorString(answers[call]).toStdString();
        EXPECT_TRUE(inFileWhenAnswered[call]) << titles[call].toStdString();
    }
    EXPECT_GE(saves, 1);
    EXPECT_LE(saves, 2);
    const QStringList stored = storedEventTitles(plan);
    for (const QString& title : titles)
        EXPECT_TRUE(stored.contains(title)) << title.toStdString();
    EXPECT_EQ(find(QString()).size(), 15);
    EXPECT_FALSE(document()->isDocumentEdited());
    // Each call an undo step of its own, also those that ran in one turn.
    EXPECT_EQ(document()->undoManager().undoActionName(), QStringLiteral("Add Event (Shortcuts Action)"));
    document()->undoManager().undo();
    const QStringList left = eventTitles(doc());
    EXPECT_FALSE(left.contains(titles.last()));
    EXPECT_TRUE(left.contains(titles[titles.size() - 2]));
}

INSTANTIATE_TEST_SUITE_P(OpenOrClosed, TenCallsAtOnce,
    ::testing::Values(OpenCase { "open", true }, OpenCase { "closed", false }), PrintedName {});

// The look-alike: each call sent once the one before has answered is saved by itself.
TEST_F(CallsAtOnce, CallsSpacedApartEachHaveTheirOwnSave)
{
    ASSERT_TRUE(openCounted(plan));
    const QStringList titles = numbered(QStringLiteral("Orbit "), 3);
    add(plan, titles, true);
    ASSERT_EQ(answers.size(), 3);
    for (qsizetype call = 0; call < 3; ++call) {
        EXPECT_EQ(answers[call].code, 4) << errorString(answers[call]).toStdString();
        EXPECT_TRUE(inFileWhenAnswered[call]) << titles[call].toStdString();
    }
    EXPECT_EQ(saves, 3);
}

// A reading call sent behind edits reads them, and the file holds them when it answers.
TEST_F(CallsAtOnce, AReadingCallBehindEditsFindsThemInTheFile)
{
    ASSERT_TRUE(openCounted(plan));
    add(plan, numbered(QStringLiteral("Orbit "), 3));
    std::optional<ShortcutResponse> found;
    QStringList storedWhenFound;
    service.perform(QStringLiteral("FindEvents"),
        { { "document", fileValue(plan) }, { "substring", "Orbit" } }, [&](const ShortcutResponse& answer) {
            found = answer;
            storedWhenFound = storedEventTitles(plan);
        });
    ASSERT_TRUE(runUntil([&] { return found.has_value(); }));
    EXPECT_EQ(answers.size(), 3) << "the edits answer before the reading";
    EXPECT_EQ(foundTitles(*found), numbered(QStringLiteral("Orbit "), 3));
    EXPECT_EQ(storedWhenFound.filter(QStringLiteral("Orbit")).size(), 3);
}

// In a window, every call is an undo step of its own.
TEST_F(CallsAtOnce, InAWindowEachCallIsItsOwnUndoStep)
{
    const std::shared_ptr<TimelineNSDocument> shown = openCounted(plan);
    ASSERT_TRUE(shown);
    controller.showDocument(shown);
    const QStringList titles = numbered(QStringLiteral("Orbit "), 10);
    add(plan, titles);
    ASSERT_TRUE(runUntil([&] { return answers.size() == 10; }));
    for (const ShortcutResponse& answer : std::as_const(answers))
        EXPECT_EQ(answer.code, 4) << errorString(answer).toStdString();
    EXPECT_LE(saves, 2);
    for (qsizetype step = titles.size() - 1; step >= 0; --step) {
        ASSERT_TRUE(shown->undoManager().canUndo()) << step;
        EXPECT_EQ(shown->undoManager().undoActionName(), QStringLiteral("Add Event (Shortcuts Action)"));
        shown->undoManager().undo();
        const QStringList left = eventTitles(shown->ec().doc());
        EXPECT_FALSE(left.contains(titles[step])) << titles[step].toStdString();
        if (step > 0) {
            EXPECT_TRUE(left.contains(titles[step - 1])) << titles[step - 1].toStdString();
        }
    }
    EXPECT_FALSE(shown->undoManager().canUndo());
}

// Long, repetitive titles: the file, written as plain XML, is many times
// the size of the (compressed) archive that drafts use.
QStringList wordyTitles()
{
    QStringList titles;
    for (int i = 0; i < 30; ++i)
        titles.append(QStringLiteral("Milestone %1 of the long plan, with its many repeated words. ")
                          .arg(i)
                          .repeated(10));
    return titles;
}

// A disk with room for a draft but not for the file: the document opened by
// an action saves as plain XML, many times the size of its draft.
class FullDiskCalls : public CallsAtOnce {
protected:
    void SetUp() override
    {
        CallsAtOnce::SetUp();
        wordy = writeDocument(path(QStringLiteral("Wordy.vellumark")), *documentWithEvents(wordyTitles()));
        const std::shared_ptr<TimelineNSDocument> opened = openCounted(wordy);
        ASSERT_TRUE(opened);
        opened->enableUnpackagedSaving();
        SaveSnapshot snapshot = opened->takeSnapshot();
        const qsizetype plain = composeSnapshot(snapshot).size();
        snapshot.options.containerFormat = opened->archiveFormat();
        const qsizetype archive = composeSnapshot(snapshot).size();
        ASSERT_LT(archive * 3, plain) << "the draft must fit where the file does not";
        roomForTheDraftOnly = rlim_t(archive * 2);
        stored = fileBytes(wordy);
        draftsBefore = DraftStore::existingDrafts();
    }

    QStringList newDrafts() const
    {
        QStringList drafts = DraftStore::existingDrafts();
        for (const QString& draft : draftsBefore)
            drafts.removeAll(draft);
        return drafts;
    }

    // What every answer of a call whose change the failed save covered says.
    void expectSaveFailure(const ShortcutResponse& answer, const QString& draft) const
    {
        ASSERT_EQ(answer.code, 100);
        const QString text = errorString(answer);
        EXPECT_TRUE(text.startsWith(QStringLiteral("The timeline \u201C%1\u201D could not be saved: %2")
                                        .arg(wordy, FileSizeLimit::refusal())))
            << text.toStdString();
        EXPECT_TRUE(text.endsWith(
            QStringLiteral("kept in a draft, which Vellumark opens at its next start: ") + draft))
            << text.toStdString();
    }

    QString wordy;
    rlim_t roomForTheDraftOnly = 0;
    QByteArray stored;
    QStringList draftsBefore;
};

// Every call sent together answers the save's failure, one draft keeps all
// their events, the file is unchanged, and a reading call behind them reads
// the file as it is.
TEST_F(FullDiskCalls, ASaveThatFailsAnswersEveryCallAndKeepsOneDraft)
{
    const QStringList titles = numbered(QStringLiteral("Orbit "), 10);
    std::optional<ShortcutResponse> found;
    {
        FileSizeLimit full(roomForTheDraftOnly);
        ASSERT_TRUE(full.isSet());
        add(wordy, titles);
        service.perform(QStringLiteral("FindEvents"),
            { { "document", fileValue(wordy) }, { "substring", "Orbit" } },
            [&](const ShortcutResponse& answer) { found = answer; });
        ASSERT_TRUE(runUntil([&] { return answers.size() == 10 && found; }));
    }
    const QStringList drafts = newDrafts();
    ASSERT_EQ(drafts.size(), 1);
    for (const ShortcutResponse& answer : std::as_const(answers))
        expectSaveFailure(answer, drafts[0]);
    const QStringList inDraft = storedEventTitles(drafts[0]);
    for (const QString& title : titles)
        EXPECT_TRUE(inDraft.contains(title)) << title.toStdString();
    QFile::remove(drafts[0]);
    EXPECT_EQ(fileBytes(wordy), stored);
    EXPECT_EQ(saves, 0);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->code, 4) << errorString(*found).toStdString();
    EXPECT_TRUE(foundTitles(*found).isEmpty());
}

// An import that works on other threads while the save of the call before
// it fails: whether its rows joined the draft or came after the document
// closed, its answer says where they are, and the file holds none.
TEST_F(FullDiskCalls, AnImportRunningWhileTheSaveFailsAnswersWhereItsRowsAre)
{
    const QString csv = path(QStringLiteral("rows.csv"));
    {
        QFile file(csv);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("Title,Date\nImported,2024-05-01\n");
    }
    std::optional<ShortcutResponse> imported;
    {
        FileSizeLimit full(roomForTheDraftOnly);
        ASSERT_TRUE(full.isSet());
        add(wordy, { QStringLiteral("Orbit") });
        service.perform(QStringLiteral("ImportEventsFromCSV"),
            { { "document", fileValue(wordy) }, { "csvFile", fileValue(csv) } },
            [&](const ShortcutResponse& answer) { imported = answer; });
        ASSERT_TRUE(runUntil([&] { return answers.size() == 1 && imported; }));
    }
    const QStringList drafts = newDrafts();
    ASSERT_EQ(drafts.size(), 1);
    expectSaveFailure(answers[0], drafts[0]);
    const QStringList inDraft = storedEventTitles(drafts[0]);
    EXPECT_TRUE(inDraft.contains(QStringLiteral("Orbit")));
    ASSERT_EQ(imported->code, 100);
    if (inDraft.contains(QStringLiteral("Imported"))) {
        expectSaveFailure(*imported, drafts[0]);
    } else {
        EXPECT_TRUE(errorString(*imported).endsWith(QStringLiteral("Run the action again.")))
            << errorString(*imported).toStdString();
    }
    QFile::remove(drafts[0]);
    EXPECT_EQ(fileBytes(wordy), stored);
    EXPECT_FALSE(storedEventTitles(wordy).contains(QStringLiteral("Imported")));
}

// Another program writes the file while the document is open and unedited:
// the next call, reading or editing, works on what the file holds.
TEST_F(ActionSaveTest, ADocumentWhoseFileChangedReadsItBeforeTheNextCall)
{
    ASSERT_EQ(find(QStringLiteral("Packing")), QStringList { QStringLiteral("Packing") });
    writeDocument(plan, *documentWithEvents({ QStringLiteral("Written elsewhere") }));
    EXPECT_EQ(find(QString()), QStringList { QStringLiteral("Written elsewhere") });

    writeDocument(plan, *documentWithEvents({ QStringLiteral("Written again") }));
    const ShortcutResponse added
        = perform(QStringLiteral("AddEvent"), addEvent(plan, QStringLiteral("Orbit")));
    ASSERT_EQ(added.code, 4) << errorString(added).toStdString();
    QStringList stored = storedEventTitles(plan);
    stored.sort();
    EXPECT_EQ(stored, QStringList({ QStringLiteral("Orbit"), QStringLiteral("Written again") }));
}

// A save that fails, and the same steps with the folder as it was: the
// answer, the file and a later call agree, and the change is kept in a
// draft of its own.
struct FolderCase {
    const char* name;
    // Breaks the folder of the file; the test puts it back afterwards.
    std::function<bool(const QString& folder)> spoil;
    std::function<void(const QString& folder)> mend;
    bool saveFails = true;
};

void PrintTo(const FolderCase& folderCase, std::ostream* out)
{
    *out << folderCase.name;
}

class ASaveThatFails : public ActionSaveTest, public ::testing::WithParamInterface<FolderCase> { };

TEST_P(ASaveThatFails, AnswersWhyAndKeepsTheChangeInADraft)
{
    // The document is open when the folder goes wrong.
    ASSERT_EQ(find(QStringLiteral("Packing")), QStringList { QStringLiteral("Packing") });
    const QByteArray stored = fileBytes(plan);
    const QStringList draftsBefore = DraftStore::existingDrafts();
    if (!GetParam().spoil(folder))
        GTEST_SKIP() << "the folder cannot be spoilt for this user";
    const ShortcutResponse added
        = perform(QStringLiteral("AddEvent"), addEvent(plan, QStringLiteral("Orbit")));
    GetParam().mend(folder);

    QStringList drafts = DraftStore::existingDrafts();
    for (const QString& draft : draftsBefore)
        drafts.removeAll(draft);
    if (!GetParam().saveFails) {
        EXPECT_EQ(added.code, 4) << errorString(added).toStdString();
        EXPECT_TRUE(storedEventTitles(plan).contains(QStringLiteral("Orbit")));
        EXPECT_TRUE(drafts.isEmpty());
        EXPECT_EQ(find(QStringLiteral("Orbit")), QStringList { QStringLiteral("Orbit") });
        return;
    }
    ASSERT_EQ(added.code, 100);
    const QString text = errorString(added);
    EXPECT_TRUE(text.startsWith(QStringLiteral("The timeline \u201C%1\u201D could not be saved: ").arg(plan)))
        << text.toStdString();
    ASSERT_EQ(drafts.size(), 1) << text.toStdString();
    EXPECT_TRUE(text.endsWith(
        QStringLiteral("kept in a draft, which Vellumark opens at its next start: ") + drafts[0]))
        << text.toStdString();
    EXPECT_TRUE(storedEventTitles(drafts[0]).contains(QStringLiteral("Orbit")));
    QFile::remove(drafts[0]);
    EXPECT_EQ(fileBytes(plan), stored);
    EXPECT_FALSE(document()) << "closed: nothing the file lacks stays in memory";
    EXPECT_TRUE(find(QStringLiteral("Orbit")).isEmpty());
}

const QString gone = QStringLiteral("-gone");

INSTANTIATE_TEST_SUITE_P(Folders, ASaveThatFails,
    ::testing::Values(
        FolderCase { "folder_intact", [](const QString&) { return true; }, [](const QString&) {}, false },
        FolderCase { "folder_removed",
            [](const QString& folder) { return QDir().rename(folder, folder + gone); },
            [](const QString& folder) { QDir().rename(folder + gone, folder); } },
        // The superuser writes in any folder.
        FolderCase { "folder_read_only",
            [](const QString& folder) {
                return ::geteuid() != 0 && ::chmod(QFile::encodeName(folder), 0555) == 0;
            },
            [](const QString& folder) { ::chmod(QFile::encodeName(folder), 0755); } }),
    PrintedName {});

// The failure a save gives becomes the answer: the file and the reason.
TEST(ActionSaveFailureText, NamesTheFileAndTheSystemsReason)
{
    const Error writeError(QStringLiteral("QFileDevice"), 5,
        QStringLiteral("The document \u201CPlan.vellumark\u201D could not be saved."),
        QStringLiteral("No space left on device"));
    EXPECT_EQ(actionSaveFailureText(QStringLiteral("/home/a/Plan.vellumark"), writeError),
        QStringLiteral(
            "The timeline \u201C/home/a/Plan.vellumark\u201D could not be saved: No space left on device."));
    // A suggestion that speaks of a dialog's buttons is no reason.
    EXPECT_EQ(actionSaveFailureText(QStringLiteral("/home/a/Plan.vellumark"),
                  TimelineNSDocument::FileChangedOnDisk::error(QStringLiteral("Plan"))),
        QStringLiteral("The timeline \u201C/home/a/Plan.vellumark\u201D could not be saved: The file "
                       "\u201CPlan\u201D has "
                       "been changed by another program or window."));
}

} // namespace VELLUMARK_FILE_SCOPE
