/*
 * Gathers the display values of one event from the document and a date formatter. The overload for
 * an identifier finds the event, the one for a context supplies the formatter, and both end in the
 * overload that fills in the fields. A caller with many events can go to that last one directly
 * and share a single formatter among them.
 */
#include <VellumarkCore/document/EventMiniSummary.h>

#include <VellumarkCore/dateformat/DateValueFormatter.h>
#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/layout/axis/TimeLayout.h>

#include <ReZerere/graphics/ColorUtilities.h>

namespace vellumark {

EventMiniSummary EventMiniSummary::forEvent(const Event& event, const EventSummaryContext& context)
{
    // A copy, as the layout's formatter may change with its next pass.
    const DateValueFormatter dvf = context.time.standaloneDVF();
    return forEvent(event, context.doc, dvf);
}

std::optional<EventMiniSummary> EventMiniSummary::forEvent(
    const DocumentElementID<Event>& eventID, const EventSummaryContext& context)
{
    const Event* event = context.doc.events().byKey().find(eventID);
    if (!event)
        return std::nullopt;
    return forEvent(*event, context);
}

EventMiniSummary EventMiniSummary::forEvent(
    const Event& event, const TimelineDocument& doc, const DateValueFormatter& dvf)
{
    EventMiniSummary summary;
    summary.id = event.id;
    summary.dateRangeStr = dvf.rangeString(DateRange::range(event.date, event.end), QString());
    if (event.dependsOnToday())
        summary.dateRangeStr += QString::fromUtf8(" (today’s date)");
    // The effective style is asked, not the event alone, and white is used when its timebox colour
    // yields no specific colour.
    summary.graphicColor
        = doc.effectiveEventStyle(event).timeboxColor.specificColor().value_or(SharedColors::white);
    // The path stays unset for an event without section; otherwise it is looked up in the
    // document, as the event holds only the section's identifier.
    if (event.sectionID)
        summary.sectionPath = SectionPath::pathTo(*event.sectionID, doc);
    summary.hyperlinkedTitle = event.title.hyperlinkedText();
    return summary;
}

EventMiniSummary EventMiniSummary::fake()
{
    EventMiniSummary sample;
    sample.id = DocumentElementID<Event>(QStringLiteral("*invalid"));
    sample.hyperlinkedTitle = HyperlinkedText(QStringLiteral("Some Event"));
    sample.dateRangeStr = QString::fromUtf8("Start Date – End Date");
    sample.graphicColor = SharedColors::gray60;
    sample.sectionPath = SectionPath::fake({ QStringLiteral("Project"), QStringLiteral("Task") });
    return sample;
}

} // namespace vellumark
