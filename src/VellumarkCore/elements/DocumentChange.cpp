/*
 * Turns an edit of a document into a record that takes it back, and applies such records.
 * makeUndoRecord swaps the roles of old and new values; applyUndoRecord writes them into the parts
 * passed by reference and collects a fresh change as it goes, so undo and redo run through the
 * same two functions.
 */
#include "VellumarkCore/elements/DocumentChange.h"

namespace vellumark {

bool DocumentChange::isEmpty() const
{
    return !newTheme && !newTimeContext && eventChange.isEmpty() && sectionChange.isEmpty()
        && embeddedObjectChange.isEmpty() && customPropertyChange.isEmpty() && newMetadata.isEmpty()
        && oldMetadata.isEmpty();
}

std::optional<DocumentUndoRecord> DocumentChange::makeUndoRecord() const
{
    if (!origin.isUser())
        return std::nullopt;
    return DocumentUndoRecord { .intentOfChange = origin.intent,
        .eventsUndo = eventChange.undoRecord(),
        .sectionsUndo = sectionChange.undoRecord(),
        .embeddedObjectsUndo = embeddedObjectChange.undoRecord(),
        .customPropertyUndo = customPropertyChange.undoRecord(),
        .restoreOldTheme = oldTheme,
        .removeNewMetadata = newMetadata.keys(),
        .restoreOldMetadata = oldMetadata,
        .restoreOldTimeContext = oldTimeContext };
}

QList<DocumentElementID<Event>> DocumentChange::oldEventIDs() const
{
    QList<DocumentElementID<Event>> ids;
    ids.reserve(eventChange.old.size());
    for (const Event& event : eventChange.old)
        ids.append(event.id);
    return ids;
}

bool DocumentUndoRecord::isThemeOnly() const
{
    // The intent is left out of the test, and an element kind counts as untouched only when both
    // its lists are empty.
    const auto untouched = [](const auto& undo) { return undo.didAdd.isEmpty() && undo.didDelete.isEmpty(); };
    return restoreOldTheme && untouched(eventsUndo) && untouched(sectionsUndo)
        && untouched(embeddedObjectsUndo) && untouched(customPropertyUndo) && removeNewMetadata.isEmpty()
        && restoreOldMetadata.isEmpty() && !restoreOldTimeContext;
}

DocumentChange applyUndoRecord(const DocumentUndoRecord& record, DocumentElementCollection<Event>& events,
    DocumentElementCollection<Section>& sections, DocumentElementCollection<EmbeddedObject>& embeddedObjects,
    DocumentElementCollection<CustomPropertyDef>& customProperties, DocumentTheme& theme,
    DocumentMetadata& metadata, TimeContext& timeContext)
{
    DocumentChange change { .origin = DocumentChange::ChangeOrigin::user(record.intentOfChange) };
    change.eventChange = events.applyUndo(record.eventsUndo);
    change.sectionChange = sections.applyUndo(record.sectionsUndo);
    change.embeddedObjectChange = embeddedObjects.applyUndo(record.embeddedObjectsUndo);
    change.customPropertyChange = customProperties.applyUndo(record.customPropertyUndo);
    if (record.restoreOldTheme) {
        // Copied before the overwrite; afterwards the replaced theme would be gone and this change
        // could not be taken back.
        change.oldTheme = theme;
        theme = *record.restoreOldTheme;
        change.newTheme = theme;
    }
    // Removal comes before restoring, since an altered key is in both lists. If an edit turned a
    // key's value from A to B, B goes to oldMetadata here and A is then put back; the other order
    // would delete the restored A.
    for (const DocumentMetadataKey& key : record.removeNewMetadata) {
        // A key that is already gone leaves no old value, so a redo has nothing to bring back for
        // it.
        if (const auto it = metadata.constFind(key); it != metadata.cend())
            change.oldMetadata.insert(key, *it);
        metadata.remove(key);
    }
    for (auto it = record.restoreOldMetadata.cbegin(); it != record.restoreOldMetadata.cend(); ++it)
        metadata.insert(it.key(), it.value());
    change.newMetadata = record.restoreOldMetadata;
    if (record.restoreOldTimeContext) {
        change.oldTimeContext = timeContext;
        timeContext = *record.restoreOldTimeContext;
        change.newTimeContext = timeContext;
    }
    return change;
}

} // namespace vellumark
