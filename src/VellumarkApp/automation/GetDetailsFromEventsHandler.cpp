/*
 * Reads one property of each listed event as text and answers the texts in list order. The shared
 * eventListAction supplies the ids, detailOf makes the text, and a budget limits the size of the
 * whole answer.
 */
#include "VellumarkApp/automation/GetDetailsFromEventsHandler.h"

#include "VellumarkApp/automation/EventListAction.h"
#include "VellumarkApp/document/TimelineNSDocument.h"

#include <VellumarkCore/automation/ShortcutAnswerSize.h>
#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/syntax/TagLexer.h>

#include <QHash>

namespace vellumark {

namespace {

// Each property becomes a plain string, so the answer is a list of one kind. An event whose
// section is not in the document gives an empty text, which still takes its place in the list.
QString detailOf(const Event& event, ShortcutEventPropertyToGet property, const TimelineDocument& doc)
{
    switch (property) {
    case ShortcutEventPropertyToGet::unknown:
        return {};
    case ShortcutEventPropertyToGet::title:
        return event.title.string();
    case ShortcutEventPropertyToGet::eventDescription:
        return event.description.string();
    case ShortcutEventPropertyToGet::tags: {
        QStringList tags;
        for (const QString& tag : event.tags)
            tags.append(TagLexer::formatTag(tag));
        return tags.join(u' ');
    }
    case ShortcutEventPropertyToGet::section: {
        const std::optional<Section> section = doc.sections().lookup(event.sectionID);
        return section ? section->title.string() : QString();
    }
    case ShortcutEventPropertyToGet::isSpan:
        return event.isSpan() ? QStringLiteral("true") : QStringLiteral("false");
    }
    return {};
}

} // namespace

AutomationActionHandler getDetailsFromEventsHandler(const IntentHandling& handling)
{
    return eventListAction(handling, QStringLiteral("events"), false,
        [](const ShortcutParameters& parameters, const std::shared_ptr<TimelineNSDocument>& document,
            const QList<DocumentElementID<Event>>& ids) {
            const TimelineDocument& doc = document->ec().doc();
            const auto property = parameters.enumeration<ShortcutEventPropertyToGet>(QStringLiteral("property"));
            QVariantList values;
            // With no usable property nothing is looked up: the answer is a success with an empty
            // list and a message.
            if (property == ShortcutEventPropertyToGet::unknown) {
                return ShortcutResponse::successWithMessage(parameters.absenceText(QStringLiteral("property"))
                        + QStringLiteral(": no details were read"),
                    { { QStringLiteral("propertyValue"), values } });
            }
            // An event listed again gives the same text: it is made once and counted each time.
            QHash<DocumentElementID<Event>, QString> details;
            // The budget is charged per listed entry, not per distinct event. The list A, B, A
            // makes two texts but spends and appends three.
            ShortcutAnswerBudget budget;
            for (const DocumentElementID<Event>& id : ids) {
                auto detail = details.constFind(id);
                if (detail == details.cend()) {
                    // An id the document lacks adds no value, so the answer can be shorter than
                    // the list.
                    const std::optional<Event> event = doc.events().lookup(id);
                    if (!event)
                        continue;
                    detail = details.insert(id, detailOf(*event, property, doc));
                }
                // Going over the budget fails the action as a whole; no shortened list is
                // answered.
                if (!budget.spendText(*detail))
                    throw IntentFailure(shortcutAnswerTooLargeText());
                values.append(*detail);
            }
            return ShortcutResponse { 4, { { QStringLiteral("propertyValue"), values } } };
        },
        QStringLiteral("no details were read"), { { QStringLiteral("propertyValue"), QVariantList() } });
}

} // namespace vellumark
