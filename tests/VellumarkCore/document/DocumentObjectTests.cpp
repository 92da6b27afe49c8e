/*
 * Pins down the document's own bookkeeping: how identifiers are handed out, what a detached
 * working copy shares with its source, what replacing the contents keeps or takes over, and how an
 * event's style is resolved through its sections. Edits go through update or a Mutation, and the
 * results are read back from the document. Where notifications matter, a LiveDocument collects the
 * posted changes, and its setup changes are forgotten before the step under test.
 */
#include "DocumentTestSupport.h"

#include <VellumarkCore/styles/SectionStyle.h>

#include <gtest/gtest.h>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using namespace test;
using Mutation = TimelineDocument::Mutation;

TEST(IdentifierAllocation, OneCounterServesEveryKind)
{
    TimelineDocument doc;
    // A new document is not empty for the counter: the time index styles of its theme count as
    // elements too.
    const int builtInStyles = int(doc.theme().timeIndexStyles.count());
    // The counter first catches up with the number of elements.
    const QString first = doc.allocateID(QStringLiteral("E"));
    const QString second = doc.allocateID(QStringLiteral("S"));
    const QString third = doc.allocateID(QStringLiteral("E"));
    // The first number equals the element count but is at least 1. With three styles the results
    // would be E3, S4 and E5; with none, E1, S2 and E3. The prefix changes while the number runs
    // on.
    const int base = std::max(1, builtInStyles);
    EXPECT_EQ(first, QStringLiteral("E%1").arg(base));
    EXPECT_EQ(second, QStringLiteral("S%1").arg(base + 1));
    EXPECT_EQ(third, QStringLiteral("E%1").arg(base + 2));
}

TEST(IdentifierAllocation, SkipsIdentifiersHeldByAnyKind)
{
    TimelineDocument doc;
    doc.update(QStringLiteral("fill"), [](Mutation& m) {
        for (int i = 1; i <= 20; ++i)
            m.addOrReplace(pointEvent(QStringLiteral("E%1").arg(i), DateValue(2020, 1, 1)));
        // A section deliberately holds an identifier with the event prefix, so a check against
        // events alone would hand out E40 a second time.
        m.addOrReplace(makeSection(QStringLiteral("E40")));
    });
    const std::int64_t total = doc.events().count() + doc.sections().count() + doc.embeddedObjects().count()
        + doc.theme().timeIndexStyles.count() + doc.customProperties().count();
    // Allocation starts from the larger of the counter and the element total. Twenty events and
    // one section already make that at least 21.
    std::int64_t expected = std::max<std::int64_t>(doc.allocatedIdCounter(), total);
    // Thirty rounds are enough to cross the occupied number: starting at 21 they run to 51 and
    // step over 40.
    for (int i = 0; i < 30; ++i) {
        const TimelineDocument::EventID id = doc.allocateFreshEventID();
        // Identifiers in use (E1 to E20, and the section E40) are passed over.
        while (expected <= 20 || expected == 40)
            ++expected;
        EXPECT_EQ(id.rawValue(), QStringLiteral("E%1").arg(expected));
        ++expected;
    }
}

TEST(IdentifierAllocation, PlaceholdersGetFreshIdentifiersOthersAreKept)
{
    TimelineDocument doc;
    // update passes on the result of its lambda, and addOrReplace returns the identifier really
    // stored, which callers must use from then on. The order in which the tuple's arguments are
    // evaluated is not fixed, so the numbers of the two fresh identifiers cannot be predicted,
    // only their prefix and that they differ.
    const auto [fresh, kept, starred] = doc.update(QStringLiteral("add"), [](Mutation& m) {
        return std::tuple(m.addOrReplace(pointEvent(QString(), DateValue(2020, 1, 1))),
            m.addOrReplace(pointEvent(QStringLiteral("E42"), DateValue(2020, 1, 2))),
            m.addOrReplace(pointEvent(QStringLiteral("*new"), DateValue(2020, 1, 3))));
    });
    EXPECT_TRUE(fresh.rawValue().startsWith(u'E')) << fresh.rawValue().toStdString();
    EXPECT_EQ(kept.rawValue(), QStringLiteral("E42"));
    EXPECT_TRUE(starred.rawValue().startsWith(u'E'));
    EXPECT_NE(fresh, starred);
    EXPECT_TRUE(doc.events().contains(fresh));
    EXPECT_TRUE(doc.events().contains(kept));
    EXPECT_TRUE(doc.events().contains(starred));
}

