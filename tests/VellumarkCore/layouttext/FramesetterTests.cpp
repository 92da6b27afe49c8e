/*
 * Checks how Framesetter breaks texts into lines and places them in rectangles, together with the
 * truncation marker and the memo that keeps set lines. A test gives the framesetter its first
 * rectangle on construction, may offer further ones through setLines, and may close it with finish
 * or finishIfPassed before reading the lines, offsets or text frame. Expected sizes are mostly
 * measured from the same font, not written as numbers. TagStylerProbe swaps the installed tag
 * styler for a recording one and puts the old one back afterwards; the memo cases run on top of
 * it.
 */
#include "TextTestSupport.h"

#include "VellumarkCore/layout/text/Framesetter.h"
#include "VellumarkCore/layout/text/LayoutTagStyling.h"
#include "VellumarkCore/layout/text/TruncationMarkerFactory.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using test::dejaVu;
using test::plain;
using test::richText;
using Options = Framesetter::Options;
using XAlignment = Framesetter::XAlignment;
using Band = Framesetter::Rect;

constexpr double infinity = std::numeric_limits<double>::infinity();
const QString ellipsis = QStringLiteral("\u2026");

// What a line of the pinned font measures.
struct LineMeasure {
    double ascent;
    // Ascent plus descent. Leading is kept apart, because it separates lines but does not count
    // towards the height of a one-line frame.
    double height;
    double leading;
    double width;
};

// Typesets the text directly as a single line, without a Framesetter, so the expected values do
// not come from the code under test.
LineMeasure measure(const QString& text, const Font& font = dejaVu())
{
    const TypesetLine line(plain(text, font));
    return { line.ascent(), line.ascent() + line.descent(), line.leading(), line.width() };
}

// The first text is the main one and the others are supplemental, a difference that matters for
// truncation. No event identifier is passed, so only the sorting test, which builds its own
// framesetters, has one.
Framesetter set(const std::vector<QString>& texts, const Band& rect, Options options = {},
    XAlignment xalign = XAlignment::min, double xguide = 0)
{
    std::vector<RichText> sources;
    for (const QString& text : texts)
        sources.push_back(richText(text));
    return Framesetter(sources, xalign, std::nullopt, options, xguide, rect);
}

// Bands are written top, bottom, left, right: { 0, 40, 0, 30 } is 40 high and 30 wide.
const Band roomy { 0, 1000, 0, 1000 };

// Reads the text as typeset, so a truncated line shows its marker here.
QString shownText(const TextLine& line)
{
    return line.ctline.attributedString().string();
}

TEST(Framesetter, EmptyInnerLinePushesTheNextDownByTheLineBefore)
{
    const Framesetter framesetter = set({ QStringLiteral("A\n\nB") }, roomy);
    const LineMeasure a = measure(QStringLiteral("A"));
    ASSERT_EQ(framesetter.lines().size(), 3u);
    // The empty line has no box of its own but still takes a place in the list and in the offsets.
    // It moves B down by the height and leading of A, so B starts at twice that step.
    EXPECT_EQ(framesetter.lines()[1].bounds, Rect(0, 0, 0, 0));
    ASSERT_EQ(framesetter.lineTopOffsets().size(), 3u);
    EXPECT_DOUBLE_EQ(framesetter.lineTopOffsets()[0], 0);
    EXPECT_DOUBLE_EQ(framesetter.lineTopOffsets()[1], a.height + a.leading);
    EXPECT_DOUBLE_EQ(framesetter.lineTopOffsets()[2], 2 * (a.height + a.leading));
    EXPECT_TRUE(framesetter.complete());
    ASSERT_TRUE(framesetter.textFrame().has_value());
    EXPECT_EQ(framesetter.textFrame()->lines.size(), 3u);
}

TEST(Framesetter, LineBreaksOfEveryKindEndLinesAndATrailingOneAddsNone)
{
    // Nine letters must give nine lines. The pair \r\n counts as one break, or an empty line would
    // stand between c and d, and the last \n opens no tenth line.
    const Framesetter framesetter
        = set({ QStringLiteral("a\nb\rc\r\nd\u000Be\u000Cf\u0085g\u2028h\u2029i\n") }, roomy,
            Options::truncateWithMarker);
    QStringList shown;
    for (const TextLine& line : framesetter.lines())
        shown.append(shownText(line));
    EXPECT_EQ(shown.join(u'|'), QStringLiteral("a|b|c|d|e|f|g|h|i"));
}

TEST(Framesetter, LeadingEmptyLinesVanishAndSupplementalLinesAreCounted)
{
    // The empty lines before A take no room, so A starts at offset 0 and is the only line counted
    // for the first text.
    const Framesetter leading = set({ QStringLiteral("\n\nA") }, roomy);
    ASSERT_EQ(leading.lines().size(), 1u);
    EXPECT_DOUBLE_EQ(leading.lineTopOffsets()[0], 0);
    EXPECT_EQ(leading.firstSupplementalLine(), 1);

    // firstSupplementalLine is the number of lines the first text yielded: 0 when it is empty, 2
    // for "A\nB".
    const Framesetter emptyFirst = set({ QString(), QStringLiteral("B") }, roomy);
    EXPECT_EQ(emptyFirst.lines().size(), 1u);
    EXPECT_EQ(emptyFirst.firstSupplementalLine(), 0);

    const Framesetter two = set({ QStringLiteral("A\nB"), QStringLiteral("C") }, roomy);
    EXPECT_EQ(two.lines().size(), 3u);
    EXPECT_EQ(two.firstSupplementalLine(), 2);
}

