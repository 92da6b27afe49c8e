/*
 * Checks what automation actions answer when their parameters are missing, empty, unusable or of
 * the wrong kind. Tables of cases go through the fixture's service in-process: one table expects
 * an answer with a code and a text, the other a refusal before the action answers at all. Single
 * tests then look at the effects behind some messages, such as the icon that was set or the CSV
 * bytes. The last fixture registers the same service on a private bus and runs the command-line
 * client against it, to check its exit status and standard error.
 */
#include "VellumarkApp/automation/AutomationBusSupport.h"
#include "VellumarkApp/automation/EventActionsFixture.h"

#include <VellumarkApp/window/TimelineNSWindowController.h>

#include <VellumarkCore/styles/EventStyle.h>
#include <VellumarkCore/theme/DocumentTheme.h>

#include <QStringList>

using namespace vellumark;
using namespace vellumark::test;

namespace VELLUMARK_FILE_SCOPE {

// An action asked to do something its parameters give it nothing to do with:
// a failure names the parameter in "errorString"; a success that did less
// than asked says what in "message". In the parameters a list of texts
// stands for references to those events of the fixture's file, a text
// "@E2" for one reference, and "document" for the file; "%1" in the
// expected text for the file's URL text.
struct MessageCase {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* name;
    const char* action;
    // Written in shorthand, because the fixture's file and its references do not exist yet when
    // the table is built; withReferences fills them in while the test runs.
    QVariantMap parameters;
    // The value 4 is the success code and selects the output to compare: \"message\" for 4,
    // \"errorString\" for anything else.
    qint64 code;
    QString text;
    // Found events, for FindEvents.
    int found = -1;
};

// WithParamInterface adds only GetParam. TestWithParam would bring in a second ::testing::Test
// base beside the one from EventActionsTest.
class ActionMessages : public EventActionsTest, public ::testing::WithParamInterface<MessageCase> {
protected:
    // Takes the map by value and rewrites its values in place, so the shared table entry stays as
    // it was. Keys are left alone, which keeps the iteration valid. The \"document\" key is
    // matched first and its value is ignored: the true in the table is only a placeholder. Values
    // that match no shorthand, such as numbers and plain titles, pass through unchanged.
    QVariantMap withReferences(QVariantMap parameters) const
    {
        for (auto it = parameters.begin(); it != parameters.end(); ++it) {
            if (it.key() == u"document")
                it.value() = fileValue(plan);
            else if (it.value().metaType() == QMetaType::fromType<QStringList>())
                it.value() = eventRefs(it.value().toStringList());
            else if (it.value().toString().startsWith(u'@'))
                it.value() = eventRef(it.value().toString().mid(1));
        }
        return parameters;
    }
};

TEST_P(ActionMessages, SayWhatWasLeftUndoneAndChangeNothing)
{
    const MessageCase& c = GetParam();
    // Read before the action runs, as the comparison at the end needs the titles from before it.
    const QStringList storedBefore = storedEventTitles(plan);
    const ShortcutResponse answer = perform(QString::fromLatin1(c.action), withReferences(c.parameters));
    // Works on a copy, since replace changes the string itself and the case is const. The
    // \"%1#E9\" of a case becomes the file's URL text followed by #E9.
    const QString expected = QString(c.text).replace(QStringLiteral("%1"), shortcutDocumentURLText(plan));
    EXPECT_EQ(answer.code, c.code) << errorString(answer).toStdString();
    // A success must carry its remark in \"message\" and have no \"errorString\" at all, so that a
    // caller who looks for the error key does not take a partial success for a failure.
    if (c.code == 4) {
        EXPECT_EQ(answer.outputs.value(QStringLiteral("message")).toString(), expected);
        EXPECT_FALSE(answer.outputs.contains(QStringLiteral("errorString")));
    } else {
        EXPECT_EQ(errorString(answer), expected);
    }
    // The window takes its settings after the answer; the last of them hides the inspector.
    if (QLatin1StringView(c.action) == u"OpenTimelineWindow") {
        // Waiting for the last setting also puts the checks on undo and the edited state below
        // after the window's own changes, so a setting that edited the document would be noticed.
        // The first condition guards against a window that is not there yet.
        EXPECT_TRUE(runUntil(
            [this] { return document()->window() && document()->window()->isInspectorCollapsed(); }));
    }
    // Cases that leave found at -1 skip this count; 0 would still be checked as a real
    // expectation.
    if (c.found >= 0) {
        EXPECT_EQ(answer.outputs.value(QStringLiteral("events")).toList().size(), c.found);
    }
    // An action can finish without leaving a document open, and then there is no undo history to
    // look at; the stored titles are compared either way.
    if (document()) {
        EXPECT_FALSE(document()->undoManager().canUndo());
        EXPECT_FALSE(document()->isDocumentEdited());
    }
    EXPECT_EQ(storedEventTitles(plan), storedBefore);
}

// The usual one-event argument of the cases; withReferences turns it into a list with one
// reference.
const QStringList E1 { QStringLiteral("E1") };

// Some cases fix which complaint wins or what is counted. Adding a tag to an empty list without a
// name fails with 100, so the name is looked at before the list. CopyEventStyle counts its source
// too: E2 and the missing E9 make \"1 of the 2\". A missing source fails the action even though
// both targets exist. In FindEvents a test that is left out narrows nothing, so all 5 events are
// found, whereas \"between\" with just its first date still applies as a lower bound and finds 2.
// Two remarks are joined by a line break.
INSTANTIATE_TEST_SUITE_P(Cases, ActionMessages,
    ::testing::Values(
        // Editing events.
        MessageCase { "EditTitleWithoutTitle", "EditEvents",
            { { "events", E1 }, { "property", qlonglong(1) } }, 4,
            "\"title\" is missing: the titles were left unchanged" },
        MessageCase { "EditWithoutProperty", "EditEvents", { { "events", E1 }, { "title", "X" } }, 4,
            "\"property\" is missing: nothing was changed" },
        MessageCase { "EditSpanWithoutEnd", "EditEvents",
            { { "events", E1 }, { "property", qlonglong(4) },
                { "spanEventStartDate", dateValue(2024, 3, 1) } },
            4, "\"spanEventEndDate\" is missing: the dates were left unchanged" },
        MessageCase { "EditIconWithEmptyName", "EditEvents",
            { { "events", E1 }, { "property", qlonglong(6) }, { "iconName", "" } }, 4,
            "\"iconName\" is empty: the icons were left unchanged" },
        MessageCase { "EditShapesWithoutEndShape", "EditEvents",
            { { "events", E1 }, { "property", qlonglong(7) }, { "startShape", "Jagged" } }, 4,
            "\"endShape\" is missing: the end shapes were left unchanged" },
        MessageCase { "EditTitlePositionLeftUnknown", "EditEvents",
            { { "events", E1 }, { "property", qlonglong(10) }, { "titlePosition", qlonglong(0) } }, 4,
            "\"titlePosition\" is empty: the title positions were left unchanged" },
        MessageCase { "EditAnEmptyList", "EditEvents",
            { { "events", QStringList() }, { "property", qlonglong(1) }, { "title", "X" } }, 4,
            "\"events\" is empty: nothing was changed" },
        MessageCase { "EditOnlyMissingEvents", "EditEvents",
            { { "events", QStringList { "E9" } }, { "property", qlonglong(1) }, { "title", "X" } }, 4,
            "The document has no event for 1 of the 1 listed identifiers, which were passed over: %1#E9" },
        // Copying a style.
        MessageCase { "CopyStyleWithoutSource", "CopyEventStyle", { { "targetEvents", E1 } }, 4,
            "\"sourceEvent\" is missing: no style was copied" },
        MessageCase { "CopyStyleWithoutTargets", "CopyEventStyle", { { "sourceEvent", "@E2" } }, 4,
            "\"targetEvents\" is missing: no style was copied" },
        MessageCase { "CopyStyleWithNoTargetInTheDocument", "CopyEventStyle",
            { { "sourceEvent", "@E2" }, { "targetEvents", QStringList { "E9" } } }, 4,
            "None of the \"targetEvents\" is in the document: no style was copied\n"
            "The document has no event for 1 of the 2 listed identifiers, which were passed over: %1#E9" },
        MessageCase { "CopyStyleFromAnEventNotInTheDocument", "CopyEventStyle",
            { { "sourceEvent", "@E9" }, { "targetEvents", QStringList { "E1", "E3" } } }, 100,
            "\"sourceEvent\" names no event of the document: %1#E9; no style was copied" },
        // Tags and deletion.
        MessageCase { "AddTagWithoutName", "AddTagToEvents", { { "events", E1 } }, 100,
            "\"tagName\" is missing: no tag to add" },
        MessageCase { "RemoveTagWithABlankName", "RemoveTagFromEvents",
            { { "events", E1 }, { "tagName", "  " } }, 100, "\"tagName\" is empty: no tag to remove" },
        MessageCase { "AddTagWithANameMakingNoTag", "AddTagToEvents",
            { { "events", E1 }, { "tagName", "a]b" } }, 100, "\"tagName\" makes no tag: “a]b”" },
        MessageCase { "AddTagToAnEmptyListWithoutName", "AddTagToEvents", { { "events", QStringList() } },
            100, "\"tagName\" is missing: no tag to add" },
        MessageCase { "AddTagToAnEmptyList", "AddTagToEvents",
            { { "events", QStringList() }, { "tagName", "x" } }, 4, "\"events\" is empty: no tag was added" },
        MessageCase { "DeleteAnEmptyList", "DeleteEvent", { { "events", QStringList() } }, 4,
            "\"events\" is empty: nothing was deleted" },
        // Readers.
        MessageCase { "DetailsWithoutProperty", "GetDetailsFromEvents", { { "events", E1 } }, 4,
            "\"property\" is missing: no details were read" },
        MessageCase { "DetailsOfAnEmptyList", "GetDetailsFromEvents",
            { { "events", QStringList() }, { "property", qlonglong(1) } }, 4,
            "\"events\" is empty: no details were read" },
        MessageCase { "DateWithoutEvents", "GetDateFromEvents", {}, 4,
            "\"events\" is missing: there is no date to answer" },
        // Finding events.
        MessageCase { "FindBetweenWithOneDate", "FindEvents",
            { { "document", true }, { "startDateTest", qlonglong(5) },
                { "startDateTestDate1", dateValue(2024, 3, 4) } },
            4, "\"startDateTestDate2\" is missing: the test \"startDateTest\" had no upper bound", 2 },
        MessageCase { "FindBetweenWithoutDates", "FindEvents",
            { { "document", true }, { "endDateTest", qlonglong(5) } }, 4,
            "\"endDateTestDate1\" and \"endDateTestDate2\" are missing: the test \"endDateTest\" was left "
            "out",
            5 },
        MessageCase { "FindBeforeWithoutDate", "FindEvents",
            { { "document", true }, { "endDateTest", qlonglong(1) } }, 4,
            "\"endDateTestDate1\" is missing: the test \"endDateTest\" was left out", 5 },
        MessageCase { "FindOnWithASecondDate", "FindEvents",
            { { "document", true }, { "startDateTest", qlonglong(6) },
                { "startDateTestDate1", dateValue(2024, 3, 5) },
                { "startDateTestDate2", dateValue(2024, 3, 9) } },
            4, "\"startDateTestDate2\" was not used: only the test \"between\" reads a second date", 1 },
        MessageCase { "FindWithDatesWithoutTest", "FindEvents",
            { { "document", true }, { "startDateTestDate1", dateValue(2024, 3, 4) },
                { "startDateTestDate2", dateValue(2024, 3, 5) } },
            4,
            "\"startDateTest\" is missing: \"startDateTestDate1\" and \"startDateTestDate2\" were not used",
            5 },
        MessageCase { "FindWithTagsNamingNoTag", "FindEvents", { { "document", true }, { "hasTags", ", ;" } },
            4, "\"hasTags\" names no tag: “, ;”; its test was left out", 5 },
        // The window.
        MessageCase { "WindowEndBeforeStart", "OpenTimelineWindow",
            { { "document", true }, { "visibleTimeRangeStart", dateValue(2024, 3, 5) },
                { "visibleTimeRangeEnd", dateValue(2024, 3, 1) } },
            4,
            "\"visibleTimeRangeEnd\" is not after \"visibleTimeRangeStart\": the zoom was left unchanged" },
        MessageCase { "WindowEndWithoutStart", "OpenTimelineWindow",
            { { "document", true }, { "visibleTimeRangeEnd", dateValue(2024, 3, 1) } }, 4,
            "\"visibleTimeRangeStart\" is missing: \"visibleTimeRangeEnd\" was not used and the visible "
            "dates were "
            "left unchanged" },
        MessageCase { "WindowSectionNamingNoSection", "OpenTimelineWindow",
            { { "document", true }, { "verticalScrollPosition", qlonglong(2) },
                { "sectionName", "Holidays" } },
            4,
            "\"sectionName\" names no section of the timeline: “Holidays”; the vertical position was left "
            "unchanged" },
        MessageCase { "WindowSectionWithoutName", "OpenTimelineWindow",
            { { "document", true }, { "verticalScrollPosition", qlonglong(2) } }, 4,
            "\"sectionName\" is missing: the vertical position was left unchanged" },
        MessageCase { "WindowPositionWithoutNumber", "OpenTimelineWindow",
            { { "document", true }, { "verticalScrollPosition", qlonglong(3) } }, 4,
            "\"absolutePosition\" is missing: the vertical position was left unchanged" },
        MessageCase { "WindowSectionNameWithoutScrollChoice", "OpenTimelineWindow",
            { { "document", true }, { "sectionName", "Work" } }, 4,
            "\"verticalScrollPosition\" is missing: \"sectionName\" was not used and the timeline was "
            "scrolled to the "
            "top" },
        // Exports.
        MessageCase { "CSVOfAnEmptyList", "ExportEventsAsCSV", { { "events", QStringList() } }, 4,
            "\"events\" is empty: the CSV file is empty" },
        MessageCase { "CSVOfOnlyMissingEvents", "ExportEventsAsCSV", { { "events", QStringList { "E9" } } },
            4,
            "None of the listed events is in the document: the CSV file holds only its title row\n"
            "The document has no event for 1 of the 1 listed identifiers, which were passed over: %1#E9" },
        MessageCase { "PDFDatesWithoutArea", "ExportToPDF",
            { { "document", true }, { "endDate", dateValue(2024, 3, 1) } }, 4,
            "\"areaToExport\" is missing: \"endDate\" was not used and the whole timeline was exported" }),
    [](const auto& info) { return std::string(info.param.name); });

// A value of another kind than the parameter takes is refused before the
// action runs, naming the parameter and the kind it takes.
struct RefusedValueCase {
    const char* name;
    const char* action;
    const char* parameter;
    // Held as a QVariant so that its type reaches the service as given; the type is what these
    // cases are about. The text \"@dictionary\" is a placeholder that the test replaces.
    QVariant value;
    QString text;
};

class RefusedValues : public EventActionsTest, public ::testing::WithParamInterface<RefusedValueCase> { };

TEST_P(RefusedValues, NameTheParameterAndItsKind)
{
    const RefusedValueCase& c = GetParam();
    // A copy, because the placeholder may have to be replaced and the parameter is const. The
    // reference can be made only here, where the fixture exists.
    QVariant value = c.value;
    // A dictionary of references, not a list of them.
    if (value.toString() == u"@dictionary")
        value = QVariantMap { { QStringLiteral("first"), eventRef(QStringLiteral("E1")) } };
    // Tells a refusal from an answer: the callback sets it, so it stays false as long as the
    // action has not answered.
    bool answered = false;
    // Calls the service directly instead of through perform, because a refusal comes back as the
    // return value and not as a ShortcutResponse. The map holds the one parameter under test, so
    // other parameters of the action are absent, yet the complaint has to be about this one.
    const std::optional<QString> refused
        = service.perform(QString::fromLatin1(c.action), { { QString::fromLatin1(c.parameter), value } },
            [&answered](const ShortcutResponse&) { answered = true; });
    // If nothing was refused, value_or gives an empty string, which differs from every expected
    // text and fails the case.
    EXPECT_EQ(refused.value_or(QString()), c.text);
    EXPECT_FALSE(answered);
    // No document may have been opened for a call that was refused.
    EXPECT_FALSE(document());
}

// Values are not converted to fit: the text \"3\" is refused for an integer although it could be
// parsed. A number of the right type is still refused when it is outside the enumeration, as 9 is
// for \"firstRowIsHeader\".
INSTANTIATE_TEST_SUITE_P(Cases, RefusedValues,
    ::testing::Values(RefusedValueCase { "IntegerGivenText", "AddEvent", "rowNumber", QStringLiteral("3"),
                          "The value of \"rowNumber\" is not an integer" },
        RefusedValueCase { "EventsGivenADictionary", "DeleteEvent", "events", QStringLiteral("@dictionary"),
            "The value of \"events\" is not a list of events" },
        RefusedValueCase { "StringsGivenANumber", "ImportEventsFromCSV", "columns", qlonglong(3),
            "The value of \"columns\" is not a list of strings" },
        RefusedValueCase { "EnumerationOutOfRange", "ImportEventsFromCSV", "firstRowIsHeader", qlonglong(9),
            "The value of \"firstRowIsHeader\" is not a ShortcutYesNoDetect" }),
    [](const auto& info) { return std::string(info.param.name); });

// One reference given where a list is taken is a list of one.
TEST_F(EventActionsTest, OneEventReferenceStandsForAListOfIt)
{
    // Passes the bare result of eventRef, not a list made by eventRefs; that difference is the
    // whole point of the test.
    const ShortcutResponse answer = perform(QStringLiteral("DeleteEvent"), { { "events", eventRef("E1") } });
    ASSERT_EQ(answer.code, 4) << errorString(answer).toStdString();
    EXPECT_FALSE(event(QStringLiteral("E1")));
    // The fixture's file starts with five events, so four left means that only the one named was
    // deleted.
    EXPECT_EQ(doc().events().size(), 4);
}

// The default icon is set, as asked for by name, and the answer says so.
TEST_F(EventActionsTest, AnIconNameNamingNoIconSetsTheDiamondAndSaysSo)
{
    const ShortcutResponse answer = perform(QStringLiteral("EditEvents"),
        { { "events", eventRefs({ "E1" }) }, { "property", qlonglong(6) }, { "iconName", "No such icon" } });
    // An unknown icon name still counts as a success, unlike an empty one, which leaves the icons
    // as they were.
    ASSERT_EQ(answer.code, 4) << errorString(answer).toStdString();
    EXPECT_EQ(answer.outputs.value(QStringLiteral("message")).toString(),
        QStringLiteral(
            "\"iconName\" names no icon: “No such icon”; the default icon, the diamond, was set instead"));
    // Reads the style set on the event itself, so the diamond has to be stored there and not
    // merely be what the event would show by default.
    const std::optional<EventStyle> style
        = doc().theme().explicitEventStyle(DocumentElementID<Event>(QStringLiteral("E1")));
    // Must stop the test when there is no such style, because the next line dereferences the
    // optional.
    ASSERT_TRUE(style);
    EXPECT_EQ(style->pointShapeKey, PointIconID::system("diamond"));
}

// The file holds the title row alone.
TEST_F(EventActionsTest, CSVOfOnlyMissingEventsHoldsTheTitleRow)
{
    // Both identifiers are unknown, so the list is not empty but yields no rows. A truly empty
    // list gives an empty file instead.
    const ShortcutResponse answer
        = perform(QStringLiteral("ExportEventsAsCSV"), { { "events", eventRefs({ "E9", "E8" }) } });
    ASSERT_EQ(answer.code, 4) << errorString(answer).toStdString();
    // The file arrives as a map whose \"data\" entry holds its bytes. A missing key gives an empty
    // array at either step, which then fails the comparison.
    const QByteArray data
        = answer.outputs.value(QStringLiteral("csvData")).toMap().value(QStringLiteral("data")).toByteArray();
    // The bytes EF BB BF are the UTF-8 byte order mark. The comparison is exact, so it also fixes
    // the quotes around each column title and the absence of a line break after the only row.
    EXPECT_EQ(data,
        QByteArray("\xEF\xBB\xBF\"Date\",\"End Date\",\"Title\",\"All Enclosing Sections\",\"Description\""));
}

// Repeats a few of the cases from outside the process, where a caller sees only the exit status
// and the output streams.
class ActionMessagesThroughTheClient : public EventActionsTest {
protected:
    void SetUp() override
    {
        // Goes first, so that the base fixture is ready before its service is registered.
        EventActionsTest::SetUp();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so a missing bus daemon
        // shows up as this one message and not as a series of failed client runs. Registration
        // needs the connection, hence the order.
        ASSERT_TRUE(bus.isRunning()) << "dbus-daemon could not be started";
        ASSERT_TRUE(service.registerOn(bus.connection()));
    }

