#include "VellumarkApp/document/TimelineNSDocument.h"

#include "VellumarkApp/document/DiskChangeWatch.h"
#include "VellumarkApp/document/DocumentTemplateLibrary.h"
#include "VellumarkApp/document/DraftStore.h"
#include "VellumarkApp/document/ExampleDocuments.h"
#include "VellumarkApp/document/SavedVersionStore.h"
#include "VellumarkApp/files/DisplayName.h"
#include "VellumarkApp/files/DocumentEncryptionCache.h"
#include "VellumarkApp/panels/ProgressTracker.h"
#include "VellumarkApp/password/PasswordSheets.h"
#include "VellumarkApp/print/PrintOperation.h"
#include "VellumarkApp/prompts/AppPrompts.h"
#include "VellumarkApp/timeline/TimelineView.h"
#include "VellumarkApp/window/TimelineNSWindowController.h"

#include <VellumarkCore/document/RestorableStateKeys.h>
#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/fileformat/DocumentFileWriting.h>
#include <VellumarkCore/layout/Layout.h>
#include <VellumarkCore/module/Identifiers.h>
#include <VellumarkCore/preferences/Preferences.h>
#include <VellumarkCore/syntax/TagIndex.h>

#include <Platform/executors/MainThread.h>
#include <Platform/files/AtomicFileWriter.h>
#include <Platform/files/OpenFileRegistry.h>
#include <Platform/files/RegularFileReading.h>
#include <Platform/notifications/NotificationCenter.h>
#include <Platform/types/UniformTypeTable.h>
#include <ReZerere/logging/Log.h>

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QtConcurrent/QtConcurrentRun>

