/*
 * Exercises the properties a script can read and write on a window, through real bus calls against
 * a small open document. The fixture opens the document, asks the service for the window's object
 * path, and leaves read() and write() as short forms of value() and set() for that path. Tests
 * write a property and then compare it with the view, the layout or the selection, or with the
 * property read back. Refused values are recognised by their script error text. Where a change may
 * settle after the reply, the test polls instead of checking once.
 */
#include "VellumarkApp/scripting/ScriptingBusSupport.h"

#include <VellumarkApp/automation/scripting/ScriptDates.h>
#include <VellumarkApp/welcome/WelcomeWindowController.h>
#include <VellumarkApp/window/DatelineState.h>

#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/layout/Layout.h>

#include <ReZerere/text/TextExtensions.h>

using namespace vellumark;
using namespace vellumark::test;

namespace VELLUMARK_FILE_SCOPE {

// Two events in one section.
std::unique_ptr<TimelineDocument> windowFixture()
{
    // Both events are points in section S1: E1 on 1 May 2024 and E2 on 2 May 2024. The tests rely
    // on these IDs and on the second date.
    return TimelineDocument::build([](TimelineDocument::Mutation& m) {
        Section work;
        work.id = DocumentElementID<Section>(QStringLiteral("S1"));
        work.title = RichText::fromString(QStringLiteral("Work"));
        m.addOrReplace(work);
        for (int day = 1; day <= 2; ++day) {
            Event event = Event::make(DocumentElementID<Event>(QStringLiteral("E%1").arg(day)), work.id,
                DateValue(2024, 5, day), DateValue(2024, 5, day));
            event.makePoint();
            m.addOrReplace(event);
        }
    });
}

class WindowScriptabilityTest : public ScriptingBusTest {
protected:
    void SetUp() override
    {
        // The base class has to run first, since it registers the service and connects the client
        // that the calls below depend on.
        ScriptingBusTest::SetUp();
        document = openInWindow(
            controller, writeDocument(path(QStringLiteral("Window.vellumark")), *windowFixture()));
        ASSERT_TRUE(document);
        // The path can be asked for only once the document has its window.
        window = service.scripting().windowPath(document->window());
    }
    TimelineNSViewController& viewController() const { return *document->window()->docViewController(); }
    QVariant read(const QString& property) { return value(window, windowInterface, property); }
    QDBusMessage write(const QString& property, const QVariant& newValue)
    {
        return set(window, windowInterface, property, newValue);
    }

