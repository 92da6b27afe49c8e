// The playback options dialog, reached through the window's command, sets
// what the next read-aloud playback plays: tones rendered offline into a
// buffer, or speech into a fake synthesizer.

#include "VellumarkApp/window/CanvasCommandSupport.h"

#include <VellumarkApp/window/PlaybackOptionsDialog.h>

#include <VellumarkCore/editing/ActionBinding.h>

#include <VellumarkCore/player/TimelinePlayer.h>
#include <VellumarkCore/player/TimelinePlayerSpeechOutput.h>
#include <VellumarkCore/player/TimelinePlayerToneOutput.h>
#include <VellumarkCore/player/ToneMixer.h>

#include "VellumarkCore/player/PlayerTestSupport.h"

#include <QAction>
#include <QCheckBox>
#include <QMenuBar>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QPushButton>

#include <cmath>
#include <vector>

using namespace vellumark;
using namespace vellumark::test;
using namespace vellumark::test::canvas;

namespace VELLUMARK_FILE_SCOPE {

using Rendering = TimelinePlayerOptions::EventAudioRendering;

// Runs the real controller, player and outputs with fakes at the edges: the audio device, the
// speech engine and the clocks. The factories installed in SetUp hand the fixture's fakes to each
// new player, playToTheEnd drives them, and the tests then read the results from device, engine,
// tones and loudest.
class PlaybackOptions : public CanvasWindowTest {
protected:
    // The base class sets up the window first, since vc() is used straight after. The options are
    // set as well, so each test starts from the read-aloud defaults whatever was chosen before it.
    void SetUp() override
    {
        CanvasWindowTest::SetUp();
        vc().setPlaybackOptions(TimelineNSViewController::readAloudOptions());
        // Real outputs over offline sinks: a device that never plays, delayed
        // jobs on a virtual clock, a synthesizer that writes down its lines.
        vc().makePlayer = [this](const EditingContext& context, const std::shared_ptr<TimelinePlayerHost>& host,
                              TimelinePlayerOptions options, TimelinePlayerController::StopHandler stopped) {
            TimelinePlayerController::Dependencies offline;
            offline.makeToneOutput = [this]() -> std::shared_ptr<TimelinePlayerClient> {
                // The output is kept in the fixture so that playToTheEnd can pull audio from its
                // mixer. This factory is the one place that sets tones, so tones stays null when
                // playback makes no tone output, which the speech test checks.
                tones = TimelinePlayerToneOutput::create(
                    std::make_unique<FakeAudioDevice>(device), scheduler.function());
                return tones;
            };
            offline.makeSpeechOutput = [this](std::shared_ptr<TimelinePlayer> player, const TimeContext& time,
                                           std::optional<QString> locale) -> std::shared_ptr<TimelinePlayerClient> {
                return TimelinePlayerSpeechOutput::create(std::move(player), time, std::move(locale), engine);
            };
            offline.makeClock = [] { return std::make_shared<FakeClock>(); };
            return TimelinePlayerController::create(context, host, options, std::move(stopped), offline);
        };
    }
    void TearDown() override
    {
        // A test that stops at a failed assertion can leave playback running, so it is stopped
        // before the state is reset.
        if (const auto* playing = vc().state().as<TimelineVCState::Playing>())
            playing->with->stop();
        vc().resetToNormalState();
        // The factory from SetUp captures this fixture, which is destroyed after TearDown, so the
        // view controller gets its own factory back here.
        vc().makePlayer = &TimelineNSViewController::makeReadAloudPlayer;
        vc().setPlaybackOptions(TimelineNSViewController::readAloudOptions());
        QCoreApplication::processEvents();
    }

    // Gives null when the window is not in the playing state, so callers assert on the result
    // before using it.
    static std::shared_ptr<TimelinePlayerController> player()
    {
        const auto* playing = vc().state().as<TimelineVCState::Playing>();
        return playing ? playing->with : nullptr;
    }

