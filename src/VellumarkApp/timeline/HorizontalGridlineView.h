#pragma once

#include <VellumarkCore/styles/GridlineStyle.h>

#include <QvAppKitExtensions/views/CocoaView.h>

#include <Platform/geometry/Color.h>

namespace vellumark {

// Strokes one horizontal gridline through its vertical middle, in a gridline
// style and colour; with no style (the default) it draws nothing.
class HorizontalGridlineView final : public CocoaView {
    Q_OBJECT

public:
    explicit HorizontalGridlineView(const Rect& frame = {}, QWidget* parent = nullptr);

    GridlineStyle gridlineStyle = GridlineStyle::none();
    Color gridlineColor = Color::sRGB(0, 0, 0, 0);

    void draw(QPainter& painter, const Rect& dirtyRect) override;
};

} // namespace vellumark
