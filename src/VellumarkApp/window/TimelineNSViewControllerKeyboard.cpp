/*
 * Turns keys, canvas commands and pointer movement into actions on the timeline, with m_state
 * deciding what each means at the moment. Key events are first sorted into modifier keys, keys for
 * the input bar and keys for the canvas; arrow keys and their menu commands then meet in
 * moveByArrow. Escape undoes the innermost thing in progress, and finishing a mode generally goes
 * through resetToNormalState, which recomputes the hover state under the pointer. Hovering feeds a
 * one-shot timer that is restarted by movement and cancelled by canvas keys; when it fires, it
 * updates the dateline or shows details.
 */
#include "VellumarkApp/popovers/DetailsPopoverController.h"
#include "VellumarkApp/timeline/DragStatusDisplay.h"
#include "VellumarkApp/timeline/LeftPanelView.h"
#include "VellumarkApp/timeline/MouseHit.h"
#include "VellumarkApp/timeline/SectionHeaderView.h"
#include "VellumarkApp/timeline/TimelineBodyNSView.h"
#include "VellumarkApp/timeline/TimelineView.h"
#include "VellumarkApp/window/ContextMenuManager.h"
#include "VellumarkApp/window/InputBarViewController.h"
#include "VellumarkApp/window/TimelineNSViewController.h"
#include "VellumarkApp/window/TimelineNSWindowController.h"
#include "VellumarkApp/window/WindowNotifications.h"

#include <VellumarkCoreUI/overlays/RubberBandView.h>

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/editing/actions/HighlightActions.h>
#include <VellumarkCore/editing/actions/NudgeActions.h>
#include <VellumarkCore/editing/actions/SectionManagementActions.h>
#include <VellumarkCore/editing/actions/SectionNavigationActions.h>
#include <VellumarkCore/layout/Layout.h>
#include <VellumarkCore/layout/dragging/LayoutEditing.h>
#include <VellumarkCore/player/TimelinePlayer.h>
#include <VellumarkCore/player/TimelinePlayerController.h>
#include <VellumarkCore/preferences/Preferences.h>

#include <Platform/notifications/NotificationCenter.h>

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QSet>
#include <QSettings>
#include <QTimer>

