/*
 * Checks the sound of playback from the pitch of a single note up to the output that listens to a
 * player. A generator describes a note, a source node renders it, a mixer sums nodes in numbered
 * slots, and the tone output starts and ends notes as player events arrive. Sound is rendered into
 * buffers and measured there, while a fake device and a fake scheduler stand in for hardware and
 * time. Tests therefore move the clock by hand and can check the moment just before and just after
 * something is due.
 */
#include "VellumarkCore/player/PlayerTestSupport.h"
#include "support/CaseNames.h"

#include <VellumarkCore/player/AudioNoteGenerator.h>
#include <VellumarkCore/player/TimelinePlayerToneOutput.h>
#include <VellumarkCore/player/ToneMixer.h>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace vellumark::test {
namespace VELLUMARK_FILE_SCOPE {

using namespace std::chrono_literals;

constexpr double rate = 48000;

// Frames of a duration at the test rate.
qsizetype frames(double seconds)
{
    // Rounds instead of cutting off, so that a product that falls a hair below a whole number
    // doesn't lose a frame. 0.05 seconds give 2400 frames.
    return qsizetype(std::llround(seconds * rate));
}

// Upward zero crossings per second over the samples.
double measuredFrequency(const std::vector<float>& samples)
{
    // Between the first and last of n crossings lie n - 1 periods, so partial periods at the ends
    // don't count. For 440 crossings about 47891 frames apart this gives 439 * 48000 / 47891, or
    // 440 Hz. The samples must contain at least two upward crossings, or the distance divided by
    // is 0.
    int crossings = 0;
    qsizetype first = -1;
    qsizetype last = -1;
    for (size_t i = 1; i < samples.size(); ++i) {
        // Only the left sample must be strictly negative, so a sample of exactly 0 is counted once
        // and not again on the next step.
        if (samples[i - 1] < 0 && samples[i] >= 0) {
            if (first < 0)
                first = qsizetype(i);
            last = qsizetype(i);
            ++crossings;
        }
    }
    return (crossings - 1) * rate / double(last - first);
}

// The node is taken by reference and keeps its place in the note, so successive calls continue
// where the last one ended. Tests use this to skip part of a note by ignoring the result.
std::vector<float> rendered(AudioSourceNode& node, double seconds)
{
    std::vector<float> samples(size_t(frames(seconds)));
    node.render(samples.data(), qsizetype(samples.size()));
    return samples;
}

// Shared by two suites: one checks the calculated frequency, the other the frequency that can be
// measured in rendered sound.
struct PitchCase {
    const char* name;
    std::optional<std::int64_t> track;
    double hertz;
};

void PrintTo(const PitchCase& c, std::ostream* os)
{
    *os << c.name;
}

class TonePitch : public testing::TestWithParam<PitchCase> { };

TEST_P(TonePitch, FollowsTheTrack)
{
    EXPECT_NEAR(TimelinePlayerToneOutput::frequencyForTrack(GetParam().track), GetParam().hertz, 0.01);
}

// The pitch is 220 * 2^(track / 12), so 12 tracks make an octave. It starts over at 48: track 60
// sounds like track 12, at 440 Hz. Track 47 is the highest before that, and track -1 lies a
// semitone below 220 Hz instead of wrapping round to 47.
INSTANTIATE_TEST_SUITE_P(Cases, TonePitch,
    testing::Values(PitchCase { "no track", std::nullopt, 220.0 }, PitchCase { "track 0", 0, 220.0 },
        PitchCase { "track 12", 12, 440.0 }, PitchCase { "track 24", 24, 880.0 },
        PitchCase { "track 47", 47, 440.0 * std::pow(2.0, 35.0 / 12) }, PitchCase { "track 48", 48, 220.0 },
        PitchCase { "track 60", 60, 440.0 },
        PitchCase { "track minus 1", -1, 220.0 / std::pow(2.0, 1.0 / 12) }),
    PrintedName());

class RenderedPitch : public testing::TestWithParam<PitchCase> { };

TEST_P(RenderedPitch, SoundsAtTheTracksFrequency)
{
    auto gen
        = std::make_shared<AudioNoteGenerator>(TimelinePlayerToneOutput::frequencyForTrack(GetParam().track));
    AudioSourceNode node = AudioNoteGenerator::makeSourceNode(gen, rate);
    rendered(node, 0.1); // past the attack and decay
    // The tolerance is 0.2 percent of the pitch, 0.44 Hz at 220 Hz, far less than the step of
    // about 6 percent to the next track.
    EXPECT_NEAR(measuredFrequency(rendered(node, 1.0)), GetParam().hertz, GetParam().hertz * 0.002);
}

INSTANTIATE_TEST_SUITE_P(Cases, RenderedPitch,
    testing::Values(PitchCase { "track 0", 0, 220.0 }, PitchCase { "track 12", 12, 440.0 },
        PitchCase { "track 24", 24, 880.0 }),
    PrintedName());

TEST(AudioNoteGenerator, RisesDecaysHoldsAndReleases)
{
    auto gen = std::make_shared<AudioNoteGenerator>(440.0f);
    AudioSourceNode node = AudioNoteGenerator::makeSourceNode(gen, rate);

    // The attack climbs to 0.75 in 50 ms, which is 2400 frames. Ten frames in, the level is only
    // about 0.003, which is why that early sample must be nearly silent.
    const std::vector<float> attack = rendered(node, 0.05);
    EXPECT_NEAR(node.level, 0.75, 0.002);
    // The last crest of the attack, within a period of its end.
    EXPECT_NEAR(*std::max_element(attack.begin(), attack.end()), 0.75, 0.04);
    // Quiet at first: a rise, not a click.
    EXPECT_LT(std::abs(attack[10]), 0.01);

    // The next 50 ms bring the level down from 0.75 to 0.45, where it stays for as long as the
    // note is held.
    rendered(node, 0.05);
    EXPECT_NEAR(node.level, 0.45, 0.002);
    const std::vector<float> sustain = rendered(node, 0.5);
    EXPECT_NEAR(node.level, 0.45, 0.002);
    EXPECT_NEAR(*std::max_element(sustain.begin(), sustain.end()), 0.45, 0.005);

    gen->release();
    // Release takes 100 ms from 0.45 to silence, so halfway through the level is 0.225.
    rendered(node, 0.05);
    EXPECT_NEAR(node.level, 0.225, 0.002);
    // 50 + 60 ms go past the end of the release. The level must stop at exactly 0 and not run on
    // below it, which would make the note audible again with its sign reversed.
    const std::vector<float> rest = rendered(node, 0.06);
    EXPECT_EQ(node.level, 0.0f);
    EXPECT_EQ(rest.back(), 0.0f);
}

TEST(AudioNoteGenerator, ReleasedDuringTheAttackFallsFromWhereItIs)
{
    auto gen = std::make_shared<AudioNoteGenerator>(220.0f);
    AudioSourceNode node = AudioNoteGenerator::makeSourceNode(gen, rate);
    // 20 of the attack's 50 ms give 0.75 * 20 / 50 = 0.3.
    rendered(node, 0.02);
    EXPECT_NEAR(node.level, 0.3, 0.002);

    gen->release();
    // The fall keeps the slope of a normal release: 60 ms take away 0.27 and leave 0.03. Jumping
    // first to the sustain level of 0.45 would be heard as a click.
    rendered(node, 0.06);
    // 0.45 per 100 ms: 0.3 takes about 67 ms.
    EXPECT_NEAR(node.level, 0.03, 0.002);
    rendered(node, 0.01);
    EXPECT_EQ(node.level, 0.0f);
}

TEST(AudioNoteGenerator, KeepsItsPitchDeepIntoALongNote)
{
    auto gen = std::make_shared<AudioNoteGenerator>(880.0f);
    AudioSourceNode node = AudioNoteGenerator::makeSourceNode(gen, rate);
    // Ten minutes are 28.8 million frames, more than the 16.7 million up to which a float holds
    // every whole number. A position counted in a float would have lost its precision by then and
    // bent the pitch. Rendering by the second keeps the buffer small.
    for (int second = 0; second < 600; ++second)
        rendered(node, 1.0);
    const std::vector<float> late = rendered(node, 1.0);
    EXPECT_NEAR(measuredFrequency(late), 880.0, 880.0 * 0.002);
    EXPECT_NEAR(*std::max_element(late.begin(), late.end()), 0.45, 0.005);
}

TEST(ToneMixer, SumsAttachedNodesIntoEveryChannelAndDropsDetachedOnes)
{
    ToneMixer mixer(rate, 2);
    auto low = std::make_shared<AudioNoteGenerator>(220.0f);
    auto high = std::make_shared<AudioNoteGenerator>(440.0f);
    const int a = mixer.attach(AudioNoteGenerator::makeSourceNode(low, rate));
    const int b = mixer.attach(AudioNoteGenerator::makeSourceNode(high, rate));
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    EXPECT_NE(a, b);

    // The channels are interleaved, so 9600 frames need 19200 floats, with frame i at 2 * i and 2
    // * i + 1.
    std::vector<float> out(size_t(frames(0.2) * 2));
    mixer.render(out.data(), frames(0.2));
    // Offline reference: the two notes rendered on their own and added.
    AudioSourceNode refLow = AudioNoteGenerator::makeSourceNode(low, rate);
    // New nodes made from the same generators begin the notes afresh, although the mixer has
    // already played them: the place in the note belongs to the node, not to the generator.
    AudioSourceNode refHigh = AudioNoteGenerator::makeSourceNode(high, rate);
    std::vector<float> reference = rendered(refLow, 0.2);
    // Renders a single channel and adds to what the buffer holds, so the high note joins the low
    // one instead of overwriting it.
    refHigh.render(reference.data(), qsizetype(reference.size()), 1, true);
    for (size_t i = 0; i < reference.size(); i += 97) {
        // Two notes at their 0.75 peak could add up to 1.5, so the mixer limits the sum to the
        // range from -1 to 1 and the reference has to do the same.
        ASSERT_FLOAT_EQ(out[2 * i], std::clamp(reference[i], -1.0f, 1.0f)) << i;
        ASSERT_EQ(out[2 * i], out[2 * i + 1]) << i;
    }

    mixer.detach(a);
    mixer.detach(b);
    // The buffer still holds the earlier sound, so finding zeros shows that the mixer writes
    // silence when nothing is attached and doesn't leave the buffer untouched.
    mixer.render(out.data(), frames(0.2));
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float s) { return s == 0.0f; }));
    EXPECT_EQ(mixer.attachedCount(), 0);
}

