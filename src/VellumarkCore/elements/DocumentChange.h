#pragma once

#include "VellumarkCore/customprops/CustomPropertyDef.h"
#include "VellumarkCore/elements/DocumentElementCollection.h"
#include "VellumarkCore/elements/DocumentMetadataKey.h"
#include "VellumarkCore/elements/EmbeddedObject.h"
#include "VellumarkCore/elements/Event.h"
#include "VellumarkCore/elements/Section.h"
#include "VellumarkCore/elements/UndoableChange.h"
#include "VellumarkCore/theme/DocumentTheme.h"
#include "VellumarkCore/time/TimeContext.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace vellumark {

using DocumentMetadata = QHash<DocumentMetadataKey, QString>;

struct DocumentUndoRecord;

// What one committed edit of a document did, as every subscriber sees it.
struct DocumentChange {
    using U = DocumentUndoRecord;

    // What caused the change; only user changes carry an intent (the undo
    // action name).
    struct ChangeOrigin {
        enum class Kind : std::uint8_t { user, automatic, reloaded };

        Kind kind = Kind::automatic;
        QString intent;

        static ChangeOrigin user(QString intent) { return { Kind::user, std::move(intent) }; }
        // Refreshing computed dates.
        static ChangeOrigin automatic() { return { Kind::automatic, {} }; }
        static ChangeOrigin reloaded() { return { Kind::reloaded, {} }; }

        bool isUser() const { return kind == Kind::user; }
        bool operator==(const ChangeOrigin&) const = default;
    };

    ChangeOrigin origin = {};
    DocumentElementCollection<Event>::Change eventChange = {};
    DocumentElementCollection<Section>::Change sectionChange = {};
    DocumentElementCollection<EmbeddedObject>::Change embeddedObjectChange = {};
    DocumentElementCollection<CustomPropertyDef>::Change customPropertyChange = {};
    std::optional<DocumentTheme> newTheme = {};
    std::optional<DocumentTheme> oldTheme = {};
    // Entries added or altered; entries altered or removed.
    DocumentMetadata newMetadata = {};
    DocumentMetadata oldMetadata = {};
    std::optional<TimeContext> newTimeContext = {};
    std::optional<TimeContext> oldTimeContext = {};
    bool summaryDidChange = false;

    // No theme, time context, element or metadata entry in it; the origin,
    // old theme, old time context and summary flag are not looked at.
    bool isEmpty() const;
    // Nothing for automatic and reloaded changes; a user change gives a
    // record even when it is empty.
    std::optional<DocumentUndoRecord> makeUndoRecord() const;
    QList<DocumentElementID<Event>> oldEventIDs() const;

    bool operator==(const DocumentChange&) const = default;
};

// The least that puts a document back as it was before a user change.
struct DocumentUndoRecord {
    QString intentOfChange = {};
    DocumentElementCollection<Event>::UndoRecord eventsUndo = {};
    DocumentElementCollection<Section>::UndoRecord sectionsUndo = {};
    DocumentElementCollection<EmbeddedObject>::UndoRecord embeddedObjectsUndo = {};
    DocumentElementCollection<CustomPropertyDef>::UndoRecord customPropertyUndo = {};
    std::optional<DocumentTheme> restoreOldTheme = {};
    QList<DocumentMetadataKey> removeNewMetadata = {};
    DocumentMetadata restoreOldMetadata = {};
    std::optional<TimeContext> restoreOldTimeContext = {};

    const QString& intent() const { return intentOfChange; }
    // It restores a theme and nothing else.
    bool isThemeOnly() const;
    bool restoresTheme() const { return restoreOldTheme.has_value(); }

    bool operator==(const DocumentUndoRecord&) const = default;
};

// Applies a record to a document's contents and gives the user change this
// made, whose undo record is the redo. Recomputing dates, rebuilding the
// summary and posting the change are the document's.
DocumentChange applyUndoRecord(const DocumentUndoRecord& record, DocumentElementCollection<Event>& events,
    DocumentElementCollection<Section>& sections, DocumentElementCollection<EmbeddedObject>& embeddedObjects,
    DocumentElementCollection<CustomPropertyDef>& customProperties, DocumentTheme& theme,
    DocumentMetadata& metadata, TimeContext& timeContext);

static_assert(UndoableChange<DocumentChange>);

} // namespace vellumark
