/*
 * Checks how timeline events become spoken text and how speech holds the playhead, then the sample
 * queue and the synthesis. The fixture connects a player, a speech output and a fake engine; its
 * tests either play the timeline or hand events straight to an output, and read the texts from the
 * engine's list. Start and finish reports are given by hand and take effect once posted tasks have
 * run. The remaining tests use the queue and eSpeak directly, with no player.
 */
#include "VellumarkCore/player/PlayerTestSupport.h"
#include "support/CaseNames.h"

#include <VellumarkCore/player/EspeakSynthesis.h>
#include <VellumarkCore/player/SpeechPlaybackQueue.h>
#include <VellumarkCore/player/TimelinePlayerSpeechOutput.h>

#include <ReZerere/localization/QvLocaleGetter.h>

#include <gtest/gtest.h>

namespace vellumark::test {
namespace VELLUMARK_FILE_SCOPE {

// A span's end is exclusive, so one ending on July 1 has June 30 as its last day; equal dates make
// a point instead.
Event titled(const QString& id, const QString& title, DateValue start, DateValue end)
{
    Event event = fixedEvent(id, start, end);
    if (start == end)
        event.makePoint();
    event.title = RichText::fromString(title);
    return event;
}

// Members are initialized in the order declared, and that order matters: the player needs the
// layout, and the output needs the player, the layout and the engine.
struct SpeechTest : testing::Test {
    std::shared_ptr<Layout> layout
        = laidOutEvents({ { "p5", "", 5, 5 }, { "s3", "", 3, 8 }, { "p20", "", 20, 20 } });
    std::shared_ptr<TimelinePlayer> player
        = std::make_shared<TimelinePlayer>(layout, TimelinePlayerOptions());
    std::shared_ptr<FakeSpeechEngine> engine = std::make_shared<FakeSpeechEngine>();
    std::shared_ptr<TimelinePlayerSpeechOutput> output = TimelinePlayerSpeechOutput::create(
        player, layout->document().timeContext(), QStringLiteral("en_US"), engine);

    SpeechTest() { player->addClient(output); }

