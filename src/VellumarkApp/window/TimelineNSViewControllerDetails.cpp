/*
 * Holds the timeline controller's commands for the details popover, going to a date, bookmarks and
 * reading aloud. Reading aloud and going to a date meet in m_state: while it is Playing, the date
 * prompt suspends the player and a chosen date moves its playhead instead of scrolling the view.
 * Objects that can outlive the controller or view, such as the player host and the sheet's target,
 * reach them through QPointer and do nothing once they are gone. Bookmark menu items carry only an
 * index, which is looked up in a fresh list when used.
 */
#include "VellumarkApp/popovers/DetailsPopoverController.h"
#include "VellumarkApp/sheets/BasicSheetVC.h"
#include "VellumarkApp/sheets/GotoDateSheet.h"
#include "VellumarkApp/sheets/SheetPresentation.h"
#include "VellumarkApp/timeline/TimelineBodyNSView.h"
#include "VellumarkApp/timeline/TimelineView.h"
#include "VellumarkApp/window/ContextMenuManager.h"
#include "VellumarkApp/window/PlaybackOptionsDialog.h"
#include "VellumarkApp/window/TimelineNSViewController.h"
#include "VellumarkApp/window/TimelineNSWindowController.h"

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/editing/ActionBinding.h>
#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/editing/actions/EventNavigationActions.h>

#include <QAction>
#include <QCursor>
#include <QMenu>

