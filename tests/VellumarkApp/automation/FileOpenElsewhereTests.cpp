/*
 * Drives automation actions against a file that a second OpenFileRegistry also holds, and checks
 * three places for each outcome: the answer, the document in memory and the bytes on disk. The
 * second registry takes its hold on the fixture's plan file, the action runs, and the file is
 * compared with the bytes read during set-up. When the hold is taken decides the result: before or
 * during an edit it refuses the change, after the answer it comes too late to matter. Reading
 * actions and documents shown in a window here go ahead despite the hold.
 */
#include "VellumarkApp/automation/EventActionsFixture.h"
#include "VellumarkApp/window/WindowTestSupport.h"

#include <VellumarkApp/automation/DocumentAutocleanup.h>
#include <VellumarkApp/automation/IntentHandling.h>
#include <VellumarkApp/automation/ShortcutFileOutput.h>
#include <VellumarkApp/document/DraftStore.h>

#include <Platform/files/OpenFileRegistry.h>

#include "support/CaseNames.h"
#include "support/LogProbe.h"

#include <QFile>

using namespace vellumark;
using namespace vellumark::test;

namespace VELLUMARK_FILE_SCOPE {

// The fixture's file, with another instance of the program beside this one
// (a registry of its own on the same folder) and the clean-up on a clock
// the test moves.
class FileOpenElsewhereTest : public EventActionsTest {
protected:
    // The base set-up comes first, because both the service and the plan file are used here. The
    // baseline bytes are read last, before any test acts on the file.
    void SetUp() override
    {
        EventActionsTest::SetUp();
        service.autocleanup().setClock([this] { return now; });
        stored = fileBytes(plan);
    }

    // GoogleTest calls this even when an ASSERT has ended the test early, so the hold does not
    // stay behind in the shared folder for the next test.
    void TearDown() override { otherInstance.release(plan); }

    // Half-second ticks for the time given, each waiting for a save it started.
    void tickFor(qint64 milliseconds)
    {
        // The end is worked out once from the starting time: tickFor(6000) from 10000 runs until
        // now reaches 16000. The clock moves before timerFired, so the clean-up sees the new time
        // when it decides what is due.
        for (const qint64 end = now + milliseconds; now < end;) {
            now += DocumentAutocleanup::tickMilliseconds;
            service.autocleanup().timerFired();
            // The tick may have closed the document, so a missing document ends the wait too and
            // is tested before isSaving is asked.
            runUntil([this] { return !document() || !document()->isSaving(); });
        }
    }

