/*
 * Pins down the built-in event, section, image and document styles and the rules that work on
 * them: equality, collected colours, copying between point and span events, and section colour
 * overrides. Most tests take a built-in style, change a copy and compare whole records or single
 * fields. The override tests go through SectionTree, which answers the parent and style lookups
 * that withSectionColorOverrides makes while climbing from a section. The tests share only three
 * constant colours, so their order does not matter.
 */
#include <VellumarkCore/styles/DocumentStyle.h>
#include <VellumarkCore/styles/EmbeddedImageStyle.h>
#include <VellumarkCore/styles/EventStyle.h>
#include <VellumarkCore/styles/SectionStyle.h>

#include <support/QStringPrinting.h>

#include <gtest/gtest.h>

#include <QHash>
#include <QString>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

// Three clearly different colours, so that one landing in the wrong field or list position shows
// up as a mismatch.
const Color recordRed = Color::sRGB(1, 0, 0, 1);
const Color green = Color::sRGB(0, 1, 0, 1);
const Color recordBlue = Color::sRGB(0, 0, 1, 1);

TEST(EventStyle, BuiltInStylesDifferOnlyInGraphicColour)
{
    const EventStyle point = EventStyle::standardPoint();
    const EventStyle span = EventStyle::standardSpan();
    EXPECT_EQ(point.timeboxColor, ColorChoice::color(Color::sRGB(0, 0, 0.77, 1)));
    EXPECT_EQ(span.timeboxColor, ColorChoice::color(Color::sRGB(0.1, 0.55, 1, 1)));
    // Making the one differing field equal and then comparing whole records shows that the others
    // match, so the checks on span below hold for point as well.
    EventStyle pointInSpanColour = point;
    pointInSpanColour.timeboxColor = span.timeboxColor;
    EXPECT_EQ(pointInSpanColour, span);

    // The requested face is kept even on a machine that lacks it.
    EXPECT_EQ(span.baseFont.postScriptName, u"AvenirNext-Regular");
    EXPECT_EQ(span.baseFont.pointSize, 16);
    EXPECT_EQ(span.baseTextColor, ColorChoice::automatic());
    EXPECT_EQ(span.spanVerticalLayout, SpanEventVerticalLayout::fullHeight);
    EXPECT_EQ(span.leftEndStyle, SpanEventEndStyle::roundedRect);
    EXPECT_EQ(span.rightEndStyle, SpanEventEndStyle::roundedRect);
    EXPECT_EQ(span.spanFillPattern, FillPattern::solid);
    EXPECT_EQ(span.pointShapeKey.stringValue(), u":diamond");
    EXPECT_EQ(span.pointShapeHeight, 0);
    EXPECT_FALSE(span.pointShapeKeepColor);
    EXPECT_EQ(span.spanEventEndpointInset, 2);
    EXPECT_EQ(span.eventBoxMinimumSize, (Size { 4, 4 }));
    EXPECT_EQ(span.maximumOutsideEventLabelWidth, 300);
    // Since the records match, a standard point also stores insideLeft; effective() turns that
    // into afterGraphic for point events.
    EXPECT_EQ(span.titlePositioning, EventTitlePositioning::insideLeft);
    EXPECT_EQ(span.dateLabeling, EventDateLabeling::none);
    // Empty means no highlight, which is a different state from a highlight in the automatic
    // colour.
    EXPECT_EQ(span.timeRangeHighlightColor, std::nullopt);
    EXPECT_EQ(span.timeRangeHighlightVerticalExtent, HighlightVerticalExtent::fullDocument);
    EXPECT_FALSE(span.containsSectionColorOverrides);
}

TEST(EventStyle, EqualityCoversTheInMemoryFields)
{
    EventStyle a = EventStyle::standardSpan();
    EventStyle b = a;
    b.containsSectionColorOverrides = true;
    EXPECT_NE(a, b);
    // Starting again from a makes the next inequality depend on the highlight alone.
    b = a;
    // An automatic highlight must not compare equal to an absent one.
    b.timeRangeHighlightColor = ColorChoice::automatic();
    EXPECT_NE(a, b);
}

TEST(EventStyle, ListsItsSpecificColours)
{
    EventStyle style = EventStyle::standardSpan();
    style.baseTextColor = ColorChoice::color(recordRed);
    style.timeboxColor = ColorChoice::automatic();
    style.timeRangeHighlightColor = ColorChoice::color(green);
    // The text colour comes before the highlight colour, and the automatic timebox colour is left
    // out because it names no specific colour.
    EXPECT_EQ(style.containedColors(), (QList<Color> { recordRed, green }));
    style.timeRangeHighlightColor.reset();
    EXPECT_EQ(style.containedColors(), (QList<Color> { recordRed }));
}