    // Opens the dialog from the View menu, sets its controls and presses OK.
    static void chooseInDialog(const QString& sound, double speed, bool follow)
    {
        QAction* item = menuItem(window().menuBar(), QStringLiteral("Playback Options…"));
        ASSERT_TRUE(item);
        // The menu is never opened here, so the item is validated by hand. Triggering a disabled
        // action does nothing, which is why its enabled state is asserted first.
        ActionBinding::validateAsMenuItem(item, *window().dispatcher());
        ASSERT_TRUE(item->isEnabled());
        item->trigger();
        auto* dialog = window().findChild<PlaybackOptionsDialog*>();
        ASSERT_TRUE(dialog);
        ASSERT_TRUE(runUntil([&] { return dialog->isVisible(); }));
        // findText gives -1 for a label that is not in the list, and setting that index would
        // clear the choice instead of failing, hence the assertion.
        const int index = dialog->soundPopUp()->findText(sound);
        ASSERT_GE(index, 0) << sound.toStdString();
        dialog->soundPopUp()->setCurrentIndex(index);
        dialog->speedField()->setValue(speed);
        dialog->followCheckBox()->setChecked(follow);
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        // Waits until the dialog is gone, not just hidden. A test that calls this helper twice
        // would otherwise find the old dialog again the second time.
        ASSERT_TRUE(runUntil([] { return window().findChild<PlaybackOptionsDialog*>() == nullptr; }));
    }

    // Plays to the end in steps of a tenth of a second, rendering the tones
    // of each step into the buffer.
    void playToTheEnd(const std::shared_ptr<TimelinePlayerController>& playing)
    {
        constexpr double step = 0.1;
        // The count limits a playback that never ends: 5000 steps of 0.1 seconds are 500 seconds
        // of playback. Reaching the limit is no failure here, so tests check the window's state or
        // the last spoken line afterwards.
        for (int i = 0; playing->player().isPlaying() && i < 5000; ++i) {
            playing->player().tick(step);
            // Each line is spoken at once.
            if (engine->didStart) {
                // The start is reported before the finish, in the order a real utterance would
                // give them, so a line never holds playback up beyond the step that spoke it.
                engine->didStart();
                engine->didFinish();
            }
            // Work posted by the tick and by the speech callbacks runs before this step's audio is
            // rendered.
            runPostedTasks();
            if (tones) {
                // A frame holds one sample for each channel. At 44,100 frames a second, for
                // example, a step is 4410 frames, and with two channels the chunk holds 8820
                // floats. Rounding keeps a product that falls just under a whole number from
                // losing a frame.
                const auto frames = qsizetype(std::llround(step * tones->mixer()->sampleRate()));
                std::vector<float> chunk(size_t(frames * tones->mixer()->channelCount()));
                tones->mixer()->render(chunk.data(), frames);
                for (float sample : chunk)
                    loudest = std::max(loudest, double(std::abs(sample)));
            }
            // Has to match step: the delayed jobs run on this virtual clock, which would drift
            // from the player's time if only one of the two were changed.
            scheduler.advance(std::chrono::milliseconds(100));
        }
        // One more second lets jobs delayed past the last step come due before the test looks at
        // the results.
        scheduler.advance(std::chrono::seconds(1));
    }

