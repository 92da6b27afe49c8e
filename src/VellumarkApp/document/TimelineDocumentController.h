#pragma once

#include "VellumarkApp/document/ExampleDocuments.h"
#include "VellumarkApp/files/DocumentFileIO.h"

#include <Platform/errors/Error.h>

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace vellumark {

class CommandResponder;
class TimelineNSDocument;

// The application's document controller: it opens files (on worker
// threads, asking for passwords as often as the user keeps answering),
// makes untitled documents from the default template, opens examples as
// untitled copies, keeps the recent-documents list, reopens drafts, and
// closes documents and the application without losing changes.
class TimelineDocumentController final : public QObject {
    Q_OBJECT
public:
    using OpenCompletion = std::function<void(
        std::shared_ptr<TimelineNSDocument>, bool alreadyOpen, const std::optional<Error>&)>;

    static inline const QString recentDocumentListUpdatedNotification
        = QStringLiteral("QvRecentDocumentListUpdated");
    static inline const QString recentDocumentsKey = QStringLiteral("QvRecentDocuments");
    static constexpr int maximumRecentDocumentCount = 10;
    // The way out offered when the save made for closing a document fails.
    static inline const QString closeWithoutSavingButton = QStringLiteral("Close Without Saving");

    TimelineDocumentController();
    ~TimelineDocumentController() override;

    // The first controller made in the process, while it exists.
    static TimelineDocumentController* shared();

    // Set at the end of start-up: from then on Open shows the open panel.
    bool okToPresentOpenPanel = false;
    // The welcome window's copy of the recent list; emptied whenever the list may change.
    std::optional<QStringList> recentDocumentURLsCache;

    // The application link of every window's command chain.
    void setApplicationResponder(std::shared_ptr<CommandResponder> responder);
    // Leave the application once the last document has closed while no other
    // window of it shows (the program does; tests do not): a document closed
    // behind the welcome window never ends the program.
    void setQuitsWhenLastDocumentCloses(bool quits) { m_quitsWhenLastDocumentCloses = quits; }
    // How the application is left (QCoreApplication::quit; tests put their own in).
    void setQuitHandler(std::function<void()> quit) { m_quit = std::move(quit); }
    // Whether files opened and saved enter the recent list; an instance that
    // only serves automation keeps it as the user left it.
    void setKeepsRecentDocuments(bool keeps) { m_keepsRecentDocuments = keeps; }

    const QList<std::shared_ptr<TimelineNSDocument>>& documents() const { return m_documents; }
    std::shared_ptr<TimelineNSDocument> documentForURL(const QString& path) const;
    // Counts openings not yet finished (reading or asking for a password).
    int openingsInProgress() const { return m_openingsInProgress; }

    // The Open command: the open panel, once start-up has ended.
    void openDocumentCommand(QWidget* parent);
    // Whether an opening may ask for a file's password. Without a window to
    // ask in, a file whose key is not at hand fails with the password error.
    enum class PasswordAsking : std::uint8_t { ask, never };
    // Every opening of a file. Icon packs open no document.
    void openDocument(const QString& path, bool display, OpenCompletion completion = {},
        PasswordAsking asking = PasswordAsking::ask);
    // A new untitled document from the default template, not yet shown.
    std::shared_ptr<TimelineNSDocument> makeUntitledDocument(std::optional<Error>* error = nullptr);
    std::shared_ptr<TimelineNSDocument> openUntitledDocumentAndDisplay();
    // The example with the menu tag, as an untitled copy.
    void openExampleDocument(int menuTag);
    void openExample(const ExampleDocuments::ExampleDoc& example);
    // Drafts left by earlier runs, as edited documents: a draft of a file
    // under its file, tied to it; an untitled one under the name it had. The
    // completion learns whether any came back (a declined password keeps
    // its draft for the next start).
    void reopenDrafts(std::function<void(bool anyReopened)> finished = {});
    // The answers when a file opens in a window while a draft holds newer edits of it.
    static inline const QString restoreDraftButton = QStringLiteral("Restore the Unsaved Changes");
    static inline const QString discardDraftButton = QStringLiteral("Discard Them");

    void addDocument(const std::shared_ptr<TimelineNSDocument>& document);
    void removeDocument(const std::shared_ptr<TimelineNSDocument>& document);
    // Makes the document's window when it has none, and shows it.
    void showDocument(const std::shared_ptr<TimelineNSDocument>& document);
    // Closes unless the user cancels; changes are saved or given up first.
    void closeDocument(
        const std::shared_ptr<TimelineNSDocument>& document, std::function<void(bool closed)> completion);
    // Every document closes or is kept as a draft; the completion learns
    // whether the application may quit. Nothing closes before every document
    // has been answered for: a Cancel leaves every window as it was.
    void closeAllForQuit(std::function<void(bool mayQuit)> completion);

    // Recent documents, newest first, at most ten; examples and drafts never enter.
    QStringList recentDocumentURLs() const;
    void noteNewRecentDocumentURL(const QString& path);
    void clearRecentDocuments();
    void openRecentDocument(int index);

Q_SIGNALS:
    void documentsChanged();

private:
    struct OpenAttempt;
    void attemptOpening(const std::shared_ptr<OpenAttempt>& attempt);
    void attemptFinished(const std::shared_ptr<OpenAttempt>& attempt, DocumentReadResult& read);
    void finishOpening(const std::shared_ptr<OpenAttempt>& attempt,
        std::shared_ptr<TimelineNSDocument> document, bool alreadyOpen, const std::optional<Error>& error);
    void exampleOpened(const ExampleDocuments::ExampleDoc& example,
        const std::shared_ptr<TimelineNSDocument>& document, bool alreadyOpen,
        const std::optional<Error>& error);
    void recentListChanged();
    QString nextUntitledName();
    void noteUntitledNameInUse(const QString& name);
    // Whether an open document keeps its edits in the draft.
    bool draftIsHeld(const QString& draft) const;
    void offerDraft(const std::shared_ptr<TimelineNSDocument>& document);
    void restoreDraft(const std::shared_ptr<TimelineNSDocument>& document, const QString& draft);
    void draftRestored(const std::shared_ptr<OpenAttempt>& attempt, LoadedDocument loaded);
    void closeNextForQuit(
        QList<std::shared_ptr<TimelineNSDocument>> remaining, std::function<void(bool)> completion);
    void importCSVFile(const QString& path, QWidget* parent);
    // Shows why the save failed; true when the user closes without saving.
    static bool closeAfterFailedSave(const Error& error, QWidget* window);
    QWidget* windowOf(const std::shared_ptr<TimelineNSDocument>& document) const;

    QList<std::shared_ptr<TimelineNSDocument>> m_documents;
    std::shared_ptr<CommandResponder> m_applicationResponder;
    bool m_quitsWhenLastDocumentCloses = false;
    std::function<void()> m_quit;
    bool m_keepsRecentDocuments = true;
    int m_openingsInProgress = 0;
    int m_untitledCount = 0;
    // During a quit: the documents it has reached, whose closing waits for
    // the last answer, and those of them it has closed.
    QSet<const TimelineNSDocument*> m_heldForQuit;
    QList<std::shared_ptr<TimelineNSDocument>> m_closedForQuit;
    // Threads that read documents being opened, below the window's priority.
};

} // namespace vellumark
