/*
 * Tests the frame around an action's work: withDocument opens or finds the file, runs a body on
 * the document, saves if the action edits, and then answers through a callback. Documents opened
 * this way stay in the controller until the clean-up closes them, so the tests look at both the
 * controller's list and the pending clean-ups. The later tests cover event references, the empty
 * event list, the topmost timeline and the calls the service refuses before running anything.
 */
#include "VellumarkApp/automation/AutomationTestSupport.h"

#include <VellumarkApp/automation/DocumentAutocleanup.h>
#include <VellumarkApp/automation/IntentHandling.h>

#include <VellumarkCore/editing/EditingContext.h>

#include <QFile>

using namespace vellumark;
using namespace vellumark::test;

namespace VELLUMARK_FILE_SCOPE {

class IntentHandlingTest : public AutomationTest {
protected:
    void SetUp() override
    {
        AutomationTest::SetUp();
        plan = writeDocument(path(QStringLiteral("Plan.vellumark")), *documentWithEvents({ QStringLiteral("One") }));
    }

    // Runs a body that renames the first event to `title`, when one is given.
    ShortcutResponse run(const std::optional<QString>& file, bool forEditing, const QString& title = {})
    {
        // Stays empty until the callback fires, which tells "no answer yet" apart from an answer
        // with default values.
        std::optional<ShortcutResponse> answer;
        service.handling().withDocument(
            file, forEditing,
            [title](const std::shared_ptr<TimelineNSDocument>& document) {
                if (!title.isEmpty()) {
                    document->ec().doc().update(
                        QStringLiteral("Rename"), [&title](TimelineDocument::Mutation& m) {
                            // The first event written by documentWithEvents has the identifier E1.
                            // The copy keeps it, so addOrReplace overwrites the stored event.
                            Event event
                                = *m.doc().events().lookup(DocumentElementID<Event>(QStringLiteral("E1")));
                            event.title = RichText::fromString(title);
                            m.addOrReplace(event);
                        });
                }
                // The body gives the same answer whether or not it renamed anything, so any other
                // code a test sees comes from the frame around it.
                return ShortcutResponse { 4, {} };
            },
            [&answer](const ShortcutResponse& response) { answer = response; });
        EXPECT_TRUE(runUntil([&] { return answer.has_value(); }));
        // If the wait runs out, the EXPECT above records the failure and a default response is
        // returned, so the calling test goes on without an exception.
        return answer.value_or(ShortcutResponse());
    }

