#pragma once

#include <QvAppKitExtensions/views/CocoaView.h>
#include <QvAppKitExtensions/views/ViewLayer.h>

#include <ReZerere/logging/Log.h>

#include <QCoreApplication>
#include <QPainter>
#include <QThread>

#include <concepts>
#include <memory>

namespace vellumark {

// A view drawn entirely by a layer of its own type. Subclasses keep the layer
// in step with their state in one hook, updateLayer(), which runs in the
// layout pass after setNeedsUpdateLayer(); their property setters call that.
// The first update follows creation.
template <class LayerType>
requires std::derived_from<LayerType, ViewLayer> && std::default_initializable<LayerType>
class LayerHostingView : public CocoaView {
public:
    using LayerClass = LayerType;

    explicit LayerHostingView(const Rect& frame = {}, QWidget* parent = nullptr)
        : CocoaView(frame, parent)
    {
        // The layer covers the bounds, as they change.
        QObject::connect(this, &CocoaView::boundsDidChange, this, [this] { setNeedsUpdateLayer(); });
        setNeedsUpdateLayer();
    }

    void setNeedsUpdateLayer() { setNeedsLayout(true); }

    // The backing layer, made (and prepared) on first use.
    LayerType& requireLayer()
    {
        if (!m_layer) {
            m_layer = std::make_unique<LayerType>();
            m_layer->frame = bounds();
            m_layer->boundsOrigin = bounds().origin;
            m_layer->opaque = isOpaque();
            prepare(*m_layer);
        }
        return *m_layer;
    }
    // None before the first use.
    const LayerType* layer() const { return m_layer.get(); }

    void setOpaque(bool opaque) override
    {
        CocoaView::setOpaque(opaque);
        if (m_layer)
            m_layer->opaque = opaque;
    }

protected:
    // Sets the layer's fixed properties, once, when it is made.
    virtual void prepare(LayerType& layer) { Q_UNUSED(layer); }
    // Writes the view's state into the layer. Every subclass overrides it.
    virtual void updateLayer(LayerType& layer)
    {
        Q_UNUSED(layer);
        logSNO(QStringLiteral(
            "update(layer:) should be overridden in a layer-backed view and should not call super"));
    }

    void layoutView() override
    {
        if (QThread::currentThread() != QCoreApplication::instance()->thread()) {
            logError(QStringLiteral("not on main thread!"));
            return;
        }
        LayerType& layer = requireLayer();
        layer.frame = bounds();
        layer.boundsOrigin = bounds().origin;
        updateLayer(layer);
        layer.setNeedsDisplay();
        setNeedsDisplay();
    }

    void draw(QPainter& painter, const Rect&) override { requireLayer().render(painter); }

private:
    std::unique_ptr<LayerType> m_layer;
};

} // namespace vellumark
