/*
 * Carries out cut, copy, paste and duplicate for selected events, images and sections.
 * performAction picks a method by selector, while availabilityForAction separately answers whether
 * a command can be offered. Copying and cutting share copyTellingWhatFailed, and a cut deletes
 * only if that succeeds. Ordinary pastes and event duplicates meet in pasteClipping, which changes
 * a copy of the document and then has the live one become it in a single step. finishPaste selects
 * what arrived, so it has to follow that commit. pasteIntoSection keeps the same order but picks a
 * section as its target.
 */
#include "VellumarkCore/editing/actions/CopyPasteDupeActions.h"

#include "VellumarkCore/editing/EditingContext.h"
#include "VellumarkCore/editing/EditingHost.h"
#include "VellumarkCore/editing/actions/CountedIntent.h"
#include "VellumarkCore/editing/actions/DeleteActions.h"
#include "VellumarkCore/editing/actions/SectionManagementActions.h"

#include <VellumarkCore/document/EntityDescriber.h>
#include <VellumarkCore/layout/Layout.h>
#include <VellumarkCore/layout/dragging/LayoutEditing.h>

#include <ReZerere/logging/Log.h>

#include <limits>

namespace vellumark {

namespace {

const QString cutSelector = QStringLiteral("cut:");
const QString copySelector = QStringLiteral("copy:");
const QString copyAsPlainTextSelector = QStringLiteral("qv_copyAsPlainText:");
const QString pasteSelector = QStringLiteral("paste:");
const QString pasteAtPointSelector = QStringLiteral("qv_pasteAtPoint:");
const QString pasteIntoSectionSelector = QStringLiteral("qv_pasteIntoSection:");
const QString duplicateEventSelector = QStringLiteral("qv_duplicateEvent:");
const QString duplicateSelectedItemSelector = QStringLiteral("qv_duplicateSelectedItem:");
// Not among handledActions: SectionManagementActions performs it, and duplicateSelectedItem passes
// it on.
const QString duplicateSectionWithContentsSelector = QStringLiteral("qv_duplicateSectionWithContents:");

const QString copyPasteErrorDomain = QStringLiteral("CopyPasteDupeActions");

QString invalidPasteText(CopyPasteDupeActions::InvalidPasteError::Case which)
{
    switch (which) {
    case CopyPasteDupeActions::InvalidPasteError::Case::onlyEventsIntoSection:
        return QStringLiteral(
            "Only events can be pasted into a section; there are no events on the clipboard");
    case CopyPasteDupeActions::InvalidPasteError::Case::noClippingAvailable:
        break;
    }
    return QStringLiteral("There are no events or images on the clipboard");
}

QList<Selection::SelectedItem> itemList(const Selection& selection)
{
    return QList<Selection::SelectedItem>(selection.selectedItems.begin(), selection.selectedItems.end());
}

// A document without sections answers false, so that its events can still be pasted; one section
// that isn't hidden is enough for false too.
bool allSectionsHidden(const TimelineDocument& document)
{
    if (document.sections().isEmpty())
        return false;
    for (const Section& section : document.sections())
        if (section.state != Section::State::hidden)
            return false;
    return true;
}

} // namespace

CopyPasteDupeActions::InvalidPasteError::InvalidPasteError(Case which)
    : Error(copyPasteErrorDomain, int(which), invalidPasteText(which))
    , which(which)
{
}

// Shares its error domain with InvalidPasteError, whose codes are its Case values, so the code
// here must stay different from those.
CopyPasteDupeActions::NoSectionsOpenError::NoSectionsOpenError()
    : Error(copyPasteErrorDomain, 100, QStringLiteral("All sections are hidden or collapsed"),
        QStringLiteral(
            "This document contains sections, but they are all either collapsed or hidden. To paste "
            "events, at least one section must be displayed normally to receive it."))
{
}

CopyPasteDupeActions::CopyPasteDupeActions(
    std::shared_ptr<EditingContext> ec, std::shared_ptr<EditingHost> host)
    : DocumentActionHandlerOf(std::move(ec), std::move(host))
    , m_clipboardManager(ClipboardManager::shared())
{
}

QList<ActionSelector> CopyPasteDupeActions::handledActions()
{
    return { cutSelector, copySelector, copyAsPlainTextSelector, pasteSelector, pasteAtPointSelector,
        pasteIntoSectionSelector, duplicateEventSelector, duplicateSelectedItemSelector };
}

// The two copy commands are the handled actions left out, since they change only the clipboard. A
// new action that edits the document has to be added to this list as well as to handledActions.
bool CopyPasteDupeActions::actionModifiesDocument(const ActionSelector& action)
{
    static const QList<ActionSelector> modifying { cutSelector, pasteSelector, pasteAtPointSelector,
        pasteIntoSectionSelector, duplicateEventSelector, duplicateSelectedItemSelector };
    return modifying.contains(action);
}

ActionAvailability CopyPasteDupeActions::availabilityForAction(const ActionSelector& action) const
{
    const auto readyIf
        = [](bool ready) { return ready ? ActionAvailability::ready : ActionAvailability::unready; };
    const Selection selection = ec()->sel();
    using Kind = ClipboardManager::PotentiallyAvailableClipping;
    // Images are attached to an event, so they count only while the selection state is
    // eventSelected; events need no such target. An empty clipboard gives no kind, which equals
    // neither.
    const auto pasteableKind = [&] {
        const std::optional<Kind> kind = m_clipboardManager.availableClipping();
        return kind == Kind::events
            || (kind == Kind::images && selection.state().which == Selection::State::Case::eventSelected);
    };
    const bool anyEventOrImage = selection.containsAnyEvent() || selection.containsAnyEmbeddedObject();
    // Invoked at a location with nothing selected, this is unready and paste at point takes over
    // when events are on the clipboard. With a selection, or without a location, the plain paste
    // is the one offered.
    if (action == pasteSelector)
        return readyIf(
            pasteableKind() && (!host()->invocationLocationInDocument() || selection.hasSelectedItems()));
    if (action == pasteAtPointSelector)
        return readyIf(m_clipboardManager.availableClipping() == Kind::events
            && host()->invocationLocationInDocument() && !selection.hasSelectedItems());
    // Hidden rather than greyed out when the document has no sections, as there is nothing it
    // could ever refer to. Images don't qualify here.
    if (action == pasteIntoSectionSelector) {
        if (ec()->doc().sections().isEmpty())
            return ActionAvailability::hidden;
        return readyIf(m_clipboardManager.availableClipping() == Kind::events);
    }
    if (action == copySelector)
        return readyIf(anyEventOrImage);
    // Unlike copying, cutting also asks for editing mode, because it removes what it copied.
    if (action == cutSelector)
        return readyIf(ec()->isEditing() && anyEventOrImage);
    if (action == copyAsPlainTextSelector)
        return readyIf(selection.containsAnyEvent());
    if (action == duplicateEventSelector)
        return readyIf(ec()->isEditing() && selection.containsAnyEvent());
    if (action == duplicateSelectedItemSelector) {
        // Events come first, and only without them is the section command asked.
        // duplicateSelectedItem tests in the same order, and the two must stay in step or a ready
        // item would do something else.
        if (isReady(availabilityForAction(duplicateEventSelector)))
            return ActionAvailability::ready;
        const auto sections = sharingContextOf<SectionManagementActions>(*this);
        return readyIf(isReady(sections->availabilityForAction(duplicateSectionWithContentsSelector)));
    }
    return ActionAvailability::ready;
}

// Availability isn't tested again here, so each method deals with a missing target itself. A
// selector that isn't listed does nothing.
void CopyPasteDupeActions::performAction(const ActionSelector& action, QObject*)
{
    if (action == cutSelector)
        cut();
    else if (action == copySelector)
        copy();
    else if (action == copyAsPlainTextSelector)
        copyAsPlainText();
    else if (action == pasteSelector)
        paste();
    else if (action == pasteAtPointSelector)
        pasteAtPoint();
    else if (action == pasteIntoSectionSelector)
        pasteIntoSection();
    else if (action == duplicateEventSelector)
        duplicateEvent();
    else if (action == duplicateSelectedItemSelector)
        duplicateSelectedItem();
}

// Null when the context's layout is of another type. Copying and pasting events stop in that case,
// while defaultPasteY goes on with the viewport.
Layout* CopyPasteDupeActions::layout() const
{
    return dynamic_cast<Layout*>(&ec()->layout());
}

// Duplicating is tested first, so isImages makes no difference then. The count picks the wording
// through countedIntent.
QString CopyPasteDupeActions::intentText(bool isDuplicate, bool isImages, qsizetype count)
{
    if (isDuplicate)
        return countedIntent(QStringLiteral("Duplicate Event"), QStringLiteral("Duplicate "), count,
            QStringLiteral(" Events"));
    if (isImages)
        return countedIntent(
            QStringLiteral("Paste Image"), QStringLiteral("Paste "), count, QStringLiteral(" Images"));
    return countedIntent(
        QStringLiteral("Paste Event"), QStringLiteral("Paste "), count, QStringLiteral(" Events"));
}

// Returns true only when the clipboard holds the whole selection, which is what lets cut() go on
// to delete. A partial copy stays on the clipboard but returns false after telling the user.
bool CopyPasteDupeActions::copyTellingWhatFailed(bool cutting)
{
    Layout* layout = this->layout();
    if (!layout)
        return false;
    const ClipboardManager::SelectionCopy copy
        = m_clipboardManager.copySelection(itemList(ec()->sel()), ec()->doc(), *layout);
    const QString verb = cutting ? QStringLiteral("cut") : QStringLiteral("copied");
    if (!copy.copied) {
        // A mixed selection copies nothing by design; anything else failed.
        if (copy.copyable)
            host()->presentAlert(QStringLiteral("The selection couldn’t be %1.").arg(verb),
                copy.leftOut.isEmpty() ? QStringLiteral("Nothing was put on the clipboard.")
                                       : copy.leftOut.description(),
                {}, nullptr);
        return false;
    }
    if (copy.leftOut.isEmpty())
        return true;
    // A cut deletes only what the clipboard holds in full: here it stays a
    // copy. A copy that only stood built-in shapes in for missing pictures
    // holds every element.
    const QString heading = cutting ? QStringLiteral("The selection was copied but not cut.")
        : copy.leftOut.images > 0
        ? QStringLiteral("Part of the selection couldn’t be copied.")
        : QStringLiteral("The selection was copied with the built-in shape in place of a missing picture.");
    host()->presentAlert(heading,
        copy.leftOut.description()
            + (cutting ? QStringLiteral(" Nothing was removed from the document.") : QString()),
        {}, nullptr);
    return false;
}

void CopyPasteDupeActions::copy()
{
    copyTellingWhatFailed(false);
}

void CopyPasteDupeActions::cut()
{
    // The order matters: deleting first would leave nothing to copy, and deleting after a partial
    // copy would lose what the clipboard lacks.
    if (copyTellingWhatFailed(true))
        sharingContextOf<DeleteActions>(*this)->deleteSelectedItems(true, false);
}

void CopyPasteDupeActions::copyAsPlainText()
{
    const RichText text = EntityDescriber(ec()->doc()).describe(ec()->sel());
    // Returning here leaves the earlier clipboard content in place instead of replacing it with an
    // empty text.
    if (text.isEmpty())
        return;
    m_clipboardManager.copyRichText(text);
}

void CopyPasteDupeActions::paste()
{
    // With a section selected, events go into a section. Images, or no clipping at all, fall
    // through to pasteClipping, which also reports an empty clipboard.
    if (ec()->sel().containsAnySection()) {
        const std::optional<Clipping> clipping = m_clipboardManager.currentClipping(ec()->doc());
        if (clipping && std::holds_alternative<EventClipping>(*clipping)) {
            pasteIntoSection();
            return;
        }
    }
    pasteClipping(std::nullopt, m_clipboardManager, false);
}

void CopyPasteDupeActions::pasteAtPoint()
{
    const std::optional<Point> point = host()->invocationLocationInDocument();
    if (!point) {
        logMessage(QStringLiteral("no invocation location to qv_pasteAtPoint"));
        return;
    }
    pasteClipping(point, m_clipboardManager, false);
}

bool CopyPasteDupeActions::paste(std::optional<Point> point)
{
    return pasteClipping(point, m_clipboardManager, false);
}

// The manager is a parameter so that duplicateEvent can supply its own clipboard. Returns true
// only after a commit; on each earlier return the live document is unchanged. The point matters
// for events alone, as images go to the selected event.
bool CopyPasteDupeActions::pasteClipping(
    std::optional<Point> point, ClipboardManager& manager, bool isDuplicate)
{
    TimelineDocument& live = ec()->doc();
    const std::optional<Clipping> clipping = manager.currentClipping(live);
    if (!clipping) {
        host()->presentError(InvalidPasteError(InvalidPasteError::Case::noClippingAvailable));
        return false;
    }
    if (const auto* images = std::get_if<ImageClipping>(&*clipping))
        return pasteImages(*images, isDuplicate);
    const EventClipping& events = std::get<EventClipping>(*clipping);
    // Tested after the image branch, because attaching an image to an event needs no open section.
    if (allSectionsHidden(live)) {
        logMessage(QStringLiteral("tried to paste with nothing open"));
        host()->presentError(NoSectionsOpenError());
        return false;
    }
    Layout* layout = this->layout();
    if (!layout)
        return false;
    const QString intent = intentText(isDuplicate, false, events.events.size());
    // Everything up to atomicallyBecome works on this copy, so giving up on the way just discards
    // it.
    TimelineDocument copy(live, false);
    qsizetype valuesLeftOut = 0;
    // A null result means the paste failed. The count of custom property values without a matching
    // property comes back through the pointer and is reported at the end.
    std::optional<DragClipping> dragged = events.paste(copy, layout->time(), &valuesLeftOut);
    if (!dragged)
        return false;
    // Has to be set before placeClipping, which reads the clipping it is given.
    dragged->policy.trackPolicy = EventInjectionTrackPolicy::pushDownOneRowToAvoidSpanOverlap;
    // Without a point the clipping keeps its own x, and only y is chosen here. With an anchor at x
    // 340 and a default y of 120 it lands at (340, 120); a given point replaces both.
    const Point at = point.value_or(Point(dragged->initialAnchorLocation.x, defaultPasteY()));
    LayoutEditing::eventDragging(*layout).placeClipping(*dragged, at, copy);
    live.atomicallyBecome(copy, intent);

    // The new selection is built from the ids in the clipping, so it relies on the pasted events
    // carrying those same ids.
    Selection::Items pasted;
    for (const Event& event : events.events)
        pasted.insert(Selection::SelectedItem::event(event.id));
    finishPaste(pasted, true);
    // Told last, when the paste is already committed: the alert informs and offers no choices.
    tellValuesLeftOut(valuesLeftOut);
    return true;
}

bool CopyPasteDupeActions::pasteImages(const ImageClipping& clipping, bool isDuplicate)
{
    // Images need exactly one event to go to; with none or several, nothing is pasted and no
    // message appears.
    const std::optional<Selection::EventID> event = ec()->sel().singleEventID();
    if (!event)
        return false;
    TimelineDocument& live = ec()->doc();
    const QString intent = intentText(isDuplicate, true, clipping.images.size());
    TimelineDocument copy(live, false);
    // The viewport's size is passed on as the space to fit. Without a viewport it stays empty and
    // attach() gets no size.
    std::optional<Size> fitting;
    if (const std::optional<Rect> viewport = host()->documentViewport())
        fitting = Size { viewport->width(), viewport->height() };
    const auto attached = clipping.attach(*event, copy, fitting);
    if (!attached)
        return false;
    live.atomicallyBecome(copy, intent);
    Selection::Items pasted;
    for (const auto& id : *attached)
        pasted.insert(Selection::SelectedItem::embeddedObject(id));
    finishPaste(pasted, true);
    return true;
}

// Does nothing for a count of zero, so callers needn't test it first. One value has its own
// sentence; 3 gives "3 custom property values have no property of their type".
void CopyPasteDupeActions::tellValuesLeftOut(qsizetype count) const
{
    if (count <= 0)
        return;
    host()->presentAlert(QStringLiteral("Part of the clipboard couldn’t be pasted."),
        count == 1
            ? QStringLiteral("One custom property value has no property of its type in this document and "
                             "was left out.")
            : QStringLiteral("%1 custom property values have no property of their type in this document "
                             "and were left out.")
                  .arg(count),
        {}, nullptr);
}

// Replaces the whole selection rather than adding to it. The ids must already be in the live
// document, so this comes after the commit.
void CopyPasteDupeActions::finishPaste(const Selection::Items& pasted, bool scrollAndFocus)
{
    Selection selection;
    selection.selectedItems = pasted;
    ec()->setSel(selection);
    // A paste into a section stops here, leaving the scroll position and the focus as they were.
    if (!scrollAndFocus)
        return;
    host()->scroll({ ScrollRequest::SelectionToVisible { selection }, std::nullopt, true, false });
    host()->focusTimelineBody();
}

// The top edge of the highest selected item, so a paste or duplicate starts level with the
// selection. With tops at 240 and 180 it gives 180. If no selected item has a position, the top of
// the viewport is used, and 0 without one.
double CopyPasteDupeActions::defaultPasteY() const
{
    std::optional<double> top;
    const auto consider = [&](double y) { top = top ? std::min(*top, y) : y; };
    if (Layout* layout = this->layout()) {
        for (const Selection::SelectedItem& item : ec()->sel().selectedItems) {
            // An item the layout has no position for is skipped and doesn't pull the result
            // towards 0.
            if (const auto id = item.eventID()) {
                if (const auto positioned = layout->positionedEvent(*id))
                    consider(positioned->timeBounds.minY());
            } else if (const auto sectionID = item.sectionID()) {
                if (const auto positioned = layout->positionedSection(*sectionID))
                    consider(positioned->top);
            } else if (const auto imageID = item.embeddedObjectID()) {
                for (const PositionedImage& positioned : layout->positionedImages)
                    if (positioned.id() == *imageID)
                        consider(positioned.rect.minY());
            }
        }
    }
    if (top)
        return *top;
    if (const std::optional<Rect> viewport = host()->documentViewport())
        return viewport->minY();
    return 0;
}

// Takes events only and puts them at the end of one section. The target is settled before the
// clipboard is read, so without a target nothing happens and no error is shown.
void CopyPasteDupeActions::pasteIntoSection()
{
    Layout* layout = this->layout();
    if (!layout)
        return;
    const Selection selection = ec()->sel();
    std::optional<Selection::SectionID> target;
    const QList<Selection::SectionID> sections = selection.selectedSectionIDs();
    // A single selected section wins over the invocation location. With none or several, the
    // innermost section at that location's y is taken, and there may be none.
    if (sections.size() == 1) {
        target = sections.first();
    } else {
        const std::optional<Point> point = host()->invocationLocationInDocument();
        if (!point)
            return;
        if (const std::optional<PositionedSection> under = layout->innermostSectionAtY(point->y))
            target = under->section.id;
    }
    if (!target)
        return;
    TimelineDocument& live = ec()->doc();
    const std::optional<Clipping> clipping = m_clipboardManager.currentClipping(live);
    const EventClipping* events = clipping ? std::get_if<EventClipping>(&*clipping) : nullptr;
    // An empty clipboard and one holding images both end up here, and the same error covers them.
    if (!events) {
        host()->presentError(InvalidPasteError(InvalidPasteError::Case::onlyEventsIntoSection));
        return;
    }
    const QString intent = intentText(false, false, events->events.size());
    TimelineDocument copy(live, false);
    qsizetype valuesLeftOut = 0;
    const std::optional<DragClipping> dragged = events->paste(copy, layout->time(), &valuesLeftOut);
    if (!dragged)
        return;
    // The section decides the place, so neither a point nor defaultPasteY is needed, and the track
    // policy is left as the paste returned it.
    LayoutEditing::eventDragging(*layout).placeClippingAtEndOfSection(*dragged, *target, copy);
    live.atomicallyBecome(copy, intent);
    Selection::Items pasted;
    for (const Event& event : events->events)
        pasted.insert(Selection::SelectedItem::event(event.id));
    finishPaste(pasted, false);
    tellValuesLeftOut(valuesLeftOut);
}

// Runs the selected events through a clipboard of its own and the ordinary paste, so the user's
// clipboard keeps its content. With no point given, the duplicates keep their x and start at the
// top of the selection, and the track policy set in pasteClipping deals with overlaps.
void CopyPasteDupeActions::duplicateEvent()
{
    Layout* layout = this->layout();
    if (!layout)
        return;
    ClipboardManager privateClipboard;
    const std::optional<Clipping> clipping
        = ClipboardManager::clippingFromSelection(itemList(ec()->sel()), ec()->doc(), *layout);
    // A selection that gives no clipping, or one of images, is left alone without a message.
    if (!clipping || !std::holds_alternative<EventClipping>(*clipping))
        return;
    privateClipboard.copyClipping(*clipping);
    pasteClipping(std::nullopt, privateClipboard, true);
}

// Events are duplicated if that command is ready; otherwise the section command gets its turn. If
// neither is ready, nothing happens.
void CopyPasteDupeActions::duplicateSelectedItem()
{
    if (isReady(availabilityForAction(duplicateEventSelector))) {
        duplicateEvent();
        return;
    }
    const auto sections = sharingContextOf<SectionManagementActions>(*this);
    if (isReady(sections->availabilityForAction(duplicateSectionWithContentsSelector)))
        sections->performAction(duplicateSectionWithContentsSelector, nullptr);
}

} // namespace vellumark
