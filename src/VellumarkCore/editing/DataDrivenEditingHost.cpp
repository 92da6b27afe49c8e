/*
 * Stands in for a window by recording requests in public fields and answering prompts from preset
 * ones. Callbacks run before the prompt returns, so a caller can read the outcome straight after
 * the call. Alert and rename answers stay set for later prompts, while a template choice is used
 * up.
 */
#include "VellumarkCore/editing/DataDrivenEditingHost.h"

namespace vellumark {

void DataDrivenEditingHost::zoom(double magnification, bool animated)
{
    currentZoomValue = magnification;
    lastZoomAnimated = animated;
}

void DataDrivenEditingHost::presentAlert(const QString& message,
    const std::optional<QString>& informativeText, const QList<AlertChoice>& choices,
    const std::function<void()>& onCancel)
{
    lastAlertMessage = message;
    lastAlertInformativeText = informativeText;
    lastAlertChoices.clear();
    for (const AlertChoice& choice : choices)
        lastAlertChoices.append(choice.title);
    ++alertCount;
    // Of two choices with the same title the first is taken; a preset title that matches none
    // falls through to onCancel.
    if (applyChoiceInNextAlert) {
        for (const AlertChoice& choice : choices) {
            if (choice.title == *applyChoiceInNextAlert) {
                if (choice.action)
                    choice.action();
                return;
            }
        }
    }
    if (onCancel)
        onCancel();
}

void DataDrivenEditingHost::promptForNewName(
    const QString& title, const QString&, const RenameCheck& check, const Renamer& rename)
{
    lastRenamePromptTitle = title;
    // Cleared before the early return, so that an earlier prompt's results are not taken for this
    // one's.
    lastRenameCheck.reset();
    lastRenameAccepted.reset();
    if (!nextRenameAnswer)
        return;
    lastRenameCheck = check(*nextRenameAnswer);
    if (lastRenameCheck->first)
        lastRenameAccepted = rename(*nextRenameAnswer);
}

void DataDrivenEditingHost::chooseDocumentTemplate(
    const QString&, const std::function<void(const DocumentTemplate&)>& completion)
{
    if (!nextTemplateToUse)
        return;
    // Used once: take it out before the completion can ask again.
    const DocumentTemplate chosen = *std::exchange(nextTemplateToUse, std::nullopt);
    completion(chosen);
}

} // namespace vellumark
