/*
 * Applies an undo record to the document, then brings the derived state into line and posts a
 * single change covering it all. Observers are warned before anything is altered and get the
 * change only once dates, summary, bookmarks and formula events are updated.
 */
#include <VellumarkCore/document/TimelineDocument.h>

#include <VellumarkCore/document/CollectionChanges.h>
#include <VellumarkCore/document/SectionLinkChanges.h>

namespace vellumark {

void TimelineDocument::applyUndo(const std::optional<DocumentUndoRecord>& record)
{
    if (!record)
        return;
    m_changePort.notifyObjectWillChange();

    // Versions that putting events back replaces without the record taking
    // them out first; a record made from a change has none.
    QList<Event> displaced;
    {
        // Gathered before the record is applied, while lookup still finds the present versions. If
        // didAdd holds A and didDelete holds A and B, only a present B is displaced.
        QSet<EventID> takenOut(record->eventsUndo.didAdd.cbegin(), record->eventsUndo.didAdd.cend());
        for (const Event& event : record->eventsUndo.didDelete) {
            if (takenOut.contains(event.id))
                continue;
            if (const std::optional<Event> present = m_events.lookup(event.id))
                displaced.append(*present);
        }
    }

    DocumentChange change = applyUndoRecord(*record, m_events, m_sections, m_embeddedObjects,
        m_customProperties, m_theme, m_metadata, m_timeContext);

    QSet<EventID> restored;
    for (const Event& event : std::as_const(change.eventChange.new_))
        restored.insert(event.id);
    // Merged into the same change so that the updates below also see events whose dates moved.
    mergeChange<Event>(change.eventChange, recomputeDates(restored));

    const ContentSummaryIndex summaryBefore = m_summary;
    updateSummary(change.eventChange, displaced, changesSectionLinks(change.sectionChange));
    change.summaryDidChange = !(m_summary == summaryBefore);

    updateBookmarks(change.eventChange);
    updateFormulaEvents(change.eventChange);
    contentsChanged();

    m_changePort.post(std::move(change));
}

} // namespace vellumark
