/*
 * Drives the automatic save and close of documents with a simulated clock. An action goes through
 * service.handling() to the document at plan, and the test then moves now forward tick by tick and
 * checks whether the document is still open and what its file holds. The clock and the saver given
 * to the clean-up both read fixture fields, so changing now or failSaves takes effect at once. The
 * saves list records only attempts made by the clean-up, which lets a test tell them from the save
 * an action does itself.
 */
#include "VellumarkApp/automation/AutomationTestSupport.h"

#include <VellumarkApp/automation/DocumentAutocleanup.h>
#include <VellumarkApp/window/TimelineNSWindowController.h>

#include <VellumarkCore/editing/EditingContext.h>

using namespace vellumark;
using namespace vellumark::test;

namespace VELLUMARK_FILE_SCOPE {

// The clean-up on a clock the test moves; its ticks are called by hand.
class DocumentAutocleanupTest : public AutomationTest {
protected:
    void SetUp() override
    {
        AutomationTest::SetUp();
        plan = writeDocument(path(QStringLiteral("Plan.vellumark")), *documentWithEvents({ QStringLiteral("One") }));
        service.autocleanup().setClock([this] { return now; });
        // Stands between the clean-up and the real save. The attempt is recorded before the
        // outcome is chosen, so failed attempts count too. The failing branch calls completion at
        // once and writes nothing, while the other hands completion on to the document, which
        // calls it when its save is done.
        service.autocleanup().setSaver([this](TimelineNSDocument& document, const QString& url,
                                           std::function<void(const std::optional<Error>&)> completion) {
            saves.append(now);
            if (failSaves) {
                completion(Error(QStringLiteral("test"), 1, QStringLiteral("The disk is full.")));
                return;
            }
            document.saveToURL(url, TimelineNSDocument::SaveOperation::save, std::move(completion));
        });
    }

    // One action at the current time: it edits the document or only reads it.
    void act(bool edit)
    {
        std::optional<ShortcutResponse> answer;
        // The edit flag goes to withDocument as well as into the callback, so the service knows
        // whether the use is a change. The answer may come later, hence the wait below before a
        // test looks at the file.
        service.handling().withDocument(plan, edit,
            [edit, this](const std::shared_ptr<TimelineNSDocument>& document) {
                if (edit) {
                    document->ec().doc().update(QStringLiteral("Rename"), [this](TimelineDocument::Mutation& m) {
                        Event event = *m.doc().events().lookup(DocumentElementID<Event>(QStringLiteral("E1")));
                        event.title = RichText::fromString(QStringLiteral("Renamed %1").arg(now));
                        m.addOrReplace(event);
                    });
                }
                return ShortcutResponse { 4, {} };
            },
            [&answer](const ShortcutResponse& response) { answer = response; });
        ASSERT_TRUE(runUntil([&] { return answer.has_value(); }));
        ASSERT_EQ(answer->code, 4);
    }

    // Ticks every half second up to the time.
    void runClockTo(qint64 end)
    {
        // Stops at the last whole tick that fits, not at end itself. With half-second ticks, a
        // call for 10800 when now is 10500 runs no tick and leaves now at 10500.
        while (now + DocumentAutocleanup::tickMilliseconds <= end) {
            now += DocumentAutocleanup::tickMilliseconds;
            service.autocleanup().timerFired();
            // Saving runs on the real event loop while now stands still, so each tick waits for a
            // running save to finish. Without this the simulated seconds would pass before the
            // save had a chance to complete.
            runUntil([this] {
                return controller.documents().isEmpty() || !controller.documents().first()->isSaving();
            });
        }
    }

    bool isOpen() const { return controller.documentForURL(plan) != nullptr; }