namespace vellumark {

namespace {

bool defaultColorDragProbe()
{
    if (!(QGuiApplication::mouseButtons() & Qt::LeftButton))
        return false;
    const QWidget* window = QApplication::activePopupWidget();
    if (!window)
        window = QApplication::activeWindow();
    return window
        && (qobject_cast<const QColorDialog*>(window) || window->property("vellumarkColorPicker").toBool());
}

TimelineNSDocument::ColorDragProbe& colorDragProbe()
{
    static TimelineNSDocument::ColorDragProbe probe = &defaultColorDragProbe;
    return probe;
}

constexpr int colorDragCleanupPollMilliseconds = 30;

TimelineNSDocument::TemplateSavedHandler& templateSavedHandler()
{
    static TimelineNSDocument::TemplateSavedHandler handler;
    return handler;
}

// Whether the document may have pictures, which plain XML cannot hold:
// every image it holds counts, without encoding any.
bool mayHoldPictures(const TimelineDocument& document)
{
    for (const EmbeddedObject& object : document.embeddedObjects())
        if (object.image)
            return true;
    for (const PointIcon& icon : document.theme().documentIconSet.entries)
        if (icon.shape)
            return true;
    return false;
}

AlertRequest templateWithoutPasswordQuestion(const QString& displayName)
{
    return { AlertRequest::Style::warning,
        QStringLiteral("\u201C%1\u201D has a password, but its template is saved without one.")
            .arg(displayName),
        QStringLiteral(
            "Templates are not encrypted: anyone who can open the template can read this timeline."),
        { QStringLiteral("Save as Template"), QStringLiteral("Cancel") } };
}

// Whether a save writes a draft: autosave's, or one a windowless document
// keeps of its own.
bool writesDraft(TimelineNSDocument::SaveOperation operation, const QString& path)
{
    return operation == TimelineNSDocument::SaveOperation::autosaveElsewhere || DraftStore::isDraft(path);
}

// Why autosave keeps a draft while a change on disk is unsettled, for the foot of the window.
Error diskChangeUnsettledError(const QString& displayName)
{
    return Error(QStringLiteral("app.vellumark.fileChangedOnDisk"), 1,
        QStringLiteral("The file \u201C%1\u201D has been changed by another program or window.").arg(displayName),
        QStringLiteral("Choose File \u25B8 Save to keep your version, go back to the file's, or save yours as "
                       "another file."));
}

} // namespace

Error TimelineNSDocument::FileChangedOnDisk::error(const QString& displayName, bool withSaveAs)
{
    return Error(QStringLiteral("app.vellumark.fileChangedOnDisk"), 1,
        QStringLiteral("The file \u201C%1\u201D has been changed by another program or window.").arg(displayName),
        withSaveAs ? QStringLiteral("Click Keep My Version to replace the version saved from elsewhere with this "
                                    "window's version, Revert to Saved to show the file's version and give up "
                                    "your unsaved changes, or Save As\u2026 to save this window's version as "
                                    "another file.")
                   : QStringLiteral("Click Keep My Version to replace the version saved from elsewhere with this "
                                    "window's version, or Revert to Saved to show the file's version and give "
                                    "up your unsaved changes."),
        { { QStringLiteral("NSLocalizedRecoveryOptions"), recoveryOptions(withSaveAs) } });
}

AlertRequest TimelineNSDocument::plainXMLKeepsPasswordAlert(const QString& displayName)
{
    return { AlertRequest::Style::informational,
        QStringLiteral("\u201C%1\u201D has a password, so it is still saved as an encrypted archive.")
            .arg(displayName),
        QStringLiteral("Plain XML would write the timeline in the clear, for anyone to read. To save it as "
                       "plain XML, remove its password first (File \u25B8 Change or Remove Password\u2026)."),
        { QStringLiteral("OK") } };
}

bool TimelineNSDocument::FileChangedOnDisk::isError(const Error& error)
{
    return error.domain() == u"app.vellumark.fileChangedOnDisk";
}

Error TimelineNSDocument::FileOpenElsewhere::error(const QString& path)
{
    return Error(QStringLiteral("app.vellumark.fileOpenElsewhere"), 1,
        QStringLiteral("The timeline \u201C%1\u201D is open in another Vellumark window.").arg(path),
        QStringLiteral("The changes are saved once it is closed there."));
}

bool TimelineNSDocument::FileOpenElsewhere::isError(const Error& error)
{
    return error.domain() == u"app.vellumark.fileOpenElsewhere";
}

bool TimelineNSDocument::isFileOpenElsewhere(const QString& path)
{
    return OpenFileRegistry::shared().isHeldElsewhere(path);
}

Error TimelineNSDocument::AutosavingExampleDocument::error()
{
    // The recovery options mark an error that offers its own way out.
    return Error(QStringLiteral("app.vellumark.example"), 1, description, recoverySuggestion,
        { { QStringLiteral("NSLocalizedRecoveryOptions"), recoveryOptions() } });
}

TimelineNSDocument::TimelineNSDocument()
    : m_ec(EditingContext::create(true))
    , m_changePort(QStringLiteral("NSDocument"), m_ec->doc().changeRouter())
    , m_fileType(Identifiers::documentTypeIdentifier)
{
    m_undoManager.removeAllActions();
    updateChangeCount(ChangeKind::cleared);
    // The port is this object's, so its subscription ends with it.
    m_changePort.handle<DocumentChange>([this](const DocumentChange& change) { handleChange(change); });

    m_autosaveTimer.setSingleShot(true);
    m_autosaveTimer.setInterval(defaultAutosaveDelayMilliseconds);
    // Autosave may have been turned off since the timer started.
    connect(&m_autosaveTimer, &QTimer::timeout, this, [this] {
        if (Preferences::instance().autosave())
            autosave();
    });
    m_diskChangeWatch = new DiskChangeWatch(this);
    connect(m_diskChangeWatch, &DiskChangeWatch::touched, this, [this] {
        // The document's own write, or a revert putting the saved version
        // back: taken as its version once it has finished.
        if (!isSaving() && !m_fileReadWaiters && !m_replacingContents && m_diskChangeWatch->changedOnDisk())
            fileChangedOnDisk();
    });
    m_colorDragCleanupTimer.setInterval(colorDragCleanupPollMilliseconds);
    connect(&m_colorDragCleanupTimer, &QTimer::timeout, this, [this] {
        if (colorDragInProgress())
            return;
        m_alreadyRegisteredFirstUndoForColorPanelDrag = false;
        m_colorPanelDragSuppressionCleanupRegistered = false;
        m_colorDragCleanupTimer.stop();
    });
}

std::shared_ptr<TimelineNSDocument> TimelineNSDocument::make()
{
    return std::shared_ptr<TimelineNSDocument>(new TimelineNSDocument, [](TimelineNSDocument* document) {
        if (isMainThread())
            delete document;
        else
            postToMainThread([document] { delete document; });
    });
}

TimelineNSDocument::~TimelineNSDocument()
{
    letGoOfFile();
    dropSavedVersionCopy();
    m_autosaveTimer.stop();
    m_colorDragCleanupTimer.stop();
    m_window.reset();
    if (m_heldEncryptionIdentifier)
        DocumentEncryptionCache::shared().release(*m_heldEncryptionIdentifier);
}

void TimelineNSDocument::followFile()
{
    m_diskChangeUnsettled = false;
    m_diskChangeWatch->track(m_fileURL);
    if (m_heldFile == m_fileURL)
        return;
    letGoOfFile();
    if (m_fileURL)
        OpenFileRegistry::shared().hold(*m_fileURL);
    m_heldFile = m_fileURL;
}

void TimelineNSDocument::letGoOfFile()
{
    if (m_heldFile)
        OpenFileRegistry::shared().release(*m_heldFile);
    m_heldFile.reset();
}

void TimelineNSDocument::setFileURL(std::optional<QString> path)
{
    if (path != m_fileURL)
        dropSavedVersionCopy();
    m_fileURL = std::move(path);
    followFile();
    Q_EMIT displayNameChanged();
}

QString TimelineNSDocument::displayName() const
{
    if (m_displayName)
        return *m_displayName;
    if (m_fileURL)
        return displayNameForPath(*m_fileURL);
    return m_untitledName;
}

void TimelineNSDocument::setDisplayName(std::optional<QString> name)
{
    m_displayName = std::move(name);
    Q_EMIT displayNameChanged();
}

void TimelineNSDocument::setUntitledName(QString name)
{
    m_untitledName = std::move(name);
    Q_EMIT displayNameChanged();
}

QString TimelineNSDocument::typeNameForPath(const QString& path)
{
    const UniformType* type = UniformTypeTable::shared().typeForFilenameExtension(QFileInfo(path).suffix());
    if (type && type->identifier == Identifiers::templateTypeIdentifier)
        return Identifiers::templateTypeIdentifier;
    return Identifiers::documentTypeIdentifier;
}

void TimelineNSDocument::readFromLoaded(
    LoadedDocument loaded, const QString& typeName, const std::optional<QString>& path, FirstLayout firstLayout)
{
    // Hold the new key before letting go of an earlier one: a revert reads
    // the same file, whose entry must not disappear in between.
    const std::optional<DocumentEncryptionCache::Identifier> previousHold = m_heldEncryptionIdentifier;
    m_encryption = loaded.encryption;
    m_heldEncryptionIdentifier.reset();
    if (m_encryption) {
        m_heldEncryptionIdentifier = m_encryption->parameters().fileEncryptionIdentifier;
        DocumentEncryptionCache::shared().retain(*m_heldEncryptionIdentifier);
    }
    if (previousHold)
        DocumentEncryptionCache::shared().release(*previousHold);

    EditingContext::ReloadType reloadType = EditingContext::ReloadType::regularDocument();
    RestorableState state = std::move(loaded.displayState);
    const std::optional<QString> example
        = path ? ExampleDocuments::shared().exampleBasename(*path) : std::nullopt;
    if (example) {
        reloadType = EditingContext::ReloadType::bundledExample(*example);
        m_fileURL = path;
    } else if (typeName == Identifiers::templateTypeIdentifier) {
        m_fileURL.reset();
        m_fileType = Identifiers::documentTypeIdentifier;
        reloadType = EditingContext::ReloadType::templateForNewDocument();
        state.isFromTemplate = true;
    } else {
        m_fileURL = path;
        m_fileType = typeName;
    }
    // The reading thread indexed the tags of this very document; a template
    // takes new identifiers as it is copied in, so it is indexed here.
    if (loaded.tags && reloadType.kind != EditingContext::ReloadType::Kind::templateForNewDocument)
        m_ec->tagIndex().prepareForReload(std::move(loaded.tags));
    m_ec->reload(*loaded.document, reloadType);
    // A document opening for a window lays out once, at the scale and with
    // the highlights it was kept with; the window applying them again then
    // changes nothing. A revert keeps what the open window shows.
    if (!m_window)
        m_ec->layout().applyDisplayState(state);
    lastLoadedRestorableState = std::move(state);
    if (firstLayout == FirstLayout::now || m_window)
        m_ec->layout().performLayout();
    m_undoManager.removeAllActions();
    updateChangeCount(ChangeKind::cleared);
    // What was read is the version a revert goes back to.
    dropSavedVersionCopy();
    m_wroteFileSinceRead = false;
    followFile();
    Q_EMIT displayNameChanged();
}

void TimelineNSDocument::updateChangeCount(ChangeKind kind)
{
    const bool wasEdited = isDocumentEdited();
    switch (kind) {
    case ChangeKind::done:
    case ChangeKind::redone:
        ++m_changeCount;
        break;
    case ChangeKind::undone:
        --m_changeCount;
        break;
    case ChangeKind::cleared:
        m_changeCount = 0;
        break;
    }
    if (kind == ChangeKind::cleared)
        m_autosaveTimer.stop();
    else
        scheduleAutosave();
    if (wasEdited != isDocumentEdited())
        Q_EMIT displayNameChanged();
}

void TimelineNSDocument::scheduleAutosave()
{
    if (Preferences::instance().autosave())
        m_autosaveTimer.start();
}

void TimelineNSDocument::handleChange(const DocumentChange& change)
{
    registerUndo(change);
}

void TimelineNSDocument::setTemplateSavedHandler(TemplateSavedHandler handler)
{
    templateSavedHandler() = std::move(handler);
}

void TimelineNSDocument::setColorDragProbe(ColorDragProbe probe)
{
    colorDragProbe() = probe ? std::move(probe) : ColorDragProbe(&defaultColorDragProbe);
}

bool TimelineNSDocument::colorDragInProgress()
{
    return colorDragProbe()();
}

void TimelineNSDocument::registerUndo(const DocumentChange& change)
{
    const std::optional<DocumentUndoRecord> record = change.makeUndoRecord();
    if (!record)
        return;
    // A drag in a colour control sends a theme change per mouse move: only
    // the first of a drag registers, restoring the theme from before it.
    const bool dragging = record->isThemeOnly() && colorDragInProgress();
    if (dragging && m_alreadyRegisteredFirstUndoForColorPanelDrag)
        return;
    m_undoManager.registerUndo([this, record = *record] { m_ec->doc().applyUndo(record); });
    m_alreadyRegisteredFirstUndoForColorPanelDrag = dragging;
    if (dragging && !m_colorPanelDragSuppressionCleanupRegistered)
        registerColorDragCleanup();
    m_undoManager.setActionName(record->intentOfChange);
    updateChangeCount(m_undoManager.isUndoing() ? ChangeKind::undone
            : m_undoManager.isRedoing()         ? ChangeKind::redone
                                                : ChangeKind::done);
}

void TimelineNSDocument::registerColorDragCleanup()
{
    // Runs once the button is up again, so the next drag registers afresh.
    m_colorPanelDragSuppressionCleanupRegistered = true;
    m_colorDragCleanupTimer.start();
}

DocumentContainerFormat TimelineNSDocument::archiveFormat() const
{
    return m_encryption ? DocumentContainerFormat::dcaEncrypted(*m_encryption)
                        : DocumentContainerFormat::dca();
}

DocumentSavingOptions TimelineNSDocument::savingOptions() const
{
    DocumentSavingOptions options = DocumentSavingOptions::standard();
    // A password always wins: plain XML would write the timeline in clear.
    options.containerFormat
        = m_saveInPlainFormat && !m_encryption ? DocumentContainerFormat::plainFile() : archiveFormat();
    return options;
}

SaveSnapshot TimelineNSDocument::takeSnapshot() const
{
    return { std::make_shared<TimelineDocument>(m_ec->doc(), false), restorableStateForNextSave,
        savingOptions() };
}

void TimelineNSDocument::collectRestorableState(RestorableState& state) const
{
    if (m_window) {
        m_window->collectRestorableState(state);
        return;
    }
    m_ec->saveRestorableState(state);
    storePrintSettings(state);
}

void TimelineNSDocument::saveToURL(const QString& path, SaveOperation operation, SaveCompletion completion)
{
    if (ExampleDocuments::shared().isExample(path)) {
        logMessage(QStringLiteral("not saving over the built-in example ") + path);
        if (completion)
            completion(std::nullopt);
        return;
    }
    // A draft says what it holds before it is written: the file its edits
    // belong to, or the untitled name its window showed. So does a draft of
    // its own that a windowless document keeps (writeChangesToNewDraft).
    const bool draft = writesDraft(operation, path);
    // With the version of the file its edits were made on, which a later
    // start compares with the file (another program may have written it since).
    if (draft)
        DraftStore::setRecord(path,
            { m_fileURL, m_fileURL ? QString() : displayName(), m_fileURL.has_value(),
                m_fileURL ? m_diskChangeWatch->knownVersion() : std::nullopt });
    m_pendingSaves.push_back({ path, operation, std::move(completion), std::nullopt, draft });
    if (!m_saving)
        startNextSave();
}

void TimelineNSDocument::startNextSave()
{
    if (m_pendingSaves.empty()) {
        m_saving = false;
        for (const std::function<void()>& next : std::exchange(m_afterSaves, {}))
            next();
        return;
    }
    m_saving = true;
    PendingSave save = std::move(m_pendingSaves.front());
    m_pendingSaves.pop_front();
    // Never over a version of the file that another program wrote.
    if ((save.operation == SaveOperation::save || save.operation == SaveOperation::autosaveInPlace)
        && save.path == m_fileURL && m_diskChangeWatch->changedOnDisk()) {
        logMessage(QStringLiteral("not saving over ") + save.path + QStringLiteral(", changed on disk"));
        finishSave(save, m_changeCount, FileChangedOnDisk::error(displayName()));
        startNextSave();
        return;
    }
    // A document without a window is an automation action's: it never
    // writes over a file another instance has open (drafts are its own).
    if (!m_window && save.operation != SaveOperation::autosaveElsewhere && isFileOpenElsewhere(save.path)) {
        logMessage(
            QStringLiteral("not saving over ") + save.path + QStringLiteral(", open in another instance"));
        finishSave(save, m_changeCount, FileOpenElsewhere::error(save.path));
        startNextSave();
        return;
    }

    restorableStateForNextSave = RestorableState();
    collectRestorableState(restorableStateForNextSave);
    SaveSnapshot snapshot = takeSnapshot();
    // A draft keeps everything, pictures too, whatever format the file has.
    if (save.writesDraft)
        snapshot.options.containerFormat = archiveFormat();
    const int changeCountAtSnapshot = m_changeCount;
    // The first autosave over the version last opened or saved on request
    // keeps that version aside, for Revert to Saved.
    if (save.operation == SaveOperation::autosaveInPlace && !m_savedVersionCopy && !m_savedVersionNotKept
        && QFileInfo::exists(save.path))
        save.savedVersionCopy = SavedVersionStore::newCopyPath();
    // From here on the live document is free: composing and writing use
    // only the snapshot.
    // The save's completion may close the document: the watcher is nobody's
    // child, so that it is not deleted inside its own signal, and the
    // document is kept alive until the next save has been started.
    auto* watcher = new QFutureWatcher<std::optional<Error>>;
    const QPointer<TimelineNSDocument> guard(this);
    const std::weak_ptr<TimelineNSDocument> weak = weak_from_this();
    // Set on the writing thread, read once the save has ended.
    const auto savedVersionKept = std::make_shared<bool>(false);
    connect(watcher, &QFutureWatcherBase::finished, watcher,
        [guard, weak, watcher, save, changeCountAtSnapshot, savedVersionKept] {
            const std::optional<Error> error = watcher->result();
            watcher->deleteLater();
            const std::shared_ptr<TimelineNSDocument> keepAlive = weak.lock();
            if (!guard)
                return;
            guard->finishSave(save, changeCountAtSnapshot, error, *savedVersionKept);
            if (guard)
                guard->startNextSave();
        });
    // A draft is named as its window names the document, never by its own file's name.
    const bool draft = save.writesDraft;
    watcher->setFuture(
        QtConcurrent::run([snapshot = std::move(snapshot), path = save.path, copy = save.savedVersionCopy,
                              savedVersionKept, draft, name = displayName()]() -> std::optional<Error> {
            // The data folder full: the document's own folder may still have
            // room, and the edits are safer in the file than in memory only.
            if (copy) {
                *savedVersionKept = SavedVersionStore::keepAside(path, *copy);
                if (!*savedVersionKept)
                    logError(QStringLiteral("the saved version of ") + path
                        + QStringLiteral(" could not be kept aside; autosaving over it"));
            }
            try {
                writeSnapshot(snapshot, path);
                return std::nullopt;
            } catch (const Error& error) {
                if (!draft)
                    return error;
                return Error(error.domain(), error.code(),
                    QStringLiteral("The document \u201C%1\u201D could not be saved.").arg(name),
                    error.recoverySuggestion().isEmpty() ? error.localizedDescription()
                                                         : error.recoverySuggestion(),
                    error.userInfo());
            } catch (const std::exception& error) {
                return errorFromException(error, QStringLiteral("The document could not be saved."));
            }
        }));
}

void TimelineNSDocument::finishSave(const PendingSave& save, int changeCountAtSnapshot,
    const std::optional<Error>& error, bool savedVersionKept)
{
    if (save.savedVersionCopy) {
        if (error || !savedVersionKept)
            QFile::remove(*save.savedVersionCopy);
        else
            m_savedVersionCopy = save.savedVersionCopy;
        // Written over without a copy: the version Revert goes back to is gone.
        if (!error && !savedVersionKept)
            m_savedVersionNotKept = true;
    }
    // The record was written before the draft; it goes with a draft that never was.
    if (error && save.writesDraft)
        DraftStore::forgetUnwritten(save.path);
    if (!error) {
        switch (save.operation) {
        case SaveOperation::save:
        case SaveOperation::saveAs:
        case SaveOperation::autosaveInPlace: {
            const bool newFile = m_fileURL != save.path;
            m_fileURL = save.path;
            m_fileType = Identifiers::documentTypeIdentifier;
            if (newFile)
                m_displayName.reset();
            m_changeCount -= changeCountAtSnapshot;
            if (m_changeCount == 0)
                m_autosaveTimer.stop();
            // A save on request is the version a revert goes back to.
            if (save.operation != SaveOperation::autosaveInPlace)
                dropSavedVersionCopy();
            m_wroteFileSinceRead = true;
            followFile();
            removeDraft();
            // Whatever autosave had to say is over once the file holds the changes.
            m_autosaveNote.clear();
            if (m_window)
                m_window->hideNote();
            if (save.operation != SaveOperation::autosaveInPlace)
                Q_EMIT savedToURL(save.path);
            break;
        }
        case SaveOperation::autosaveElsewhere:
            m_draftPath = save.path;
            break;
        case SaveOperation::saveTo:
            break;
        }
        if ((save.operation == SaveOperation::save || save.operation == SaveOperation::saveAs)
            && m_ec->bundledExampleBasename()) {
            m_changeCount = 0;
            m_ec->setBundledExampleBasename(std::nullopt);
            m_ec->setIsEditing(true);
        }
    }
    Q_EMIT displayNameChanged();
    if (save.completion)
        save.completion(error);
}

Error userCancelledError()
{
    return Error(Error::fileDomain(), userCancelledErrorCode, QStringLiteral("The operation was cancelled."));
}

void TimelineNSDocument::saveDocument(QWidget* parent, SaveCompletion completion)
{
    if (m_ec->bundledExampleBasename()) {
        const int choice = AppPrompts::current().runAlert(
            { AlertRequest::Style::informational, QStringLiteral("Example Document"),
                QStringLiteral(
                    "This example document is part of the Vellumark app, and you can't save changes "
                    "to it. Use Save As to save a copy elsewhere."),
                { QStringLiteral("Cancel"), QStringLiteral("Save As…") } },
            parent);
        if (choice == 1)
            saveDocumentAs(parent, std::move(completion));
        else if (completion)
            completion(userCancelledError());
        return;
    }
    if (m_fileURL) {
        if (m_window && m_diskChangeWatch->changedOnDisk()) {
            resolveDiskChange(parent ? parent : m_window.get(), true, std::move(completion));
            return;
        }
        saveToURL(*m_fileURL, SaveOperation::save, std::move(completion));
        return;
    }
    saveDocumentAs(parent, std::move(completion));
}

void TimelineNSDocument::saveDocumentAs(QWidget* parent, SaveCompletion completion)
{
    const QString folder = m_fileURL && !ExampleDocuments::shared().isExample(*m_fileURL)
        ? QFileInfo(*m_fileURL).absolutePath()
        : QDir::homePath();
    std::optional<QString> path = AppPrompts::current().chooseSavePath(
        QDir(folder).filePath(displayName() + QLatin1Char('.') + Identifiers::documentFileExtension), parent);
    // A file that is there already is replaced only when the person says so,
    // and never what is not a regular file; declining goes back to the panel.
    while (path && QFileInfo::exists(*path)) {
        if (const QString kind = kindOfNonRegularFile(*path); !kind.isEmpty())
            AppPrompts::current().runAlert(
                { AlertRequest::Style::warning,
                    QStringLiteral(
                        "The file \u201C%1\u201D couldn\u2019t be saved: it is %2, not a regular file.")
                        .arg(QFileInfo(*path).fileName(), kind),
                    QStringLiteral("Choose another name."), { QStringLiteral("OK") } },
                parent);
        else if (AppPrompts::current().runAlert(replaceQuestion(*path), parent) == 0)
            break;
        path = AppPrompts::current().chooseSavePath(*path, parent);
    }
    if (!path) {
        if (completion)
            completion(userCancelledError());
        return;
    }
    // Plain XML cannot hold pictures: Save As, the way out that the refusal
    // names, writes the archive for them and ends plain XML.
    if (m_saveInPlainFormat && mayHoldPictures(m_ec->doc()))
        m_saveInPlainFormat = false;
    saveToURL(*path, SaveOperation::saveAs, std::move(completion));
}

AlertRequest TimelineNSDocument::replaceQuestion(const QString& path) const
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    const bool ownFile = m_fileURL && QFileInfo(*m_fileURL).canonicalFilePath() == canonical;
    const bool openInAnotherWindow
        = !ownFile && (OpenFileRegistry::shared().holds(path) || isFileOpenElsewhere(path));
    return { AlertRequest::Style::warning,
        QStringLiteral("\u201C%1\u201D already exists. Do you want to replace it?")
            .arg(QFileInfo(path).fileName()),
        openInAnotherWindow
            ? QStringLiteral("It is open in another Vellumark window. Replacing it puts this timeline in its "
                             "place: what was saved from that window is no longer in the file.")
            : QStringLiteral("Replacing it overwrites its current contents."),
        { QStringLiteral("Replace"), QStringLiteral("Cancel") } };
}

