#include "VellumarkApp/automation/EventActionsFixture.h"

#include <VellumarkApp/automation/ActionSave.h>
#include <VellumarkApp/automation/IntentHandling.h>
#include <VellumarkApp/document/DraftStore.h>

#include "support/CaseNames.h"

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
