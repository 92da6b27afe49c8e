#include "VellumarkApp/automation/EventTagAction.h"

#include "VellumarkApp/automation/EventListAction.h"
#include "VellumarkApp/document/TimelineNSDocument.h"

#include <VellumarkCore/automation/ShortcutActions.h>
#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/syntax/TagLexer.h>

namespace vellumark {

AutomationActionHandler eventTagAction(const IntentHandling& handling, bool adding)
{
    AutomationActionHandler handler = eventListAction(handling, QStringLiteral("events"), true,
        [adding](const ShortcutParameters& parameters, const std::shared_ptr<TimelineNSDocument>& document,
            const QList<DocumentElementID<Event>>& ids) {
            const std::optional<QString> tag
                = TagLexer::tagFromTagString(parameters.string(QStringLiteral("tagName")).value_or(QString()));
            if (!tag)
                throw IntentFailure(QStringLiteral("No tag name given"));
            const QSet<QString> tags { *tag };
            document->ec().doc().update(shortcutsUndoName(adding ? u"AddTagToEventsIntent" : u"RemoveTagFromEventsIntent"),
                [&](TimelineDocument::Mutation& m) {
                    for (const DocumentElementID<Event>& id : ids) {
                        if (const std::optional<Event> event = m.doc().events().lookup(id))
                            m.addOrReplace(adding ? event->withTags(tags, {}) : event->withTags({}, tags));
                    }
                });
            return ShortcutResponse { 4, {} };
        });
    return handler;
}

} // namespace vellumark