// Having nothing to set is no truncation. That tells this result apart from a rectangle that was
// given up, which also has no frame but reports its content as truncated.
TEST(Framesetter, NoTextGivesACompleteFramesetterWithoutFrame)
{
    const Framesetter framesetter = set({ QStringLiteral("\n\n") }, roomy);
    EXPECT_TRUE(framesetter.complete());
    EXPECT_FALSE(framesetter.textFrame().has_value());
    EXPECT_FALSE(framesetter.contentWasTruncated());
    EXPECT_TRUE(framesetter.usedBounds().isNull());
}

struct GiveUpCase {
    const char* name;
    Band rect;
    double xguide;
    bool framed;
};

class FramesetterFirstRect : public testing::TestWithParam<GiveUpCase> { };

// A framesetter that gives up is complete too, as it will take no further rectangle. A framed case
// also expects no truncation, so the narrow "i" has to fit whole even in 5.1 points.
TEST_P(FramesetterFirstRect, TooNarrowOrMissingTheGuideGivesUp)
{
    const GiveUpCase& c = GetParam();
    const Framesetter framesetter
        = set({ QStringLiteral("i") }, c.rect, Options::truncateWithMarker, XAlignment::min, c.xguide);
    EXPECT_TRUE(framesetter.complete());
    EXPECT_EQ(framesetter.textFrame().has_value(), c.framed);
    EXPECT_EQ(framesetter.contentWasTruncated(), !c.framed);
    if (!c.framed) {
        EXPECT_TRUE(framesetter.usedBounds().isNull());
    }
}

// A width of 5 is refused and 5.1 accepted, so the minimum is exclusive. The next two rows are
// wide enough but have the guide outside: 5 is left of 10, and 101 is right of 100.
INSTANTIATE_TEST_SUITE_P(Rects, FramesetterFirstRect,
    testing::Values(GiveUpCase { "five_wide", { 0, 40, 10, 15 }, 10, false },
        GiveUpCase { "five_point_one_wide", { 0, 40, 10, 15.1 }, 10, true },
        GiveUpCase { "guide_left_of_rect", { 0, 40, 10, 100 }, 5, false },
        GiveUpCase { "guide_right_of_rect", { 0, 40, 10, 100 }, 101, false },
        GiveUpCase { "open_sides", { 0, 40, -infinity, infinity }, 10, true }),
    [](const testing::TestParamInfo<GiveUpCase>& info) { return std::string(info.param.name); });

TEST(Framesetter, FirstLineIsCentredInTheBand)
{
    const LineMeasure m = measure(QStringLiteral("Label"));
    const Framesetter framesetter
        = set({ QStringLiteral("Label") }, { 10, 50, 0, 1000 }, {}, XAlignment::min, 20);
    // The middle of the band from 10 to 50 is 30, and half of the line's height goes above it.
    const double top = 30 - m.height / 2;
    EXPECT_DOUBLE_EQ(framesetter.frameTop(), top);
    ASSERT_TRUE(framesetter.textFrame().has_value());
    const TextFrame& frame = *framesetter.textFrame();
    EXPECT_EQ(frame.frame, Rect(20, top, m.width, m.height));
    ASSERT_EQ(frame.lines.size(), 1u);
    // The origin of a line is on its baseline, so it lies one ascent below the top of the frame.
    EXPECT_EQ(frame.origin(frame.lines[0]), Point(20, top + m.ascent));
    EXPECT_FALSE(frame.contentWasTruncated);
}

TEST(Framesetter, CenterVerticallyCentresTheWholeBlock)
{
    const LineMeasure m = measure(QStringLiteral("A"));
    // Two line heights with one leading between them; there is none after the last line.
    const double block = 2 * m.height + m.leading;
    const Framesetter centred
        = set({ QStringLiteral("A\nB") }, { 0, 100, 0, 1000 }, Options::centerVertically);
    EXPECT_DOUBLE_EQ(centred.frameTop(), 50 - block / 2);
    EXPECT_EQ(centred.linesCompleted(), 2);

    // Without the option only the first line is centred in the band, and the second hangs below
    // it.
    const Framesetter hanging = set({ QStringLiteral("A\nB") }, { 0, 100, 0, 1000 });
    EXPECT_DOUBLE_EQ(hanging.frameTop(), 50 - m.height / 2);
    EXPECT_EQ(hanging.linesCompleted(), 2);
}

