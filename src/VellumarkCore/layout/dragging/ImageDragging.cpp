/*
 * Turns a pointer position during an image drag into a changed copy of the image's embedded
 * object, then either shows that copy or stores it. Resizing and moving take the same path: find
 * the image by identifier, compute the changed object in a static helper that touches no shared
 * state, and hand it to the common last step. Both start from the entry in the layout's list of
 * positioned images, which a live step replaces, so the next step builds on the result of the one
 * before.
 */
#include "VellumarkCore/layout/dragging/ImageDragging.h"

#include "VellumarkCore/layout/dragging/DragIntents.h"

#include <VellumarkCore/document/TimelineDocument.h>

#include <ReZerere/logging/Log.h>

#include <utility>

namespace vellumark {

using namespace Qt::StringLiterals;

ImageDragging::ImageDragging(QList<PositionedImage>& positionedImages, FindPositionedEvent positionedEvent,
    TimelineDocument& document, PlaceImage placeImage, std::function<void()> postLayoutChange)
    : m_positionedImages(&positionedImages)
    , m_positionedEvent(std::move(positionedEvent))
    , m_document(&document)
    , m_placeImage(std::move(placeImage))
    , m_postLayoutChange(std::move(postLayoutChange))
{
}

EmbeddedObject ImageDragging::resized(const PositionedImage& image, ImageResizeHandle handle, Point point)
{
    // The anchor stays as it is, so the offset must take up any shift of the rect's minimum
    // corner. If a handle moves minX from 100 to 90, an offset x of 5 becomes -5.
    const Rect old = image.rect;
    const Rect rect = resizedRect(handle, old, point);
    EmbeddedObject changed = image.embed;
    changed.width = rect.width();
    changed.offsetFromAnchor = Point(changed.offsetFromAnchor.x + (rect.minX() - old.minX()),
        changed.offsetFromAnchor.y + (rect.minY() - old.minY()));
    return changed;
}

EmbeddedObject ImageDragging::moved(const PositionedImage& image, const PositionedEvent& event, Point centre)
{
    using Position = EmbeddedObject::PositionInEvent;
    const Rect box = event.timeBounds;
    Position position = Position::midpoint;
    Point anchor(box.midX(), box.midY());
    if (event.positionableEvent.isSpan()) {
        // The outer quarters of a span anchor to its ends. With a box from 0 to 200, x = 49 gives
        // the start, 50 to 150 the midpoint and 151 the end. An event that is not a span keeps the
        // midpoint.
        if (centre.x < box.minX() + 0.25 * box.width()) {
            position = Position::start;
            anchor = Point(box.minX(), box.midY());
        } else if (centre.x > box.maxX() - 0.25 * box.width()) {
            position = Position::end;
            anchor = Point(box.maxX(), box.midY());
        }
    }
    EmbeddedObject changed = image.embed;
    changed.anchor.position = position;
    // The offset runs from the anchor to the image's minimum corner, not its centre, hence the
    // half sizes. A centre x of 30, a width of 20 and an anchor x of 0 give 20.
    changed.offsetFromAnchor = Point(
        centre.x - image.rect.width() * 0.5 - anchor.x, centre.y - image.rect.height() * 0.5 - anchor.y);
    return changed;
}

std::optional<qsizetype> ImageDragging::indexOf(const EmbeddedObjectID& id) const
{
    for (qsizetype i = 0; i < m_positionedImages->size(); ++i)
        if (m_positionedImages->at(i).id() == id)
            return i;
    logError(u"drag of unknown eo "_s + id.rawValue());
    return std::nullopt;
}

void ImageDragging::resizeImage(
    const EmbeddedObjectID& id, ImageResizeHandle handle, bool commit, Point point)
{
    const std::optional<qsizetype> index = indexOf(id);
    if (!index)
        return;
    apply(*index, resized(m_positionedImages->at(*index), handle, point), commit, DragIntents::resizeImage());
}

void ImageDragging::moveImage(const EmbeddedObjectID& id, bool commit, Point centre)
{
    const std::optional<qsizetype> index = indexOf(id);
    if (!index)
        return;
    const PositionedImage& image = m_positionedImages->at(*index);
    // The anchor is chosen from the event's box, so an image whose event has no position cannot be
    // moved, live or committed.
    const std::optional<PositionedEvent> event = m_positionedEvent(image.embed.anchor.event);
    if (!event)
        return;
    apply(*index, moved(image, *event, centre), commit, DragIntents::moveImage());
}

void ImageDragging::apply(qsizetype index, const EmbeddedObject& changed, bool commit, const QString& intent)
{
    if (!commit) {
        // A failed placement leaves the old entry in the list and posts no change.
        std::optional<PositionedImage> placed = m_placeImage(changed);
        if (!placed) {
            logError(u"??"_s);
            return;
        }
        (*m_positionedImages)[index] = std::move(*placed);
        m_postLayoutChange();
        return;
    }
    // A placeholder identifier gets a fresh "O" one as the object is stored.
    m_document->update(intent, [&](TimelineDocument::Mutation& mutation) { mutation.addOrReplace(changed); });
}

} // namespace vellumark
