#include "VellumarkCore/layout/Layout.h"

namespace vellumark {

void Layout::performLayout()
{
    m_layoutInvalidations = {};
}

void Layout::runOverflowCycles(LayoutPassState&)
{
}

void Layout::widenLeftPanelHeaders()
{
}

} // namespace vellumark