    QString plan;
    qint64 now = 10000;
    bool failSaves = false;
    QList<qint64> saves;
};

// Each action's edit is in the file when it answers: the clean-up saves
// nothing more, and closes the document five seconds after the last use.
TEST_F(DocumentAutocleanupTest, ARunOfEditsIsInTheFileAtEachAnswerAndThenClosed)
{
    const qint64 first = now;
    act(true);
    EXPECT_EQ(storedEventTitles(plan), QStringList { QStringLiteral("Renamed %1").arg(first) });
    runClockTo(first + 500);
    act(true);
    runClockTo(first + 800);
    act(true);
    // Taken after the last edit, because the wait for the close counts from here and not from
    // first.
    const qint64 third = now;
    EXPECT_EQ(storedEventTitles(plan), QStringList { QStringLiteral("Renamed %1").arg(third) });
    runClockTo(third + 5000);
    // At exactly five seconds the document is still open. The close needs a tick later than that.
    EXPECT_TRUE(isOpen());
    runClockTo(third + 6000);
    EXPECT_FALSE(isOpen());
    EXPECT_TRUE(saves.isEmpty()) << "nothing left for the clean-up to save";
}

TEST_F(DocumentAutocleanupTest, EachUseRestartsTheWaitForTheClose)
{
    act(true);
    // Three seconds is less than the wait, so the document is still open when the read below uses
    // it again.
    runClockTo(now + 3000);
    act(false);
    const qint64 read = now;
    runClockTo(read + 5000);
    EXPECT_TRUE(isOpen());
    // One tick past the five seconds. Had the read not restarted the wait, the close would have
    // come 5500 after the edit, well before read + 5000.
    runClockTo(read + 5500);
    EXPECT_FALSE(isOpen());
}

TEST_F(DocumentAutocleanupTest, AReadOnlyUseClosesWithoutSaving)
{
    act(false);
    const qint64 read = now;
    runClockTo(read + 5000);
    EXPECT_TRUE(isOpen());
    runClockTo(read + 5500);
    EXPECT_FALSE(isOpen());
    EXPECT_TRUE(saves.isEmpty());
}

TEST_F(DocumentAutocleanupTest, ADocumentWithAWindowIsNeverClosed)
{
    act(true);
    const std::shared_ptr<TimelineNSDocument> document = controller.documentForURL(plan);
    controller.showDocument(document);
    // Four times the usual wait, so only the window can be what keeps the document open.
    runClockTo(now + 20000);
    EXPECT_TRUE(isOpen());
    EXPECT_FALSE(document->isDocumentEdited());
    EXPECT_TRUE(storedEventTitles(plan).value(0).startsWith(QStringLiteral("Renamed")));
}

// Changed by other means than an action (a scripting call): the clean-up
// saves the change before any close, and tries a failed save again rather
// than close the document over it.
void changeByOtherMeans(TimelineNSDocument& document, const QString& title)
{
    document.ec().doc().update(QStringLiteral("Late"), [&title](TimelineDocument::Mutation& m) {
        Event event = *m.doc().events().lookup(DocumentElementID<Event>(QStringLiteral("E1")));
        event.title = RichText::fromString(title);
        m.addOrReplace(event);
    });
}

TEST_F(DocumentAutocleanupTest, ChangesMadeByOtherMeansAreSavedBeforeAnyClose)
{
    act(false);
    const std::shared_ptr<TimelineNSDocument> document = controller.documentForURL(plan);
    changeByOtherMeans(*document, QStringLiteral("Late change"));
    // Makes sure there is something to save, or the single save counted below would prove nothing.
    ASSERT_TRUE(document->isDocumentEdited());
    runClockTo(now + 12000);
    // One successful save is enough: the ticks that follow up to the close do not save again.
    EXPECT_EQ(saves.size(), 1);
    EXPECT_FALSE(isOpen());
    EXPECT_EQ(storedEventTitles(plan), QStringList { QStringLiteral("Late change") });
}

TEST_F(DocumentAutocleanupTest, AFailedSaveIsTriedAgainAndTheDocumentKeptOpen)
{
    act(false);
    changeByOtherMeans(*controller.documentForURL(plan), QStringLiteral("Late change"));
    failSaves = true;
    runClockTo(now + 12000);
    EXPECT_GE(saves.size(), 3) << "each failure registers the document for another save";
    EXPECT_TRUE(isOpen());
    failSaves = false;
    // Long enough for the next attempt to succeed and for the document then to be closed.
    runClockTo(now + 8000);
    EXPECT_FALSE(isOpen());
    EXPECT_EQ(storedEventTitles(plan), QStringList { QStringLiteral("Late change") });
}

TEST_F(DocumentAutocleanupTest, ADocumentWithoutFileIsNotRecorded)
{
    const std::shared_ptr<TimelineNSDocument> untitled = controller.makeUntitledDocument();
    // Pending entries are looked up by file path, so a document without one has nothing to be
    // recorded under.
    service.autocleanup().registerDocument(untitled, true);
    EXPECT_TRUE(service.autocleanup().pendingCleanups().isEmpty());
}

} // namespace VELLUMARK_FILE_SCOPE
