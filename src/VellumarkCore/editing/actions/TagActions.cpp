/*
 * Adds and removes tags on the selected events or sections, one document update per call. Both
 * methods stop when the context is not editing, copy the selection, and run each selected
 * element's tags through changedTags.
 */
#include "VellumarkCore/editing/actions/TagActions.h"

#include "VellumarkCore/document/TimelineDocument.h"
#include "VellumarkCore/editing/EditingContext.h"

namespace vellumark {

QSet<QString> TagActions::changedTags(
    QSet<QString> tags, const QSet<QString>& adding, const QSet<QString>& removing)
{
    // The order decides overlaps: from {a, b}, removing {b, c} and adding {c} gives {a, c}.
    tags.subtract(removing);
    tags.unite(adding);
    return tags;
}

void TagActions::changeEventTags(const QSet<QString>& adding, const QSet<QString>& removing)
{
    if (!ec()->isEditing())
        return;
    const Selection selection = ec()->sel();
    ec()->doc().update(QStringLiteral("Change Event Tags"), [&](const TimelineDocument::Mutation& mutation) {
        mutation.transformEventsWhere([&](const Event& event) { return selection.containsEvent(event.id); },
            [&](Event event) {
                event.tags = changedTags(std::move(event.tags), adding, removing);
                return event;
            });
    });
}

void TagActions::changeSectionTags(const QSet<QString>& adding, const QSet<QString>& removing)
{
    if (!ec()->isEditing())
        return;
    const Selection selection = ec()->sel();
    ec()->doc().update(
        QStringLiteral("Change Section Tags"), [&](const TimelineDocument::Mutation& mutation) {
            // The closure has to return unselected sections too, unchanged; changeEventTags
            // filters with a predicate instead.
            mutation.transformSections([&](Section section) {
                if (selection.containsSection(section.id))
                    section.tags = changedTags(std::move(section.tags), adding, removing);
                return section;
            });
        });
}

} // namespace vellumark
