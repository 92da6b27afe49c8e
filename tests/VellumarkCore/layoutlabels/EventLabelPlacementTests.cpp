/*
 * Checks how event labels share a row: where each one starts and ends, what blocks it, and what
 * becomes of a label that does not fit. Most placement tests build a Row, place its labels
 * together and look at one finished frame. Others drive layoutTrackRow() over successive rows with
 * one TrackRowPassState, which carries unfinished labels onward. The remaining tests check that
 * RowLabelPlacer can be reused and that finished frames reach their events. A label is a
 * Framesetter, open while it still has lines to set, and complete once they are set or it has been
 * finished short.
 */
#include "VellumarkCore/layoutgeometry/EventLayoutFixture.h"

#include <VellumarkCore/layout/geometry/EventGeometry.h>
#include <VellumarkCore/layout/labels/EventLabelPlacement.h>

#include <gtest/gtest.h>

#include <ostream>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using test::EventLayoutFixture;

const QString longTitle = QStringLiteral("A title that runs on well past any room it is given here");

struct Row {
    EventLayoutFixture f;
    QList<PositionedEvent> events;

    // An event at x ... x + width on the row at y 0, with the positioning.
    const PositionedEvent& add(const QString& id, bool isPoint, double x, double width,
        EventTitlePositioning positioning, const QString& title)
    {
        // The position reaches the event through this cache alone, so it has to be filled before
        // makePositionedEvent() runs. A span's box is inset by 2 at both ends: x 100 with width
        // 300 gives 102 to 398. A point's box is 23 wide and centred on x, whatever the width.
        f.cacheExtent(id, x, width);
        EventStyle style;
        style.titlePositioning = positioning;
        style.pointShapeKey = PointIconID::system(QStringLiteral("no-such-shape"));
        const PositionableEvent event = isPoint ? test::pointAt(id, title) : test::spanAt(id, title);
        events.append(makePositionedEvent(f.context, 0, event, style, std::nullopt));
        // Refers into the list, so a later add() may leave it dangling.
        return events.last();
    }

    qsizetype indexOf(const QString& id) const
    {
        for (qsizetype i = 0; i < events.size(); ++i) {
            if (events.at(i).positionableEvent.id.rawValue() == id)
                return i;
        }
        // Callers use the result directly as an index, so the id has to be in the row.
        return -1;
    }

    // Places the row's labels and hands back the frame of the event's label.
    std::optional<TextFrame> frameOf(const QString& id)
    {
        // Framesetters are parallel to the events, with a null entry for an event without a label.
        // The whole row is placed anew at each call, so events added in between are taken into
        // account.
        const TrackLabels labels = placeTrackLabels(f.context, events);
        const std::shared_ptr<Framesetter>& framesetter = labels.framesetters.at(indexOf(id));
        if (!framesetter)
            return std::nullopt;
        // A label that did not fit is still open at this point, waiting for another row. Finishing
        // it settles the frame with what was set so far.
        framesetter->finish();
        return framesetter->textFrame();
    }
};

constexpr auto after = EventTitlePositioning::afterGraphic;

TEST(LabelPlacement, PointLabelsEndAtTheNextEventAndStartAfterTheirOwn)
{
    Row row;
    // Boxes 88.5 ... 111.5 and 188.5 ... 211.5; gaps of 6.
    row.add(QStringLiteral("E1"), true, 100, 50, after, longTitle);
    row.add(QStringLiteral("E2"), true, 200, 50, after, longTitle);
    const std::optional<TextFrame> first = row.frameOf(QStringLiteral("E1"));
    const std::optional<TextFrame> second = row.frameOf(QStringLiteral("E2"));
    ASSERT_TRUE(first && second);
    // The point's box ends at 111.5 and the gap of 6 leads to 117.5. The lower bound of 170 on the
    // right edge shows that the label uses its room and does not merely stay clear of the next
    // event.
    EXPECT_NEAR(first->frame.minX(), 117.5, 1.0);
    EXPECT_LE(first->frame.maxX(), 188.5);
    EXPECT_GT(first->frame.maxX(), 170.0);
    EXPECT_TRUE(first->contentWasTruncated);
    EXPECT_NEAR(second->frame.minX(), 217.5, 1.0);
}