TEST(EventStyle, PointEventAdoptsSpanStyle)
{
    EventStyle point = EventStyle::standardPoint();
    // These values all differ from the standard ones (":diamond", 0, false), so it shows if the
    // adoption overwrites them.
    point.pointShapeKey = PointIconID::system(QStringLiteral("star"));
    point.pointShapeHeight = 30;
    point.pointShapeKeepColor = true;
    point.titlePositioning = EventTitlePositioning::afterGraphic;

    EventStyle copied = EventStyle::standardSpan();
    copied.timeboxColor = ColorChoice::color(recordRed);
    copied.titlePositioning = EventTitlePositioning::insideCentered;

    EventStyle adopted = point;
    // The point keeps its icon, height and keep-colour flag and takes the graphic colour. The
    // copied insideCentered is not taken over, and the title stays afterGraphic.
    adopted.adoptSpanStyle(copied);
    EXPECT_EQ(adopted.titlePositioning, EventTitlePositioning::afterGraphic);
    EXPECT_EQ(adopted.pointShapeKey, point.pointShapeKey);
    EXPECT_EQ(adopted.pointShapeHeight, 30);
    EXPECT_TRUE(adopted.pointShapeKeepColor);
    EXPECT_EQ(adopted.timeboxColor, ColorChoice::color(recordRed));

    // A position outside the graphic suits a point event, so this one is copied.
    copied.titlePositioning = EventTitlePositioning::beforeGraphic;
    // Starts from the untouched point, so nothing from the first adoption carries over.
    adopted = point;
    adopted.adoptSpanStyle(copied);
    EXPECT_EQ(adopted.titlePositioning, EventTitlePositioning::beforeGraphic);
}

TEST(EventStyle, SpanEventAdoptsPointStyle)
{
    EventStyle span = EventStyle::standardSpan();
    // Both ends differ from the standard roundedRect and from each other, so a lost or swapped end
    // would be noticed.
    span.leftEndStyle = SpanEventEndStyle::pointy;
    span.rightEndStyle = SpanEventEndStyle::zigzag;

    EventStyle copied = EventStyle::standardPoint();
    copied.spanFillPattern = FillPattern::diagonalUp;
    copied.spanVerticalLayout = SpanEventVerticalLayout::thinAtTop;
    copied.titlePositioning = EventTitlePositioning::insideRight;

    // Only the end shapes stay with the span; the fill, layout, title position and colour checked
    // below come from the copied style. An inside title is accepted here, unlike when a point
    // adopts a style.
    span.adoptPointStyle(copied);
    EXPECT_EQ(span.leftEndStyle, SpanEventEndStyle::pointy);
    EXPECT_EQ(span.rightEndStyle, SpanEventEndStyle::zigzag);
    EXPECT_EQ(span.spanFillPattern, FillPattern::diagonalUp);
    EXPECT_EQ(span.spanVerticalLayout, SpanEventVerticalLayout::thinAtTop);
    EXPECT_EQ(span.titlePositioning, EventTitlePositioning::insideRight);
    EXPECT_EQ(span.timeboxColor, copied.timeboxColor);
}

TEST(SectionStyle, StandardStyleAndColours)
{
    const SectionStyle standard = SectionStyle::standard();
    EXPECT_EQ(standard.baseFont.postScriptName, u"AvenirNext-DemiBold");
    EXPECT_EQ(standard.baseFont.pointSize, 16);
    EXPECT_EQ(standard.sectionHeaderBackgroundColor, ColorChoice::color(Color::sRGB(0, 0.25, 0.5, 1)));
    EXPECT_EQ(standard.sectionBodyBackgroundColor, std::nullopt);
    EXPECT_FALSE(standard.preferCommonEventColors);
    // Only the header background is specific in the standard style, so it is the sole entry.
    EXPECT_EQ(standard.containedColors(), (QList<Color> { Color::sRGB(0, 0.25, 0.5, 1) }));

    SectionStyle style = standard;
    style.baseTextColor = ColorChoice::color(recordRed);
    style.sectionBodyBackgroundColor = ColorChoice::color(green);
    style.commonEventTextColor = ColorChoice::color(recordBlue);
    // The order is text, header background, body background. The common event text colour is set
    // to blue above but is not collected.
    EXPECT_EQ(style.containedColors(), (QList<Color> { recordRed, Color::sRGB(0, 0.25, 0.5, 1), green }));
}