TEST(Framesetter, LineTallerThanTheBandIsPlacedAndTheNextWaits)
{
    const LineMeasure m = measure(QStringLiteral("A"));
    // The band is 5 high and the line taller, so centring at 2.5 makes it stick out above and
    // below. The first line is placed all the same, since otherwise no text would appear, but the
    // second has to wait.
    Framesetter framesetter = set({ QStringLiteral("A\nB") }, { 0, 5, 0, 100 });
    EXPECT_EQ(framesetter.linesCompleted(), 1);
    EXPECT_FALSE(framesetter.complete());
    EXPECT_DOUBLE_EQ(framesetter.frameTop(), 2.5 - m.height / 2);

    // Starts exactly where the first band ends, so the two touch and the second line can go on
    // from there.
    framesetter.setLines({ 5, 100, 0, 100 });
    EXPECT_TRUE(framesetter.complete());
    ASSERT_TRUE(framesetter.textFrame().has_value());
    EXPECT_EQ(framesetter.textFrame()->lines.size(), 2u);
    EXPECT_FALSE(framesetter.contentWasTruncated());
}

struct AlignCase {
    const char* name;
    XAlignment xalign;
    double boxLeft; // relative to xguide, in widths of the line
};

class FramesetterAlignment : public testing::TestWithParam<AlignCase> { };

TEST_P(FramesetterAlignment, LineIsAnchoredAtTheGuideAndFitsUntouched)
{
    const LineMeasure m = measure(QStringLiteral("Label"));
    const Framesetter framesetter = set(
        { QStringLiteral("Label") }, { 0, 40, 0, 400 }, Options::truncateWithMarker, GetParam().xalign, 200);
    ASSERT_TRUE(framesetter.textFrame().has_value());
    EXPECT_FALSE(framesetter.contentWasTruncated());
    EXPECT_EQ(shownText(framesetter.lines()[0]), QStringLiteral("Label"));
    EXPECT_NEAR(framesetter.usedBounds().minX(), 200 + GetParam().boxLeft * m.width, 1e-9);
    EXPECT_NEAR(framesetter.usedBounds().width(), m.width, 1e-9);
}

// With the guide at 200 and a line of width w, the box starts at 200 for min, at 200 - w / 2 for
// center and at 200 - w for max.
INSTANTIATE_TEST_SUITE_P(Alignments, FramesetterAlignment,
    testing::Values(AlignCase { "min", XAlignment::min, 0 }, AlignCase { "center", XAlignment::center, -0.5 },
        AlignCase { "max", XAlignment::max, -1 }),
    [](const testing::TestParamInfo<AlignCase>& info) { return std::string(info.param.name); });

// Adding and subtracting half the width may round, so the fit test must not turn down a line over
// a rounding error.
TEST(Framesetter, CentredLineThatJustFitsIsNotTruncated)
{
    const LineMeasure m = measure(QStringLiteral("Label"));
    // Exactly the line's width around the guide.
    const Framesetter framesetter
        = set({ QStringLiteral("Label") }, { 0, 40, 100 - m.width / 2, 100 + m.width / 2 },
            Options::truncateWithMarker, XAlignment::center, 100);
    EXPECT_FALSE(framesetter.contentWasTruncated());
    EXPECT_EQ(shownText(framesetter.lines()[0]), QStringLiteral("Label"));
}

const QString longTitle = QStringLiteral("A rather long event title");

TEST(Framesetter, TruncationWithMarkerEndsInTheEllipsisInTheFirstRunsFont)
{
    // The two runs differ in weight, which lets the test tell whose font the marker took.
    AttributedString text = plain(QStringLiteral("Bold start "), dejaVu(12, boldTrait));
    text.append(plain(QStringLiteral("then regular text"), dejaVu(12)));
    const Framesetter framesetter({ RichText::fromAttributedString(text, false) }, XAlignment::min,
        std::nullopt, Options::truncateWithMarker, 0, { 0, 40, 0, 30 });
    ASSERT_TRUE(framesetter.textFrame().has_value());
    EXPECT_TRUE(framesetter.contentWasTruncated());
    const TextLine& line = framesetter.lines()[0];
    const AttributedString& shown = line.ctline.attributedString();
    ASSERT_TRUE(shown.string().endsWith(ellipsis));
    // The last character is the marker itself, so these are its own attributes.
    EXPECT_EQ(*shown.attributes(shown.length() - 1).get<Font>(AttributeKey::font), dejaVu(12, boldTrait));
    EXPECT_LE(line.bounds.width(), 30);
    // The box shrinks to the shortened line and is not padded to the 30 points of the band.
    EXPECT_EQ(line.bounds.width(), line.ctline.width());
}

// Without the option the typeset line keeps the whole text and only its box is cut to 30 points,
// so the line is wider than its bounds. It is still reported as truncated.
TEST(Framesetter, WithoutTheMarkerTheBoxIsClipped)
{
    const Framesetter framesetter = set({ longTitle }, { 0, 40, 0, 30 });
    ASSERT_TRUE(framesetter.textFrame().has_value());
    EXPECT_TRUE(framesetter.contentWasTruncated());
    const TextLine& line = framesetter.lines()[0];
    EXPECT_EQ(shownText(line), longTitle);
    EXPECT_DOUBLE_EQ(line.bounds.width(), 30);
    EXPECT_GT(line.ctline.width(), 30);
}