TEST(LabelPlacement, InsideLabelThatFitsStaysInsideTheSpan)
{
    Row row;
    // Box 102 ... 398: inside-left room 106 ... 396.
    row.add(
        QStringLiteral("E1"), false, 100, 300, EventTitlePositioning::insideLeft, QStringLiteral("Short"));
    const std::optional<TextFrame> frame = row.frameOf(QStringLiteral("E1"));
    ASSERT_TRUE(frame);
    EXPECT_FALSE(frame->contentWasTruncated);
    EXPECT_NEAR(frame->frame.minX(), 106, 1.0);
    EXPECT_LE(frame->frame.maxX(), 396);
}

TEST(LabelPlacement, InsideLabelThatDoesNotFitRunsOnToTheNextBand)
{
    Row row;
    // Box 102 ... 150; the next event's square starts at 288.5.
    row.add(QStringLiteral("E1"), false, 100, 52, EventTitlePositioning::insideLeft, longTitle);
    // The hidden title leaves this event without a label of its own, but its graphic still limits
    // the label before it.
    row.add(QStringLiteral("E2"), true, 300, 50, EventTitlePositioning::hidden, QStringLiteral("B"));
    const std::optional<TextFrame> frame = row.frameOf(QStringLiteral("E1"));
    ASSERT_TRUE(frame);
    EXPECT_NEAR(frame->frame.minX(), 106, 1.0);
    // Past 150 the text has left its span: a title too long for the inside is not cut at the
    // span's edge.
    EXPECT_GT(frame->frame.maxX(), 150);
    EXPECT_LE(frame->frame.maxX(), 288.5);
}

struct CentredCase {
    const char* name;
    double neighbourBoxX;
    // The right edge has to come within 3 points below this limit, so a label that stops too early
    // fails as well.
    double expectedLimit;
};

void PrintTo(const CentredCase& c, std::ostream* os)
{
    *os << c.name;
}

class CentredLabel : public testing::TestWithParam<CentredCase> { };

// Box 102 ... 198, inner right edge 196; the neighbour's box starts 3 or 6 points further.
TEST_P(CentredLabel, SpreadsUnlessABandIsWithinFivePoints)
{
    Row row;
    row.add(QStringLiteral("E1"), false, 100, 100, EventTitlePositioning::insideCentered, longTitle);
    // The box starts 2 points after the cached position, hence the subtraction.
    row.add(QStringLiteral("E2"), false, GetParam().neighbourBoxX - 2, 100, EventTitlePositioning::hidden,
        QStringLiteral("B"));
    const std::optional<TextFrame> frame = row.frameOf(QStringLiteral("E1"));
    ASSERT_TRUE(frame);
    EXPECT_LE(frame->frame.maxX(), GetParam().expectedLimit);
    EXPECT_GT(frame->frame.maxX(), GetParam().expectedLimit - 3);
}