TEST(EmbeddedImageStyle, EqualityAndNoColours)
{
    EmbeddedImageStyle a { GridlineStyle::solid(2), GridlineStyle::none(), ColorChoice::color(recordRed) };
    EmbeddedImageStyle b = a;
    b.anchorLineStyle = GridlineStyle::solid(3);
    EXPECT_NE(a, b);
    // The list is empty even though a holds a specific red.
    EXPECT_TRUE(a.containedColors().isEmpty());
    EXPECT_EQ(EmbeddedImageStyle {},
        (EmbeddedImageStyle { GridlineStyle::none(), GridlineStyle::none(), ColorChoice::automatic() }));
}

// A small section tree: S3 in S2 in S1.
struct SectionTree {
    // Maps a section to its parent; a section without an entry is at the top and ends the walk.
    QHash<QString, QString> parents;
    // Styles by section; a section may be missing here and still have a parent.
    QHash<QString, SectionStyle> stored;

    // Runs the override lookup for an event in the given section, with both hashes reached through
    // callbacks. The isPoint flag decides which common colour can replace the graphic colour.
    EventStyle resolve(const EventStyle& style, bool isPoint, const QString& section) const
    {
        return withSectionColorOverrides<QString>(
            style, isPoint, section,
            [this](const QString& id) -> std::optional<QString> {
                // value() returns a default QString for a missing key, which would pass for a real
                // parent, so absence is reported separately.
                if (!parents.contains(id))
                    return std::nullopt;
                return parents.value(id);
            },
            [this](const QString& id) -> std::optional<SectionStyle> {
                // A default SectionStyle would likewise hide that nothing is stored for this
                // section.
                if (!stored.contains(id))
                    return std::nullopt;
                return stored.value(id);
            });
    }
};

TEST(SectionColorOverrides, NearestPreferringAncestorWins)
{
    SectionStyle preferring = SectionStyle::standard();
    preferring.preferCommonEventColors = true;
    preferring.sectionHeaderBackgroundColor = ColorChoice::color(green);

    SectionTree tree;
    tree.parents
        = { { QStringLiteral("S3"), QStringLiteral("S2") }, { QStringLiteral("S2"), QStringLiteral("S1") } };
    // From S3 the walk finds no style, then S2 with a style that does not prefer common colours,
    // and only then S1, which does. Neither of the first two may stop it.
    tree.stored.insert(QStringLiteral("S1"), preferring);
    tree.stored.insert(QStringLiteral("S2"), SectionStyle::standard());

    const EventStyle own = EventStyle::standardSpan();
    const EventStyle span = tree.resolve(own, false, QStringLiteral("S3"));
    // All common colours automatic: automatic title, graphic in the header colour.
    EXPECT_EQ(span.baseTextColor, ColorChoice::automatic());
    // With no common span colour set, the graphic takes green from the header background of S1.
    EXPECT_EQ(span.timeboxColor, ColorChoice::color(green));
    EXPECT_TRUE(span.containsSectionColorOverrides);

    preferring.commonEventPointColor = ColorChoice::color(recordRed);
    preferring.commonEventTextColor = ColorChoice::color(recordBlue);
    // insert replaces the standard style of S2. S1 still holds the earlier copy without common
    // colours, so red and blue below can only come from S2, the nearer section.
    tree.stored.insert(QStringLiteral("S2"), preferring);
    const EventStyle point = tree.resolve(EventStyle::standardPoint(), true, QStringLiteral("S3"));
    EXPECT_EQ(point.timeboxColor, ColorChoice::color(recordRed));
    EXPECT_EQ(point.baseTextColor, ColorChoice::color(recordBlue));

    // The parents remain but no section has a style, so the event must come back unchanged,
    // including its override flag.
    tree.stored.clear();
    EXPECT_EQ(tree.resolve(own, false, QStringLiteral("S3")), own);
}

TEST(SectionColorOverrides, ParentCycleEndsTheWalk)
{
    SectionTree tree;
    // S1 and S2 are each other's parent, and no styles are stored that could end the search early.
    // A walk that did not notice the repeat would hang here rather than fail.
    tree.parents
        = { { QStringLiteral("S1"), QStringLiteral("S2") }, { QStringLiteral("S2"), QStringLiteral("S1") } };
    const EventStyle own = EventStyle::standardSpan();
    EXPECT_EQ(tree.resolve(own, false, QStringLiteral("S1")), own);
}