    // Gives the text form of an event reference, made from the file and the event's id, since a
    // command line cannot carry the values that eventRef builds. It works for ids the file lacks,
    // such as E9.
    QString identifier(const char* id) const
    {
        return shortcutEventIdentifier(plan, DocumentElementID<Event>(QString::fromLatin1(id)));
    }

    // As a member of the derived class it is built after the members of EventActionsTest and
    // destroyed before them.
    PrivateBus bus;
};

// What a success left undone goes to standard error; the exit status stays a success's.
TEST_F(ActionMessagesThroughTheClient, ASuccessSaysWhatItLeftUndoneOnStandardError)
{
    // The client takes the property by its name, where the table above passes a number. No title
    // is given, so the action succeeds and changes nothing.
    const PrivateBus::CtlRun edited = bus.ctl({ QStringLiteral("EditEvents"),
        QStringLiteral("events=") + identifier("E1"), QStringLiteral("property=title") });
    EXPECT_EQ(edited.exitCode, 0);
    // The code inside the JSON output is the action's own and is separate from the exit status,
    // which is 0 here.
    EXPECT_EQ(edited.json().value(QStringLiteral("code")).toInt(), 4) << edited.out.toStdString();
    EXPECT_EQ(QString::fromUtf8(edited.err),
        QStringLiteral("vellumark-ctl: \"title\" is missing: the titles were left unchanged\n"));

    // Repeating events= builds a list of two. E9 is unknown and only reported, while E3 is still
    // deleted, which gives the \"1 of the 2\" in the message.
    const PrivateBus::CtlRun deleted = bus.ctl({ QStringLiteral("DeleteEvent"),
        QStringLiteral("events=") + identifier("E9"), QStringLiteral("events=") + identifier("E3") });
    EXPECT_EQ(deleted.exitCode, 0);
    // The expected line ends with the full identifier, so the user can tell which argument was
    // passed over.
    EXPECT_EQ(QString::fromUtf8(deleted.err),
        QStringLiteral(
            "vellumark-ctl: The document has no event for 1 of the 2 listed identifiers, which were passed "
            "over: ")
            + identifier("E9") + u'\n');
    EXPECT_FALSE(event(QStringLiteral("E3")));

    // The counterpart to the runs above: with nothing left undone, standard error has to stay
    // empty. E1 is still there, because the first run left it unchanged and the second deleted
    // only E3.
    const PrivateBus::CtlRun read = bus.ctl({ QStringLiteral("GetDetailsFromEvents"),
        QStringLiteral("events=") + identifier("E1"), QStringLiteral("property=title") });
    EXPECT_EQ(read.exitCode, 0);
    EXPECT_TRUE(read.err.isEmpty()) << read.err.toStdString();
}

} // namespace VELLUMARK_FILE_SCOPE
