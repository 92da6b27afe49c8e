#pragma once

#include "VellumarkApp/timeline/MouseHit.h"
#include "VellumarkApp/timeline/SectionHeaderView.h"
#include "VellumarkApp/timeline/SectionHeaderViewRecycler.h"

#include <VellumarkCore/document/ChangePort.h>
#include <VellumarkCore/elements/DocumentElementID.h>
#include <VellumarkCore/elements/Section.h>
#include <VellumarkCore/layout/leftpanel/LeftPanelColumnLayout.h>

#include <VellumarkCoreUI/overlays/SelectionView.h>

#include <QvAppKitExtensions/views/CocoaView.h>

#include <ReZerere/numbers/Ranges.h>

#include <QHash>
#include <QList>

#include <memory>
#include <optional>

namespace vellumark {

class TimelineContextMenuDelegate;
class EditingContext;
class EditingHost;
struct DocumentChange;

// The owner of left-panel column editing (the window's view controller):
// committed widths go through its editing context and host.
class HeaderColumnEditingDelegate {
public:
    virtual ~HeaderColumnEditingDelegate() = default;
    virtual std::shared_ptr<EditingContext> columnEditingContext() const = 0;
    virtual std::shared_ptr<EditingHost> columnEditingHost() const = 0;
};

// The left panel of section headers beside the body, one column per level
// of section nesting, in layout units sharing the body's y. The renderer
// draws the backgrounds and dividers; header views show the titles, one
// for each left-standing header within 500 units of the visible range,
// recycled through a last-in-first-out queue. Column edges are dragged by
// the window's mouse handling through resizeColumn and committed once.
class LeftPanelView final : public CocoaView {
    Q_OBJECT

public:
    static constexpr double headerMargin = 500.0;

    LeftPanelView(std::shared_ptr<EditingContext> editingContext, TimelineContextMenuDelegate& contextMenuManager);
    ~LeftPanelView() override;

    std::weak_ptr<HeaderColumnEditingDelegate> columnEditingDelegate;
    LeftPanelColumnLayout leftPanelColumnLayout;

    SelectionView* selectionOverlay() const { return m_selectionOverlay; }
    const QHash<DocumentElementID<Section>, SectionHeaderView*>& sectionHeaderViews() const
    {
        return m_headerViews.shown();
    }
    const QList<SectionHeaderView*>& sectionHeaderViewReuseQueue() const
    {
        return m_headerViews.reuseQueue();
    }
    // Every header view this panel made (benchmarks and tests).
    int createdHeaderViewCount() const { return m_headerViews.createdCount(); }
    // The splitter below the document content; none while the panel has no width.
    CocoaView* bottomRightDivider() const { return m_bottomRightDivider; }

    // Places the header views for the visible y range (layout units).
    void updateHeaderViews(const ClosedRange<double>& yRange);
    // A column edge under the point, else the header under it, else none.
    std::optional<MouseHit> mouseHit(Point at) const;
    // Moves a column's right edge to x (panel coordinates) during a drag.
    void resizeColumn(int column, double x);
    // Back to the document's widths, when a key cancels the drag.
    void revertColumnWidths();
    // Stores the dragged widths in the document as one undoable edit,
    // unless they equal the stored ones or nobody owns column editing.
    void commitColumnWidths();
    void updateBottomRightDivider();
    void documentDidChange(const DocumentChange& change);

    void draw(QPainter& painter, const Rect& dirtyRect) override;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void placeHeadersHorizontally();
    QList<CocoaView*> headerViewList() const;

    std::shared_ptr<EditingContext> m_ec;
    TimelineContextMenuDelegate& m_contextMenuManager;
    ChangePort m_changePort;
    SelectionView* m_selectionOverlay;
    SectionHeaderViewRecycler m_headerViews;
    CocoaView* m_bottomRightDivider = nullptr;
};

} // namespace vellumark
