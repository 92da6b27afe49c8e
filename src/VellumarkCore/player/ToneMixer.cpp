/*
 * Each slot goes round a cycle: attach makes a free slot active, detach marks it detached, and the
 * next render or reclaimDetached makes it free again. The node itself is plain data, and the
 * atomic state decides which thread may touch it. Rendering sums the active nodes in mono, then
 * copies the result to every channel.
 */
#include "VellumarkCore/player/ToneMixer.h"

#include <algorithm>

namespace vellumark {

ToneMixer::ToneMixer(double sampleRate, int channelCount)
    : m_sampleRate(sampleRate)
    , m_channelCount(std::max(channelCount, 1))
    , m_mono(chunkFrames)
{
}

int ToneMixer::attach(AudioSourceNode node)
{
    for (int i = 0; i < slotCount; ++i) {
        Slot& slot = m_slots[size_t(i)];
        // Acquire pairs with the release in render, so the renderer is done with the old node
        // before it is overwritten.
        if (slot.state.load(std::memory_order_acquire) != freeSlot)
            continue;
        // The slot's previous node (and its generator) goes here, on the main thread.
        slot.node = std::move(node);
        // Stored last: a renderer that reads the active state also sees the complete node.
        slot.state.store(activeSlot, std::memory_order_release);
        return i;
    }
    return -1;
}

void ToneMixer::detach(int slot)
{
    if (slot < 0 || slot >= slotCount)
        return;
    // Only an active slot changes, so a second detach or one on a free slot has no effect.
    int expected = activeSlot;
    m_slots[size_t(slot)].state.compare_exchange_strong(expected, detachedSlot, std::memory_order_acq_rel);
}

void ToneMixer::reclaimDetached()
{
    for (Slot& slot : m_slots) {
        int expected = detachedSlot;
        slot.state.compare_exchange_strong(expected, freeSlot, std::memory_order_acq_rel);
    }
}

int ToneMixer::attachedCount() const
{
    int count = 0;
    for (const Slot& slot : m_slots)
        count += slot.state.load(std::memory_order_acquire) == activeSlot ? 1 : 0;
    return count;
}

void ToneMixer::render(float* out, qsizetype frames)
{
    // Detached nodes seen here are never rendered again.
    for (Slot& slot : m_slots) {
        int expected = detachedSlot;
        slot.state.compare_exchange_strong(expected, freeSlot, std::memory_order_acq_rel);
    }
    qsizetype done = 0;
    while (done < frames) {
        // A request for 2500 frames takes passes of 1024, 1024 and 452.
        const qsizetype n = std::min(chunkFrames, frames - done);
        float* mono = m_mono.data();
        std::fill(mono, mono + n, 0.0f);
        for (Slot& slot : m_slots) {
            if (slot.state.load(std::memory_order_acquire) == activeSlot)
                slot.node.render(mono, n, 1, true);
        }
        float* frame = out + done * m_channelCount;
        for (qsizetype i = 0; i < n; ++i) {
            // Clipped after summing: two tones both at 0.8 add up to 1.6 and come out as 1.0.
            const float sample = std::clamp(mono[i], -1.0f, 1.0f);
            for (int c = 0; c < m_channelCount; ++c)
                frame[i * m_channelCount + c] = sample;
        }
        done += n;
    }
}

} // namespace vellumark
