/*
 * Checks how document properties are read and written through an environment, and how items are
 * bound to them. Most tests build the fixture, set a selection, read a property as one folded
 * value (nothing, common or multiple) and then edit it, looking in the document or theme for the
 * effect. The selection is read when a property is used, so it must be set before each read or
 * edit. Event and section properties depend on it, while metadata and time index styles are
 * addressed by key or id.
 */
#include "VellumarkInspector/model/InspectorTestSupport.h"

#include "support/CaseNames.h"
#include "support/LogProbe.h"
#include "support/QStringPrinting.h"

#include <VellumarkInspector/kinds/ValueItems.h>

#include <gtest/gtest.h>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using namespace test;
using SAV = SelectionAttributeValue<QString>;

// The id also serves as the title text. Different days keep the events apart in time.
Event titled(const char* id, int day, QSet<QString> tags = {})
{
    Event event = pointEvent(id, 1, day, RichText::fromString(QString::fromUtf8(id)));
    event.tags = std::move(tags);
    return event;
}

// Three events, two sections, with fixed tags.
std::shared_ptr<EditingContext> fixture()
{
    // E1 and E2 overlap in tag b and E3 has no tags, so a union of tag sets can be told from a
    // plain list of them.
    return contextWith({ { section("S1") }, { section("S2") },
        { titled("E1", 1, { QStringLiteral("a"), QStringLiteral("b") }) },
        { titled("E2", 2, { QStringLiteral("b"), QStringLiteral("c") }) }, { titled("E3", 3) } });
}

// A DocumentProperty can only be read. The writable kind below also supports edits, and readable()
// gives the form that the reading functions take.
const auto tagsProperty = DocumentProperty<QSet<QString>>::event(&Event::tags);
const auto lockedProperty = WritableDocumentProperty<bool>::event(&Event::isLocked);
const auto sectionColor = WritableDocumentProperty<ColorChoice>::sectionStyle(&SectionStyle::baseTextColor);
const ColorChoice red = ColorChoice::color(Color::sRGB(1, 0, 0, 1));

// A selection and the folded value of isLocked expected for it, with E3 as the one locked event.
struct ReadCase {
    const char* name;
    QList<Selection::SelectedItem> selection;
    SelectionAttributeValue<bool> expected;
};
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class EventPropertyReading : public ::testing::TestWithParam<ReadCase> { };

TEST_P(EventPropertyReading, FoldsTheSelectedValues)
{
    const auto ec = fixture();
    // Locks E3 alone, so that a selection can mix true and false. The other two events keep the
    // default of false.
    ec->doc().update(QStringLiteral("lock"), [](TimelineDocument::Mutation& m) {
        m.updateEvent(eventID("E3"), [](Event& e) { e.isLocked = true; });
    });
    Selection selection;
    selection.selectContentsOf(GetParam().selection);
    ec->setSel(selection);
    EXPECT_EQ(PropertyAccess::value(*ec, lockedProperty.readable()), GetParam().expected);
}

// The property belongs to events, so a selected section adds no value, and an id without an event
// is skipped. "gone" together with E3 therefore still gives the common value true. If nothing
// remains, as with S1 alone, the result is no selection and not false.
INSTANTIATE_TEST_SUITE_P(Cases, EventPropertyReading,
    ::testing::Values(ReadCase { "nothing selected", {}, SelectionAttributeValue<bool>::noSelection() },
        ReadCase { "equal values", { ev("E1"), ev("E2") }, SelectionAttributeValue<bool>::commonValue(false) },
        ReadCase { "different values", { ev("E1"), ev("E3") }, SelectionAttributeValue<bool>::multipleValues() },
        ReadCase { "sections do not count", { ev("E3"), sec("S1") }, SelectionAttributeValue<bool>::commonValue(true) },
        ReadCase { "missing events are skipped", { ev("gone"), ev("E3") },
            SelectionAttributeValue<bool>::commonValue(true) },
        ReadCase { "only a section", { sec("S1") }, SelectionAttributeValue<bool>::noSelection() }),
    PrintedName {});

