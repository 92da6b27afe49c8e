/*
 * Feeds queued speech to the audio output: enqueue() adds mono sample buffers at the back, and
 * render() drains them from the front into interleaved frames, going on to the next buffer within
 * one call. Both share the deque under one mutex, and the reports run while it is held, so a
 * report must not call back into this queue.
 */
#include "VellumarkCore/player/SpeechPlaybackQueue.h"

#include <algorithm>

namespace vellumark {

SpeechPlaybackQueue::SpeechPlaybackQueue(int channelCount)
    : m_channelCount(std::max(channelCount, 1))
{
}

void SpeechPlaybackQueue::setReports(SpeechEngine::Report didStart, SpeechEngine::Report didFinish)
{
    const std::lock_guard lock(m_mutex);
    m_didStart = std::move(didStart);
    m_didFinish = std::move(didFinish);
}

void SpeechPlaybackQueue::enqueue(std::vector<float> samples)
{
    if (samples.empty())
        return;
    const std::lock_guard lock(m_mutex);
    m_utterances.push_back(std::move(samples));
}

void SpeechPlaybackQueue::render(float* out, qsizetype frames)
{
    std::fill(out, out + frames * m_channelCount, 0.0f);
    const std::lock_guard lock(m_mutex);
    qsizetype frame = 0;
    while (frame < frames && !m_utterances.empty()) {
        const std::vector<float>& samples = m_utterances.front();
        if (m_position == 0 && m_didStart)
            m_didStart();
        // With 6 samples queued, a call for 4 frames leaves m_position at 4; the next takes the
        // last 2 and goes on with the following utterance.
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

} // namespace vellumark