// The line ends at the guide, so its room is 100 - 60 = 40 points and not the 440 of the band.
TEST(Framesetter, RightAlignedLineIsCutToTheRoomLeftOfTheGuide)
{
    const Framesetter framesetter
        = set({ longTitle }, { 0, 40, 60, 500 }, Options::truncateWithMarker, XAlignment::max, 100);
    ASSERT_TRUE(framesetter.textFrame().has_value());
    EXPECT_TRUE(shownText(framesetter.lines()[0]).endsWith(ellipsis));
    EXPECT_NEAR(framesetter.usedBounds().maxX(), 100, 1e-9);
    EXPECT_LE(framesetter.usedBounds().width(), 40);
}

// The band itself is 100 wide and holds the guide, so it would pass the checks on a first
// rectangle. What falls short is the room from the guide onwards, 100 - 97 = 3.
TEST(Framesetter, RoomBelowTheMinimumDropsTheText)
{
    // The guide 3 points from the right edge leaves too little room.
    const Framesetter framesetter
        = set({ longTitle }, { 0, 40, 0, 100 }, Options::truncateWithMarker, XAlignment::min, 97);
    EXPECT_TRUE(framesetter.complete());
    EXPECT_TRUE(framesetter.contentWasTruncated());
    EXPECT_FALSE(framesetter.textFrame().has_value());
}

// The extra point puts the centred first line at 0.5, and a second line would end well below the
// band. So exactly one line is placed, and the rest waits.
Band oneLineBand()
{
    return { 0, measure(QStringLiteral("One")).height + 1, 0, 1000 };
}

TEST(Framesetter, FinishingWithPartOfTheFirstTextMarksTheLastLine)
{
    Framesetter marked
        = set({ QStringLiteral("One\nTwo\nThree") }, oneLineBand(), Options::truncateWithMarker);
    EXPECT_EQ(marked.linesCompleted(), 1);
    // While lines are still waiting, nothing counts as truncated; only finish decides that they
    // will not come.
    EXPECT_FALSE(marked.contentWasTruncated());
    marked.finish();
    ASSERT_TRUE(marked.textFrame().has_value());
    EXPECT_TRUE(marked.textFrame()->contentWasTruncated);
    ASSERT_EQ(marked.textFrame()->lines.size(), 1u);
    // The marker is added to the last placed line although that line itself was not cut, and the
    // frame grows by the marker's width.
    EXPECT_EQ(shownText(marked.textFrame()->lines[0].line), QStringLiteral("One") + ellipsis);
    EXPECT_NEAR(marked.textFrame()->frame.width(), measure(QStringLiteral("One") + ellipsis).width, 1e-9);

    // Without the marker option the missing line still sets the truncated flag, but the text stays
    // as it was.
    Framesetter clipped = set({ QStringLiteral("One\nTwo") }, oneLineBand());
    clipped.finish();
    ASSERT_TRUE(clipped.textFrame().has_value());
    EXPECT_TRUE(clipped.textFrame()->contentWasTruncated);
    EXPECT_EQ(shownText(clipped.textFrame()->lines[0].line), QStringLiteral("One"));
}

TEST(Framesetter, LastLineThatCannotBeMarkedInTheLastRectangleStaysAsPlaced)
{
    const Band first = oneLineBand();
    Framesetter framesetter
        = set({ QStringLiteral("One\nTwo") }, first, Options::truncateWithMarker, XAlignment::min, 50);
    // Too low for the second line, and only 3 points right of the guide.
    const Band narrow { first.maxY, first.maxY + 1, 0, 53 };
    framesetter.setLines(narrow);
    // The band touches the first one, so it becomes the previous rectangle even though it took no
    // line. The room for the marker is then 53 - 50 = 3 points, below the minimum, and "One" keeps
    // its placement without a marker.
    ASSERT_EQ(framesetter.previousRect(), narrow);
    framesetter.finish();
    ASSERT_TRUE(framesetter.textFrame().has_value());
    const TextFrame& frame = *framesetter.textFrame();
    EXPECT_TRUE(frame.contentWasTruncated);
    ASSERT_EQ(frame.lines.size(), 1u);
    EXPECT_EQ(shownText(frame.lines[0].line), QStringLiteral("One"));
    EXPECT_DOUBLE_EQ(frame.origin(frame.lines[0]).x, 50);
    EXPECT_NEAR(frame.frame.width(), measure(QStringLiteral("One")).width, 1e-9);
}

// Only missing lines of the first text count as truncation. Here that text is complete, so leaving
// out the supplemental one neither sets the flag nor adds a marker.
TEST(Framesetter, MissingSupplementalLinesAreNotMarked)
{
    Framesetter framesetter
        = set({ QStringLiteral("One"), QStringLiteral("Two") }, oneLineBand(), Options::truncateWithMarker);
    EXPECT_EQ(framesetter.linesCompleted(), 1);
    framesetter.finish();
    ASSERT_TRUE(framesetter.textFrame().has_value());
    EXPECT_FALSE(framesetter.textFrame()->contentWasTruncated);
    EXPECT_EQ(shownText(framesetter.textFrame()->lines[0].line), QStringLiteral("One"));
}

