/*
 * Builds the handler that copies one event's style to a list of other events. Its perform step
 * checks that both parameters are given, puts the source in front of the targets, and hands the
 * joined list to withShortcutEvents. The callback then gets the document and the ids found in it,
 * takes the first id as the source, and pastes its style on the rest in one update. The position
 * in the list is all that tells source from targets.
 */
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
    // The handler keeps a reference to `handling`, which must therefore outlive it.
    handler.perform = [&handling](
                          const ShortcutParameters& parameters, IntentHandling::Completion completion) {
        const QString sourceKey = QStringLiteral("sourceEvent");
        const QString targetsKey = QStringLiteral("targetEvents");
        const std::optional<ShortcutEvent> source = parameters.event(sourceKey);
        const QList<ShortcutEvent> targets = parameters.events(targetsKey);
        if (!source || targets.isEmpty()) {
            completion(
                ShortcutResponse::successWithMessage(parameters.absenceText(source ? targetsKey : sourceKey)
                    + QStringLiteral(": no style was copied")));
            return;
        }
        // The source must stay first: the callback copies from `ids.first()` and pastes from index
        // 1 on.
        QList<ShortcutEvent> events { *source };
        events.append(targets);
        handling.withShortcutEvents(
            events, true,
            [source = *source](const std::shared_ptr<TimelineNSDocument>& document,
                const QList<DocumentElementID<Event>>& ids) {
                // Without its source the first target found would pass its own style to the others.
                if (IntentHandling::resolveShortcutEvents(*document, { source }).isEmpty()) {
                    throw IntentFailure(
                        QStringLiteral("\"sourceEvent\" names no event of the document: %1; no style "
                                       "was copied")
                            .arg(source.identifier));
                }
                // The source is known to be present here, so fewer than two ids means that no
                // target was found. With three targets of which one is found, there are two ids
                // and the copy goes ahead for that one.
                if (ids.size() < 2) {
                    return ShortcutResponse::successWithMessage(QStringLiteral(
                        "None of the \"targetEvents\" is in the document: no style was copied"));
                }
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
            [] {
                return ShortcutResponse { 4, {} };
            },
            std::move(completion));
    };
    return handler;
}

} // namespace vellumark
