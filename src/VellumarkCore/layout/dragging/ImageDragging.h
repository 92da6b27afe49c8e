#pragma once

#include "VellumarkCore/layout/images/ImageResizeHandle.h"
#include "VellumarkCore/layout/records/PositionedEvent.h"
#include "VellumarkCore/layout/records/PositionedImage.h"

#include <VellumarkCore/elements/EmbeddedObject.h>

#include <Platform/geometry/Point.h>

#include <QList>

#include <functional>
#include <optional>

namespace vellumark {

class TimelineDocument;

// Moving and resizing an image attached to an event. A live step changes
// only the layout's positioned image and asks for a redraw; a committed step
// writes the changed object into the document as one undoable edit and
// leaves the layout's image for the relayout after the commit.
class ImageDragging {
public:
    using EmbeddedObjectID = DocumentElementID<EmbeddedObject>;
    using PlaceImage = std::function<std::optional<PositionedImage>(const EmbeddedObject&)>;
    using FindPositionedEvent
        = std::function<std::optional<PositionedEvent>(const DocumentElementID<Event>&)>;

    // The layout state a drag reads and changes; all must outlive this.
    ImageDragging(QList<PositionedImage>& positionedImages, FindPositionedEvent positionedEvent,
        TimelineDocument& document, PlaceImage placeImage, std::function<void()> postLayoutChange);

    void resizeImage(const EmbeddedObjectID& id, ImageResizeHandle handle, bool commit, Point point);
    // `centre` is where the image's centre goes.
    void moveImage(const EmbeddedObjectID& id, bool commit, Point centre);

    // The object with the width and offset the handle drag gives.
    static EmbeddedObject resized(const PositionedImage& image, ImageResizeHandle handle, Point point);
    // The object re-anchored on its event's box with its centre at `centre`.
    static EmbeddedObject moved(const PositionedImage& image, const PositionedEvent& event, Point centre);

private:
    void apply(qsizetype index, const EmbeddedObject& changed, bool commit, const QString& intent);
    std::optional<qsizetype> indexOf(const EmbeddedObjectID& id) const;

    QList<PositionedImage>* m_positionedImages;
    FindPositionedEvent m_positionedEvent;
    TimelineDocument* m_document;
    PlaceImage m_placeImage;
    std::function<void()> m_postLayoutChange;
};

} // namespace vellumark