std::optional<Error> TimelineNSDocument::checkAutosavingSafety() const
{
    if (m_ec->bundledExampleBasename())
        return AutosavingExampleDocument::error();
    return std::nullopt;
}

bool TimelineNSDocument::isLocked() const
{
    if (m_ec && m_ec->bundledExampleBasename())
        return true;
    if (!m_fileURL)
        return false;
    const QFileInfo file(*m_fileURL);
    // The owner's write permission rather than access(): the lock holds for every user, the superuser too.
    return file.exists() && !file.permission(QFileDevice::WriteOwner);
}

bool TimelineNSDocument::attemptExampleRecovery(int optionIndex)
{
    if (optionIndex == 0) {
        m_ec->setBundledExampleBasename(std::nullopt);
        return true;
    }
    // Undo Changes: the example as shipped, still locked.
    const std::optional<QString> basename = m_ec->bundledExampleBasename();
    const auto example = basename ? ExampleDocuments::shared().example(*basename) : std::nullopt;
    if (example) {
        DocumentReadResult read = readDocumentFile(example->url, DocumentEncryptionCache::shared());
        if (read.loaded) {
            const QString title = displayName();
            readFromLoaded(std::move(*read.loaded), Identifiers::documentTypeIdentifier, example->url);
            m_fileURL.reset();
            m_displayName = title;
            Q_EMIT displayNameChanged();
        }
    }
    return false;
}

