/*
 * Checks the actions that edit events and copy their style, by performing them through the service
 * and reading the events and theme back from the open document. Most of the cases run through one
 * parameterised test: it takes a snapshot of E2 and its style, performs EditEvents with the case's
 * parameters, and hands both states to the case's own check. Separate tests cover undo, the search
 * for end shapes, and the shared style pasteboard. Answer code 4 means the action went through,
 * even if it changed nothing, and 100 that a value could not be used.
 */
#include "VellumarkApp/automation/EventActionsFixture.h"

#include <VellumarkApp/automation/EditEventsHandler.h>

#include <VellumarkCore/styles/EventStyle.h>
#include <VellumarkCore/syntax/ColorSyntax.h>
#include <VellumarkCore/theme/DocumentTheme.h>
#include <VellumarkCore/theme/StylePasteboard.h>

using namespace vellumark;
using namespace vellumark::test;

namespace VELLUMARK_FILE_SCOPE {

struct EditCase {
    const char* name;
    QVariantMap parameters;
    // The new style comes before the old one, while the events are passed old first. Both styles
    // have the same type, so swapping them would compile without a word.
    std::function<void(const Event& before, const Event& after, const std::optional<EventStyle>& style,
        const std::optional<EventStyle>& styleBefore)>
        check;
    // Success unless a case says otherwise. Cases that expect 100 also use unchanged, as a refused
    // value must leave no partial edit behind.
    qint64 code = 4;
};

class EditEvents : public EventActionsTest, public ::testing::WithParamInterface<EditCase> { };

TEST_P(EditEvents, SetsTheProperty)
{
    // The document has to be open before E2 can be read, since event() and doc() go through the
    // open document.
    ASSERT_EQ(perform(QStringLiteral("OpenTimelineWindow"), { { "document", fileValue(plan) } }).code, 4);
    // A copy, so the edit below cannot alter it.
    const Event before = *event("E2");
    const std::optional<EventStyle> styleBefore = doc().theme().explicitEventStyle(before.id);
    QVariantMap parameters = GetParam().parameters;
    // The fixture has no E9. Each case thus also shows that a reference to a missing event is
    // passed over and does not keep E2 from being edited.
    parameters.insert(QStringLiteral("events"), eventRefs({ "E2", "E9" }));
    const ShortcutResponse answer = perform(QStringLiteral("EditEvents"), parameters);
    EXPECT_EQ(answer.code, GetParam().code) << errorString(answer).toStdString();
    GetParam().check(before, *event("E2"), doc().theme().explicitEventStyle(before.id), styleBefore);
}

// The check for cases where the action must leave both the event and its explicit style alone,
// whether it answered 4 (an unknown property, a missing title) or 100.
void unchanged(const Event& before, const Event& after, const std::optional<EventStyle>& style,
    const std::optional<EventStyle>& styleBefore)
{
    EXPECT_EQ(before, after);
    EXPECT_EQ(style, styleBefore);
}

// Adds the number that selects what to edit to the value parameters. Each property reads its own
// parameter names, for example 1 reads title and 3 reads pointEventDate.
QVariantMap property(qlonglong value, QVariantMap more = {})
{
    more.insert(QStringLiteral("property"), value);
    return more;
}

// Missing and unusable values are not treated alike. A missing title changes nothing but a missing
// description clears the text; an unknown icon falls back to a diamond, while an unknown colour or
// shape is refused with 100. An empty shape or icon name is no error either: it answers 4 and
// changes nothing.
INSTANTIATE_TEST_SUITE_P(Cases, EditEvents,
    ::testing::Values(EditCase { "Unknown", property(0, { { "title", "X" } }), unchanged },
        EditCase { "TitleKeepsLineBreaks", property(1, { { "title", "Two\nlines" } }),
            [](const Event&, const Event& after, const auto&, const auto&) { EXPECT_EQ(after.title.string(), "Two\nlines"); } },
        EditCase { "TitleMissing", property(1), unchanged },
        EditCase { "DescriptionClearedWhenMissing", property(2),
            [](const Event&, const Event& after, const auto&, const auto&) { EXPECT_TRUE(after.description.string().isEmpty()); } },
        EditCase { "PointDateMakesAPoint", property(3, { { "pointEventDate", dateValue(2024, 4, 1) } }),
            [](const Event&, const Event& after, const auto&, const auto&) {
                // E2 starts out as a span, so setting a single date must change its kind as well
                // as its date.
                EXPECT_TRUE(after.isPoint());
                EXPECT_EQ(after.date, DateValue(2024, 4, 1));
            } },
        EditCase { "OneDaySpan",
            property(4, { { "spanEventStartDate", dateValue(2024, 4, 1) }, { "spanEventEndDate", dateValue(2024, 4, 1) } }),
            [](const Event&, const Event& after, const auto&, const auto&) {
                EXPECT_TRUE(after.isSpan());
                // The end is stored as the day after the last one: a span from 1 April to 1 April
                // ends on 2 April.
                EXPECT_EQ(after.end, DateValue(2024, 4, 2));
            } },
        EditCase { "SpanEndBeforeStartFails",
            property(4, { { "spanEventStartDate", dateValue(2024, 4, 2) }, { "spanEventEndDate", dateValue(2024, 4, 1) } }),
            unchanged, 100 },
        EditCase { "HighlightColour", property(5, { { "timeRangeHighlightColor", "#ff0000" } }),
            [](const Event&, const Event&, const std::optional<EventStyle>& style, const auto&) {
                ASSERT_TRUE(style && style->timeRangeHighlightColor);
                EXPECT_EQ(ColorSyntax::toString(*style->timeRangeHighlightColor), "#FF0000");
            } },
        EditCase { "HighlightNone", property(5, { { "timeRangeHighlightColor", " N-o_ne" } }),
            [](const Event&, const Event&, const std::optional<EventStyle>& style, const auto&) {
                // The input " N-o_ne" is read as none despite the space, hyphen, underscore and
                // capital. The event still gets a style, only one without a highlight colour.
                ASSERT_TRUE(style);
                EXPECT_FALSE(style->timeRangeHighlightColor);
            } },
        EditCase { "HighlightNamingNoColourChangesNothing", property(5, { { "timeRangeHighlightColor", "blurple" } }),
            unchanged, 100 },
        EditCase { "UnknownIconDefaultsToDiamond", property(6, { { "iconName", "No such icon" } }),
            [](const Event&, const Event&, const std::optional<EventStyle>& style, const auto&) {
                ASSERT_TRUE(style);
                EXPECT_EQ(style->pointShapeKey, PointIconID::system("diamond"));
            } },
        EditCase { "EmptyIconName", property(6, { { "iconName", "" } }), unchanged },
        EditCase { "ShapesByTitle", property(7, { { "startShape", "Pointed Inward" }, { "endShape", "Jagged" } }),
            [](const Event&, const Event&, const std::optional<EventStyle>& style, const auto&) {
                ASSERT_TRUE(style);
                // startShape sets the left end and endShape the right. The titles shown to the
                // user differ from the enumerator names: Jagged is zigzag.
                EXPECT_EQ(style->leftEndStyle, SpanEventEndStyle::inwardPointing);
                EXPECT_EQ(style->rightEndStyle, SpanEventEndStyle::zigzag);
            } },
        EditCase { "ShapesInAnyLetterCase", property(7, { { "startShape", "pointed inward" }, { "endShape", "JAGGED" } }),
            [](const Event&, const Event&, const std::optional<EventStyle>& style, const auto&) {
                ASSERT_TRUE(style);
                EXPECT_EQ(style->leftEndStyle, SpanEventEndStyle::inwardPointing);
                EXPECT_EQ(style->rightEndStyle, SpanEventEndStyle::zigzag);
            } },
        EditCase { "UnmatchedShapeFails", property(7, { { "startShape", "Pointed" }, { "endShape", "Wavy" } }), unchanged,
            100 },
        EditCase { "EmptyShapeChangesNothing", property(7, { { "startShape", "Jagged" }, { "endShape", "" } }), unchanged },
        EditCase { "GraphicColour", property(8, { { "graphicColor", "navy" } }),
            [](const Event&, const Event&, const std::optional<EventStyle>& style, const auto&) {
                ASSERT_TRUE(style);
                // A colour name is accepted as well as a hex value. The word auto is not: the
                // graphic has no automatic colour, unlike the title colour in a case below.
                EXPECT_EQ(ColorSyntax::toString(style->timeboxColor), "#000080");
            } },
        EditCase { "GraphicColourAutoIsNoColour", property(8, { { "graphicColor", "auto" } }), unchanged, 100 },
        EditCase { "TitleColourAutomatic", property(9, { { "titleColor", "Automatic" } }),
            [](const Event&, const Event&, const std::optional<EventStyle>& style, const auto&) {
                ASSERT_TRUE(style);
                EXPECT_EQ(style->baseTextColor, ColorChoice::automatic());
            } },
        EditCase { "TitlePosition", property(10, { { "titlePosition", qlonglong(6) } }),
            [](const Event&, const Event&, const std::optional<EventStyle>& style, const auto&) {
                ASSERT_TRUE(style);
                EXPECT_EQ(style->titlePositioning, EventTitlePositioning::hidden);
            } },
        EditCase { "TitlePositionUnknown", property(10), unchanged },
        EditCase { "DatesInLabel", property(11, { { "includeDatesInLabel", qlonglong(2) } }),
            [](const Event&, const Event&, const std::optional<EventStyle>& style, const auto&) {
                ASSERT_TRUE(style);
                EXPECT_EQ(style->dateLabeling, EventDateLabeling::md);
            } }),
    [](const auto& info) { return std::string(info.param.name); });

// Two events are edited by one action, and a single undo must bring both old titles back. If each
// event were its own step, one of them would still read Renamed.
TEST_F(EventActionsTest, AnEditIsOneUndoStepNamedAfterTheAction)
{
    ASSERT_EQ(perform(QStringLiteral("EditEvents"),
                  { { "events", eventRefs({ "E1", "E3" }) }, { "property", qlonglong(1) }, { "title", "Renamed" } })
                  .code,
        4);
    EXPECT_EQ(event("E1")->title.string(), QStringLiteral("Renamed"));
    EXPECT_EQ(event("E3")->title.string(), QStringLiteral("Renamed"));
    EXPECT_EQ(document()->undoManager().undoActionName(), QStringLiteral("Edit Events (Shortcuts Action)"));
    document()->undoManager().undo();
    EXPECT_EQ(event("E1")->title.string(), QStringLiteral("Packing"));
    EXPECT_EQ(event("E3")->title.string(), QStringLiteral("Report"));
}

TEST(EditEventsShapes, OptionsContainTheSearchTerm)
{
    // The term may stand anywhere in the title and in any letter case, so ANG finds both angled
    // shapes.
    EXPECT_EQ(spanEndShapeOptions(QStringLiteral("ANG")), QStringList({ "Angled Left", "Angled Right" }));
    // Without a term the whole list is offered.
    EXPECT_EQ(spanEndShapeOptions(std::nullopt).size(), 8);
    EXPECT_EQ(spanEndShapeOptions(QString()).first(), QStringLiteral("Square Corners"));
}

} // namespace