    QString plan;
};

// The file is a function of the folder because one case has to create its file first; an empty
// optional stands for a call without a file.
struct FrameErrorCase {
    const char* name;
    std::function<std::optional<QString>(const QString& folder)> file;
    QString errorString;
};

class FrameErrors : public IntentHandlingTest, public ::testing::WithParamInterface<FrameErrorCase> { };

// Besides the text, checks that the refusal left no trace: no document in the controller and no
// clean-up waiting for one.
TEST_P(FrameErrors, AnswerTheTextAndOpenNothing)
{
    const ShortcutResponse answer = run(GetParam().file(folder), false);
    EXPECT_EQ(answer.code, 100);
    EXPECT_EQ(errorString(answer), GetParam().errorString);
    EXPECT_TRUE(controller.documents().isEmpty());
    EXPECT_TRUE(service.autocleanup().pendingCleanups().isEmpty());
}

// A relative path gets the same text as no file at all. The CSV file exists and can be read, so
// its refusal is about the kind of file.
INSTANTIATE_TEST_SUITE_P(Cases, FrameErrors,
    ::testing::Values(
        FrameErrorCase { "NoFile", [](const QString&) { return std::nullopt; }, QStringLiteral("No input file specified") },
        FrameErrorCase { "RelativePath", [](const QString&) { return QStringLiteral("Plan.vellumark"); },
            QStringLiteral("No input file specified") },
        FrameErrorCase { "CSVFileAsDocument",
            [](const QString& folder) {
                const QString csv = QDir(folder).filePath(QStringLiteral("events.csv"));
                QFile file(csv);
                EXPECT_TRUE(file.open(QIODevice::WriteOnly));
                file.write("Title,Start\nA,2020-01-01\n");
                return csv;
            },
            QStringLiteral("The specified file is not a Vellumark file") }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(IntentHandlingTest, AFileThatCannotBeReadAnswersTheReadersText)
{
    const ShortcutResponse answer = run(path(QStringLiteral("Missing.vellumark")), false);
    EXPECT_EQ(answer.code, 100);
    // Checks only that there is some text, because the wording comes from the reader.
    EXPECT_FALSE(errorString(answer).isEmpty());
    EXPECT_TRUE(controller.documents().isEmpty());
}

TEST_F(IntentHandlingTest, ALockedDocumentRefusesEditingOnly)
{
    // Stands in for a real lock by reporting every document as locked, and stays in place for both
    // runs below.
    service.handling().setLockProbe([](const TimelineNSDocument&) { return true; });
    const ShortcutResponse editing = run(plan, true, QStringLiteral("Renamed"));
    EXPECT_EQ(editing.code, 100);
    EXPECT_EQ(errorString(editing),
        IntentHandling::documentErrorText(IntentHandling::DocumentError::documentReadOnly));
    EXPECT_FALSE(errorString(editing).contains(QStringLiteral("Make Editable")))
        << "no such command here: the words name permissions and Save As";
    // The refusal comes after opening: the document is in the controller, with its title unchanged
    // and nothing to save.
    ASSERT_EQ(controller.documents().size(), 1);
    EXPECT_EQ(eventTitles(controller.documents().first()->ec().doc()), QStringList { QStringLiteral("One") });
    EXPECT_FALSE(service.autocleanup().pendingCleanups().value(plan).needsSave);

    // Same document, same probe, but not for editing, so the lock does not matter.
    EXPECT_EQ(run(plan, false).code, 4);
}

// An editing action's change is in the file when it answers, so nothing is
// left for the clean-up to save; a reading action's document is only kept
// for the clean-up to close.
TEST_F(IntentHandlingTest, AnEditingActionsEditIsSavedBeforeItAnswers)
{
    // Three runs follow on the same open document: editing without a change, editing with a
    // rename, and reading. Their order matters, since the last check expects the title saved by
    // the second run.
    const QByteArray stored = fileBytes(plan);
    EXPECT_EQ(run(plan, true).code, 4);
    EXPECT_FALSE(service.autocleanup().pendingCleanups().value(plan).needsSave);
    EXPECT_EQ(fileBytes(plan), stored) << "an editing action that changed nothing writes nothing";

    EXPECT_EQ(run(plan, true, QStringLiteral("Renamed")).code, 4);
    EXPECT_EQ(storedEventTitles(plan), QStringList { QStringLiteral("Renamed") });
    EXPECT_FALSE(service.autocleanup().pendingCleanups().value(plan).needsSave);

    // This body renames the event although the run is not for editing. The rename must not reach
    // the file, which still holds the title from the run before.
    EXPECT_EQ(run(plan, false, QStringLiteral("Read")).code, 4);
    EXPECT_FALSE(service.autocleanup().pendingCleanups().value(plan).needsSave);
    EXPECT_EQ(storedEventTitles(plan), QStringList { QStringLiteral("Renamed") })
        << "a reading action writes nothing";
    EXPECT_EQ(controller.documents().size(), 1) << "the one open document throughout";
    // Nothing needs saving, but the document still has to be closed, so the timer keeps running.
    EXPECT_TRUE(service.autocleanup().isTimerRunning());
}

// An exception from the body must come back as an ordinary answer through the same callback. If it
// did not, the caller would wait without end.
TEST_F(IntentHandlingTest, ABodyThatThrowsAnswersItsText)
{
    std::optional<ShortcutResponse> answer;
    service.handling().withDocument(plan, true,
        [](const std::shared_ptr<TimelineNSDocument>&) -> ShortcutResponse {
            throw IntentHandling::failure(IntentHandling::DocumentError::failedToCreate);
        },
        [&answer](const ShortcutResponse& response) { answer = response; });
    ASSERT_TRUE(runUntil([&] { return answer.has_value(); }));
    EXPECT_EQ(answer->code, 100);
    EXPECT_TRUE(errorString(*answer).startsWith(QStringLiteral("Could not apply the requested edit")));
    EXPECT_FALSE(service.autocleanup().pendingCleanups().value(plan).needsSave);
}

TEST_F(IntentHandlingTest, EventReferencesNameTheirDocumentAndComeBack)
{
    // The '#' in the file name is the point here: it is written as %23, so in "A%23B.vellumark#E1"
    // the one plain '#' is what separates the file from the event.
    const QString hashed = writeDocument(path(QStringLiteral("A#B.vellumark")), *documentWithEvents({ QStringLiteral("One") }));
    ASSERT_EQ(run(hashed, false).code, 4);
    const std::shared_ptr<TimelineNSDocument> document = controller.documents().first();
    const Event event = *document->ec().doc().events().lookup(DocumentElementID<Event>(QStringLiteral("E1")));
    const ShortcutEvent reference = IntentHandling::makeShortcutEvent(event, *document);
    EXPECT_TRUE(reference.identifier.endsWith(QStringLiteral("A%23B.vellumark#E1"))) << reference.identifier.toStdString();
    EXPECT_EQ(reference.displayString, QStringLiteral("One"));
    EXPECT_FALSE(reference.subtitle.isEmpty());
    EXPECT_EQ(reference.originFile, hashed);
    EXPECT_EQ(reference.type, 0);

    // The copies differ from the reference only in their identifier: one names another document,
    // the other names none. All three end in E1 and two are resolved, so an event referred to
    // twice is also listed twice.
    ShortcutEvent foreign = reference;
    foreign.identifier = QStringLiteral("file:///elsewhere/Other.vellumark#E1");
    ShortcutEvent bare = reference;
    bare.identifier = QStringLiteral("E1");
    EXPECT_EQ(IntentHandling::resolveShortcutEvents(*document, { reference, foreign, bare }).size(), 2);
}

// The body would answer 5 and the handler for an empty list answers 4, so the code shows which one
// ran. There is no wait, because the answer has to be there when the call returns.
TEST_F(IntentHandlingTest, AnEmptyEventListAnswersWithoutADocument)
{
    std::optional<ShortcutResponse> answer;
    service.handling().withShortcutEvents({}, true,
        [](const std::shared_ptr<TimelineNSDocument>&, const QList<DocumentElementID<Event>>&) {
            return ShortcutResponse { 5, {} };
        },
        [] { return ShortcutResponse { 4, {} }; }, [&answer](const ShortcutResponse& response) { answer = response; });
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->code, 4);
    EXPECT_TRUE(controller.documents().isEmpty());
}

// Goes through three states in order: no timeline open gives 100, a first timeline without a file
// gives 101, and once that one is removed the plan moves up and is returned.
TEST_F(IntentHandlingTest, TopmostOpenTimelineAnswersTheFirstTimeline)
{
    EXPECT_EQ(perform(QStringLiteral("GetTopmostOpenTimeline"), {}).code, 100);

    // Added before the plan is opened, so the untitled document is the first in the list and hides
    // the plan behind it.
    controller.addDocument(controller.makeUntitledDocument());
    ASSERT_EQ(run(plan, false).code, 4);
    EXPECT_EQ(perform(QStringLiteral("GetTopmostOpenTimeline"), {}).code, 101) << "the first timeline has no file";

    controller.removeDocument(controller.documents().first());
    const ShortcutResponse found = perform(QStringLiteral("GetTopmostOpenTimeline"), {});
    EXPECT_EQ(found.code, 4);
    const QVariantMap document = found.outputs.value(QStringLiteral("document")).toMap();
    EXPECT_EQ(document.value(QStringLiteral("path")), plan);
    EXPECT_EQ(document.value(QStringLiteral("name")), QStringLiteral("Plan.vellumark"));
    EXPECT_EQ(document.value(QStringLiteral("type")), QStringLiteral("com.marrowby.vellumark.doc"));
}

TEST_F(IntentHandlingTest, TheServiceRefusesCallsTheActionTableDoesNot)
{
    // A refusal is the return value of perform itself; the callback must not run, and reports a
    // failure if it does.
    const auto refused = [this](const QString& action, const QVariantMap& parameters) {
        return service.perform(action, parameters, [](const ShortcutResponse&) { ADD_FAILURE() << "ran"; });
    };
    // In turn: an unknown action, an unknown parameter, a time unit of 6, a document given as a
    // plain path and not a file value, and a date given as text.
    EXPECT_TRUE(refused(QStringLiteral("Nothing"), {}));
    EXPECT_TRUE(refused(QStringLiteral("OpenTimelineWindow"), { { QStringLiteral("colour"), 1 } }));
    EXPECT_TRUE(refused(QStringLiteral("OpenTimelineWindow"), { { QStringLiteral("timeUnit"), qlonglong(6) } }));
    EXPECT_TRUE(refused(QStringLiteral("OpenTimelineWindow"), { { QStringLiteral("document"), plan } }));
    EXPECT_TRUE(refused(QStringLiteral("OpenTimelineWindow"), { { QStringLiteral("visibleTimeRangeStart"), QStringLiteral("1900") } }));
}

} // namespace
