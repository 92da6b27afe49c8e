#pragma once

#include "VellumarkApp/timeline/SectionHeaderView.h"

#include <VellumarkCore/elements/DocumentElementID.h>
#include <VellumarkCore/elements/Section.h>

#include <VellumarkCoreUI/overlays/SelectionView.h>

#include <QvAppKitExtensions/views/CocoaView.h>

#include <QHash>

#include <memory>

namespace vellumark {

class EditingContext;

// The section headers laid across the top of sections, over the body, with
// the header pinned under the time index. The renderer draws those headers
// until the header views are built, so this overlay keeps no views yet; it
// never takes clicks.
class AcrossTopSectionHeadersOverlay final : public CocoaView {
    Q_OBJECT

public:
    explicit AcrossTopSectionHeadersOverlay(std::shared_ptr<EditingContext> editingContext);

    SectionHeaderView* pinnedHeader() const { return m_pinnedHeader; }
    SelectionView* selectionOverlay() const { return m_selectionOverlay; }
    const QHash<DocumentElementID<Section>, SectionHeaderView*>& sectionHeaderViews() const
    {
        return m_sectionHeaderViews;
    }

    // Places the header views for the visible region (layout units).
    void updateHeaderViews(const Rect& visibleRect, double indexHeight, double magnification);

private:
    std::shared_ptr<EditingContext> m_ec;
    SectionHeaderView* m_pinnedHeader;
    SelectionView* m_selectionOverlay;
    QHash<DocumentElementID<Section>, SectionHeaderView*> m_sectionHeaderViews;
};

} // namespace vellumark
