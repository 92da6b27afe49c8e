/*
 * Exercises the inspector modules for an event's custom properties and its description. A typical
 * test builds a small document, sets the selection, wraps the editing context in a recording
 * environment and asks the module for its items. It then reads an item's value, or writes through
 * its setter and looks the event up in the document again. Items reflect the selection and
 * document at the time they are built, so tests that write and then read a row ask for the items
 * again.
 */
#include "VellumarkInspector/model/InspectorTestSupport.h"

#include "support/QStringPrinting.h"

#include <VellumarkInspector/catalogue/CatalogueModules.h>
#include <VellumarkInspector/kinds/NumberItems.h>
#include <VellumarkInspector/kinds/ValueItems.h>

#include <gtest/gtest.h>

#include <limits>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using namespace test;

using DefinitionID = DocumentElementID<CustomPropertyDef>;

// The identifier and the name play separate roles: events store their values under the identifier,
// while the name becomes the row title and part of the edit name, as in "Change Venue".
CustomPropertyDef definition(const char* id, std::int64_t sequence, const char* name, CustomPropertyType type)
{
    return CustomPropertyDef { DefinitionID(QString::fromUtf8(id)), sequence, QString::fromUtf8(name), type };
}

// "Cost" (two digits, at least 0) comes first in the schema although its
// identifier sorts last; "Venue" is text.
std::shared_ptr<EditingContext> withProperties(std::initializer_list<Selection::SelectedItem> selected)
{
    // The three events differ on purpose: P1 has a title and both values, P2 has no title and only
    // a venue, and P3 has no values at all.
    Event first = pointEvent("P1", 3, 10, RichText::fromString(QStringLiteral("Trip")));
    first.customProperties.setString(QStringLiteral("Hall"), DefinitionID(QStringLiteral("a-venue")));
    first.customProperties.setNumber(12.5, DefinitionID(QStringLiteral("z-cost")), CustomPropertyType::number(2, 0));
    Event second = pointEvent("P2", 3, 11);
    second.customProperties.setString(QStringLiteral("Park"), DefinitionID(QStringLiteral("a-venue")));
    auto ec = contextWith({ { definition("z-cost", 1, "Cost", CustomPropertyType::number(2, 0)) },
        { definition("a-venue", 2, "Venue", CustomPropertyType::string()) }, { first }, { second },
        { pointEvent("P3", 3, 12) } });
    // An empty list is allowed; the title tests pass one and set their own selection afterwards.
    ec->setSel(selectionOf(selected));
    return ec;
}

TEST(EventCustomPropertiesModule, OneRowPerDefinitionInSchemaOrderKeyedByItsIdentifier)
{
    const auto ec = withProperties({ ev("P1"), ev("P2") });
    RecordingEnvironment env(ec);
    const InspectorItemList items = EventCustomPropertiesModule().items(env);
    ASSERT_EQ(idsOf(items), (QStringList { QStringLiteral("z-cost"), QStringLiteral("a-venue") }));
    const auto* cost = items[0].itemAs<NullableNumberItem<double>>();
    ASSERT_TRUE(cost);
    EXPECT_EQ(cost->title, QStringLiteral("Cost"));
    // The step follows from the digits: two decimal places give 0.01. The type sets a minimum of 0
    // but no maximum, which shows up as infinity.
    EXPECT_EQ(cost->params.step, 0.01);
    EXPECT_EQ(cost->params.decimalPlaces, 2);
    EXPECT_EQ(cost->params.min, 0);
    EXPECT_EQ(cost->params.max, std::numeric_limits<double>::infinity());
    // Only P1 has a cost, so an absent value next to 12.5 already counts as multiple values. The
    // venues differ as text, "Hall" against "Park".
    EXPECT_TRUE(cost->value.isMultipleValues());
    const auto* venue = items[1].itemAs<StringItem>();
    ASSERT_TRUE(venue);
    EXPECT_TRUE(venue->value.isMultipleValues());
    EXPECT_TRUE(items[1].displayAttributes.isTitleVisible);
}

TEST(EventCustomPropertiesModule, NumberParamsFollowTheType)
{
    // The arguments are digits, minimum and maximum. Zero digits give a step of 1, and the missing
    // minimum becomes negative infinity.
    const NumberItemParams<double> whole = EventCustomPropertiesModule::numberParams(CustomPropertyType::number(0, std::nullopt, 10));
    EXPECT_EQ(whole.step, 1);
    EXPECT_EQ(whole.min, -std::numeric_limits<double>::infinity());
    EXPECT_EQ(whole.max, 10);
}

