/*
 * Presents a popover for a clicked link and keeps poppedOverVCs, the list of contents on show, in
 * step with what is open. presentLinkPopover adds the content, popoverDidClose takes it out again,
 * and dismissPoppedOverVCs closes whatever is left.
 */
#include "VellumarkApp/popovers/ActivatedHyperlinkVC.h"
#include "VellumarkApp/timeline/TimelineBodyNSView.h"
#include "VellumarkApp/timeline/TimelineView.h"
#include "VellumarkApp/window/ContextMenuManager.h"
#include "VellumarkApp/window/TimelineNSViewController.h"

#include <QvAppKitExtensions/declarative/Popover.h>
#include <ReZerere/reactive/State.h>

#include <Platform/notifications/NotificationCenter.h>

namespace vellumark {

namespace {

// The shown flag of a link popover, owned by the popover.
class LinkPopoverLife final : public QObject {
public:
    State<bool> shown { true };
    Subscription reaction;
};

} // namespace

std::optional<Point> TimelineNSViewController::invocationLocationInDocument() const
{
    return m_contextMenuManager->lastMenuInvocationPoint;
}

void TimelineNSViewController::dismissPoppedOverVCs()
{
    // The list is emptied before anything is closed, because popoverDidClose removes entries from
    // the same list and would otherwise change it during the loop.
    const QList<QPointer<QWidget>> shown = std::exchange(poppedOverVCs, {});
    for (const QPointer<QWidget>& vc : shown) {
        if (!vc)
            continue;
        // Closing the popover around the content, not only the content.
        if (QWidget* around = vc->window(); around && around != vc)
            around->hide();
        else
            vc->close();
    }
}

void TimelineNSViewController::presentLinkPopover(const ActiveRegion& region, QWidget* anchorView)
{
    if (region.action.kind != ActiveRegionAction::Kind::externalLink)
        return;
    // A region's frame is in the anchor view's coordinates if one is given, else in those of the
    // body, and is then converted to the timeline view.
    QWidget* anchor = anchorView ? anchorView : m_timelineView;
    Rect rect
        = anchorView ? region.frame : m_timelineView->bodyView()->convertTo(region.frame, m_timelineView);
    // Into the anchor's widget pixels.
    if (const auto* view = qobject_cast<CocoaView*>(anchor))
        rect = Rect::from(view->boundsToWidget().mapRect(rect.toQRectF()));

    auto* content = new ActivatedHyperlinkVC(region.action.url);
    auto* life = new LinkPopoverLife;
    auto* popover = new Popover(anchor, rect.toQRectF().toAlignedRect(), life->shown.binding(), content);
    popover->setObjectName(QStringLiteral("linkPopover"));
    life->setParent(popover);
    // Transient: a click elsewhere closes it, and then it goes.
    life->reaction = life->shown.onChange([popover](const bool&, const bool& now) {
        if (!now)
            popover->deleteLater();
    });
    connect(content, &ActivatedHyperlinkVC::dismissRequested, popover, [popover] { popover->hide(); });
    poppedOverVCs.append(content);
}

void TimelineNSViewController::popoverDidClose(const Notification& notification)
{
    // The pointer form of any_cast gives null for another type instead of throwing. The object
    // must hold exactly a Popover*, not a base class pointer.
    const auto* popover = std::any_cast<Popover*>(&notification.object);
    if (!popover || !*popover)
        return;
    QWidget* content = (*popover)->content();
    if (!content)
        return;
    poppedOverVCs.removeIf([content](const QPointer<QWidget>& vc) { return vc == content; });
}

} // namespace vellumark
