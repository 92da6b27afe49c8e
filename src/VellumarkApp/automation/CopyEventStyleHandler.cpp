#include "VellumarkApp/automation/CopyEventStyleHandler.h"

#include "VellumarkApp/document/TimelineNSDocument.h"

#include <VellumarkCore/automation/ShortcutActions.h>
#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/theme/StylePasteboard.h>

namespace vellumark {

AutomationActionHandler copyEventStyleHandler(const IntentHandling& handling)
{
    AutomationActionHandler handler;
    handler.perform = [&handling](const ShortcutParameters& parameters, IntentHandling::Completion completion) {
        const std::optional<ShortcutEvent> source = parameters.event(QStringLiteral("sourceEvent"));
        if (!source || !parameters.has(QStringLiteral("targetEvents"))) {
            completion({ 4, {} });
            return;
        }
        QList<ShortcutEvent> events { *source };
        events.append(parameters.events(QStringLiteral("targetEvents")));
        handling.withShortcutEvents(events, true,
            [](const std::shared_ptr<TimelineNSDocument>& document, const QList<DocumentElementID<Event>>& ids) {
                if (ids.size() < 2)
                    return ShortcutResponse { 4, {} };
                TimelineDocument& doc = document->ec().doc();
                StylePasteboard pasteboard;
                pasteboard.copyStyle(StylePasteboard::Element(ids.first()), doc);
                QList<StylePasteboard::Element> targets;
                for (qsizetype index = 1; index < ids.size(); ++index)
                    targets.append(StylePasteboard::Element(ids[index]));
                doc.update(shortcutsUndoName(u"CopyEventStyleIntent"),
                    [&](TimelineDocument::Mutation& m) { pasteboard.pasteStyle(targets, m); });
                return ShortcutResponse { 4, {} };
            },
            [] { return ShortcutResponse { 4, {} }; }, std::move(completion));
    };
    return handler;
}

} // namespace vellumark
