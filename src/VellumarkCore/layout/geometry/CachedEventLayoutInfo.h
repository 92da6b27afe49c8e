#pragma once

#include <VellumarkCore/elements/DocumentElementID.h>
#include <VellumarkCore/layout/geometry/IdentifierTable.h>
#include <VellumarkCore/layout/text/TextLineMemo.h>

#include <cstdint>
#include <memory>

namespace vellumark {

struct Event;
struct EventStyle;

// An event's horizontal extent in axis units (points divided by the time
// scale), so that it holds at any zoom while the time context, the index
// configuration and the zero date stay; and the lines its label has had set,
// so that an unchanged label is not typeset again on every pass.
//
// The memo's keys are all that its lines depend on, none of them where the
// event stands: an event that moves forgets its extent only, and its label's
// lines serve again wherever it goes.
struct CachedEventLayoutInfo {
    // The event's start x / timeScalePoints.
    double normalizedContainerX = 0;
    // From the start x to the end x, unpadded, / timeScalePoints.
    double normalizedContainerWidth = 0;
    // Made by the first label placement; shared with that pass's framesetters.
    std::shared_ptr<TextLineMemo> labelLines = nullptr;
    // The event's own style as the theme held it when stylesStamp was taken
    // (nullptr: it has none and takes the default for its kind); 0: unknown.
    // Looking a style up in the theme costs more than this entry's look-up,
    // which placing the event makes anyway.
    const EventStyle* ownStyle = nullptr;
    // The stamp and the flag share a word: a layout holds an entry per event.
    std::uint64_t stylesStamp : 63 = 0;
    // False once the event has moved: the extent above is measured again.
    bool extentKnown : 1 = true;

    void forgetExtent() { extentKnown = false; }

    bool operator==(const CachedEventLayoutInfo&) const = default;
};
static_assert(sizeof(CachedEventLayoutInfo) == 48);

// A layout's entries, one per event it placed.
using EventLayoutInfoCache = IdentifierTable<DocumentElementID<Event>, CachedEventLayoutInfo>;

} // namespace vellumark