TEST(PropertyAccess, WritesEverySelectedElementOfTheKindAndSkipsMissingOnes)
{
    const auto ec = fixture();
    RecordingEnvironment env(ec);
    // One mixed selection serves both edits: the lock reaches E1 and the colour reaches S1, each
    // passing over the elements of the other kind.
    ec->setSel(selectionOf({ ev("E1"), ev("gone"), sec("S1") }));
    env.performPropertyEdit(lockedProperty, true, QStringLiteral("Lock"));
    env.performPropertyEdit(sectionColor, red, QStringLiteral("Colour"));
    // performPropertyEdit puts "Change " in front of the name it is given.
    EXPECT_EQ(env.editNames, (QStringList { QStringLiteral("Change Lock"), QStringLiteral("Change Colour") }));
    EXPECT_TRUE(ec->doc().events().lookup(eventID("E1"))->isLocked);
    EXPECT_FALSE(ec->doc().events().lookup(eventID("E2"))->isLocked);
    // Writing to a missing id must not create an event.
    EXPECT_FALSE(ec->doc().events().lookup(eventID("gone")));
    EXPECT_EQ(ec->doc().theme().sectionStyle(sectionID("S1")).baseTextColor, red);
    EXPECT_NE(ec->doc().theme().sectionStyle(sectionID("S2")).baseTextColor, red);
}

TEST(PropertyAccess, EventStyleReadsEffectiveStylesAndWritesOwnOnes)
{
    const auto ec = fixture();
    RecordingEnvironment env(ec);
    const auto color = WritableDocumentProperty<ColorChoice>::eventStyle(&EventStyle::baseTextColor);
    ec->setSel(selectionOf({ ev("E1"), ev("E2") }));
    // Both events start without a text colour of their own in this test, yet the read gives a
    // common value, because it returns the style in effect.
    const auto before = env.value(color.readable());
    ASSERT_TRUE(before.isCommonValue());
    env.performPropertyEdit(color, red, QStringLiteral("Text Color"));
    EXPECT_EQ(env.value(color.readable()), SelectionAttributeValue<ColorChoice>::commonValue(red));
    // E1 now has its own red while E3 still has the inherited colour, so the two differ. Had the
    // edit changed a shared style, E3 would be red as well and the value common.
    ec->setSel(selectionOf({ ev("E1"), ev("E3") }));
    EXPECT_TRUE(env.value(color.readable()).isMultipleValues());
}

TEST(PropertyAccess, MetadataReadsEmptyForAMissingKeyAndStoresEmptyText)
{
    const auto ec = fixture();
    RecordingEnvironment env(ec);
    const auto key = DocumentMetadataKey::userDefined(QStringLiteral("Client"));
    const auto property = WritableDocumentProperty<QString>::metadata(key);
    // Metadata belongs to the document, so a value comes back although this test selects nothing.
    // A missing key reads as empty text and not as no selection.
    EXPECT_EQ(env.value(property.readable()), SAV::commonValue(QString()));
    env.performPropertyEdit(property, QString(), QStringLiteral("Client"));
    // The lookup returns an optional, and an absent one would not equal an empty string. This
    // shows that the empty text was really stored under the key.
    EXPECT_EQ(ec->doc().stringForMetadataKey(key), QString());
}

TEST(PropertyAccess, MetadataOfAnotherTypeIsLoggedAndChangesNothing)
{
    const auto ec = fixture();
    RecordingEnvironment env(ec);
    const auto key = DocumentMetadataKey::userDefined(QStringLiteral("Count"));
    // Other code in the same process may have logged this message already, so the test compares
    // the count before and after instead of expecting exactly 1.
    const int before = timesLogged(QStringLiteral("|SNO] assigned metadata not a String"));
    env.performPropertyEdit(WritableDocumentProperty<int>::metadata(key), 3, QStringLiteral("Count"));
    EXPECT_EQ(timesLogged(QStringLiteral("|SNO] assigned metadata not a String")), before + 1);
    EXPECT_EQ(ec->doc().stringForMetadataKey(key), std::nullopt);
    // Reading metadata as a number gives no selection, unlike the text property, which reads a
    // missing key as empty.
    EXPECT_EQ(env.value(DocumentProperty<int>::metadata(key)), SelectionAttributeValue<int>::noSelection());
}

