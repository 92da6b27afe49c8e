/*
 * Drives the command-line client as a separate process over a private bus and checks its exit
 * code, its JSON answer and its error text. The service answering those calls lives in the test
 * process itself, so a test can send a change through the client and then look at the same
 * document, window and layout directly. This works because the helper that runs the client keeps
 * serving events until the client has finished. The service has to be registered before the first
 * client run. Relative document names resolve only when the scratch folder is passed as the
 * client's working folder.
 */
#include "VellumarkApp/automation/AutomationBusSupport.h"
#include "VellumarkApp/automation/AutomationTestSupport.h"
#include "VellumarkApp/window/WindowTestSupport.h"

#include <VellumarkCore/editing/EditingContext.h>

#include <Platform/automation/AutomationBus.h>
#include <VellumarkCore/layout/Layout.h>

#include <QJsonArray>
#include <QRegularExpression>

using namespace vellumark;
using namespace vellumark::test;

namespace VELLUMARK_FILE_SCOPE {

// Each test gets its own fixture object and with it its own bus daemon, so a name released or a
// document opened in one test cannot reach the next. The bus is a member of the derived class and
// is therefore destroyed before the members of the base.
class AutomationBusTest : public AutomationTest {
protected:
    void SetUp() override
    {
        AutomationTest::SetUp();
        // Has to come before connection(), which dereferences an optional that stays empty when
        // the daemon gave no address. A fatal failure here also keeps the test body from running.
        ASSERT_TRUE(bus.isRunning()) << "dbus-daemon could not be started";
        ASSERT_TRUE(service.registerOn(bus.connection()));
    }

    // Built without a service folder, so the bus has no activation files and starts no program by
    // itself: calls are answered only while this process holds the service name.
    PrivateBus bus;
};

TEST_F(AutomationBusTest, ListDescribesTheActions)
{
    const PrivateBus::CtlRun json = bus.ctl({ QStringLiteral("--list"), QStringLiteral("--json") });
    EXPECT_EQ(json.exitCode, 0) << json.err.toStdString();
    // An exact count: adding or removing an action means changing this number too.
    EXPECT_EQ(json.json().value(QStringLiteral("actions")).toArray().size(), 16);

    const PrivateBus::CtlRun table = bus.ctl({ QStringLiteral("--list") });
    EXPECT_EQ(table.exitCode, 0) << table.err.toStdString();
    const QString text = QString::fromUtf8(table.out);
    // The leading line break ties the match to the start of a row, and " +" lets the padding
    // between the columns vary. The order of the parameters and their type hints are fixed by the
    // pattern.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("\\nAddEvent +document=PATH type=ShortcutEventType "
                                                                "endDate=YYYY-MM-DD title=TEXT date=YYYY-MM-DD"))))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("\\n +codes: 4 success, 5 failure, 100 noOpenTimeline, "
                                                                "101 timelineNotSaved\\n"))))
        << text.toStdString();
}

TEST_F(AutomationBusTest, HelpPrintsTheUsage)
{
    const PrivateBus::CtlRun run = bus.ctl({ QStringLiteral("--help") });
    EXPECT_EQ(run.exitCode, 0);
    // Asked-for help goes to standard output and counts as success; standard error stays empty.
    EXPECT_TRUE(run.out.startsWith("usage: vellumark-ctl ACTION")) << run.out.toStdString();
    EXPECT_TRUE(run.err.isEmpty());
}

// Every answer but success says what is wrong, naming the parameter, on
// standard error too, and the client exits with 1. "%1" stands for the folder.
struct FailureCase {
    // Becomes the last part of the test's name, so it must be unique in the list and hold only
    // letters, digits and underscores.
    const char* name;
    QStringList arguments;
    // The code inside the JSON answer, not the exit code of the process, which is 1 for every
    // case.
    int code;
    QString message;
};

class AutomationFailureTest : public AutomationBusTest, public ::testing::WithParamInterface<FailureCase> { };

