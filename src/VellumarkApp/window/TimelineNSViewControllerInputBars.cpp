/*
 * Puts the filter bar and the quick-add bar into the controller's one input bar slot, takes them
 * out again, and carries what they deliver to the document. The class of m_commandBar tells which
 * bar is up, and that decides between showing and removing. A new bar is made hidden as a child of
 * the controller and handed to transitionInputBar, as a rule from the event loop. A quick event is
 * first placed in a copy of the document, which replaces the original only if placement succeeds.
 */
#include "VellumarkApp/window/TimelineNSViewController.h"

#include "VellumarkApp/timeline/TimelineView.h"
#include "VellumarkApp/window/inputbars/FilterEventsInputBarViewController.h"
#include "VellumarkApp/window/inputbars/QuickAddInputBarViewController.h"

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/editing/actions/FilterActions.h>
#include <VellumarkCore/layout/Layout.h>
#include <VellumarkCore/layout/dragging/LayoutEditing.h>
#include <VellumarkCore/layout/placement/NewEventVerticalPlacement.h>

#include <ReZerere/logging/Log.h>

#include <QPointer>

#include <algorithm>

namespace vellumark {

FilterEventsInputBarViewController* TimelineNSViewController::filterBar(bool animated, InstallBar install)
{
    // A filter bar already up is returned as it is, and both parameters are then ignored.
    if (auto* shown = qobject_cast<FilterEventsInputBarViewController*>(m_commandBar.data()))
        return shown;
    const QPointer<TimelineNSViewController> self(this);
    // The bar holds this closure, so it goes through a guarded pointer instead of this.
    auto* bar = new FilterEventsInputBarViewController(m_ec, [self](const EventFilterInput& input) {
        if (!self)
            return;
        self->invalidateRestorableState();
        FilterActions(self->m_ec, self->host()).setFilter(input);
    });
    // Hidden until the transition installs it.
    bar->setParent(this);
    bar->hide();
    if (install == InstallBar::now) {
        transitionInputBar(bar, animated);
        return bar;
    }
    // The bar may be deleted before the queued call runs; the pointer is null then and the
    // transition is skipped. The caller gets the bar right away and can fill it before it is
    // installed.
    const QPointer<FilterEventsInputBarViewController> pending(bar);
    QMetaObject::invokeMethod(
        this,
        [self, pending, animated] {
            if (self && pending)
                self->transitionInputBar(pending, animated);
        },
        Qt::QueuedConnection);
    return bar;
}

// From the event loop, as bars are installed: a command may come from the bar itself.
void TimelineNSViewController::removeInputBarSoon()
{
    const QPointer<TimelineNSViewController> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            // A null bar asks for a transition to no bar at all.
            if (self)
                self->transitionInputBar(nullptr, true);
        },
        Qt::QueuedConnection);
}

void TimelineNSViewController::showHideFilter()
{
    if (qobject_cast<FilterEventsInputBarViewController*>(m_commandBar.data())) {
        removeInputBarSoon();
    } else {
        filterBar(true);
    }
    invalidateRestorableState();
}

void TimelineNSViewController::toggleQuickAdd()
{
    if (qobject_cast<QuickAddInputBarViewController*>(m_commandBar.data())) {
        removeInputBarSoon();
    } else {
        showQuickAddBar();
    }
}

void TimelineNSViewController::showQuickAddBar()
{
    if (qobject_cast<QuickAddInputBarViewController*>(m_commandBar.data()))
        return;
    // The bounds are in view units and the target position in layout units, so half the width is
    // divided by the magnification. With a target x of 400, a width of 1000 and a magnification of
    // 2, the centre is 400 + 1000 / 4 = 650.
    const TimelineView& view = *m_timelineView;
    const TimeLayout& time = m_ec->layout().time();
    // The start of the finest index unit at the centre of the visible area.
    const double x = view.targetPosition().x + view.bounds().width() / (2 * view.magnification());
    const DateValue date = time.dateForX(x, time.axisUnit(), DateValueRole::startOfSpan);

    const QPointer<TimelineNSViewController> self(this);
    // The result tells the bar whether the event went in; it is also false when the controller is
    // gone.
    auto* bar = new QuickAddInputBarViewController(
        m_ec, date, [self](const Event& event) { return self && self->addQuickEvent(event); });
    bar->setParent(this);
    bar->hide();
    const QPointer<QuickAddInputBarViewController> pending(bar);
    QMetaObject::invokeMethod(
        this,
        [self, pending] {
            if (self && pending)
                self->transitionInputBar(pending, true);
        },
        Qt::QueuedConnection);
}