    std::shared_ptr<TimelineNSDocument> document;
    // The bus object path of the document window, not the window itself.
    QString window;
};

TEST_F(WindowScriptabilityTest, ZoomIsMagnificationTimesAHundredAndTurnsTheDatelineOff)
{
    TimelineNSViewController& controller = viewController();
    // updateDatelineTip() takes the state from before the change, so a copy is kept before the
    // dateline is switched on. It has to be on here, or finding it off after the zoom would prove
    // nothing.
    const DatelineState previous = controller.datelineState;
    controller.datelineState.on = DatelineState::On {};
    controller.updateDatelineTip(previous);

    const QDBusMessage written = write(QStringLiteral("percentZoom"), 250.0);
    ASSERT_EQ(written.type(), QDBusMessage::ReplyMessage) << written.errorMessage().toStdString();
    EXPECT_DOUBLE_EQ(controller.timelineView()->magnification(), 2.5) << "at once, not animated";
    EXPECT_FALSE(controller.datelineState.isOn());
    EXPECT_DOUBLE_EQ(read(QStringLiteral("percentZoom")).toDouble(), 250);
    // 1000 percent would be a magnification of 10; the view stops at 4, which reads back as 400.
    write(QStringLiteral("percentZoom"), 1000.0);
    EXPECT_DOUBLE_EQ(read(QStringLiteral("percentZoom")).toDouble(), 400) << "limited by the view";
}

TEST_F(WindowScriptabilityTest, TheWelcomeWindowAnswersNeutralValues)
{
    WelcomeWindowController::shared().showWindow();
    ASSERT_TRUE(runUntil([] { return WelcomeWindowController::isVisibleNow(); }));
    // The list holds the document window first and the welcome window second, and the indexes
    // below depend on that order.
    const QStringList windows
        = paths(call(ScriptingObjects::applicationPath, applicationInterface, QStringLiteral("Windows")));
    ASSERT_EQ(windows.size(), 2);
    EXPECT_EQ(windows[0], window);
    const QString welcome = windows[1];
    EXPECT_DOUBLE_EQ(value(welcome, windowInterface, QStringLiteral("percentZoom")).toDouble(), 100);
    // Writing the zoom gets an ordinary reply but changes nothing, and the value stays 100. The
    // time scale differs: it can be read as 50, but writing it is an error.
    EXPECT_EQ(set(welcome, windowInterface, QStringLiteral("percentZoom"), 250.0).type(),
        QDBusMessage::ReplyMessage);
    EXPECT_DOUBLE_EQ(value(welcome, windowInterface, QStringLiteral("percentZoom")).toDouble(), 100);
    EXPECT_DOUBLE_EQ(value(welcome, windowInterface, QStringLiteral("scriptableTimeScale")).toDouble(), 50);
    const QString notADocumentWindow
        = QStringLiteral("-1728: The target window is not a Vellumark document window");
    EXPECT_EQ(scriptError(get(welcome, windowInterface, QStringLiteral("centerDate"))), notADocumentWindow);
    EXPECT_EQ(
        scriptError(get(welcome, windowInterface, QStringLiteral("qv_selectedEvents"))), notADocumentWindow);
    EXPECT_EQ(scriptError(set(welcome, windowInterface, QStringLiteral("scriptableTimeScale"), 80.0)),
        notADocumentWindow);
    // The welcome window belongs to a shared controller and not to this fixture, so it is closed
    // here to keep it out of the window lists of later tests.
    WelcomeWindowController::closeIfShown();
}

TEST_F(WindowScriptabilityTest, AFilterThatDoesNotParseIsReportedWithItsText)
{
    const QDBusMessage bad = write(QStringLiteral("qv_eventFilterString"), QStringLiteral("(unclosed"));
    const QString message = scriptError(bad);
    EXPECT_TRUE(message.startsWith(QStringLiteral("-10006: "))) << message.toStdString();
    // "not specified" is the wording used when an error has no text, so anything else after the
    // number shows that a reason came along.
    EXPECT_NE(message, QStringLiteral("-10006: not specified"));

    ASSERT_EQ(write(QStringLiteral("qv_eventFilterString"), QStringLiteral("Launch")).type(),
        QDBusMessage::ReplyMessage);
    // The filter may take effect after the reply has arrived, so the property is polled.
    EXPECT_TRUE(
        runUntil([&] { return read(QStringLiteral("qv_eventFilterString")).toString() == u"Launch"; }));
}

TEST_F(WindowScriptabilityTest, TimeUnitCodesSelectTheBuiltInTimeIndex)
{
    // The four characters are packed into one number, and the cast to uint makes it travel as an
    // unsigned 32-bit value.
    ASSERT_EQ(
        write(QStringLiteral("scriptableTimeUnit"), QVariant::fromValue(uint(fourCharCode(u"TuWk")))).type(),
        QDBusMessage::ReplyMessage);
    const Layout& layout = *document->ec().wholeLayout();
    EXPECT_EQ(layout.time().config().id.rawValue(), QStringLiteral("#week"));
    EXPECT_EQ(read(QStringLiteral("scriptableTimeUnit")).toUInt(), fourCharCode(u"TuWk"));
    // An unknown code and an unknown mode name are both refused with -10006, but only the name
    // comes with an explanation. The check after them shows that neither attempt moved the time
    // index away from "#week".
    EXPECT_EQ(scriptError(write(
                  QStringLiteral("scriptableTimeUnit"), QVariant::fromValue(uint(fourCharCode(u"TuXx"))))),
        QStringLiteral("-10006: not specified"));
    EXPECT_EQ(scriptError(write(QStringLiteral("scriptableTimeIndexConfig"), QStringLiteral("No such mode"))),
        QStringLiteral("-10006: The given string doesn't name a timeline mode in this document"));
    EXPECT_EQ(layout.time().config().id.rawValue(), QStringLiteral("#week"));
    EXPECT_EQ(read(QStringLiteral("scriptableTimeIndexConfig")).toString(), layout.time().config().title);
}

TEST_F(WindowScriptabilityTest, TheSelectionReadsEventsOnly)
{
    EditingContext& ec = document->ec();
    Selection both;
    // A section is selected along with E1, so that the property has something to leave out.
    both.selectContentsOf(QList<Selection::SelectedItem> {
        Selection::SelectedItem::section(Selection::SectionID(QStringLiteral("S1"))),
        Selection::SelectedItem::event(Selection::EventID(QStringLiteral("E1"))) });
    ec.setSel(both);
    const QVariant selected = read(QStringLiteral("qv_selectedEvents"));
    // Inside a variant the array of object paths arrives still marshalled, so it needs qdbus_cast
    // before its entries can be counted.
    ASSERT_EQ(selected.metaType(), QMetaType::fromType<QDBusArgument>());
    const QList<QDBusObjectPath> events = qdbus_cast<QList<QDBusObjectPath>>(selected.value<QDBusArgument>());
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].path(), service.scripting().eventPath(*document, QStringLiteral("E1")));

    const QDBusMessage written = write(QStringLiteral("qv_selectedEvents"),
        QVariant::fromValue(QList<QDBusObjectPath> {
            QDBusObjectPath(service.scripting().eventPath(*document, QStringLiteral("E2"))) }));
    ASSERT_EQ(written.type(), QDBusMessage::ReplyMessage) << written.errorMessage().toStdString();
    // Writing replaces the whole selection: E1 is gone, and so is section S1, which the property
    // never listed.
    EXPECT_EQ(
        ec.sel().selectedEventIDs(), QList<Selection::EventID> { Selection::EventID(QStringLiteral("E2")) });
    EXPECT_FALSE(ec.sel().containsAnySection());
}