    // Shared with the fake device, which the tone output owns, so starts and stops can still be
    // counted from here.
    std::shared_ptr<FakeAudioDevice::Record> device = std::make_shared<FakeAudioDevice::Record>();
    FakeScheduler scheduler;
    std::shared_ptr<FakeSpeechEngine> engine = std::make_shared<FakeSpeechEngine>();
    std::shared_ptr<TimelinePlayerToneOutput> tones;
    // The largest absolute sample value rendered so far; it stays 0 if nothing but silence was
    // rendered.
    double loudest = 0;
};

TEST_F(PlaybackOptions, TheDialogShowsTheWindowsOptionsAndCancelKeepsThem)
{
    ASSERT_TRUE(window().performCommand(QStringLiteral("vellumark_showPlaybackOptions:")));
    auto* dialog = window().findChild<PlaybackOptionsDialog*>();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->options(), TimelineNSViewController::readAloudOptions());
    EXPECT_EQ(dialog->soundPopUp()->currentText(), QStringLiteral("Speech"));
    // The command again brings the same dialog forward.
    ASSERT_TRUE(window().performCommand(QStringLiteral("vellumark_showPlaybackOptions:")));
    EXPECT_EQ(window().findChildren<PlaybackOptionsDialog*>().size(), 1);
    // Changes a control first, so that Cancel has something to throw away.
    dialog->soundPopUp()->setCurrentIndex(dialog->soundPopUp()->findText(QStringLiteral("None")));
    dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
    ASSERT_TRUE(runUntil([] { return window().findChild<PlaybackOptionsDialog*>() == nullptr; }));
    EXPECT_EQ(vc().playbackOptions(), TimelineNSViewController::readAloudOptions());
}

TEST_F(PlaybackOptions, TonesChosenInTheDialogSoundEveryVisibleEvent)
{
    chooseInDialog(QStringLiteral("Tones"), 20, true);
    EXPECT_EQ(vc().playbackOptions().eventAudioRendering, Rendering::tone);
    // The dialog's speed arrives as time labels per second, and its follow box as keeping the
    // playhead centered.
    EXPECT_EQ(vc().playbackOptions().primaryTimeLabelsPerSecond, 20);
    EXPECT_TRUE(vc().playbackOptions().keepPlayheadCentered);

    vc().scroll({ ScrollRequest::DateToCenter { DateValue(2020, 3, 1) } });
    QAction* read = menuItem(window().menuBar(), QStringLiteral("Read Timeline Aloud"));
    ASSERT_TRUE(read);
    read->trigger();
    const std::shared_ptr<TimelinePlayerController> playing = player();
    ASSERT_TRUE(playing);
    ASSERT_TRUE(tones);
    // A single client means that tones replace speech instead of playing along with it.
    EXPECT_EQ(playing->outputClients().size(), 1);
    EXPECT_EQ(playing->player().options().primaryTimeLabelsPerSecond, 20);
    playToTheEnd(playing);

    // Tells a playback that ended by itself from one cut off by the step limit in playToTheEnd.
    EXPECT_TRUE(vc().state().is<TimelineVCState::Normal>());
    EXPECT_TRUE(engine->spoken.isEmpty());
    EXPECT_GT(loudest, 0.1);
    // The device runs once for the whole playback, not once for each tone.
    EXPECT_EQ(device->starts, 1);
    EXPECT_EQ(device->stops, 1);
    EXPECT_TRUE(tones->tones().isEmpty());
}

TEST_F(PlaybackOptions, SpeechChosenInTheDialogReadsTheVisibleStretch)
{
    // Speech is the default, so Tones is chosen first to make the second choice a real change.
    chooseInDialog(QStringLiteral("Tones"), 5, false);
    chooseInDialog(QStringLiteral("Speech"), 20, false);
    EXPECT_EQ(vc().playbackOptions().eventAudioRendering, Rendering::speech);

    vc().scroll({ ScrollRequest::DateToCenter { DateValue(2020, 3, 1) } });
    ASSERT_TRUE(window().performCommand(QStringLiteral("qv_readVisibleTimeline:")));
    const std::shared_ptr<TimelinePlayerController> playing = player();
    ASSERT_TRUE(playing);
    EXPECT_FALSE(tones);
    playToTheEnd(playing);

    // The opening and closing lines make two, so at least one line must have been spoken between
    // them.
    ASSERT_GE(engine->spoken.size(), 3);
    EXPECT_TRUE(engine->spoken.first().startsWith(QStringLiteral("Reading timeline, starting at ")));
    EXPECT_TRUE(engine->spoken.last().startsWith(QStringLiteral("Finished reading timeline at ")));
    EXPECT_TRUE(engine->spoken.join('\n').contains(QStringLiteral("Start of Span")));
}

} // namespace