TEST(Framesetter, FurtherRectanglesMustTouchTheLastOne)
{
    const Band first = oneLineBand();
    Framesetter framesetter = set({ QStringLiteral("One\nTwo") }, first);
    ASSERT_EQ(framesetter.linesCompleted(), 1);

    // A gap of one point is enough for the rectangle to be ignored. previousRect stays too, so a
    // later rectangle is still measured against the first.
    framesetter.setLines({ first.maxY + 1, 500, 0, 1000 });
    EXPECT_EQ(framesetter.linesCompleted(), 1);
    EXPECT_EQ(framesetter.previousRect(), first);

    framesetter.setLines({ first.maxY, 500, 0, 1000 });
    EXPECT_EQ(framesetter.linesCompleted(), 2);
    EXPECT_TRUE(framesetter.complete());
}

TEST(Framesetter, FurtherRectanglesThatAreNarrowOrMissTheGuideAreIgnored)
{
    const Band first = oneLineBand();
    Framesetter framesetter = set({ QStringLiteral("One\nTwo") }, first, {}, XAlignment::min, 50);
    // This one holds the guide at 50 but is only 5 wide; the next is wide enough but starts at 60,
    // right of the guide. Both overlap the first band vertically, so a gap is not why they are
    // turned down.
    framesetter.setLines({ 0, 500, 48, 53 });
    framesetter.setLines({ 0, 500, 60, 1000 });
    EXPECT_EQ(framesetter.linesCompleted(), 1);
    EXPECT_EQ(framesetter.previousRect(), first);
    EXPECT_FALSE(framesetter.complete());
}

// A first rectangle without enough room ends the framesetter, as shown above, but a later one must
// leave it waiting. Both options are tried because a line is cut by marker in one and by clipping
// in the other.
TEST(Framesetter, FailedPlacementInALaterRectangleChangesNothing)
{
    const Band first = oneLineBand();
    for (const Options options : { Options {}, Options::truncateWithMarker }) {
        Framesetter framesetter = set({ QStringLiteral("One\nTwo") }, first, options, XAlignment::min, 50);
        // Only 3 points right of the guide: the line would get less than the minimum.
        framesetter.setLines({ first.maxY, 500, 0, 53 });
        EXPECT_EQ(framesetter.linesCompleted(), 1);
        // The failed rectangle is not remembered. Otherwise the next one could be measured against
        // the wrong neighbour.
        EXPECT_EQ(framesetter.previousRect(), first);
        EXPECT_FALSE(framesetter.complete());
        EXPECT_FALSE(framesetter.contentWasTruncated());

        // The line is still whole for a rectangle with room.
        framesetter.setLines({ first.maxY, 500, 0, 1000 });
        EXPECT_TRUE(framesetter.complete());
        EXPECT_FALSE(framesetter.contentWasTruncated());
        EXPECT_EQ(shownText(framesetter.lines()[1]), QStringLiteral("Two"));
        EXPECT_NEAR(framesetter.lines()[1].bounds.width(), measure(QStringLiteral("Two")).width, 1e-9);
    }
}

TEST(Framesetter, LineStillInThePreviousRectangleMustFitBoth)
{
    // The band ends inside the second line, so that line still reaches
    // into it and gets only the band's room.
    const LineMeasure m = measure(QStringLiteral("One"));
    // The first line is centred at top 1, so the second starts at 1 + height + leading. With
    // leading under 1 that is still above the band's end at height + 2, which the test depends on.
    ASSERT_LT(m.leading, 1);
    const Band first { 0, m.height + 2, 0, 30 };
    Framesetter framesetter
        = set({ QStringLiteral("One\n") + longTitle }, first, Options::truncateWithMarker);
    ASSERT_EQ(framesetter.linesCompleted(), 1);
    // Offers 1000 points of width, but the line also lies in the old band and must be cut to its
    // 30.
    framesetter.setLines({ first.maxY - 1, 500, 0, 1000 });
    EXPECT_TRUE(framesetter.complete());
    EXPECT_TRUE(shownText(framesetter.lines()[1]).endsWith(ellipsis));
    EXPECT_LE(framesetter.lines()[1].bounds.width(), 30);
}

TEST(Framesetter, FinishIfPassedWaitsUntilTheLastRectangleIsBehind)
{
    const Band first = oneLineBand();
    Framesetter framesetter = set({ QStringLiteral("One\nTwo") }, first);
    // At the very edge a rectangle could still follow and touch, so the framesetter stays open.
    // Half a point further down none can.
    framesetter.finishIfPassed(first.maxY);
    EXPECT_FALSE(framesetter.complete());
    framesetter.finishIfPassed(first.maxY + 0.5);
    EXPECT_TRUE(framesetter.complete());
    ASSERT_TRUE(framesetter.textFrame().has_value());
    // This rectangle touches and has room, but a finished framesetter places no more lines.
    framesetter.setLines({ first.maxY, 500, 0, 1000 });
    EXPECT_EQ(framesetter.linesCompleted(), 1);
}

