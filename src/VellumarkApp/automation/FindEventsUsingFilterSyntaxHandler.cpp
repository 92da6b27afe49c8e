/*
 * Parses a text in the filter bar's syntax and answers the matching events of a document opened
 * for reading. The work is split between EventFilterParser, which makes the filter, and
 * foundEventsResponse, which applies it and builds the answer.
 */
#include "VellumarkApp/automation/FindEventsUsingFilterSyntaxHandler.h"

#include "VellumarkApp/automation/FindEventsHandler.h"
#include "VellumarkApp/document/TimelineNSDocument.h"

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/filter/EventFilterParser.h>
#include <VellumarkCore/locale/LocaleChoice.h>

namespace vellumark {

AutomationActionHandler findEventsUsingFilterSyntaxHandler(const IntentHandling& handling)
{
    AutomationActionHandler handler;
    handler.perform = [&handling](const ShortcutParameters& parameters, IntentHandling::Completion completion) {
        // The body may wait in a queue after perform has returned, so it holds its own copy of the
        // parameters.
        handling.withDocument(parameters.filePath(QStringLiteral("document")), false,
            [parameters](const std::shared_ptr<TimelineNSDocument>& document) {
                // The document's own property names mean nothing here.
                const EventFilterParser parser(
                    LocaleChoice::useSystemSettings(), document->ec().doc().timeContext(), {});
                // A missing parameter is parsed as an empty text.
                const EventFilter filter
                    = parser.parse(parameters.string(QStringLiteral("filterSyntax")).value_or(QString()));
                return foundEventsResponse(*document, filter);
            },
            std::move(completion));
    };
    return handler;
}

} // namespace vellumark