TEST_P(AutomationFailureTest, SaysWhatIsWrongAndExitsWithOne)
{
    // Written for every case, though only some need it: the AddEvent cases name it as their
    // document, and NewDocument must find it in its way.
    writeDocument(path(QStringLiteral("Plan.vellumark")), *documentWithEvents({ QStringLiteral("One") }));
    const FailureCase& c = GetParam();
    // A plain replacement, since most messages have no "%1" and QString::arg() would print a
    // warning for those.
    const QString message = QString(c.message).replace(QStringLiteral("%1"), folder);
    // Running in the scratch folder gives "Plan.vellumark" and "folder=." their meaning. With a
    // scratch folder /tmp/x, the message about the existing file must end in
    // /tmp/x/Plan.vellumark, so the answer carries the absolute path.
    const PrivateBus::CtlRun run = bus.ctl(c.arguments, folder);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.json().value(QStringLiteral("code")).toInt(), c.code) << run.out.toStdString();
    EXPECT_EQ(run.json().value(QStringLiteral("outputs")).toObject().value(QStringLiteral("errorString")).toString(),
        message);
    // Compares all of standard error, so one extra line from the client, such as a library
    // warning, fails the case.
    EXPECT_EQ(QString::fromUtf8(run.err), QStringLiteral("vellumark-ctl: ") + message + u'\n');
}