    // Goes past the player, so texts can be tested without placing the events in the layout or
    // moving the playhead.
    void emit(const QList<PlayerEvent>& events) { output->playerDidEmit(*player, events); }
};

TEST_F(SpeechTest, AnnouncesTheStartAndTheFinishWhereThePlayheadStands)
{
    player->play(dayX(*layout, 4) + 1, dayX(*layout, 15));
    // One point past the stop position, which ends playback. The year was spoken at the start, so
    // the finish leaves it out.
    player->movePlayhead(dayX(*layout, 15) + 1);

    EXPECT_EQ(engine->spoken,
        QStringList(
            { "Reading timeline, starting at January 4, 2020", "Finished reading timeline at January 15" }));
}

TEST_F(SpeechTest, SpeaksTheYearOnlyWhenItChanges)
{
    // With no year remembered, the first date must name its own. Each later date is compared with
    // the one spoken just before, so 2020 is named again after 2021.
    output->setPreviouslySpokenYear(std::nullopt);
    emit({ PlayerEvent::eventOccurred(titled("a", "Launch", DateValue(2020, 3, 1), DateValue(2020, 3, 1)), 1),
        PlayerEvent::eventOccurred(titled("b", "Review", DateValue(2020, 6, 9), DateValue(2020, 6, 9)), 2),
        PlayerEvent::eventOccurred(titled("c", "Audit", DateValue(2021, 2, 2), DateValue(2021, 2, 2)), 3),
        PlayerEvent::eventOccurred(titled("d", "Retro", DateValue(2021, 2, 3), DateValue(2021, 2, 3)), 4),
        PlayerEvent::eventOccurred(
            titled("e", "Late", DateValue(2020, 12, 24), DateValue(2020, 12, 24)), 5) });

    ASSERT_EQ(engine->spoken.size(), 1);
    EXPECT_EQ(engine->spoken[0],
        "Launch, March 1, 2020\nReview, June 9\nAudit, February 2, 2021\nRetro, February 3\n"
        "Late, December 24, 2020");
    EXPECT_EQ(output->previouslySpokenYear(), "2020");
}

TEST_F(SpeechTest, SpeaksEachKindOfEventInOneUtterance)
{
    const Event span = titled("s", "Summer term", DateValue(2020, 4, 20), DateValue(2020, 7, 1));
    emit({ PlayerEvent::startedPlaybackInTheMidstOf(span, 0), PlayerEvent::eventStarted(span, 1),
        PlayerEvent::eventEnded(span, 2), PlayerEvent::primaryTimeIndexLabel("Q3", 3),
        PlayerEvent::eventOccurred(titled("p", "Exam", DateValue(2020, 7, 2), DateValue(2020, 7, 2)), 4) });

    ASSERT_EQ(engine->spoken.size(), 1);
    // The stored end is exclusive: the last day is spoken.
    EXPECT_EQ(engine->spoken[0],
        "Summer term, ongoing since April 20, 2020\nStart of Summer term, April 20\nEnd of Summer term, June "
        "30\n"
        "Q3\nExam, July 2");
}

TEST_F(SpeechTest, AJumpIsSpokenNumericallyAndLeavesTheYearAlone)
{
    // Had the jump stored its year 987, the exam after it would be spoken with 2020 again.
    output->setPreviouslySpokenYear(QStringLiteral("2020"));
    emit({ PlayerEvent::playheadJumpedToDate(DateValue(987, 3, 4), 1) });
    emit(
        { PlayerEvent::eventOccurred(titled("p", "Exam", DateValue(2020, 7, 2), DateValue(2020, 7, 2)), 4) });

    EXPECT_EQ(engine->spoken, QStringList({ "Skipped to 0987-03-04", "Exam, July 2" }));
}

TEST_F(SpeechTest, NothingToSayIsNotSpoken)
{
    emit({ PlayerEvent::primaryTimeIndexLabel(QString(), 1) });
    output->speak(QString());
    EXPECT_TRUE(engine->spoken.isEmpty());
}

TEST_F(SpeechTest, TheDocumentsLocaleChoosesTheWords)
{
    auto german = TimelinePlayerSpeechOutput::create(
        player, layout->document().timeContext(), QStringLiteral("de_DE"), engine);
    german->playerDidEmit(*player,
        { PlayerEvent::eventOccurred(
            titled("p", "Feier", DateValue(2020, 3, 1), DateValue(2020, 3, 1)), 1) });
    EXPECT_EQ(engine->spoken, QStringList({ "Feier, 1. März 2020" }));
}

TEST_F(SpeechTest, WithoutALocaleTheCurrentOneIsUsed)
{
    auto current
        = TimelinePlayerSpeechOutput::create(player, layout->document().timeContext(), std::nullopt, engine);
    EXPECT_EQ(current->locale(), QvLocaleGetter::shared().currentLocale());
}

TEST_F(SpeechTest, ThePlayheadWaitsWhileALineIsSpoken)
{
    player->play(dayX(*layout, 4), dayX(*layout, 15));
    // The first tick does not advance, so the position read below is still the start. Once
    // resumed, 0.5 s at one day a second moves it 20 points.
    player->tick(0.01);
    engine->didStart();
    runPostedTasks();
    EXPECT_EQ(player->suspensionCount(), 1);
    const double x = player->playheadX();
    player->tick(0.5);
    EXPECT_EQ(player->playheadX(), x);

    engine->didFinish();
    runPostedTasks();
    EXPECT_EQ(player->suspensionCount(), 0);
    player->tick(0.5);
    EXPECT_GT(player->playheadX(), x);
}

TEST_F(SpeechTest, AFinishAfterAStopChangesNothing)
{
    player->play(dayX(*layout, 4), dayX(*layout, 15));
    engine->didStart();
    runPostedTasks();
    // Whatever the stop did with the suspension, the late finish must not leave the count above or
    // below zero.
    player->stop();
    engine->didFinish();
    runPostedTasks();
    EXPECT_EQ(player->suspensionCount(), 0);

    // Nor does a start or finish while idle.
    engine->didStart();
    engine->didFinish();
    runPostedTasks();
    EXPECT_EQ(player->suspensionCount(), 0);
}

TEST_F(SpeechTest, ReportsTakeEffectOnTheMainThreadLater)
{
    player->play(dayX(*layout, 4), dayX(*layout, 15));
    std::thread audio([&] { engine->didStart(); });
    // Joining first makes sure that the report was made; a count still at zero then means it is
    // waiting for the main thread.
    audio.join();
    EXPECT_EQ(player->suspensionCount(), 0);
    runPostedTasks();
    EXPECT_EQ(player->suspensionCount(), 1);
}

TEST(SpeechPlaybackQueue, ReportsEachUtteranceAsItsSamplesGoOut)
{
    SpeechPlaybackQueue queue(2);
    QStringList reports;
    queue.setReports([&] { reports.append("start"); }, [&] { reports.append("finish"); });
    queue.enqueue(std::vector<float>(100, 0.5f));
    queue.enqueue({});
    queue.enqueue(std::vector<float>(50, -0.25f));

    std::vector<float> out(2 * 120);
    // 120 frames take all 100 of the first utterance and 20 of the last. The empty one adds no
    // reports, and the last has no finish until its other 30 frames go out in the second call.
    // Each mono sample is written to both channels, so frame 99 sits at indexes 198 and 199.
    queue.render(out.data(), 120);
    EXPECT_EQ(reports, QStringList({ "start", "finish", "start" }));
    EXPECT_EQ(out[2 * 99], 0.5f);
    EXPECT_EQ(out[2 * 99 + 1], 0.5f);
    EXPECT_EQ(out[2 * 100], -0.25f);

    queue.render(out.data(), 120);
    EXPECT_EQ(reports, QStringList({ "start", "finish", "start", "finish" }));
    EXPECT_EQ(out[2 * 29 + 1], -0.25f);
    // Then silence.
    EXPECT_TRUE(std::all_of(out.begin() + 2 * 30, out.end(), [](float s) { return s == 0.0f; }));
}

TEST(EspeakSynthesis, SpeaksTextAsSamples)
{
    const std::optional<SpeechPCM> pcm = synthesizeWithEspeak(QStringLiteral("Start of launch, May 4"), "en");
    ASSERT_TRUE(pcm);
    EXPECT_GT(pcm->sampleRate, 0);
    // A few words last a second or so, and are not silence.
    EXPECT_GT(pcm->samples.size(), size_t(pcm->sampleRate / 2));
    EXPECT_TRUE(
        std::any_of(pcm->samples.begin(), pcm->samples.end(), [](qint16 s) { return std::abs(s) > 1000; }));
}

TEST(EspeakSynthesis, FallsBackToADefaultVoice)
{
    const std::optional<SpeechPCM> pcm = synthesizeWithEspeak(QStringLiteral("twelve"), "zz");
    ASSERT_TRUE(pcm);
    EXPECT_FALSE(pcm->samples.empty());
}

TEST(EspeakSynthesis, ResamplesLinearly)
{
    // Four samples at twice the rate give seven: the originals, scaled by 1/32768, and the
    // midpoint of each neighbouring pair. 16384 becomes 0.5, and the value between it and 0 is
    // 0.25.
    const SpeechPCM pcm { 22050, { 0, 16384, -16384, 0 } };
    const std::vector<float> doubled = resampledSpeech(pcm, 44100);
    EXPECT_EQ(doubled, std::vector<float>({ 0.0f, 0.25f, 0.5f, 0.0f, -0.5f, -0.25f, 0.0f }));
    EXPECT_TRUE(resampledSpeech(SpeechPCM { 22050, {} }, 44100).empty());
}

} // namespace
} // namespace vellumark::test