    OpenFileRegistry otherInstance { OpenFileRegistry::sharedFolder() };
    // Moves in tickFor and nowhere else, so the clean-up sees no time pass while an action runs.
    qint64 now = 10000;
    // The file's bytes after set-up, the baseline for every check that nothing was written.
    QByteArray stored;
};

// The reference list of the file's events with the identifiers.
QVariantList eventsOf(const QString& plan, const QStringList& ids)
{
    // Fills in just the identifier and the origin file. The delete and edit cases pass no document
    // parameter, so these references are all that tells the action which file is meant.
    QVariantList references;
    for (const QString& id : ids) {
        ShortcutEvent event;
        event.identifier = shortcutEventIdentifier(plan, DocumentElementID<Event>(id));
        event.originFile = plan;
        references.append(shortcutEventValue(event));
    }
    return references;
}

// The parameters are a function because GoogleTest builds the cases before any fixture exists,
// when the plan path and the folder are not yet known.
struct EditingActionCase {
    const char* name;
    QString action;
    std::function<QVariantMap(const QString& plan, const QString& folder)> parameters;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// type; failures then show the case name and not a dump of the object's bytes.
void PrintTo(const EditingActionCase& editingCase, std::ostream* out)
{
    *out << editingCase.name;
}

class EditingActionOnAFileOpenElsewhere : public FileOpenElsewhereTest,
                                          public ::testing::WithParamInterface<EditingActionCase> { };

// Follows one refused edit to its end: the answer, the document left in memory, then the clean-up
// that closes it. Comparing the bytes last also shows that closing did not save anything.
TEST_P(EditingActionOnAFileOpenElsewhere, AnswersWhyAndChangesNothing)
{
    otherInstance.hold(plan);
    const ShortcutResponse answer = perform(GetParam().action, GetParam().parameters(plan, folder));
    EXPECT_EQ(answer, ShortcutResponse::errorWithMessage(IntentHandling::openElsewhereText(plan)));
    ASSERT_TRUE(document());
    EXPECT_FALSE(document()->isDocumentEdited()) << "nothing changed in memory either";
    // An added or imported event would make six and a deleted one four. A rename keeps the count
    // at five, which is why the title of E1 is checked as well.
    EXPECT_EQ(doc().events().size(), 5);
    ASSERT_TRUE(event(QStringLiteral("E1")));
    EXPECT_EQ(event(QStringLiteral("E1"))->title.string(), QStringLiteral("Packing"));

    // Twelve half-second ticks, enough for the clean-up to close the document.
    tickFor(6000);
    EXPECT_FALSE(document()) << "closed like any document an action only read";
    EXPECT_EQ(fileBytes(plan), stored);
}

// Each case would change the plan if it were let through: a sixth event, a missing E1, a new title
// for E1, or one imported row.
INSTANTIATE_TEST_SUITE_P(Actions, EditingActionOnAFileOpenElsewhere,
    ::testing::Values(EditingActionCase { "add_event", QStringLiteral("AddEvent"),
                          [](const QString& plan, const QString&) -> QVariantMap {
                              return { { "document", fileValue(plan) }, { "title", "Orbit" },
                                  { "type", qlonglong(1) }, { "date", dateValue(2024, 3, 2) } };
                          } },
        EditingActionCase { "delete_event", QStringLiteral("DeleteEvent"),
            [](const QString& plan, const QString&) -> QVariantMap {
                return { { "events", eventsOf(plan, { QStringLiteral("E1") }) } };
            } },
        EditingActionCase { "edit_events", QStringLiteral("EditEvents"),
            [](const QString& plan, const QString&) -> QVariantMap {
                return { { "events", eventsOf(plan, { QStringLiteral("E1") }) }, { "property", qlonglong(1) },
                    { "title", "Renamed" } };
            } },
        EditingActionCase { "import_csv", QStringLiteral("ImportEventsFromCSV"),
            [](const QString& plan, const QString& folder) -> QVariantMap {
                const QString csv = QDir(folder).filePath(QStringLiteral("events.csv"));
                // The QFile closes when the lambda returns, and perform's arguments are evaluated
                // before the call, so the row is on disk before the action starts.
                QFile file(csv);
                EXPECT_TRUE(file.open(QIODevice::WriteOnly));
                file.write("Title,Date\nBeach,2024-05-01\n");
                return { { "document", fileValue(plan) }, { "csvFile", fileValue(csv) } };
            } }),
    PrintedName {});

TEST_F(FileOpenElsewhereTest, AReadingActionStillAnswers)
{
    // The same hold that stops the editing actions; finding events writes nothing to the file, so
    // the action goes through.
    otherInstance.hold(plan);
    const ShortcutResponse answer
        = perform(QStringLiteral("FindEvents"), { { "document", fileValue(plan) } });
    EXPECT_EQ(answer.code, 4) << errorString(answer).toStdString();
}

// The look-alike: the file is open in a window of this program, the
// person's, whose saves go ahead wherever else the file is open; an action
// edits that document and its answer means the file holds the change.
TEST_F(FileOpenElsewhereTest, ADocumentInAWindowHereIsEditedAndSaved)
{
    otherInstance.hold(plan);
    const std::shared_ptr<TimelineNSDocument> shown = openInWindow(controller, plan);
    ASSERT_TRUE(shown);
    const ShortcutResponse answer = perform(QStringLiteral("AddEvent"),
        { { "document", fileValue(plan) }, { "title", "Orbit" }, { "type", qlonglong(1) },
            { "date", dateValue(2024, 3, 2) } });
    EXPECT_EQ(answer.code, 4) << errorString(answer).toStdString();
    // The same pointer means the action worked on the document in the window and did not open a
    // second one for the same path.
    EXPECT_EQ(document(), shown);
    EXPECT_TRUE(storedEventTitles(plan).contains(QStringLiteral("Orbit")));
    // The answer comes after the save, so the edit is in the file and the document is already
    // unmarked.
    EXPECT_FALSE(shown->isDocumentEdited());
    controller.removeDocument(shown);
}

// Another instance opens the file while an action edits it, before the
// save: the action answers why, and neither the file nor the program keeps
// the edit. Opened just after the answer, the file holds it already.
struct HolderCase {
    const char* name;
    // True takes the hold inside the body, between the edit and the save; false takes it once the
    // answer has arrived.
    bool holdsDuringTheEdit;
};

void PrintTo(const HolderCase& holderCase, std::ostream* out)
{
    *out << holderCase.name;
}

class AnotherInstanceOpensTheFile : public FileOpenElsewhereTest,
                                    public ::testing::WithParamInterface<HolderCase> { };

// Calls withDocument directly, not a named action, because the hold has to fall inside the body. A
// later FindEvents then shows whether memory agrees with the file.
TEST_P(AnotherInstanceOpensTheFile, TheAnswerTheFileAndALaterCallAgree)
{
    const bool during = GetParam().holdsDuringTheEdit;
    // Drafts may exist before the test, so the check at the end compares with this list and does
    // not expect an empty one.
    const QStringList draftsBefore = DraftStore::existingDrafts();
    std::optional<ShortcutResponse> answer;
    service.handling().withDocument(
        plan, true,
        [&](const std::shared_ptr<TimelineNSDocument>& edited) {
            edited->ec().doc().update(QStringLiteral("Rename"), [](TimelineDocument::Mutation& m) {
                // A copy of the stored event is changed and put back under the same identifier, so
                // addOrReplace replaces E1 and adds nothing.
                Event event = *m.doc().events().lookup(DocumentElementID<Event>(QStringLiteral("E1")));
                event.title = RichText::fromString(QStringLiteral("Orbit"));
                m.addOrReplace(event);
            });
            // The document is open and edited by now and the save starts after the body returns,
            // so only a check made after the edit can notice this hold.
            if (during)
                otherInstance.hold(plan);
            return ShortcutResponse { 4, {} };
        },
        [&](const ShortcutResponse& response) { answer = response; });
    ASSERT_TRUE(runUntil([&] { return answer.has_value(); }));
    if (!during)
        otherInstance.hold(plan);

    // The body returns 4 in both cases; with the hold taken during the edit, that answer must be
    // replaced by the refusal.
    const ShortcutResponse expected = during
        ? ShortcutResponse::errorWithMessage(IntentHandling::openElsewhereText(plan))
        : ShortcutResponse { 4, {} };
    EXPECT_EQ(*answer, expected);
    EXPECT_EQ(storedEventTitles(plan).contains(QStringLiteral("Orbit")), !during);
    // The bytes can only be compared in the refused case, since the other one has rewritten the
    // file with the new title.
    if (during) {
        EXPECT_EQ(fileBytes(plan), stored);
    }
    // The hold is in place by now in both cases, and reading still works. No match for Orbit means
    // the refused rename was undone in memory too; one match means the saved rename is still
    // there.
    const ShortcutResponse found = perform(
        QStringLiteral("FindEvents"), { { "document", fileValue(plan) }, { "substring", "Orbit" } });
    ASSERT_EQ(found.code, 4) << errorString(found).toStdString();
    EXPECT_EQ(found.outputs.value(QStringLiteral("events")).toList().size(), during ? 0 : 1);
    ASSERT_TRUE(document());
    EXPECT_FALSE(document()->isDocumentEdited());
    EXPECT_EQ(DraftStore::existingDrafts(), draftsBefore) << "a refused change is no draft";
}

INSTANTIATE_TEST_SUITE_P(Moments, AnotherInstanceOpensTheFile,
    ::testing::Values(HolderCase { "during_the_edit", true }, HolderCase { "after_the_answer", false }),
    PrintedName {});

// Asks for Plan with ifFileExists 3, the value that replaces an existing file when nothing has it
// open. The hold alone turns that into 101, and the text names the path.
TEST_F(FileOpenElsewhereTest, ANewDocumentNeverReplacesAFileOpenElsewhere)
{
    otherInstance.hold(plan);
    const ShortcutResponse answer = perform(QStringLiteral("NewDocument"),
        { { "folder", fileValue(folder) }, { "fileName", "Plan" }, { "ifFileExists", qlonglong(3) } });
    EXPECT_EQ(answer.code, 101);
    EXPECT_TRUE(errorString(answer).contains(plan)) << errorString(answer).toStdString();
    EXPECT_EQ(fileBytes(plan), stored);
}

TEST_F(FileOpenElsewhereTest, AnActionsFileOutputNeverReplacesAFileOpenElsewhere)
{
    otherInstance.hold(plan);
    // The response starts as a 4 carrying a file output. Delivering it must turn it into an error,
    // because the output could not be put at the plan's path.
    const ShortcutResponse withFile { 4,
        { { QStringLiteral("csvData"),
            shortcutFileOutput(QStringLiteral("Plan.vellumark"), QStringLiteral("text/csv"), "Title\n") } } };
    const ShortcutResponse answer = deliverableShortcutResponse(withFile, ShortcutFileSaving { plan, true });
    EXPECT_EQ(answer.code, 100);
    EXPECT_TRUE(errorString(answer).contains(plan)) << errorString(answer).toStdString();
    EXPECT_EQ(fileBytes(plan), stored);
}

} // namespace VELLUMARK_FILE_SCOPE
