/*
 * Checks how a timeline document answers questions about its content: lookups by name, membership
 * in sections, walks over subsections, counts, inherited colours, icons and creator metadata. Most
 * questions are rows of one table. A row holds a lambda that asks the shared fixture and turns the
 * result into text, and a single parameterised test compares that text with the expected answer.
 * The fixture is built once and handed out as const, so no row can disturb another. The tests
 * after the table build documents of their own, because they need styles, icons or metadata that
 * the fixture does not set.
 */
#include "DocumentTestSupport.h"

#include <VellumarkCore/icons/IconCollection.h>

#include <ReZerere/bundle/QvBundleInfo.h>

#include <gtest/gtest.h>

#include <functional>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using namespace test;

using Mutation = TimelineDocument::Mutation;
using Key = DocumentMetadataKey::BuiltIn;

// Works on its own copy and returns it, so it can wrap makeSection inside a call. makeSection uses
// the identifier as title; the lookups by name need titles that differ from it.
Section titled(Section section, const QString& title)
{
    section.title = RichText::fromString(title);
    return section;
}

Event titled(Event event, const QString& title)
{
    event.title = RichText::fromString(title);
    return event;
}

// Work (S1) with work (S3, holding Deep S4) and Side (S5); Home (S2).
// Alpha E1 in S4, Beta E2 in S5, alpha E3 in S2, Gamma E4 in no section.
const TimelineDocument& queriesFixture()
{
    // Built on the first call and shared by all later ones. Work and work, like Alpha and alpha,
    // differ only in case, so a lookup that ignores case has two candidates to choose from.
    static const std::unique_ptr<TimelineDocument> doc = TimelineDocument::build([](Mutation& m) {
        m.addOrReplace(titled(makeSection("S1"), "Work"));
        m.addOrReplace(titled(makeSection("S2"), "Home"));
        m.addOrReplace(titled(makeSection("S3", "S1"), "work"));
        m.addOrReplace(titled(makeSection("S4", "S3"), "Deep"));
        m.addOrReplace(titled(makeSection("S5", "S1"), "Side"));
        m.addOrReplace(titled(pointEvent("E1", DateValue(2020, 1, 1), sid("S4")), "Alpha"));
        m.addOrReplace(titled(pointEvent("E2", DateValue(2020, 1, 2), sid("S5")), "Beta"));
        m.addOrReplace(titled(pointEvent("E3", DateValue(2020, 1, 3), sid("S2")), "alpha"));
        // Without a section argument the event's section stays empty, which makes E4 the one
        // answer to a query for events in no section.
        m.addOrReplace(titled(pointEvent("E4", DateValue(2020, 1, 4)), "Gamma"));
    });
    return *doc;
}

// Keeps the order of the list, so an expected string such as "S1 S3 S4 S5" checks the order as
// well as the members.
template <class Element> QString joinedIdsOf(const QList<Element>& elements)
{
    QStringList ids;
    for (const Element& element : elements)
        ids.append(element.id.rawValue());
    return ids.join(u' ');
}

// The word for a missing element cannot be mistaken for an identifier, as those of the fixture are
// a letter and a digit.
template <class Element> QString idOf(const std::optional<Element>& element)
{
    return element ? element->id.rawValue() : QStringLiteral("none");
}

QString yesNo(bool value)
{
    return value ? QStringLiteral("yes") : QStringLiteral("no");
}

