#pragma once

#include <VellumarkCore/document/ChangePort.h>

#include <QvAppKitExtensions/views/CocoaView.h>

#include <memory>

namespace vellumark {

class EditingContext;

// The corner where the left panel meets the time index: it scrolls with
// neither and shows the index's background and horizontal border lines, as
// the renderer draws the same corner in exports. Its bounds are the corner's
// layout coordinates (set by the timeline view); it redraws after every
// committed document change.
class UpperLeftCornerView final : public CocoaView {
    Q_OBJECT

public:
    explicit UpperLeftCornerView(std::shared_ptr<EditingContext> editingContext);

    void draw(QPainter& painter, const Rect& dirtyRect) override;

private:
    std::shared_ptr<EditingContext> m_ec;
    ChangePort m_changePort;
};

} // namespace vellumark