TEST(ToneMixer, ReusesSlotsOnlyAfterARenderOrAReclaim)
{
    ToneMixer mixer(rate, 1);
    auto gen = std::make_shared<AudioNoteGenerator>(220.0f);
    // Slots are handed out from 0 upwards, and the slot number is the handle that detach() takes
    // later. Once they are used up, attach() returns -1.
    for (int i = 0; i < ToneMixer::slotCount; ++i)
        ASSERT_EQ(mixer.attach(AudioNoteGenerator::makeSourceNode(gen, rate)), i);
    EXPECT_EQ(mixer.attach(AudioNoteGenerator::makeSourceNode(gen, rate)), -1);

    // A detached node may still be rendering until the next render starts.
    mixer.detach(5);
    EXPECT_EQ(mixer.attach(AudioNoteGenerator::makeSourceNode(gen, rate)), -1);
    float sample = 0;
    // A single frame is enough: what frees slot 5 is that a new render has begun, not how long it
    // lasts.
    mixer.render(&sample, 1);
    EXPECT_EQ(mixer.attach(AudioNoteGenerator::makeSourceNode(gen, rate)), 5);

    mixer.detach(7);
    // Frees the slot without rendering, for times when no render will come, such as after the
    // engine has stopped.
    mixer.reclaimDetached();
    EXPECT_EQ(mixer.attach(AudioNoteGenerator::makeSourceNode(gen, rate)), 7);
}

