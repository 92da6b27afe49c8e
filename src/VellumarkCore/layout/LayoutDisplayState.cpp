#include "VellumarkCore/layout/Layout.h"

#include <VellumarkCore/document/RestorableState.h>

namespace vellumark {

void Layout::applyDisplayState(const RestorableState&)
{
}
void Layout::saveDisplayState(RestorableState&) const
{
}

} // namespace vellumark
