#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>
#include <vector>

namespace vellumark {

// Speech as 16-bit mono samples.
struct SpeechPCM {
    int sampleRate = 0;
    std::vector<qint16> samples;

    bool operator==(const SpeechPCM&) const = default;
};

// Synthesises the text with espeak-ng in the voice of the language (an ISO
// 639 code such as "en" or "de"; the default voice when espeak-ng has none
// for it). espeak-ng is one per process: every synthesis runs, in turn, on
// one worker thread, and this call waits for its turn and result. None,
// with the reason logged, when espeak-ng cannot start or fails.
std::optional<SpeechPCM> synthesizeWithEspeak(const QString& text, const QString& language);
// The same without waiting: the result goes to `done` on the worker thread.
void synthesizeWithEspeak(
    const QString& text, const QString& language, std::function<void(std::optional<SpeechPCM>)> done);

// The samples at another rate, linearly interpolated, as floats in [-1, 1].
std::vector<float> resampledSpeech(const SpeechPCM& pcm, double sampleRate);

} // namespace vellumark
