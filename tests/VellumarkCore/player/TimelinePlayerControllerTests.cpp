/*
 * Tests the controller that drives a TimelinePlayer from a timer and shows its playhead as a
 * needle in a host view. The fixture supplies a fake host and clock, and factories that record
 * what the controller asks for. Some tests let the timer fire by processing events, while the
 * clock says how much time each firing covers; others tick the player by hand without processing
 * events, so the number of steps is exact. The audio option decides whether tones, speech or
 * neither joins the controller as a client.
 */
#include "VellumarkCore/player/PlayerTestSupport.h"
#include "support/CaseNames.h"

#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/player/TimelinePlayerController.h>

#include <gtest/gtest.h>

namespace vellumark::test {
namespace VELLUMARK_FILE_SCOPE {

using Rendering = TimelinePlayerOptions::EventAudioRendering;

struct SpeechRequest {
    std::shared_ptr<TimelinePlayer> player;
    std::optional<QString> localeID;
};

// Later members use earlier ones, so the order of declaration matters: the context needs the
// document, and layout is a reference into the context's own layout.
struct ControllerTest : testing::Test {
    std::shared_ptr<TimelineDocument> document = std::shared_ptr<TimelineDocument>(
        makeDocument({}, { { "p5", "", 5, 5 }, { "s3", "", 3, 8 }, { "p20", "", 20, 20 } }));
    std::shared_ptr<EditingContext> ec = EditingContext::forDocument(document);
    const Layout& layout = dynamic_cast<const Layout&>(ec->layout());
    std::shared_ptr<FakeHost> host = std::make_shared<FakeHost>();
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    QList<std::shared_ptr<RecordingClient>> tones;
    QList<SpeechRequest> speeches;
    int stops = 0;

    ControllerTest()
    {
        useDays(dynamic_cast<Layout&>(ec->layout()));
        // Shows January 4 to 15, which is 11 days or 440 points. Playback thus begins inside s3,
        // which started on January 3, and p20 lies beyond the right edge.
        host->visible = Rect(dayX(layout, 4), 0, dayX(layout, 15) - dayX(layout, 4), 200);
    }

    // The lambdas keep a pointer to the fixture, so a controller built with them must not outlive
    // it. They also hand out the fixture's one clock, which lets a test set the elapsed time after
    // the controller is made.
    TimelinePlayerController::Dependencies fakes()
    {
        TimelinePlayerController::Dependencies dependencies;
        dependencies.makeToneOutput = [this] {
            tones.append(std::make_shared<RecordingClient>());
            return tones.last();
        };
        dependencies.makeSpeechOutput = [this](std::shared_ptr<TimelinePlayer> player, const TimeContext&,
                                            std::optional<QString> localeID) {
            speeches.append(SpeechRequest { player, localeID });
            return std::make_shared<RecordingClient>();
        };
        dependencies.makeClock = [this] { return clock; };
        return dependencies;
    }

