#pragma once

#include "VellumarkCore/editing/DocumentActionHandler.h"

namespace vellumark {

// Turning point events into spans and back.
class PointSpanConversionActions final : public DocumentActionHandlerOf<PointSpanConversionActions> {
public:
    using DocumentActionHandlerOf::DocumentActionHandlerOf;

    static QString className() { return QStringLiteral("PointSpanConversionActions"); }
    static QList<ActionSelector> handledActions();
    static bool actionModifiesDocument(const ActionSelector& action);
};

} // namespace vellumark
