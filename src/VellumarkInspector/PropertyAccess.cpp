/*
 * Provides the non-template logging that the templated property writer calls for non-text
 * metadata.
 */
#include "VellumarkInspector/PropertyAccess.h"

#include <ReZerere/logging/Log.h>

namespace vellumark::PropertyAccess {

void logMetadataNotString()
{
    logSNO(QStringLiteral("assigned metadata not a String"));
}

} // namespace vellumark::PropertyAccess
