#pragma once

#include "VellumarkApp/timeline/SectionHeaderView.h"

#include <VellumarkCore/elements/DocumentElementID.h>
#include <VellumarkCore/elements/Section.h>
#include <VellumarkCore/layout/leftpanel/LeftPanelColumnLayout.h>

#include <VellumarkCoreUI/overlays/SelectionView.h>

#include <QvAppKitExtensions/views/CocoaView.h>

#include <ReZerere/numbers/Ranges.h>

#include <QHash>

#include <memory>

namespace vellumark {

class ContextMenuManager;
class EditingContext;

// The left panel of section headers beside the body, in layout units. Until
// the header views are built it lets the renderer draw the panel, header
// titles included.
class LeftPanelView final : public CocoaView {
    Q_OBJECT

public:
    LeftPanelView(std::shared_ptr<EditingContext> editingContext, ContextMenuManager& contextMenuManager);

    LeftPanelColumnLayout leftPanelColumnLayout;

    SelectionView* selectionOverlay() const { return m_selectionOverlay; }
    const QHash<DocumentElementID<Section>, SectionHeaderView*>& sectionHeaderViews() const
    {
        return m_sectionHeaderViews;
    }

    // Places the header views for the visible y range (layout units).
    void updateHeaderViews(const ClosedRange<double>& yRange);

    void draw(QPainter& painter, const Rect& dirtyRect) override;

private:
    std::shared_ptr<EditingContext> m_ec;
    ContextMenuManager& m_contextMenuManager;
    SelectionView* m_selectionOverlay;
    QHash<DocumentElementID<Section>, SectionHeaderView*> m_sectionHeaderViews;
};

} // namespace vellumark