TEST(DocumentStyle, StandardValues)
{
    const DocumentStyle style = DocumentStyle::standard();
    EXPECT_EQ(style.backgroundColor, ColorChoice::color(Color::sRGB(1, 1, 1, 1)));
    EXPECT_EQ(style.legacyTimeIndexGridStyle, std::nullopt);
    EXPECT_EQ(style.trackGridStyle, GridlineStyle::none());
    EXPECT_TRUE(style.sectionDividerGridStyles.isEmpty());
    EXPECT_EQ(style.locale, LocaleChoice::useSystemSettings());
    EXPECT_EQ(style.timelineHeader.textColor, ColorChoice::automatic());
    EXPECT_EQ(style.timelineHeader.backgroundColor, std::nullopt);
    EXPECT_EQ(style.timelineHeader.primaryLabelFont.postScriptName, u"AvenirNext-Regular");
    EXPECT_EQ(style.timelineHeader.textAlignment, TimeIndexTextAlignment::leading);
    // The standard header draws no borders, although the picker's default flag is bottom. The
    // border style below is set all the same.
    EXPECT_TRUE(style.timelineHeader.horizontalBorders.isEmpty());
    EXPECT_EQ(style.timelineHeader.horizontalBorderStyle, GridlineStyle::solid(2));
    EXPECT_FALSE(style.placePointEventsAtMidpoint);
    EXPECT_EQ(style.sectionHeaderHeight, 29);
    EXPECT_EQ(style.eventSpanHeight, 38);
    EXPECT_EQ(style.eventPointHeight, 23);
    EXPECT_EQ(style.pointsBetweenTracks, 6.5);
    // This differs from the picker default, headerOnLeft: the first choice offered is not what a
    // standard document uses.
    EXPECT_EQ(style.toplevelSectionHeaderStyle, ToplevelSectionHeaderStyle::headerAbove);
    EXPECT_TRUE(style.leftHeaderWidths.isEmpty());
    EXPECT_EQ(style.adhocHighlightColor, ColorChoice::color(Color::sRGB(1, 0.9, 0.8, 1)));
    EXPECT_EQ(style.todayHighlightColor, ColorChoice::color(Color::sRGB(0.01, 0.55, 1, 1)));
    EXPECT_EQ(style.todayHighlightVerticalExtent, HighlightVerticalExtent::fullDocument);
    EXPECT_EQ(style.todayHighlightWidth, 2);
    EXPECT_EQ(style.todayHighlightStyle, TodayHighlightStyle::line);
    EXPECT_EQ(style.pastHighlightColor, std::nullopt);
    EXPECT_EQ(style.weekendHighlightColor, std::nullopt);
    EXPECT_FALSE(style.hideAllDates);
    EXPECT_EQ(DocumentStyle::translucentGray, Color::sRGB(0.5, 0.5, 0.5, 0.2));
}

TEST(DocumentStyle, ColoursAndEquality)
{
    DocumentStyle style = DocumentStyle::standard();
    style.timelineHeader.backgroundColor = ColorChoice::color(recordRed);
    style.timelineHeader.textColor = ColorChoice::color(green);
    style.weekendHighlightColor = ColorChoice::color(recordBlue);
    // An automatic colour is set here to show that it adds nothing to the list below.
    style.pastHighlightColor = ColorChoice::automatic();
    // The order is document background, header background, header text, today highlight, weekend
    // highlight. It does not follow the order of the assignments above.
    EXPECT_EQ(style.containedColors(),
        (QList<Color> {
            Color::sRGB(1, 1, 1, 1), recordRed, green, Color::sRGB(0.01, 0.55, 1, 1), recordBlue }));

    DocumentStyle other = DocumentStyle::standard();
    other.adhocHighlightColor = ColorChoice::color(recordRed);
    EXPECT_NE(other, DocumentStyle::standard());
    // The ad hoc highlight counts for equality but is not among the collected colours, so changing
    // it leaves the list as it was.
    EXPECT_EQ(other.containedColors(), DocumentStyle::standard().containedColors());

    other = DocumentStyle::standard();
    other.sectionDividerGridStyles = { GridlineStyle::dotted(2) };
    EXPECT_NE(other, DocumentStyle::standard());
    // "dotted#2" spells out the default width, so the style read from it must equal dotted(2)
    // inside the list too. value() would throw if the text could not be read.
    other.sectionDividerGridStyles = { GridlineStyle::fromStringValue(QStringLiteral("dotted#2")).value() };
    DocumentStyle same = DocumentStyle::standard();
    same.sectionDividerGridStyles = { GridlineStyle::dotted(2) };
    EXPECT_EQ(other, same);
}

} // namespace
} // namespace vellumark
