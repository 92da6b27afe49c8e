#pragma once

#include <cstddef>

namespace vellumark {

// Empties one slot of an open-addressed table with linear probing, whose
// slots (a power of two of them) are placed by the low bits of their
// `hash`: later entries of the run move back into the gap, so that no run
// of occupied slots is ever broken and no tombstone is left. `occupied`
// tells a used slot; the slot emptied last becomes `Slot {}`.
template <class Slot, class Occupied>
void eraseFromRun(Slot* slots, std::size_t mask, std::size_t gap, const Occupied& occupied)
{
    for (std::size_t i = (gap + 1) & mask; occupied(slots[i]); i = (i + 1) & mask) {
        const std::size_t home = slots[i].hash & mask;
        // The entry may fill the gap when its home is not in the cyclic
        // stretch (gap, i].
        const bool homeAfterGap = gap <= i ? (home > gap && home <= i) : (home > gap || home <= i);
        if (!homeAfterGap) {
            slots[gap] = slots[i];
            gap = i;
        }
    }
    slots[gap] = Slot {};
}

} // namespace vellumark
