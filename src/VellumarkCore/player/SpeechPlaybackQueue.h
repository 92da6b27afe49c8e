#pragma once

#include <VellumarkCore/player/AudioOutputDevice.h>
#include <VellumarkCore/player/SpeechEngine.h>

#include <deque>
#include <mutex>
#include <vector>

namespace vellumark {

// The utterances waiting to be heard, as mono samples at the output's rate.
// The output's thread renders them one after another, then silence; it
// reports an utterance started when its first sample goes out and finished
// when its last one has.
class SpeechPlaybackQueue final : public AudioFrameSource {
public:
    explicit SpeechPlaybackQueue(int channelCount);

    void setReports(SpeechEngine::Report didStart, SpeechEngine::Report didFinish);
    // Any thread. An empty utterance is dropped.
    void enqueue(std::vector<float> samples);

    // The same sample in every channel.
    void render(float* out, qsizetype frames) override;

private:
    int m_channelCount;
    std::mutex m_mutex;
    SpeechEngine::Report m_didStart;
    SpeechEngine::Report m_didFinish;
    std::deque<std::vector<float>> m_utterances;
    // Samples of the first utterance already rendered.
    size_t m_position = 0;
};

} // namespace vellumark
