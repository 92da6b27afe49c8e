#pragma once

#include "VellumarkCore/editing/DocumentActionHandler.h"

#include <VellumarkCore/time/TimeBounds.h>

namespace vellumark {

// Changes of the document's calendar settings.
class TimeContextActions final : public DocumentActionHandlerOf<TimeContextActions> {
public:
    using DocumentActionHandlerOf::DocumentActionHandlerOf;

    static QString className() { return QStringLiteral("TimeContextActions"); }
    static QList<ActionSelector> handledActions() { return {}; }

    // One edit, "Change Timeline Bounds"; nothing when the bounds are those
    // the document has.
    void changeTimeBounds(const TimeBounds& bounds);
};

} // namespace vellumark
