/*
 * Keeps one sublayer for each bitmap in view, in step with the layout. A layout change marks the
 * view, and updateLayer then goes through the images: it reuses the layers it knows, makes those
 * that are new and removes the ones left over. The hosting layer owns the sublayers while the map
 * holds bare pointers to them, so the two have to change together.
 */
#include <VellumarkCoreUI/overlays/AttachedImagesView.h>

#include <VellumarkCoreUI/overlays/BitmapContentsLayer.h>

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/layout/Layout.h>
#include <VellumarkCore/layout/images/ImagePlacement.h>

#include <QPointer>

#include <algorithm>
#include <unordered_set>

namespace vellumark {

AttachedImagesView::AttachedImagesView(std::shared_ptr<EditingContext> editingContext)
    : LayerHostingView<ViewLayer>(Rect {})
    , m_ec(std::move(editingContext))
    , m_changePort(QStringLiteral("attached image overlay"), m_ec->doc().changeRouter())
{
    setOpaque(false);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The guarded pointer turns a call that arrives after the view is gone into a no-op.
    m_changePort.handle<Layout::Change>([view = QPointer<AttachedImagesView>(this)](const Layout::Change&) {
        if (view)
            view->setNeedsUpdateLayer();
    });
}

AttachedImagesView::~AttachedImagesView() = default;

void AttachedImagesView::updateLayer(ViewLayer& hosting)
{
    QHash<EmbeddedObjectID, BitmapContentsLayer*> shown;
    const std::shared_ptr<Layout> layout = m_ec->wholeLayout();
    const double scale = devicePixelRatioF();
    if (layout) {
        for (const PositionedImage& image : imagesInRect(layout->positionedImages, bounds())) {
            if (!image.image || !image.embed.image || !image.embed.image->isBitmap() || image.rect.isEmpty())
                continue;
            const Size size = image.rect.size;
            // Taking the entry out leaves in m_imageLayers just the layers that are no longer
            // shown. With A and B in the map and images B and C in view, B is reused, C is made
            // and A stays behind to be removed.
            BitmapContentsLayer* layer = m_imageLayers.take(image.id());
            if (!layer) {
                auto made = std::make_unique<BitmapContentsLayer>();
                layer = made.get();
                hosting.addSublayer(std::move(made));
            }
            image.image->configureLayer(layer->image, size, scale);
            layer->setPosition({ image.rect.midX(), image.rect.midY() });
            shown.insert(image.id(), layer);
        }
    }
    // Layers of images gone from view, no longer bitmaps or without area.
    std::unordered_set<const ViewLayer*> gone;
    for (BitmapContentsLayer* layer : std::as_const(m_imageLayers))
        gone.insert(layer);
    // This destroys the layers, so the pointers still in the old map must not be followed
    // afterwards; the assignment below discards them.
    std::erase_if(hosting.sublayers,
        [&](const std::unique_ptr<ViewLayer>& layer) { return gone.contains(layer.get()); });
    m_imageLayers = std::move(shown);
}

} // namespace vellumark