// The device record and the scheduler come before the output, which is created from them. The
// record is shared because the device itself is handed over to the output, and the tests still
// need to read its start and stop counts. Tracks 0 and 12 give a and b the pitches 220 and 440 Hz.
struct ToneOutputTest : testing::Test {
    std::shared_ptr<FakeAudioDevice::Record> device = std::make_shared<FakeAudioDevice::Record>();
    FakeScheduler scheduler;
    std::shared_ptr<TimelinePlayerToneOutput> output
        = TimelinePlayerToneOutput::create(std::make_unique<FakeAudioDevice>(device), scheduler.function());
    std::shared_ptr<Layout> layout
        = laidOutEvents({ { "a", "", 3, 8, 0 }, { "b", "", 4, 9, 12 }, { "p", "", 5, 5 } });
    TimelinePlayer player { layout, TimelinePlayerOptions() };

    Event event(const char* id) const
    {
        // The lookup result is dereferenced unchecked, so the ID must be one of the three events
        // laid out above.
        return *layout->document().events().lookup(EventID(QString::fromUtf8(id)));
    }

    // Hands events straight to the output, as a player would while ticking. The fixture's player
    // is never played; it only serves as the argument.
    void emit(const QList<PlayerEvent>& events) { output->playerDidEmit(player, events); }

