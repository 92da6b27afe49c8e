/*
 * Checks playback over a laid-out timeline: which events a range yields, in what order they are
 * heard, and how ticks, jumps, stops and clients affect that. A call to play() collects the events
 * of its range and reports "started"; the first tick emits what lies at or before the start, and
 * later ticks move the playhead and emit what it passes until the stop is reached. A recording
 * client notes calls and events, which describe() turns into strings such as "started s6". The
 * last part tests sortPlayerEvents() alone, on events made by hand with chosen x values.
 */
#include "VellumarkCore/player/PlayerTestSupport.h"
#include "support/CaseNames.h"

#include <VellumarkCore/player/TimelinePlayer.h>

#include <gtest/gtest.h>

namespace vellumark::test {
namespace VELLUMARK_FILE_SCOPE {

// A point on the 5th, spans from the 3rd to the 8th (begun before a start on
// the 4th), from the 6th past the 15th, and from the 25th; a point on the 20th.
const QList<EventSpec> mixedEvents {
    { "p5", "", 5, 5 },
    { "s3", "", 3, 8 },
    { "s6", "", 6, 18 },
    { "s25", "", 25, 27 },
    { "p20", "", 20, 20 },
};

// The members depend on their order: the player is built from the layout, and the constructor then
// adds the client. The player refers to its clients weakly, so the client member here is what
// keeps the recorder alive during a test.
struct PlayerTest : testing::Test {
    std::shared_ptr<Layout> layout = laidOutEvents(mixedEvents);
    std::shared_ptr<TimelinePlayer> player
        = std::make_shared<TimelinePlayer>(layout, TimelinePlayerOptions());
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();

    PlayerTest() { player->addClient(client); }

