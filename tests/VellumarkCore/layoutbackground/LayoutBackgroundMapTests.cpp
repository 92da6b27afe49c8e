/*
 * Checks which colours layoutBackgroundMap puts behind a timeline by asking for the colour under
 * chosen points. A test sets up a BackgroundFixture with theme colours, a time layout or
 * hand-placed sections, events and highlights, calls map() for an area and probes the result with
 * colorAt. Set-up has to come before map(), which hands over the fixture's state as it is at that
 * call. Tests of a single part switch the others off with only(), so nothing else can colour the
 * probed points. Negative y values lie in the time index and positive ones in the body.
 */
#include "VellumarkCore/layoutaxis/AxisTestSupport.h"

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/layout/axis/TimeLayout.h>
#include <VellumarkCore/layout/background/LayoutBackgroundMap.h>
#include <VellumarkCore/layout/highlights/HighlightLayout.h>

#include <ReZerere/graphics/ColorUtilities.h>

#include <gtest/gtest.h>

#include <ostream>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using EventID = DocumentElementID<Event>;
using SectionID = DocumentElementID<Section>;
using Kind = PositionedTimeHighlight::Source::Kind;

// The base differs from all four colours below, white included, so a probe can tell ground left
// unpainted from ground painted white, as the automatic today highlight is.
constexpr Color base = Color::sRGB(0.9, 0.9, 0.9);
constexpr Color red = Color::sRGB(1, 0, 0);
constexpr Color green = Color::sRGB(0, 1, 0);
constexpr Color blue = Color::sRGB(0, 0, 1);
constexpr Color white = Color::sRGB(1, 1, 1);

// Holds the five inputs of a background map as plain members that a test may replace one by one.
// Whatever a test leaves alone stays empty or, for the time layout, at the support header's
// defaults.
struct BackgroundFixture {
    TimelineDocument document;
    TimeLayout time { test::contextWithBounds(), test::headerStyle(), test::english() };
    HighlightLayout highlights;
    QList<PositionedSection> sections;
    PositionedEventMap events;

    // Built anew on each call, in the member order LayoutBackgroundSource expects, so it reflects
    // the latest changes to the fixture.
    LayoutBackgroundSource source() const { return { document, time, highlights, sections, events }; }

    void updateTheme(const std::function<void(DocumentTheme&)>& body)
    {
        document.update(QStringLiteral("theme"), [&](auto& m) { m.updateTheme(body); });
    }

    // With no parts given, LayoutBackgroundParts' own defaults decide what is included. The area
    // comes first here but second in layoutBackgroundMap, after the source.
    BackgroundMap map(
        const Rect& area, LayoutBackgroundParts parts = {}, std::optional<Rect> bounds = {}) const
    {
        return layoutBackgroundMap(source(), area, bounds, base, parts);
    }
};

// Takes a pointer to member, so one helper serves every part. The five flags are cleared by
// position: a sixth member would take its own default here until another false is added, and could
// then colour the probes.
LayoutBackgroundParts only(bool LayoutBackgroundParts::*part)
{
    LayoutBackgroundParts parts { false, false, false, false, false };
    parts.*part = true;
    return parts;
}

// The colour under a point; the regions never overlap.
std::optional<Color> colorAt(const BackgroundMap& map, double x, double y)
{
    // The query takes a rectangle, so a tiny one stands in for the point. Probes should stay clear
    // of region edges, where even this rectangle can touch two regions and first() would depend on
    // their order.
    const QList<BackgroundMap::Region> regions = map.regionsIntersecting(Rect(x, y, 0.01, 0.01));
    // An empty optional equals no colour, so expecting base also proves that the map covers the
    // point at all.
    if (regions.isEmpty())
        return std::nullopt;
    return regions.first().color;
}

// Top, bottom and the header's position are all absolute y values: a section from 50 to 100 with
// AcrossTop { 60 } has a header 10 high, not 60.
PositionedSection section(const QString& id, double top, double bottom, PositionedSection::HeaderPos header,
    Section::State state = Section::State::normal)
{
    PositionedSection placed;
    placed.section.id = SectionID(id);
    placed.section.state = state;
    placed.top = top;
    placed.bottom = bottom;
    placed.headerPos = header;
    return placed;
}

// Left and right are x positions in the layout, not dates, so highlight tests need no particular
// time axis.
PositionedTimeHighlight band(PositionedTimeHighlight::Source source, double left, double right,
    HighlightVerticalExtent vextent = HighlightVerticalExtent::fullDocument)
{
    return { std::move(source), left, right, vextent };
}

