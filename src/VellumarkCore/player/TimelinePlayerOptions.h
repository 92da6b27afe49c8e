#pragma once

namespace vellumark {

// The settings of one playback.
struct TimelinePlayerOptions {
    enum class EventAudioRendering { none, tone, speech };

    // Steps of the time index's finest unit the playhead passes per second;
    // never negative.
    double primaryTimeLabelsPerSecond = 1.0;
    // Carried with the options; the player does not act on them.
    bool skipSilences = true;
    bool markTimeUnitPassage = true;
    // Which audio output the controller creates.
    EventAudioRendering eventAudioRendering = EventAudioRendering::speech;
    // Scroll the host so that the playhead stays centred.
    bool keepPlayheadCentered = true;

    bool operator==(const TimelinePlayerOptions&) const = default;
};

} // namespace vellumark
