#pragma once

#include <VellumarkCore/elements/DocumentElementID.h>
#include <VellumarkCore/elements/Event.h>
#include <VellumarkCore/layout/records/PositionedEventMap.h>

#include <Platform/geometry/Rect.h>

#include <QList>

namespace vellumark {

// The placed events whose graphic or label meets the band (a standardized
// rectangle), in placing order: what Layout::positionedEventsIntersecting
// finds, without copying the events, for a rubber band that follows the
// pointer over thousands of them.
QList<DocumentElementID<Event>> eventsInBand(const PositionedEventMap& events, const Rect& band);

} // namespace vellumark
