#pragma once

#include "VellumarkApp/textviews/InlineTextView.h"
#include "VellumarkApp/timeline/TimelineBodyInlineEditingDelegate.h"

#include <VellumarkCoreUI/overlays/AttachedImageView.h>

#include <QvAppKitExtensions/views/CocoaView.h>
#include <QvAppKitExtensions/views/SubviewManager.h>

#include <VellumarkCore/document/ChangePort.h>
#include <VellumarkCore/elements/DocumentElementID.h>
#include <VellumarkCore/render/QuartzDocumentRenderer.h>

#include <Platform/publish/Subscription.h>
#include <ReZerere/numbers/Ranges.h>

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace vellumark {

class ActiveRegionMap;
class TimelineContextMenuDelegate;
class EditingContext;
class EventAX;
class SelectionView;
struct Event;

// The timeline's canvas: the body of the document in layout units, drawn by
// the document renderer for the dirty rectangle, with what is tied to the
// drawn geometry: the link regions the renderer records, the selection
// overlay, one view per attached image (beneath the overlay, so that the
// drawing never renders their bitmaps), tool tips with the full titles of
// cut-off events, the editor of an
// event title in place and one accessibility element per visible event.
//
// The work tied to an area (link regions, tool tips, the selection overlay)
// is done for the prepared rectangle: the visible rectangle and a margin
// around it, prepared again when scrolling leaves it, reset to the visible
// rectangle by every layout change.
class TimelineBodyNSView final : public CocoaView, public InlineEditingDelegate {
    Q_OBJECT

public:
    using EventID = DocumentElementID<Event>;
    using ImageViewManager = SubviewManager<PositionedImage, AttachedImageView>;

    // Posted on the default notification centre, with the body as object,
    // when the body loses the keyboard focus.
    static inline const QString resignNotificationName = QStringLiteral("com.marrowby.vellumark.body.resign");

    TimelineBodyNSView(
        std::shared_ptr<EditingContext> editingContext, TimelineContextMenuDelegate& contextMenuManager);
    ~TimelineBodyNSView() override;

    // The window's view controller; it clears it before it goes.
    TimelineBodyInlineEditingDelegate* inlineEditingDelegate = nullptr;

    const std::shared_ptr<EditingContext>& ec() const { return m_ec; }
    TimelineContextMenuDelegate& contextMenuManager() const { return m_contextMenuManager; }
    SelectionView* selectionView() const { return m_selectionView; }
    const QSet<EventID>& eventsWithSuppressedTitles() const { return m_eventsWithSuppressedTitles; }
    const std::shared_ptr<ActiveRegionMap>& activeRegionMap() const { return m_activeRegionMap; }
    // The elements of the last accessibility update, by event and in order.
    const QHash<EventID, EventAX*>& eventAXCache() const { return m_eventAXCache; }
    const QList<EventAX*>& accessibilityChildren() const { return m_accessibilityChildren; }
    // The event whose title is edited in place, with its editor.
    std::optional<std::pair<EventID, InlineEditingTextViewController*>> inlineEventTitleEditing() const;
    Rect preparedContentRect() const { return m_preparedContentRect; }
    // The tool tip areas of the prepared rectangle, one per event.
    const QList<Rect>& toolTipRects() const { return m_toolTipRects; }

    // The part of the bounds the scroll view shows.
    Rect visibleRect() const;

    void layoutDidChange();
    // Whether the visible and the prepared rectangles lie within the rows,
    // and nothing else ties the body to rows beyond them: a change that
    // left those rows as they were changed nothing the body shows.
    bool preparedWithin(const std::optional<HalfOpenRange<double>>& rows) const;
    // One image view per attached image that meets the bounds, placed on its image.
    void updateImageSubviews();
    // Made on first use.
    ImageViewManager& imageViewManager();
    void rebuildToolTips(const Rect& rect);
    // Does the work tied to an area for the rectangle and makes it the prepared one.
    void prepareContentInRect(const Rect& rect);
    // The full title of the event at the point when the canvas does not show
    // all of it; empty otherwise (no tool tip).
    QString toolTipText(Point point) const;

    // Inline title editing.
    void beginInlineTitleEditing(const EventID& id);
    void endInlineTitleEditing(bool commit);
    void positionInlineTitleEditor();

    // Refreshes the accessibility elements for the visible part of the body.
    void updateAccessibilityChildren(const Rect& visibleRect);

    // InlineEditingDelegate.
    void inlineEditingDidEnd(InlineEditingTextViewController& editor) override;

protected:
    void draw(QPainter& painter, const Rect& dirtyRect) override;
    void layoutView() override;
    bool event(QEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

    // The link areas drawn in the body, for hit testing.

private:
    // How the title editor's view hangs on its x constant.
    enum class EditorAnchor { leading, trailing, centerX };

    void updateSelectionOverlay(const Rect& rect, const QSet<EventID>& suppressed);
    void visibleRectMayHaveChanged();
    void watchSuperview();
    void clearAccessibilityElements();
    QuartzDocumentRenderer::AlignRect outwardAlignment() const;

    std::shared_ptr<EditingContext> m_ec;
    ChangePort m_changePort;
    std::vector<Subscription> m_subs;
    TimelineContextMenuDelegate& m_contextMenuManager;
    SelectionView* m_selectionView;
    QSet<EventID> m_eventsWithSuppressedTitles;
    std::shared_ptr<ActiveRegionMap> m_activeRegionMap;
    QHash<EventID, EventAX*> m_eventAXCache;
    QList<EventAX*> m_accessibilityChildren;
    std::optional<EventID> m_inlineEditedEvent;
    std::unique_ptr<InlineEditingTextViewController> m_inlineEditor;
    std::optional<EditorAnchor> m_inlineEventTitleXAnchor;
    double m_inlineEventTitleX = 0;
    double m_inlineEventTitleY = 0;
    Rect m_preparedContentRect;
    QList<Rect> m_toolTipRects;
    QMetaObject::Connection m_superviewWatch;
    std::unique_ptr<ImageViewManager> m_imageViewManager;
    // A selection change not yet shown: shown once control returns,
    // unless a layout change shows it first.
    bool m_selectionChangePending = false;
};

} // namespace vellumark
