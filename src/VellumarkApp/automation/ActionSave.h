#pragma once

#include <Platform/errors/Error.h>

#include <QString>

#include <functional>
#include <memory>
#include <optional>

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

// Saves the document an editing action has just changed, before the action
// answers: an answer of success means that the file holds the change. When
// the save fails, a document with a window keeps the change, shown as
// unsaved; one without a window keeps nothing in memory that the file
// lacks: a change refused because another instance of the program opened
// the file is dropped, any other is kept in a draft of its own, and the
// document closes, so that the next action reads the file as it is.
void saveActionChange(TimelineDocumentController& controller,
    const std::shared_ptr<TimelineNSDocument>& document, std::function<void(const ActionSaveOutcome&)> done);

// The answer of an action whose change could not be saved: the file and
// the reason the save gave.
QString actionSaveFailureText(const QString& path, const Error& error);

} // namespace vellumark