TEST(Framesetter, UnboundedRoomSetsEveryLineAtItsNaturalWidth)
{
    const QString widest = QStringLiteral("A much longer line");
    const Framesetter framesetter
        = set({ QStringLiteral("Short\n") + widest + QStringLiteral("\nMid") }, { 0, infinity, 0, infinity },
            Options::truncateWithMarker | Options::centerVertically | Options::styleTags);
    EXPECT_TRUE(framesetter.complete());
    EXPECT_EQ(framesetter.linesCompleted(), 3);
    EXPECT_FALSE(framesetter.contentWasTruncated());
    EXPECT_NEAR(framesetter.usedBounds().width(), measure(widest).width, 1e-9);
    ASSERT_TRUE(framesetter.textFrame().has_value());
    // A band without a lower end has no middle, so despite centerVertically the block starts at
    // the band's top, 0.
    EXPECT_DOUBLE_EQ(framesetter.frameTop(), 0);
}

TEST(Framesetter, ManyLinesAreAllSetInOrder)
{
    QStringList texts;
    for (int i = 1; i <= 12; ++i)
        texts.append(QStringLiteral("Line %1").arg(i));
    // The first text stands in for all twelve, since the height and leading used below depend on
    // the font and not on the words.
    const LineMeasure line = measure(texts.first());
    const Framesetter framesetter = set({ texts.join(u'\n') }, { 0, infinity, 0, infinity });
    EXPECT_TRUE(framesetter.complete());
    ASSERT_EQ(framesetter.linesCompleted(), 12);
    for (qsizetype i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(shownText(framesetter.lines()[std::size_t(i)]), texts[i]);
        EXPECT_NEAR(
            framesetter.lineTopOffsets()[std::size_t(i)], double(i) * (line.height + line.leading), 1e-9);
        // The origin makes up for the distance between the line's origin and the left side of its
        // box, so the boxes line up at the guide, here 0.
        EXPECT_DOUBLE_EQ(
            framesetter.lineXOrigins()[std::size_t(i)], -framesetter.lines()[std::size_t(i)].bounds.origin.x);
    }
    ASSERT_TRUE(framesetter.textFrame().has_value());
    EXPECT_EQ(framesetter.textFrame()->lines.size(), 12u);
}

TEST(Framesetter, HorizontalExtentCoversThePlacedLinesInTheBand)
{
    const QString wide = QStringLiteral("Wide line here");
    const LineMeasure m = measure(wide);
    const Framesetter framesetter = set({ wide + QStringLiteral("\nx") }, roomy, {}, XAlignment::min, 10);
    const double top = framesetter.frameTop();
    const double secondTop = top + framesetter.lineTopOffsets()[1];

    // The range reaches one point into the second line, so both lines count and the wider one sets
    // the right edge.
    const auto both = framesetter.horizontalExtent(top, secondTop + 1);
    ASSERT_TRUE(both.has_value());
    EXPECT_DOUBLE_EQ(both->first, 10);
    EXPECT_NEAR(both->second, 10 + m.width, 1e-9);

    // Starts exactly at the lower edge of the first line. Touching is not covering, so only the
    // short second line counts.
    const auto second = framesetter.horizontalExtent(top + m.height, secondTop + 1);
    ASSERT_TRUE(second.has_value());
    EXPECT_NEAR(second->second, 10 + measure(QStringLiteral("x")).width, 1e-9);

    // Ends exactly at the top of the text. With no line in the range there is no extent, as
    // opposed to one of zero width.
    EXPECT_FALSE(framesetter.horizontalExtent(top - 20, top).has_value());
}

TEST(Framesetter, PendingFramesettersSortByLeftEdgeStablyWithEmptyOnesLast)
{
    std::vector<std::unique_ptr<Framesetter>> pending;
    auto add = [&](const QString& text, double xguide) {
        pending.push_back(std::make_unique<Framesetter>(std::vector { richText(text) }, XAlignment::min,
            DocumentElementID<Event>(text), Options {}, xguide, roomy));
    };
    // The empty text has the smallest guide, 0, yet must end up last, because it has no line and
    // so no left edge to sort by.
    add(QString(), 0);
    add(QStringLiteral("first at 50"), 50);
    add(QStringLiteral("at 10"), 10);
    add(QStringLiteral("second at 50"), 50);
    Framesetter::sortPending(pending);
    QStringList order;
    for (const auto& framesetter : pending)
        order.append(framesetter->eventID()->rawValue());
    // The identifiers equal the texts, so the empty one shows as nothing after the last bar. The
    // two at 50 keep the order in which they were added.
    EXPECT_EQ(order.join(u'|'), QStringLiteral("at 10|first at 50|second at 50|"));
}

TEST(Framesetter, LinkRunsAreUnderlinedAndTheFrameKnowsItHasLinks)
{
    const QUrl url(QStringLiteral("https://example.org/"));
    const Framesetter framesetter(
        { test::linkedText(QStringLiteral("see "), QStringLiteral("site"), QStringLiteral(" now"), url) },
        XAlignment::min, std::nullopt, Options {}, 0, roomy);
    // In "see site now" character 0 lies before the link, 5 inside "site" and 9 in "now". The
    // lookup gives a null pointer for an attribute that is not set, so the middle one is checked
    // before it is read.
    const AttributedString& shown = framesetter.lines()[0].ctline.attributedString();
    EXPECT_EQ(shown.attributes(0).get<qint64>(AttributeKey::underlineStyle), nullptr);
    ASSERT_NE(shown.attributes(5).get<qint64>(AttributeKey::underlineStyle), nullptr);
    EXPECT_EQ(*shown.attributes(5).get<qint64>(AttributeKey::underlineStyle), 1);
    EXPECT_EQ(shown.attributes(9).get<qint64>(AttributeKey::underlineStyle), nullptr);
    ASSERT_TRUE(framesetter.textFrame().has_value());
    EXPECT_TRUE(framesetter.textFrame()->containsAnyHyperlinks);
    EXPECT_TRUE(framesetter.sourceLines()[0].containsAnyHyperlinks());
}