    QStringList soundingIDs() const
    {
        QStringList ids;
        for (const TimelinePlayerToneOutput::Tone& tone : output->tones())
            ids.append(tone.eventID.rawValue());
        return ids;
    }
};

TEST_F(ToneOutputTest, EventsSoundFromStartToEnd)
{
    output->playbackStarted(player);
    EXPECT_EQ(device->starts, 1);
    // An event that was already under way when playback began has to sound like one that starts
    // now, or long spans would stay silent until their end.
    emit({ PlayerEvent::eventStarted(event("a"), 1),
        PlayerEvent::startedPlaybackInTheMidstOf(event("b"), 0) });
    EXPECT_EQ(soundingIDs(), QStringList({ "a", "b" }));
    EXPECT_EQ(output->mixer()->attachedCount(), 2);
    EXPECT_FLOAT_EQ(output->tones()[1].gen->frequency(), 440.0f);

    // Holds on to the generator, because its tone leaves the list as soon as the event ends, while
    // the note is still fading.
    const std::shared_ptr<AudioNoteGenerator> gen = output->tones()[0].gen;
    emit({ PlayerEvent::eventEnded(event("a"), 5) });
    EXPECT_EQ(soundingIDs(), QStringList({ "b" }));
    EXPECT_TRUE(gen->releasing());
    // Its node goes once the release has faded.
    scheduler.advance(109ms);
    EXPECT_EQ(output->mixer()->attachedCount(), 2);
    // The node goes at 110 ms, 10 ms after the 100 ms release has reached silence. Detaching it
    // earlier would cut the fade short.
    scheduler.advance(1ms);
    EXPECT_EQ(output->mixer()->attachedCount(), 1);
}

TEST_F(ToneOutputTest, LabelsAndJumpsMakeNoSound)
{
    output->playbackStarted(player);
    emit({ PlayerEvent::primaryTimeIndexLabel("May", 1), PlayerEvent::playheadJumpedToDate(jan(4), 1) });
    EXPECT_TRUE(output->tones().isEmpty());
    // Not even a delayed job may be left behind for these, since there is no note to end.
    EXPECT_TRUE(scheduler.jobs.isEmpty());
}