bool TimelineNSViewController::addQuickEvent(const Event& newEvent)
{
    Event event = newEvent;
    TimelineDocument& doc = m_ec->doc();
    // The id is taken before the checks below, so a refused event uses one up too.
    event.id = doc.allocateFreshEventID();
    if (!checkSectionsDisplayed())
        return false;
    const std::shared_ptr<Layout> layout = m_ec->wholeLayout();
    if (!layout)
        return false;
    const QString intent = tr("Quick Event Entry");
    // Placement writes to the copy, so a refusal leaves the document's events untouched, and a
    // success arrives as one change under one name.
    TimelineDocument copy(doc, false);
    if (!LayoutEditing::eventDragging(*layout).placeNewEvent(event, newEventPlacement(), copy))
        return false;
    doc.atomicallyBecome(copy, intent);
    // The new id can be selected only now that the document holds the event. The selection is a
    // copy and takes effect through setSel.
    Selection selection = m_ec->sel();
    selection.select(Selection::SelectedItem::event(event.id));
    m_ec->setSel(selection);
    scrollToReveal(m_ec->sel(), true);
    return true;
}

NewEventVerticalPlacement TimelineNSViewController::newEventPlacement() const
{
    // Selected sections win over selected events, and those over the middle of the visible area.
    // Items without a position in the layout are passed over.
    const Selection selection = m_ec->sel();
    const EditingLayout& layout = m_ec->layout();

    std::vector<PositionedSection> sections;
    std::vector<std::pair<Selection::EventID, double>> events;
    for (const Selection::SelectedItem& item : selection.selectedItems) {
        if (const std::optional<Selection::SectionID> id = item.sectionID()) {
            if (const std::shared_ptr<Layout> whole = m_ec->wholeLayout()) {
                if (std::optional<PositionedSection> positioned = whole->positionedSection(*id))
                    sections.push_back(std::move(*positioned));
            }
        } else if (const std::optional<Selection::EventID> id = item.eventID()) {
            if (std::optional<PositionedEvent> positioned = layout.positionedEvent(*id))
                events.emplace_back(*id, positioned->timeBounds.midY());
        }
    }
    if (!sections.empty()) {
        // The lowest section ends up last: tops of 40, 300 and 120 pick the one at 300. With equal
        // tops the stable sort lets the one later in the selection win.
        std::stable_sort(sections.begin(), sections.end(),
            [](const PositionedSection& a, const PositionedSection& b) { return a.top < b.top; });
        return NewEventVerticalPlacement::newAtEnd(sections.back().section.id);
    }
    if (!events.empty()) {
        // Same choice by the events' vertical middle: of 80 and 210, the event at 210 counts as
        // lowest.
        std::stable_sort(
            events.begin(), events.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
        return NewEventVerticalPlacement::belowTrackContainingButInSameSectionAs(events.back().first);
    }
    return NewEventVerticalPlacement::atAbsoluteY(m_timelineView->visibleBodyRect().midY());
}

void TimelineNSViewController::setFilterText(const QString& text)
{
    const TimelineDocument& doc = m_ec->doc();
    // The text is parsed here only to learn whether it restricts anything; the bar receives the
    // text itself, not this result.
    const EventFilterParser parser = FilterActions::makeFilterParseContext(
        std::nullopt, doc.timeContext(), DocumentElementCollection<CustomPropertyDef>());
    const EventFilter filter = parser.parse(text);
    if (filter != EventFilter::any()) {
        filterBar(true)->setText(text);
        return;
    }
    // Text that restricts nothing takes down a filter bar but leaves a quick-add bar alone.
    if (qobject_cast<FilterEventsInputBarViewController*>(m_commandBar.data())) {
        removeInputBarSoon();
    }
}

} // namespace vellumark
