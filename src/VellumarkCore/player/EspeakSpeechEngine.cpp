#include "VellumarkCore/player/SpeechEngine.h"

#include <VellumarkCore/player/AudioOutputDevice.h>
#include <VellumarkCore/player/EspeakSynthesis.h>

#include <ReZerere/logging/Log.h>

#include <algorithm>
#include <deque>
#include <mutex>
#include <vector>

namespace vellumark {

namespace {

// The utterances waiting to be heard, as samples at the device's rate. The
// audio thread reads them; it reports an utterance started when its first
// sample goes out and finished when its last one has.
class SpeechPlaybackQueue final : public AudioFrameSource {
public:
    explicit SpeechPlaybackQueue(int channelCount)
        : m_channelCount(std::max(channelCount, 1))
    {
    }

    void setReports(SpeechEngine::Report didStart, SpeechEngine::Report didFinish)
    {
        const std::lock_guard lock(m_mutex);
        m_didStart = std::move(didStart);
        m_didFinish = std::move(didFinish);
    }

    void enqueue(std::vector<float> samples)
    {
        const std::lock_guard lock(m_mutex);
        m_utterances.push_back(std::move(samples));
    }

    void render(float* out, qsizetype frames) override
    {
        std::fill(out, out + frames * m_channelCount, 0.0f);
        const std::lock_guard lock(m_mutex);
        qsizetype frame = 0;
        while (frame < frames && !m_utterances.empty()) {
            const std::vector<float>& samples = m_utterances.front();
            if (m_position == 0 && m_didStart)
                m_didStart();
            const auto n = std::min<qsizetype>(frames - frame, qsizetype(samples.size() - m_position));
            for (qsizetype i = 0; i < n; ++i) {
                for (int c = 0; c < m_channelCount; ++c)
                    out[(frame + i) * m_channelCount + c] = samples[m_position + size_t(i)];
            }
            frame += n;
            m_position += size_t(n);
            if (m_position >= samples.size()) {
                m_utterances.pop_front();
                m_position = 0;
                if (m_didFinish)
                    m_didFinish();
            }
        }
    }

private:
    int m_channelCount;
    std::mutex m_mutex;
    SpeechEngine::Report m_didStart;
    SpeechEngine::Report m_didFinish;
    std::deque<std::vector<float>> m_utterances;
    size_t m_position = 0;
};

class EspeakSpeechEngine final : public SpeechEngine {
public:
    explicit EspeakSpeechEngine(QString language)
        : m_language(std::move(language))
        , m_device(AudioOutputDevice::systemDefault())
    {
        m_sampleRate = m_device->sampleRate();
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
    std::shared_ptr<SpeechPlaybackQueue> m_queue;
};

} // namespace

std::shared_ptr<SpeechEngine> SpeechEngine::espeak(const QString& localeIdentifier)
{
    return std::make_shared<EspeakSpeechEngine>(localeIdentifier.section(QLatin1Char('_'), 0, 0));
}

} // namespace vellumark
