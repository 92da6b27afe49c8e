/*
 * Drives the CSV and PDF actions through a command line client that reaches the service over a
 * private D-Bus. The setup registers the service on that bus and opens a document holding the
 * single event "One" in a window. The tests then run the client and compare its exit code, JSON
 * and error output with the files it saved or with the open document. A bus that does not start or
 * does not take the service ends the setup.
 */
#include "VellumarkApp/automation/AutomationBusSupport.h"
#include "VellumarkApp/automation/AutomationTestSupport.h"
#include "VellumarkApp/window/WindowTestSupport.h"

#include <VellumarkCore/editing/EditingContext.h>

#include <QFile>

using namespace vellumark;
using namespace vellumark::test;

namespace VELLUMARK_FILE_SCOPE {

class CSVActionBusTest : public AutomationTest {
protected:
    void SetUp() override
    {
        // The base makes the folder that path() builds on, so it has to run before the plan is
        // written.
        AutomationTest::SetUp();
        ASSERT_TRUE(bus.isRunning()) << "dbus-daemon could not be started";
        ASSERT_TRUE(service.registerOn(bus.connection()));
        plan = writeDocument(path(QStringLiteral("Plan.vellumark")), *documentWithEvents({ QStringLiteral("One") }));
        document = openInWindow(controller, plan);
        ASSERT_TRUE(document);
    }

    // Members of this class are destroyed before those of the base, so the bus is gone before the
    // service registered on it.
    PrivateBus bus;
    QString plan;
    std::shared_ptr<TimelineNSDocument> document;
};

TEST_F(CSVActionBusTest, TheClientImportsTheRowsAsOneUndoStep)
{
    QFile csv(path(QStringLiteral("trips.csv")));
    ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
    // The first line is taken as the header and "Bad,not a date" is passed over, so two of the
    // four lines become events.
    csv.write("Title,Date\nBeach,2024-05-01\nBad,not a date\nHike,2024-06-01\n");
    // Closing flushes the rows to disk before the client's import looks for them.
    csv.close();

    const PrivateBus::CtlRun run = bus.ctl({ QStringLiteral("ImportEventsFromCSV"), QStringLiteral("document=Plan.vellumark"),
                                               QStringLiteral("csvFile=trips.csv"),
                                               QStringLiteral("skippingUnreadableRows=true") },
        folder);
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    EXPECT_EQ(run.json().value(QStringLiteral("code")).toInt(), 4);
    EXPECT_EQ(eventTitles(document->ec().doc()),
        (QStringList { QStringLiteral("One"), QStringLiteral("Beach"), QStringLiteral("Hike") }));
    EXPECT_EQ(document->undoManager().undoActionName(), QStringLiteral("Import Events from CSV (Shortcuts Action)"));
    document->undoManager().undo();
    EXPECT_EQ(eventTitles(document->ec().doc()), QStringList { QStringLiteral("One") });
}

TEST_F(CSVActionBusTest, TheClientSavesTheExportedFiles)
{
    const QString saved = makeScratchFolder(QStringLiteral("saved"));
    // The identifier is made from the document's path and the event's own id, so this export needs
    // no document argument.
    const Event& one = *document->ec().doc().events().begin();
    const PrivateBus::CtlRun csv = bus.ctl({ QStringLiteral("ExportEventsAsCSV"),
        QStringLiteral("events=") + shortcutEventIdentifier(plan, one.id), QStringLiteral("--save-to"), saved });
    ASSERT_EQ(csv.exitCode, 0) << csv.out.toStdString() << csv.err.toStdString();
    const QString csvPath = QDir(saved).filePath(QStringLiteral("events.csv"));
    EXPECT_EQ(csv.json().value(QStringLiteral("outputs")).toObject().value(QStringLiteral("csvData")).toObject().value(
                  QStringLiteral("savedPath")),
        csvPath);
    EXPECT_TRUE(fileBytes(csvPath).contains("\"One\""));

    const PrivateBus::CtlRun pdf = bus.ctl(
        { QStringLiteral("ExportToPDF"), QStringLiteral("document=Plan.vellumark"), QStringLiteral("--save-to"), saved }, folder);
    ASSERT_EQ(pdf.exitCode, 0) << pdf.out.toStdString() << pdf.err.toStdString();
    const QString pdfPath = QDir(saved).filePath(QStringLiteral("Plan.pdf"));
    EXPECT_TRUE(fileBytes(pdfPath).startsWith("%PDF"));
    EXPECT_TRUE(pdf.err.contains(QByteArray(QByteArray("wrote new file ") + pdfPath.toUtf8()))) << pdf.err.toStdString();

    // A second export to the same place leaves the file alone and says so, unless replacing is asked for.
    QFile::resize(pdfPath, 4);
    // Here --save-to names the file itself, where the runs above named its folder.
    const QStringList again { QStringLiteral("ExportToPDF"), QStringLiteral("document=Plan.vellumark"),
        QStringLiteral("--save-to"), pdfPath };
    const PrivateBus::CtlRun refused = bus.ctl(again, folder);
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(QByteArray(refused.out + refused.err).contains("exists already")) << refused.out.toStdString() << refused.err.toStdString();
    // Still the four bytes it was cut to, so the refused run wrote nothing into it.
    EXPECT_EQ(QFileInfo(pdfPath).size(), 4);
    const PrivateBus::CtlRun replaced = bus.ctl(again + QStringList { QStringLiteral("--replace") }, folder);
    ASSERT_EQ(replaced.exitCode, 0) << replaced.out.toStdString() << replaced.err.toStdString();
    EXPECT_TRUE(replaced.err.contains(QByteArray(QByteArray("replaced ") + pdfPath.toUtf8()))) << replaced.err.toStdString();
    EXPECT_TRUE(fileBytes(pdfPath).startsWith("%PDF"));
}

} // namespace
