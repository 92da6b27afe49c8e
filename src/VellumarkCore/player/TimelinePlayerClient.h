#pragma once

#include <VellumarkCore/player/PlayerEvent.h>

#include <QList>

namespace vellumark {

class TimelinePlayer;

// What a player tells its clients, synchronously on the main thread. A client
// overrides only what it needs. The player holds its clients weakly.
class TimelinePlayerClient {
public:
    virtual ~TimelinePlayerClient() = default;

    virtual void playbackStarted(TimelinePlayer&) { }
    // Called while the player still reads as playing: calling stop() here
    // would notify every client again.
    virtual void playbackFinished(TimelinePlayer&) { }
    // The events one tick passed, in emission order; never empty.
    virtual void playerDidEmit(TimelinePlayer&, const QList<PlayerEvent>&) { }
    // The playhead moved.
    virtual void playerDidUpdate(TimelinePlayer&) { }
};

} // namespace vellumark
