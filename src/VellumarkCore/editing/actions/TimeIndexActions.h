#pragma once

#include "VellumarkCore/editing/DocumentActionHandler.h"
#include "VellumarkCore/styles/TimeIndexStyle.h"

namespace vellumark {

// Showing and hiding the dates of the time index; switching its style.
class TimeIndexActions final : public DocumentActionHandlerOf<TimeIndexActions> {
public:
    using DocumentActionHandlerOf::DocumentActionHandlerOf;

    static QString className() { return QStringLiteral("TimeIndexActions"); }
    static QList<ActionSelector> handledActions();
    static bool actionModifiesDocument(const ActionSelector& action);

    // Shows the document's time-index style with that identifier, keeping
    // the host's centre date (and its magnification); nothing for an
    // identifier the document does not hold.
    void setTimeIndexConfig(const TimeIndexStyle::ID& id) const;
};

} // namespace vellumark