TEST(WorkingCopy, HasNoRouterAndLeavesTheSourceAlone)
{
    LiveDocument live;
    live.doc.update(
        QStringLiteral("add"), [](Mutation& m) { m.addOrReplace(pointEvent("E1", DateValue(2020, 1, 1))); });
    // Drops the change posted by the setup, so that anything found in the list later must have
    // come from the copy.
    live.forget();
    const DocumentState before = DocumentState::of(live.doc);

    TimelineDocument copy(live.doc, false);
    EXPECT_FALSE(copy.changeRouter());
    EXPECT_FALSE(copy.changePort().isAttached());
    // A Mutation can also work on the copy directly, without update around it.
    Mutation(copy).addOrReplace(pointEvent("E2", DateValue(2020, 1, 2)));
    Mutation(copy).deleteEvent(eid("E1"));
    // Source and target are the same object here, so replaceContents has to cope with reading from
    // what it is overwriting.
    copy.replaceContents(copy, false);
    EXPECT_EQ(DocumentState::of(live.doc), before);
    EXPECT_TRUE(live.changes.isEmpty());
    // The copy's contents are independent, but the image loader and the icon collection are the
    // source's own.
    EXPECT_EQ(copy.imageLoader(), live.doc.imageLoader());
    EXPECT_EQ(copy.iconCollection(), live.doc.iconCollection());
}

struct ReplaceCase {
    const char* name;
    bool asTemplate;
    bool suppressed;

    // Found by GoogleTest through argument lookup; without it a failure would print the raw bytes
    // of the struct.
    friend void PrintTo(const ReplaceCase& c, std::ostream* out) { *out << c.name; }
};

class ReplacingContents : public ::testing::TestWithParam<ReplaceCase> { };