namespace VELLUMARK_FILE_SCOPE {

TEST_F(EventActionsTest, CopyStyleLeavesTheWindowsPasteboardAlone)
{
    // Gives E2 a look that can be recognised later, a hidden title, as the fixture's events start
    // without explicit styles.
    ASSERT_EQ(perform(QStringLiteral("EditEvents"), { { "events", eventRefs({ "E2" }) }, { "property", qlonglong(10) },
                                                         { "titlePosition", qlonglong(6) } })
                  .code,
        4);
    StylePasteboard::shared().clear();
    // The snapshot is taken after clearing and before the action. Comparing with it at the end
    // shows that the action carried the style over without going through the pasteboard that the
    // windows use.
    const StylePasteboard::CopiedStyle windowsCopy = StylePasteboard::shared().copiedStyle();
    // The targets include the source itself and the missing E9. Neither may disturb the copy to
    // E4.
    ASSERT_EQ(perform(QStringLiteral("CopyEventStyle"),
                  { { "sourceEvent", eventRef("E2") }, { "targetEvents", eventRefs({ "E4", "E2", "E9" }) } })
                  .code,
        4);
    ASSERT_TRUE(doc().theme().explicitEventStyle(DocumentElementID<Event>(QStringLiteral("E4"))));
    EXPECT_EQ(doc().theme().explicitEventStyle(DocumentElementID<Event>(QStringLiteral("E4")))->titlePositioning,
        EventTitlePositioning::hidden);
    EXPECT_EQ(doc().theme().explicitEventStyle(DocumentElementID<Event>(QStringLiteral("E2")))->titlePositioning,
        EventTitlePositioning::hidden) << "the source keeps its look";
    EXPECT_EQ(StylePasteboard::shared().copiedStyle(), windowsCopy);
    EXPECT_EQ(document()->undoManager().undoActionName(), QStringLiteral("Copy Event Style (Shortcuts Action)"));

    // Without target events there is nothing to do, which counts as success.
    EXPECT_EQ(perform(QStringLiteral("CopyEventStyle"), { { "sourceEvent", eventRef("E2") } }).code, 4);
}

} // namespace
