#pragma once

#include <QvAppKitExtensions/views/CocoaView.h>

#include <memory>
#include <optional>

namespace vellumark {

class EditingContext;

// The band of time-index rows across the top of a timeline. It draws nothing
// of its own: every paint lets a document renderer draw the index region of
// the current layout. Its bounds are in layout units, set by its owner.
class TimelineIndexView final : public CocoaView {
    Q_OBJECT

public:
    explicit TimelineIndexView(std::shared_ptr<EditingContext> editingContext);

    const std::shared_ptr<EditingContext>& ec() const { return m_ec; }

    // Draws the index for the part of the dirty rectangle inside the bounds.
    // Labels that the visible part's left edge would cut are drawn whole
    // right of it, or not at all.
    void draw(QPainter& painter, const Rect& dirtyRect) override;

protected:
    void moveEvent(QMoveEvent* event) override;

private:
    std::shared_ptr<EditingContext> m_ec;
    // The visible left edge the last drawing placed labels against.
    std::optional<double> m_drawnLeadingEdge;
};

} // namespace vellumark