TEST(PropertyAccess, MissingTimeIndexStyleReadsNothingAndIsNotWritten)
{
    const auto ec = fixture();
    RecordingEnvironment env(ec);
    const auto missing = WritableDocumentProperty<QString>::timeIndexStyle(
        TimeIndexStyle::ID(QStringLiteral("I99")), &TimeIndexStyle::title);
    EXPECT_EQ(env.value(missing.readable()), SAV::noSelection());
    // The whole theme is copied and compared, so a style newly created for the missing id would be
    // noticed too, not just a changed title.
    const DocumentTheme before = ec->doc().theme();
    env.performPropertyEdit(missing, QStringLiteral("New"), QStringLiteral("Title"));
    EXPECT_EQ(ec->doc().theme(), before);
    // The counterpart to the missing id: a style that exists gives a common value, again without
    // any selection.
    const auto year = DocumentProperty<QString>::timeIndexStyle(TimeIndexStyle::ID(QStringLiteral("#year")),
        KeyPath<TimeIndexStyle, QString>(&TimeIndexStyle::title));
    EXPECT_TRUE(env.value(year).isCommonValue());
}

TEST(PropertyAccess, IgnoringNilSkipsAbsentValues)
{
    // Builds an event with an optional section, so that absent and present values can be mixed in
    // one selection.
    const auto in = [](const char* id, int day, std::optional<const char*> sectionName) {
        Event event = titled(id, day);
        if (sectionName)
            event.sectionID = sectionID(*sectionName);
        return TimelineDocumentBuilderElement { event };
    };
    const auto ec = contextWith({ { section("S1") }, { section("S2") }, in("A", 1, std::nullopt), in("B", 2, "S1"),
        in("C", 3, "S1"), in("D", 4, "S2") });
    RecordingEnvironment env(ec);
    const auto sectionOf = DocumentProperty<std::optional<Selection::SectionID>>::event(&Event::sectionID);
    ec->setSel(selectionOf({ ev("A"), ev("B"), ev("C") }));
    // A has no section and is left out, while B and C both have S1, so the result is the common
    // value S1. Its type is the plain id and no longer an optional.
    EXPECT_EQ(env.valueIgnoringNil(sectionOf), SelectionAttributeValue<Selection::SectionID>::commonValue(sectionID("S1")));
    EXPECT_TRUE(env.anyNonNil(sectionOf));
    // A is again left out, but B in S1 and D in S2 disagree, which gives multiple values.
    ec->setSel(selectionOf({ ev("A"), ev("B"), ev("D") }));
    EXPECT_TRUE(env.valueIgnoringNil(sectionOf).isMultipleValues());
    // Without sections every event's section is absent.
    const auto flat = contextWith({ in("A", 1, std::nullopt), in("B", 2, std::nullopt) });
    RecordingEnvironment flatEnv(flat);
    flat->setSel(selectionOf({ ev("A"), ev("B") }));
    EXPECT_TRUE(flatEnv.valueIgnoringNil(sectionOf).isNoSelection());
    EXPECT_FALSE(flatEnv.anyNonNil(sectionOf));
    // With nothing selected there is no value that could be true, so anyTrue answers false.
    ec->setSel(Selection {});
    EXPECT_FALSE(env.anyTrue(lockedProperty.readable()));
}

