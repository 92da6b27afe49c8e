/*
 * Plays a whole timeline through a TimelinePlayer with three clients: the tone output, the speech
 * output and a recorder. Time is simulated: each pass of the loop ticks the player, answers new
 * utterances in place of a synthesizer, renders the same stretch of sound and moves the
 * scheduler's clock by as much. The order of events, the sound, the log and the spoken lines are
 * checked afterwards.
 */
#include "VellumarkCore/player/PlayerTestSupport.h"

#include <VellumarkCore/player/TimelinePlayerSpeechOutput.h>
#include <VellumarkCore/player/TimelinePlayerToneOutput.h>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace vellumark::test {
namespace VELLUMARK_FILE_SCOPE {

using namespace std::chrono_literals;

// Plays a small document from its left edge to its right with both outputs
// rendering offline: tones into a buffer, speech into a fake synthesizer
// that takes a while to speak each utterance.
TEST(PlaybackEndToEnd, PlaysEveryEventOnceInOrderWithSoundAndSpeech)
{
    std::shared_ptr<Layout> layout = laidOutEvents({
        { "kickoff", "", 2, 2 },
        { "build", "", 3, 10, 0 },
        { "test", "", 6, 12, 1 },
        { "review", "", 7, 7, 2 },
        { "ship", "", 14, 14 },
    });
    TimelinePlayerOptions options;
    options.primaryTimeLabelsPerSecond = 3;
    auto player = std::make_shared<TimelinePlayer>(layout, options);

    auto device = std::make_shared<FakeAudioDevice::Record>();
    FakeScheduler scheduler;
    auto tones
        = TimelinePlayerToneOutput::create(std::make_unique<FakeAudioDevice>(device), scheduler.function());
    auto engine = std::make_shared<FakeSpeechEngine>();
    auto speech = TimelinePlayerSpeechOutput::create(
        player, layout->document().timeContext(), QStringLiteral("en_US"), engine);
    auto recorder = std::make_shared<RecordingClient>();
    player->addClient(tones);
    player->addClient(speech);
    player->addClient(recorder);

    // Taken before playback so that the later check notices just what this run adds, whatever was
    // logged earlier.
    const int errorsBefore = timesLogged(errorLine("unknown event ID in tone generator"))
        + timesLogged(errorLine("duplicate event ID in tone generator"));
    const double rate = tones->mixer()->sampleRate();
    std::vector<float> sound;
    double loudestWhileBuildSounds = 0;
    // At three days a second and 40 points a day, 0.01 s moves the playhead 1.2 points while 0.6 s
    // moves it 72, or 1.8 days, so one tick may pass several events.
    const QList<double> tickLengths { 0.01, 0.013, 0.25, 0.011, 0.04, 0.6, 0.02 };
    qsizetype spokenSoFar = 0;

    player->play(layout->contentRect().minX());
    // The bound keeps a player that never finishes from hanging the run; the check after the loop
    // then fails.
    for (int i = 0; player->isPlaying() && i < 10000; ++i) {
        const double elapsed = tickLengths[i % tickLengths.size()];
        const double x = player->playheadX();
        player->tick(elapsed);
        // Each new utterance holds the playhead until it has been spoken.
        while (spokenSoFar < engine->spoken.size()) {
            ++spokenSoFar;
            // Reports reach the player through tasks posted to the main thread, so without running
            // them the player would not yet be held and the tick below would move it.
            engine->didStart();
            runPostedTasks();
            if (player->isPlaying()) {
                player->tick(0.5);
                ASSERT_EQ(
                    player->playheadX(), x + (i == 0 ? 0 : elapsed * 3 * layout->time().timeScalePoints()));
            }
            engine->didFinish();
            runPostedTasks();
        }
        // At 48000 frames a second, 0.013 s gives 624 frames, each with one float per channel.
        const auto frames = qsizetype(std::llround(elapsed * rate));
        std::vector<float> chunk(size_t(frames * tones->mixer()->channelCount()));
        tones->mixer()->render(chunk.data(), frames);
        for (const TimelinePlayerToneOutput::Tone& tone : tones->tones()) {
            if (tone.eventID.rawValue() == "build") {
                for (float s : chunk)
                    loudestWhileBuildSounds = std::max(loudestWhileBuildSounds, double(std::abs(s)));
            }
        }
        scheduler.advance(std::chrono::milliseconds(std::llround(elapsed * 1000)));
    }
    // The virtual clock stands still after the loop, so jobs still waiting need this push before
    // the checks for no tones and one stop.
    scheduler.advance(1s);

    ASSERT_FALSE(player->isPlaying());
    EXPECT_EQ(describe(recorder->emitted),
        QStringList({ "occurred kickoff", "started build", "started test", "occurred review", "ended build",
            "ended test", "occurred ship" }));

    // Every tone ended, none twice, and the engine stopped after the last.
    EXPECT_TRUE(tones->tones().isEmpty());
    EXPECT_EQ(tones->mixer()->attachedCount(), 0);
    EXPECT_EQ(timesLogged(errorLine("unknown event ID in tone generator"))
            + timesLogged(errorLine("duplicate event ID in tone generator")),
        errorsBefore);
    EXPECT_EQ(device->starts, 1);
    EXPECT_EQ(device->stops, 1);
    EXPECT_GT(loudestWhileBuildSounds, 0.3);

    // Spoken: the start, one line per event, the finish.
    const QString all = engine->spoken.join('\n');
    EXPECT_TRUE(engine->spoken.first().startsWith("Reading timeline, starting at "));
    EXPECT_TRUE(engine->spoken.last().startsWith("Finished reading timeline at "));
    // Events met in the same tick share an utterance, hence the search in the joined text. Ends
    // are stored exclusive: build runs to January 10 and is spoken as ending on January 9.
    for (const char* line : { "kickoff, January 2", "Start of build, January 3", "Start of test, January 6",
             "review, January 7", "End of build, January 9", "End of test, January 11", "ship, January 14" })
        EXPECT_EQ(all.count(QString::fromUtf8(line)), 1) << line;
}

} // namespace
} // namespace vellumark::test