    // Seconds of playing that move the playhead by dx.
    double secondsFor(double dx) const { return dx / layout->time().timeScalePoints(); }
};

// Before any play() the playhead and the stop sit at the two edges of the content, so an idle
// player already has a valid range.
TEST_F(PlayerTest, StartsIdleOverTheWholeContent)
{
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(player->playheadX(), layout->contentRect().minX());
    EXPECT_EQ(player->stopX(), layout->contentRect().maxX());
}

TEST_F(PlayerTest, CollectsTheEventsOfTheRangeInPlayingOrder)
{
    // The range leaves out p20 and s25, which lie past the 15th. s3 began on the 3rd, so it is
    // reported as already under way instead of started, and s6 gives no end because it runs to the
    // 18th.
    player->play(dayX(*layout, 4), dayX(*layout, 15));

    EXPECT_EQ(describe(player->playerEvents()),
        QStringList({ "midst s3", "occurred p5", "started s6", "ended s3" }));
    // Each at its own x; the begun span at its start, left of the playhead.
    QList<double> xs;
    for (const PlayerEvent& event : player->playerEvents())
        xs.append(event.at);
    EXPECT_EQ(xs,
        QList<double>(
            { startX(*layout, "s3"), startX(*layout, "p5"), startX(*layout, "s6"), endX(*layout, "s3") }));
    // The begun span keeps its true start on the 3rd, although playback begins on the 4th. The
    // first tick therefore has to take events left of the playhead too.
    EXPECT_LT(xs.first(), player->playheadX());
    EXPECT_EQ(client->calls, QStringList({ "started" }));
}

TEST_F(PlayerTest, FirstTickTakesEverythingBeforeTheStartAndAPointRightAtIt)
{
    // Playback starts exactly on p5, so the point sits on the boundary. It must be heard in the
    // first tick, or it would be lost, since later ticks only look further on.
    player->play(startX(*layout, "p5"), dayX(*layout, 15));
    player->tick(0.01);

    EXPECT_EQ(client->emitted.size(), 2);
    EXPECT_EQ(describe(client->emitted), QStringList({ "midst s3", "occurred p5" }));
    // The first tick does not move the playhead.
    EXPECT_EQ(player->playheadX(), startX(*layout, "p5"));
}

TEST_F(PlayerTest, PlaysEachEventOnceWhateverTheTickLengths)
{
    // Ticks of very different lengths: a window of playhead ± half the last
    // step would skip some events and repeat others.
    const QList<double> lengths { 0.01, 0.9, 0.02, 1.7, 0.013, 0.4, 2.5, 0.011, 0.6, 3.1 };
    // The lengths add up to about 9.25 seconds per round and are used again from the beginning
    // until the stop on the 30th is reached.
    player->play(dayX(*layout, 4), dayX(*layout, 30));
    // Copied before the first tick because stopping leaves playerEvents() empty, and the
    // comparison comes after playback has ended.
    const QList<PlayerEvent> expected = player->playerEvents();
    // The cap of 1000 ticks lets the test fail at the check below instead of hanging if the
    // playhead never reaches the stop.
    for (int i = 0; player->isPlaying() && i < 1000; ++i)
        player->tick(lengths[i % lengths.size()]);

    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(describe(client->emitted), describe(expected));
    EXPECT_EQ(describe(expected),
        QStringList({ "midst s3", "occurred p5", "started s6", "ended s3", "ended s6", "occurred p20",
            "started s25", "ended s25" }));
}

TEST_F(PlayerTest, ATickAdvancesByLabelsPerSecondTimesTheScale)
{
    // At 2.5 labels per second, the 0.4 second tick moves the playhead 0.4 * 2.5 = 1 label, which
    // is one timeScalePoints(). The 0.1 seconds of the first tick add no distance, yet that tick
    // is counted, so the count is 2.
    TimelinePlayerOptions options;
    options.primaryTimeLabelsPerSecond = 2.5;
    auto fast = std::make_shared<TimelinePlayer>(layout, options);
    fast->play(dayX(*layout, 1));
    fast->tick(0.1); // the first tick stays where playback started
    fast->tick(0.4);

    EXPECT_DOUBLE_EQ(fast->playheadX(), dayX(*layout, 1) + 0.4 * 2.5 * layout->time().timeScalePoints());
    EXPECT_EQ(fast->playedTickCount(), 2);
}

TEST_F(PlayerTest, SpanEndingBeyondTheStopHasNoEndAndOneBeyondItIsNotCollected)
{
    // With the stop on the 12th, s6 starts inside the range and ends outside it on the 18th. Its
    // start is collected without a matching end, so a client can't rely on hearing both.
    player->play(dayX(*layout, 4), dayX(*layout, 12));

    const QStringList collected = describe(player->playerEvents());
    EXPECT_TRUE(collected.contains("started s6"));
    EXPECT_FALSE(collected.contains("ended s6"));
    EXPECT_FALSE(collected.contains("started s25"));
    EXPECT_FALSE(collected.contains("occurred p20"));
}

TEST_F(PlayerTest, ASpanWhoseLabelAloneReachesIntoTheRangeIsNotPlayed)
{
    // Labels beside the graphics: s6's after its end, s25's before its start.
    const auto widenLabel = [](PositionedEvent& event, double left, double right) {
        // Shifting the origin by left and growing the width by left + right moves each edge
        // outwards on its own. An x of 100 and width of 50 widened by 200 to the left become -100
        // and 250, with the right edge still at 150.
        Rect bounds = event.intersectionBounds();
        bounds.origin.x -= left;
        bounds.size.width += left + right;
        if (!event.textFrame)
            event.textFrame.emplace();
        event.textFrame->frame = bounds;
    };
    // The change is made on a copy, so it has to be put back with insertOrAssign() before the
    // layout shows it.
    PositionedEvent over = placed(*layout, "s6");
    widenLabel(over, 0, 200);
    layout->positionedEvents.insertOrAssign(over);
    PositionedEvent ahead = placed(*layout, "s25");
    widenLabel(ahead, 200, 0);
    layout->positionedEvents.insertOrAssign(ahead);

    // The range starts 10 points after s6's graphic and stops 10 points before that of s25, while
    // each label was stretched 200 points into it. A lookup by overall bounds alone would find
    // both spans.
    player->play(endX(*layout, "s6") + 10, startX(*layout, "s25") - 10);

    EXPECT_EQ(describe(player->playerEvents()), QStringList({ "occurred p20" }));
}

TEST_F(PlayerTest, ZeroElapsedTickMovesAndEmitsNothingAfterTheFirst)
{
    player->play(dayX(*layout, 4), dayX(*layout, 15));
    // Uses up the first tick, which emits the events at or before the start, so that the calls
    // recorded after the clear belong to the zero tick alone.
    player->tick(0.01);
    client->calls.clear();
    const double x = player->playheadX();

    player->tick(0);

    EXPECT_EQ(player->playheadX(), x);
    EXPECT_TRUE(client->calls.isEmpty());
    // The empty tick still counts as played, unlike a tick during suspension.
    EXPECT_EQ(player->playedTickCount(), 2);
}

TEST_F(PlayerTest, SuspendedTickChangesNothing)
{
    player->play(dayX(*layout, 4), dayX(*layout, 15));
    // A count above zero holds playback without ending it. The tick that follows must leave even
    // playedTickCount() at 0, so that the next one to run is still the first and emits the events
    // at the start.
    player->setSuspensionCount(1);
    client->calls.clear();

    player->tick(0.5);

    EXPECT_EQ(player->playheadX(), dayX(*layout, 4));
    EXPECT_EQ(player->playedTickCount(), 0);
    EXPECT_TRUE(client->calls.isEmpty());
}

TEST_F(PlayerTest, StopAtOrLeftOfTheStartCollectsNothingAndTheFirstTickStops)
{
    // An empty range is not refused: the player reports "started" and counts as playing until a
    // tick notices that the playhead is at the stop. Clients thus get a complete pair of start and
    // finish.
    player->play(dayX(*layout, 10), dayX(*layout, 10));
    EXPECT_TRUE(player->playerEvents().isEmpty());
    EXPECT_TRUE(player->isPlaying());

    player->tick(0.01);

    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(client->calls, QStringList({ "started", "update", "finished" }));
}

TEST_F(PlayerTest, StopReportsWhilePlayingThenResets)
{
    player->play(dayX(*layout, 4), dayX(*layout, 15));
    player->setSuspensionCount(2);
    bool playingDuringReport = false;
    // Reads the state from inside the "finished" call, where the player must still say it is
    // playing; the flag is cleared afterwards.
    client->onFinished = [&](TimelinePlayer& p) { playingDuringReport = p.isPlaying(); };

    player->stop();
    // The second stop() finds the player idle and reports nothing, which is why the calls below
    // hold a single "finished".
    player->stop();

    EXPECT_TRUE(playingDuringReport);
    EXPECT_FALSE(player->isPlaying());
    // Stopping drops the suspension count from 2 to 0, so a leftover suspension can't hold up the
    // next playback.
    EXPECT_EQ(player->suspensionCount(), 0);
    EXPECT_TRUE(player->playerEvents().isEmpty());
    EXPECT_EQ(client->calls, QStringList({ "started", "finished" }));
}

TEST_F(PlayerTest, PlayWhilePlayingFinishesFirst)
{
    player->play(dayX(*layout, 4), dayX(*layout, 15));
    player->tick(0.01);
    // Starting again goes through a full finish: clients hear "finished" before the new "started",
    // the tick count returns to 0 and the events are collected anew for the new range.
    player->play(dayX(*layout, 19), dayX(*layout, 30));

    EXPECT_EQ(client->calls.first(), "started");
    EXPECT_EQ(client->calls.mid(client->calls.size() - 2), QStringList({ "finished", "started" }));
    EXPECT_EQ(player->playedTickCount(), 0);
    EXPECT_EQ(describe(player->playerEvents()), QStringList({ "occurred p20", "started s25", "ended s25" }));
}

TEST_F(PlayerTest, MovePlayheadToTheSameXDoesNothing)
{
    player->play(dayX(*layout, 4), dayX(*layout, 15));
    client->calls.clear();
    // The playhead already stands here after play(), so there is neither an update nor a jump
    // waiting to be emitted.
    player->movePlayhead(dayX(*layout, 4));

    EXPECT_TRUE(client->calls.isEmpty());
    EXPECT_TRUE(player->pendingTransientEvents().isEmpty());
}

TEST_F(PlayerTest, MovePlayheadToTheStopUpdatesThenStops)
{
    player->play(dayX(*layout, 4), dayX(*layout, 15));
    client->calls.clear();
    // Reaching the stop by a move ends playback at once, without waiting for a tick, and clients
    // see the new position before they hear the finish.
    player->movePlayhead(dayX(*layout, 15));

    EXPECT_EQ(client->calls, QStringList({ "update", "finished" }));
    EXPECT_FALSE(player->isPlaying());
}

TEST_F(PlayerTest, JumpBackPlaysTheEventsBetweenAgainAfterTheJump)
{
    player->play(dayX(*layout, 4), dayX(*layout, 15));
    player->tick(0.01);
    // The first tick stood still, so this one covers the whole way from the 4th to the 9th in a
    // single step and passes the end of s3.
    player->tick(secondsFor(dayX(*layout, 9) - dayX(*layout, 4)));
    ASSERT_EQ(
        describe(client->emitted), QStringList({ "midst s3", "occurred p5", "started s6", "ended s3" }));
    client->emitted.clear();

    // One point left of the 5th still belongs to the 4th, hence the date in the emitted jump. The
    // "midst s3" event is not heard again, since it sits at the span's start on the 3rd, left of
    // the place jumped to.
    player->movePlayhead(dayX(*layout, 5) - 1);
    player->tick(0.01);
    player->tick(secondsFor(dayX(*layout, 9) - dayX(*layout, 5)));

    EXPECT_EQ(describe(client->emitted),
        QStringList({ "jump 2020-01-04", "occurred p5", "started s6", "ended s3" }));
}

TEST_F(PlayerTest, JumpForwardSkipsTheEventsJumpedOver)
{
    player->play(dayX(*layout, 4), dayX(*layout, 30));
    player->tick(0.01);
    client->emitted.clear();

    // Right onto an event: the jump is heard before it.
    player->movePlayhead(startX(*layout, "p20"));
    player->tick(0.01);
    // Plays on to the 22nd, short of s25. The start and end of s6 were jumped over and must not
    // turn up late.
    player->tick(secondsFor(dayX(*layout, 22) - dayX(*layout, 20)));

    EXPECT_EQ(describe(client->emitted), QStringList({ "jump 2020-01-20", "occurred p20" }));
}

TEST_F(PlayerTest, JumpWhileIdleIsEmittedByTheNextPlaybacksFirstTick)
{
    // While idle, a move sends only "update". The jump stays pending and is emitted with the date
    // moved to, the 2nd, although playback then starts on the 4th.
    player->movePlayhead(dayX(*layout, 2));
    EXPECT_EQ(client->calls, QStringList({ "update" }));

    player->play(dayX(*layout, 4), dayX(*layout, 15));
    player->tick(0.01);

    EXPECT_EQ(describe(client->emitted).first(), "jump 2020-01-02");
}

TEST_F(PlayerTest, EventsMissingFromTheDocumentAreSkipped)
{
    // The layout still shows an event the document no longer holds.
    PositionedEvent ghost = placed(*layout, "p5");
    // The new ID makes this a second entry beside p5 instead of replacing it, so p5 is still
    // expected below. The ghost itself has no event in the document to play.
    ghost.positionableEvent.id = EventID(QStringLiteral("ghost"));
    layout->positionedEvents.insertOrAssign(ghost);

    player->play(dayX(*layout, 4), dayX(*layout, 15));

    EXPECT_EQ(describe(player->playerEvents()),
        QStringList({ "midst s3", "occurred p5", "started s6", "ended s3" }));
}

TEST_F(PlayerTest, AddingAClientAgainKeepsOneReferenceAtTheEnd)
{
    auto other = std::make_shared<RecordingClient>();
    player->addClient(other);
    // The fixture had already added this client, so the list was client, other. Adding it again
    // moves it behind the other one and doesn't duplicate it, which would make it hear each call
    // twice.
    player->addClient(client);

    ASSERT_EQ(player->clientRefs().size(), 2);
    EXPECT_EQ(player->clientRefs()[0].client.lock(), other);
    EXPECT_EQ(player->clientRefs()[1].client.lock(), client);
}

TEST_F(PlayerTest, AReleasedClientHearsNothingAndIsDroppedAtTheNextTick)
{
    auto other = std::make_shared<RecordingClient>();
    player->addClient(other);
    std::weak_ptr<RecordingClient> weakOther = other;
    other.reset();
    // Adding a client gives the player no ownership: the last strong reference was the one just
    // reset.
    EXPECT_TRUE(weakOther.expired());

    player->play(dayX(*layout, 4), dayX(*layout, 15));
    // The dead reference is still listed after play(), which skips it. Only the tick clears it
    // out.
    EXPECT_EQ(player->clientRefs().size(), 2);
    player->tick(0.01);

    EXPECT_EQ(player->clientRefs().size(), 1);
    EXPECT_EQ(client->calls.first(), "started");
}

TEST_F(PlayerTest, PlayheadDateIsTheDayAtThePlayhead)
{
    // One point to the right of the day's edge still gives the 9th, so the date is that of the day
    // containing the playhead.
    player->play(dayX(*layout, 9) + 1, dayX(*layout, 15));
    EXPECT_EQ(player->playheadDate(), jan(9));
}

// Values at one x: jumps, then labels, then events by track, track-less
// events together with track 0 in their previous order.
struct OrderCase {
    const char* name;
    QList<PlayerEvent> input;
    QStringList expected;
};

// GoogleTest finds this overload by the argument's type, so it has to stay in the same namespace
// as OrderCase. Failures then show the case's name.
void PrintTo(const OrderCase& c, std::ostream* os)
{
    *os << c.name;
}

// The fixed date has no part in the sorting, because each case passes its x to the PlayerEvent
// factory separately.
Event onTrack(const char* id, std::optional<std::int64_t> track)
{
    Event event = pointEvent(QString::fromUtf8(id), jan(5));
    event.track = track;
    return event;
}

class PlayerEventOrder : public testing::TestWithParam<OrderCase> { };

TEST_P(PlayerEventOrder, SortsStably)
{
    // The parameter is const and sorting works in place, so the test sorts a copy.
    QList<PlayerEvent> events = GetParam().input;
    sortPlayerEvents(events);
    EXPECT_EQ(describe(events), GetParam().expected);
}

// In the first case "none" comes before "t0" in the input and both rank as track 0, so only a
// stable sort is sure to keep them that way. In the third, the end at x 10 goes before the jump at
// x 20, because rank matters only between equal x values.
INSTANTIATE_TEST_SUITE_P(Cases, PlayerEventOrder,
    testing::Values(OrderCase { "tracks ascending, none with zero",
                        { PlayerEvent::eventOccurred(onTrack("t2", 2), 10),
                            PlayerEvent::eventOccurred(onTrack("none", {}), 10),
                            PlayerEvent::eventOccurred(onTrack("t0", 0), 10),
                            PlayerEvent::eventOccurred(onTrack("t1", 1), 10) },
                        { "occurred none", "occurred t0", "occurred t1", "occurred t2" } },
        OrderCase { "jump and label first",
            { PlayerEvent::eventStarted(onTrack("t0", 0), 10), PlayerEvent::primaryTimeIndexLabel("May", 10),
                PlayerEvent::playheadJumpedToDate(jan(5), 10) },
            { "jump 2020-01-05", "label May", "started t0" } },
        OrderCase { "x before rank",
            { PlayerEvent::playheadJumpedToDate(jan(9), 20), PlayerEvent::eventEnded(onTrack("t5", 5), 10) },
            { "ended t5", "jump 2020-01-09" } },
        OrderCase { "negative track before zero",
            { PlayerEvent::eventOccurred(onTrack("t0", 0), 10),
                PlayerEvent::eventOccurred(onTrack("tm1", -1), 10) },
            { "occurred tm1", "occurred t0" } }),
    PrintedName());

} // namespace
} // namespace vellumark::test