TEST_F(ToneOutputTest, APointEventSoundsForAQuarterSecond)
{
    output->playbackStarted(player);
    emit({ PlayerEvent::eventOccurred(event("p"), 2) });
    ASSERT_EQ(soundingIDs(), QStringList({ "p" }));
    const std::shared_ptr<AudioNoteGenerator> gen = output->tones()[0].gen;

    // No end event follows for a point, so the output schedules the end itself after 250 ms. From
    // then on it takes the usual path: release, then the node is removed 110 ms later.
    scheduler.advance(249ms);
    EXPECT_FALSE(gen->releasing());
    scheduler.advance(1ms);
    EXPECT_TRUE(gen->releasing());
    EXPECT_TRUE(output->tones().isEmpty());
    scheduler.advance(110ms);
    EXPECT_EQ(output->mixer()->attachedCount(), 0);
    EXPECT_EQ(test::timesLogged(errorLine("unknown event ID in tone generator")), 0);
}

TEST_F(ToneOutputTest, ASecondStartIsRefusedAndASecondEndIsUnknown)
{
    output->playbackStarted(player);
    // The counts are taken first and compared by difference, so lines logged earlier in the same
    // run don't matter.
    const int duplicates = timesLogged(errorLine("duplicate event ID in tone generator"));
    const int unknowns = timesLogged(errorLine("unknown event ID in tone generator"));

    // The second start must neither add a tone nor replace the first. With two tones under one ID,
    // a single end would leave one sounding.
    emit({ PlayerEvent::eventStarted(event("a"), 1), PlayerEvent::eventStarted(event("a"), 1) });
    EXPECT_EQ(soundingIDs(), QStringList({ "a" }));
    EXPECT_EQ(timesLogged(errorLine("duplicate event ID in tone generator")), duplicates + 1);

    emit({ PlayerEvent::eventEnded(event("a"), 5), PlayerEvent::eventEnded(event("a"), 5) });
    EXPECT_TRUE(output->tones().isEmpty());
    EXPECT_EQ(timesLogged(errorLine("unknown event ID in tone generator")), unknowns + 1);
}

// The engine stops 200 ms after the finish if a tone has to fade, and after 100 ms if nothing is
// sounding.
struct FinishCase {
    const char* name;
    bool withTone;
    std::chrono::milliseconds engineStopsAfter;
};

void PrintTo(const FinishCase& c, std::ostream* os)
{
    *os << c.name;
}

// Joins the tone fixture with GoogleTest's parameter interface, because TestWithParam would bring
// in a second testing::Test base.
class ToneOutputFinish : public ToneOutputTest, public testing::WithParamInterface<FinishCase> { };

