#pragma once

#include <Qt>

class QEvent;

namespace vellumark {

// The input event the application is handling now, for commands that depend
// on how they were invoked: a held key that repeats, or the modifiers of the
// click or key press. The last key, button, wheel or gesture event stays
// current until the next one arrives; pointer moves do not replace it.
class CurrentEvent {
public:
    // Starts watching the application's events; once is enough, later calls
    // do nothing. Without an application it does nothing.
    static void install();

    // Whether the current event is a key press that repeats a held key.
    static bool isKeyRepeat();
    // The modifiers the current event carried; none before the first event.
    static Qt::KeyboardModifiers modifiers();

    // Makes the event current when it is an input event that counts.
    static void record(const QEvent& event);
};

} // namespace vellumark
