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
        while (now + DocumentAutocleanup::tickMilliseconds <= end) {
            now += DocumentAutocleanup::tickMilliseconds;
            service.autocleanup().timerFired();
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

TEST_F(DocumentAutocleanupTest, ARunOfEditsIsSavedOnceAndThenClosed)
{
    const qint64 first = now;
    act(true);
    runClockTo(first + 500);
    act(true);
    const qint64 second = now; // 0.5 s later
    runClockTo(first + 800);
    act(true);
    const qint64 third = now;
    ASSERT_GE(third - second, 0);
    runClockTo(third + 5000);
    ASSERT_EQ(saves.size(), 1);
    EXPECT_GT(saves.first(), third + 1000);
    EXPECT_LE(saves.first(), third + 1500);
    EXPECT_TRUE(isOpen());
    runClockTo(third + 6000);
    EXPECT_FALSE(isOpen());
    EXPECT_EQ(storedEventTitles(plan), QStringList { QStringLiteral("Renamed %1").arg(third) })
        << "the last edit reached the file";
}

TEST_F(DocumentAutocleanupTest, AReadAfterAnEditStillSaves)
{
    act(true);
    runClockTo(now + 500);
    act(false);
    const qint64 read = now;
    runClockTo(read + 2000);
    ASSERT_EQ(saves.size(), 1);
    EXPECT_GT(saves.first(), read + 1000);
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

TEST_F(DocumentAutocleanupTest, ADocumentWithAWindowIsSavedButNeverClosed)
{
    act(true);
    const std::shared_ptr<TimelineNSDocument> document = controller.documentForURL(plan);
    controller.showDocument(document);
    runClockTo(now + 20000);
    EXPECT_EQ(saves.size(), 1);
    EXPECT_TRUE(isOpen());
    EXPECT_FALSE(document->isDocumentEdited());
}

TEST_F(DocumentAutocleanupTest, AFailedSaveIsTriedAgainAndTheDocumentKeptOpen)
{
    failSaves = true;
    act(true);
    runClockTo(now + 8000);
    EXPECT_GE(saves.size(), 3) << "each failure registers the document for another save";
    EXPECT_TRUE(isOpen());
    failSaves = false;
    runClockTo(now + 8000);
    EXPECT_FALSE(isOpen());
    EXPECT_TRUE(storedEventTitles(plan).value(0).startsWith(QStringLiteral("Renamed")));
}

TEST_F(DocumentAutocleanupTest, ChangesMadeAfterTheSaveAreSavedBeforeAnyClose)
{
    act(true);
    runClockTo(now + 1500);
    ASSERT_EQ(saves.size(), 1);
    // Changed by other means (no action registered it).
    const std::shared_ptr<TimelineNSDocument> document = controller.documentForURL(plan);
    document->ec().doc().update(QStringLiteral("Late"), [](TimelineDocument::Mutation& m) {
        Event event = *m.doc().events().lookup(DocumentElementID<Event>(QStringLiteral("E1")));
        event.title = RichText::fromString(QStringLiteral("Late change"));
        m.addOrReplace(event);
    });
    ASSERT_TRUE(document->isDocumentEdited());
    runClockTo(now + 12000);
    EXPECT_EQ(saves.size(), 2);
    EXPECT_FALSE(isOpen());
    EXPECT_EQ(storedEventTitles(plan), QStringList { QStringLiteral("Late change") });
}

TEST_F(DocumentAutocleanupTest, ADocumentWithoutFileIsNotRecorded)
{
    const std::shared_ptr<TimelineNSDocument> untitled = controller.makeUntitledDocument();
    service.autocleanup().registerDocument(untitled, true);
    EXPECT_TRUE(service.autocleanup().pendingCleanups().isEmpty());
}

} // namespace
