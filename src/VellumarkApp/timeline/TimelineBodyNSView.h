#pragma once

#include <QvAppKitExtensions/views/CocoaView.h>

#include <memory>

namespace vellumark {

class ActiveRegionMap;
class ContextMenuManager;
class EditingContext;

// The timeline's canvas: the body of the document in layout units, drawn
// by the document renderer for the dirty rectangle. Editing by mouse and
// keyboard, link regions and accessibility come with the body's own work.
class TimelineBodyNSView final : public CocoaView {
    Q_OBJECT

public:
    TimelineBodyNSView(
        std::shared_ptr<EditingContext> editingContext, ContextMenuManager& contextMenuManager);
    ~TimelineBodyNSView() override;

    // Refreshes the accessibility elements for the visible rectangle.
    void updateAccessibilityChildren(const Rect& visibleRect);

    void draw(QPainter& painter, const Rect& dirtyRect) override;

    // The link areas drawn in the body, for hit testing.
    const std::shared_ptr<ActiveRegionMap>& activeRegionMap() const { return m_activeRegionMap; }

private:
    std::shared_ptr<EditingContext> m_ec;
    ContextMenuManager& m_contextMenuManager;
    std::shared_ptr<ActiveRegionMap> m_activeRegionMap;
};

} // namespace vellumark