void TimelineNSDocument::autosave()
{
    // A revert asking or reading resumes autosave when it ends.
    if (!isDocumentEdited() || m_autosaveHolds > 0)
        return;
    if (m_saving) {
        scheduleAutosave();
        return;
    }
    if (const std::optional<Error> unsafe = checkAutosavingSafety()) {
        const int choice = AppPrompts::current().presentError(*unsafe,
            m_window ? static_cast<QWidget*>(m_window.get()) : nullptr,
            AutosavingExampleDocument::recoveryOptions());
        if (!attemptExampleRecovery(choice))
            return;
    }
    // Nobody asked for this save: a failure raises no alert.
    if (m_fileURL && !m_editsWaitInDraft) {
        if (m_diskChangeWatch->changedOnDisk()) {
            // Asked already: the changes wait in a draft until Save settles it.
            if (m_window && m_diskChangeUnsettled)
                autosaveIntoDraft(diskChangeUnsettledError(displayName()));
            else
                fileChangedOnDisk();
            return;
        }
        // Its changes wait in memory, not in a draft: the automatic
        // clean-up saves them once the other instance lets go.
        if (!m_window && isFileOpenElsewhere(*m_fileURL))
            return;
        saveToURL(*m_fileURL, SaveOperation::autosaveInPlace, [this](const std::optional<Error>& error) {
            if (error)
                autosaveIntoDraft(*error);
        });
        return;
    }
    if (!m_draftPath)
        m_draftPath = DraftStore::newDraftPath();
    saveToURL(*m_draftPath, SaveOperation::autosaveElsewhere, [this](const std::optional<Error>& error) {
        if (error)
            noteAutosaveOnce(QStringLiteral("Your changes could not be autosaved. ")
                + error->localizedDescription() + QLatin1Char(' ') + error->recoverySuggestion());
    });
}

