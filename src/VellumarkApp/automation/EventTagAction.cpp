/*
 * Builds the handler that puts one tag on the events of a list or takes it off them. The tag name
 * is parsed twice: a wrapper around the handler from eventListAction parses it first and answers
 * an error if it makes no tag, then the body parses it again to get the tag it applies. The body
 * changes the events inside a single document update.
 */
#include "VellumarkApp/automation/EventTagAction.h"

#include "VellumarkApp/automation/EventListAction.h"
#include "VellumarkApp/document/TimelineNSDocument.h"

#include <VellumarkCore/automation/ShortcutActions.h>
#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/syntax/TagLexer.h>

namespace vellumark {

namespace {

// The tag `tagName` makes, or the failure naming the parameter.
QString tagToChange(const ShortcutParameters& parameters, bool adding)
{
    const QString parameter = QStringLiteral("tagName");
    const std::optional<QString> name = parameters.string(parameter);
    if (const std::optional<QString> tag = TagLexer::tagFromTagString(name.value_or(QString())))
        return *tag;
    if (!name || name->trimmed().isEmpty())
        throw IntentFailure(parameters.absenceText(parameter)
            + (adding ? QStringLiteral(": no tag to add") : QStringLiteral(": no tag to remove")));
    // Reached with a name that holds more than blanks, so `*name` is set and can be quoted.
    throw IntentFailure(QStringLiteral("\"tagName\" makes no tag: “%1”").arg(*name));
}

} // namespace

AutomationActionHandler eventTagAction(const IntentHandling& handling, bool adding)
{
    AutomationActionHandler handler = eventListAction(
        handling, QStringLiteral("events"), true,
        [adding](const ShortcutParameters& parameters, const std::shared_ptr<TimelineNSDocument>& document,
            const QList<DocumentElementID<Event>>& ids) {
            const QSet<QString> tags { tagToChange(parameters, adding) };
            document->ec().doc().update(shortcutsUndoName(adding ? u"AddTagToEventsIntent" : u"RemoveTagFromEventsIntent"),
                [&](TimelineDocument::Mutation& m) {
                    for (const DocumentElementID<Event>& id : ids) {
                        // An id the document does not hold is skipped, and the response stays the
                        // same.
                        if (const std::optional<Event> event = m.doc().events().lookup(id))
                            m.addOrReplace(adding ? event->withTags(tags, {}) : event->withTags({}, tags));
                    }
                });
            return ShortcutResponse { 4, {} };
        },
        adding ? QStringLiteral("no tag was added") : QStringLiteral("no tag was removed"));
    // A name that makes no tag fails before the list is looked at, also when it is empty.
    handler.perform = [adding, listPerform = handler.perform](
                          const ShortcutParameters& parameters, IntentHandling::Completion completion) {
        try {
            // The tag is dropped here: the call is made for the exception it throws.
            tagToChange(parameters, adding);
        } catch (const IntentFailure& failure) {
            // The wrapper runs before the list action, so it has to turn the failure into a
            // response itself and return without starting that action.
            completion(ShortcutResponse::errorWithMessage(failure.text()));
            return;
        }
        listPerform(parameters, std::move(completion));
    };
    return handler;
}

} // namespace vellumark
