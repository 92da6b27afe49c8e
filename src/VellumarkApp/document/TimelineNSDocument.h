#pragma once

#include "VellumarkApp/files/DocumentFileIO.h"
#include "VellumarkApp/password/SetPasswordDelegate.h"
#include "VellumarkApp/prompts/AppPrompts.h"
#include "VellumarkApp/window/WindowDocument.h"
#include "VellumarkCore/render/PrintInfo.h"
#include <Platform/undo/DisableableUndoManager.h>

#include <VellumarkCore/document/ChangePort.h>
#include <VellumarkCore/document/RestorableState.h>
#include <VellumarkCore/elements/DocumentChange.h>
#include <VellumarkCore/fileformat/DocumentSavingOptions.h>

#include <Platform/errors/Error.h>

#include <QObject>
#include <QString>
#include <QTimer>

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QWidget;

namespace vellumark {

class DiskChangeWatch;
struct FileVersion;
class EditingContext;
struct DocumentTemplate;
class PrintOperation;
class TimelineDocumentController;
class TimelineNSWindowController;

// One open timeline file: its editing context (document and layout), undo
// manager, password key, print settings and window; how it is read, saved,
// autosaved, reverted and protected. Main thread only, except the file work
// it hands to worker threads (DocumentFileIO.h).
class TimelineNSDocument final : public QObject,
                                 public SetPasswordDelegate,
                                 public WindowDocument,
                                 public std::enable_shared_from_this<TimelineNSDocument> {
    Q_OBJECT
public:
    enum class ChangeKind : std::uint8_t { done, undone, redone, cleared };
    enum class SaveOperation : std::uint8_t { save, saveAs, saveTo, autosaveInPlace, autosaveElsewhere };
    using SaveCompletion = std::function<void(const std::optional<Error>&)>;

    // The error of an autosave of a changed built-in example, with its two ways out.
    struct AutosavingExampleDocument {
        static inline const QString description
            = QStringLiteral("This document is a built-in example, and can't be edited.");
        static inline const QString recoverySuggestion = QStringLiteral(
            "Click Make Editable Copy to create a new, untitled copy, and\ncontinue editing. "
            "Click Undo Changes to revert your changes and\nleave the document locked.");
        static QStringList recoveryOptions()
        {
            return { QStringLiteral("Make Editable Copy"), QStringLiteral("Undo Changes") };
        }
        static Error error();
    };

    // Decides whether a colour control is being dragged now.
    using ColorDragProbe = std::function<bool()>;

    TimelineNSDocument();
    ~TimelineNSDocument() override;
    // A document as every owner shares it. Worker jobs hold it too, and the last
    // of them may let go on its worker thread: the document is then deleted on
    // the main thread, where its timers and watchers live.
    static std::shared_ptr<TimelineNSDocument> make();

    static constexpr int defaultAutosaveDelayMilliseconds = 5000;

    // Identity.
    const std::optional<QString>& fileURL() const override { return m_fileURL; }
    void setFileURL(std::optional<QString> path);
    const QString& fileType() const { return m_fileType; }
    void setFileType(QString type) { m_fileType = std::move(type); }
    // The name set for it, else the file's, else its untitled name.
    QString displayName() const override;
    void setDisplayName(std::optional<QString> name);
    void setUntitledName(QString name);

    EditingContext& ec() const { return *m_ec; }
    const std::shared_ptr<EditingContext>& editingContext() const override { return m_ec; }
    DisableableUndoManager& undoManager() override { return m_undoManager; }

    // Reading: the main thread's half, after DocumentFileIO decoded the file.
    // `path` is the file read; the type decides templates.
    // With `FirstLayout::byTheWindow` (a document about to be shown) the
    // layout is left to the window's first pass, which lays out the rows in
    // view before it draws and the rest in slices after.
    enum class FirstLayout { now, byTheWindow };
    void readFromLoaded(LoadedDocument loaded, const QString& typeName, const std::optional<QString>& path,
        FirstLayout firstLayout = FirstLayout::now);
    // The type name of a file by its extension.
    static QString typeNameForPath(const QString& path);

    // Change count: edited while not zero.
    bool isDocumentEdited() const override { return m_changeCount != 0; }
    int changeCount() const { return m_changeCount; }
    void updateChangeCount(ChangeKind kind);

    // Fields of the document.
    RestorableState restorableStateForNextSave;
    std::optional<RestorableState> lastLoadedRestorableState;
    bool shouldRestoreState = true;
    bool saveInPlainFormat() const { return m_saveInPlainFormat; }
    // Plain XML from now on, unless the document has a password; Save As
    // goes back to the archive for a document with pictures, which plain
    // XML cannot hold.
    void enableUnpackagedSaving() { m_saveInPlainFormat = true; }
    // What Save as Plain XML says to a document with a password, which is
    // never written in the clear.
    static AlertRequest plainXMLKeepsPasswordAlert(const QString& displayName);

    // Saving.
    DocumentSavingOptions savingOptions() const;
    // The container that keeps everything: the archive, encrypted when the
    // document has a password.
    DocumentContainerFormat archiveFormat() const;
    // A working copy of the live document with the options and display state.
    SaveSnapshot takeSnapshot() const;
    // Writes off the main thread, one save at a time; the completion runs on
    // the main thread. A built-in example's own file is never written.
    void saveToURL(const QString& path, SaveOperation operation, SaveCompletion completion = {});
    bool isSaving() const { return m_saving || !m_pendingSaves.empty(); }
    // The Save and Save As commands, asking where when needed. Save first
    // asks whose version stays when the file changed on disk; Save As asks
    // before it replaces a file.
    void saveDocument(QWidget* parent, SaveCompletion completion = {});
    void saveDocumentAs(QWidget* parent, SaveCompletion completion = {});
    // The question before Save As replaces a file; it says when another
    // window has the file open.
    AlertRequest replaceQuestion(const QString& path) const;
    // The autosave check: the example error for a changed built-in example.
    std::optional<Error> checkAutosavingSafety() const;
    // 0: Make Editable Copy; 1: Undo Changes (reads the example again). True when recovered.
    bool attemptExampleRecovery(int optionIndex);
    // Autosaves now when edited: in place with a file, else as a draft.
    // Autosave asks nothing: when the file cannot take the changes they are
    // kept as a draft and the window says so once, quietly.
    void autosave();
    // What autosave last said, until a save in place succeeds; empty when nothing.
    const QString& autosaveNote() const { return m_autosaveNote; }
    int autosaveDelayMilliseconds() const { return m_autosaveTimer.interval(); }
    void setAutosaveDelayMilliseconds(int milliseconds) { m_autosaveTimer.setInterval(milliseconds); }
    bool autosaveIsScheduled() const { return m_autosaveTimer.isActive(); }
    // Where this untitled document's draft is kept, once autosaved.
    const std::optional<QString>& draftPath() const { return m_draftPath; }
    void setDraftPath(std::optional<QString> path) { m_draftPath = std::move(path); }
    // Removes the draft; edits that waited in it go to the file again.
    void removeDraft();
    // The document, just read, holds the edits of a draft left by an
    // earlier run: it is edited, and with a file the edits stay in the
    // draft, never written into the file, until the person saves.
    void takeEditsFromDraft(const QString& draft);
    // The edits just taken from a draft were kept before the file's last
    // change (another program or window wrote it since): the file counts as
    // changed on disk, the window says so, and Save asks whose version stays.
    void takeFileAsNewerThanDraft();
    // The same when the file is no longer the version the draft's edits
    // were made on, as its record says.
    void takeFileVersionOfDraft(const std::optional<FileVersion>& version);
    bool editsWaitInDraft() const { return m_editsWaitInDraft; }
    // The file was changed on disk by something else (FileChangedOnDisk):
    // an unedited document reads it again (and says so when changes saved
    // from it are gone); an edited one with a window asks whether to keep
    // its version or revert; a windowless one keeps its changes in a draft
    // of their own and reads the file again. No save writes over such a
    // file until then: asked and left unsettled, autosave keeps the changes
    // as a draft, and Save asks again, offering Save As too.
    struct FileChangedOnDisk {
        static QStringList recoveryOptions(bool withSaveAs = false)
        {
            QStringList options { QStringLiteral("Keep My Version"), QStringLiteral("Revert to Saved") };
            if (withSaveAs)
                options << QStringLiteral("Save As…") << QStringLiteral("Cancel");
            return options;
        }
        static Error error(const QString& displayName, bool withSaveAs = false);
        static bool isError(const Error& error);
    };
    void fileChangedOnDisk();
    // Whether the file on disk is another version than the one this document last read or wrote.
    bool isFileChangedOnDisk() const;
    // Reads the file again when it changed on disk and the document has no
    // edits of its own, so that whatever is asked of the document next is
    // asked of what the file holds; `done` learns the reading's error, and
    // follows at once when there is nothing to read. Askings meanwhile wait
    // for the same reading, and a revert under way ends before the file is
    // looked at, so what is asked next is not taken away by that revert.
    using ReadCompletion = std::function<void(const std::optional<Error>&)>;
    void readFileIfChangedOnDisk(ReadCompletion done);
    // Writes the document as it is now to a new draft of its own, which
    // outlives the document's later saves and closing, and is opened at the
    // next start; the completion learns the draft's path, or why none could
    // be written. For changes the file cannot take.
    using DraftCompletion
        = std::function<void(const std::optional<QString>& draft, const std::optional<Error>&)>;
    void writeChangesToNewDraft(DraftCompletion completion);
    // The file is open in another instance of the program: a document
    // without a window (one an automation action opened) never writes it.
    struct FileOpenElsewhere {
        static Error error(const QString& path);
        static bool isError(const Error& error);
    };
    // Whether another instance of the program has the file open.
    static bool isFileOpenElsewhere(const QString& path);
    // Closed: other instances no longer see the file as open here.
    void letGoOfFile();
    // Revert to Saved: back to the version last opened or saved on request,
    // into the same editing context. Once autosave has written over the file
    // that version is the copy kept aside, and the file becomes it again.
    // A version that cannot be read changes nothing; the completion learns
    // the error, if any.
    void revertDocumentToSaved(std::function<void(const std::optional<Error>&)> completion = {});
    // The command: asks first; nothing is autosaved while it asks.
    void askToRevertToSaved(QWidget* parent, SaveCompletion completion);
    bool canRevertToSaved() const;
    // The copy of the version last opened or saved on request, kept aside
    // once autosave has written over the file.
    const std::optional<QString>& savedVersionCopy() const { return m_savedVersionCopy; }
    void saveAsTemplate(QWidget* parent);

    // Passwords (the sheets' delegate).
    const std::optional<DCAEncryption>& encryption() const override { return m_encryption; }
    void setPassword(const QString& password, const QString& hint) override;
    bool changePassword(const QString& oldPassword, const QString& newPassword, const QString& hint) override;
    bool removePassword(const QString& oldPassword) override;
    // The calibration of new passwords' key derivations (tests use a fast one).
    void setPasswordCalibration(DCAEncryption::Calibration calibration)
    {
        m_calibration = std::move(calibration);
    }
    void showSetPasswordSheet(QWidget* parent);
    void showChangePasswordSheet(QWidget* parent);
    // Whether the document refuses changes: a built-in example, or a file
    // whose owner may not write it (the file's lock).
    bool isLocked() const;

    // Undo registration for each change of the document.
    void registerUndo(const DocumentChange& change);
    static void setColorDragProbe(ColorDragProbe probe);
    // What follows saving a document as a template: the application shows the
    // templates browser with the new template (set at start-up); nothing when unset.
    using TemplateSavedHandler = std::function<void(const DocumentTemplate&)>;
    static void setTemplateSavedHandler(TemplateSavedHandler handler);
    static bool colorDragInProgress();
    bool alreadyRegisteredFirstUndoForColorPanelDrag() const
    {
        return m_alreadyRegisteredFirstUndoForColorPanelDrag;
    }
    bool colorPanelDragSuppressionCleanupRegistered() const
    {
        return m_colorPanelDragSuppressionCleanupRegistered;
    }

    // Printing.
    PrintInfo& printInfo() { return m_printInfo; }
    const PrintInfo& printInfo() const { return m_printInfo; }
    void storePrintSettings(RestorableState& state) const override;
    void restorePrintSettings(const RestorableState& state) override;
    void printDocument(QWidget* parent);
    // A print job over the editing context's layout with a copy of the settings.
    std::unique_ptr<PrintOperation> printOperation() const;
    // A finished job's settings become the document's; a failed or cancelled one changes nothing.
    void didPrint(bool success, const PrintOperation& operation);

    // The window, made by the document controller; the document owns it.
    TimelineNSWindowController* window() const { return m_window.get(); }
    void setWindow(std::unique_ptr<TimelineNSWindowController> window);
    // The controller that closes this document when its window asks, and
    // lists the recent documents for its menus.
    void setDocumentController(TimelineDocumentController* controller) { m_documentController = controller; }

    // What its window asks of the document.
    std::optional<RestorableState> loadedRestorableState() const override;
    std::shared_ptr<CommandTarget> makeCommandTarget(TimelineNSWindowController& window) override;
    void requestClose() override;
    QStringList recentDocumentURLs() const override;
    void observeDisplayName(QObject* context, std::function<void()> changed) override;
    // What the window keeps in the file: its display state and the print settings.
    void collectRestorableState(RestorableState& state) const;

Q_SIGNALS:
    // Name, file or edited state changed: windows update their titles.
    void displayNameChanged();
    // A save to a file the user chose ended well: the recent list learns it.
    void savedToURL(const QString& path);

private:
    struct PendingSave {
        QString path;
        SaveOperation operation;
        SaveCompletion completion;
        // Where the file's version is kept aside before this autosave writes over it.
        std::optional<QString> savedVersionCopy;
        // Writes a draft (autosave's, or a windowless document's own), which
        // is recorded and named as the window names the document.
        bool writesDraft = false;
    };

    void startNextSave();
    // What a reading of the file again is for, and so what it reads and how
    // its failure is worded.
    enum class ReadAgainPurpose : std::uint8_t {
        // The file as it is on disk now (it changed there).
        takeFileAsItIs,
        // Revert to Saved: the copy kept aside when there is one (which the
        // file then becomes again), else the file.
        revertToSavedVersion,
        // Revert to Saved in the question after a change on disk: the file's version.
        revertToFile,
    };
    // The one reading that replaces the document's contents with a version
    // on disk (the file, or the copy kept aside), into the same editing
    // context; it waits for a save under way, and holds autosave meanwhile.
    void replaceContentsFromDisk(ReadAgainPurpose purpose, SaveCompletion completion);
    // Why Revert to Saved has no version to go back to, when it has none.
    std::optional<Error> savedVersionNotKeptError() const;
    // Asks whose version stays after the file changed on disk.
    void resolveDiskChange(QWidget* parent, bool fromSave, SaveCompletion completion);
    void dropSavedVersionCopy();
    void holdAutosave();
    void releaseAutosave();
    // Watches and holds the file the document now has, and lets go of an earlier one.
    void followFile();
    // Autosave's way when the file cannot take the edits: they go to the
    // document's own draft, and the window's foot says why, once.
    void autosaveIntoDraft(const Error& why);
    // Takes the file as it is on disk now; readings asked for meanwhile
    // wait for this one rather than start another.
    void readFileAsItIsNow(ReadCompletion done);
    void noteAutosaveOnce(const QString& note);
    // `savedVersionKept`: whether the version kept aside for Revert before
    // this autosave could be written (when one was to be kept).
    void finishSave(const PendingSave& save, int changeCountAtSnapshot, const std::optional<Error>& error,
        bool savedVersionKept = false);
    void scheduleAutosave();
    void handleChange(const DocumentChange& change);
    void registerColorDragCleanup();

    std::shared_ptr<EditingContext> m_ec;
    ChangePort m_changePort;
    DisableableUndoManager m_undoManager;
    std::optional<QString> m_fileURL;
    QString m_fileType;
    std::optional<QString> m_displayName;
    QString m_untitledName = QStringLiteral("Untitled");
    std::optional<DCAEncryption> m_encryption;
    // The cache entry this document holds since it was read; a password
    // changed since does not move the hold.
    std::optional<std::array<std::uint8_t, 16>> m_heldEncryptionIdentifier;
    DCAEncryption::Calibration m_calibration = &DCAEncryption::standardCalibration;
    bool m_saveInPlainFormat = false;
    int m_changeCount = 0;
    bool m_alreadyRegisteredFirstUndoForColorPanelDrag = false;
    bool m_colorPanelDragSuppressionCleanupRegistered = false;
    QTimer m_colorDragCleanupTimer;
    QTimer m_autosaveTimer;
    std::optional<QString> m_draftPath;
    bool m_editsWaitInDraft = false;
    QString m_autosaveNote;
    std::deque<PendingSave> m_pendingSaves;
    bool m_saving = false;
    PrintInfo m_printInfo;
    std::unique_ptr<TimelineNSWindowController> m_window;
    TimelineDocumentController* m_documentController = nullptr;
    DiskChangeWatch* m_diskChangeWatch = nullptr;
    // The file held open in the registry other instances ask.
    std::optional<QString> m_heldFile;
    bool m_askingAboutDiskChange = false;
    // While readFileAsItIsNow runs: who waits for that reading.
    std::optional<std::vector<ReadCompletion>> m_fileReadWaiters;
    // Asked about a change on disk and left it unsettled (or the revert failed).
    bool m_diskChangeUnsettled = false;
    // A save of this document wrote its file since it was last read.
    bool m_wroteFileSinceRead = false;
    std::optional<QString> m_savedVersionCopy;
    // Autosave wrote over the version last opened or saved on request
    // without keeping it aside (no room in the data folder): Revert to
    // Saved has nothing to go back to, and says so.
    bool m_savedVersionNotKept = false;
    // While a revert asks or reads, nothing is autosaved.
    int m_autosaveHolds = 0;
    // replaceContentsFromDisk is under way (or waits for a save to end),
    // whatever asked for it: a revert, or taking the file as it is now.
    bool m_replacingContents = false;
    // What waits for that reading to end, run after its completion.
    std::vector<std::function<void()>> m_afterReplacingContents;
    void runAfterReplacingContents();
    std::vector<std::function<void()>> m_afterSaves;
};

} // namespace vellumark
