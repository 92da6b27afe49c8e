#pragma once

#include <VellumarkCore/document/EventSummaryContext.h>
#include <VellumarkCore/document/SectionPath.h>
#include <VellumarkCore/elements/DocumentElementID.h>
#include <VellumarkCore/elements/Event.h>

#include <ReZerere/richtext/HyperlinkedText.h>

#include <Platform/geometry/Color.h>

#include <QString>

#include <optional>

namespace vellumark {

class DateValueFormatter;

// The short, display-ready description of one event: its title with links,
// its dates as text, the colour of its graphic and where its section sits.
// A value made on demand; it does not follow later edits.
struct EventMiniSummary {
    DocumentElementID<Event> id;
    HyperlinkedText hyperlinkedTitle;
    // With " (today’s date)" at the end when either formula refers to today.
    QString dateRangeStr;
    Color graphicColor;
    // Nothing for an event without section or whose section does not exist.
    std::optional<SectionPath> sectionPath;

    static EventMiniSummary forEvent(const Event& event, const EventSummaryContext& context);
    // Nothing when the document has no such event.
    static std::optional<EventMiniSummary> forEvent(
        const DocumentElementID<Event>& eventID, const EventSummaryContext& context);
    // The same with a given date formatter, as the date summary shares one.
    static EventMiniSummary forEvent(
        const Event& event, const TimelineDocument& doc, const DateValueFormatter& dvf);
    // A fixed sample for previews.
    static EventMiniSummary fake();

    QString title() const { return hyperlinkedTitle.string(); }

    bool operator==(const EventMiniSummary&) const = default;
};

} // namespace vellumark