struct IndexCase {
    const char* name;
    // Empty and automatic are different cases: an empty header colour falls back to the document
    // background, while an automatic one gives the base colour.
    std::optional<ColorChoice> header;
    ColorChoice documentBackground;
    Color expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// IndexCase. Without it, a failure would show the parameter as raw bytes.
void PrintTo(const IndexCase& c, std::ostream* os)
{
    *os << c.name;
}

class TimeIndexBand : public testing::TestWithParam<IndexCase> { };

TEST_P(TimeIndexBand, ColourFromHeaderStyle)
{
    const IndexCase& c = GetParam();
    BackgroundFixture f;
    f.updateTheme([&](DocumentTheme& theme) {
        theme.documentStyle.timelineHeader.backgroundColor = c.header;
        theme.documentStyle.backgroundColor = c.documentBackground;
    });
    // The area runs from y -20 to 40 and so takes in both the index and the body. The second probe
    // makes sure that the header's colour stops at the index.
    const BackgroundMap map = f.map(Rect(0, -20, 100, 60), only(&LayoutBackgroundParts::includeTimeIndex));
    EXPECT_EQ(colorAt(map, 50, -10), c.expected);
    EXPECT_EQ(colorAt(map, 50, 10), base);
}

// The second and third cases share a green document background and differ only in the header:
// automatic ignores the green, empty takes it. The case names end up in the test names, so they
// must be unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(BackgroundMap, TimeIndexBand,
    testing::Values(IndexCase { "header_colour", ColorChoice::color(red), ColorChoice::color(green), red },
        IndexCase { "header_auto_is_base", ColorChoice::automatic(), ColorChoice::color(green), base },
        IndexCase { "no_header_colour_takes_document", std::nullopt, ColorChoice::color(green), green },
        IndexCase { "no_colours_at_all_is_base", std::nullopt, ColorChoice::automatic(), base }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BackgroundMap, BodyAreaGetsNoIndexBandNorIndexHighlights)
{
    BackgroundFixture f;
    f.updateTheme([](DocumentTheme& theme) {
        theme.documentStyle.timelineHeader.backgroundColor = ColorChoice::color(red);
    });
    f.highlights.setHighlights(
        { band(PositionedTimeHighlight::Source::adhoc(), 10, 20, HighlightVerticalExtent::onlyIndex) });
    // The area starts at y 0, just below the index, and all default parts are in play. Both the
    // red header and the onlyIndex highlight would show up if either leaked into the body.
    const BackgroundMap map = f.map(Rect(0, 0, 100, 60));
    EXPECT_TRUE(map.coloredRegions(true).isEmpty());
}

// All three styled sections have both a body and a header colour, so each probe shows which of the
// two was chosen for the section's state and header position, not merely which was available.
TEST(BackgroundMap, SectionBodiesAndCollapsedLeftHeaders)
{
    BackgroundFixture f;
    f.updateTheme([](DocumentTheme& theme) {
        SectionStyle coloured;
        coloured.sectionBodyBackgroundColor = ColorChoice::color(blue);
        coloured.sectionHeaderBackgroundColor = ColorChoice::color(red);
        for (const char* id : { "S1", "S2", "S3" })
            theme.setSectionStyle(SectionID(QString::fromUtf8(id)), coloured);
        // S4 keeps the default style, which has no body colour.
    });
    f.sections = {
        section(QStringLiteral("S1"), 0, 50, PositionedSection::AcrossTop { 10 }),
        section(
            QStringLiteral("S2"), 50, 100, PositionedSection::AcrossTop { 60 }, Section::State::collapsed),
        section(QStringLiteral("S3"), 100, 150, PositionedSection::OnLeft { { 0, 1 }, 100, 130 },
            Section::State::collapsed),
        section(QStringLiteral("S4"), 150, 200, PositionedSection::AcrossTop { 160 }),
    };
    const BackgroundMap map = f.map(Rect(0, 0, 100, 200), only(&LayoutBackgroundParts::includeSections));
    EXPECT_EQ(colorAt(map, 50, 5), base); // S1's header
    EXPECT_EQ(colorAt(map, 50, 20), blue); // S1's body
    EXPECT_EQ(colorAt(map, 50, 70), blue); // collapsed, header across the top: body colour
    EXPECT_EQ(colorAt(map, 50, 110), red); // collapsed, header on the left: header colour
    // This point is still inside S3, which ends at 150, but below its left header, which ends at
    // 130. The header colour covers the header's extent only, and the collapsed section's blue
    // body colour is not used for the rest.
    EXPECT_EQ(colorAt(map, 50, 140), base);
    EXPECT_EQ(colorAt(map, 50, 170), base); // no body colour
}

// The three bands overlap on purpose. At x 41 all of them are present, at 35 the ad-hoc range and
// the past, at 20 the past alone, and at 55 the ad-hoc range alone.
TEST(BackgroundMap, HighlightsStackByLayerWithTheirReach)
{
    BackgroundFixture f;
    f.updateTheme([](DocumentTheme& theme) {
        theme.documentStyle.todayHighlightColor = ColorChoice::automatic();
        theme.documentStyle.pastHighlightColor = ColorChoice::color(green);
        theme.documentStyle.adhocHighlightColor = ColorChoice::color(blue);
    });
    // Today comes first but lies on top; the past lies under the ad-hoc range.
    f.highlights.setHighlights({
        band(PositionedTimeHighlight::Source::today(), 40, 42, HighlightVerticalExtent::enclosingSection),
        band(PositionedTimeHighlight::Source::adhoc(), 30, 60, HighlightVerticalExtent::onlyBody),
        band(PositionedTimeHighlight::Source::past(), 0, 50, HighlightVerticalExtent::fullDocument),
    });
    const BackgroundMap map = f.map(Rect(0, -20, 100, 60), only(&LayoutBackgroundParts::includeHighlights));
    EXPECT_EQ(colorAt(map, 41, 10), white); // automatic today is white, reaching as onlyBody
    // The today and ad-hoc bands stop at the top of the body, so in the index the past shows
    // through, being the one band here with full document reach.
    EXPECT_EQ(colorAt(map, 41, -10), green);
    EXPECT_EQ(colorAt(map, 35, 10), blue);
    EXPECT_EQ(colorAt(map, 35, -10), green);
    EXPECT_EQ(colorAt(map, 20, 10), green);
    EXPECT_EQ(colorAt(map, 55, -10), base);
    EXPECT_EQ(colorAt(map, 70, 10), base);
}

TEST(BackgroundMap, EventBandsReachTheirSectionOrAreSkippedWithoutColour)
{
    BackgroundFixture f;
    f.updateTheme([](DocumentTheme& theme) {
        EventStyle highlighted;
        highlighted.timeRangeHighlightColor = ColorChoice::color(red);
        theme.setEventStyle(EventID(QStringLiteral("E1")), highlighted);
    });
    f.sections = { section(QStringLiteral("S1"), 20, 50, PositionedSection::AcrossTop { 30 }) };
    PositionedEvent inSection;
    inSection.positionableEvent.id = EventID(QStringLiteral("E1"));
    // The band itself carries just an event ID. Its vertical reach comes from this section, found
    // through the event's entry in the map, so the ID must match in the style, the event and the
    // highlight.
    inSection.section = SharedValue(SectionID(QStringLiteral("S1")));
    f.events.insertOrAssign(inSection);
    f.highlights.setHighlights({
        band(PositionedTimeHighlight::Source::event(EventDurationType::span, EventID(QStringLiteral("E1"))),
            10, 20, HighlightVerticalExtent::enclosingSection),
        // No style gives E2 a highlight colour.
        band(PositionedTimeHighlight::Source::event(EventDurationType::span, EventID(QStringLiteral("E2"))),
            60, 70),
    });
    const BackgroundMap map = f.map(Rect(0, 0, 100, 100), only(&LayoutBackgroundParts::includeHighlights));
    EXPECT_EQ(colorAt(map, 15, 40), red);
    // The section starts at 20, but its header runs to 30, and the band leaves the header free: it
    // covers 30 to 50 only.
    EXPECT_EQ(colorAt(map, 15, 25), base);
    EXPECT_EQ(colorAt(map, 15, 60), base);
    EXPECT_EQ(colorAt(map, 65, 40), base);
}

// Boxes depend on three things at once: the event's kind, its frames and the area.
TEST(BackgroundMap, SpanBoxesOnlyOfEventsStillInTheDocument)
{
    BackgroundFixture f;
    f.document.update(QStringLiteral("events"), [](auto& m) {
        m.addOrReplace(Event::make(
            EventID(QStringLiteral("E1")), std::nullopt, DateValue(2020, 1, 1), DateValue(2020, 2, 1)));
        m.addOrReplace(Event::make(
            EventID(QStringLiteral("E2")), std::nullopt, DateValue(2020, 1, 1), DateValue(2020, 1, 1)));
        m.addOrReplace(Event::make(
            EventID(QStringLiteral("E3")), std::nullopt, DateValue(2020, 1, 1), DateValue(2020, 2, 1)));
        m.updateTheme([](DocumentTheme& theme) {
            EventStyle boxed = theme.defaultEventStyle(EventDurationType::span);
            boxed.timeboxColor = ColorChoice::color(red);
            theme.setEventStyle(EventID(QStringLiteral("E1")), boxed);
            theme.setEventStyle(EventID(QStringLiteral("E3")), boxed);
            // E2 gets a red box colour as well, so a missing box can't be put down to a missing
            // style.
            EventStyle pointBoxed = theme.defaultEventStyle(EventDurationType::point);
            pointBoxed.timeboxColor = ColorChoice::color(red);
            theme.setEventStyle(EventID(QStringLiteral("E2")), pointBoxed);
        });
    });
    const auto add = [&](const char* id, bool isPoint, Rect box, Rect withLabel) {
        PositionedEvent placed;
        const DateValue day(2020, 1, 1);
        placed.positionableEvent = PositionableEvent(EventID(QString::fromUtf8(id)), RichText::empty(), day,
            isPoint ? day : DateValue(2020, 2, 1), false);
        placed.timeBounds = box;
        placed.textFrame.emplace().frame = withLabel;
        f.events.insertOrAssign(placed);
    };
    // E1's bar lies left of the area, but its label reaches into it.
    add("E1", false, Rect(-50, 10, 40, 20), Rect(-50, 10, 80, 20));
    add("E2", true, Rect(50, 10, 20, 20), Rect(50, 10, 20, 20));
    add("E3", false, Rect(200, 10, 40, 20), Rect(200, 10, 40, 20));
    add("E9", false, Rect(10, 40, 40, 20), Rect(10, 40, 40, 20)); // gone from the document
    // The bounds, x -100 to 300, are wider than the area, x 0 to 100. The map therefore covers
    // E1's bar and E3's, and the area alone decides which of them gets a box.
    const BackgroundMap map = f.map(
        Rect(0, 0, 100, 100), only(&LayoutBackgroundParts::includeEventBoxes), Rect(-100, 0, 400, 100));
    // E1's bar ends at x -10, but its label runs on to 30. That is enough to select the event, and
    // its box is then painted outside the area too.
    EXPECT_EQ(colorAt(map, -30, 20), red);
    EXPECT_EQ(colorAt(map, 60, 20), base); // point events are never added
    EXPECT_EQ(colorAt(map, 220, 20), base); // outside the area
    EXPECT_EQ(colorAt(map, 20, 50), base);
}

TEST(BackgroundMap, OutsideTheTimeBoundsIsGreyedOverTheBase)
{
    BackgroundFixture f;
    f.time = test::updatedLayout(test::styleWithRows({}), 50, DateValue(2020, 1, 1), DateValue(2021, 1, 1));
    const HalfOpenRange<double>& bounds = f.time.absoluteXRange();
    ASSERT_LT(bounds.lowerBound, bounds.upperBound);
    // The grey is translucent, so the expected colour is the blend with the base and not the grey
    // itself.
    const Color grey = overlaid(base, { DocumentStyle::translucentGray });
    const LayoutBackgroundParts parts = only(&LayoutBackgroundParts::includeOutsideTimeRange);

    // The window is 100 wide and centred on the bound, which puts one probe 25 points outside the
    // range and the other 25 points inside.
    const BackgroundMap before = f.map(Rect(bounds.lowerBound - 50, -10, 100, 20), parts);
    EXPECT_EQ(colorAt(before, bounds.lowerBound - 25, 0), grey);
    EXPECT_EQ(colorAt(before, bounds.lowerBound + 25, 0), base);
    const BackgroundMap after = f.map(Rect(bounds.upperBound - 50, -10, 100, 20), parts);
    EXPECT_EQ(colorAt(after, bounds.upperBound + 25, 0), grey);
    EXPECT_EQ(colorAt(after, bounds.upperBound - 25, 0), base);
    // A window wholly within the time bounds must yield no coloured region at all, not one painted
    // in the base colour.
    const BackgroundMap inside = f.map(Rect(bounds.lowerBound + 10, -10, 20, 20), parts);
    EXPECT_TRUE(inside.coloredRegions(true).isEmpty());
}

} // namespace
} // namespace vellumark
