#include "VellumarkApp/automation/ActionSave.h"

#include "VellumarkApp/automation/IntentHandling.h"
#include "VellumarkApp/document/TimelineDocumentController.h"
#include "VellumarkApp/document/TimelineNSDocument.h"

#include <ReZerere/logging/Log.h>

#include <algorithm>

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

// The answer of a call whose change was made in a document closed after
// an earlier change to it could not be saved: in no file and no draft.
QString letGoText(const TimelineNSDocument& document)
{
    return QStringLiteral(
        "The timeline \u201C%1\u201D could not be saved: an earlier change to it could not be "
        "saved either, and it was closed while this action ran, without this action's change. "
        "Run the action again.")
        .arg(document.fileURL().value_or(QString()));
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

ActionSaves::ActionSaves(TimelineDocumentController& controller)
    : m_controller(controller)
{
}

bool ActionSaves::isSaving(const TimelineNSDocument& document) const
{
    return m_saves.contains(&document);
}

bool ActionSaves::isClosing(const TimelineNSDocument& document) const
{
    const auto saves = m_saves.constFind(&document);
    return saves != m_saves.cend() && saves->closing;
}

bool ActionSaves::wasLetGo(const TimelineNSDocument& document)
{
    std::erase_if(m_letGo, [](const std::weak_ptr<TimelineNSDocument>& letGo) { return letGo.expired(); });
    return std::any_of(
        m_letGo.cbegin(), m_letGo.cend(), [&document](const std::weak_ptr<TimelineNSDocument>& letGo) {
            return letGo.lock().get() == &document;
        });
}

void ActionSaves::saveChange(const std::shared_ptr<TimelineNSDocument>& document, Done done)
{
    // A body that ran on after an earlier failure closed its document (one
    // that hands its work to other threads): saving now would write what
    // those answers said the file does not hold.
    if (wasLetGo(*document)) {
        done({ letGoText(*document), false });
        return;
    }
    const auto saves = m_saves.find(document.get());
    if (saves != m_saves.end()) {
        saves->next.push_back(std::move(done));
        return;
    }
    DocumentSaves& started = m_saves[document.get()];
    started.document = document;
    std::vector<Done> answers;
    answers.push_back(std::move(done));
    startSave(started, std::move(answers));
}

void ActionSaves::startSave(DocumentSaves& saves, std::vector<Done> answers)
{
    saves.running = std::move(answers);
    const QString path = *saves.document->fileURL();
    const TimelineNSDocument* const key = saves.document.get();
    saves.document->saveToURL(path, TimelineNSDocument::SaveOperation::save,
        [this, key, path](const std::optional<Error>& error) { saveEnded(key, path, error); });
}

void ActionSaves::answer(const std::vector<Done>& answers, const ActionSaveOutcome& outcome)
{
    for (const Done& done : answers)
        done(outcome);
    if (m_answered)
        m_answered();
}

void ActionSaves::saveEnded(
    const TimelineNSDocument* key, const QString& path, const std::optional<Error>& error)
{
    const auto saves = m_saves.find(key);
    if (saves == m_saves.end())
        return;
    const std::shared_ptr<TimelineNSDocument> document = saves->document;
    if (error) {
        logError(QStringLiteral("automation: ") + path + QStringLiteral(" not saved: ")
            + error->localizedDescription() + u' ' + error->recoverySuggestion());
    }
    // Saved, or the person's window shows the changes as unsaved and the
    // person decides what becomes of them: the changes made meanwhile go
    // on to their own save.
    if (!error || document->window()) {
        const std::vector<Done> answered = std::move(saves->running);
        if (saves->next.empty())
            m_saves.erase(saves);
        else
            startSave(*saves, std::exchange(saves->next, {}));
        answer(answered,
            { error ? std::optional<QString>(actionSaveFailureText(path, *error)) : std::nullopt, false });
        return;
    }
    // The document closes, with the changes of both saves in it.
    std::vector<Done> answered = std::move(saves->running);
    for (Done& done : saves->next)
        answered.push_back(std::move(done));
    saves->next.clear();
    // Opened by another instance since the actions began: the changes go
    // with the document, which the next action opens afresh.
    if (TimelineNSDocument::FileOpenElsewhere::isError(*error)) {
        m_saves.erase(saves);
        m_letGo.push_back(document);
        m_controller.removeDocument(document);
        answer(answered, { IntentHandling::openElsewhereText(path), false });
        return;
    }
    saves->running = std::move(answered);
    saves->closing = true;
    keepInDraft(key, actionSaveFailureText(path, *error));
}

void ActionSaves::keepInDraft(const TimelineNSDocument* key, const QString& failure)
{
    const std::shared_ptr<TimelineNSDocument> document = m_saves.value(key).document;
    document->writeChangesToNewDraft([this, key, failure](const std::optional<QString>& draft,
                                        const std::optional<Error>& draftError) {
        const auto saves = m_saves.find(key);
        if (saves == m_saves.end())
            return;
        const std::shared_ptr<TimelineNSDocument> document = saves->document;
        std::vector<Done> answered = std::move(saves->running);
        // Changes of calls that were under way when the save failed, made
        // after the draft was taken.
        std::vector<Done> later = std::move(saves->next);
        m_saves.erase(saves);
        if (!draft) {
            for (Done& done : later)
                answered.push_back(std::move(done));
            answer(answered,
                { failure
                        + QStringLiteral(" The changes could not be kept in a draft either (%1): they stay "
                                         "open in this Vellumark program, which saves them once it can.")
                              .arg(draftError ? reasonOf(*draftError) : QString()),
                    true });
            return;
        }
        logMessage(QStringLiteral("automation: the changes to ") + document->fileURL().value_or(QString())
            + QStringLiteral(" are kept in the draft ") + *draft);
        m_letGo.push_back(document);
        m_controller.removeDocument(document);
        for (const Done& done : later)
            done({ letGoText(*document), false });
        answer(answered,
            { failure
                    + QStringLiteral(" The file is unchanged, and the changes are kept in a draft, which "
                                     "Vellumark opens at its next start: ")
                    + *draft,
                false });
    });
}

} // namespace vellumark