void TimelineNSDocument::saveAsTemplate(QWidget* parent)
{
    // Templates are never encrypted: the person decides before the timeline is written in the clear.
    if (m_encryption
        && AppPrompts::current().runAlert(templateWithoutPasswordQuestion(displayName()), parent) != 0)
        return;
    try {
        // The window's view, as a save stores it: its centre, scroll and magnification too.
        RestorableState view;
        collectRestorableState(view);
        const DocumentTemplate saved = DocumentTemplateLibrary::shared().saveAsNewTemplate(*m_ec, view);
        // The browser, with the new template's name ready for editing.
        if (templateSavedHandler())
            templateSavedHandler()(saved);
    } catch (const std::exception& error) {
        AppPrompts::current().presentError(
            errorFromException(error, QStringLiteral("The template could not be saved.")), parent);
    }
}

void TimelineNSDocument::setPassword(const QString& password, const QString& hint)
{
    if (m_encryption)
        return;
    m_encryption = DCAEncryption(password, hint, m_calibration);
    updateChangeCount(ChangeKind::done);
}

bool TimelineNSDocument::changePassword(
    const QString& oldPassword, const QString& newPassword, const QString& hint)
{
    if (!m_encryption || !m_encryption->matchesPassword(oldPassword))
        return false;
    m_encryption = DCAEncryption(newPassword, hint, m_calibration);
    updateChangeCount(ChangeKind::done);
    return true;
}

