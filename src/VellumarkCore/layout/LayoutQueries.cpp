#include "VellumarkCore/layout/Layout.h"

namespace vellumark {

std::optional<PositionedSection> Layout::positionedSection(qsizetype) const
{
    return std::nullopt;
}
std::optional<PositionedSection> Layout::topmostPositionedSection() const
{
    return std::nullopt;
}
TreeIndexPath Layout::indexPathForNewToplevelSection() const
{
    return {};
}
QList<PositionedSection> Layout::sectionsInRect(const Rect&) const
{
    return {};
}
QList<PositionedSection> Layout::sectionsInYRange(ClosedRange<double>) const
{
    return {};
}
std::optional<PositionedSection> Layout::positionedSection(const SectionID&) const
{
    return std::nullopt;
}
QList<PositionedTrackDivider> Layout::trackDividersInYRange(HalfOpenRange<double>) const
{
    return {};
}
double Layout::trackRowTop(double y) const
{
    return y;
}
std::optional<PositionedSection> Layout::innermostSectionAtY(double) const
{
    return std::nullopt;
}
std::optional<Layout::SectionID> Layout::adjacentSection(StepDirection, const SectionID&) const
{
    return std::nullopt;
}
std::optional<PositionedEvent> Layout::positionedEvent(const EventID& id) const
{
    return positionedEvents.value(id);
}
QList<PositionedEvent> Layout::positionedEventsIntersecting(const Rect&) const
{
    return {};
}
QList<PositionedEvent> Layout::positionedEventsTimeBoundsIntersecting(const Rect&) const
{
    return {};
}
QList<Layout::EventAnchor> Layout::eventAnchors(double, double) const
{
    return {};
}
std::optional<PositionedEvent> Layout::firstPositionedEvent(const std::optional<SectionID>&) const
{
    return std::nullopt;
}
std::optional<PositionedEvent> Layout::lastPositionedEvent(const std::optional<SectionID>&) const
{
    return std::nullopt;
}
std::optional<PositionedEvent> Layout::positionedEventAfter(
    const EventID&, const std::optional<SectionID>&) const
{
    return std::nullopt;
}
std::optional<PositionedEvent> Layout::positionedEventBefore(
    const EventID&, const std::optional<SectionID>&) const
{
    return std::nullopt;
}
std::optional<TreeIndexPath> Layout::sectionPath(const SectionID&) const
{
    return std::nullopt;
}

} // namespace vellumark