TEST(EventCustomPropertiesModule, TypingWritesBothAndClearingRemovesTheValue)
{
    const auto ec = withProperties({ ev("P1"), ev("P2") });
    RecordingEnvironment env(ec);
    // Rebuilds the items on each call, so every read sees the current document. It returns a copy
    // because the list that owns the item is gone once the call ends.
    const auto venue = [&] { return *EventCustomPropertiesModule().items(env)[1].itemAs<StringItem>(); };
    venue().setter.set(QStringLiteral("Pier"));
    EXPECT_EQ(venue().value, SelectionAttributeValue<QString>::commonValue(QStringLiteral("Pier")));
    // Setting a null string removes the entry from both events instead of storing empty text, and
    // it is recorded under the same edit name as typing.
    venue().setter.set(QString());
    EXPECT_EQ(env.editNames, (QStringList { QStringLiteral("Change Venue"), QStringLiteral("Change Venue") }));
    EXPECT_FALSE(ec->doc().events().lookup(eventID("P2"))->customProperties.string(DefinitionID(QStringLiteral("a-venue"))));
    EXPECT_FALSE(ec->doc().events().lookup(eventID("P1"))->customProperties.string(DefinitionID(QStringLiteral("a-venue"))));
}

TEST(EventCustomPropertiesModule, NumbersAreClampedAndAbsentRemoves)
{
    const auto ec = withProperties({ ev("P1") });
    RecordingEnvironment env(ec);
    const auto cost = [&] { return *EventCustomPropertiesModule().items(env)[0].itemAs<NullableNumberItem<double>>(); };
    EXPECT_EQ(cost().value, SelectionAttributeValue<std::optional<double>>::commonValue(12.5));
    // The minimum is 0, so -3.0 is stored as 0.0 rather than refused.
    cost().setter.set(-3.0);
    EXPECT_EQ(ec->doc().events().lookup(eventID("P1"))->customProperties.number(DefinitionID(QStringLiteral("z-cost"))), 0.0);
    cost().setter.set(std::nullopt);
    EXPECT_EQ(env.editNames.last(), QStringLiteral("Change Cost"));
    // No value on the one selected event is still a common value, holding nullopt, and not the
    // multiple-values state.
    EXPECT_EQ(cost().value, SelectionAttributeValue<std::optional<double>>::commonValue(std::nullopt));
    // The text of the other property stays.
    EXPECT_EQ(ec->doc().events().lookup(eventID("P1"))->customProperties.string(DefinitionID(QStringLiteral("a-venue"))),
        QStringLiteral("Hall"));
}

TEST(EventCustomPropertiesModule, NotApplicableWithoutDefinitions)
{
    const auto ec = contextWith({ { pointEvent("P1", 3, 10) } });
    ec->setSel(selectionOf({ ev("P1") }));
    // An event is selected in both contexts; only the presence of definitions in the document
    // makes the difference.
    EXPECT_FALSE(EventCustomPropertiesModule().isApplicable(*ec));
    EXPECT_TRUE(EventCustomPropertiesModule().isApplicable(*withProperties({ ev("P1") })));
}

// The name becomes the suffix of the generated test name, so it must be unique within the suite
// and use only letters, digits or underscores.
struct DescriptionTitleCase {
    const char* name;
    QList<Selection::SelectedItem> selected;
    const char* title;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// struct. Failures then print the case name instead of raw bytes.
void PrintTo(const DescriptionTitleCase& c, std::ostream* os) { *os << c.name; }

class DescriptionTitle : public ::testing::TestWithParam<DescriptionTitleCase> { };

TEST_P(DescriptionTitle, NamesTheOneEventOrTheCount)
{
    const auto ec = withProperties({});
    Selection selection;
    selection.selectContentsOf(GetParam().selected);
    ec->setSel(selection);
    RecordingEnvironment env(ec);
    EXPECT_EQ(EventDescriptionModule().displayTitle(env), QString::fromUtf8(GetParam().title));
}

// One selected event is named by its title, an untitled one falls back to "Event", and several are
// counted. P1 therefore gives "Trip", while P1 to P3 together give "3 events".
INSTANTIATE_TEST_SUITE_P(EventDescriptionModule, DescriptionTitle,
    ::testing::Values(DescriptionTitleCase { "trip", { ev("P1") }, "Description (Trip)" },
        DescriptionTitleCase { "untitled", { ev("P2") }, "Description (Event)" },
        DescriptionTitleCase { "threeEvents", { ev("P1"), ev("P2"), ev("P3") }, "Description (3 events)" }),
    [](const ::testing::TestParamInfo<DescriptionTitleCase>& info) { return std::string(info.param.name); });

TEST(EventDescriptionModule, OneHiddenTitleNotesItemWritingEachDescription)
{
    const auto ec = withProperties({ ev("P1"), ev("P2") });
    RecordingEnvironment env(ec);
    const InspectorItemList items = EventDescriptionModule().items(env);
    ASSERT_EQ(idsOf(items), QStringList { QString() });
    EXPECT_FALSE(items[0].displayAttributes.isTitleVisible);
    EXPECT_EQ(items[0].displayAttributes.tooltip, QStringLiteral("Free-form description; this is visible in the Details view"));
    // One write replaces the description of both selected events but records a single edit name.
    // P2 is checked because it is the second in the selection.
    items[0].itemAs<NotesItem>()->setter.set(RichText::fromString(QStringLiteral("Bring tickets")));
    EXPECT_EQ(env.editNames, QStringList { QStringLiteral("Change Description") });
    EXPECT_EQ(ec->doc().events().lookup(eventID("P2"))->description.string(), QStringLiteral("Bring tickets"));
}

} // namespace
} // namespace vellumark
