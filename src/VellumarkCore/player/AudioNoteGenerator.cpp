/*
 * Computes a note's per-frame steps once, then renders samples by adding those steps to a level
 * and two phases. The envelope's times are expressed as oscillator phase, so one phaseStep
 * advances both. Release is polled on every frame and may come at any point of the envelope.
 */
#include "VellumarkCore/player/AudioNoteGenerator.h"

#include <algorithm>
#include <cmath>

namespace vellumark {

namespace {

constexpr float twoPi = 6.283185f;

} // namespace

AudioSourceNode AudioNoteGenerator::makeSourceNode(
    std::shared_ptr<const AudioNoteGenerator> generator, double sampleRate)
{
    const AudioNoteGenerator& g = *generator;
    const Envelope& envelope = g.m_envelope;
    AudioSourceNode node;
    const float w = twoPi * g.m_frequency;
    node.attackEnd = w * float(envelope.attack);
    node.decayEnd = w * float(envelope.attack + envelope.decay);
    // With the default envelope at 48000 Hz this is 0.75 / 2400 = 0.0003125 per frame, reaching
    // the amplitude after 2400 frames.
    node.attackStep = g.m_amplitude / float(sampleRate * envelope.attack);
    node.decayStep = -(g.m_amplitude * (1 - envelope.sustain)) / float(sampleRate * envelope.decay);
    node.releaseStep = -(g.m_amplitude * envelope.sustain) / float(sampleRate * envelope.release);
    node.phaseStep = w / float(sampleRate);
    node.generator = std::move(generator);
    return node;
}

void AudioSourceNode::render(float* out, qsizetype frames, qsizetype stride, bool adding)
{
    const AudioNoteGenerator& g = *generator;
    for (qsizetype i = 0; i < frames; ++i) {
        float step = 0;
        // Release outranks attack and decay; the clamp below then holds the level at 0.
        if (g.releasing())
            step = releaseStep;
        else if (0 <= envelopePhase && envelopePhase < attackEnd)
            step = attackStep;
        else if (attackEnd <= envelopePhase && envelopePhase < decayEnd)
            step = decayStep;
        if (step != 0)
            level = std::min(std::max(level + step, 0.0f), 1.0f);

        const float s = std::sin(phase);
        phase += phaseStep;
        // One subtraction is enough while the frequency stays below the sample rate.
        if (phase >= twoPi)
            phase -= twoPi;
        if (envelopePhase < decayEnd)
            envelopePhase += phaseStep;

        float& sample = out[i * stride];
        sample = adding ? sample + s * level : s * level;
    }
}

} // namespace vellumark