// One code can go with several messages: 101 covers an unknown section, an existing target file
// and a bad date range, which is why both are compared. The lambda at the end names the tests
// after the cases, as in
// Actions/AutomationFailureTest.SaysWhatIsWrongAndExitsWithOne/NoOpenTimeline.
INSTANTIATE_TEST_SUITE_P(Actions, AutomationFailureTest,
    ::testing::Values(
        FailureCase { "AddEventWithoutTitle", { "AddEvent", "document=Plan.vellumark", "date=2020-05-01" }, 5,
            "\"title\" is missing: the event needs a title" },
        FailureCase { "AddEventWithoutDate", { "AddEvent", "document=Plan.vellumark", "title=Trip" }, 5,
            "\"date\" is missing: the event needs its first day" },
        FailureCase { "AddEventSpanWithoutEndDate",
            { "AddEvent", "document=Plan.vellumark", "type=span", "title=Trip", "date=2020-05-01" }, 5,
            "\"endDate\" is missing: a span event needs its last day" },
        FailureCase { "AddEventUnknownSection",
            { "AddEvent", "document=Plan.vellumark", "title=Trip", "date=2020-05-01", "section=Nowhere" }, 101,
            "\"section\" names no section of the timeline: “Nowhere”" },
        FailureCase { "NewDocumentOverAnExistingFile", { "NewDocument", "folder=.", "fileName=Plan" }, 101,
            "The target file exists and may be neither used nor replaced (\"ifFileExists\"): %1/Plan.vellumark" },
        FailureCase { "NewDocumentUnknownTemplate", { "NewDocument", "folder=.", "fileName=New", "templateName=Nope" },
            103, "\"templateName\" names no template: “Nope”" },
        FailureCase { "NewDocumentWithoutFolder", { "NewDocument", "fileName=New" }, 5,
            "\"folder\" is missing: no folder to make the document in" },
        FailureCase { "NewDocumentWithoutFileName", { "NewDocument", "folder=." }, 5,
            "\"fileName\" is missing: the new document needs a name" },
        FailureCase { "NewDocumentFileNameIsAPath", { "NewDocument", "folder=.", "fileName=a/b" }, 5,
            "\"fileName\" must name one file in the folder, not a path: a/b" },
        FailureCase { "NoOpenTimeline", { "GetTopmostOpenTimeline" }, 100, "No timeline document is open" },
        FailureCase { "ExportToPDFRangeWithoutEnd",
            { "ExportToPDF", "document=Plan.vellumark", "areaToExport=dateRange", "startDate=2020-01-01" }, 101,
            "A date-range export lacks a date: \"endDate\" is missing" },
        FailureCase { "ExportToPDFRangeBackwards",
            { "ExportToPDF", "document=Plan.vellumark", "areaToExport=dateRange", "startDate=2020-03-01",
                "endDate=2020-01-01" },
            101, "A date-range export needs its start before its end: \"startDate\" is not before \"endDate\"" },
        FailureCase { "ImportWithoutCSVFile", { "ImportEventsFromCSV", "document=Plan.vellumark" }, 5,
            "\"csvFile\" is missing: no CSV file to import" },
        FailureCase { "FindEventsInACSVFile", { "FindEvents", "document=notes.csv" }, 100,
            "The specified file is not a Vellumark file" },
        FailureCase { "OpenTimelineWindowWithoutDocument", { "OpenTimelineWindow" }, 100, "No input file specified" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AutomationBusTest, RefusedCallsAndUnknownNamesExitWithOne)
{
    EXPECT_EQ(bus.ctl({ QStringLiteral("NoSuchAction") }).exitCode, 1);
    const PrivateBus::CtlRun missing = bus.ctl({ QStringLiteral("OpenTimelineWindow") });
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.json().value(QStringLiteral("code")).toInt(), 100);
    EXPECT_EQ(missing.json().value(QStringLiteral("outputs")).toObject().value(QStringLiteral("errorString")).toString(),
        QStringLiteral("No input file specified"));
}

TEST_F(AutomationBusTest, WithoutTheServiceTheClientExitsWithTwo)
{
    // connection() returns a handle to the same shared connection the service was registered on,
    // so this gives up its name while the bus keeps running. The client still reaches the bus but
    // finds nobody to call, which it reports with 2 rather than the 1 of a refused call.
    bus.connection().unregisterService(automationServiceName);
    EXPECT_EQ(bus.ctl({ QStringLiteral("GetTopmostOpenTimeline") }).exitCode, 2);
}

TEST_F(AutomationBusTest, OpenTimelineWindowShowsTheCenturyInASecondWindow)
{
    const QString first = writeDocument(path(QStringLiteral("First.vellumark")), *documentWithEvents({ QStringLiteral("One") }));
    const QString second = writeDocument(path(QStringLiteral("Second.vellumark")), *documentWithEvents({ QStringLiteral("Two") }));
    // With a window already open, the action has to add a second one.
    ASSERT_TRUE(openInWindow(controller, first));

    const PrivateBus::CtlRun run = bus.ctl({ QStringLiteral("OpenTimelineWindow"), QStringLiteral("document=Second.vellumark"),
                                               QStringLiteral("visibleTimeRangeStart=1900-03-01"),
                                               QStringLiteral("visibleTimeRangeEnd=2000-03-01"), QStringLiteral("timeUnit=year"),
                                               QStringLiteral("isInspectorVisible=true") },
        folder);
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    EXPECT_EQ(run.json().value(QStringLiteral("code")).toInt(), 4);
    EXPECT_EQ(run.json().value(QStringLiteral("outputs")).toObject().value(QStringLiteral("document")).toObject().value(
                  QStringLiteral("path")),
        second);

    const std::shared_ptr<TimelineNSDocument> shown = controller.documentForURL(second);
    ASSERT_TRUE(shown && shown->window());
    TimelineView& view = *shown->window()->timelineView();
    // The client's answer may come before the window has settled, so the unit, the inspector and
    // the layout are waited for instead of checked once.
    ASSERT_TRUE(runUntil([&] {
        return shown->ec().layout().time().config().id.rawValue() == u"#year" && !shown->window()->isInspectorCollapsed()
            && !view.needsLayout();
    }));
    // The inspector may still be sliding in: wait for the body to settle.
    const TimeLayout& time = shown->ec().layout().time();
    // Measures the live view on each call, as its width may still change. For a body 1000 wide the
    // slack is 20: 1900 must start within 20 of the left edge, 2000 may end at most 20 past the
    // right one, and the century must span at least 850. The width check keeps an empty body from
    // passing.
    const auto fitted = [&] {
        const Rect visible = view.visibleBodyRect();
        const double start = time.xForDate(DateValue(1900, 3, 1));
        const double end = time.xForDate(DateValue(2000, 3, 1));
        const double slack = visible.width() * 0.02;
        return visible.width() > 0 && std::abs(start - visible.minX()) <= slack && end <= visible.maxX() + slack
            && end - start >= visible.width() * 0.85;
    };
    // The pending layout is tested first, so that positions are not judged while they are about to
    // change.
    EXPECT_TRUE(runUntil([&] { return !view.needsLayout() && fitted(); }, 60000))
        << "1 March 1900 at the left edge and the century across the body; visible "
        << view.visibleBodyRect().minX() << " to " << view.visibleBodyRect().maxX() << ", century "
        << time.xForDate(DateValue(1900, 3, 1)) << " to " << time.xForDate(DateValue(2000, 3, 1));

    // The window the action opened does not become the topmost one here: the expected answer is
    // still the first document.
    const PrivateBus::CtlRun topmost = bus.ctl({ QStringLiteral("GetTopmostOpenTimeline") });
    EXPECT_EQ(topmost.exitCode, 0);
    EXPECT_EQ(topmost.json().value(QStringLiteral("outputs")).toObject().value(QStringLiteral("document")).toObject().value(
                  QStringLiteral("path")),
        first);
}

TEST_F(AutomationBusTest, OptionsOfferShapesAndTemplates)
{
    const PrivateBus::CtlRun shapes = bus.ctl({ QStringLiteral("--options"), QStringLiteral("EditEvents"),
        QStringLiteral("startShape"), QStringLiteral("searchTerm=ang") });
    EXPECT_EQ(shapes.exitCode, 0) << shapes.err.toStdString();
    // The search ignores case, as "ang" finds "Angled". The text is compared as bytes, so the
    // order and the compact JSON form count; trimming drops the final line break.
    EXPECT_EQ(shapes.out.trimmed(), QByteArray(R"(["Angled Left","Angled Right"])"));
    const PrivateBus::CtlRun templates
        = bus.ctl({ QStringLiteral("--options"), QStringLiteral("NewDocument"), QStringLiteral("templateName") });
    EXPECT_EQ(templates.exitCode, 0);
    EXPECT_TRUE(templates.out.contains("Basic Light"));
}

TEST_F(AutomationBusTest, ResolveAnswersTheDocumentParameter)
{
    const PrivateBus::CtlRun empty
        = bus.ctl({ QStringLiteral("--resolve"), QStringLiteral("OpenTimelineWindow"), QStringLiteral("document") });
    // A missing value is an ordinary answer to this question, not a failure, hence exit code 0.
    EXPECT_EQ(empty.exitCode, 0);
    EXPECT_EQ(empty.json().value(QStringLiteral("outcome")).toString(), QStringLiteral("needsValue"));
    const PrivateBus::CtlRun given = bus.ctl({ QStringLiteral("--resolve"), QStringLiteral("OpenTimelineWindow"),
                                                 QStringLiteral("document"), QStringLiteral("document=/t/Plan.vellumark") });
    EXPECT_EQ(given.json().value(QStringLiteral("outcome")).toString(), QStringLiteral("success"));
    // A missing key on the way down yields an empty object, so a changed answer fails the
    // comparison instead of crashing.
    EXPECT_EQ(given.json()
                  .value(QStringLiteral("detail"))
                  .toObject()
                  .value(QStringLiteral("value"))
                  .toObject()
                  .value(QStringLiteral("path")),
        QStringLiteral("/t/Plan.vellumark"));
}

} // namespace