TEST(PropertyAccess, TagsItemUnitesTheSelectedTagSets)
{
    const auto ec = fixture();
    RecordingEnvironment env(ec);
    ec->setSel(selectionOf({ ev("E1"), ev("E2") }));
    // The tags of E1 and E2 are united: a, b and b, c give a, b, c, with no multiple-values state
    // for differing sets. An empty selection gives an empty set.
    EXPECT_EQ(TagsItem(QStringLiteral("Tags"), tagsProperty, env, {}).tags,
        (QSet<QString> { QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c") }));
    ec->setSel(Selection {});
    EXPECT_TRUE(TagsItem(QStringLiteral("Tags"), tagsProperty, env, {}).tags.isEmpty());
}

TEST(PropertyAccess, PositionedEventsCountOnlyPlacedEvents)
{
    const auto ec = fixture();
    RecordingEnvironment env(ec);
    // The getter returns true for any event it is given, so the result depends only on whether a
    // selected event was found among the positioned ones. For "gone" it is never called and the
    // value is no selection.
    const auto placed = DocumentProperty<bool>::positionedEvent(
        KeyPath<PositionedEvent, bool>(QStringLiteral("placed"), [](const PositionedEvent&) { return true; }));
    ec->setSel(selectionOf({ ev("gone") }));
    EXPECT_EQ(env.value(placed), SelectionAttributeValue<bool>::noSelection());
    ec->setSel(selectionOf({ ev("E1") }));
    EXPECT_EQ(env.value(placed), SelectionAttributeValue<bool>::commonValue(true));
}

TEST(BindProperty, ReadsTheValueAndNamesTheEditAfterTheTitleOrTheName)
{
    const auto ec = fixture();
    RecordingEnvironment env(ec);
    ec->setSel(selectionOf({ ev("E1") }));
    int afterCalls = 0;
    // Without a name the edit is called after the item's title, which gives "Change Title"; the
    // second binding passes a name, and that takes precedence. Binding replaces the empty start
    // value with the one read from E1, and it keeps the after-setter attached earlier.
    const SwitchItem unnamed = bindProperty(
        SwitchItem(QStringLiteral("Title"), SelectionAttributeValue<bool>::noSelection())
            .withAfterSetter([&](const bool&) { ++afterCalls; }),
        FieldPath<Event, bool>(&Event::isLocked), std::nullopt, env);
    EXPECT_EQ(unnamed.value, SelectionAttributeValue<bool>::commonValue(false));
    unnamed.setter.set(true);
    const SwitchItem named
        = bindProperty(SwitchItem(QStringLiteral("Title"), SelectionAttributeValue<bool>::noSelection()),
            lockedProperty, QStringLiteral("Lock"), env);
    named.setter.set(false);
    EXPECT_EQ(env.editNames, (QStringList { QStringLiteral("Change Title"), QStringLiteral("Change Lock") }));
    // The second item has no after-setter, so the count stays at the one call from the first.
    EXPECT_EQ(afterCalls, 1);
}

TEST(DocumentProperty, EqualAndHashedByCaseAndPath)
{
    using P = DocumentProperty<ColorChoice>;
    // Equality takes in both the kind of owner and the field path. Event and section style differ
    // despite the same field name, and so do two fields of one section style. Equal properties
    // must have equal hashes, or lookups in a QHash or QSet would miss them.
    const P text = P::eventStyle(&EventStyle::baseTextColor);
    EXPECT_EQ(text, P::eventStyle(&EventStyle::baseTextColor));
    EXPECT_EQ(qHash(text), qHash(P::eventStyle(&EventStyle::baseTextColor)));
    EXPECT_NE(text, P::sectionStyle(&SectionStyle::baseTextColor));
    EXPECT_NE(P::sectionStyle(&SectionStyle::baseTextColor), P::sectionStyle(&SectionStyle::commonEventTextColor));
    // appending extends the path into the nested header style. The comparisons below show that a
    // path joined from two steps keeps its identity when it is made read-only.
    const auto nested = FieldPath<DocumentStyle, DocumentStyle::TimelineHeaderStyle>(&DocumentStyle::timelineHeader)
                            .appending(&DocumentStyle::TimelineHeaderStyle::textColor);
    EXPECT_EQ(WritableDocumentProperty<ColorChoice>::documentStyle(nested).readable(),
        P::documentStyle(nested.readOnly()));
    EXPECT_NE(P::documentStyle(nested.readOnly()), P::documentStyle(&DocumentStyle::backgroundColor));
}

} // namespace
} // namespace vellumark
