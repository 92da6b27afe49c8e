#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace vellumark {

// A speech synthesizer: utterances queue and are spoken in order, and the
// engine reports when each one starts and finishes being spoken. The
// reports may come on any thread. Every reported start is followed by a
// reported finish, also when the utterance fails on the way; an utterance
// dropped before it starts reports neither.
class SpeechEngine {
public:
    using Report = std::function<void()>;

    virtual ~SpeechEngine() = default;

    // Set before the first utterance.
    virtual void setReports(Report didStart, Report didFinish) = 0;
    virtual void speak(const QString& text) = 0;

    // espeak-ng in the voice of the locale's language (the default voice when
    // it has none), played on the system's default audio output.
    static std::shared_ptr<SpeechEngine> espeak(const QString& localeIdentifier);
};

} // namespace vellumark
