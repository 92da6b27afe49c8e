/*
 * Gives a window its document's commands and carries the window's requests back to the document
 * and its controller. Most of the work is in makeCommandTarget, which builds a table from selector
 * names to handlers, some paired with a validator that enables or hides the menu item. Save, Save
 * As and revert finish through a completion, and two shared reporters turn its error into a prompt
 * or, for a failed Save, first into a draft. Closing and the recent documents go through the
 * document controller, and do nothing or come back empty when there is none.
 */
#include "VellumarkApp/document/TimelineNSDocument.h"

#include "VellumarkApp/commands/SelectorTarget.h"
#include "VellumarkApp/desktop/RevealInFileManager.h"
#include "VellumarkApp/document/TimelineDocumentController.h"
#include "VellumarkApp/print/PNGExportVC.h"
#include "VellumarkApp/prompts/AppPrompts.h"
#include "VellumarkApp/timeline/TimelineView.h"
#include "VellumarkApp/window/TimelineNSWindowController.h"

#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/editing/ValidatedItems.h>
#include <VellumarkCore/layout/Layout.h>

#include <QMetaObject>
#include <QPointer>

// The document's side of its window: what the window asks of it, and the
// document's own commands in the window's command chain.

namespace vellumark {

std::optional<RestorableState> TimelineNSDocument::loadedRestorableState() const
{
    return lastLoadedRestorableState;
}

void TimelineNSDocument::requestClose()
{
    if (!m_documentController)
        return;
    // The queued call owns a shared pointer to the document, so the document lives at least until
    // the controller has handled the close. This needs a document already owned by a shared_ptr,
    // as shared_from_this throws otherwise.
    QMetaObject::invokeMethod(
        m_documentController,
        [controller = QPointer<TimelineDocumentController>(m_documentController), closing = shared_from_this()] {
            if (controller)
                controller->closeDocument(closing, {});
        },
        Qt::QueuedConnection);
}

QStringList TimelineNSDocument::recentDocumentURLs() const
{
    return m_documentController ? m_documentController->recentDocumentURLs() : QStringList {};
}

void TimelineNSDocument::observeDisplayName(QObject* context, std::function<void()> changed)
{
    // The context object bounds the connection: once it is destroyed, the callback no longer runs,
    // so whatever the callback captures should live as long as the context.
    connect(this, &TimelineNSDocument::displayNameChanged, context, std::move(changed));
}

// The handlers capture the document and the window by reference, so the returned target must not
// be used after either is gone.
std::shared_ptr<CommandTarget> TimelineNSDocument::makeCommandTarget(TimelineNSWindowController& window)
{
    TimelineNSDocument& document = *this;
    auto target = std::make_shared<SelectorTarget>();
    // A save can complete after its command has returned, so the reporters hold the window weakly
    // instead of by reference.
    const QPointer<TimelineNSWindowController> guard(&window);
    const auto report = [guard](const std::optional<Error>& error) {
        if (error && !isUserCancelled(*error))
            AppPrompts::current().presentError(*error, guard);
    };
    // A failed Save keeps the edits in a draft and says so at the foot of
    // the window, as a failed autosave does; a changed file has its own question.
    const std::weak_ptr<TimelineNSDocument> weakDocument = weak_from_this();
    const auto reportSave = [weakDocument, report](const std::optional<Error>& error) {
        // A full disk during Save, with edits pending, starts a draft and then shows the error. A
        // cancelled save does neither, and a file changed on disk skips the draft but still
        // reaches report.
        if (error && !isUserCancelled(*error) && !FileChangedOnDisk::isError(*error))
            if (const std::shared_ptr<TimelineNSDocument> failed = weakDocument.lock();
                failed && failed->isDocumentEdited())
                failed->autosaveIntoDraft(*error);
        report(error);
    };
    target->add(QStringLiteral("saveDocument:"),
        { [&document, &window, reportSave](QObject*) { document.saveDocument(&window, reportSave); } });
    target->add(QStringLiteral("saveDocumentAs:"),
        { [&document, &window, report](QObject*) { document.saveDocumentAs(&window, report); } });
    // The item also stays enabled when the saved version could not be kept: askToRevertToSaved
    // then answers with the reason instead of a question.
    target->add(QStringLiteral("revertDocumentToSaved:"),
        { [&document, &window, report](QObject*) { document.askToRevertToSaved(&window, report); },
            [&document](ValidatedMenuItem&) { return document.canRevertToSaved(); } });
    // Closing destroys the window whose menu sent the command: after it has returned.
    target->add(QStringLiteral("performClose:"), { [&document](QObject*) { document.requestClose(); } });
    // Undoing changes the document as much as the edit did.
    target->add(QStringLiteral("undo:"),
        { [&document](QObject*) { document.undoManager().undo(); },
            [&document](ValidatedMenuItem&) { return document.undoManager().canUndo(); }, true });
    target->add(QStringLiteral("redo:"),
        { [&document](QObject*) { document.undoManager().redo(); },
            [&document](ValidatedMenuItem&) { return document.undoManager().canRedo(); }, true });
    const auto passwordUsable = [&document] { return !document.isLocked() && document.ec().isEditing(); };
    target->add(QStringLiteral("qv_setDocumentPassword:"),
        { [&document, &window](QObject*) { document.showSetPasswordSheet(&window); },
            [&document, passwordUsable](ValidatedMenuItem& item) {
                // The two password items are complementary, so one is hidden whenever the other
                // shows. A locked document without a password still shows this one, but disabled.
                const bool hasPassword = document.encryption().has_value();
                item.setHidden(hasPassword);
                return !hasPassword && passwordUsable();
            } });
    target->add(QStringLiteral("qv_changeOrRemoveDocumentPassword:"),
        { [&document, &window](QObject*) { document.showChangePasswordSheet(&window); },
            [&document, passwordUsable](ValidatedMenuItem& item) {
                const bool hasPassword = document.encryption().has_value();
                item.setHidden(!hasPassword);
                return hasPassword && passwordUsable();
            } });
    target->add(QStringLiteral("qv_enableUnpackagedSaving:"), { [&document, &window](QObject*) {
        // A password-protected timeline is never written in the clear: say so rather than pretend.
        if (document.encryption()) {
            // Returning after the alert leaves the saving options as they were.
            AppPrompts::current().runAlert(
                TimelineNSDocument::plainXMLKeepsPasswordAlert(document.displayName()), &window);
            return;
        }
        // Must precede the pictures check, which reads the container kind from the saving options.
        // The error is only a notice: the choice stays in force after it.
        document.enableUnpackagedSaving();
        // Nor can plain XML hold pictures: said now, in the words each save will use, not first at the save.
        if (const std::optional<Error> pictures
            = document.ec().doc().mediaStorageError(document.savingOptions().containerFormat.kind))
            AppPrompts::current().presentError(*pictures, &window);
    } });
    target->add(QStringLiteral("qv_revealInFinder:"),
        { [&document](QObject*) {
             if (const std::optional<QString> path = document.fileURL())
                 RevealInFileManager::desktop().reveal({ *path });
         },
            [&document](ValidatedMenuItem&) { return document.fileURL().has_value(); } });
    target->add(QStringLiteral("qv_saveAsTemplate:"),
        { [&document, &window](QObject*) { document.saveAsTemplate(&window); } });
    target->add(QStringLiteral("printDocument:"),
        { [&document, &window](QObject*) { document.printDocument(&window); } });
    target->add(QStringLiteral("qv_startPNGExport:"), { [&document, &window](QObject*) {
        const std::shared_ptr<Layout> layout = document.ec().wholeLayout();
        if (!layout)
            return;
        presentPNGExport(*layout, exportDocumentName(document.fileURL()),
            window.timelineView()->visibleBodyRect(), &window);
    } });
    return target;
}

} // namespace vellumark
