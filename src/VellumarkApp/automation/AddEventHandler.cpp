/*
 * Adds one event to a timeline for an automation call and checks the call's parameters beforehand.
 * The perform function has withDocument() supply the timeline and runs addEvent() on it, which
 * places the event in a copy of the document and lets the document become that copy once the
 * placement has succeeded. Bad input is answered by a returned response or a thrown error, in each
 * case before the document takes on the event. The resolve function looks at single parameters
 * without a document, so addEvent() checks dates and title again.
 */
#include "VellumarkApp/automation/AddEventHandler.h"

#include "VellumarkApp/document/TimelineNSDocument.h"

#include <VellumarkCore/automation/ShortcutActions.h>
#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/elements/InputError.h>
#include <VellumarkCore/layout/Layout.h>
#include <VellumarkCore/layout/dragging/LayoutEditing.h>
#include <VellumarkCore/layout/placement/NewEventVerticalPlacement.h>

#include <ReZerere/logging/Log.h>

namespace vellumark {

namespace {

// The failure of a day the event needs: left out, or components that make no day.
ShortcutResponse missingDay(const ShortcutParameters& parameters, const QString& name, const QString& use)
{
    logSNO(QStringLiteral("should have been validated earlier"));
    // has() tells a value that was given but makes no day from one left out; the use text appears
    // only in the second case.
    return ShortcutResponse::failureWithMessage(5,
        parameters.has(name) ? QStringLiteral("\"%1\" is not a day of the calendar").arg(name)
                             : QStringLiteral("\"%1\" is missing: %2").arg(name, use));
}

ShortcutResponse addEvent(const ShortcutParameters& parameters, TimelineNSDocument& document)
{
    EditingContext& ec = document.ec();
    TimelineDocument& doc = ec.doc();
    const TimeContext timeContext = doc.timeContext();
    const std::optional<DateValue> start = parameters.storableDate(QStringLiteral("date"), timeContext.bounds);
    const std::optional<QString> title = parameters.string(QStringLiteral("title"));
    if (!start)
        return missingDay(parameters, QStringLiteral("date"), QStringLiteral("the event needs its first day"));
    if (!title) {
        logSNO(QStringLiteral("should have been validated earlier"));
        return ShortcutResponse::failureWithMessage(5, QStringLiteral("\"title\" is missing: the event needs a title"));
    }
    // Stays for every type but span, so that such an event ends with its start date.
    DateFormula endFormula = DateFormula::eventStartDate();
    if (parameters.enumeration<ShortcutEventType>(QStringLiteral("type")) == ShortcutEventType::span) {
        const std::optional<DateValue> lastDay = parameters.storableDate(QStringLiteral("endDate"), timeContext.bounds);
        if (!lastDay)
            return missingDay(parameters, QStringLiteral("endDate"), QStringLiteral("a span event needs its last day"));
        // The reason the end date's resolution gives, rather than a failed placement.
        if (*lastDay < *start)
            throw InputError(InputError::ErrorType::endBeforeStart(*start, *lastDay));
        // The caller names the last day inclusively, while the end is stored as the day after it:
        // a last day of 3 May gives 4 May, then rounded up to the timeline's precision. A last day
        // equal to the start passes the check above and makes a span of one day.
        endFormula = DateFormula::fromDateValue(
            timeContext.roundedUpToPrecision(timeContext.add(1, TimeUnit::day, *lastDay)));
    }

    // An empty name counts as none, and the editing context then says where new events go. A name
    // that matches no section ends the call instead of falling back to that place.
    std::optional<DocumentElementID<Section>> section;
    const std::optional<QString> sectionName = parameters.string(QStringLiteral("section"));
    if (sectionName && !sectionName->isEmpty()) {
        const std::optional<Section> named = doc.sectionNamed(*sectionName);
        if (!named)
            return ShortcutResponse::unknownSection(*sectionName);
        section = named->id;
    } else {
        section = ec.placementForNewEvent();
    }

    // Both dates are the start day here, for a span too; its end is carried by endFormula below.
    // The ID is kept in the event so that it can be looked up in the document after the change.
    Event event = Event::make(doc.allocateFreshEventID(), std::nullopt, *start, *start);
    event.dateFormula = DateFormula::fromDateValue(*start);
    event.endFormula = endFormula;
    event.title = RichText::fromString(*title);
    event.description = RichText::empty();
    // Rows count from 1 for the caller and from 0 as offsets: rowNumber 3 gives offset 2, and a
    // missing, zero or negative number is raised to 1 and gives offset 0. For any location other
    // than inRow the number is not read.
    const NewEventVerticalPlacement placement
        = parameters.enumeration<ShortcutNewEventLocation>(QStringLiteral("location")) == ShortcutNewEventLocation::inRow
        ? NewEventVerticalPlacement::atOffset(
              int(std::max<qint64>(parameters.integer(QStringLiteral("rowNumber")).value_or(1), 1) - 1), section)
        : NewEventVerticalPlacement::newAtEnd(section);

    const std::shared_ptr<Layout> layout = ec.wholeLayout();
    // The placement works on this copy, so one that fails leaves the document without a
    // half-placed event.
    TimelineDocument copy(doc, false);
    if (!layout || !LayoutEditing::eventDragging(*layout).placeNewEvent(event, placement, copy))
        throw IntentHandling::failure(IntentHandling::DocumentError::failedToCreate);
    doc.atomicallyBecome(copy, shortcutsUndoName(u"AddEventIntent"));
    // The answer describes the event as the document now holds it, not the local value built
    // above.
    const std::optional<Event> added = doc.events().lookup(event.id);
    if (!added)
        throw IntentHandling::failure(IntentHandling::DocumentError::failedToCreate);
    return { 4,
        { { QStringLiteral("event"), shortcutEventValue(IntentHandling::makeShortcutEvent(*added, document)) } } };
}

} // namespace

AutomationActionHandler addEventHandler(const IntentHandling& handling)
{
    // The handler keeps a reference to handling and must not be used after it is gone. The
    // parameters are copied into the body instead, since the document may open after perform has
    // returned.
    AutomationActionHandler handler;
    handler.perform = [&handling](const ShortcutParameters& parameters, IntentHandling::Completion completion) {
        handling.withDocument(parameters.filePath(QStringLiteral("document")), true,
            [parameters](const std::shared_ptr<TimelineNSDocument>& document) { return addEvent(parameters, *document); },
            std::move(completion));
    };
    handler.resolve = [](const QString& parameter, const ShortcutParameters& parameters)
        -> std::optional<ShortcutResolution> {
        if (parameter == u"type") {
            // A raw value of 0 is taken as no type chosen yet, so the caller is asked for one.
            const qint64 type = parameters.enumerationRawValue(parameter);
            return type == 0 ? ShortcutResolution::needsValue() : ShortcutResolution::success(type);
        }
        if (parameter == u"title") {
            const std::optional<QString> title = parameters.string(parameter);
            return title && !title->isEmpty() ? ShortcutResolution::success(*title) : ShortcutResolution::needsValue();
        }
        if (parameter == u"date") {
            return parameters.date(parameter) ? ShortcutResolution::success(parameters.values().value(parameter))
                                              : ShortcutResolution::needsValue();
        }
        if (parameter == u"endDate") {
            const std::optional<DateValue> end = parameters.date(parameter);
            if (!end)
                return ShortcutResolution::needsValue();
            // Equal days pass, as in addEvent(). While no start is given the end is accepted on
            // its own, and the comparison is left to addEvent().
            const std::optional<DateValue> start = parameters.date(QStringLiteral("date"));
            if (start && *end < *start)
                return ShortcutResolution::unsupported(rawValue(AddEventEndDateUnsupportedReason::endBeforeStart));
            return ShortcutResolution::success(parameters.values().value(parameter));
        }
        return std::nullopt;
    };
    return handler;
}

} // namespace vellumark