namespace VELLUMARK_FILE_SCOPE {

TEST_F(AutomationBusTest, EventActionsRunThroughTheClient)
{
    const QString plan = writeDocument(path(QStringLiteral("Plan.vellumark")), *documentWithEvents({ QStringLiteral("One") }));
    // Opened in a window first, so that the actions change this live document and each result can
    // be read from it without going through the file.
    const std::shared_ptr<TimelineNSDocument> document = openInWindow(controller, plan);
    ASSERT_TRUE(document);

    const PrivateBus::CtlRun added = bus.ctl({ QStringLiteral("AddEvent"), QStringLiteral("document=Plan.vellumark"),
                                                 QStringLiteral("type=span"), QStringLiteral("title=Trip"),
                                                 QStringLiteral("date=2024-03-03"), QStringLiteral("endDate=2024-03-05") },
        folder);
    ASSERT_EQ(added.exitCode, 0) << added.out.toStdString() << added.err.toStdString();
    const QString identifier = added.json()
                                   .value(QStringLiteral("outputs"))
                                   .toObject()
                                   .value(QStringLiteral("event"))
                                   .toObject()
                                   .value(QStringLiteral("identifier"))
                                   .toString();
    EXPECT_TRUE(identifier.contains(QStringLiteral("#E"))) << identifier.toStdString();
    // Takes what follows the last '#': an identifier ending in "#E12" gives "E12". A '#' earlier
    // in the text does no harm.
    const DocumentElementID<Event> id(identifier.section(u'#', -1));
    ASSERT_TRUE(document->ec().doc().events().contains(id));
    // The event is in the document at once, but its position exists only after a layout pass,
    // which needs the event loop to run.
    ASSERT_TRUE(runUntil([&] { return document->ec().layout().positionedEvent(id).has_value(); }))
        << "the event is laid out on the canvas";
    EXPECT_EQ(document->undoManager().undoActionName(), QStringLiteral("Add Event (Shortcuts Action)"));

    // No document and no working folder are given from here on: the identifier alone has to lead
    // back to the open document.
    const PrivateBus::CtlRun date = bus.ctl({ QStringLiteral("GetDateFromEvents"), QStringLiteral("events=") + identifier,
        QStringLiteral("whichDate=endDate") });
    EXPECT_EQ(date.exitCode, 0);
    // The whole object is compared, so an additional key would fail. The outer parentheses keep
    // the macro from splitting the braces at their commas.
    EXPECT_EQ(date.json().value(QStringLiteral("outputs")).toObject().value(QStringLiteral("date")).toObject(),
        (QJsonObject { { "year", 2024 }, { "month", 3 }, { "day", 5 } }));

    const PrivateBus::CtlRun edited = bus.ctl({ QStringLiteral("EditEvents"), QStringLiteral("events=") + identifier,
        QStringLiteral("property=title"), QStringLiteral("title=Journey") });
    EXPECT_EQ(edited.exitCode, 0);
    EXPECT_EQ(document->ec().doc().events().lookup(id)->title.string(), QStringLiteral("Journey"));

    const PrivateBus::CtlRun deleted = bus.ctl({ QStringLiteral("DeleteEvent"), QStringLiteral("events=") + identifier });
    EXPECT_EQ(deleted.exitCode, 0);
    EXPECT_FALSE(document->ec().doc().events().contains(id));
}

TEST_F(AutomationBusTest, AnEditOfAClosedFileIsSavedAndTheDocumentClosed)
{
    const QString plan = writeDocument(path(QStringLiteral("Plan.vellumark")), *documentWithEvents({ QStringLiteral("One") }));
    const PrivateBus::CtlRun added = bus.ctl({ QStringLiteral("AddEvent"), QStringLiteral("document=") + plan,
        QStringLiteral("type=point"), QStringLiteral("title=Later"), QStringLiteral("date=2024-03-03") });
    ASSERT_EQ(added.exitCode, 0) << added.out.toStdString() << added.err.toStdString();
    // The document opened for the edit is still there when the client has its answer; closing it
    // comes later, once the event loop runs again.
    ASSERT_TRUE(controller.documentForURL(plan));
    EXPECT_TRUE(runUntil([&] { return controller.documents().isEmpty(); }, 60000)) << "closed by the clean-up";
    // Read from the file after the document has gone, so the title can only come from what was
    // saved.
    EXPECT_TRUE(storedEventTitles(plan).contains(QStringLiteral("Later")));
}

} // namespace
