#pragma once

#include <VellumarkCore/document/RestorableState.h>

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QObject;

namespace vellumark {

class CommandTarget;
class DisableableUndoManager;
class EditingContext;
class TimelineNSWindowController;

// What a document window asks of its document. The document, which makes
// and owns its window, implements it, so the window never depends on the
// document's own class.
class WindowDocument {
public:
    virtual ~WindowDocument() = default;

    virtual const std::shared_ptr<EditingContext>& editingContext() const = 0;
    virtual DisableableUndoManager& undoManager() = 0;
    virtual QString displayName() const = 0;
    virtual bool isDocumentEdited() const = 0;
    virtual const std::optional<QString>& fileURL() const = 0;
    // The display state read with the file, which the window applies first.
    virtual std::optional<RestorableState> loadedRestorableState() const = 0;
    virtual void storePrintSettings(RestorableState& state) const = 0;
    virtual void restorePrintSettings(const RestorableState& state) = 0;
    // The document's own commands for the window's command chain: saving,
    // reverting, closing, undo, passwords, printing, export.
    virtual std::shared_ptr<CommandTarget> makeCommandTarget(TimelineNSWindowController& window) = 0;
    // Closes the document as the user asked (it may ask to save first); later,
    // never from inside the caller.
    virtual void requestClose() = 0;
    virtual QStringList recentDocumentURLs() const = 0;
    // Calls `changed` whenever the display name changes, while `context` lives.
    virtual void observeDisplayName(QObject* context, std::function<void()> changed) = 0;
};

} // namespace vellumark