struct QueryCase {
    // Becomes part of the test's name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char* name;
    std::function<QString(const TimelineDocument&)> ask;
    QString answer;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// QueryCase. Without it a failure would print the raw bytes of the struct.
void PrintTo(const QueryCase& c, std::ostream* os)
{
    *os << c.name;
}

class QueryingADocument : public ::testing::TestWithParam<QueryCase> { };

TEST_P(QueryingADocument, Answers)
{
    EXPECT_EQ(GetParam().ask(queriesFixture()), GetParam().answer);
}

using D = const TimelineDocument&;

// Passing std::nullopt as the parent asks for top-level sections only, so Deep, which lies in S3,
// is not found. For eventIsWithin it means no restriction: E4 is within, but the unknown E9 is
// not, because the event must exist. The count below S1 is 2, from E1 in S4 and E2 in S5, and the
// depth is 3, from S1 over S3 to S4.
const QueryCase queryCases[] = {
    { "section_named_ignores_case_first_wins", [](D d) { return idOf(d.sectionNamed("WORK")); }, "S1" },
    { "section_named_unknown", [](D d) { return idOf(d.sectionNamed("Play")); }, "none" },
    { "section_named_under_parent", [](D d) { return idOf(d.sectionNamed("WORK", sid("S1"))); }, "S3" },
    { "section_named_top_level_only", [](D d) { return idOf(d.sectionNamed("Deep", std::nullopt)); },
        "none" },
    { "event_named_ignores_case_first_wins", [](D d) { return idOf(d.eventNamed("ALPHA")); }, "E1" },
    { "events_directly_in_no_section", [](D d) { return joinedIdsOf(d.allEventsDirectlyIn(std::nullopt)); },
        "E4" },
    { "events_directly_in_parent_exclude_subsections",
        [](D d) { return joinedIdsOf(d.allEventsDirectlyIn(sid("S1"))); }, "" },
    { "events_directly_in_leaf", [](D d) { return joinedIdsOf(d.allEventsDirectlyIn(sid("S4"))); }, "E1" },
    { "within_ancestor", [](D d) { return yesNo(d.eventIsWithin(eid("E1"), sid("S1"))); }, "yes" },
    { "within_own_section", [](D d) { return yesNo(d.eventIsWithin(eid("E2"), sid("S5"))); }, "yes" },
    { "within_sibling_is_not", [](D d) { return yesNo(d.eventIsWithin(eid("E1"), sid("S5"))); }, "no" },
    { "within_for_sectionless_event", [](D d) { return yesNo(d.eventIsWithin(eid("E4"), sid("S1"))); },
        "no" },
    { "within_no_section_any_event", [](D d) { return yesNo(d.eventIsWithin(eid("E4"), std::nullopt)); },
        "yes" },
    { "within_no_section_unknown_event", [](D d) { return yesNo(d.eventIsWithin(eid("E9"), std::nullopt)); },
        "no" },
    { "subsections_pre_order", [](D d) { return joinedIdsOf(*d.sectionAndAllSubsections(sid("S1"))); },
        "S1 S3 S4 S5" },
    { "subsections_of_leaf", [](D d) { return joinedIdsOf(*d.sectionAndAllSubsections(sid("S4"))); }, "S4" },
    { "subsections_of_unknown",
        [](D d) {
            // An unknown section gives no list at all, which differs from a list without elements;
            // only that distinction is turned into text.
            return d.sectionAndAllSubsections(sid("S9")) ? QStringLiteral("list") : QStringLiteral("none");
        },
        "none" },
    { "mapped_subsections",
        [](D d) {
            // The same walk as in subsections_pre_order, S1 S3 S4 S5, with each section replaced
            // by its title. The result is dereferenced unchecked because S1 exists in the fixture.
            return d
                .mapSectionAndAllSubsections(sid("S1"), [](const Section& s) { return s.title.string(); })
                ->join(u' ');
        },
        "Work work Deep Side" },
    { "event_count_below_section", [](D d) { return QString::number(d.eventCountInSection(sid("S1"))); },
        "2" },
    { "event_count_of_unknown", [](D d) { return QString::number(d.eventCountInSection(sid("S9"))); }, "0" },
    { "contents",
        [](D d) -> QString {
            // The first half holds the sections and the second their events. E2 is left out, since
            // S5 is a sibling of S3 and not below it.
            const auto contents = d.sectionAndAllContents(sid("S3"));
            return joinedIdsOf(contents->first) + u'|' + joinedIdsOf(contents->second);
        },
        "S3 S4|E1" },
    { "contents_of_unknown",
        [](D d) {
            return d.sectionAndAllContents(sid("S9")) ? QStringLiteral("pair") : QStringLiteral("none");
        },
        "none" },
    { "uses_nested_sections", [](D d) { return yesNo(d.usesNestedSections()); }, "yes" },
    { "section_tree_depth", [](D d) { return QString::number(d.sectionTreeDepth()); }, "3" },
};

INSTANTIATE_TEST_SUITE_P(Table, QueryingADocument, ::testing::ValuesIn(queryCases),
    [](const ::testing::TestParamInfo<QueryCase>& info) { return std::string(info.param.name); });

TEST(DocumentQueries, NestingCountsEvenWithAMissingParent)
{
    // S9 is never added. Naming a parent is enough to count as nested, whether or not that parent
    // can be found.
    const auto doc = TimelineDocument::build([](Mutation& m) { m.addOrReplace(makeSection("S1", "S9")); });
    EXPECT_TRUE(doc->usesNestedSections());
    const auto flat = TimelineDocument::build([](Mutation& m) { m.addOrReplace(makeSection("S1")); });
    EXPECT_FALSE(flat->usesNestedSections());
    EXPECT_EQ(flat->sectionTreeDepth(), 1);
}

// A prefers common colours, B inside A does not, and C stands alone. An event in B must therefore
// look past B and take its colours from A.
TEST(DocumentQueries, TheNearestPreferringSectionLendsItsColours)
{
    const ColorChoice red = ColorChoice::color(Color::sRGB(1, 0, 0, 1));
    const ColorChoice header = ColorChoice::color(Color::sRGB(0, 0, 1, 1));
    const auto doc = TimelineDocument::build([&](Mutation& m) {
        m.addOrReplace(makeSection("A"));
        m.addOrReplace(makeSection("B", "A"));
        m.addOrReplace(makeSection("C"));
        m.addOrReplace(fixedEvent("E1", DateValue(2020, 1, 1), DateValue(2020, 1, 5), sid("B")));
        m.updateSectionStyle(sid("A"), [&](SectionStyle& style) {
            style.preferCommonEventColors = true;
            style.commonEventTextColor = red;
            // With the span colour left automatic, the timebox takes the section's header
            // background, as the check of timeboxColor shows.
            style.commonEventSpanColor = ColorChoice::automatic();
            style.sectionHeaderBackgroundColor = header;
        });
        m.updateSectionStyle(sid("B"), [](SectionStyle& style) { style.preferCommonEventColors = false; });
    });
    const EventStyle given = EventStyle::standardSpan();

    const EventStyle overridden = doc->effectiveEventStyle(given, EventDurationType::span, sid("B"));
    EXPECT_EQ(overridden.baseTextColor, red);
    EXPECT_EQ(overridden.timeboxColor, header);
    EXPECT_TRUE(overridden.containsSectionColorOverrides);
    // Only colours are lent; the font remains that of the given style.
    EXPECT_EQ(overridden.baseFont, given.baseFont);

    // Neither C nor the absence of a section leads to one that prefers common colours, so the
    // style comes back equal to the one given.
    EXPECT_EQ(doc->effectiveEventStyle(given, EventDurationType::span, sid("C")), given);
    EXPECT_EQ(doc->effectiveEventStyle(given, EventDurationType::span, std::nullopt), given);
    EXPECT_EQ(
        doc->effectiveEventStyle(eid("E1")), doc->effectiveEventStyle(*doc->events().lookup(eid("E1"))));
    EXPECT_EQ(doc->effectiveEventStyle(eid("E9")), std::nullopt);
}

TEST(DocumentQueries, TheDocumentsOwnIconsComeFirst)
{
    const auto doc = TimelineDocument::build([](Mutation&) {});
    const QList<IconSet> shared = doc->iconCollection()->iconSets();
    // The first set with any entries supplies an icon to shadow. Without one there is nothing to
    // compare, and the test is skipped.
    const auto systemSet = std::find_if(
        shared.cbegin(), shared.cend(), [](const IconSet& set) { return !set.entries.isEmpty(); });
    if (systemSet == shared.cend())
        GTEST_SKIP() << "no shared icons to shadow";
    const PointIcon shadowed = systemSet->entries.first();
    // Everything but the identifier is copied, so both icons answer to the same title and the
    // identifier alone tells which was found.
    PointIcon own = shadowed;
    own.id = PointIconID::notInIconPack(QStringLiteral("mine"));
    // The document keeps only icons its styles use.
    doc->update(QStringLiteral("icons"), [&](Mutation& m) {
        m.addOrReplace(pointEvent("E1", DateValue(2020, 1, 1)));
        // Gives the icon a user within the same update that adds it; otherwise it would not be
        // kept.
        m.updateEventStyle(eid("E1"), [&](EventStyle& style) { style.pointShapeKey = own.id; });
        m.updateTheme([&](DocumentTheme& theme) { theme.documentIconSet.entries = { own }; });
    });
    ASSERT_EQ(doc->theme().documentIconSet.entries.size(), 1);

    const auto idOfIcon = [&](const QString& title, bool exactly) {
        const std::optional<PointIcon> found = doc->icon(title, exactly);
        return found ? found->id.stringValue() : QStringLiteral("none");
    };
    EXPECT_EQ(idOfIcon(shadowed.title, true), own.id.stringValue());
    EXPECT_EQ(idOfIcon(shadowed.title, false), own.id.stringValue());
    // Even the inexact search does not accept a title that is shorter than the text asked for.
    EXPECT_EQ(idOfIcon(shadowed.title + QStringLiteral("?"), false), QStringLiteral("none"));
    if (systemSet->entries.size() > 1) {
        const PointIcon other = systemSet->entries.at(1);
        // If the second shared icon had the same title, the document's own would shadow it too,
        // and the check would not hold.
        if (other.title != own.title) {
            EXPECT_EQ(idOfIcon(other.title, true), other.id.stringValue());
        }
    }
}

TEST(DocumentQueries, CreatorMetadataNamesThisSystemAndKeepsOtherKeys)
{
    // The platform starts with a value that must be overwritten, and the client key with one that
    // must survive.
    const auto doc = TimelineDocument::build([](Mutation& m) {
        m.setMetadataStrings(
            { { DocumentMetadataKey::userDefined(QStringLiteral("client")), QStringLiteral("ACME") },
                { Key::creatorPlatform, QStringLiteral("macOS 14.1") } });
    });
    doc->updateCreationMetadata();
    const std::optional<QString> platform = doc->stringForMetadataKey(Key::creatorPlatform);
    ASSERT_TRUE(platform);
    // The exact text depends on the machine, so the test only asks that there is some and that the
    // earlier value is gone.
    EXPECT_FALSE(platform->isEmpty());
    EXPECT_FALSE(platform->startsWith(QStringLiteral("macOS")));
    EXPECT_EQ(doc->stringForMetadataKey(Key::creatorSoftwareName), QvBundleProperties::name());
    EXPECT_EQ(doc->stringForMetadataKey(Key::creatorSoftwareVersion), QvBundleProperties::version());
    EXPECT_EQ(doc->stringForMetadataKey(Key::creatorSoftwareBuild), QvBundleProperties::buildStr());
    EXPECT_EQ(doc->stringForMetadataKey(DocumentMetadataKey::userDefined(QStringLiteral("client"))),
        QStringLiteral("ACME"));
    // The client key, the platform, and the software's name, version and build make five. The
    // title was never set and must not appear.
    EXPECT_EQ(doc->metadataKeys().size(), 5);
    EXPECT_EQ(doc->stringForMetadataKey(Key::dc_title), std::nullopt);
}

} // namespace
} // namespace vellumark
