#pragma once

#include <cstddef>
#include <cstdint>

namespace vellumark {

// The home slot of a hash among `capacity` slots, any number of them: the
// low 32 bits of the hash scaled to the capacity, so that a table can be
// sized to what it holds rather than to a power of two.
inline std::size_t scaledSlotOf(std::size_t hash, std::size_t capacity)
{
    return std::size_t((std::uint64_t(std::uint32_t(hash)) * std::uint64_t(capacity)) >> 32);
}

// Empties one slot of an open-addressed table with linear probing (wrapping
// at `capacity`), whose entries start their runs at `homeOf(slot)`: later
// entries of the run move back into the gap, so that no run of occupied
// slots is ever broken and no tombstone is left. `occupied` tells a used
// slot; the slot emptied last becomes `Slot {}`.
template <class Slot, class HomeOf, class Occupied>
void eraseFromRun(
    Slot* slots, std::size_t capacity, std::size_t gap, const HomeOf& homeOf, const Occupied& occupied)
{
    const auto next = [capacity](std::size_t i) { return i + 1 == capacity ? 0 : i + 1; };
    for (std::size_t i = next(gap); occupied(slots[i]); i = next(i)) {
        const std::size_t home = homeOf(slots[i]);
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

// The same for a power of two of slots placed by the low bits of their
// `hash`.
template <class Slot, class Occupied>
void eraseFromRun(Slot* slots, std::size_t mask, std::size_t gap, const Occupied& occupied)
{
    eraseFromRun(
        slots, mask + 1, gap, [mask](const Slot& slot) { return std::size_t(slot.hash & mask); }, occupied);
}

} // namespace vellumark
