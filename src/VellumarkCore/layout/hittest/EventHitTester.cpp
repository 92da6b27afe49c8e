#include "VellumarkCore/layout/hittest/EventHitTester.h"

namespace vellumark {

std::optional<EventHitTester::Hit> EventHitTester::hit(Point, const Selection&, bool) const
{
    return std::nullopt;
}

std::optional<DocumentElementID<Event>> EventHitTester::hitEventID(Point, const Selection&, bool) const
{
    return std::nullopt;
}

} // namespace vellumark
