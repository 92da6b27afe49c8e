/*
 * Checks the tables that tie raw numbers to enumeration cases, and actions to their parameters and
 * response codes. Lookups go by name first, to an enumeration or an action, and then by number or
 * field within it. The case tables mix known numbers with refused ones, so an entry too many shows
 * up as well as one that is lacking. Further tests walk the whole tables and check the links
 * between them, such as the enumeration a parameter names.
 */
#include <VellumarkCore/automation/ShortcutActions.h>
#include <VellumarkCore/automation/ShortcutEnumerations.h>

#include <support/CaseNames.h>

#include <gtest/gtest.h>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

struct RawValueCase {
    const char* name;
    const char* enumeration;
    qint64 rawValue;
    // Empty when the raw value is not a value of the enumeration.
    const char* caseName;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// struct. Failures then show the case name instead of the object's bytes.
void PrintTo(const RawValueCase& c, std::ostream* os) { *os << c.name; }

class ShortcutEnumerationRawValues : public ::testing::TestWithParam<RawValueCase> { };

TEST_P(ShortcutEnumerationRawValues, MakeExactlyTheListedCases)
{
    const RawValueCase& c = GetParam();
    const ShortcutEnumeration* enumeration = shortcutEnumerationNamed(QString::fromUtf8(c.enumeration));
    ASSERT_NE(enumeration, nullptr);
    // A first character of '\0' marks a refused number, so one comparison covers both known and
    // refused cases.
    EXPECT_EQ(enumeration->contains(c.rawValue), *c.caseName != '\0');
    // For a refused number caseName() has to come back empty, which matches the empty string in
    // the table.
    EXPECT_EQ(QString(enumeration->caseName(c.rawValue)), QString::fromUtf8(c.caseName));
    // The way back from name to number is tested only when there is a name.
    if (*c.caseName != '\0') {
        EXPECT_EQ(enumeration->rawValueNamed(QString::fromUtf8(c.caseName)), c.rawValue);
    }
}

// The numbers have gaps, so a plain range check would not do: ShortcutNewEventLocation knows 0, 3
// and 4 but refuses 1 and 2. AddEventEndDateUnsupportedReason has no 0, unlike the parameter
// enumerations, which start there with "unknown".
INSTANTIATE_TEST_SUITE_P(Cases, ShortcutEnumerationRawValues,
    ::testing::Values(RawValueCase { "location_1_refused", "ShortcutNewEventLocation", 1, "" },
        RawValueCase { "location_2_refused", "ShortcutNewEventLocation", 2, "" },
        RawValueCase { "location_3_in_row", "ShortcutNewEventLocation", 3, "inRow" },
        RawValueCase { "location_4_new_row", "ShortcutNewEventLocation", 4, "newRowAtEnd" },
        RawValueCase { "location_0_unknown", "ShortcutNewEventLocation", 0, "unknown" },
        RawValueCase { "property_to_set_11", "ShortcutEventPropertyToSet", 11, "includeDatesInLabel" },
        RawValueCase { "property_to_set_12_refused", "ShortcutEventPropertyToSet", 12, "" },
        RawValueCase { "end_date_reason_0_refused", "AddEventEndDateUnsupportedReason", 0, "" },
        RawValueCase { "end_date_reason_1", "AddEventEndDateUnsupportedReason", 1, "endBeforeStart" },
        RawValueCase { "end_date_reason_2_refused", "AddEventEndDateUnsupportedReason", 2, "" },
        RawValueCase { "time_unit_4_week", "ShortcutTimeUnit", 4, "week" },
        RawValueCase { "time_unit_6_refused", "ShortcutTimeUnit", 6, "" },
        RawValueCase { "date_display_2_month_day", "ShortcutEventDateDisplay", 2, "monthDay" },
        RawValueCase { "title_position_6_hidden", "ShortcutEventTitlePosition", 6, "hidden" },
        RawValueCase { "negative_refused", "ShortcutEventType", -1, "" }),
    test::PrintedName {});

TEST(ShortcutEnumerations, EveryParameterEnumerationStartsAtUnknownAndReadsBack)
{
    // Fixes the size of the table; adding or removing a parameter enumeration means changing this
    // number.
    ASSERT_EQ(shortcutParameterEnumerations().size(), 13u);
    for (const ShortcutEnumeration& enumeration : shortcutParameterEnumerations()) {
        SCOPED_TRACE(enumeration.name.data());
        EXPECT_EQ(QString(enumeration.caseName(0)), QStringLiteral("unknown"));
        // Compares addresses: the lookup has to return the table's own entry, not a copy of it.
        EXPECT_EQ(shortcutEnumerationNamed(QString(enumeration.name)), &enumeration);
        for (const ShortcutEnumCase& c : enumeration.cases)
            EXPECT_EQ(enumeration.rawValueNamed(QString(c.name)), c.rawValue);
    }
    // A lookup needs the full name. "ShortcutEvent" is only the beginning of names such as
    // "ShortcutEventType" and finds nothing.
    EXPECT_EQ(shortcutEnumerationNamed(u"ShortcutEvent"), nullptr);
}

TEST(ShortcutEnumerations, TypedValuesFollowTheTables)
{
    EXPECT_EQ(shortcutEnumFromRawValue<ShortcutNewEventLocation>(3), ShortcutNewEventLocation::inRow);
    // The typed form refuses the same gaps as the table: 2 gives no value, where a bare cast would
    // make an enumerator that does not exist.
    EXPECT_EQ(shortcutEnumFromRawValue<ShortcutNewEventLocation>(2), std::nullopt);
    EXPECT_EQ(shortcutEnumFromRawValue<ShortcutEventPropertyToSet>(11),
        ShortcutEventPropertyToSet::includeDatesInLabel);
    EXPECT_EQ(shortcutEnumFromRawValue<ShortcutYesNoDetect>(3), ShortcutYesNoDetect::detect);
    EXPECT_EQ(shortcutEnumFromRawValue<AddEventEndDateUnsupportedReason>(0), std::nullopt);
    // Goes the other way, from the typed value to its number.
    EXPECT_EQ(rawValue(ShortcutEventDateDisplay::yearOnly), 5);
}

struct ResponseCodeCase {
    const char* name;
    const char* action;
    qint64 rawValue;
    // Empty when the action has no such code.
    const char* codeName;
};

void PrintTo(const ResponseCodeCase& c, std::ostream* os) { *os << c.name; }

class ShortcutResponseCodes : public ::testing::TestWithParam<ResponseCodeCase> { };

TEST_P(ShortcutResponseCodes, NameExactlyTheActionsCodes)
{
    const ResponseCodeCase& c = GetParam();
    const ShortcutAction* action = shortcutActionNamed(QString::fromUtf8(c.action));
    ASSERT_NE(action, nullptr);
    const std::optional<QLatin1StringView> name = action->responseCodeName(c.rawValue);
    // A missing name becomes a null QString, which Qt treats as equal to an empty one, so refused
    // codes match the "" in the table.
    EXPECT_EQ(name ? QString(*name) : QString(), QString::fromUtf8(c.codeName));
}

// A number has its meaning only together with its action: 101 is "unknownSection" for AddEvent,
// "timelineNotSaved" for GetTopmostOpenTimeline, "invalidDateRange" for ExportToPDF and nothing
// for FindEvents. NewDocument has 103 but not 102, so here too the codes need not be consecutive.
INSTANTIATE_TEST_SUITE_P(Cases, ShortcutResponseCodes,
    ::testing::Values(ResponseCodeCase { "add_event_101", "AddEvent", 101, "unknownSection" },
        ResponseCodeCase { "add_event_102_refused", "AddEvent", 102, "" },
        ResponseCodeCase { "add_event_7_refused", "AddEvent", 7, "" },
        ResponseCodeCase { "add_event_4_success", "AddEvent", 4, "success" },
        ResponseCodeCase { "new_document_103", "NewDocument", 103, "unknownTemplate" },
        ResponseCodeCase { "new_document_102_refused", "NewDocument", 102, "" },
        ResponseCodeCase { "topmost_100", "GetTopmostOpenTimeline", 100, "noOpenTimeline" },
        ResponseCodeCase { "topmost_101", "GetTopmostOpenTimeline", 101, "timelineNotSaved" },
        ResponseCodeCase { "pdf_101", "ExportToPDF", 101, "invalidDateRange" },
        ResponseCodeCase { "find_events_101_refused", "FindEvents", 101, "" },
        ResponseCodeCase { "edit_events_100", "EditEvents", 100, "errorWithMessage" },
        ResponseCodeCase { "any_6", "DeleteEvent", 6, "failureRequiringAppLaunch" }),
    test::PrintedName {});

TEST(ShortcutActions, SixteenActionsWithTheirParameterKinds)
{
    ASSERT_EQ(shortcutActions().size(), 16u);
    const ShortcutAction* topmost = shortcutActionNamed(u"GetTopmostOpenTimeline");
    ASSERT_NE(topmost, nullptr);
    EXPECT_TRUE(topmost->parameters.empty());
    // Its failures are its own two codes, each with the text that says which.
    for (const ShortcutResponseCodeCase& code : topmost->customCodes) {
        // Stops the test before front() is called on an empty list.
        ASSERT_EQ(code.outputs.size(), 1u) << code.name.data();
        EXPECT_EQ(code.outputs.front(), QLatin1StringView("errorString")) << code.name.data();
    }

    const ShortcutAction* open = shortcutActionNamed(u"OpenTimelineWindow");
    ASSERT_NE(open, nullptr);
    const ShortcutValueField* timeUnit = open->parameter(u"timeUnit");
    ASSERT_NE(timeUnit, nullptr);
    EXPECT_EQ(timeUnit->kind, ShortcutValueKind::enumeration);
    EXPECT_EQ(QString(timeUnit->enumeration), QStringLiteral("ShortcutTimeUnit"));
    EXPECT_EQ(open->parameter(u"isInspectorVisible")->kind, ShortcutValueKind::boolean);
    EXPECT_EQ(open->parameter(u"absolutePosition")->kind, ShortcutValueKind::floatingPoint);

    // Every enumeration a parameter names exists.
    for (const ShortcutAction& action : shortcutActions()) {
        for (const ShortcutValueField& field : action.parameters) {
            // Only fields of this kind are looked up; a misspelled enumeration name in the action
            // table would come back null here.
            if (field.kind == ShortcutValueKind::enumeration) {
                EXPECT_NE(shortcutEnumerationNamed(QString(field.enumeration)), nullptr)
                    << action.name.data() << " " << field.name.data();
            }
        }
    }
    const ShortcutAction* tag = shortcutActionNamed(u"AddTagToEvents");
    ASSERT_NE(tag, nullptr);
    // Being a list is a flag of its own beside the kind: the parameter takes several events, yet
    // its kind is still event.
    EXPECT_TRUE(tag->parameter(u"events")->isArray);
    EXPECT_EQ(tag->parameter(u"events")->kind, ShortcutValueKind::event);
    // Actions are found without the "Intent" ending: "AddEvent" is an action, "AddEventIntent" is
    // not.
    EXPECT_EQ(shortcutActionNamed(u"AddEventIntent"), nullptr);
}

} // namespace
} // namespace vellumark
