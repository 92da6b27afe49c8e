#include "VellumarkApp/automation/EventActionsFixture.h"

#include <VellumarkApp/automation/DocumentAutocleanup.h>
#include <VellumarkApp/automation/IntentHandling.h>
#include <VellumarkApp/automation/ShortcutFileOutput.h>

#include <Platform/files/OpenFileRegistry.h>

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
    void SetUp() override
    {
        EventActionsTest::SetUp();
        service.autocleanup().setClock([this] { return now; });
        stored = fileBytes(plan);
    }

    void TearDown() override { otherInstance.release(plan); }

    // Half-second ticks for the time given, each waiting for a save it started.
    void tickFor(qint64 milliseconds)
    {
        for (const qint64 end = now + milliseconds; now < end;) {
            now += DocumentAutocleanup::tickMilliseconds;
            service.autocleanup().timerFired();
            runUntil([this] { return !document() || !document()->isSaving(); });
        }
    }

    OpenFileRegistry otherInstance { OpenFileRegistry::sharedFolder() };
    qint64 now = 10000;
    QByteArray stored;
};

// The reference list of the file's events with the identifiers.
QVariantList eventsOf(const QString& plan, const QStringList& ids)
{
    QVariantList references;
    for (const QString& id : ids) {
        ShortcutEvent event;
        event.identifier = shortcutEventIdentifier(plan, DocumentElementID<Event>(id));
        event.originFile = plan;
        references.append(shortcutEventValue(event));
    }
    return references;
}

struct EditingActionCase {
    const char* name;
    QString action;
    std::function<QVariantMap(const QString& plan, const QString& folder)> parameters;
};

void PrintTo(const EditingActionCase& editingCase, std::ostream* out)
{
    *out << editingCase.name;
}

class EditingActionOnAFileOpenElsewhere : public FileOpenElsewhereTest,
                                          public ::testing::WithParamInterface<EditingActionCase> { };

TEST_P(EditingActionOnAFileOpenElsewhere, AnswersWhyAndChangesNothing)
{
    otherInstance.hold(plan);
    const ShortcutResponse answer = perform(GetParam().action, GetParam().parameters(plan, folder));
    EXPECT_EQ(answer, ShortcutResponse::errorWithMessage(IntentHandling::openElsewhereText(plan)));
    ASSERT_TRUE(document());
    EXPECT_FALSE(document()->isDocumentEdited()) << "nothing changed in memory either";
    EXPECT_EQ(doc().events().size(), 5);
    ASSERT_TRUE(event(QStringLiteral("E1")));
    EXPECT_EQ(event(QStringLiteral("E1"))->title.string(), QStringLiteral("Packing"));

    tickFor(6000);
    EXPECT_FALSE(document()) << "closed like any document an action only read";
    EXPECT_EQ(fileBytes(plan), stored);
}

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
                QFile file(csv);
                EXPECT_TRUE(file.open(QIODevice::WriteOnly));
                file.write("Title,Date\nBeach,2024-05-01\n");
                return { { "document", fileValue(plan) }, { "csvFile", fileValue(csv) } };
            } }),
    PrintedName {});

TEST_F(FileOpenElsewhereTest, AReadingActionStillAnswers)
{
    otherInstance.hold(plan);
    const ShortcutResponse answer
        = perform(QStringLiteral("FindEvents"), { { "document", fileValue(plan) } });
    EXPECT_EQ(answer.code, 4) << errorString(answer).toStdString();
}

// Another instance opens the file after an action edited it and before the
// edit is saved: the edit waits in memory, the document stays open, and
// the file is written once that instance lets go of it.
TEST_F(FileOpenElsewhereTest, AnEditWaitsForTheOtherInstanceToLetGoOfTheFile)
{
    const ShortcutResponse added = perform(QStringLiteral("AddEvent"),
        { { "document", fileValue(plan) }, { "title", "Orbit" }, { "type", qlonglong(1) },
            { "date", dateValue(2024, 3, 2) } });
    ASSERT_EQ(added.code, 4) << errorString(added).toStdString();
    otherInstance.hold(plan);
    const QString failure = QStringLiteral("|ERR] failed to save ") + plan + QStringLiteral(": ")
        + TimelineNSDocument::FileOpenElsewhere::error(plan).localizedDescription();
    const int failuresBefore = timesLogged(failure);

    tickFor(10000);
    EXPECT_EQ(fileBytes(plan), stored);
    ASSERT_TRUE(document()) << "kept open with its edit";
    EXPECT_TRUE(document()->isDocumentEdited());
    EXPECT_TRUE(eventTitles(doc()).contains(QStringLiteral("Orbit")));
    EXPECT_EQ(timesLogged(failure) - failuresBefore, 1) << "said once, not at every try";

    // Its own autosave waits too, and leaves no draft.
    document()->autosave();
    EXPECT_FALSE(document()->isSaving());
    EXPECT_FALSE(document()->draftPath());

    otherInstance.release(plan);
    tickFor(7000);
    EXPECT_FALSE(document());
    EXPECT_TRUE(storedEventTitles(plan).contains(QStringLiteral("Orbit")));
}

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
    const ShortcutResponse withFile { 4,
        { { QStringLiteral("csvData"),
            shortcutFileOutput(QStringLiteral("Plan.vellumark"), QStringLiteral("text/csv"), "Title\n") } } };
    const ShortcutResponse answer = deliverableShortcutResponse(withFile, ShortcutFileSaving { plan, true });
    EXPECT_EQ(answer.code, 100);
    EXPECT_TRUE(errorString(answer).contains(plan)) << errorString(answer).toStdString();
    EXPECT_EQ(fileBytes(plan), stored);
}

} // namespace VELLUMARK_FILE_SCOPE
