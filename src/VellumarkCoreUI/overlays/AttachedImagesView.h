#pragma once

#include <VellumarkCore/document/ChangePort.h>
#include <VellumarkCore/elements/DocumentElementID.h>
#include <VellumarkCore/elements/EmbeddedObject.h>

#include <QvAppKitExtensions/views/LayerHostingView.h>
#include <QvAppKitExtensions/views/ViewLayer.h>

#include <QHash>

#include <memory>

namespace vellumark {

class BitmapContentsLayer;
class EditingContext;

// One overlay for a whole canvas that shows every attached bitmap meeting
// its bounds as a sublayer of its own, kept per embedded object so that an
// image that only moves keeps its layer. It follows the document's layout
// through the change port "attached image overlay". Vector images and
// images without area get no layer.
class AttachedImagesView final : public LayerHostingView<ViewLayer> {
    Q_OBJECT

public:
    using EmbeddedObjectID = DocumentElementID<EmbeddedObject>;

    explicit AttachedImagesView(std::shared_ptr<EditingContext> editingContext);
    ~AttachedImagesView() override;

    const QHash<EmbeddedObjectID, BitmapContentsLayer*>& imageLayers() const { return m_imageLayers; }

protected:
    void updateLayer(ViewLayer& layer) override;

private:
    QHash<EmbeddedObjectID, BitmapContentsLayer*> m_imageLayers;
    std::shared_ptr<EditingContext> m_ec;
    ChangePort m_changePort;
};

} // namespace vellumark
