/*
 * Builds documents through TimelineDocumentBuilder and reads the result back from the document's
 * collections, theme and time context. Elements are written as nested build calls inside a
 * closure, which buildForTesting turns into a new document, while the last test adds elements to
 * an existing one with addOrReplaceForTesting. The two routes treat broken references differently:
 * a new document is checked and repaired, an addition is stored as given. The order in which
 * elements are contributed matters where two of them concern the same thing, so several tests
 * repeat an identifier, a style property or a time context.
 */
#include "DocumentTestSupport.h"

#include <VellumarkCore/document/TimelineDocumentBuilder.h>

#include <gtest/gtest.h>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using namespace test;
using B = TimelineDocumentBuilder;

// Gives the identifiers in the collection's order, which need not be the order in which the
// builder received the events.
QStringList eventIDs(const TimelineDocument& doc)
{
    QStringList ids;
    for (const Event& event : doc.events().inOrder())
        ids.append(event.id.rawValue());
    return ids;
}

TEST(DocumentBuilder, AnEmptyBuilderGivesAnEmptyDocument)
{
    const auto doc = TimelineDocument::buildForTesting(nullptr, nullptr, [] { return B::buildBlock(); });
    EXPECT_TRUE(doc->events().isEmpty());
    EXPECT_TRUE(doc->sections().isEmpty());
    EXPECT_TRUE(doc->embeddedObjects().isEmpty());
    EXPECT_TRUE(doc->customProperties().isEmpty());
}

TEST(DocumentBuilder, PlaceholderIdentifiersGetFreshOnesAndExplicitOnesReplace)
{
    const auto doc = TimelineDocument::buildForTesting(nullptr, nullptr, [] {
        // Four events go in and three come out: the first two each receive an identifier of their
        // own, and the second E7 replaces the first, bringing its date of January 4 with it.
        return B::buildBlock(pointEvent("", DateValue(2020, 1, 1)), pointEvent("*", DateValue(2020, 1, 2)),
            pointEvent("E7", DateValue(2020, 1, 3)), pointEvent("E7", DateValue(2020, 1, 4)));
    });
    const QStringList ids = eventIDs(*doc);
    ASSERT_EQ(ids.size(), 3);
    EXPECT_TRUE(ids.at(0).startsWith(u'E') && ids.at(0) != QStringLiteral("E7"));
    EXPECT_TRUE(ids.at(1).startsWith(u'E') && ids.at(1) != ids.at(0));
    EXPECT_EQ(ids.at(2), QStringLiteral("E7"));
    EXPECT_EQ(doc->events().lookup(eid("E7"))->date, DateValue(2020, 1, 4));
    // Every event has a style entry of its own, even when it is the default.
    for (const Event& event : doc->events().inOrder())
        EXPECT_TRUE(doc->theme().eventStyles.contains(event.id)) << event.id.rawValue().toStdString();
}

TEST(DocumentBuilder, ARepeatedSectionKeepsTheFirstStyleWithTheLaterTitleFont)
{
    const Font serif = Font::withFamily(QStringLiteral("Serif"), 15);
    const ColorChoice green = ColorChoice::color(Color::sRGB(0, 1, 0, 1));
    const auto doc = TimelineDocument::buildForTesting(nullptr, nullptr, [&] {
        // Carries the same identifier as the plain S1 but a title in another font, so adding it
        // must replace the section and yet keep what its style already holds.
        Section second = makeSection("S1");
        second.title = RichText::fromString(QStringLiteral("Second"), serif);
        return B::buildBlock(makeSection("S1"),
            B::Elements { B::Element { B::Element::ThemePatch([&](DocumentTheme& theme) {
                // The patch stands between the two S1 sections. Were the style started afresh for
                // the second one, the green set here would be lost.
                theme.modifySectionStyle(
                    sid("S1"), [&](SectionStyle& style) { style.baseTextColor = green; });
            }) } },
            second);
    });
    ASSERT_EQ(doc->sections().count(), 1);
    EXPECT_EQ(doc->sections().lookup(sid("S1"))->title.string(), QStringLiteral("Second"));
    const SectionStyle style = doc->theme().sectionStyles.value(sid("S1"));
    EXPECT_EQ(style.baseTextColor, green);
    EXPECT_EQ(style.baseFont, serif);
}

