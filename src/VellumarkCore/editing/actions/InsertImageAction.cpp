/*
 * Attaches a picture file to an event of the timeline and leaves the new embedded object selected
 * and scrolled into view. The path runs from the one selected event through loading the file to a
 * single document update, each step handing on to the next, and a caller that already has an event
 * or a loaded image can enter further down. The list of handled selectors is empty, so the methods
 * are called directly. A failed load and an update that creates nothing end in the same alert,
 * with the selection left as it was.
 */
#include "VellumarkCore/editing/actions/InsertImageAction.h"

#include "VellumarkCore/editing/EditingContext.h"
#include "VellumarkCore/editing/EditingHost.h"
#include "VellumarkCore/editing/actions/FailedToLoadImageError.h"

#include <VellumarkCore/clipboard/ImageClipping.h>
#include <VellumarkCore/document/TimelineDocument.h>

#include <ReZerereImages/ImageCache.h>

namespace vellumark {

QList<ActionSelector> InsertImageAction::handledActions()
{
    return {};
}

bool InsertImageAction::actionModifiesDocument(const ActionSelector& action)
{
    return DocumentActionHandler::actionModifiesDocument(action);
}

bool InsertImageAction::isAvailable() const
{
    return ec()->sel().eventCount() == 1;
}

void InsertImageAction::attachImage(const QUrl& file)
{
    // Counts the events again rather than relying on isAvailable(): with none or several selected
    // the call does nothing and shows no alert.
    const QList<Selection::EventID> ids = ec()->sel().selectedEventIDs();
    if (ids.size() != 1)
        return;
    attachImageFile(file, ids.first(), QStringLiteral("Attach Image to Event"));
}

void InsertImageAction::attachImageFile(const QUrl& file, const EventID& event, const QString& intent)
{
    const std::shared_ptr<const LoadedImage> image
        = ec()->doc().imageLoader()->loadImageFromURL(file.toLocalFile(), std::nullopt);
    if (!image) {
        host()->presentError(FailedToLoadImageError(file));
        return;
    }
    attachLoadedImage(image, file, event, intent);
}

void InsertImageAction::attachLoadedImage(const std::shared_ptr<const LoadedImage>& image,
    const std::optional<QUrl>& file, const EventID& event, const QString& intent)
{
    const ImageClipping clipping(image, std::nullopt);
    const std::optional<QList<ImageClipping::EmbeddedObjectID>> created
        = ec()->doc().update(intent, [&](const TimelineDocument::Mutation& mutation) {
              return clipping.attach(event, mutation.doc(), std::nullopt);
          });
    // An absent result and an empty list are treated alike, so created->first() below is reached
    // only when there is an object to select.
    if (!created || created->isEmpty()) {
        host()->presentError(FailedToLoadImageError(file));
        return;
    }
    Selection selection;
    selection.select(Selection::SelectedItem::embeddedObject(created->first()));
    ec()->setSel(selection);
    host()->scroll({ ScrollRequest::SelectionToVisible { ec()->sel() }, std::nullopt, true, false });
}

} // namespace vellumark
