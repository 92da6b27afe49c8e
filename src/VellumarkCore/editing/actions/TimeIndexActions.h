#pragma once

#include "VellumarkCore/editing/DocumentActionHandler.h"

#include <VellumarkCore/styles/TimeIndexStyle.h>

namespace vellumark {

// Showing and hiding the dates of the time index.
class TimeIndexActions final : public DocumentActionHandlerOf<TimeIndexActions> {
public:
    using DocumentActionHandlerOf::DocumentActionHandlerOf;

    static QString className() { return QStringLiteral("TimeIndexActions"); }
    static QList<ActionSelector> handledActions();
    static bool actionModifiesDocument(const ActionSelector& action);

    // Makes the style the time index of the layout, keeping the host's
    // centre date in the middle and the magnification as it is; a view-only
    // change (nothing is committed). An identifier the theme lacks is ignored.
    void setTimeIndexConfig(const TimeIndexStyle::ID& id);
};

} // namespace vellumark
