#pragma once

#include <Platform/errors/Error.h>

#include <QHash>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vellumark {

class TimelineDocumentController;
class TimelineNSDocument;

// What became of an action's change when its document was saved.
struct ActionSaveOutcome {
    // Why the file does not hold the change; none when it does.
    std::optional<QString> failure;
    // The document still holds changes that neither the file nor a draft
    // holds: the automatic clean-up keeps trying to save them.
    bool changesOnlyInMemory = false;
};

// Saves the changes editing actions make, before they answer: an answer of
// success means that the file holds the change. One save at a time per
// document: the changes made while it runs wait for the next one, which
// covers all of them, so that calls sent together pay one save rather than
// one each. When a save fails, a document with a window keeps the changes,
// shown as unsaved; one without a window keeps nothing in memory that the
// file lacks: changes refused because another instance of the program
// opened the file are dropped, any others are kept in one draft, and the
// document closes, so that the next action reads the file as it is. Every
// change the failed save or the one waiting would have covered is answered
// with that failure; a change a call still makes in such a document once
// its draft is taken (a body that worked on other threads) is in no file
// and no draft, and its answer says to run the call again. Main thread only.
class ActionSaves {
public:
    using Done = std::function<void(const ActionSaveOutcome&)>;

    explicit ActionSaves(TimelineDocumentController& controller);

    // Answers `done` once a save holding the document as it is now has ended.
    void saveChange(const std::shared_ptr<TimelineNSDocument>& document, Done done);
    // Whether a save of the document's changes is under way or waiting.
    bool isSaving(const TimelineNSDocument& document) const;
    // Whether the document is being let go after a failed save.
    bool isClosing(const TimelineNSDocument& document) const;
    // Called after the answers of a save have been given.
    void setAnsweredHandler(std::function<void()> handler) { m_answered = std::move(handler); }

private:
    struct DocumentSaves {
        std::shared_ptr<TimelineNSDocument> document;
        // The answers of the save under way, and of the one after it.
        std::vector<Done> running;
        std::vector<Done> next;
        bool closing = false;
    };

    void startSave(DocumentSaves& saves, std::vector<Done> answers);
    void saveEnded(const TimelineNSDocument* key, const QString& path, const std::optional<Error>& error);
    void keepInDraft(const TimelineNSDocument* key, const QString& failure);
    void answer(const std::vector<Done>& answers, const ActionSaveOutcome& outcome);
    bool wasLetGo(const TimelineNSDocument& document);

    TimelineDocumentController& m_controller;
    QHash<const TimelineNSDocument*, DocumentSaves> m_saves;
    // The documents closed after a failed save: a change an action still
    // makes in one is in no file and no draft.
    std::vector<std::weak_ptr<TimelineNSDocument>> m_letGo;
    std::function<void()> m_answered;
};

// The answer of an action whose change could not be saved: the file and
// the reason the save gave.
QString actionSaveFailureText(const QString& path, const Error& error);

} // namespace vellumark
