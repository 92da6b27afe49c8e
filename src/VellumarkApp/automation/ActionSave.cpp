#include "VellumarkApp/automation/ActionSave.h"

#include "VellumarkApp/automation/IntentHandling.h"
#include "VellumarkApp/document/TimelineDocumentController.h"
#include "VellumarkApp/document/TimelineNSDocument.h"

#include <ReZerere/logging/Log.h>

namespace vellumark {

namespace {

// The reason in an error: a save's description says what failed and its
// suggestion the system's reason; a suggestion that names a dialog's
// buttons is no reason.
QString reasonOf(const Error& error)
{
    const bool offersButtons = error.userInfo().contains(QStringLiteral("NSLocalizedRecoveryOptions"));
    if (error.recoverySuggestion().isEmpty() || offersButtons)
        return error.localizedDescription();
    return error.recoverySuggestion();
}

} // namespace

QString actionSaveFailureText(const QString& path, const Error& error)
{
    QString text
        = QStringLiteral("The timeline \u201C%1\u201D could not be saved: %2").arg(path, reasonOf(error));
    // Ended as a sentence, as what follows it begins one.
    if (!text.endsWith(u'.') && !text.endsWith(u'!') && !text.endsWith(u'?'))
        text += u'.';
    return text;
}

void saveActionChange(TimelineDocumentController& controller,
    const std::shared_ptr<TimelineNSDocument>& document, std::function<void(const ActionSaveOutcome&)> done)
{
    const QString path = *document->fileURL();
    document->saveToURL(path, TimelineNSDocument::SaveOperation::save,
        [controller = &controller, document, path, done = std::move(done)](
            const std::optional<Error>& error) {
            if (!error) {
                done({});
                return;
            }
            logError(QStringLiteral("automation: ") + path + QStringLiteral(" not saved: ")
                + error->localizedDescription() + u' ' + error->recoverySuggestion());
            // The person's window shows the change as unsaved, and the
            // person decides what becomes of it.
            if (document->window()) {
                done({ actionSaveFailureText(path, *error), false });
                return;
            }
            // Opened by another instance since the action began: the change
            // goes with the document, which the next action opens afresh.
            if (TimelineNSDocument::FileOpenElsewhere::isError(*error)) {
                controller->removeDocument(document);
                done({ IntentHandling::openElsewhereText(path), false });
                return;
            }
            const QString failure = actionSaveFailureText(path, *error);
            document->keepChangesInNewDraft([controller, document, failure, done](
                                                const std::optional<QString>& draft,
                                                const std::optional<Error>& draftError) {
                if (!draft) {
                    done({ failure
                            + QStringLiteral(
                                " The changes could not be kept in a draft either (%1): they stay "
                                "open in this Vellumark program, which saves them once it can.")
                                  .arg(draftError ? reasonOf(*draftError) : QString()),
                        true });
                    return;
                }
                logMessage(QStringLiteral("automation: the changes to ")
                    + document->fileURL().value_or(QString()) + QStringLiteral(" are kept in the draft ")
                    + *draft);
                controller->removeDocument(document);
                done({ failure
                        + QStringLiteral(" The file is unchanged, and the changes are kept in a draft, which "
                                         "Vellumark opens at its next start: ")
                        + *draft,
                    false });
            });
        });
}

} // namespace vellumark
