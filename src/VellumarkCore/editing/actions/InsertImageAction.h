#pragma once

#include "VellumarkCore/editing/DocumentActionHandler.h"

#include <VellumarkCore/elements/DocumentElementID.h>
#include <VellumarkCore/elements/Event.h>

#include <QUrl>

#include <memory>
#include <optional>

namespace vellumark {

class LoadedImage;

// Attaching images to events. The window offers it through its own
// attach command and open panel, not through the registry.
class InsertImageAction final : public DocumentActionHandlerOf<InsertImageAction> {
public:
    using DocumentActionHandlerOf::DocumentActionHandlerOf;
    using EventID = DocumentElementID<Event>;

    static QString className() { return QStringLiteral("InsertImageAction"); }
    static QList<ActionSelector> handledActions();
    static bool actionModifiesDocument(const ActionSelector& action);

    // Exactly one event among the selected items.
    bool isAvailable() const;
    // Attaches the file's picture to the one selected event, then selects it.
    void attachImage(const QUrl& file);
    // Failures reach the host as an alert.
    void attachImageFile(const QUrl& file, const EventID& event, const QString& intent);
    void attachLoadedImage(const std::shared_ptr<const LoadedImage>& image, const std::optional<QUrl>& file,
        const EventID& event, const QString& intent);
};

} // namespace vellumark
