#pragma once

namespace vellumark {

// How the track map places events that are dropped, moved or resized onto a
// row whose events they would overlap.
enum class EventInjectionTrackPolicy {
    // Into the row unless they overlap its events, else into a new row beside it.
    createNewTrackToAvoidSpanOverlap,
    // On an overlap first try one row further down, then as above.
    pushDownOneRowToAvoidSpanOverlap,
    // A new row unless the row holds nothing but the moved events themselves.
    createNewTrackAlways,
    // Into the row, whatever they overlap.
    useExistingTrack,
};

} // namespace vellumark
