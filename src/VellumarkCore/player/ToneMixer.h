#pragma once

#include <VellumarkCore/player/AudioNoteGenerator.h>
#include <VellumarkCore/player/AudioOutputDevice.h>

#include <QtGlobal>

#include <array>
#include <atomic>
#include <memory>
#include <vector>

namespace vellumark {

// Mixes the nodes of sounding notes into interleaved 32-bit float frames.
// The main thread attaches and detaches nodes; one rendering thread (the
// audio device's, or a test rendering offline) mixes them. Nodes live in a
// fixed table of slots handed over through one atomic state each: rendering
// allocates nothing and takes no lock.
class ToneMixer final : public AudioFrameSource {
public:
    static constexpr int slotCount = 64;
    // Frames mixed per pass into the preallocated mono buffer.
    static constexpr qsizetype chunkFrames = 1024;

    ToneMixer(double sampleRate, int channelCount);
    ToneMixer(const ToneMixer&) = delete;
    ToneMixer& operator=(const ToneMixer&) = delete;

    double sampleRate() const { return m_sampleRate; }
    int channelCount() const { return m_channelCount; }

    // Main thread. The node's slot, or none (-1) when every slot is taken.
    int attach(AudioSourceNode node);
    // Main thread. The node stops sounding at the next render; its slot is
    // free again once the rendering thread has seen that.
    void detach(int slot);
    // Main thread, while nothing renders: frees the slots of detached nodes
    // that no render has seen.
    void reclaimDetached();
    // Nodes attached and not detached.
    int attachedCount() const;

    // Rendering thread: `frames` frames of the sum of the attached nodes,
    // clipped to [-1, 1], the same sample in every channel.
    void render(float* out, qsizetype frames) override;

private:
    enum SlotState : int { freeSlot, activeSlot, detachedSlot };

    struct Slot {
        std::atomic<int> state { freeSlot };
        // Written by the main thread only while the slot is free.
        AudioSourceNode node;
    };

    double m_sampleRate;
    int m_channelCount;
    std::array<Slot, slotCount> m_slots;
    std::vector<float> m_mono;
};

} // namespace vellumark
