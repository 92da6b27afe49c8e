#pragma once

#include "VellumarkApp/timeline/MouseHit.h"
#include "VellumarkApp/timeline/SectionHeaderView.h"
#include "VellumarkApp/timeline/SectionHeaderViewRecycler.h"

#include <VellumarkCore/document/ChangePort.h>
#include <VellumarkCore/elements/DocumentElementID.h>
#include <VellumarkCore/elements/Section.h>

#include <VellumarkCoreUI/overlays/SelectionView.h>

#include <QvAppKitExtensions/views/CocoaView.h>

#include <QHash>
#include <QList>
#include <QPointer>

#include <memory>
#include <optional>

namespace vellumark {

class EditingContext;
struct PositionedSection;

// The headers of sections whose headers stand above their contents, laid
// across the visible width over the body (layout units), and the pinned
// header under the time index that keeps the current section's name in
// view while its contents scroll by. Header views are recycled through a
// last-in-first-out queue; only sections within 500 units of the visible
// range get one.
class AcrossTopSectionHeadersOverlay final : public CocoaView {
    Q_OBJECT

public:
    static constexpr double headerMargin = 500.0;

    explicit AcrossTopSectionHeadersOverlay(std::shared_ptr<EditingContext> editingContext);
    ~AcrossTopSectionHeadersOverlay() override;

    // Placed by the timeline view in the main scroll view; this overlay fills,
    // sizes, shows and hides it.
    SectionHeaderView* pinnedHeader() const { return m_pinnedHeader; }
    SelectionView* selectionOverlay() const { return m_selectionOverlay; }
    const QHash<DocumentElementID<Section>, SectionHeaderView*>& sectionHeaderViews() const
    {
        return m_headerViews.shown();
    }
    const QList<SectionHeaderView*>& sectionHeaderViewReuseQueue() const
    {
        return m_headerViews.reuseQueue();
    }
    int createdHeaderViewCount() const { return m_headerViews.createdCount(); }

    // Places the header views for the visible region (layout units: x 0,
    // the visible y range and width), the index height in layout units and
    // the magnification.
    void updateHeaderViews(const Rect& visibleRect, double indexHeight, double magnification);
    // The pinned header first, then the shown header views.
    std::optional<MouseHit> mouseHit(Point at) const;

private:
    void fill(SectionHeaderView& view, const PositionedSection& ps) const;

    std::shared_ptr<EditingContext> m_ec;
    ChangePort m_changePort;
    // Owned by the scroll view once placed there, which may go first.
    QPointer<SectionHeaderView> m_pinnedHeader;
    SelectionView* m_selectionOverlay;
    SectionHeaderViewRecycler m_headerViews;
};

} // namespace vellumark