namespace vellumark {

namespace {

using S = TimelineVCState;
using Item = Selection::SelectedItem;

// Keypad keys carry Qt::KeypadModifier: keypad Enter is not Return.
bool hasNoModifiers(const QKeyEvent& event)
{
    return event.modifiers() == Qt::NoModifier;
}

Qt::KeyboardModifier modifierOfKey(int key)
{
    // NoModifier doubles as the answer "not a modifier key", which the callers test for. On macOS,
    // Qt by default reports Command as Control and Control as Meta, for keys and flags alike, so
    // the pairs hold there too.
    switch (key) {
    case Qt::Key_Shift:
        return Qt::ShiftModifier;
    case Qt::Key_Control:
        return Qt::ControlModifier;
    case Qt::Key_Alt:
        return Qt::AltModifier;
    case Qt::Key_Meta:
        return Qt::MetaModifier;
    default:
        return Qt::NoModifier;
    }
}

// Distance in the playhead's own x coordinate for one press of Left or Right.
constexpr double playheadStep = 100;

} // namespace

// ---------------------------------------------------------------------------
// Keys.

bool TimelineNSViewController::keyIsForCanvas() const
{
    // With no focus widget, or with focus outside the bar, the key belongs to the canvas.
    const QWidget* focus = QApplication::focusWidget();
    return !(focus && m_shownBar && m_shownBar->isAncestorOf(focus));
}

void TimelineNSViewController::keyPressEvent(QKeyEvent* event)
{
    // Handled before the focus test, so the modifier flags are followed even while the user types
    // in the input bar.
    if (const Qt::KeyboardModifier modifier = modifierOfKey(event->key()); modifier != Qt::NoModifier) {
        // Platforms differ in whether the key's own flag is in the event yet.
        flagsChanged(event->modifiers() | modifier);
        QWidget::keyPressEvent(event);
        return;
    }
    // Keys a field of the input bar leaves (a line edit passes Return on) are
    // the bar's, not the canvas's.
    if (!keyIsForCanvas()) {
        QWidget::keyPressEvent(event);
        return;
    }
    if (handleKeyDown(*event)) {
        event->accept();
        return;
    }
    // The base class ignores the event, which lets it travel on to the parent widget.
    QWidget::keyPressEvent(event);
}

void TimelineNSViewController::keyReleaseEvent(QKeyEvent* event)
{
    if (const Qt::KeyboardModifier modifier = modifierOfKey(event->key()); modifier != Qt::NoModifier) {
        // The released key's flag is removed whether or not the event still carries it: releasing
        // Alt while Shift is held leaves Shift in both cases.
        flagsChanged(event->modifiers() & ~Qt::KeyboardModifiers(modifier));
        QWidget::keyReleaseEvent(event);
        return;
    }
    if (keyIsForCanvas() && handleKeyUp(*event)) {
        event->accept();
        return;
    }
    QWidget::keyReleaseEvent(event);
}

bool TimelineNSViewController::handleKeyDown(const QKeyEvent& event)
{
    // Besides stopping the timer, this closes the popovers that hovering opened, so a key acts on
    // an uncovered canvas.
    cancelHoverTimer();
    const int key = event.key();
    // The Delete key is Edit > Delete: it goes the command's way, validated
    // as the item is, so that a document being viewed refuses it as well.
    if (key == Qt::Key_Delete) {
        // If the command is refused, or the window is of another class, the key runs on to the
        // switch below. That has no case for it, so the result is false and the key is passed on.
        if (auto* windowController = qobject_cast<TimelineNSWindowController*>(window());
            windowController && windowController->performCommand(QStringLiteral("delete:")))
            return true;
    }
    // The modifier test must come before beginEditingSelectedTitle, which acts as soon as it is
    // called. When it finds nothing to edit, Return ends up unhandled.
    if (key == Qt::Key_Return && hasNoModifiers(event) && beginEditingSelectedTitle())
        return true;
    if (key == Qt::Key_Space && hasNoModifiers(event)) {
        // An auto-repeating Space changes nothing more.
        if (m_state.is<S::Normal>())
            setState({ S::OpenPanningHand {} });
        // Consumed in every state, so Space during a drag, or its repeats while held, go no
        // further.
        return true;
    }
    switch (key) {
    case Qt::Key_Left:
        moveLeft(event.modifiers());
        return true;
    case Qt::Key_Right:
        moveRight(event.modifiers());
        return true;
    case Qt::Key_Up:
        moveUp(event.modifiers());
        return true;
    case Qt::Key_Down:
        moveDown(event.modifiers());
        return true;
    case Qt::Key_Escape:
        // Modifiers are not looked at, so Escape cancels with any of them held.
        cancelOperation(nullptr);
        return true;
    default:
        return false;
    }
}

bool TimelineNSViewController::handleKeyUp(const QKeyEvent& event)
{
    // While a key is held, some platforms deliver repeated releases, flagged as auto-repeat.
    // Acting on those would end panning with Space still down.
    if (event.key() != Qt::Key_Space || event.isAutoRepeat())
        return false;
    // A press of Space in another state did not start panning, so its release must not reset that
    // state.
    if (!m_state.is<S::OpenPanningHand>() && !m_state.is<S::ClosedPanningHand>())
        return false;
    resetToNormalState();
    return true;
}

bool TimelineNSViewController::beginEditingSelectedTitle()
{
    if (const auto* inserting = m_state.as<S::InsertingNewSection>()) {
        // Copied because inserting points into m_state, which resetToNormalState replaces. The
        // order matters as well: the section is added first, then the insertion state ends, and
        // only then does title editing begin.
        const DocumentElementID<Section> id = inserting->id;
        SectionManagementActions(m_ec, host()).addSectionAtPoint(id);
        resetToNormalState();
        beginEditingNewSectionTitle();
        return true;
    }
    // The case has to be checked before std::get, which throws when the id is of the other type.
    const Selection::State selected = m_ec->sel().state();
    if (selected.which == Selection::State::Case::eventSelected) {
        beginEditingTitle(std::get<Selection::EventID>(selected.id));
        return true;
    }
    if (selected.which == Selection::State::Case::sectionSelected) {
        if (SectionHeaderView* header
            = m_timelineView->sectionHeaderView(std::get<Selection::SectionID>(selected.id))) {
            header->beginTitleEditing();
            return true;
        }
    }
    // Reached for other kinds of selection and for a section without a header view; Return then
    // counts as not handled.
    return false;
}

// ---------------------------------------------------------------------------
// Arrows: nudge what is selected, move the playhead, or scroll.

namespace {

// The order is part of the contract: the value indexes the StepDirection arrays in moveByArrow.
// For example, down is 3 and picks the fourth entry, StepDirection::down. Reordering either side
// alone would swap directions.
enum class Arrow { left, right, up, down };

} // namespace

static void moveByArrow(TimelineNSViewController& vc, Arrow arrow, Qt::KeyboardModifiers modifiers,
    const std::shared_ptr<EditingContext>& ec, const std::shared_ptr<EditingHost>& host)
{
    // The cases below run from most to least specific, and the first that applies ends the call:
    // playhead, section being inserted, events, images, section tree, scrolling. A new case has to
    // go in at the right rank.
    TimelineView& view = *vc.timelineView();
    const TimelineVCState& state = vc.state();
    // Up and Down have no meaning for the playhead, so during playback they go on to the cases
    // below, as does everything when no player is attached.
    if (const auto* playing = state.as<S::Playing>();
        playing && playing->with && (arrow == Arrow::left || arrow == Arrow::right)) {
        // From x 250, Left moves the playhead to 150 and Right to 350.
        const double x = playing->with->player().playheadX();
        playing->with->movePlayhead(arrow == Arrow::left ? x - playheadStep : x + playheadStep);
        return;
    }
    if (state.is<S::InsertingNewSection>()) {
        static constexpr StepDirection steps[] { StepDirection::left, StepDirection::right, StepDirection::up,
            StepDirection::down };
        vc.stepInsertedSection(steps[static_cast<int>(arrow)]);
        return;
    }
    const Selection sel = ec->sel();
    // Without editing, the nudges are skipped but stepping through sections and scrolling still
    // work.
    const bool editing = ec->isEditing();
    // Events come before images, so with both selected this path handles the key and the image
    // nudge is not reached.
    if (editing && sel.containsAnyEvent()) {
        NudgeActions nudge(ec, host);
        const EventInjectionTrackPolicy policy = TimelineNSViewController::trackPolicy(modifiers);
        // Control widens the horizontal step from one day to one display unit; vertical nudges do
        // not use it.
        const bool byUnit = modifiers & Qt::ControlModifier;
        switch (arrow) {
        case Arrow::left:
            nudge.nudgeEventsHorizontally(
                byUnit ? HorizontalEventNudge::oneDisplayUnitBack : HorizontalEventNudge::oneDayBack,
                NudgeActions::MoveWhat::both, policy);
            // Status is flashed for horizontal nudges, which change dates. It gets the same
            // modifiers, so it is shown with the same track policy the nudge used.
            vc.flashStatusOfNudgedEvents(modifiers);
            return;
        case Arrow::right:
            nudge.nudgeEventsHorizontally(
                byUnit ? HorizontalEventNudge::oneDisplayUnitForward : HorizontalEventNudge::oneDayForward,
                NudgeActions::MoveWhat::both, policy);
            vc.flashStatusOfNudgedEvents(modifiers);
            return;
        case Arrow::up:
            nudge.nudgeEventsVertically(UpOrDown::up, policy);
            return;
        case Arrow::down:
            nudge.nudgeEventsVertically(UpOrDown::down, policy);
            return;
        }
    }
    if (editing && sel.containsAnyEmbeddedObject()) {
        static constexpr StepDirection directions[] { StepDirection::left, StepDirection::right,
            StepDirection::up, StepDirection::down };
        NudgeActions(ec, host).nudgeSelectedImages(directions[static_cast<int>(arrow)]);
        return;
    }
    if (sel.isSingleSection()) {
        // One section alone: the arrows step through the section tree while there is a neighbour.
        static constexpr StepDirection sectionSteps[] { StepDirection::left, StepDirection::right,
            StepDirection::up, StepDirection::down };
        SectionNavigationActions navigation(ec, host);
        const ActionSelector selector
            = SectionNavigationActions::selectorOf(sectionSteps[static_cast<int>(arrow)]);
        // When the step is not ready, as at the end of the tree, the arrow goes on to scroll the
        // view.
        if (navigation.availabilityForAction(selector) == ActionAvailability::ready) {
            navigation.performAction(selector, nullptr);
            return;
        }
    }
    const Point target = view.targetPosition();
    // Only the arrow's own axis changes. With a horizontal step of 40, Left from a target x of 500
    // asks for 460 and keeps y, since dy is 0.
    const double dx = arrow == Arrow::left ? -vc.smallStepHorizontalScroll
        : arrow == Arrow::right            ? vc.smallStepHorizontalScroll
                                           : 0;
    const double dy = arrow == Arrow::up ? -vc.smallStepVerticalScroll
        : arrow == Arrow::down           ? vc.smallStepVerticalScroll
                                         : 0;
    view.scrollTo(target.x + dx, target.y + dy, true);
}

namespace {

// Commands are matched by exact string, the trailing colon included.
const QString createPointSelector = QStringLiteral("qv_createNewPointEvent:");
const QString createSpanSelector = QStringLiteral("qv_createNewSpanEvent:");
const QString createPointHereSelector = QStringLiteral("qv_createNewPointEventHere:");
const QString createSpanHereSelector = QStringLiteral("qv_createNewSpanEventHere:");
const QString moveLeftSelector = QStringLiteral("moveLeft:");
const QString moveRightSelector = QStringLiteral("moveRight:");
const QString moveUpSelector = QStringLiteral("moveUp:");
const QString moveDownSelector = QStringLiteral("moveDown:");
const QString createSectionSelector = QStringLiteral("qv_createNewSection:");

} // namespace

bool TimelineNSViewController::isCanvasCommand(const ActionSelector& action)
{
    // A selector listed here also needs a branch in performCanvasCommand; otherwise it is claimed
    // as a canvas command and then does nothing.
    static const QSet<QString> commands { createPointSelector, createSpanSelector, createPointHereSelector,
        createSpanHereSelector, moveLeftSelector, moveRightSelector, moveUpSelector, moveDownSelector,
        createSectionSelector };
    return commands.contains(action);
}

void TimelineNSViewController::performCanvasCommand(const ActionSelector& action)
{
    if (action == createSectionSelector) {
        beginSectionInsertion();
        return;
    }
    if (action == createPointSelector || action == createSpanSelector || action == createPointHereSelector
        || action == createSpanHereSelector) {
        // The "here" variants drop the event where the context menu opened, when it recorded a point.
        const bool here = action == createPointHereSelector || action == createSpanHereSelector;
        // Without a recorded point the first argument is nullopt, the same as for the plain
        // variants. The second is true for a point event and false for a span.
        beginNewEvent(here ? m_contextMenuManager->lastMenuInvocationPoint : std::nullopt,
            action == createPointSelector || action == createPointHereSelector);
        return;
    }
    // A command brings no key event, so the modifiers are read from the application. Control held
    // while the command is chosen therefore has the same effect as with the arrow key.
    const Qt::KeyboardModifiers modifiers = QGuiApplication::keyboardModifiers();
    if (action == moveLeftSelector)
        moveLeft(modifiers);
    else if (action == moveRightSelector)
        moveRight(modifiers);
    else if (action == moveUpSelector)
        moveUp(modifiers);
    else if (action == moveDownSelector)
        moveDown(modifiers);
}

void TimelineNSViewController::moveLeft(Qt::KeyboardModifiers modifiers)
{
    // Keys and menu commands both arrive here, and the shared function keeps the four directions
    // consistent.
    moveByArrow(*this, Arrow::left, modifiers, m_ec, host());
}

void TimelineNSViewController::moveRight(Qt::KeyboardModifiers modifiers)
{
    moveByArrow(*this, Arrow::right, modifiers, m_ec, host());
}

void TimelineNSViewController::moveUp(Qt::KeyboardModifiers modifiers)
{
    moveByArrow(*this, Arrow::up, modifiers, m_ec, host());
}

void TimelineNSViewController::moveDown(Qt::KeyboardModifiers modifiers)
{
    moveByArrow(*this, Arrow::down, modifiers, m_ec, host());
}

void TimelineNSViewController::flashStatusOfNudgedEvents(Qt::KeyboardModifiers modifiers)
{
    // Several events may have moved, but one status is shown, for the event that sorts first. Ids
    // the document no longer finds are skipped.
    std::optional<Event> earliest;
    for (const Selection::EventID& id : m_ec->sel().selectedEventIDs()) {
        const std::optional<Event> event = m_ec->doc().events().lookup(id);
        if (event && (!earliest || Event::sortsBefore(*event, *earliest)))
            earliest = event;
    }
    // No event was found, so there is nothing to show a status for.
    if (!earliest)
        return;
    // After the nudge has been laid out.
    QMetaObject::invokeMethod(
        this,
        [self = QPointer<TimelineNSViewController>(this), id = earliest->id, modifiers] {
            if (self)
                self->m_timelineView->dragStatusDisplay().flash(id, trackPolicy(modifiers));
        },
        Qt::QueuedConnection);
}

// ---------------------------------------------------------------------------
// Escape.

void TimelineNSViewController::cancelOperation(QObject*)
{
    // The window is cast to QWidget* because std::any_cast matches the stored type exactly; an
    // observer has to ask for QWidget* and not for a subclass.
    const auto validateToolbar = [this] {
        NotificationCenter::defaultCenter().post(
            WindowNotifications::toolbarUpdate(), std::any(static_cast<QWidget*>(window())));
    };
    // Each press takes back one layer and returns: first the dateline mode, then the input bar,
    // then whatever m_state holds. A drag in progress with a bar up thus needs a second Escape.
    if (datelineMode) {
        datelineMode = std::nullopt;
        datelineModeChanged();
        validateToolbar();
        return;
    }
    if (m_commandBar) {
        // Queued because Escape may have come from the bar itself, which must not be taken down
        // while it is still handling the key.
        QMetaObject::invokeMethod(
            this,
            [self = QPointer<TimelineNSViewController>(this)] {
                if (self)
                    self->transitionInputBar(nullptr, true);
            },
            Qt::QueuedConnection);
        validateToolbar();
        return;
    }
    const std::shared_ptr<Layout> layout = m_ec->wholeLayout();
    // The clipping is a reference into m_state, so the drag has to be cancelled before the reset
    // replaces that state. Without a layout only the state is reset.
    const auto abandonEventDrag = [&](const DragClipping& clipping) {
        if (layout)
            LayoutEditing::eventDragging(*layout).cancelEventDrag(clipping);
        resetToNormalState();
    };
    if (const auto* link = m_state.as<S::MouseDownOnActiveRegionOfEvent>()) {
        // The press goes on as a press on the event: the link will not open.
        setState({ S::MouseDownOnEvent { link->id, link->point } });
    } else if (const auto* headerLink = m_state.as<S::MouseDownOnActiveRegionOfSectionHeader>()) {
        // The header gets the same treatment as the event above: the press continues on the header
        // and no longer on its link.
        setState({ S::MouseDownOnSectionHeader { headerLink->id, headerLink->windowPoint, false } });
    } else if (m_state.is<S::MouseDownOnHeaderColumnResizeZone>() || m_state.is<S::DragLock>()) {
        resetToNormalState();
    } else if (m_state.is<S::RubberBandSelecting>()) {
        // Reverting needs the baseline, so it is cleared only afterwards. The first setSel brings
        // back the earlier selection, the second stores it without a baseline.
        Selection sel = m_ec->sel();
        sel.revertToBaseline();
        m_ec->setSel(sel);
        sel.clearBaseline();
        m_ec->setSel(sel);
        if (RubberBandView* overlay = m_timelineView->rubberBandOverlay())
            overlay->setRubberBand(std::nullopt);
        resetToNormalState();
    } else if (const auto* dragging = m_state.as<S::DraggingEvent>()) {
        abandonEventDrag(dragging->clipping);
    } else if (const auto* placing = m_state.as<S::PlacingNewEvent>()) {
        abandonEventDrag(placing->clipping);
    } else if (const auto* sizing = m_state.as<S::SizingNewEvent>()) {
        abandonEventDrag(sizing->clipping);
    } else if (const auto* resizing = m_state.as<S::ResizingEvent>()) {
        abandonEventDrag(resizing->clipping);
    } else if (m_state.is<S::InsertingNewSection>() || m_state.is<S::DraggingSectionHeader>()) {
        // Inserting a section and dragging a header are both section moves and end the same way.
        SectionManagementActions(m_ec, host()).finishSectionMove();
        resetToNormalState();
    } else if (m_state.is<S::ResizingHeaderColumn>()) {
        // The panel may be absent; the state is reset all the same.
        if (LeftPanelView* panel = m_timelineView->leftSectionHeadersView())
            panel->revertColumnWidths();
        resetToNormalState();
    } else if (const auto* moving = m_state.as<S::DraggingEmbeddedObject>()) {
        // The id is read through moving, which points into m_state, so this too has to come before
        // the reset.
        if (layout)
            LayoutEditing::cancelImageDrag(*layout, moving->id);
        resetToNormalState();
    } else if (const auto* sizingImage = m_state.as<S::ResizingEmbeddedObject>()) {
        if (layout)
            LayoutEditing::cancelImageDrag(*layout, sizingImage->id);
        resetToNormalState();
    } else if (m_state.is<S::SelectingAdHocHighlightRange>()) {
        HighlightActions(m_ec, host()).clearDateRangeHighlight();
        resetToNormalState();
    } else if (const auto* playing = m_state.as<S::Playing>()) {
        // The player's stop handler returns the state to normal.
        if (const std::shared_ptr<TimelinePlayerController> player = playing->with)
            player->stop();
    }
    // Every other state passes Escape on; nothing further along the chain takes it.
    validateToolbar();
}

// ---------------------------------------------------------------------------
// Hover.

void TimelineNSViewController::resetToNormalState()
{
    // The default state is the normal one. The pointer may be resting, with no move event to
    // follow, so the hover state is worked out at once for whatever lies under it, but only while
    // the view is visible in a window.
    setState({});
    if (window() && isVisible())
        updateHover(currentPointerInWindow());
}

void TimelineNSViewController::mouseMoved(Point windowPoint)
{
    // Changes the state only when it is Normal, so the checks below still see a placement or
    // insertion in progress.
    updateHover(windowPoint);
    if (m_state.is<S::PlacingNewEvent>()) {
        placementMoved(windowPoint);
    } else if (m_state.is<S::InsertingNewSection>()) {
        // Scrolling comes first, because it shifts the body under the pointer and the conversion
        // on the next line depends on that shift.
        m_timelineView->autoscroll(windowPoint, TimelineView::AutoscrollAxis::verticalOnly);
        moveInsertedSection(m_timelineView->bodyView()->convertFrom(windowPoint, nullptr));
    }
    startHoverTimer();
}

void TimelineNSViewController::updateHover(Point windowPoint)
{
    const MouseHit hit = hitTest(windowPoint);
    // In other states the hover part is skipped, so a drag is not overwritten; the dateline below
    // is updated regardless.
    if (m_state.is<S::Normal>()) {
        const bool editing = m_ec->isEditing();
        HoverState hover;
        // Links react whether or not editing is on, while resize zones and handles count only
        // during editing. If nothing matches, hover keeps its default value.
        if (const auto* link = hit.as<MouseHit::EventActiveRegion>())
            hover.value = HoverState::OverActiveRegionOfEvent { link->action };
        else if (const auto* headerLink = hit.as<MouseHit::SectionActiveRegion>())
            hover.value = HoverState::OverActiveRegionOfSectionHeader { headerLink->action };
        else if (editing
            && (hit.is<MouseHit::EventResizeZone>() || hit.is<MouseHit::HeaderColumnResizeZone>()))
            hover.value = HoverState::OverResizeZone {};
        else if (const auto* handle = hit.as<MouseHit::EmbeddedObjectResizeHandle>(); handle && editing)
            hover.value = HoverState::OverResizeHandleOfEmbeddedObject { handle->handle };
        // Assigned even when unchanged: the reaction keeps the cursor right.
        setState({ S::Normal { hover } });
    }
    updateDateline(hit);
    startHoverTimer();
}

double TimelineNSViewController::initialToolTipDelay()
{
    // The setting is in milliseconds and the result in seconds: 1500 gives 1.5. A missing or
    // unreadable value converts to 0 and, like a negative one, falls back to 2 seconds.
    const double milliseconds = QSettings().value(QStringLiteral("NSInitialToolTipDelay")).toDouble();
    return milliseconds > 0 ? milliseconds / 1000 : 2.0;
}

double TimelineNSViewController::hoverDelay() const
{
    // datelineMode is optional; when empty it does not equal normal, so the tooltip delay applies,
    // as it does for other modes.
    return datelineMode == DatelineMode::normal ? 0.5 : initialToolTipDelay();
}

void TimelineNSViewController::startHoverTimer()
{
    // Cancelling first keeps a single timer pending, so the delay counts from the latest movement.
    // It happens even if a mouse button is down, in which case no new timer follows.
    cancelHoverTimer();
    if (QGuiApplication::mouseButtons() != Qt::NoButton)
        return;
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    // QTimer takes whole milliseconds: 0.5 seconds becomes 500.
    timer->setInterval(static_cast<int>(hoverDelay() * 1000));
    connect(timer, &QTimer::timeout, this, &TimelineNSViewController::hoverTimerFired);
    hoverTimer = timer;
    timer->start();
}

void TimelineNSViewController::cancelHoverTimer()
{
    if (hoverTimer) {
        hoverTimer->stop();
        // This can run inside the timer's own timeout, by way of hoverTimerFired, where deleting
        // the timer at once would destroy the sender during its signal.
        hoverTimer->deleteLater();
    }
    hoverTimer = nullptr;
    // Popovers the pointer opened by resting go at the next move, key or click;
    // those the details command opened stay.
    if (Preferences::instance().eventDetailsOnHover() && m_detailsPopoverController) {
        // Collected first and closed afterwards, because closing a popover can change the list
        // being walked.
        QList<Popover*> transient;
        for (const DetailsPopoverController::PresentedPopover& shown :
            m_detailsPopoverController->popovers()) {
            if (!shown.sticky && shown.popover)
                transient.append(shown.popover);
        }
        for (Popover* popover : transient)
            m_detailsPopoverController->closePopover(popover);
    }
}

void TimelineNSViewController::hoverTimerFired()
{
    // Drops the spent timer and closes an earlier hover popover before another may be shown.
    cancelHoverTimer();
    // In dateline mode a rest of the pointer updates the dateline and no details popover is
    // opened.
    if (datelineMode) {
        updateDateline(std::nullopt);
        return;
    }
    // window() returns the widget itself when it has no parent window, so equality means the view
    // is not embedded in one. The other tests hold details back while the application or window is
    // inactive, the preference is off, something is already popped over, or an interaction is
    // under way.
    if (window() == this || QGuiApplication::applicationState() != Qt::ApplicationActive
        || !window()->isActiveWindow() || !Preferences::instance().eventDetailsOnHover()
        || !poppedOverVCs.isEmpty() || !m_state.is<TimelineVCState::Normal>())
        return;
    // Uses where the pointer is now, not where it was when the timer started.
    const MouseHit hit = hitTest(currentPointerInWindow());
    // Links, resize zones and handles stand for the item they belong to, so details appear
    // wherever on it the pointer rests. Any other hit leaves this empty and nothing is shown.
    std::optional<Selection::SelectedItem> item;
    if (const auto* event = hit.as<MouseHit::Event>())
        item = Selection::SelectedItem::event(event->eventID);
    else if (const auto* zone = hit.as<MouseHit::EventResizeZone>())
        item = Selection::SelectedItem::event(zone->eventID);
    else if (const auto* link = hit.as<MouseHit::EventActiveRegion>())
        item = Selection::SelectedItem::event(link->eventID);
    else if (const auto* header = hit.as<MouseHit::SectionHeader>())
        item = Selection::SelectedItem::section(header->sectionID);
    else if (const auto* headerLink = hit.as<MouseHit::SectionActiveRegion>())
        item = Selection::SelectedItem::section(headerLink->sectionID);
    else if (const auto* image = hit.as<MouseHit::EmbeddedObject>())
        item = Selection::SelectedItem::embeddedObject(image->id);
    else if (const auto* handle = hit.as<MouseHit::EmbeddedObjectResizeHandle>())
        item = Selection::SelectedItem::embeddedObject(handle->id);
    if (item)
        presentDetails(*item, false);
}

} // namespace vellumark
