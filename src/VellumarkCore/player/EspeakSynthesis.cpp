/*
 * Runs espeak-ng synthesis on one serial worker and converts its samples to the output's rate.
 * Both synthesizeWithEspeak() forms post the same job; one blocks on a future, the other passes
 * the result to a callback. The library is started by the first job, and its rate and current
 * language are remembered between jobs. During synthesis a callback appends the samples to the
 * vector handed over as user data.
 */
#include "VellumarkCore/player/EspeakSynthesis.h"

#include <ReZerere/logging/Log.h>

#include <Platform/executors/SerialExecutor.h>

#include <espeak-ng/speak_lib.h>

#include <cmath>
#include <future>
#include <string>

namespace vellumark {

namespace {

// espeak-ng keeps its state in globals: touched only from this executor.
SerialExecutor& espeakExecutor()
{
    static SerialExecutor executor;
    return executor;
}

struct EspeakState {
    bool initialized = false;
    int sampleRate = 0;
    std::string language;
};

EspeakState& espeakState()
{
    static EspeakState state;
    return state;
}

// Called with chunks of samples while espeak_Synth runs, and with a null wav at the end, which
// adds nothing. Returning 0 lets the synthesis go on.
int collectEspeakSamples(short* wav, int count, espeak_EVENT* events)
{
    if (wav && count > 0 && events) {
        auto* samples = static_cast<std::vector<qint16>*>(events->user_data);
        samples->insert(samples->end(), wav, wav + count);
    }
    return 0;
}

std::optional<SpeechPCM> synthesizeOnWorker(const QString& text, const QString& language)
{
    EspeakState& state = espeakState();
    if (!state.initialized) {
        // Set before the attempt, so a failed start is neither repeated nor logged again; the
        // sample rate stays 0 and later jobs return at the check below.
        state.initialized = true;
        // Without DONT_EXIT espeak-ng ends the process when its data is missing.
        const int rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT);
        if (rate <= 0) {
            logError(QStringLiteral("espeak-ng cannot start"));
            return std::nullopt;
        }
        state.sampleRate = rate;
        espeak_SetSynthCallback(&collectEspeakSamples);
    }
    if (state.sampleRate <= 0)
        return std::nullopt;

    const std::string wanted = language.toStdString();
    if (wanted != state.language) {
        espeak_VOICE voice {};
        voice.languages = wanted.c_str();
        if (wanted.empty() || espeak_SetVoiceByProperties(&voice) != EE_OK) {
            espeak_VOICE fallback {};
            fallback.languages = "en";
            espeak_SetVoiceByProperties(&fallback);
        }
        // The requested language is stored even when the fallback voice was chosen, so an
        // unsupported language is not looked up again for each text.
        state.language = wanted;
    }

    SpeechPCM pcm;
    pcm.sampleRate = state.sampleRate;
    const QByteArray utf8 = text.toUtf8();
    // The size counts the terminating null. Synchronous output means that the callback has filled
    // pcm.samples by the time this returns.
    const espeak_ERROR error = espeak_Synth(utf8.constData(), size_t(utf8.size()) + 1, 0, POS_CHARACTER, 0,
        espeakCHARS_UTF8, nullptr, &pcm.samples);
    if (error != EE_OK) {
        logError(QStringLiteral("espeak-ng synthesis failed: %1").arg(int(error)));
        return std::nullopt;
    }
    return pcm;
}

} // namespace

std::optional<SpeechPCM> synthesizeWithEspeak(const QString& text, const QString& language)
{
    std::promise<std::optional<SpeechPCM>> result;
    std::future<std::optional<SpeechPCM>> future = result.get_future();
    // The promise can be captured by reference because this function waits for its value. It must
    // not be called from the worker itself, which would wait for a job queued behind it.
    espeakExecutor().post(
        [&result, text, language] { result.set_value(synthesizeOnWorker(text, language)); });
    return future.get();
}

void synthesizeWithEspeak(
    const QString& text, const QString& language, std::function<void(std::optional<SpeechPCM>)> done)
{
    espeakExecutor().post(
        [text, language, done = std::move(done)] { done(synthesizeOnWorker(text, language)); });
}

std::vector<float> resampledSpeech(const SpeechPCM& pcm, double sampleRate)
{
    std::vector<float> out;
    if (pcm.samples.empty() || pcm.sampleRate <= 0 || !(sampleRate > 0))
        return out;
    const double step = double(pcm.sampleRate) / sampleRate;
    // Counts the output positions up to the last input sample. Three samples from 22050 to 44100
    // Hz give a step of 0.5 and floor(2 / 0.5) + 1 = 5 positions: 0, 0.5, 1, 1.5 and 2.
    const auto count = size_t(std::floor(double(pcm.samples.size() - 1) / step)) + 1;
    out.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const double position = double(i) * step;
        const auto index = size_t(position);
        const double fraction = position - double(index);
        const double a = pcm.samples[index];
        // The last sample has no successor, so it is blended with itself.
        const double b = index + 1 < pcm.samples.size() ? pcm.samples[index + 1] : a;
        out.push_back(float((a + (b - a) * fraction) / 32768.0));
    }
    return out;
}

} // namespace vellumark
