/*
 * Sets one property, chosen by the "property" parameter, on a list of events. The parameters are
 * first turned into a change: a function on the event, a function on its style, or nothing, with a
 * message for the answer where one is due. The handler then applies that function to the events
 * found, inside a single document update. Since values are parsed and checked before the update
 * starts, a bad one throws while the document is still untouched. The end shape titles offered as
 * options are the same ones the parser accepts.
 */
#include "VellumarkApp/automation/EditEventsHandler.h"

#include "VellumarkApp/automation/EventListAction.h"
#include "VellumarkApp/document/TimelineNSDocument.h"

#include <VellumarkCore/automation/ShortcutActions.h>
#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/elements/InputError.h>
#include <VellumarkCore/icons/IconCollection.h>
#include <VellumarkCore/styles/EventStyle.h>
#include <VellumarkCore/syntax/ColorSyntax.h>
#include <VellumarkCore/time/TimeContext.h>

#include <ReZerere/logging/Log.h>
#include <ReZerere/text/LocalizedComparison.h>

namespace vellumark {

namespace {

using EventChange = std::function<void(Event&)>;
using StyleChange = std::function<void(EventStyle&)>;
using Change = std::variant<std::monostate, EventChange, StyleChange>;

// The change the parameters ask for, and what the answer says of what was
// left undone or done otherwise than asked.
struct RequestedChange {
    // The default arguments let `return {}` stand for no change and no message, and `{ {}, text }`
    // for no change with a reason.
    RequestedChange(Change change = {}, QString message = {})
        : change(std::move(change))
        , message(std::move(message))
    {
    }

