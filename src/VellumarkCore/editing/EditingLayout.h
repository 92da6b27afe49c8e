#pragma once

#include <VellumarkCore/dates/DateRange.h>
#include <VellumarkCore/elements/DocumentElementID.h>
#include <VellumarkCore/elements/Event.h>
#include <VellumarkCore/filter/EventFilter.h>
#include <VellumarkCore/filter/FilteringOptions.h>
#include <VellumarkCore/layout/records/PositionedSection.h>

#include <QList>

#include <functional>
#include <memory>
#include <optional>

namespace vellumark {

class TimeLayout;
class TimelineDocument;
struct RestorableState;

// The change a layout posts through its document's router when its time
// configuration (time index or scale) changes; it carries nothing.
struct LayoutTimeConfigChanged {
    bool operator==(const LayoutTimeConfigChanged&) const = default;
};

// What an editing context uses of its document's layout. The layout keeps
// itself current through its own change port on the document's router.
class EditingLayout {
public:
    virtual ~EditingLayout() = default;

    virtual const std::shared_ptr<TimelineDocument>& document() const = 0;
    // An independent layout over a detached working copy of the document,
    // with the same filter, options and time axis.
    virtual std::shared_ptr<EditingLayout> makeCopy() const = 0;
    // The main layout pass.
    virtual void performLayout() = 0;

    virtual DateRange adHocTimeRangeHighlight() const = 0;
    virtual const TimeLayout& time() const = 0;
    // In the order the layout placed them.
    virtual QList<PositionedSection> positionedSections() const = 0;
    // The top of the track of a laid-out event; nothing for an event the layout does not place.
    virtual std::optional<double> trackTopY(const DocumentElementID<Event>& event) const = 0;

    // Stores the filter and options when either differs and lays out anew.
    virtual void setEventFilter(const EventFilter& filter, FilteringOptions options) = 0;
    // The layout's share of the display state (highlights, time index, time scale).
    virtual void applyDisplayState(const RestorableState& state) = 0;
    virtual void saveDisplayState(RestorableState& state) const = 0;
};

// Makes the layout of a document for a new editing context.
using EditingLayoutFactory = std::function<std::shared_ptr<EditingLayout>(std::shared_ptr<TimelineDocument>)>;

// The factory new editing contexts use unless they are given one: the time
// axis and highlights of the document, no positioned sections.
EditingLayoutFactory defaultEditingLayoutFactory();

} // namespace vellumark