TEST_F(WindowScriptabilityTest, TodayLineScaleAndCentreDriveTheView)
{
    ASSERT_EQ(write(QStringLiteral("todayLine"), true).type(), QDBusMessage::ReplyMessage);
    EXPECT_TRUE(document->ec().wholeLayout()->isTodayHighlighted());
    EXPECT_TRUE(read(QStringLiteral("todayLine")).toBool());

    ASSERT_EQ(write(QStringLiteral("scriptableTimeScale"), 80.0).type(), QDBusMessage::ReplyMessage);
    EXPECT_DOUBLE_EQ(read(QStringLiteral("scriptableTimeScale")).toDouble(), 80);

    // The date travels as text, and the same conversion supplies the expected value, so the
    // strings can be compared directly. 2 May is the day of E2.
    const QString centre = scriptDateText(DateValue(2024, 5, 2)).value_or(QString());
    ASSERT_EQ(write(QStringLiteral("centerDate"), centre).type(), QDBusMessage::ReplyMessage);
    // The view may reach the new centre only after the reply, so the date is polled; the text
    // behind it shows where the view stood if the wait runs out.
    EXPECT_TRUE(runUntil([&] { return read(QStringLiteral("centerDate")).toString() == centre; }))
        << read(QStringLiteral("centerDate")).toString().toStdString();
}

TEST_F(WindowScriptabilityTest, TheQuickAddBarShowsAndHides)
{
    ASSERT_EQ(write(QStringLiteral("qv_isQuickAddVisible"), true).type(), QDBusMessage::ReplyMessage);
    // Visible does not yet mean that the bar has come to rest, so a second wait follows before it
    // is hidden again.
    EXPECT_TRUE(runUntil([&] { return read(QStringLiteral("qv_isQuickAddVisible")).toBool(); }));
    // A request while the bar slides in is dropped, as the window drops it.
    ASSERT_TRUE(runUntil([&] { return !viewController().inputBarTransitioning(); }));
    ASSERT_EQ(write(QStringLiteral("qv_isQuickAddVisible"), false).type(), QDBusMessage::ReplyMessage);
    EXPECT_TRUE(runUntil([&] { return !read(QStringLiteral("qv_isQuickAddVisible")).toBool(); }));
}

} // namespace