    std::shared_ptr<TimelinePlayerController> make(Rendering rendering, bool keepCentered = true)
    {
        TimelinePlayerOptions options;
        options.eventAudioRendering = rendering;
        options.keepPlayheadCentered = keepCentered;
        return TimelinePlayerController::create(
            *ec, host, options, [this] { ++stops; }, fakes());
    }
};

TEST_F(ControllerTest, WithoutAudioPlaybackMovesTheNeedleAndEmitsToNoOne)
{
    auto controller = make(Rendering::none);
    EXPECT_TRUE(controller->outputClients().isEmpty());
    ASSERT_EQ(controller->player().clientRefs().size(), 1);
    EXPECT_EQ(controller->player().clientRefs()[0].client.lock(), controller);

    controller->playVisibleRange();
    clock->elapsed = 0.5;
    ASSERT_TRUE(processEventsUntil([&] { return controller->player().playedTickCount() >= 3; }));

    EXPECT_GT(*host->needle, dayX(layout, 4));
    EXPECT_EQ(host->needle, controller->player().playheadX());
}

TEST_F(ControllerTest, PlaysExactlyTheVisibleExtentAtTheCall)
{
    auto controller = make(Rendering::none);
    const Rect visible = host->visible;
    controller->playVisibleRange();
    // Changed after the call: the extent must have been read once, when playback began.
    host->visible = Rect(0, 0, 10, 10);

    EXPECT_EQ(controller->player().playheadX(), visible.minX());
    EXPECT_EQ(controller->player().stopX(), visible.maxX());
}

TEST_F(ControllerTest, ShowsTheNeedleAtTheStartBeforeTheFirstTickAndHidesItAtTheEnd)
{
    auto controller = make(Rendering::none);
    controller->playVisibleRange();
    // No events have been processed yet, so this one write comes from the call itself and not from
    // a timer firing.
    EXPECT_EQ(host->writes, QList<std::optional<double>>({ dayX(layout, 4) }));
    EXPECT_EQ(controller->player().playedTickCount(), 0);
    EXPECT_TRUE(controller->isTimerActive());

    controller->stop();

    EXPECT_EQ(host->writes.last(), std::nullopt);
    EXPECT_FALSE(host->needle);
    EXPECT_FALSE(controller->isTimerActive());
    EXPECT_EQ(stops, 1);
}

TEST_F(ControllerTest, EveryFiringTicksByTheClockAndRestartsIt)
{
    auto controller = make(Rendering::none, false);
    controller->playVisibleRange();
    const double start = controller->player().playheadX();
    const double step = layout.time().timeScalePoints();
    // A long stall: the next tick covers it all at once.
    clock->elapsed = 3.0;
    ASSERT_TRUE(processEventsUntil([&] { return controller->player().playedTickCount() >= 2; }));
    controller->stop();

    // The first tick does not advance; each later one by 3 s of playing.
    const int advancing = controller->player().playedTickCount() - 1;
    // At one day a second 3 s is 120 points, so up to three advancing ticks fit in the 440 points
    // shown; a fourth would pass the right edge, where this sum may no longer hold.
    EXPECT_DOUBLE_EQ(controller->player().playheadX(), start + advancing * 3.0 * step);
    EXPECT_EQ(clock->restarts, controller->player().playedTickCount());
}

TEST_F(ControllerTest, PlaybackRunsToTheRightEdgeAndCallsTheStopHandlerOnce)
{
    auto controller = make(Rendering::none, false);
    controller->playVisibleRange();
    // Each advancing tick covers 160 of the 440 points, so the third one, the fourth firing in
    // all, reaches the edge.
    clock->elapsed = 4.0;
    ASSERT_TRUE(processEventsUntil([&] { return stops > 0; }));

    EXPECT_FALSE(controller->player().isPlaying());
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(host->writes.last(), std::nullopt);
}

struct CenteringCase {
    const char* name;
    bool keepCentered;
};

void PrintTo(const CenteringCase& c, std::ostream* os)
{
    *os << c.name;
}

class ControllerCentering : public ControllerTest, public testing::WithParamInterface<CenteringCase> { };

TEST_P(ControllerCentering, CentresOnEveryUpdateOnlyWhenAsked)
{
    auto controller = make(Rendering::none, GetParam().keepCentered);
    controller->playVisibleRange();
    // Called by hand with no events processed, so the timer adds no updates. The first tick counts
    // as an update even though the playhead stays in place.
    controller->player().tick(0.01);
    controller->player().tick(0.2);
    controller->player().tick(0.2);
    controller->movePlayhead(dayX(layout, 6));

    // Three ticks that moved time on, and the jump.
    EXPECT_EQ(host->centerings, GetParam().keepCentered ? 4 : 0);
    EXPECT_EQ(host->needle, dayX(layout, 6));
}

INSTANTIATE_TEST_SUITE_P(Cases, ControllerCentering,
    testing::Values(CenteringCase { "kept centred", true }, CenteringCase { "left alone", false }),
    PrintedName());

TEST_F(ControllerTest, CentringSeesTheNeedleStillAtThePreviousPosition)
{
    std::optional<double> needleWhenCentred;
    struct CentringHost : FakeHost {
        std::optional<double>* seen;
        void centerPlayhead() override { *seen = needle; }
    };
    auto centring = std::make_shared<CentringHost>();
    centring->seen = &needleWhenCentred;
    centring->visible = host->visible;
    auto other = TimelinePlayerController::create(
        *ec, centring, TimelinePlayerOptions(), [] {}, fakes());
    other->playVisibleRange();
    other->player().tick(0.01);
    other->player().tick(0.5);

    // The second tick moved the playhead 20 points, yet the centring still saw January 4: the host
    // is asked to centre before it is given the new position.
    EXPECT_EQ(needleWhenCentred, dayX(layout, 4));
    EXPECT_EQ(centring->needle, other->player().playheadX());
}

TEST_F(ControllerTest, SuspendAndResumeCountOnlyWhilePlaying)
{
    auto controller = make(Rendering::none);
    controller->suspend();
    controller->resume();
    EXPECT_EQ(controller->player().suspensionCount(), 0);

    controller->playVisibleRange();
    // A resume without a suspend must be ignored; a count of -1 would swallow the next suspend.
    controller->resume();
    EXPECT_EQ(controller->player().suspensionCount(), 0);
    controller->suspend();
    controller->suspend();
    controller->resume();
    // Suspensions nest: two suspends and one resume leave one, enough to hold the playhead in the
    // tick below.
    EXPECT_EQ(controller->player().suspensionCount(), 1);

    const double x = controller->player().playheadX();
    controller->player().tick(1.0);
    EXPECT_EQ(controller->player().playheadX(), x);
}

TEST_F(ControllerTest, WithTheHostGoneNothingPlaysAndUpdatesAreSkipped)
{
    auto controller = make(Rendering::none);
    // The controller must not own the host, so this releases it. The player is later started
    // directly, to send updates to a controller that has no host left.
    host.reset();
    controller->playVisibleRange();
    EXPECT_FALSE(controller->player().isPlaying());

    controller->player().play(10, 500);
    controller->player().tick(0.01);
    controller->player().tick(0.5);
    controller->stop();
    EXPECT_EQ(stops, 1);
}

TEST_F(ControllerTest, ToneOutputHearsEachStepBeforeTheController)
{
    auto controller = make(Rendering::tone);
    ASSERT_EQ(tones.size(), 1);
    EXPECT_TRUE(speeches.isEmpty());
    ASSERT_EQ(controller->player().clientRefs().size(), 2);
    EXPECT_EQ(controller->player().clientRefs()[0].client.lock(), tones[0]);
    EXPECT_EQ(controller->player().clientRefs()[1].client.lock(), controller);

    controller->playVisibleRange();
    controller->player().tick(0.01);
    // January 4 lies within s3, so the first tick reports it as under way rather than started.
    EXPECT_EQ(tones[0]->calls, QStringList({ "started", "emit midst s3", "update" }));
}

// An expected value of nullopt leaves the choice to the speech output, which then takes the
// current locale.
struct LocaleCase {
    const char* name;
    LocaleChoice choice;
    std::optional<QString> expected;
};

void PrintTo(const LocaleCase& c, std::ostream* os)
{
    *os << c.name;
}

class ControllerSpeechLocale : public ControllerTest, public testing::WithParamInterface<LocaleCase> { };

TEST_P(ControllerSpeechLocale, SpeechGetsThePlayerAndTheDocumentsLocale)
{
    // Replaces the context before the controller is made. The fixture's layout still refers to the
    // first context's layout, so it is not read from here on.
    ec = EditingContext::forDocument(TimelineDocument::build([&](TimelineDocument::Mutation& m) {
        m.updateTheme([&](DocumentTheme& theme) { theme.documentStyle.locale = GetParam().choice; });
    }));
    auto controller = make(Rendering::speech);

    ASSERT_EQ(speeches.size(), 1);
    EXPECT_TRUE(tones.isEmpty());
    EXPECT_EQ(speeches[0].player, controller->playerPointer());
    EXPECT_EQ(speeches[0].localeID, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ControllerSpeechLocale,
    testing::Values(LocaleCase { "chosen locale", LocaleChoice::use("de_DE"), QString("de_DE") },
        LocaleCase { "system settings", LocaleChoice::useSystemSettings(), std::nullopt }),
    PrintedName());

TEST_F(ControllerTest, AReleasedControllerNoLongerTicks)
{
    auto controller = make(Rendering::none);
    controller->playVisibleRange();
    std::shared_ptr<TimelinePlayer> player = controller->playerPointer();
    // The test still holds the player, so what must end here is the controller's timer. The player
    // does not keep the controller alive, as its list of clients holds weak references.
    controller.reset();
    clock->elapsed = 0.5;
    // Long enough for several firings, had the timer survived.
    const QDeadlineTimer deadline(60);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);

    EXPECT_EQ(player->playedTickCount(), 0);
}

} // namespace
} // namespace vellumark::test
