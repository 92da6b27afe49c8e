#pragma once

#include <QvAppKitExtensions/views/ViewLayer.h>
#include <ReZerere/graphics/AppearanceColor.h>

#include <Platform/geometry/EdgeInsets.h>

#include <QPointer>
#include <QWidget>

#include <optional>

class QGridLayout;

namespace vellumark {

// Frames one content view at fixed margins (its insets) and paints a
// background, a border and rounded corners; a backdrop view may fill the
// whole box behind everything. Colours follow the appearance. As with a
// layer, no border shows until the border width is written, although it
// reads 1. Main thread only.
class QvBox : public QWidget {
    Q_OBJECT

public:
    explicit QvBox(QWidget* parent = nullptr);

    EdgeInsets insets() const { return m_insets; }
    void setInsets(const EdgeInsets& insets);
    // top = bottom = vertical, left = right = horizontal.
    void setPadding(double horizontal, double vertical);

    QWidget* contentView() const { return m_contentView; }
    // The previous content view leaves whatever superview it has now.
    void setContentView(QWidget* view);

    std::optional<AppearanceColor> borderColor() const { return m_borderColor; }
    void setBorderColor(std::optional<AppearanceColor> color);
    std::optional<AppearanceColor> backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(std::optional<AppearanceColor> color);
    QWidget* visualEffectView() const { return m_visualEffectView; }
    void setVisualEffectView(QWidget* view);
    double borderWidth() const { return m_borderWidth; }
    void setBorderWidth(double width);
    double borderRadius() const { return m_borderRadius; }
    void setBorderRadius(double radius);

    // What the box paints, as last written.
    const ViewLayer& boxLayer() const { return m_layer; }

    // The content view's own, without the insets.
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void addContent();

    EdgeInsets m_insets;
    QPointer<QWidget> m_contentView;
    std::optional<AppearanceColor> m_borderColor;
    std::optional<AppearanceColor> m_backgroundColor;
    QPointer<QWidget> m_visualEffectView;
    double m_borderWidth = 1;
    double m_borderRadius = 0;
    ViewLayer m_layer;
    QGridLayout* m_grid;
};

} // namespace vellumark
