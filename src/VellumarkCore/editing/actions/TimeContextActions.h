#pragma once

#include "VellumarkCore/editing/DocumentActionHandler.h"

#include <VellumarkCore/time/TimeBounds.h>

namespace vellumark {

// Changes of the document's calendar settings; called directly by the
// window, no selector reaches it.
class TimeContextActions final : public DocumentActionHandlerOf<TimeContextActions> {
public:
    using DocumentActionHandlerOf::DocumentActionHandlerOf;

    static QString className() { return QStringLiteral("TimeContextActions"); }
    static QList<ActionSelector> handledActions() { return {}; }

    // One edit, "Change Timeline Bounds", then scrolls the host's view back
    // inside the new year range (a headless host is left alone). Nothing
    // when the bounds are those the document has.
    void changeTimelineBounds(const TimeBounds& bounds);
};

} // namespace vellumark
