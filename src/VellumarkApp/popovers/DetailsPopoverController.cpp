/*
 * Builds a read-only panel for a selected item and shows it in a popover, several of which may be
 * open at once. showPopover makes the content first, then the popover around it, and records the
 * popover with its shown flag in m_popovers. Closing runs the other way: when the flag turns
 * false, its reaction calls popoverDidClose, which drops the record and deletes the popover.
 */
#include "VellumarkApp/popovers/DetailsPopoverController.h"

#include <QvAppKitExtensions/declarative/Popover.h>
#include <VellumarkCore/document/EventMiniSummary.h>
#include <VellumarkCore/document/EventSummary.h>
#include <VellumarkCore/document/EventSummaryContext.h>
#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/editing/EditingLayout.h>
#include <VellumarkCore/elements/EmbeddedObject.h>
#include <VellumarkCore/elements/Section.h>

#include <VellumarkCoreUI/details/DetailsPanelRows.h>
#include <VellumarkCoreUI/details/EventDetailsView.h>
#include <VellumarkCoreUI/details/SectionDetailsView.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace vellumark {

namespace {

// What the details may take of the width of the screen that shows them,
// within the popover's frame and the content's inset.
int detailsRoom(const QWidget* view)
{
    const QScreen* screen = view && view->screen() ? view->screen() : QGuiApplication::primaryScreen();
    const int screenWidth = screen ? screen->availableGeometry().width() : detailsWideWidth + 64;
    // A screen 1920 wide leaves 1904 less the inset on both sides. With no screen at all, the wide
    // panel width plus 64 stands in for the screen's width.
    return screenWidth - 2 * detailsInset - 16;
}

} // namespace

DetailsPopoverController::DetailsPopoverController(std::shared_ptr<EditingContext> ec, QObject* parent)
    : QObject(parent)
    , m_ec(std::move(ec))
{
}

DetailsPopoverController::~DetailsPopoverController()
{
    // The guarded pointer is null when something else has already destroyed the popover.
    for (const PresentedPopover& presented : std::as_const(m_popovers)) {
        if (presented.popover)
            presented.popover->deleteLater();
    }
}

QWidget* DetailsPopoverController::makeDetailsViewController(
    const Selection::SelectedItem& item, int room) const
{
    const TimelineDocument& doc = m_ec->doc();
    const EventSummaryContext context { doc, m_ec->layout().time(), {} };
    switch (item.kind()) {
    case Selection::SelectedItem::Kind::event: {
        std::optional<EventSummary> summary = EventSummary::forEvent(*item.eventID(), context);
        if (!summary)
            return nullptr;
        return EventDetailsView { std::move(*summary) }.makeWidget(room);
    }
    case Selection::SelectedItem::Kind::section: {
        const std::optional<SectionDetailsView> details = SectionDetailsView::make(*item.sectionID(), *m_ec);
        return details ? details->makeWidget(room) : nullptr;
    }
    case Selection::SelectedItem::Kind::embeddedObject: {
        // An image needs two lookups: the object itself, then the event it is anchored to. Either
        // may be gone, and then there is no panel. This panel is not given the room.
        const std::optional<EmbeddedObject> object = doc.embeddedObjects().lookup(*item.embeddedObjectID());
        if (!object)
            return nullptr;
        std::optional<EventMiniSummary> event = EventMiniSummary::forEvent(object->anchor.event, context);
        if (!event)
            return nullptr;
        return ImageDetailsView { object->imageMeta, std::move(*event) }.makeWidget();
    }
    }
    return nullptr;
}

void DetailsPopoverController::showPopover(
    const Selection::SelectedItem& item, QWidget* view, const QRect& rect, bool sticky)
{
    // Made before the popover, so an item without details leaves neither a window nor a record
    // behind.
    QWidget* content = makeDetailsViewController(item, detailsRoom(view));
    if (!content)
        return;
    content->adjustSize();
    // The flag and its reaction must outlast this call, since the popover stays open after it
    // returns. The record in m_popovers holds them as a shared_ptr<void>, which still runs the
    // destructor of Life.
    struct Life {
        State<bool> shown { true };
        Subscription reaction;
    };
    auto life = std::make_shared<Life>();
    // Points at the item's rectangle; at the whole view when there is none.
    auto* popover = rect.isValid() ? new Popover(view, rect, life->shown.binding(), content)
                                   : new Popover(view, life->shown.binding(), content);
    popover->setObjectName(QStringLiteral("detailsPopover"));
    life->reaction = life->shown.onChange([this, popover](const bool&, const bool& now) {
        if (!now)
            popoverDidClose(popover);
    });
    m_popovers.append({ popover, sticky, life });
}

void DetailsPopoverController::closePopover(Popover* popover)
{
    // Only hides. The record and the widget go in popoverDidClose, which the reaction to the shown
    // flag calls.
    if (popover)
        popover->hide();
}

void DetailsPopoverController::popoverDidClose(Popover* popover)
{
    m_popovers.removeIf(
        [popover](const PresentedPopover& presented) { return presented.popover == popover; });
    // Deleted later, because this runs inside the reaction to the popover's own flag, when the
    // popover may still be busy closing.
    popover->deleteLater();
}

} // namespace vellumark
