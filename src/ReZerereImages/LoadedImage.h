#pragma once

#include <ReZerere/bundle/VersionNumber.h>
#include <ReZerereImages/FractionalInsets.h>
#include <ReZerereImages/ImageID.h>

#include <Platform/geometry/Color.h>
#include <Platform/geometry/Rect.h>
#include <Platform/geometry/Size.h>

#include <QByteArray>
#include <QIcon>
#include <QImage>
#include <QString>

#include <memory>
#include <optional>

class QPainter;

namespace vellumark {

// A picture held in memory: a bitmap, a vector image or a placeholder for one
// that did not load. Images never change after they are made and are shared
// between threads through std::shared_ptr<const LoadedImage>; every image is
// made with std::make_shared so that operations can hand back the image itself.
class LoadedImage : public std::enable_shared_from_this<LoadedImage> {
public:
    virtual ~LoadedImage() = default;
    LoadedImage(const LoadedImage&) = delete;
    LoadedImage& operator=(const LoadedImage&) = delete;

    virtual ImageID id() const = 0;
    // The uniform type identifier in which exportData encodes the image.
    virtual QString utiForExport() const = 0;
    // The encoded image for a document container or the clipboard; nothing
    // when it cannot be produced.
    virtual std::optional<QByteArray> exportData() const = 0;
    // True when the picture paints only in black (with any transparency), so
    // that it can be shown as a mask that the platform tints.
    virtual bool isTemplate() const = 0;
    virtual FractionalInsets fractionalInsets() const = 0;
    // The empty margin around the visible content when drawn into the rectangle.
    virtual ImageInsets insets(const Rect& rect) const = 0;
    // Draws into the rectangle in the painter's coordinates (y down); a
    // replacement colour recolours the picture.
    virtual void draw(
        QPainter& painter, const std::optional<Color>& replacementColor, const Rect& rect) const = 0;
    // The image to keep after reading it from a document of the given format
    // version, possibly re-encoded more compactly; images that need nothing
    // answer themselves.
    virtual std::shared_ptr<const LoadedImage> reoptimized(const VersionNumber& formatVersion) const = 0;

    bool isVector() const;
    bool isBitmap() const;
    // The decoded pixels of a bitmap, as stored; nothing for other kinds.
    std::optional<QImage> bitmapQImage() const;

    void draw(QPainter& painter, const Rect& rect) const { draw(painter, std::nullopt, rect); }

    // An icon of the given size whose pixels are drawn on demand into
    // fittedDrawingRect of the requested area; a mask icon when isTemplate.
    QIcon icon(Size size) const;

    // The area an icon draws the image into: the central 86% of the rectangle,
    // shrunk further, about its centre, until content overflowing the image's
    // own box (negative insets) fits.
    Rect fittedDrawingRect(const Rect& rect) const;

protected:
    LoadedImage() = default;
};

} // namespace vellumark
