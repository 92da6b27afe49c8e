/*
 * Checks the edges of what the actions accept and answer: results too large for the bus, dates
 * that cannot be stored, a document's own icon, a locked file and references to events that are
 * not there. Most tests call perform on the fixture's document in process and then look at both
 * the answer and the document, since a refusal must also leave the events as they were. Two tests
 * hand a made-up response straight to deliverableShortcutResponse, the step that writes a file or
 * turns an oversized answer into an error.
 */
#include "VellumarkApp/automation/EventActionsFixture.h"

#include <VellumarkApp/automation/ShortcutFileOutput.h>

#include <VellumarkCore/automation/ShortcutAnswerSize.h>
#include <VellumarkCore/styles/EventStyle.h>
#include <VellumarkCore/theme/DocumentTheme.h>
#include <VellumarkCore/time/TimeContext.h>

#include <QFile>

#include <climits>

using namespace vellumark;
using namespace vellumark::test;

namespace VELLUMARK_FILE_SCOPE {

// Answers that would pass the bus's limit.

class LongTitleTest : public EventActionsTest {
protected:
    // Gives E1 a title of 102,400 one-byte characters. Listed 400 times it makes 40,960,000 bytes
    // of titles, listed twice only 204,800, so the same document serves for answers on both sides
    // of the limit.
    void SetUp() override
    {
        EventActionsTest::SetUp();
        ASSERT_EQ(perform(QStringLiteral("EditEvents"),
                      { { "events", eventRefs({ "E1" }) }, { "property", qlonglong(1) },
                          { "title", QString(100 * 1024, u'x') } })
                      .code,
            4);
    }
    // E1 listed so often that its title alone passes the limit.
    QVariantList manyReferences() const
    {
        // Only the answer grows: the document still holds the long title once, and the call itself
        // carries nothing but short references.
        QVariantList refs;
        for (int index = 0; index < 400; ++index)
            refs.append(eventRef(QStringLiteral("E1")));
        return refs;
    }
};

TEST_F(LongTitleTest, AnswersOverTheLimitAreRefusedAndTheProgramGoesOn)
{
    for (const char* action : { "GetDetailsFromEvents", "ExportEventsAsCSV" }) {
        QVariantMap parameters { { "events", manyReferences() } };
        // Only this action is asked for a property; the export is called with the events alone.
        if (QString::fromLatin1(action) == u"GetDetailsFromEvents")
            parameters.insert(QStringLiteral("property"), qlonglong(1));
        const ShortcutResponse answer = perform(QString::fromLatin1(action), parameters);
        // The whole response is compared, so an error that still carried part of the outputs would
        // fail too.
        EXPECT_EQ(answer, ShortcutResponse::errorWithMessage(shortcutAnswerTooLargeText())) << action;
    }
    // The same document still answers a call of a sound size.
    const ShortcutResponse small = perform(QStringLiteral("GetDetailsFromEvents"),
        { { "events", eventRefs({ "E1", "E1" }) }, { "property", qlonglong(1) } });
    ASSERT_EQ(small.code, 4);
    EXPECT_EQ(small.outputs.value(QStringLiteral("propertyValue")).toList().size(), 2);
}

// The export refused in the test above succeeds once the caller names a path: the bytes go to the
// file and the answer holds just the path and whether a file was replaced.
TEST_F(LongTitleTest, ALargeFileIsWrittenToTheCallersPathOnly)
{
    const QString target = path(QStringLiteral("big.csv"));
    // Filled in by the callback, which may run after perform has returned, so the test turns the
    // event loop until it holds a value.
    std::optional<ShortcutResponse> answer;
    ASSERT_FALSE(service.perform(QStringLiteral("ExportEventsAsCSV"), { { "events", manyReferences() } },
        [&answer](const ShortcutResponse& response) { answer = response; }, ShortcutFileSaving { target, false }));
    ASSERT_TRUE(runUntil([&] { return answer.has_value(); }));
    ASSERT_EQ(answer->code, 4) << errorString(*answer).toStdString();
    const QVariantMap file = answer->outputs.value(QStringLiteral("csvData")).toMap();
    EXPECT_EQ(file.value(QStringLiteral("savedPath")), target);
    EXPECT_EQ(file.value(QStringLiteral("replaced")), false);
    // The contents must not be in the answer as well, or it would be over the limit again.
    EXPECT_FALSE(file.contains(QStringLiteral("data")));
    // Shows that the file alone is larger than an answer may be, so the test cannot pass merely
    // because the export was small.
    EXPECT_GT(QFileInfo(target).size(), maximumShortcutAnswerBytes);
}

TEST(DeliverableShortcutResponse, SavingLeavesAnExistingFileUnlessReplacing)
{
    const QString folder = makeScratchFolder(QStringLiteral("deliver"));
    const QString target = QDir(folder).filePath(QStringLiteral("events.csv"));
    const ShortcutResponse withFile { 4,
        { { QStringLiteral("csvData"), shortcutFileOutput(QStringLiteral("events.csv"), QStringLiteral("text/csv"), "new") } } };
    QFile existing(target);
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("old");
    // Closed before the calls below, so that "old" is on disk and not still in the buffer.
    existing.close();

    // The destination is a folder this time, not a file path as in the test above. The name then
    // comes from the output itself, "events.csv", which makes it the very file that exists.
    const ShortcutResponse refused = deliverableShortcutResponse(withFile, ShortcutFileSaving { folder, false });
    EXPECT_EQ(refused.code, 100);
    EXPECT_TRUE(refused.outputs.value(QStringLiteral("errorString")).toString().contains(target));
    // Refusing is not enough: the old contents must be whole, so the file may not be opened for
    // writing before the check.
    EXPECT_EQ(fileBytes(target), "old");

    // The same response again with only the flag changed, so the flag alone decides between
    // refusing and replacing.
    const ShortcutResponse replaced = deliverableShortcutResponse(withFile, ShortcutFileSaving { folder, true });
    ASSERT_EQ(replaced.code, 4);
    EXPECT_EQ(replaced.outputs.value(QStringLiteral("csvData")).toMap().value(QStringLiteral("replaced")), true);
    EXPECT_EQ(fileBytes(target), "new");
}

TEST(DeliverableShortcutResponse, AnAnswerOverTheLimitBecomesAnError)
{
    // Half the limit in characters is already the full limit in bytes, and the "x" beside it takes
    // the list over. Counted in characters the list would be at about half and wrongly pass.
    const QString text(maximumShortcutAnswerBytes / 2, QChar(0x00e9)); // two bytes each in UTF-8
    EXPECT_EQ(deliverableShortcutResponse({ 4, { { QStringLiteral("propertyValue"), QVariantList { text, QStringLiteral("x") } } } },
                  std::nullopt),
        ShortcutResponse::errorWithMessage(shortcutAnswerTooLargeText()));
    // A quarter of the limit in characters is half of it in bytes, well inside even with the key
    // and the rest of the answer added.
    const QString fits(maximumShortcutAnswerBytes / 4, QChar(0x00e9));
    EXPECT_EQ(deliverableShortcutResponse({ 4, { { QStringLiteral("propertyValue"), fits } } }, std::nullopt).code, 4);
}

// Dates that make no day, or none the timeline can hold.

struct DateCase {
    const char* name;
    QVariantMap date;
    // A piece of the expected message that tells the two reasons apart: no such day in the
    // calendar, or a year the timeline cannot hold.
    const char* errorPart;
};

class ImpossibleDate : public EventActionsTest, public ::testing::WithParamInterface<DateCase> { };

// Tries each date on both ways in, a new event and a change to an existing one. The message has to
// name the parameter the caller used, "date" for the first and "pointEventDate" for the second.
TEST_P(ImpossibleDate, IsRefusedNamingTheParameterAndNothingIsStored)
{
    const ShortcutResponse added = perform(QStringLiteral("AddEvent"),
        { { "document", fileValue(plan) }, { "title", "X" }, { "type", qlonglong(1) }, { "date", GetParam().date } });
    EXPECT_EQ(added.code, 100);
    EXPECT_TRUE(errorString(added).contains(u"\"date\"")) << errorString(added).toStdString();
    EXPECT_TRUE(errorString(added).contains(QString::fromLatin1(GetParam().errorPart))) << errorString(added).toStdString();
    EXPECT_EQ(doc().events().size(), 5);

    // Copied before the call, so the comparison below is with the event as it was and covers more
    // than its date.
    const Event before = *event("E1");
    const ShortcutResponse edited = perform(QStringLiteral("EditEvents"),
        { { "events", eventRefs({ "E1" }) }, { "property", qlonglong(3) }, { "pointEventDate", GetParam().date } });
    EXPECT_EQ(edited.code, 100);
    EXPECT_TRUE(errorString(edited).contains(u"\"pointEventDate\"")) << errorString(edited).toStdString();
    EXPECT_EQ(*event("E1"), before);
    // A refused edit may not leave an undo step behind either, which comparing the event alone
    // would not show.
    EXPECT_FALSE(document()->undoManager().canUndo());
}

QVariantMap components(int year, int month, int day) { return dateValue(year, month, day); }

// The first four have an ordinary year and a month or day that does not exist; the last two are
// real calendar days whose year alone is out of reach. INT_MIN and INT_MAX sit where taking one
// away or adding one would overflow an int, so they must be refused without such a step.
INSTANTIATE_TEST_SUITE_P(Cases, ImpossibleDate,
    ::testing::Values(DateCase { "ThirtiethOfFebruary", components(2024, 2, 30), "not a day" },
        DateCase { "MonthThirteen", components(2024, 13, 45), "not a day" },
        DateCase { "DayZero", components(2024, 1, 0), "not a day" },
        DateCase { "LowestIntMonth", components(2024, INT_MIN, 1), "not a day" },
        DateCase { "YearBeyondAnyTimeline", components(999999999, 12, 31), "outside the years" },
        DateCase { "HighestIntYear", components(INT_MAX, 1, 1), "outside the years" }),
    [](const auto& info) { return std::string(info.param.name); });

// The limit here is the document's own and not the widest one possible: 1 January 1800 is a real
// day but lies before these bounds. The upper bound is exclusive, so 1900 and 2101 are reported as
// "1900 to 2100".
TEST_F(EventActionsTest, ADateOutsideTheTimelinesYearsIsRefused)
{
    ASSERT_EQ(perform(QStringLiteral("OpenTimelineWindow"), { { "document", fileValue(plan) } }).code, 4);
    doc().update(QStringLiteral("bounds"), [](TimelineDocument::Mutation& m) {
        m.updateTimeContext([](TimeContext& context) { context.bounds = TimeBounds({ 1900, 2101 }, TimeBounds::defaultPrecisionMode); });
    });
    const ShortcutResponse answer = perform(QStringLiteral("AddEvent"),
        { { "document", fileValue(plan) }, { "title", "X" }, { "type", qlonglong(1) }, { "date", dateValue(1800, 1, 1) } });
    EXPECT_EQ(answer.code, 100);
    EXPECT_TRUE(errorString(answer).contains(u"1900 to 2100")) << errorString(answer).toStdString();
    EXPECT_EQ(doc().events().size(), 5);
}

TEST_F(EventActionsTest, AnEndBeforeTheStartAnswersWhy)
{
    // Both days are valid by themselves; only their order, 5 March and then 1 March, is wrong, so
    // the date checks let them through to this one.
    const ShortcutResponse answer = perform(QStringLiteral("AddEvent"),
        { { "document", fileValue(plan) }, { "title", "X" }, { "type", qlonglong(2) }, { "date", dateValue(2024, 3, 5) },
            { "endDate", dateValue(2024, 3, 1) } });
    EXPECT_EQ(answer, ShortcutResponse::errorWithMessage(QStringLiteral("End date came before start date")));
    EXPECT_EQ(doc().events().size(), 5);
}

TEST_F(EventActionsTest, AnIconStoredInTheDocumentComesFirst)
{
    ASSERT_EQ(perform(QStringLiteral("OpenTimelineWindow"), { { "document", fileValue(plan) } }).code, 4);
    PointIcon own;
    own.id = PointIconID::notInIconPack(QStringLiteral("own-comet"));
    own.title = QStringLiteral("Comet");
    // The document keeps the icons its styles use: E2 uses it.
    doc().update(QStringLiteral("icon"), [&own](TimelineDocument::Mutation& m) {
        // Style and icon set change in one update, so the document never stands with an icon that
        // no style uses.
        m.updateEventStyle(DocumentElementID<Event>(QStringLiteral("E2")), [&](EventStyle& style) { style.pointShapeKey = own.id; });
        m.updateTheme([&](DocumentTheme& theme) { theme.documentIconSet.entries = { own }; });
    });
    // Confirms that the icon was kept; without it the edit below would have nothing of the
    // document's own to find.
    ASSERT_EQ(doc().theme().documentIconSet.entries.size(), 1);
    ASSERT_EQ(perform(QStringLiteral("EditEvents"),
                  { { "events", eventRefs({ "E1" }) }, { "property", qlonglong(6) }, { "iconName", "Comet" } })
                  .code,
        4);
    // The action was given only the title "Comet". The key stored for E1 must be the document's
    // icon, not one found elsewhere under a title.
    EXPECT_EQ(doc().theme().explicitEventStyle(DocumentElementID<Event>(QStringLiteral("E1")))->pointShapeKey, own.id);
}

TEST_F(EventActionsTest, ALockedFileRefusesEditingActions)
{
    // Takes away write permission and keeps reading, so the document can still be opened and the
    // refusal comes from the lock.
    QFile::setPermissions(plan, QFile::ReadOwner | QFile::ReadGroup);
    const ShortcutResponse answer = perform(QStringLiteral("DeleteEvent"), { { "events", eventRefs({ "E1" }) } });
    QFile::setPermissions(plan, QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(answer, ShortcutResponse::errorWithMessage(
                          IntentHandling::documentErrorText(IntentHandling::DocumentError::documentReadOnly)));
    EXPECT_TRUE(event("E1"));
    // Reading actions still run.
    EXPECT_EQ(perform(QStringLiteral("GetDetailsFromEvents"), { { "events", eventRefs({ "E1" }) }, { "property", qlonglong(1) } })
                  .code,
        4);
}

TEST_F(EventActionsTest, IdentifiersNamingNoEventAreSaidInTheAnswer)
{
    // One event that exists and the same unknown one twice. The action still succeeds for E3, and
    // the "3" in its message counts references as given, the repeated one included.
    const ShortcutResponse deleted = perform(QStringLiteral("DeleteEvent"), { { "events", eventRefs({ "E3", "E999", "E999" }) } });
    ASSERT_EQ(deleted.code, 4);
    const QString message = deleted.outputs.value(QStringLiteral("message")).toString();
    EXPECT_TRUE(message.contains(shortcutEventIdentifier(plan, DocumentElementID<Event>(QStringLiteral("E999")))))
        << message.toStdString();
    EXPECT_TRUE(message.contains(u"1 of the 3")) << message.toStdString();
    EXPECT_FALSE(event("E3"));

    const ShortcutResponse date = perform(QStringLiteral("GetDateFromEvents"), { { "events", eventRefs({ "E1" }) } });
    // With every reference found the key is left out entirely, so a caller can take its presence
    // as the sign that something was missed.
    EXPECT_FALSE(date.outputs.contains(QStringLiteral("message")));
}

} // namespace
