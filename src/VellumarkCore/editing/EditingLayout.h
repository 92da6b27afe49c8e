#pragma once

#include <VellumarkCore/dates/DateRange.h>
#include <VellumarkCore/elements/DocumentElementID.h>
#include <VellumarkCore/elements/Event.h>
#include <VellumarkCore/filter/EventFilter.h>
#include <VellumarkCore/filter/FilteringOptions.h>
#include <VellumarkCore/layout/records/PositionedEvent.h>
#include <VellumarkCore/layout/records/PositionedSection.h>

#include <QtGlobal>

#include <functional>
#include <memory>
#include <optional>

namespace vellumark {

class Layout;
class TimeLayout;
class TimelineDocument;
struct RestorableState;

// What an editing context uses of its document's layout. The layout keeps
// itself current through its own change port on the document's router, and
// posts its time configuration changes there. Layout implements it; tests
// put stand-ins in its place.
class EditingLayout {
public:
    virtual ~EditingLayout() = default;

    virtual const std::shared_ptr<TimelineDocument>& documentPointer() const = 0;
    // The whole layout behind this face, for views and renderers that need
    // more than editing does; none for stand-ins.
    virtual Layout* wholeLayout() { return nullptr; }
    // An independent layout over a detached working copy of the document,
    // with the same filter, options and time axis.
    virtual std::shared_ptr<EditingLayout> makeCopy() const = 0;
    // The main layout pass.
    virtual void performLayout() = 0;

    // The ad-hoc highlight range.
    virtual const DateRange& highlightRange() const = 0;
    virtual const TimeLayout& time() const = 0;
    // The sections of the last pass, in the order the layout placed them;
    // none at or past the end.
    virtual qsizetype positionedSectionCount() const = 0;
    virtual std::optional<PositionedSection> positionedSection(qsizetype index) const = 0;
    // Nothing for an event the last pass did not place.
    virtual std::optional<PositionedEvent> positionedEvent(const DocumentElementID<Event>& id) const = 0;

    // Stores the filter and options when either differs and lays out anew.
    virtual void setEventFilter(const EventFilter& filter, FilteringOptions options) = 0;
    // The layout's share of the display state (highlights, time index, time scale).
    virtual void applyDisplayState(const RestorableState& state) = 0;
    virtual void saveDisplayState(RestorableState& state) const = 0;
};

// Makes the layout of a document for a new editing context.
using EditingLayoutFactory = std::function<std::shared_ptr<EditingLayout>(std::shared_ptr<TimelineDocument>)>;

// The factory new editing contexts use unless they are given one: a live
// Layout of the document.
EditingLayoutFactory defaultEditingLayoutFactory();

} // namespace vellumark
