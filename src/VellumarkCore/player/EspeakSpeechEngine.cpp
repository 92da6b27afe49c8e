/*
 * Speaks text by synthesizing it with espeak-ng, resampling it to the device's rate and queueing
 * it for playback. Synthesis runs on the espeak worker thread, and the device pulls from the queue
 * on its own thread. A null queue means there is no working output, and the other methods test for
 * it.
 */
#include "VellumarkCore/player/SpeechEngine.h"

#include <VellumarkCore/player/AudioOutputDevice.h>
#include <VellumarkCore/player/EspeakSynthesis.h>
#include <VellumarkCore/player/SpeechPlaybackQueue.h>

#include <ReZerere/logging/Log.h>

#include <vector>

namespace vellumark {

namespace {

class EspeakSpeechEngine final : public SpeechEngine {
public:
    explicit EspeakSpeechEngine(QString language)
        : m_language(std::move(language))
        , m_device(AudioOutputDevice::systemDefault())
    {
        m_sampleRate = m_device->sampleRate();
        // Written as a negation so that a NaN rate is refused as well.
        if (!(m_sampleRate > 0)) {
            logError(QStringLiteral("no audio output for speech"));
            return;
        }
        m_queue = std::make_shared<SpeechPlaybackQueue>(m_device->channelCount());
        if (const std::optional<QString> error = m_device->start(*m_queue)) {
            logError(*error);
            m_queue.reset();
        }
    }

    ~EspeakSpeechEngine() override
    {
        // The device reads the queue: it stops first.
        if (m_queue)
            m_device->stop();
    }

    void setReports(Report didStart, Report didFinish) override
    {
        if (m_queue)
            m_queue->setReports(std::move(didStart), std::move(didFinish));
    }

    // Without an output the utterance is dropped: it reports nothing, so
    // the player does not wait for it.
    void speak(const QString& text) override
    {
        if (!m_queue)
            return;
        // The job holds the queue weakly, so a synthesis that finishes after the engine is gone
        // drops its result instead of keeping the queue alive.
        synthesizeWithEspeak(text, m_language,
            [queue = std::weak_ptr<SpeechPlaybackQueue>(m_queue), rate = m_sampleRate](
                std::optional<SpeechPCM> pcm) {
                const std::shared_ptr<SpeechPlaybackQueue> target = queue.lock();
                if (!target || !pcm)
                    return;
                std::vector<float> samples = resampledSpeech(*pcm, rate);
                if (!samples.empty())
                    target->enqueue(std::move(samples));
            });
    }

private:
    QString m_language;
    std::unique_ptr<AudioOutputDevice> m_device;
    double m_sampleRate = 0;
    // Declared after the device and so destroyed before it, which is why the destructor has to
    // stop the device explicitly.
    std::shared_ptr<SpeechPlaybackQueue> m_queue;
};

} // namespace

std::shared_ptr<SpeechEngine> SpeechEngine::espeak(const QString& localeIdentifier)
{
    // Keeps the part before the first underscore: de_DE gives de, and en stays en.
    return std::make_shared<EspeakSpeechEngine>(localeIdentifier.section(QLatin1Char('_'), 0, 0));
}

} // namespace vellumark
