#pragma once

#include <QtGlobal>

#include <atomic>
#include <memory>

namespace vellumark {

struct AudioSourceNode;

// One sine note with an attack, decay, sustain and release envelope. Shared
// by the main thread, which sets `releasing`, and the rendering thread.
class AudioNoteGenerator {
public:
    struct Envelope {
        // Seconds to rise from 0 to the amplitude.
        double attack = 0.05;
        // Seconds to fall from the amplitude to the sustain level.
        double decay = 0.05;
        // The sustain level as a fraction of the amplitude.
        float sustain = 0.6f;
        // Seconds to fall from the sustain level to 0.
        double release = 0.1;

        bool operator==(const Envelope&) const = default;
    };

    explicit AudioNoteGenerator(float frequency)
        : m_frequency(frequency)
    {
    }
    AudioNoteGenerator(const AudioNoteGenerator&) = delete;
    AudioNoteGenerator& operator=(const AudioNoteGenerator&) = delete;

    float frequency() const { return m_frequency; }
    float amplitude() const { return m_amplitude; }
    const Envelope& envelope() const { return m_envelope; }

    // Lets the note fade out; it never sounds again at full level.
    void release() { m_releasing.store(true, std::memory_order_release); }
    bool releasing() const { return m_releasing.load(std::memory_order_acquire); }

    // The render state of a node playing this note at the sample rate: every
    // step computed here, so that rendering only adds and takes sines.
    static AudioSourceNode makeSourceNode(
        std::shared_ptr<const AudioNoteGenerator> generator, double sampleRate);

private:
    float m_frequency;
    float m_amplitude = 0.75f;
    Envelope m_envelope;
    std::atomic<bool> m_releasing { false };
};

// One note's node: its generator, the per-frame steps and the two cells (level
// and phase) that only the rendering thread touches.
struct AudioSourceNode {
    std::shared_ptr<const AudioNoteGenerator> generator;
    float attackEnd = 0;
    float decayEnd = 0;
    float attackStep = 0;
    float decayStep = 0;
    float releaseStep = 0;
    float phaseStep = 0;
    float level = 0;
    // The time since the first frame, as phase; it stops counting once the
    // decay is over, where nothing compares it any more.
    float envelopePhase = 0;
    // The oscillator's phase, kept within one turn: an unwrapped single
    // precision phase loses the sine after some seconds of a long note.
    float phase = 0;

    // Writes `frames` samples of the note at out[0], out[stride], …; adds to
    // what is there when `adding`. Allocates nothing, takes no lock.
    void render(float* out, qsizetype frames, qsizetype stride = 1, bool adding = false);
};

} // namespace vellumark