TEST(DocumentBuilder, AStyleSettingChangesOnlyItsPropertyAndTheLastOneWins)
{
    const DocumentStyle standard = DocumentTheme::standard().documentStyle;
    const auto doc = TimelineDocument::buildForTesting(nullptr, nullptr, [] {
        // The height is set twice, to 50 and then to 60, and 60 must remain. The third setting
        // reaches a nested property through a function, since a member pointer names only a direct
        // member.
        return B::buildBlock(DocumentStyleSetting<double>(&DocumentStyle::eventSpanHeight, 50),
            DocumentStyleSetting<double>(&DocumentStyle::eventSpanHeight, 60),
            DocumentStyleSetting<GridlineStyle>(
                [](DocumentStyle& style) -> GridlineStyle& {
                    return style.timelineHeader.horizontalBorderStyle;
                },
                GridlineStyle::none()));
    });
    // Starting from the standard style and comparing the whole struct also catches a setting that
    // disturbs some other property.
    DocumentStyle expected = standard;
    expected.eventSpanHeight = 60;
    expected.timelineHeader.horizontalBorderStyle = GridlineStyle::none();
    EXPECT_EQ(doc->theme().documentStyle, expected);
}

TEST(DocumentBuilder, TheLastTimeContextWinsAndDatesFollowIt)
{
    TimeContext first = TimeContext::current();
    first.today = DateValue(2001, 1, 1);
    TimeContext last = first;
    last.today = DateValue(2002, 2, 2);
    const auto doc = TimelineDocument::buildForTesting(nullptr, nullptr, [&] {
        Event today = pointEvent("E1", DateValue(2020, 1, 1));
        // The formula overrides the 2020 date given above. The event stands between the two
        // contexts, yet its date must come from the later one, so formulas can't be settled while
        // elements are still being added.
        today.dateFormula = DateFormula::today();
        return B::buildBlock(first, today, last);
    });
    EXPECT_EQ(doc->timeContext(), last);
    EXPECT_EQ(doc->events().lookup(eid("E1"))->date, DateValue(2002, 2, 2));
}

TEST(DocumentBuilder, OptionalsBranchesAndLoopsContributeInOrder)
{
    const auto doc = TimelineDocument::buildForTesting(nullptr, nullptr, [] {
        QList<B::Elements> loop;
        for (int day = 1; day <= 3; ++day)
            loop.append(B::buildBlock(pointEvent(QStringLiteral("E%1").arg(day), DateValue(2020, 1, day))));
        // The empty optional and the empty branch contribute nothing. E9 is handed over before the
        // loop's events but is dated January 9, so it is listed after E1 to E3.
        return B::buildBlock(B::buildOptional(std::nullopt),
            B::buildOptional(B::buildBlock(pointEvent("E9", DateValue(2020, 1, 9)))),
            B::buildEitherSecond(B::buildBlock()), B::buildArray(loop));
    });
    EXPECT_EQ(eventIDs(*doc), (QStringList { "E1", "E2", "E3", "E9" }));
}

TEST(DocumentBuilder, TheBuiltDocumentIsCheckedAndRepairedSilently)
{
    LiveDocument live;
    const auto doc = TimelineDocument::buildForTesting(nullptr, live.router, [] {
        // Three references lead nowhere: S2 loses its parent S9, E1 moves from S8 to the first
        // leaf S1, and O1 is removed because there is no E5.
        return B::buildBlock(makeSection("S1"), makeSection("S2", "S9"),
            pointEvent("E1", DateValue(2020, 1, 1), sid("S8")), makeObject("O1", "E5"));
    });
    EXPECT_EQ(doc->sections().lookup(sid("S2"))->parentID, std::nullopt);
    EXPECT_EQ(doc->events().lookup(eid("E1"))->sectionID, sid("S1"));
    EXPECT_TRUE(doc->embeddedObjects().isEmpty());
    // The repairs are part of the one change that announces the document; they don't arrive as
    // changes of their own.
    ASSERT_EQ(live.changes.size(), 1);
    EXPECT_EQ(
        live.changes.first().origin, DocumentChange::ChangeOrigin::user(QStringLiteral("initial load")));
}

TEST(DocumentBuilder, AddingToADocumentIsOneEditWithoutACheck)
{
    LiveDocument live;
    live.doc.addOrReplaceForTesting(
        [] { return B::buildBlock(makeSection("S1"), pointEvent("E1", DateValue(2020, 1, 1), sid("S9"))); });
    ASSERT_EQ(live.changes.size(), 1);
    EXPECT_EQ(live.changes.first().origin, DocumentChange::ChangeOrigin::user(QStringLiteral("test")));
    // S9 doesn't exist, and the reference staying as it is shows that no repair ran.
    EXPECT_EQ(live.doc.events().lookup(eid("E1"))->sectionID, sid("S9"));
    // A single undo must take back the whole addition, not one element of it.
    live.undoManager.undo();
    EXPECT_TRUE(live.doc.events().isEmpty());
}

} // namespace
} // namespace vellumark
