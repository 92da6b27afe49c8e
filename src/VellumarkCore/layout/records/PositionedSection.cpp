/*
 * Reads a section's nesting and body extent from its header's variant: a left header gives both
 * body edges, a top header only the upper, `bottom` being the lower.
 */
#include "VellumarkCore/layout/records/PositionedSection.h"

namespace vellumark {

bool PositionedSection::isTopLevel() const
{
    const OnLeft* onLeft = headerOnLeft();
    return !onLeft || onLeft->inColumns.lowerBound == 0;
}

double PositionedSection::bodyTop() const
{
    if (const OnLeft* onLeft = headerOnLeft())
        return onLeft->fromY;
    return std::get<AcrossTop>(headerPos).toY;
}

double PositionedSection::bodyBottom() const
{
    if (const OnLeft* onLeft = headerOnLeft())
        return onLeft->toY;
    return bottom;
}

} // namespace vellumark