    // The alternative held decides how the handler applies it: monostate skips the update,
    // EventChange edits a copy of the event that is then stored, and StyleChange goes to
    // updateEventStyle.
    Change change;
    QString message;
};

// No change, for a parameter that gives nothing to set.
RequestedChange leftUnchanged(
    const ShortcutParameters& parameters, const QString& parameter, const char* what)
{
    // `what` is a plural noun that completes the sentence: "titles" ends the message with ": the
    // titles were left unchanged".
    return { {},
        parameters.absenceText(parameter)
            + QStringLiteral(": the %1 were left unchanged").arg(QLatin1StringView(what)) };
}

const QString unknownColorText = QStringLiteral("Unknown color name, or unrecognized color syntax");

// The shape of a title in any letter case; nothing when the parameter is
// missing or empty, and a failure naming the parameter when no shape has
// the title.
std::optional<SpanEventEndStyle> shapeNamed(const ShortcutParameters& parameters, const QString& parameter)
{
    const std::optional<QString> name = parameters.string(parameter);
    if (!name || name->isEmpty())
        return std::nullopt;
    // Titles are gathered while searching, so that a failure can list the accepted shapes in
    // quotes.
    QStringList titles;
    for (SpanEventEndStyle shape : UserPickable<SpanEventEndStyle>::allChoices()) {
        const QString title = UserPickable<SpanEventEndStyle>::title(shape);
        if (localizedCaseInsensitiveCompare(title, *name) == std::weak_ordering::equivalent)
            return shape;
        titles.append(u'"' + title + u'"');
    }
    throw IntentFailure(QStringLiteral("The value of \"%1\", \"%2\", names no end shape; the shapes are %3")
                            .arg(parameter, *name, titles.join(QStringLiteral(", "))));
}

// A colour text: nothing when missing; throws when it names no colour.
std::optional<ColorChoice> colorOf(const std::optional<QString>& text, bool allowingAuto)
{
    // Only a missing text counts as absent here; an empty one still goes to the color parser.
    if (!text)
        return std::nullopt;
    std::optional<ColorChoice> color = ColorSyntax::fromString(*text, false, allowingAuto);
    if (!color)
        throw IntentFailure(unknownColorText);
    return color;
}

EventTitlePositioning positioningOf(ShortcutEventTitlePosition position)
{
    switch (position) {
    case ShortcutEventTitlePosition::insideCentered:
        return EventTitlePositioning::insideCentered;
    case ShortcutEventTitlePosition::insideRight:
        return EventTitlePositioning::insideRight;
    case ShortcutEventTitlePosition::beforeGraphic:
        return EventTitlePositioning::beforeGraphic;
    case ShortcutEventTitlePosition::afterGraphic:
        return EventTitlePositioning::afterGraphic;
    case ShortcutEventTitlePosition::hidden:
        return EventTitlePositioning::hidden;
    // Unknown shares the insideLeft result only to complete the switch; changeOf turns it away
    // before calling.
    case ShortcutEventTitlePosition::unknown:
    case ShortcutEventTitlePosition::insideLeft:
        break;
    }
    return EventTitlePositioning::insideLeft;
}

EventDateLabeling labelingOf(ShortcutEventDateDisplay display)
{
    switch (display) {
    case ShortcutEventDateDisplay::monthDay:
        return EventDateLabeling::md;
    case ShortcutEventDateDisplay::yearMonth:
        return EventDateLabeling::ym;
    case ShortcutEventDateDisplay::yearMonthDay:
        return EventDateLabeling::ymd;
    case ShortcutEventDateDisplay::yearOnly:
        return EventDateLabeling::y;
    // Unknown gives no label here, but changeOf stops it first, so in practice this result comes
    // from an explicit choice of none.
    case ShortcutEventDateDisplay::unknown:
    case ShortcutEventDateDisplay::none:
        break;
    }
    return EventDateLabeling::none;
}

// Checks the parameters of the chosen property and wraps the parsed values in a function to run
// later. The functions capture values, not `parameters` or `doc`, so they hold nothing that the
// update could alter. A missing value mostly gives a message and no change; a value that cannot be
// understood mostly throws.
RequestedChange changeOf(const ShortcutParameters& parameters, const TimelineDocument& doc)
{
    const auto text = [&parameters](const char* name) { return parameters.string(QString::fromLatin1(name)); };
    switch (parameters.enumeration<ShortcutEventPropertyToSet>(QStringLiteral("property"))) {
    case ShortcutEventPropertyToSet::unknown:
        return { {},
            parameters.absenceText(QStringLiteral("property")) + QStringLiteral(": nothing was changed") };
    case ShortcutEventPropertyToSet::title: {
        const std::optional<QString> title = text("title");
        if (!title)
            return leftUnchanged(parameters, QStringLiteral("title"), "titles");
        return { EventChange([title = *title](Event& event) { event.title.replaceText(title); }) };
    }
    case ShortcutEventPropertyToSet::eventDescription: {
        const std::optional<QString> description = text("eventDescription");
        // Unlike a missing title, a missing description is itself a change: it clears the text.
        return { EventChange([description](Event& event) {
            event.description = description ? RichText::fromMultilineString(*description) : RichText::empty();
        }) };
    }
    case ShortcutEventPropertyToSet::pointEventDate: {
        const std::optional<DateValue> day
            = parameters.storableDate(QStringLiteral("pointEventDate"), doc.timeContext().bounds);
        if (!day)
            return leftUnchanged(parameters, QStringLiteral("pointEventDate"), "dates");
        // The formula and the date worked out from it are set together so that they agree. The end
        // formula refers to the event's start, which turns a span event into a point event.
        return { EventChange([day = *day](Event& event) {
            event.dateFormula = DateFormula::fromDateValue(day);
            event.date = day;
            event.endFormula = DateFormula::eventStartDate();
            event.end = day;
        }) };
    }
    case ShortcutEventPropertyToSet::spanEventDates: {
        const TimeBounds& bounds = doc.timeContext().bounds;
        const std::optional<DateValue> start = parameters.storableDate(QStringLiteral("spanEventStartDate"), bounds);
        const std::optional<DateValue> last = parameters.storableDate(QStringLiteral("spanEventEndDate"), bounds);
        // When both dates are missing, the message names the start date.
        if (!start || !last) {
            return leftUnchanged(parameters,
                start ? QStringLiteral("spanEventEndDate") : QStringLiteral("spanEventStartDate"), "dates");
        }
        // The last day given is included in the span, while the stored end is the day after it.
        // From 3 May to 5 May stores an end of 6 May, and 3 May to 3 May stores 4 May and is
        // accepted. A start of 5 May with a last day of 4 May gives an end of 5 May, which is not
        // after the start, so it throws; the error carries the last day as the user gave it.
        const DateValue end = doc.timeContext().add(1, TimeUnit::day, *last);
        if (!(*start < end))
            throw InputError(InputError::ErrorType::endBeforeStart(*start, *last));
        return { EventChange([start = *start, end](Event& event) {
            event.dateFormula = DateFormula::fromDateValue(start);
            event.date = start;
            event.endFormula = DateFormula::fromDateValue(end);
            event.end = end;
        }) };
    }
    case ShortcutEventPropertyToSet::timeRangeHighlightColor: {
        // Missing or "none" removes the highlight; a text naming no colour changes nothing.
        const std::optional<QString> name = text("timeRangeHighlightColor");
        // An empty color is what removes the highlight, so an unknown name must throw from colorOf
        // rather than arrive here as empty.
        std::optional<ColorChoice> color;
        if (name && ColorSyntax::normalizedName(*name) != u"none")
            color = colorOf(name, false);
        return { StyleChange([color](EventStyle& style) { style.timeRangeHighlightColor = color; }) };
    }
    case ShortcutEventPropertyToSet::iconName: {
        const std::optional<QString> name = text("iconName");
        if (!name || name->isEmpty())
            return leftUnchanged(parameters, QStringLiteral("iconName"), "icons");
        // An unknown icon name does not stop the edit: the diamond is set and the message says so.
        // This is the one case that returns both a change and a message.
        PointIconID icon = PointIconID::system(QStringLiteral("diamond"));
        QString message;
        if (const std::optional<PointIcon> found = doc.icon(*name, true)) {
            icon = found->id;
        } else {
            logError(QStringLiteral("shortcuts: unknown name ") + *name + QStringLiteral("; defaulting"));
            message = QStringLiteral(
                "\"iconName\" names no icon: “%1”; the default icon, the diamond, was set instead")
                          .arg(*name);
        }
        return { StyleChange([icon](EventStyle& style) { style.pointShapeKey = icon; }), message };
    }
    case ShortcutEventPropertyToSet::spanEndShapes: {
        // Both names are looked up before either is tested for absence, so an unknown "endShape"
        // throws even when "startShape" is missing. Both shapes are needed; one alone changes
        // nothing.
        const std::optional<SpanEventEndStyle> start = shapeNamed(parameters, QStringLiteral("startShape"));
        const std::optional<SpanEventEndStyle> end = shapeNamed(parameters, QStringLiteral("endShape"));
        if (!start || !end)
            return leftUnchanged(
                parameters, start ? QStringLiteral("endShape") : QStringLiteral("startShape"), "end shapes");
        return { StyleChange([start = *start, end = *end](EventStyle& style) {
            style.leftEndStyle = start;
            style.rightEndStyle = end;
        }) };
    }
    case ShortcutEventPropertyToSet::graphicColor: {
        // The automatic color is refused for the graphic and allowed for the title below, as the
        // last argument says.
        const std::optional<ColorChoice> color = colorOf(text("graphicColor"), false);
        if (!color)
            return leftUnchanged(parameters, QStringLiteral("graphicColor"), "graphic colors");
        return { StyleChange([color = *color](EventStyle& style) { style.timeboxColor = color; }) };
    }
    case ShortcutEventPropertyToSet::titleColor: {
        const std::optional<ColorChoice> color = colorOf(text("titleColor"), true);
        if (!color)
            return leftUnchanged(parameters, QStringLiteral("titleColor"), "title colors");
        return { StyleChange([color = *color](EventStyle& style) { style.baseTextColor = color; }) };
    }
    case ShortcutEventPropertyToSet::titlePosition: {
        const auto position = parameters.enumeration<ShortcutEventTitlePosition>(QStringLiteral("titlePosition"));
        // Unknown has to stop here, since positioningOf would turn it into insideLeft and move the
        // titles.
        if (position == ShortcutEventTitlePosition::unknown)
            return leftUnchanged(parameters, QStringLiteral("titlePosition"), "title positions");
        return { StyleChange([positioning = positioningOf(position)](
                                 EventStyle& style) { style.titlePositioning = positioning; }) };
    }
    case ShortcutEventPropertyToSet::includeDatesInLabel: {
        const auto display = parameters.enumeration<ShortcutEventDateDisplay>(QStringLiteral("includeDatesInLabel"));
        // Unknown means that no display was given and changes nothing, whereas none is a real
        // choice that takes the dates out of the label.
        if (display == ShortcutEventDateDisplay::unknown)
            return leftUnchanged(parameters, QStringLiteral("includeDatesInLabel"), "date labels");
        return { StyleChange(
            [labeling = labelingOf(display)](EventStyle& style) { style.dateLabeling = labeling; }) };
    }
    }
    // Reached only by a value outside the listed cases, which gives no change and no message.
    return {};
}

} // namespace

// Lists the end shape titles that contain the search term, or all of them when the term is missing
// or empty. Titles come from the same source as in shapeNamed, so a picked option is recognized
// when it comes back as a parameter.
QStringList spanEndShapeOptions(const std::optional<QString>& searchTerm)
{
    QStringList titles;
    for (SpanEventEndStyle shape : UserPickable<SpanEventEndStyle>::allChoices()) {
        const QString title = UserPickable<SpanEventEndStyle>::title(shape);
        if (!searchTerm || searchTerm->isEmpty() || localizedStandardContains(title, *searchTerm))
            titles.append(title);
    }
    return titles;
}

AutomationActionHandler editEventsHandler(const IntentHandling& handling)
{
    AutomationActionHandler handler = eventListAction(
        handling, QStringLiteral("events"), true,
        [](const ShortcutParameters& parameters, const std::shared_ptr<TimelineNSDocument>& document,
            const QList<DocumentElementID<Event>>& ids) {
            TimelineDocument& doc = document->ec().doc();
            // This must come before the update: a throw from here leaves the events as they were.
            // It also runs when no id was found, so the parameters are checked in that case too.
            const RequestedChange requested = changeOf(parameters, doc);
            const Change& change = requested.change;
            ShortcutResponse response { 4, {} };
            // The message is added before the early return, so the answer explains why nothing was
            // changed; it equally goes with a change made differently than asked.
            if (!requested.message.isEmpty())
                response.addMessage(requested.message);
            if (std::holds_alternative<std::monostate>(change))
                return response;
            // One update covers the whole list, so the events change together under one undo name.
            doc.update(shortcutsUndoName(u"EditEventsIntent"), [&](TimelineDocument::Mutation& m) {
                for (const DocumentElementID<Event>& id : ids) {
                    // The lookup reads the document as it stands within this edit, and an id no
                    // longer there is skipped without stopping the others.
                    std::optional<Event> event = m.doc().events().lookup(id);
                    if (!event)
                        continue;
                    if (const EventChange* eventChange = std::get_if<EventChange>(&change)) {
                        (*eventChange)(*event);
                        // The function changed only the local copy; without this call the edit
                        // would be lost.
                        m.addOrReplace(*event);
                    } else {
                        m.updateEventStyle(id, std::get<StyleChange>(change));
                    }
                }
            });
            return response;
        },
        QStringLiteral("nothing was changed"));
    // Only the two shape parameters have choices. Another parameter answers nullopt, which differs
    // from the empty list given when a search matches no title.
    handler.options = [](const QString& parameter, const ShortcutParameters&,
                          const std::optional<QString>& searchTerm) -> std::optional<QStringList> {
        if (parameter != u"startShape" && parameter != u"endShape")
            return std::nullopt;
        return spanEndShapeOptions(searchTerm);
    };
    return handler;
}

} // namespace vellumark
