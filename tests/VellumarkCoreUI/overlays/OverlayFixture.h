#pragma once

#include "VellumarkCore/render/RenderFixture.h"

#include <VellumarkCoreUI/overlays/SelectionView.h>

#include <VellumarkCore/document/ChangeRouter.h>
#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/layout/Layout.h>

#include <QvAppKitExtensions/views/CocoaView.h>

#include <ReZerereImages/BitmapImage.h>

#include <QImage>

#include <functional>
#include <memory>

namespace vellumark::test {

// A canvas as the body shows it: a body view in layout units, its bounds
// moved so that the content starts 10 points in, and a selection overlay of
// the same frame over it, in a window-like host. The document publishes its
// changes through a router of its own.
struct OverlayCanvas {
    std::shared_ptr<ChangeRouter> router = std::make_shared<ChangeRouter>();
    std::shared_ptr<EditingContext> ec;
    std::shared_ptr<Layout> layout;
    CocoaView host;
    CocoaView* body = nullptr;
    SelectionView* overlay = nullptr;

    explicit OverlayCanvas(const std::function<void(TimelineDocument::Mutation&)>& build,
        bool editable = true, double pointsPerMonth = 150)
    {
        const std::unique_ptr<TimelineDocument> built
            = TimelineDocument::build([&](TimelineDocument::Mutation& m) {
                  m.updateTheme([](DocumentTheme& theme) {
                      theme.documentStyle.timelineHeader.primaryLabelFont = pinnedFont(11);
                  });
                  build(m);
              });
        auto document = std::make_shared<TimelineDocument>(nullptr, nullptr, router);
        document->replaceContents(*built, false);
        ec = EditingContext::forDocument(document);
        ec->setIsEditing(editable);
        layout = ec->wholeLayout();
        layout->modifyTime([&](TimeLayout& time) { time.setTimeScalePoints(pointsPerMonth); });
        layout->performLayout();
        const Rect content = layout->contentRect();
        const Size size { std::ceil(content.width()) + 20, std::ceil(content.height()) + 20 };
        host.setFrame({ { 0, 0 }, size });
        body = new CocoaView(Rect({ 0, 0 }, size));
        host.addSubview(body);
        body->setBounds({ { std::floor(content.minX()) - 10, -10 }, size });
        overlay = new SelectionView(ec);
        host.addSubview(overlay);
        overlay->setFrame({ { 0, 0 }, size });
    }

    PositionedEvent positioned(const QString& id) const
    {
        return *layout->positionedEvent(DocumentElementID<Event>(id));
    }
    Rect inOverlay(const Rect& rect) const { return overlay->convertFrom(rect, body); }
    Point inOverlay(Point point) const { return overlay->convertFrom(point, body); }

    void select(const QList<Selection::SelectedItem>& items)
    {
        Selection selection;
        for (const Selection::SelectedItem& item : items)
            selection.add(item);
        ec->setSel(selection);
    }
    void updateBody(const QSet<DocumentElementID<Event>>& suppressed = {})
    {
        overlay->updateForBody(body->bounds(), body, suppressed, *ec);
    }
};

// Outward to whole points (the test windows have one pixel per point).
inline Rect alignedOutward(const Rect& r)
{
    const double minX = std::floor(r.minX());
    const double minY = std::floor(r.minY());
    return { minX, minY, std::ceil(r.maxX()) - minX, std::ceil(r.maxY()) - minY };
}

inline Rect boxOf(const DrawnPath& shape)
{
    return Rect::from(shape.path.boundingRect());
}

// One letter per entry appended: O an outline (its halo and line as one
// letter), H a handle, D a dashed outline.
inline std::string kindsOf(const std::vector<DrawnPath>& shapes)
{
    std::string kinds;
    for (const DrawnPath& shape : shapes) {
        if (shape.fillColor)
            kinds += 'H';
        else if (shape.lineDashPattern)
            kinds += 'D';
        else if (shape.lineWidth == 4)
            kinds += 'O';
    }
    return kinds;
}

inline std::shared_ptr<const BitmapImage> solidBitmap(int width, int height, QColor color,
    ImageOrientation orientation = ImageOrientation::up, const QString& id = QStringLiteral("solid.png"))
{
    QImage pixels(width, height, QImage::Format_ARGB32);
    pixels.fill(color);
    return std::make_shared<const BitmapImage>(ImageID(id, false), pixels, orientation);
}

// An image on the event's start, 40 points wide, 40 points right of it.
inline EmbeddedObject imageOn(
    const QString& event, const QString& id, std::shared_ptr<const LoadedImage> image)
{
    EmbeddedObject embed;
    embed.id = DocumentElementID<EmbeddedObject>(id);
    embed.anchor = { DocumentElementID<Event>(event), EmbeddedObject::PositionInEvent::start };
    embed.width = 40;
    embed.offsetFromAnchor = { 40, 0 };
    embed.image = std::move(image);
    return embed;
}

} // namespace vellumark::test