TEST_P(ToneOutputFinish, FadesTheTonesThenStopsTheEngine)
{
    output->playbackStarted(player);
    if (GetParam().withTone)
        emit({ PlayerEvent::eventStarted(event("a"), 1) });
    output->playbackFinished(player);

    for (const TimelinePlayerToneOutput::Tone& tone : output->tones())
        EXPECT_TRUE(tone.gen->releasing());
    // Goes to 1 ms before the stop is due and then over it, so stopping too early fails as well as
    // stopping too late.
    scheduler.advance(GetParam().engineStopsAfter - 1ms);
    EXPECT_EQ(device->stops, 0);
    scheduler.advance(1ms);
    EXPECT_EQ(device->stops, 1);
    EXPECT_FALSE(output->isEngineRunning());
    // The tones stay until their ends come.
    EXPECT_EQ(output->tones().size(), GetParam().withTone ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, ToneOutputFinish,
    testing::Values(
        FinishCase { "with a sounding tone", true, 200ms }, FinishCase { "with none", false, 100ms }),
    PrintedName());

TEST_F(ToneOutputTest, AnEndAfterTheFinishStillFindsItsTone)
{
    output->playbackStarted(player);
    emit({ PlayerEvent::eventStarted(event("a"), 1) });
    output->playbackFinished(player);
    scheduler.advance(200ms);

    // The engine stopped at 200 ms, but the tone is still listed, so this late end finds it and
    // isn't treated as an unknown ID.
    emit({ PlayerEvent::eventEnded(event("a"), 5) });
    EXPECT_TRUE(output->tones().isEmpty());
    scheduler.advance(110ms);
    // With the engine stopped the slot is free at once.
    EXPECT_EQ(output->mixer()->attachedCount(), 0);
}

TEST_F(ToneOutputTest, RendersTheSoundingEventsOffline)
{
    output->playbackStarted(player);
    emit({ PlayerEvent::eventStarted(event("b"), 1) });
    std::vector<float> out(size_t(frames(1.0) * 2));
    output->mixer()->render(out.data(), frames(1.0));
    std::vector<float> left;
    // Starts at frame 4800, which is index 9600, to leave out the attack and decay, and steps by 2
    // to take the left channel only.
    for (size_t i = frames(0.1) * 2; i < out.size(); i += 2)
        left.push_back(out[i]);
    EXPECT_NEAR(measuredFrequency(left), 440.0, 1.0);
}

TEST(ToneOutput, WithoutAnOutputEverythingIsSilentAndOnlyCreationLogs)
{
    const QString line = errorLine("audio engine output sample rate is 0");
    const int before = timesLogged(line);
    auto device = std::make_shared<FakeAudioDevice::Record>();
    FakeScheduler scheduler;
    // The 0 is the device's sample rate. Creation logs it once and marks the output as failed, but
    // still returns an object that can be called like a working one.
    auto output = TimelinePlayerToneOutput::create(
        std::make_unique<FakeAudioDevice>(device, 0), scheduler.function());
    EXPECT_EQ(timesLogged(line), before + 1);
    EXPECT_TRUE(output->failed());
    // Counts log lines of any kind from here on, so the calls below must not add another message
    // of any sort either.
    const int total = totalLogged();

    auto layout = laidOutEvents({ { "a", "", 3, 8 } });
    TimelinePlayer player(layout, TimelinePlayerOptions());
    const Event a = *layout->document().events().lookup(EventID(QStringLiteral("a")));
    output->playbackStarted(player);
    output->playerDidEmit(player, { PlayerEvent::eventStarted(a, 1), PlayerEvent::eventOccurred(a, 2) });
    output->playerDidEmit(player, { PlayerEvent::eventEnded(a, 3) });
    output->playbackFinished(player);

    // A failed output never touches the device, and it keeps no tones or jobs that would wait for
    // an end.
    EXPECT_EQ(device->starts, 0);
    EXPECT_TRUE(output->tones().isEmpty());
    EXPECT_TRUE(scheduler.jobs.isEmpty());
    EXPECT_EQ(totalLogged(), total);
}

TEST(ToneOutput, AnEngineThatCannotStartIsLoggedAndStaysSilent)
{
    auto device = std::make_shared<FakeAudioDevice::Record>();
    FakeScheduler scheduler;
    auto output = TimelinePlayerToneOutput::create(
        std::make_unique<FakeAudioDevice>(device, 48000, QStringLiteral("device busy")),
        scheduler.function());
    auto layout = laidOutEvents({ { "a", "", 3, 8 } });
    TimelinePlayer player(layout, TimelinePlayerOptions());
    // Taken after creation, so the line counted below comes from the attempt to start the engine.
    // The sample rate is valid here, and the failure shows only at playbackStarted().
    const int before = timesLogged(errorLine("device busy"));

    output->playbackStarted(player);
    output->playerDidEmit(player,
        { PlayerEvent::eventStarted(*layout->document().events().lookup(EventID(QStringLiteral("a"))), 1) });

    EXPECT_EQ(timesLogged(errorLine("device busy")), before + 1);
    EXPECT_TRUE(output->failed());
    EXPECT_TRUE(output->tones().isEmpty());
}

} // namespace
} // namespace vellumark::test