namespace vellumark {

namespace {

const QString gotoBookmarkedEventSelector = QStringLiteral("qv_gotoBookmarkedEvent:");

// The read-aloud player drives the timeline view's needle through this.
class TimelineViewPlayerHost final : public TimelinePlayerHost {
public:
    explicit TimelineViewPlayerHost(TimelineView* view)
        : m_view(view)
    {
    }
    std::optional<double> playheadX() const override { return m_view ? m_view->playheadX() : std::nullopt; }
    void setPlayheadX(std::optional<double> x) override
    {
        if (m_view)
            m_view->setPlayheadX(x);
    }
    Rect visibleBodyRect() const override { return m_view ? m_view->visibleBodyRect() : Rect(); }
    void centerPlayhead() override
    {
        if (m_view)
            m_view->centerPlayhead();
    }

private:
    // Turns null when the view is destroyed. The host then reports no playhead and an empty
    // rectangle, and ignores requests to move or centre.
    QPointer<TimelineView> m_view;
};

// Gives the first match in the order of selectedItems, or nothing when the selection has no item
// of that kind.
std::optional<Selection::SelectedItem> firstOfKind(const Selection& sel, Selection::SelectedItem::Kind kind)
{
    for (const Selection::SelectedItem& item : sel.selectedItems) {
        if (item.kind() == kind)
            return item;
    }
    return std::nullopt;
}

} // namespace

// The go-to-date sheet's target: held by the controller, seen weakly by the sheet.
class TimelineNSViewController::GotoDateTargetAdapter final : public GotoDateTarget {
public:
    explicit GotoDateTargetAdapter(TimelineNSViewController& controller)
        : m_controller(&controller)
    {
    }
    bool scrollToDate(DateValue date) override
    {
        // Answers true when the controller is gone, the same answer its scrollToDate gives for
        // every date.
        return !m_controller || m_controller->scrollToDate(date);
    }
    void gotoDatePromptEnded() override
    {
        if (m_controller)
            m_controller->gotoDatePromptEnded();
    }

private:
    QPointer<TimelineNSViewController> m_controller;
};


// ---------------------------------------------------------------------------
// Details.

DetailsPopoverController& TimelineNSViewController::detailsPopoverController()
{
    // Made on first use, then kept for later popovers.
    if (!m_detailsPopoverController)
        m_detailsPopoverController = new DetailsPopoverController(m_ec, this);
    return *m_detailsPopoverController;
}

void TimelineNSViewController::presentDetailsOfSelectedItem()
{
    // The item validation enabled the command for: the one event, else the
    // one image, else the one section, whatever else is selected.
    using Kind = Selection::SelectedItem::Kind;
    const Selection sel = m_ec->sel();
    std::optional<Selection::SelectedItem> item;
    // With two events and one image selected, the event count of 2 fails the first test and the
    // image is shown.
    if (sel.eventCount() == 1)
        item = firstOfKind(sel, Kind::event);
    else if (sel.embeddedObjectCount() == 1)
        item = firstOfKind(sel, Kind::embeddedObject);
    else if (sel.sectionCount() == 1)
        item = firstOfKind(sel, Kind::section);
    if (item)
        presentDetails(*item, true);
}

// The popover needs a rectangle to point at. The item's own is preferred; the fallbacks build a
// one by one square around a point.
void TimelineNSViewController::presentDetails(const Selection::SelectedItem& item, bool sticky)
{
    if (!shownWindow())
        return;
    std::optional<Rect> rect = m_timelineView->popoverAnchorRect(item);
    if (!rect) {
        // Where the context menu was opened, else at the pointer.
        if (const std::optional<Point> point = m_contextMenuManager->lastMenuInvocationPoint) {
            // The menu point is in body coordinates and the square is centred on it: (40, 20)
            // gives an origin of (39.5, 19.5). It is then converted to the timeline view.
            const Rect around(point->x - 0.5, point->y - 0.5, 1, 1);
            rect = m_timelineView->bodyView()->convertTo(around, m_timelineView);
        } else {
            const Point mouse = currentPointerInWindow();
            // The pointer is in window coordinates, hence the null source view in the conversion.
            rect = m_timelineView->convertFrom(Rect(mouse.x - 0.5, mouse.y - 0.5, 1, 1), nullptr);
        }
    }
    // Rounds outward to whole pixels so that the anchor never becomes empty: a span from 39.5 to
    // 40.5 widens to 39 to 41.
    const QRect inWidget = m_timelineView->boundsToWidget().mapRect(rect->toQRectF()).toAlignedRect();
    detailsPopoverController().showPopover(item, m_timelineView, inWidget, sticky);
}

void TimelineNSViewController::selectAndReveal(const DocumentElementID<Section>& id)
{
    // The change is made on a local selection and takes effect only through setSel, which comes
    // before the section is revealed.
    Selection sel = m_ec->sel();
    sel.select(Selection::SelectedItem::section(id));
    m_ec->setSel(sel);
    m_timelineView->revealSections(id, true);
    if (shownWindow())
        m_timelineView->bodyView()->setFocus(Qt::OtherFocusReason);
}

// ---------------------------------------------------------------------------
// Go to date.

void TimelineNSViewController::promptToGotoDate()
{
    if (const auto* playing = m_state.as<TimelineVCState::Playing>(); playing && playing->with) {
        // Held while the sheet is up; released when it ends, whichever way.
        playing->with->suspend();
        // Kept as a weak reference, so a waiting prompt does not keep a stopped player alive.
        m_playersHeldForGotoDate.push_back(playing->with);
    }
    if (!m_gotoDateTarget)
        m_gotoDateTarget = std::make_shared<GotoDateTargetAdapter>(*this);
    auto* sheet = new BasicSheetVC(std::make_unique<GotoDateSheet>(
        m_ec->doc().timeContext(), std::static_pointer_cast<GotoDateTarget>(m_gotoDateTarget)));
    sheet->setObjectName(QStringLiteral("GotoDateSheet"));
    sheet->setWindowTitle(QStringLiteral("Go to Date"));
    presentSheet(sheet, window());
}

void TimelineNSViewController::gotoDatePromptEnded()
{
    if (m_playersHeldForGotoDate.empty())
        return;
    // Takes the player suspended last. The entry is removed even if the player no longer exists,
    // so a later prompt does not meet it again.
    const std::shared_ptr<TimelinePlayerController> player = m_playersHeldForGotoDate.back().lock();
    m_playersHeldForGotoDate.pop_back();
    if (player)
        player->resume();
}

// During playback the player has to move the playhead itself, so the view is not scrolled from
// here. Returns true on both paths.
bool TimelineNSViewController::scrollToDate(DateValue date)
{
    const double x = m_ec->layout().time().xForDate(date);
    if (const auto* playing = m_state.as<TimelineVCState::Playing>(); playing && playing->with) {
        playing->with->movePlayhead(x);
        return true;
    }
    const double width = m_timelineView->bounds().width();
    const double magnification = m_timelineView->magnification();
    // Puts the date in the middle. A width of 800 at magnification 2 shows 400 units, so x = 1000
    // scrolls to 800. The vertical target is passed back unchanged.
    m_timelineView->scrollTo(x - width / (2 * magnification), m_timelineView->targetPosition().y, true);
    return true;
}

// ---------------------------------------------------------------------------
// Bookmarks.

void TimelineNSViewController::updateBookmarksMenu(QMenu* menu)
{
    if (!menu)
        return;
    const QList<QAction*> items = menu->actions();
    // The first two items (a command and a separator) always stay.
    if (items.size() < 2 || !items[1]->isSeparator())
        return;
    // Walks the list taken before the removals, so the indexes do not shift. Only actions whose
    // parent is the menu are deleted; others may be in use elsewhere.
    for (qsizetype index = 2; index < items.size(); ++index) {
        menu->removeAction(items[index]);
        if (items[index]->parent() == menu)
            items[index]->deleteLater();
    }
    const QList<EventNavigationActions::Bookmark> bookmarks
        = EventNavigationActions(m_ec, host()).bookmarks(Locale::current());
    auto* windowController = qobject_cast<TimelineNSWindowController*>(window());
    for (qsizetype index = 0; index < bookmarks.size(); ++index) {
        const EventNavigationActions::Bookmark& bookmark = bookmarks[index];
        QString title = bookmark.title;
        if (!bookmark.isVisible)
            title += QStringLiteral(" (Hidden)");
        auto* item = new QAction(title, menu);
        // The tag is the position in this list. gotoBookmarkedEvent and bookmarkMenuItemIsEnabled
        // fetch the list again and index it by tag, so all three must ask for it in the same way.
        ActionBinding::setSelector(item, gotoBookmarkedEventSelector, int(index));
        // In a timeline window the item goes through the window's dispatcher; in any other window
        // it calls this controller directly.
        if (windowController) {
            ActionBinding::bind(item, windowController->dispatcher());
        } else {
            const QPointer<TimelineNSViewController> self(this);
            connect(item, &QAction::triggered, this, [self, item] {
                if (self)
                    self->gotoBookmarkedEvent(item);
            });
        }
        // The menu validated its items before they were made.
        item->setEnabled(bookmark.isVisible);
        menu->addAction(item);
    }
}

bool TimelineNSViewController::bookmarkMenuItemIsEnabled(int tag) const
{
    const QList<EventNavigationActions::Bookmark> bookmarks
        = EventNavigationActions(m_ec, host()).bookmarks(Locale::current());
    // A tag outside the list, or one for a hidden bookmark, counts as disabled.
    return tag >= 0 && tag < bookmarks.size() && bookmarks[tag].isVisible;
}

void TimelineNSViewController::gotoBookmarkedEvent(QObject* sender)
{
    const auto* item = qobject_cast<QAction*>(sender);
    if (!item)
        return;
    const QList<EventNavigationActions::Bookmark> bookmarks
        = EventNavigationActions(m_ec, host()).bookmarks(Locale::current());
    const int tag = ActionBinding::tag(item);
    // The list may have become shorter since the menu was built, so the tag is checked against the
    // fresh one.
    if (tag < 0 || tag >= bookmarks.size())
        return;
    Selection sel = m_ec->sel();
    sel.select(Selection::SelectedItem::event(bookmarks[tag].eid));
    m_ec->setSel(sel);
    revealSelection(sel, true);
}

// ---------------------------------------------------------------------------
// Read aloud.

TimelinePlayerOptions TimelineNSViewController::readAloudOptions()
{
    TimelinePlayerOptions options;
    options.primaryTimeLabelsPerSecond = 1.0;
    options.skipSilences = true;
    options.markTimeUnitPassage = true;
    options.eventAudioRendering = TimelinePlayerOptions::EventAudioRendering::speech;
    options.keepPlayheadCentered = false;
    return options;
}

PlaybackOptionsDialog* TimelineNSViewController::showPlaybackOptions()
{
    // One dialog at a time: a call while it is open only brings it to the front. Closing deletes
    // the dialog, so this member must be null afterwards for the next call to make a new one.
    if (!m_playbackOptionsDialog) {
        const QPointer<TimelineNSViewController> self(this);
        m_playbackOptionsDialog = new PlaybackOptionsDialog(
            m_playbackOptions,
            [self](const TimelinePlayerOptions& options) {
                // The dialog reports its options through this callback, which does nothing once
                // the controller is gone.
                if (self)
                    self->setPlaybackOptions(options);
            },
            window());
        m_playbackOptionsDialog->setAttribute(Qt::WA_DeleteOnClose);
        m_playbackOptionsDialog->open();
    }
    m_playbackOptionsDialog->raise();
    m_playbackOptionsDialog->activateWindow();
    return m_playbackOptionsDialog;
}

std::shared_ptr<TimelinePlayerController> TimelineNSViewController::makeReadAloudPlayer(
    const EditingContext& ec, const std::shared_ptr<TimelinePlayerHost>& host, TimelinePlayerOptions options,
    TimelinePlayerController::StopHandler stopHandler)
{
    return TimelinePlayerController::create(ec, host, options, std::move(stopHandler));
}

// Works as a toggle: stops a running playback, starts one from the normal state, and does nothing
// in other states.
void TimelineNSViewController::readVisibleTimeline()
{
    if (const auto* playing = m_state.as<TimelineVCState::Playing>()) {
        // Holds its own reference, because stop() can call playbackStopped, which resets the state
        // and drops the reference kept there. The playing pointer must not be used after that.
        const std::shared_ptr<TimelinePlayerController> player = playing->with;
        if (player)
            player->stop();
        // Also covers a Playing state without a player, where no stop handler would reset it.
        resetToNormalState();
        return;
    }
    if (!m_state.is<TimelineVCState::Normal>())
        return;
    if (!m_playerHost)
        m_playerHost = std::make_shared<TimelineViewPlayerHost>(m_timelineView);
    const QPointer<TimelineNSViewController> self(this);
    const std::shared_ptr<TimelinePlayerController> player
        = makePlayer(*m_ec, m_playerHost, m_playbackOptions, [self] {
              if (self)
                  self->playbackStopped();
          });
    // Without a player the state has not been touched yet and stays Normal.
    if (!player)
        return;
    // Set before playback starts. If the player stopped during playVisibleRange with the state
    // still Normal, playbackStopped would return early and Playing would then be set for a player
    // that has ended.
    setState({ TimelineVCState::Playing { player } });
    player->playVisibleRange();
}

void TimelineNSViewController::playbackStopped()
{
    const auto* playing = m_state.as<TimelineVCState::Playing>();
    if (!playing)
        return;
    // Called from inside the player's own stop: the state held the last
    // reference, so the player is let go only once that call has returned.
    std::shared_ptr<TimelinePlayerController> player = playing->with;
    resetToNormalState();
    // The empty function exists only to carry the reference; the player can be released when the
    // event loop has run and destroyed it.
    QMetaObject::invokeMethod(
        this, [player = std::move(player)] {}, Qt::QueuedConnection);
}

} // namespace vellumark