class TagStylerProbe : public testing::Test {
protected:
    // The previous styler is saved first and given back in TearDown. Without that, the installed
    // function would go on pointing to a fixture that no longer exists.
    void SetUp() override
    {
        previous = installedLayoutTagStyler();
        // Records the alpha of each call and colours the whole text, tags or not, so a line that
        // went through the styler can be told from one that did not.
        setLayoutTagStyler([this](AttributedString& text, double alpha) {
            alphas.push_back(alpha);
            text.addAttribute(AttributeKey::foregroundColor, QColor(0, 0, 255, 178), text.wholeRange());
        });
    }
    void TearDown() override { setLayoutTagStyler(previous); }

    LayoutTagStyler previous;
    std::vector<double> alphas;
};

TEST_F(TagStylerProbe, StyleTagsColoursEveryLineAtSevenTenths)
{
    const Framesetter styled = set({ QStringLiteral("#one\n#two") }, roomy, Options::styleTags);
    // One entry per line, so the styler runs once for each of the two lines and gets 0.7 both
    // times.
    EXPECT_EQ(alphas, (std::vector { 0.7, 0.7 }));
    EXPECT_NE(
        styled.lines()[1].ctline.attributedString().attributes(0).get<QColor>(AttributeKey::foregroundColor),
        nullptr);
    // The source keeps the text as given, for the marker to be added later.
    EXPECT_EQ(styled.sourceLines()[1].attributedStringUsingCGFillColor().attributes(0).get<QColor>(
                  AttributeKey::foregroundColor),
        nullptr);

    // Cleared so that the count starts again: without the option the styler must not be called at
    // all.
    alphas.clear();
    set({ QStringLiteral("#one") }, roomy);
    EXPECT_TRUE(alphas.empty());
}

TEST(TruncationMarkerFactory, MarkerIsAnEllipsisInTheFirstRunsFontDrawnInTheContextColour)
{
    AttributedString text = plain(QStringLiteral("Big"), dejaVu(20, italicTrait));
    text.append(plain(QStringLiteral(" small"), dejaVu(9)));
    const AttributedString marker
        = TruncationMarkerFactory::shared().marker(RichText::fromAttributedString(text, false));
    // Compared as a whole, so a further attribute carried over from the text would fail as well.
    // The marker has the font of the large first run and takes its colour from the drawing
    // context.
    EXPECT_EQ(marker,
        AttributedString(ellipsis,
            AttributeDictionary { { AttributeKey::font, dejaVu(20, italicTrait) },
                { AttributeKey::foregroundColorFromContext, true } }));

    // A text without a font still gets a marker, set in the system font.
    const AttributedString fallback = TruncationMarkerFactory::shared().marker(
        RichText::fromAttributedString(AttributedString(QStringLiteral("no font")), false));
    EXPECT_EQ(*fallback.attributes(0).get<Font>(AttributeKey::font), Font::systemFont(0));
}

// The factory is shared, so markers from other tests may already be in it; the loop has to run
// past the limit whatever it starts with. Raising cacheLimit above 150 would call for more sizes
// here. Every answer must still have the font that was asked for, also once the cache is full.
TEST(TruncationMarkerFactory, KeepsAtMostAHundredMarkers)
{
    TruncationMarkerFactory& factory = TruncationMarkerFactory::shared();
    for (int size = 1; size <= 150; ++size) {
        const AttributedString marker = factory.marker(richText(QStringLiteral("x"), dejaVu(size)));
        EXPECT_EQ(*marker.attributes(0).get<Font>(AttributeKey::font), dejaVu(size));
    }
    EXPECT_EQ(factory.cachedCount(), TruncationMarkerFactory::cacheLimit);
}

// A label set again with its memo must come out as if set anew, whichever
// way its lines were kept, and the second setting must find every line.
struct MemoCase {
    const char* name;
    std::vector<RichText> sources;
    Options options;
    Band rect = roomy;
};

// Uses WithParamInterface and not TestWithParam, because the probe already derives from
// testing::Test and a second such base would be ambiguous. The probe gives the styled case a known
// styler.
class FramesetterMemo : public testing::WithParamInterface<MemoCase>, public TagStylerProbe { };