TEST_P(ReplacingContents, TakesTheSourceAndPostsOneReloadedChange)
{
    TimelineDocument source;
    source.update(QStringLiteral("fill"), [](Mutation& m) {
        // The event names S1 before the section exists. Both are added within one update.
        m.addOrReplace(pointEvent("E1", DateValue(2021, 5, 1), sid("S1")));
        m.addOrReplace(makeSection("S1"));
        m.setMetadataStrings({ { DocumentMetadataKey::BuiltIn::dc_title, QStringLiteral("Source") } });
        m.updateTimeContext([](TimeContext& context) { context.today = DateValue(1999, 9, 9); });
    });
    LiveDocument live;
    live.doc.update(QStringLiteral("mine"), [](Mutation& m) {
        m.setMetadataStrings({ { DocumentMetadataKey::BuiltIn::dc_creator, QStringLiteral("Me") } });
    });
    // Moves the counter of the live document forward, so that it can be seen whether replacing the
    // contents resets it.
    for (int i = 0; i < 5; ++i)
        live.doc.allocateFreshEventID();
    const std::int64_t counter = live.doc.allocatedIdCounter();
    const TimeContext ownContext = live.doc.timeContext();
    live.forget();

    const ChangePort other(QStringLiteral("inspector"), live.router);
    // The suppression is set on a different port of the same router, yet it must also silence the
    // change that the document posts.
    if (GetParam().suppressed)
        other.withChangesSuppressed([&] { live.doc.replaceContents(source, GetParam().asTemplate); });
    else
        live.doc.replaceContents(source, GetParam().asTemplate);

    EXPECT_EQ(listOf(live.doc.events()), listOf(source.events()));
    EXPECT_EQ(listOf(live.doc.sections()), listOf(source.sections()));
    EXPECT_EQ(live.doc.theme(), source.theme());
    // The counter is never taken from the source, so identifiers already handed out by this
    // document are not given out again.
    EXPECT_EQ(live.doc.allocatedIdCounter(), counter);
    if (GetParam().asTemplate) {
        // A template brings no metadata, and the document's own creator entry is dropped as well.
        // The time context, in contrast, stays the document's own.
        EXPECT_TRUE(live.doc.metadata().isEmpty());
        EXPECT_EQ(live.doc.timeContext(), ownContext);
    } else {
        EXPECT_EQ(live.doc.metadata(), source.metadata());
        EXPECT_EQ(live.doc.timeContext(), source.timeContext());
    }
    // The summary is derived data, so it must equal one built from scratch out of the new events,
    // sections and time context.
    ContentSummaryIndex rebuilt;
    rebuilt.update(live.doc.events().inOrder(), live.doc.sections(), live.doc.timeContext());
    EXPECT_EQ(live.doc.summary(), rebuilt);
    if (GetParam().suppressed) {
        EXPECT_TRUE(live.changes.isEmpty());
    } else {
        ASSERT_EQ(live.changes.size(), 1);
        // Only the origin differs from a default change, so the comparison fails if any other part
        // of the posted change is filled in.
        DocumentChange reloaded;
        reloaded.origin = DocumentChange::ChangeOrigin::reloaded();
        EXPECT_EQ(live.changes.first(), reloaded);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ReplacingContents,
    ::testing::Values(ReplaceCase { "loaded", false, false }, ReplaceCase { "template", true, false },
        ReplaceCase { "suppressed", false, true }),
    [](const auto& info) { return std::string(info.param.name); });

// The parameterised tests run under the prefix Cases/, so this plain test can use the same suite
// name without mixing two fixtures in one suite.
TEST(ReplacingContents, PostsAlsoWhenNothingDiffers)
{
    LiveDocument live;
    TimelineDocument empty;
    live.doc.replaceContents(empty, false);
    live.doc.replaceContents(empty, false);
    EXPECT_EQ(live.changes.size(), 2);
}

TEST(SettingEvents, InstallsThemInOrderWithTheirBookmarks)
{
    TimelineDocument doc;
    Event marked = pointEvent("E2", DateValue(2020, 1, 1));
    marked.isBookmarked = true;
    // E2 is passed second but dated a year before E1, so it must come out first: the order follows
    // the dates, not the argument.
    doc.setEvents({ { eid("E1"), pointEvent("E1", DateValue(2021, 1, 1)) }, { eid("E2"), marked } });
    EXPECT_EQ(listOf(doc.events()).first().id, eid("E2"));
    // The set of bookmarked events is rebuilt from the flag on each event, without a separate
    // call.
    EXPECT_EQ(doc.bookmarkedEvents(), QSet<EventID> { eid("E2") });
}

// Section S1 prefers common colours; S2 inside it has no style of its
// own; S3 inside S2 has one that does not prefer them.
class EffectiveEventStyle : public ::testing::Test {
protected:
    EffectiveEventStyle()
    {
        doc.update(QStringLiteral("setup"), [](Mutation& m) {
            m.addOrReplace(makeSection("S1"));
            m.addOrReplace(makeSection("S2", "S1"));
            m.addOrReplace(makeSection("S3", "S2"));
            m.updateSectionStyle(sid("S1"), [](SectionStyle& style) {
                style.preferCommonEventColors = true;
                // Automatic has no colour of its own, which forces the fallback to the header
                // background below. The span colour is explicit and needs none.
                style.commonEventPointColor = ColorChoice::automatic();
                style.commonEventSpanColor = ColorChoice::color(Color::sRGB(0, 1, 0, 1));
                style.commonEventTextColor = ColorChoice::color(Color::sRGB(1, 0, 0, 1));
                style.sectionHeaderBackgroundColor = ColorChoice::color(Color::sRGB(0, 0, 1, 1));
            });
            // Removes any style S2 may have received when it was added, so the lookup for its
            // events has to go on to the parent S1.
            m.updateTheme([](DocumentTheme& theme) { theme.sectionStyles.remove(sid("S2")); });
        });
    }
    TimelineDocument doc;
};

TEST_F(EffectiveEventStyle, APointEventTakesTheHeaderColourForAnAutomaticPointColour)
{
    // The event lies in S2, which has no style, so S1 decides: its point colour is automatic and
    // gives way to the blue header, while the red text colour is used directly.
    const EventStyle style = doc.effectiveEventStyle(pointEvent("E1", DateValue(2020, 1, 1), sid("S2")));
    EXPECT_EQ(style.timeboxColor, ColorChoice::color(Color::sRGB(0, 0, 1, 1)));
    EXPECT_EQ(style.baseTextColor, ColorChoice::color(Color::sRGB(1, 0, 0, 1)));
    EXPECT_TRUE(style.containsSectionColorOverrides);
}

TEST_F(EffectiveEventStyle, ASpanEventTakesTheSpanColour)
{
    const EventStyle style
        = doc.effectiveEventStyle(fixedEvent("E1", DateValue(2020, 1, 1), DateValue(2020, 2, 1), sid("S2")));
    // Green is S1's span colour. Blue here would mean that the event was treated as a point or
    // that the header fallback was applied too widely.
    EXPECT_EQ(style.timeboxColor, ColorChoice::color(Color::sRGB(0, 1, 0, 1)));
}

TEST_F(EffectiveEventStyle, EventsOutsideThePreferringSectionKeepTheirColours)
{
    const Event loose = pointEvent("E1", DateValue(2020, 1, 1));
    EXPECT_FALSE(doc.effectiveEventStyle(loose).containsSectionColorOverrides);
    // With no section to override anything, the result must equal the theme's default for points
    // in full, not just in its colours.
    EXPECT_EQ(doc.effectiveEventStyle(loose), doc.theme().defaultEventStyle(EventDurationType::point));
}

} // namespace
} // namespace vellumark
