/*
 * Applies links, fonts and underlining to the selection. Link commands rewrite whole titles in a
 * copy of the document and hand it over as one named edit. Font commands first ask
 * fontChangeTarget whether a focused text view or the editing context is to change, both when the
 * panel is opened and again when it reports a font.
 */
#include "VellumarkApp/window/TimelineNSViewController.h"

#include "VellumarkApp/sheets/BasicSheetVC.h"
#include "VellumarkApp/sheets/HyperlinkInput.h"
#include "VellumarkApp/sheets/SheetPresentation.h"
#include "VellumarkApp/textviews/FontPanel.h"
#include "VellumarkApp/textviews/QvNSTextView.h"
#include "VellumarkApp/window/InputBarViewController.h"
#include "VellumarkApp/window/TimelineNSWindowController.h"

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/editing/SelectionFontAccumulator.h>
#include <VellumarkCore/editing/actions/CharacterStyleAction.h>

#include <ReZerere/localization/StringsBundle.h>

#include <QFontDialog>
#include <QLineEdit>
#include <QSet>
#include <QUrl>

namespace vellumark {

void TimelineNSViewController::addLinkToSelection()
{
    // The one destination all selected titles share, if they share one.
    QSet<QUrl> urls;
    const Selection selection = m_ec->sel();
    const TimelineDocument& doc = m_ec->doc();
    for (const Selection::EventID& id : selection.selectedEventIDs()) {
        if (const std::optional<Event> event = doc.events().lookup(id))
            urls.unite(event->title.allHyperlinkTargets());
    }
    for (const Selection::SectionID& id : selection.selectedSectionIDs()) {
        if (const std::optional<Section> section = doc.sections().lookup(id))
            urls.unite(section->title.allHyperlinkTargets());
    }
    // Titles without a link add nothing to the set. Two titles with the same target prefill the
    // sheet with it; two different targets, or none, leave it empty.
    const std::optional<QUrl> initial = urls.size() == 1 ? std::optional<QUrl>(*urls.begin()) : std::nullopt;
    const QPointer<TimelineNSViewController> self(this);
    // The sheet may answer after the controller is gone, so the answer holds a guarded pointer.
    auto answer = [self](const std::optional<QUrl>& url) {
        if (self)
            self->applyLinkToSelection(url);
    };
    // A presenter that has been set replaces the sheet altogether and receives the same starting
    // value and answer.
    if (linkSheetPresenter) {
        linkSheetPresenter(initial, answer);
        return;
    }
    presentSheet(new BasicSheetVC(std::make_unique<HyperlinkInput>(answer, initial)), window());
}

namespace {

// One edit over the whole titles of the selected events and sections,
// committed under the intent even when nothing changed.
void setLinkOnSelectedTitles(EditingContext& ec, const std::optional<QUrl>& url, const QString& intent)
{
    TimelineDocument& live = ec.doc();
    TimelineDocument copy(live, false);
    const Selection selection = ec.sel();
    {
        // The inner scope ends the mutation before the copy is handed to the live document.
        const TimelineDocument::Mutation mutation(copy);
        for (const Selection::EventID& id : selection.selectedEventIDs()) {
            // Ids in the selection that the document does not contain are skipped.
            if (copy.events().contains(id))
                mutation.updateEvent(id, [&](Event& event) { event.title.setLink(url); });
        }
        for (const Selection::SectionID& id : selection.selectedSectionIDs()) {
            if (copy.sections().contains(id))
                mutation.updateSection(id, [&](Section& section) { section.title.setLink(url); });
        }
    }
    live.atomicallyBecome(copy, intent);
}

} // namespace

void TimelineNSViewController::applyLinkToSelection(const std::optional<QUrl>& url)
{
    // The selection is read now, not when the sheet opened. An empty url clears the links, just as
    // removeLinkFromSelection does, but under this intent.
    setLinkOnSelectedTitles(*m_ec, url, localizedMainString(QStringLiteral("Add Link")));
}

void TimelineNSViewController::removeLinkFromSelection()
{
    setLinkOnSelectedTitles(*m_ec, std::nullopt, localizedMainString(QStringLiteral("Remove Link")));
}

FontChanging& TimelineNSViewController::fontChangeTarget() const
{
    if (auto* windowController = qobject_cast<TimelineNSWindowController*>(window())) {
        QvNSTextView* view = QvNSTextView::focusedTextView(windowController);
        // A focused text view counts only if it has a font selection owner; otherwise the window
        // controller's editing context is the target.
        if (view && view->qv_fontSelectionOwner())
            return *view;
        return windowController->editingContext();
    }
    return *m_ec;
}

void TimelineNSViewController::changeFont(QObject* sender)
{
    FontPanel& panel = FontPanel::shared();
    // Only the shared panel may act as sender, because the new font is worked out by that panel's
    // convertFont.
    if (!m_ec->isEditing() || sender != &panel)
        return;
    fontChangeTarget().applyFontChange(localizedMainString(QStringLiteral("Change Font")),
        [&panel](const Font& font) { return panel.convertFont(font); });
}

void TimelineNSViewController::underline(QObject* sender)
{
    Q_UNUSED(sender);
    CharacterStyleAction(m_ec, host()).toggleUnderlineOfSelection();
}

void TimelineNSViewController::orderFrontFontPanel()
{
    SelectionFontAccumulator fonts;
    // Collects the fonts in use so that the panel can open on the first of them.
    fontChangeTarget().computeFontSelection(fonts);
    const QPointer<TimelineNSViewController> self(this);
    FontPanel::shared().orderFront(window(), fonts.firstFont, [self](QObject* sender) {
        if (self)
            self->changeFont(sender);
    });
}

} // namespace vellumark