TEST_P(FramesetterMemo, SettingAgainFindsEveryLineAndMatchesSettingAnew)
{
    const MemoCase& c = GetParam();
    // Runs a label from construction to its finished frame, so truncation done by finish is
    // covered too. A null memo means that every line is set anew.
    const auto setWith = [&](std::shared_ptr<TextLineMemo> memo) {
        Framesetter framesetter(
            c.sources, XAlignment::min, std::nullopt, c.options, 0, c.rect, std::move(memo));
        framesetter.finish();
        return framesetter.takeTextFrame();
    };
    // The first run fills the memo, the second reads from it, and the third works without it as
    // the reference.
    const auto memo = std::make_shared<TextLineMemo>();
    const std::optional<TextFrame> first = setWith(memo);
    const std::size_t kept = memo->count();
    const std::optional<TextFrame> again = setWith(memo);
    const std::optional<TextFrame> anew = setWith(nullptr);

    ASSERT_TRUE(anew.has_value());
    EXPECT_EQ(first, anew);
    EXPECT_EQ(again, anew);
    EXPECT_GT(kept, 0u);
    // An unchanged count shows that the second run found its lines: a miss would have added
    // another entry.
    EXPECT_EQ(memo->count(), kept);
}

// The last two cases bring in the marker: a width of 60 points for lines that are too long, and a
// height of 16 for a first text that loses its later lines.
INSTANTIATE_TEST_SUITE_P(Labels, FramesetterMemo,
    testing::Values(MemoCase { "title", { richText(QStringLiteral("Title")) }, {} },
        MemoCase { "title_and_date",
            { richText(QStringLiteral("Title")), richText(QStringLiteral("1 May 2020")) }, {} },
        MemoCase { "paragraphs", { richText(QStringLiteral("First\nSecond\nThird\nFourth")) }, {} },
        MemoCase { "one_paragraph_and_a_trailing_break", { richText(QStringLiteral("Title\n")) }, {} },
        MemoCase { "empty_paragraphs_and_single_texts",
            { richText(QString()), richText(QStringLiteral("First\nSecond")),
                richText(QStringLiteral("Date")) },
            {} },
        MemoCase { "styled_tags",
            { richText(QStringLiteral("see #tag")), richText(QStringLiteral("#other")) },
            Options::styleTags },
        MemoCase { "link",
            { test::linkedText(QStringLiteral("at "), QStringLiteral("site"), QStringLiteral(" here"),
                QUrl(QStringLiteral("https://example.com"))) },
            {} },
        MemoCase { "truncated",
            { richText(longTitle), richText(QStringLiteral("Another long line of text")) },
            Options::truncateWithMarker, { 0, 1000, 0, 60 } },
        MemoCase { "first_text_cut_short", { richText(QStringLiteral("One\nTwo\nThree")) },
            Options::truncateWithMarker, { 0, 16, 0, 1000 } }),
    [](const testing::TestParamInfo<MemoCase>& info) { return std::string(info.param.name); });

// Styling tags changes the set text, so the styled and the plain line of one
// source are different lines; one memo serves both settings in either order.
TEST_F(TagStylerProbe, MemoKeepsTheStyledAndThePlainLinesOfOneTextApart)
{
    const std::vector<RichText> sources { richText(QStringLiteral("see #tag")) };
    // Returns a copy of the first line, since the framesetter it came from ends with the call.
    const auto lineOf = [&](Options options, std::shared_ptr<TextLineMemo> memo) {
        const Framesetter framesetter(
            sources, XAlignment::min, std::nullopt, options, 0, roomy, std::move(memo));
        return framesetter.lines().at(0);
    };
    const TextLine styled = lineOf(Options::styleTags, nullptr);
    const TextLine unstyled = lineOf({}, nullptr);
    // If the styler changed nothing, the checks below would pass even with the two lines mixed up,
    // so the test stops here.
    ASSERT_NE(styled, unstyled);
    for (const bool styledFirst : { true, false }) {
        SCOPED_TRACE(styledFirst ? "styled first" : "plain first");
        // A new memo for each order, so that the first request always meets an empty one.
        const auto memo = std::make_shared<TextLineMemo>();
        lineOf(styledFirst ? Options::styleTags : Options {}, memo);
        EXPECT_EQ(lineOf(Options::styleTags, memo), styled);
        EXPECT_EQ(lineOf({}, memo), unstyled);
        // Asked once more after the plain line, to show that the plain one did not take the styled
        // one's place.
        EXPECT_EQ(lineOf(Options::styleTags, memo), styled);
    }
}

// A title edited over and over fills the memo, which starts over rather than
// growing, and still gives the lines of the text it is asked for.
TEST(FramesetterMemo, FullMemoStartsOverAndStillAnswers)
{
    const auto memo = std::make_shared<TextLineMemo>();
    for (int i = 0; i < 3 * int(TextLineMemo::limit); ++i) {
        // The number makes the first line new in each round while "line" repeats, so at least one
        // entry is added per round and three times the limit is enough to fill the memo more than
        // once.
        const std::vector<RichText> sources { richText(QStringLiteral("Title %1\nline").arg(i)) };
        const Framesetter framesetter(sources, XAlignment::min, std::nullopt, {}, 0, roomy, memo);
        EXPECT_LE(memo->count(), TextLineMemo::limit);
        // Checked in every round, so the rounds in which the memo starts over are covered as well.
        EXPECT_EQ(shownText(framesetter.lines().at(0)), QStringLiteral("Title %1").arg(i));
    }
}

} // namespace VELLUMARK_FILE_SCOPE
} // namespace vellumark