// Distances are measured from the inner edge 196. A box at 199 is 3 away and keeps the label
// inside, up to 196. One at 202 is 6 away, and the label may run over its own span's edge at 198
// up to that box.
INSTANTIATE_TEST_SUITE_P(LabelPlacement, CentredLabel,
    testing::Values(CentredCase { "band_3_points_away_confines", 199, 196 },
        CentredCase { "band_6_points_away_lets_spread", 202, 202 }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LabelPlacement, BeforeLabelsEndLeftOfTheGraphic)
{
    Row row;
    row.add(QStringLiteral("E1"), false, 100, 100, EventTitlePositioning::beforeGraphic,
        QStringLiteral("Before"));
    const std::optional<TextFrame> frame = row.frameOf(QStringLiteral("E1"));
    ASSERT_TRUE(frame);
    // The box starts at 102, and the gap of 6 puts the label's end at 96.
    EXPECT_NEAR(frame->frame.maxX(), 96, 1.0);
    EXPECT_LE(frame->frame.maxX(), 96);
}

TEST(LabelPlacement, InsideRightLabelsEndAtTheInnerRightEdge)
{
    Row row;
    row.add(
        QStringLiteral("E1"), false, 100, 300, EventTitlePositioning::insideRight, QStringLiteral("Right"));
    const std::optional<TextFrame> frame = row.frameOf(QStringLiteral("E1"));
    ASSERT_TRUE(frame);
    // Four points in from the box's right edge at 398.
    EXPECT_NEAR(frame->frame.maxX(), 394, 1.0);
    EXPECT_LE(frame->frame.maxX(), 394);
}

TEST(LabelPlacement, UntitledEventHasNoLabelButBlocksOthers)
{
    Row row;
    row.add(QStringLiteral("E0"), true, 0, 50, after, longTitle);
    row.add(QStringLiteral("E1"), true, 100, 50, after, QString());
    const TrackLabels labels = placeTrackLabels(row.f.context, row.events);
    EXPECT_FALSE(labels.framesetters.at(row.indexOf(QStringLiteral("E1"))));
    const std::optional<TextFrame> frame = row.frameOf(QStringLiteral("E0"));
    ASSERT_TRUE(frame);
    // The untitled point at 100 still occupies 88.5 to 111.5, so the label before it stops there.
    EXPECT_LE(frame->frame.maxX(), 88.5);
}

TEST(LabelPlacement, AnchorInsideAnotherBandGetsNoFrameAndIsTruncated)
{
    EventLayoutFixture f;
    // E1's label would start at 117.5, inside E2's bar 112 ... 298.
    f.cacheExtent(QStringLiteral("E1"), 100, 50);
    f.cacheExtent(QStringLiteral("E2"), 110, 190);
    EventStyle pointStyle;
    pointStyle.titlePositioning = after;
    pointStyle.pointShapeKey = PointIconID::system(QStringLiteral("no-such-shape"));
    f.setEventStyle(QStringLiteral("E1"), pointStyle);
    PositionedTrack track;
    track.yrange = { 0, 38 };
    track.events = { test::pointAt(QStringLiteral("E1"), longTitle), test::spanAt(QStringLiteral("E2")) };
    TrackRowPassState pass;
    // Goes through the whole row layout, since the outcome is recorded on the event and in the
    // pass: truncated, without a frame, and not left pending for a later row.
    layoutTrackRow(f.context, pass, track, std::nullopt);
    const PositionedEvent* placed = f.positionedEvents.find(DocumentElementID<Event>(QStringLiteral("E1")));
    ASSERT_TRUE(placed);
    EXPECT_FALSE(placed->textFrame.has_value());
    EXPECT_TRUE(placed->textWasTruncated);
    EXPECT_TRUE(pass.pendingFramesetters.isEmpty());
}

class PendingLabel : public testing::TestWithParam<bool> { };

// Four lines beside a point: the row does not hold them all; the next row takes the rest
// when it is free at the label's anchor, else the label is finished short.
TEST_P(PendingLabel, ContinuesIntoNextRowOnlyWhereThereIsRoom)
{
    const bool nextRowFree = GetParam();
    EventLayoutFixture f;
    f.cacheExtent(QStringLiteral("E1"), 100, 50);
    f.cacheExtent(QStringLiteral("E2"), 0, 500);
    EventStyle pointStyle;
    pointStyle.titlePositioning = after;
    f.setEventStyle(QStringLiteral("E1"), pointStyle);
    TrackRowPassState pass;
    // Half the distance between rows: the first ends at 38 and the second starts at 44.5, which is
    // 6.5, or twice 3.25.
    pass.halfGap = 3.25;

    PositionedTrack first;
    first.yrange = { 0, 38 };
    first.events = { test::pointAt(QStringLiteral("E1"), QStringLiteral("One\nTwo\nThree\nFour")) };
    layoutTrackRow(f.context, pass, first, std::nullopt);
    const DocumentElementID<Event> id(QStringLiteral("E1"));
    // After the first row the label is held by the pass and not yet by its event, so the event has
    // no frame so far.
    ASSERT_EQ(pass.pendingFramesetters.size(), 1);
    EXPECT_FALSE(f.positionedEvents.find(id)->textFrame.has_value());

    PositionedTrack second;
    second.yrange = { 44.5, 82.5 };
    if (!nextRowFree)
        second.events = { test::spanAt(QStringLiteral("E2")) };
    // The same pass has to be handed on, because it holds the open label. E2's span from 0 to 500
    // covers the label's anchor if the row is not free.
    layoutTrackRow(f.context, pass, second, std::nullopt);
    EXPECT_TRUE(pass.pendingFramesetters.isEmpty());
    const PositionedEvent* placed = f.positionedEvents.find(id);
    ASSERT_TRUE(placed->textFrame.has_value());
    EXPECT_EQ(placed->textFrame->lines.size() == 4, nextRowFree);
    EXPECT_EQ(placed->textWasTruncated, !nextRowFree);
    // The frame was added to the content after its own row was done, so the union has to take it
    // in at this later point.
    EXPECT_TRUE(pass.contentUnion.contains(placed->textFrame->frame));
}

INSTANTIATE_TEST_SUITE_P(LabelPlacement, PendingLabel, testing::Bool(),
    [](const auto& info) { return std::string(info.param ? "next_row_free" : "next_row_blocked"); });

// A row of every kind of label: beside points, inside spans that hold it
// or not, centred, and before a graphic.
void addMixedRow(Row& row)
{
    row.add(QStringLiteral("E1"), true, 100, 50, after, longTitle);
    row.add(QStringLiteral("E2"), false, 150, 52, EventTitlePositioning::insideLeft, longTitle);
    row.add(
        QStringLiteral("E3"), false, 300, 100, EventTitlePositioning::insideCentered, QStringLiteral("Mid"));
    row.add(
        QStringLiteral("E4"), true, 500, 50, EventTitlePositioning::beforeGraphic, QStringLiteral("Before"));
}

// Fewer events, other titles, where the mixed row has its first ones.
void addShortRow(Row& row)
{
    // Two events where the mixed row has four, and other kinds of label at the same indexes, so
    // that anything left over from the longer row would show.
    row.add(QStringLiteral("F1"), false, 0, 300, EventTitlePositioning::insideRight, QStringLiteral("Right"));
    row.add(QStringLiteral("F2"), true, 320, 50, after, QStringLiteral("Second\nline"));
}

// Places the row with `placer` and with a new placer; they must agree.
void expectPlacedAsByANewPlacer(RowLabelPlacer& placer, Row& row, const char* step)
{
    SCOPED_TRACE(step);
    // The reference result: it has no earlier row that could influence it.
    RowLabelPlacer fresh;
    fresh.place(row.f.context, row.events);
    placer.place(row.f.context, row.events);
    EXPECT_EQ(placer.bands(), fresh.bands());
    // Equal sizes are asserted because the loop indexes both lists by the same number.
    ASSERT_EQ(placer.framesetters().size(), fresh.framesetters().size());
    for (std::size_t i = 0; i < fresh.framesetters().size(); ++i) {
        const std::shared_ptr<Framesetter>& reused = placer.framesetters()[i];
        const std::shared_ptr<Framesetter>& expected = fresh.framesetters()[i];
        // Both must have a label or both must lack one; otherwise the checks below would
        // dereference a null pointer.
        ASSERT_EQ(bool(reused), bool(expected)) << "event " << i;
        if (!expected)
            continue;
        EXPECT_EQ(reused->usedBounds(), expected->usedBounds()) << "event " << i;
        EXPECT_EQ(reused->complete(), expected->complete()) << "event " << i;
        EXPECT_EQ(reused->textFrame(), expected->textFrame()) << "event " << i;
    }
}

// A placer kept from row to row must not carry anything of one row into the next.
TEST(RowLabelPlacer, PlacesEachRowAsANewPlacerDoes)
{
    Row mixed;
    addMixedRow(mixed);
    Row shorter;
    addShortRow(shorter);
    RowLabelPlacer placer;
    // From four events to two and back to four, so the placer has to shrink and then grow again.
    // Clearing must empty both lists and leave the placer usable.
    expectPlacedAsByANewPlacer(placer, mixed, "mixed row");
    expectPlacedAsByANewPlacer(placer, shorter, "shorter row after it");
    expectPlacedAsByANewPlacer(placer, mixed, "mixed row again");
    placer.clear();
    EXPECT_TRUE(placer.framesetters().empty());
    EXPECT_TRUE(placer.bands().empty());
    expectPlacedAsByANewPlacer(placer, shorter, "shorter row after clearing");
}

TEST(RowLabelPlacer, BandsAreThoseOfTheRowsExclusions)
{
    Row row;
    addMixedRow(row);
    RowLabelPlacer placer;
    placer.place(row.f.context, row.events);
    const TrackLabels labels = placeTrackLabels(row.f.context, row.events);
    ASSERT_EQ(qsizetype(placer.bands().size()), labels.exclusions.size());
    for (std::size_t i = 0; i < placer.bands().size(); ++i) {
        const RowLabelPlacer::Band& band = placer.bands()[i];
        // A band names its owner by index in the row, an exclusion by event id, so the index is
        // translated before comparing.
        const TextExclusion expected { row.events.at(band.owner).positionableEvent.id, band.minX, band.maxX };
        EXPECT_EQ(labels.exclusions.at(qsizetype(i)), expected) << "band " << i;
    }
    // Points, labels, then the spans.
    EXPECT_EQ(placer.bands().back(), (RowLabelPlacer::Band { 302, 398, 2 }));
}

struct FinishedFrameCase {
    const char* name;
    QString title;
    // The four numbers are the top and bottom, then the left and right: { 0, 30, 18, 22 } is 30
    // high and 4 wide, around the anchor at 20.
    Framesetter::Rect room;
    bool hasFrame;
};

void PrintTo(const FinishedFrameCase& c, std::ostream* os)
{
    *os << c.name;
}

class FinishedFrame : public testing::TestWithParam<FinishedFrameCase> { };

// Taking the frame out of a finished framesetter gives the event what copying it gives.
TEST_P(FinishedFrame, TakenAsCopied)
{
    const FinishedFrameCase& c = GetParam();
    PositionedEvent event;
    event.positionableEvent = test::pointAt(QStringLiteral("E1"));
    event.timeBounds = Rect(0, 0, 10, 10);
    const std::vector<RichText> lines { test::richText(c.title) };
    Framesetter framesetter(lines, Framesetter::XAlignment::min, event.positionableEvent.id,
        Framesetter::Options::truncateWithMarker, 20, c.room);
    framesetter.finish();

    // Starts as a small rectangle away from the label, so that both ways of applying the frame
    // have to extend it and cannot simply overwrite it.
    const Rect content(-5, -5, 1, 1);
    PositionedEvent copied = event;
    Rect copiedContent = content;
    // Copying comes first, because taking may leave the framesetter without its frame.
    applyFinishedLabelFrame(copied, framesetter, copiedContent);
    PositionedEvent taken = event;
    Rect takenContent = content;
    takeFinishedLabelFrame(taken, framesetter, takenContent);

    EXPECT_EQ(copied.textFrame.has_value(), c.hasFrame);
    EXPECT_EQ(taken.textFrame, copied.textFrame);
    EXPECT_EQ(taken.textWasTruncated, copied.textWasTruncated);
    EXPECT_EQ(takenContent, copiedContent);
}

// In the narrow case even a finished label has no frame. Copying and taking still have to agree on
// the truncation flag and on the content rectangle.
INSTANTIATE_TEST_SUITE_P(FinishedLabels, FinishedFrame,
    testing::Values(FinishedFrameCase { "set_whole", QStringLiteral("Label"), { 0, 30, 20, 400 }, true },
        FinishedFrameCase { "truncated", longTitle, { 0, 30, 20, 80 }, true },
        FinishedFrameCase { "too_narrow_for_a_frame", QStringLiteral("Label"), { 0, 30, 18, 22 }, false }),
    [](const auto& info) { return std::string(info.param.name); });

// An open label anchored at x 100 whose first band held only its first line.
std::shared_ptr<Framesetter> openLabelAt100()
{
    // The room is 20 high, enough for the first of the three lines; it runs from 90 to 400 across,
    // around the anchor.
    const std::vector<RichText> lines { test::richText(QStringLiteral("One\nTwo\nThree")) };
    auto framesetter = std::make_shared<Framesetter>(lines, Framesetter::XAlignment::min,
        DocumentElementID<Event>(QStringLiteral("E1")), Framesetter::Options::truncateWithMarker, 100,
        Framesetter::Rect { 0, 20, 90, 400 });
    // EXPECT and not ASSERT, since GoogleTest's fatal assertions cannot be used in a function that
    // returns a value.
    EXPECT_FALSE(framesetter->complete());
    return framesetter;
}

TEST(PendingLabels, OfferedTheRowsRoomAroundTheirAnchor)
{
    QList<std::shared_ptr<Framesetter>> pending { openLabelAt100() };
    // Overlapping and not in order of x on purpose. The nearest edge left of the anchor is 80,
    // from B, and the nearest on the right is 120, from D, although C is listed before it.
    const QList<TextExclusion> exclusions { { DocumentElementID<Event>(QStringLiteral("A")), 0, 50 },
        { DocumentElementID<Event>(QStringLiteral("B")), 20, 80 },
        { DocumentElementID<Event>(QStringLiteral("C")), 150, 200 },
        { DocumentElementID<Event>(QStringLiteral("D")), 120, 300 } };
    continuePendingLabels(pending, exclusions, 60);
    // The remaining lines were set in the 20 points from 100 to 120, shortened to them;
    // without the bands they fit whole.
    ASSERT_TRUE(pending.first()->complete());
    ASSERT_TRUE(pending.first()->textFrame().has_value());
    const TextFrame& frame = *pending.first()->textFrame();
    ASSERT_EQ(frame.lines.size(), 3u);
    EXPECT_TRUE(frame.contentWasTruncated);

    // A fresh label, because continuing the first one changed it. It shows that the bands caused
    // the truncation.
    QList<std::shared_ptr<Framesetter>> free { openLabelAt100() };
    continuePendingLabels(free, {}, 60);
    ASSERT_TRUE(free.first()->textFrame().has_value());
    EXPECT_FALSE(free.first()->textFrame()->contentWasTruncated);
}

TEST(PendingLabels, FinishedWhenABandCoversTheAnchor)
{
    QList<std::shared_ptr<Framesetter>> pending { openLabelAt100() };
    // The band from 90 to 110 contains the anchor at 100, so the row offers no room. The label is
    // closed with what it has and not kept waiting for a further row.
    continuePendingLabels(pending, { { DocumentElementID<Event>(QStringLiteral("A")), 90, 110 } }, 60);
    ASSERT_TRUE(pending.first()->complete());
    ASSERT_TRUE(pending.first()->textFrame().has_value());
    EXPECT_TRUE(pending.first()->textFrame()->contentWasTruncated);
}

TEST(FinishedLabels, FramesMoveIntoTheirEventsOnce)
{
    EventLayoutFixture f;
    PositionedEvent event;
    event.positionableEvent = test::pointAt(QStringLiteral("E1"));
    event.timeBounds = Rect(0, 0, 10, 10);
    f.positionedEvents.insertOrAssign(event);

    const std::vector<RichText> lines { test::richText(QStringLiteral("Label")) };
    const DocumentElementID<Event> id(QStringLiteral("E1"));
    auto done = std::make_shared<Framesetter>(lines, Framesetter::XAlignment::min, id,
        Framesetter::Options::truncateWithMarker, 20, Framesetter::Rect { 0, 30, 20, 400 });
    const std::vector<RichText> threeLines { test::richText(QStringLiteral("One")),
        test::richText(QStringLiteral("Two")), test::richText(QStringLiteral("Three")) };
    // Three lines in a room 20 high leave this label open, so it has to remain in the pending
    // list.
    auto open = std::make_shared<Framesetter>(threeLines, Framesetter::XAlignment::min,
        DocumentElementID<Event>(QStringLiteral("E9")), Framesetter::Options::truncateWithMarker, 20,
        Framesetter::Rect { 0, 20, 20, 400 });
    // Complete but without an event id. It is removed from the pending list although there is no
    // event to give its frame to.
    auto anonymous = std::make_shared<Framesetter>(lines, Framesetter::XAlignment::min, std::nullopt,
        Framesetter::Options::truncateWithMarker, 20, Framesetter::Rect { 0, 30, 20, 400 });
    ASSERT_TRUE(done->complete());
    ASSERT_FALSE(open->complete());
    QList<std::shared_ptr<Framesetter>> pending { done, open, anonymous };
    Rect content = Rect::null();

    applyFinishedLabelFrames(f.positionedEvents, pending, content);

    EXPECT_EQ(pending, (QList<std::shared_ptr<Framesetter>> { open }));
    const PositionedEvent* placed = f.positionedEvents.find(id);
    ASSERT_TRUE(placed->textFrame.has_value());
    // The content started as the null rectangle, so its union with the label is the label's frame.
    // The framesetter must still hold that frame after the call for this comparison to work.
    EXPECT_EQ(content, done->textFrame()->frame);
    // The event's own bounds for intersection now cover its box and its label together.
    EXPECT_EQ(placed->intersectionBounds(), Rect(0, 0, 10, 10).unionWith(content));
}

} // namespace
} // namespace vellumark
