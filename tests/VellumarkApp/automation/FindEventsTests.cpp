/*
 * Runs the two searching actions on the fixture's five events and compares which identifiers come
 * back. One table covers FindEvents, with each row giving parameters and the expected events; the
 * remaining tests cover the filter syntax and a locked document. Answers are reduced to sorted
 * short identifiers, so the order in which an action lists its events is not tested.
 */
#include "VellumarkApp/automation/EventActionsFixture.h"

using namespace vellumark;
using namespace vellumark::test;

namespace VELLUMARK_FILE_SCOPE {

// Takes the text after the last '#' of each identifier, so one ending in "Plan.vellumark#E2"
// becomes "E2". A response without events gives an empty list.
QStringList ids(const ShortcutResponse& response)
{
    QStringList found;
    for (const QVariant& event : response.outputs.value(QStringLiteral("events")).toList())
        found.append(shortcutEventFromValue(event).identifier.section(u'#', -1));
    found.sort();
    return found;
}

// The expected identifiers have to be written in sorted order, since the answer is sorted before
// the two are compared.
struct FindCase {
    const char* name;
    QVariantMap parameters;
    QStringList found;
};

class FindEvents : public EventActionsTest, public ::testing::WithParamInterface<FindCase> { };

TEST_P(FindEvents, FindsTheMatchingEvents)
{
    QVariantMap parameters = GetParam().parameters;
    // Added here and not in the table, because the plan's path is known only once the fixture is
    // set up.
    parameters.insert(QStringLiteral("document"), fileValue(plan));
    const ShortcutResponse answer = perform(QStringLiteral("FindEvents"), parameters);
    ASSERT_EQ(answer.code, 4) << errorString(answer).toStdString();
    EXPECT_EQ(ids(answer), GetParam().found);
}

// E1 point 1 Mar, E2 span 3-5 Mar (stored end 6 Mar), E3 point 5 Mar,
// E4 span 4 Mar (stored end 5 Mar), E5 point in 1 BC.
QVariantMap test(const char* which, qlonglong op, QVariantMap d1, QVariantMap d2 = {})
{
    // test("startDate", 5, a, b) gives startDateTest = 5, startDateTestDate1 = a and
    // startDateTestDate2 = b. Without a second date the last key is left out altogether, which the
    // between case with one date relies on.
    const QString prefix = QString::fromLatin1(which);
    QVariantMap parameters { { prefix + "Test", op }, { prefix + "TestDate1", d1 } };
    if (!d2.isEmpty())
        parameters.insert(prefix + "TestDate2", d2);
    return parameters;
}

// The operators 1 to 6 are before, on or before, after, on or after, between and on. End tests use
// a span's last day, one day before its stored end: E2 is stored as ending 6 March, so it is found
// on 5 March and not on 6 March. Tag lists may be split by commas or semicolons, and LacksTags
// finds exactly the events HasEitherTag leaves out.
INSTANTIATE_TEST_SUITE_P(Cases, FindEvents,
    ::testing::Values(FindCase { "Everything", {}, { "E1", "E2", "E3", "E4", "E5" } },
        FindCase { "SubstringIgnoresCaseAndDiacritics", { { "substring", "CAFE" } }, { "E4" } },
        FindCase { "SubstringInATag", { { "substring", "big" } }, { "E2" } },
        FindCase { "Section", { { "section", "work" } }, { "E3", "E4", "E5" } },
        FindCase { "HasEitherTag", { { "hasTags", "travel, Travel" } }, { "E1", "E2", "E4" } },
        FindCase { "LacksTags", { { "lacksTags", "travel; Travel" } }, { "E3", "E5" } },
        FindCase { "StartBefore", test("startDate", 1, dateValue(2024, 3, 4)), { "E1", "E2", "E5" } },
        FindCase { "StartOnOrBefore", test("startDate", 2, dateValue(2024, 3, 4)), { "E1", "E2", "E4", "E5" } },
        FindCase { "StartAfter", test("startDate", 3, dateValue(2024, 3, 4)), { "E3" } },
        FindCase { "StartOnOrAfter", test("startDate", 4, dateValue(2024, 3, 4)), { "E3", "E4" } },
        FindCase { "StartBetweenIncludesBothDays",
            test("startDate", 5, dateValue(2024, 3, 3), dateValue(2024, 3, 5)), { "E2", "E3", "E4" } },
        FindCase { "StartBetweenWithOneDateIsOnOrAfter", test("startDate", 5, dateValue(2024, 3, 4)), { "E3", "E4" } },
        FindCase { "StartOn", test("startDate", 6, dateValue(2024, 3, 3)), { "E2" } },
        FindCase { "EndOnTheLastDayNotTheStoredEnd", test("endDate", 6, dateValue(2024, 3, 5)), { "E2", "E3" } },
        FindCase { "EndOnAStoredEndFindsNoSpan", test("endDate", 6, dateValue(2024, 3, 6)), {} },
        FindCase { "EndBeforeFindsASpanEndingTheDayBefore", test("endDate", 1, dateValue(2024, 3, 5)),
            { "E1", "E4", "E5" } },
        FindCase { "EndAfter", test("endDate", 3, dateValue(2024, 3, 4)), { "E2", "E3" } },
        FindCase { "EndBetween", test("endDate", 5, dateValue(2024, 3, 1), dateValue(2024, 3, 4)), { "E1", "E4" } },
        FindCase { "TermsCombine", { { "section", "Journeys" }, { "startDateTest", qlonglong(4) },
                                       { "startDateTestDate1", dateValue(2024, 3, 2) } },
            { "E2" } }),
    [](const auto& info) { return std::string(info.param.name); });

// Without filterSyntax every event is found. A filter that cannot be parsed answers with the
// parser's message, not with an empty result.
TEST_F(EventActionsTest, FilterSyntaxFindsAndReportsParseErrors)
{
    const ShortcutResponse all = perform(QStringLiteral("FindEventsUsingFilterSyntax"), { { "document", fileValue(plan) } });
    EXPECT_EQ(ids(all), QStringList({ "E1", "E2", "E3", "E4", "E5" }));
    const ShortcutResponse tagged = perform(QStringLiteral("FindEventsUsingFilterSyntax"),
        { { "document", fileValue(plan) }, { "filterSyntax", "#[big trip]" } });
    EXPECT_EQ(ids(tagged), QStringList { "E2" });
    const ShortcutResponse broken = perform(QStringLiteral("FindEventsUsingFilterSyntax"),
        { { "document", fileValue(plan) }, { "filterSyntax", "(" } });
    EXPECT_EQ(broken, ShortcutResponse::errorWithMessage(QStringLiteral("Unmatched parenthesis")));
}

// The probe reports every document as locked, and the search still answers 4 and leaves nothing to
// save.
TEST_F(EventActionsTest, ALockedDocumentCanBeSearched)
{
    service.handling().setLockProbe([](const TimelineNSDocument&) { return true; });
    EXPECT_EQ(perform(QStringLiteral("FindEvents"), { { "document", fileValue(plan) } }).code, 4);
    EXPECT_FALSE(service.autocleanup().pendingCleanups().value(plan).needsSave);
}

} // namespace
