/*
 * Gives scripts a plain-value copy of a timeline event and writes changed copies back into the
 * document. make() takes the copy, a script alters its fields, and commit() validates them, merges
 * them into the stored event or a new one, and applies the result as one document update. The
 * lookup functions find events by ID or title and return such copies; insert() goes through
 * commit(). Refused commits report a script error and return false before the document is touched.
 */
#include "VellumarkApp/automation/scripting/ScriptableEvent.h"

#include "VellumarkApp/automation/scripting/ScriptCommand.h"
#include "VellumarkApp/document/TimelineNSDocument.h"

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/layout/Layout.h>
#include <VellumarkCore/styles/EventStyle.h>
#include <VellumarkCore/theme/DocumentTheme.h>

namespace vellumark {

namespace {

using EventID = DocumentElementID<Event>;
using SectionID = DocumentElementID<Section>;

// The section the event goes into, or the reason it cannot.
std::optional<std::optional<SectionID>> sectionPlacement(
    const TimelineDocument& doc, const QString& sectionID)
{
    // The result has two layers: an empty outer optional means refused and already reported, while
    // an empty inner one means the event rightly has no section. Callers must test the outer layer
    // first.
    if (doc.usesSections()) {
        if (sectionID.isEmpty()) {
            reportScriptError(ScriptErrorNumber::cannotMake,
                QStringLiteral(
                    "This document uses sections, but the requested event does not belong to any section"));
            return std::nullopt;
        }
        if (!doc.sections().contains(SectionID(sectionID))) {
            reportScriptError(ScriptErrorNumber::cannotMake,
                QStringLiteral("The section with ID \"") + sectionID + QStringLiteral("\" no longer exists"));
            return std::nullopt;
        }
        return std::optional<SectionID>(SectionID(sectionID));
    }
    if (!sectionID.isEmpty()) {
        reportScriptError(ScriptErrorNumber::cannotMake,
            QStringLiteral(
                "Attempted to place this event in a section, but this document does not use sections"));
        return std::nullopt;
    }
    return std::optional<SectionID>();
}

void reportEndBeforeStart()
{
    reportScriptError(ScriptErrorNumber::cannotSet,
        QStringLiteral("The specified event has an end date earlier than its start date"));
}

} // namespace

std::optional<ScriptableEvent> ScriptableEvent::make(
    const QString& eventID, const std::shared_ptr<TimelineNSDocument>& document)
{
    if (!document || eventID.isEmpty())
        return std::nullopt;
    // The fields are copied out, so later document edits do not reach this object. An event
    // without a section gets an empty sectionID, the form that commit() compares against.
    const std::optional<Event> event = document->ec().doc().events().lookup(EventID(eventID));
    if (!event)
        return std::nullopt;
    return ScriptableEvent { event->id.rawValue(), event->title.string(), event->description.string(),
        event->end, event->date, event->sectionID ? event->sectionID->rawValue() : QString(), document };
}

bool ScriptableEvent::commit(TimelineNSDocument& document)
{
    if (!startDate) {
        reportScriptError(ScriptErrorNumber::cannotMake, QStringLiteral("The event has no starting date"));
        return false;
    }
    const DateValue start = *startDate;
    // A missing end means the event ends where it starts, which makes it a point.
    const DateValue end = endDate.value_or(start);
    TimelineDocument& doc = document.ec().doc();
    // An ID that the document does not hold is no error: the event is then created under that ID.
    const std::optional<Event> existing
        = eventID.isEmpty() ? std::nullopt : doc.events().lookup(EventID(eventID));

    Event event;
    if (existing) {
        event = *existing;
    } else {
        // A new event can be checked on its plain dates. An existing one may have an end formula,
        // so its check waits until the changes have been applied.
        if (end < start) {
            reportEndBeforeStart();
            return false;
        }
        event = Event::make(EventID(eventID), std::nullopt, start, end);
        event.title = RichText::empty();
        if (end == start)
            event.makePoint();
    }

    // An existing event that stays in its section skips the placement check, so editing its title
    // or dates cannot fail over its section. A new event is checked in every case.
    const bool sectionChanged
        = !existing || (existing->sectionID ? existing->sectionID->rawValue() : QString()) != sectionID;
    if (sectionChanged) {
        const std::optional<std::optional<SectionID>> section = sectionPlacement(doc, sectionID);
        if (!section)
            return false;
        event.sectionID = *section;
    }

    if (existing) {
        // Dates are set only where they differ from the stored ones. An end that the script left
        // alone is not turned into a fixed end here, so its formula is not overwritten by this
        // step.
        if (start != existing->date)
            event.setFixedStart(start);
        if (!endDate) {
            if (!event.isPoint())
                event.makePoint();
        } else if (*endDate != existing->end) {
            // An end equal to the start becomes a point, not a span of no length: start and end
            // both on 10 May take this branch.
            if (*endDate == start)
                event.makePoint();
            else
                event.setFixedEnd(*endDate);
        }
        // The end is evaluated from its formula in the document's time context, then compared with
        // the requested start. An event starting on 10 May whose end evaluates to 5 May is refused
        // with -10006. The work is done on a copy, so returning here leaves the stored event as it
        // was.
        if (event.date != existing->date || event.endFormula != existing->endFormula) {
            try {
                if (event.evaluateDateFormulas(doc.timeContext()).end < start) {
                    reportEndBeforeStart();
                    return false;
                }
            } catch (const std::exception&) {
                // A formula that cannot be evaluated gives no end to compare, so it is refused
                // with the same error.
                reportEndBeforeStart();
                return false;
            }
        }
    }

    // New text takes the font at the start of the existing title, for the description too. Without
    // one it uses the theme's default, which differs between points and spans.
    const auto font = [&] {
        if (existing) {
            if (std::optional<Font> titleFont = ScriptableEvents::firstRunFont(existing->title))
                return *titleFont;
        }
        return doc.theme().defaultEventStyle(end == start).baseFont;
    };
    // Unchanged text keeps its rich formatting. Replacing it builds the text anew in a single
    // font, so styling on separate words would be lost even if a script had only moved the date.
    if (!existing || !ScriptableEvents::sameText(existing->title.string(), eventTitle))
        event.title = RichText::fromString(eventTitle, font());
    if (!existing || !ScriptableEvents::sameText(existing->description.string(), eventDescription))
        event.description = RichText::fromString(eventDescription, font());

    // Writing back identical values succeeds without an update, so it does not add a change under
    // the script's undo name.
    if (existing && event == *existing)
        return true;
    // The ID returned by the update is stored back, so a second commit() of this object edits the
    // same event instead of creating another.
    eventID = doc.update(scriptCommandUndoName(),
                     [&event](TimelineDocument::Mutation& m) { return m.addOrReplace(event); })
                  .rawValue();
    return true;
}

namespace ScriptableEvents {

std::optional<Font> firstRunFont(const RichText& text)
{
    std::optional<Font> font;
    bool first = true;
    // The callback has no way to stop the enumeration, so the flag makes later runs do nothing. If
    // the first run has no font the answer is none, even when a later run has one.
    text.enumerateAttributeRanges(std::nullopt, [&](TextRange, const AttributeDictionary& attributes) {
        if (first) {
            if (const Font* runFont = attributes.get<Font>(AttributeKey::font))
                font = *runFont;
        }
        first = false;
    });
    return font;
}

bool sameText(const QString& a, const QString& b)
{
    // Accented letters can be stored as one code point or as a letter plus a combining mark.
    // Normalizing makes both forms of "é" equal; the direct comparison first spares that work for
    // identical strings.
    return a == b || a.normalized(QString::NormalizationForm_C) == b.normalized(QString::NormalizationForm_C);
}

QList<QString> ids(const TimelineNSDocument& document)
{
    QList<QString> identifiers;
    const auto& events = document.ec().doc().events();
    identifiers.reserve(events.count());
    for (const Event& event : events.inOrder())
        identifiers.append(event.id.rawValue());
    return identifiers;
}

std::optional<ScriptableEvent> withUniqueID(
    const std::shared_ptr<TimelineNSDocument>& document, const QString& id)
{
    const std::shared_ptr<Layout> layout = document->ec().wholeLayout();
    // The event must have a position in the whole layout as well as exist in the document; an
    // event that is not laid out answers none.
    if (id.isEmpty() || !layout || !layout->positionedEvent(EventID(id)))
        return std::nullopt;
    return ScriptableEvent::make(id, document);
}

std::optional<ScriptableEvent> named(const std::shared_ptr<TimelineNSDocument>& document, const QString& name)
{
    for (const Event& event : document->ec().doc().events().inOrder()) {
        // Titles need not be unique, so the first match in the collection's order wins. Unlike
        // withUniqueID(), this does not ask the layout.
        if (sameText(event.title.string(), name))
            return ScriptableEvent::make(event.id.rawValue(), document);
    }
    return std::nullopt;
}

bool insert(TimelineNSDocument& document, ScriptableEvent& event)
{
    // IDs belong to one document. For an event taken from another, both are cleared so that
    // commit() creates a copy instead of matching an unrelated event. If the target uses sections,
    // the caller must set a section that exists there, or the commit is refused.
    if (event.nsdoc && event.nsdoc.get() != &document) {
        event.eventID.clear();
        event.sectionID.clear();
    }
    return event.commit(document);
}

void removeAt(TimelineNSDocument& document, qsizetype index)
{
    TimelineDocument& doc = document.ec().doc();
    // An index outside 0 to count - 1 does nothing and reports no error.
    if (index < 0 || index >= doc.events().count())
        return;
    // The ID is copied before the update, so the deletion does not depend on an index or reference
    // into the collection being changed.
    const EventID id = doc.events()[index].id;
    doc.update(scriptCommandUndoName(), [&id](TimelineDocument::Mutation& m) { m.deleteEvent(id); });
}

} // namespace ScriptableEvents

} // namespace vellumark