bool TimelineNSDocument::removePassword(const QString& oldPassword)
{
    if (!m_encryption || !m_encryption->matchesPassword(oldPassword))
        return false;
    m_encryption.reset();
    updateChangeCount(ChangeKind::done);
    return true;
}

void TimelineNSDocument::showSetPasswordSheet(QWidget* parent)
{
    if (!parent)
        return;
    auto* sheet = new SetPasswordVC(weak_from_this(), parent);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowModality(Qt::WindowModal);
    sheet->open();
}

void TimelineNSDocument::showChangePasswordSheet(QWidget* parent)
{
    if (!parent)
        return;
    auto* sheet = new ChangePasswordVC(weak_from_this(), parent);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowModality(Qt::WindowModal);
    sheet->open();
}

void TimelineNSDocument::storePrintSettings(RestorableState& state) const
{
    state.setValue(
        std::optional(m_printInfo.encodedSubset().toJSON().toUtf8()), RestorableStateKeys::printSettings);
}

void TimelineNSDocument::restorePrintSettings(const RestorableState& state)
{
    const std::optional<QByteArray> stored = state.value(RestorableStateKeys::printSettings);
    if (!stored)
        return;
    try {
        m_printInfo.applyEncodedSubset(PrintInfo::EncodedSubset::fromJSON(QString::fromUtf8(*stored)));
    } catch (const std::exception& error) {
        logError(QStringLiteral("failed to decode print settings: ") + QString::fromUtf8(error.what()));
        return;
    }
    m_printInfo.applyMarginRule();
}

std::unique_ptr<PrintOperation> TimelineNSDocument::printOperation() const
{
    const std::shared_ptr<Layout> layout = m_ec->wholeLayout();
    if (!layout)
        return nullptr;
    return std::make_unique<PrintOperation>(*layout, m_printInfo, displayName());
}

void TimelineNSDocument::didPrint(bool success, const PrintOperation& operation)
{
    // The choices made for a finished print become the document's settings.
    if (success)
        m_printInfo = operation.printInfo;
}

void TimelineNSDocument::printDocument(QWidget* parent)
{
    m_printInfo.applyMarginRule();
    const std::unique_ptr<PrintOperation> operation = printOperation();
    if (!operation)
        return;
    QPrinter printer(QPrinter::HighResolution);
    didPrint(operation->runWithPrintPanel(printer, parent), *operation);
}

void TimelineNSDocument::setWindow(std::unique_ptr<TimelineNSWindowController> window)
{
    m_window = std::move(window);
}

} // namespace vellumark
