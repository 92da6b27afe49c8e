/*
 * Runs an automation action's body on a timeline document and answers through a completion. A call
 * is checked, queued under its file, opened, checked for locks and brought up to date before the
 * body runs; an edit that changed a document with a file is saved before the answer. The queues in
 * m_calls and the saves in m_saves together decide when the next call may start: a call holds its
 * file until it is released, and an answered save tries the queues again. Static helpers turn
 * events into references and resolve references back to ids.
 */
#include "VellumarkApp/automation/IntentHandling.h"

#include "VellumarkApp/automation/ActionSave.h"
#include "VellumarkApp/automation/DocumentAutocleanup.h"
#include "VellumarkApp/document/TimelineDocumentController.h"
#include "VellumarkApp/document/TimelineNSDocument.h"

#include <VellumarkCore/dateformat/DateValueFormatter.h>
#include <VellumarkCore/document/ChangePort.h>
#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/elements/DocumentChange.h>
#include <VellumarkCore/elements/InputError.h>
#include <VellumarkCore/module/Identifiers.h>
#include <VellumarkCore/module/VellumarkNSErrors.h>

#include <Platform/types/UniformTypeTable.h>
#include <Platform/undo/UndoManager.h>

#include <ReZerere/localization/Locale.h>
#include <ReZerere/logging/Log.h>

#include <QDir>
#include <QFileInfo>

namespace vellumark {

namespace {

// Judges by the extension alone, so the file need not exist. QFileInfo takes what follows the last
// dot: "plan.old.txt" is looked up as "txt". An extension without a known type gives false.
bool isTimelineFileName(const QString& path)
{
    const UniformTypeTable& types = UniformTypeTable::shared();
    const UniformType* type = types.typeForFilenameExtension(QFileInfo(path).suffix());
    return type && types.conforms(type->identifier, Identifiers::documentTypeIdentifier);
}

// Rethrows the stored exception to sort it by type. The clauses are tried from the top, so
// std::exception has to stay last: placed earlier, it would catch failures derived from it and
// answer what() instead of their own text.
ShortcutResponse responseForException(const std::exception_ptr& thrown)
{
    try {
        std::rethrow_exception(thrown);
    } catch (const IntentFailure& failure) {
        return ShortcutResponse::errorWithMessage(failure.text());
    } catch (const InputError& error) {
        return ShortcutResponse::errorWithMessage(error.errorDescription());
    } catch (const Error& error) {
        return ShortcutResponse::errorWithMessage(error.localizedDescription());
    } catch (const std::exception& error) {
        return ShortcutResponse::errorWithMessage(QString::fromStdString(error.what()));
    }
}

// An undo group open while it lives.
class UndoGroup {
public:
    // Keeps a reference only, so the manager must outlive the group. The destructor ends the group
    // on a throw as well as on a return, which keeps begin and end paired.
    explicit UndoGroup(UndoManager& manager)
        : m_manager(manager)
    {
        m_manager.beginUndoGrouping();
    }
    ~UndoGroup() { m_manager.endUndoGrouping(); }
    // A copy would end the same group twice.
    UndoGroup(const UndoGroup&) = delete;
    UndoGroup& operator=(const UndoGroup&) = delete;

private:
    UndoManager& m_manager;
};

} // namespace

// Without a default label a compiler can point out a newly added error that has no text here. A
// value matching no case gives an empty string.
QString IntentHandling::documentErrorText(DocumentError error)
{
    switch (error) {
    case DocumentError::missingInputFile:
        return QStringLiteral("No input file specified");
    case DocumentError::invalidFileFormat:
        return QStringLiteral("The specified file is not a Vellumark file");
    case DocumentError::timelineHasNoSections:
        return QStringLiteral("This timeline does not use sections");
    case DocumentError::failedToCreate:
        return QStringLiteral("Could not apply the requested edit to the document; this is an unexpected error, "
                              "and you may need to restart Vellumark or manually check the document's contents");
    case DocumentError::documentReadOnly:
        return QStringLiteral(
            "This timeline is locked: its file is not writable, or it is a built-in example. Make "
            "the file writable by changing its permissions, or open it and save a copy with "
            "File > Save As\u2026");
    }
    return {};
}

QString IntentHandling::passwordWithoutWindowText(const QString& path)
{
    return QStringLiteral(
        "The timeline \u201C%1\u201D is password-protected, and this program has no window to ask for its "
        "password: open it in Vellumark first")
        .arg(path);
}

QString IntentHandling::openElsewhereText(const QString& path)
{
    return QStringLiteral(
        "The timeline \u201C%1\u201D is open in another Vellumark window, so the action left it "
        "unchanged; close it there, or run the action there.")
        .arg(path);
}

IntentHandling::IntentHandling(TimelineDocumentController& controller, DocumentAutocleanup& autocleanup)
    : m_controller(controller)
    , m_autocleanup(autocleanup)
    , m_isLocked([](const TimelineNSDocument& document) { return document.isLocked(); })
    , m_saves(controller)
{
    // A reading call waits for the saves before it, and an editing one for
    // a closing document to be gone.
    m_saves.setAnsweredHandler([this] {
        // keys() is a copy: startCalls erases entries that have become idle, which would upset a
        // loop over m_calls itself.
        for (const QString& file : m_calls.keys())
            startCalls(file);
    });
}

// Wraps a synchronous body so that it runs as the last step of Finish. That puts its edits inside
// the undo group runBody opens, and an exception from it becomes an error response.
void IntentHandling::withDocument(
    const std::optional<QString>& file, bool forEditing, Body body, Completion completion) const
{
    withDocumentAsync(
        file, forEditing,
        [body = std::move(body)](const std::shared_ptr<TimelineNSDocument>& document, const Finish& finish) {
            // Finish runs the step before it returns, so capturing by reference holds.
            finish([&] { return body(document); });
        },
        std::move(completion));
}

// The checks answer at once and queue nothing. A call that passes them may run before this returns
// or wait behind others, so the body must not refer to locals of the caller.
void IntentHandling::withDocumentAsync(
    const std::optional<QString>& file, bool forEditing, AsyncBody body, Completion completion) const
{
    // A relative path gets the same answer as a missing one.
    if (!file || file->isEmpty() || !QDir::isAbsolutePath(*file)) {
        completion(ShortcutResponse::errorWithMessage(documentErrorText(DocumentError::missingInputFile)));
        return;
    }
    const QString path = QDir::cleanPath(*file);
    if (!isTimelineFileName(path)) {
        completion(ShortcutResponse::errorWithMessage(documentErrorText(DocumentError::invalidFileFormat)));
        return;
    }
    // One call at a time per file: a call reads what the one before it
    // saved, and none works on a document another call is closing.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    // The canonical path is empty for a file that does not exist, and the cleaned path then serves
    // as the key. For an existing file links are resolved, so a link and its target share one
    // queue.
    const QString key = canonical.isEmpty() ? path : canonical;
    m_calls[key].waiting.push_back({ path, forEditing,
        [this, path, forEditing, body = std::move(body), completion = std::move(completion)](
            const std::function<void()>& release) mutable {
            // The completion answers first and releases after, so the next call starts once this
            // one has answered. Release is also passed on by itself, because an edit being saved
            // gives up the file before its answer.
            openAndRun(
                path, forEditing, std::move(body),
                [completion, release](const ShortcutResponse& response) {
                    completion(response);
                    release();
                },
                release);
        } });
    startCalls(key);
}

// A document that is not open has nothing to wait for. With an open one, an edit waits only while
// it is closing and may start during a save, while a read waits for the save to end.
bool IntentHandling::mayStart(const PendingCall& call) const
{
    const std::shared_ptr<TimelineNSDocument> document = m_controller.documentForURL(call.path);
    if (!document)
        return true;
    return call.forEditing ? !m_saves.isClosing(*document) : !m_saves.isSaving(*document);
}

// Starts calls from the front of the file's queue until one keeps the file, one may not start yet
// or none is left. Three calls that answer at once make three rounds of the loop: each release
// clears held, finds starting set and comes back here.
void IntentHandling::startCalls(const QString& file) const
{
    const auto calls = m_calls.find(file);
    // Started here already, further up: that loop goes on once this returns,
    // so that a run of calls does not nest one in the other.
    if (calls == m_calls.end() || calls->starting)
        return;
    calls->starting = true;
    while (true) {
        // Looked up anew each round, since the call started before may have queued calls for other
        // files, and an insertion can leave an old reference dangling.
        FileCalls& waiting = m_calls[file];
        if (waiting.held || waiting.waiting.empty() || !mayStart(waiting.waiting.front()))
            break;
        PendingCall call = std::move(waiting.waiting.front());
        waiting.waiting.pop_front();
        // Set before the start: a call that releases at once clears it again, and setting it
        // afterwards would block the queue.
        waiting.held = true;
        auto done = std::make_shared<bool>(false);
        // Only the first release counts. A saved edit releases twice, and by the second time
        // another call may hold the file; clearing held then would let a third run beside it.
        call.start([this, file, done] {
            if (std::exchange(*done, true))
                return;
            released(file);
        });
    }
    // An entry stays while a call holds it or others wait, since released has to find it. An idle
    // one is dropped so that the map does not grow with every file used.
    const auto ended = m_calls.find(file);
    ended->starting = false;
    if (!ended->held && ended->waiting.empty())
        m_calls.erase(ended);
}

// Called from within the loop of startCalls, this just clears held, as the nested startCalls
// returns at once. Called later, when an open or a save has ended, it starts the next call itself.
void IntentHandling::released(const QString& file) const
{
    const auto calls = m_calls.find(file);
    if (calls == m_calls.end())
        return;
    calls->held = false;
    startCalls(file);
}

// Goes through the refusals in order: an open error, no timeline, locked, open elsewhere,
// unreadable on disk. Each answers through the completion, which also releases the file, and
// returns before the body is reached. Where there is a document, it is first registered with the
// autocleanup.
void IntentHandling::openAndRun(const QString& path, bool forEditing, AsyncBody body, Completion completion,
    const std::function<void()>& release) const
{
    bool accessStarted = false;
    if (m_controller.documentForURL(path)) {
        logMessage(QStringLiteral("already open: ") + path);
    } else {
        // No sandbox: access to the file needs no start, and none to stop.
        accessStarted = true;
        logMessage(QStringLiteral("did start secure access: true"));
    }
    const IntentHandling* const self = this;
    m_controller.openDocument(
        path, false,
        [self, path, forEditing, accessStarted, body = std::move(body), completion = std::move(completion),
            release](
            const std::shared_ptr<TimelineNSDocument>& document, bool, const std::optional<Error>& error) {
            if (error) {
                if (accessStarted)
                    logMessage(QStringLiteral("stop secure access after error"));
                // The special text needs both: this program never asks for passwords, and the
                // error carries encryption parameters. Other errors keep their own description.
                const bool unasked
                    = !self->m_asksForPasswords && VellumarkNSErrors::encryptionParameters(*error);
                completion(ShortcutResponse::errorWithMessage(
                    unasked ? passwordWithoutWindowText(path) : error->localizedDescription()));
                return;
            }
            if (!document) {
                if (accessStarted)
                    logMessage(QStringLiteral("stop secure access on non-timeline"));
                completion(ShortcutResponse::errorWithMessage(documentErrorText(DocumentError::invalidFileFormat)));
                return;
            }
            // The lock matters to edits alone; a locked document can still be read.
            if (forEditing && self->m_isLocked(*document)) {
                self->m_autocleanup.registerDocument(document, false);
                completion(ShortcutResponse::errorWithMessage(documentErrorText(DocumentError::documentReadOnly)));
                return;
            }
            // A document in a window here is the person's, whose saves
            // go ahead wherever else the file is open.
            if (forEditing && !document->window() && document->fileURL()
                && TimelineNSDocument::isFileOpenElsewhere(*document->fileURL())) {
                logMessage(QStringLiteral("open in another instance, not edited: ") + *document->fileURL());
                self->m_autocleanup.registerDocument(document, false);
                completion(ShortcutResponse::errorWithMessage(openElsewhereText(*document->fileURL())));
                return;
            }
            // A document that was already open may be older than its file. Without this step an
            // edit could start from stale contents.
            document->readFileIfChangedOnDisk([self, document, forEditing, body, completion, release](
                                                   const std::optional<Error>& readError) {
                if (readError) {
                    self->m_autocleanup.registerDocument(document, false);
                    completion(ShortcutResponse::errorWithMessage(readError->localizedDescription()));
                    return;
                }
                self->runBody(document, forEditing, body, completion, release);
            });
        },
        m_asksForPasswords ? TimelineDocumentController::PasswordAsking::ask
                           : TimelineDocumentController::PasswordAsking::never);
}

// Gives the body a Finish to call when its work is ready, now or later. The port listens for
// changes from before the body starts, and its flag tells whether there is anything to save.
// Finish holds the document, the port and the flags, which keeps them alive for an asynchronous
// body.
void IntentHandling::runBody(const std::shared_ptr<TimelineNSDocument>& document, bool forEditing,
    const AsyncBody& body, Completion completion, const std::function<void()>& release) const
{
    auto modified = std::make_shared<bool>(false);
    auto port = std::make_shared<ChangePort>(
        QStringLiteral("Shortcuts action"), document->ec().doc().changeRouter());
    port->handle<DocumentChange>([modified](const DocumentChange&) { *modified = true; });
    auto finished = std::make_shared<bool>(false);
    const IntentHandling* const self = this;
    const Finish finish = [self, forEditing, document, completion, release, port, modified, finished](
                              const std::function<ShortcutResponse()>& lastStep) {
        // A body that calls finish and then throws gets here again through the catch below; the
        // first outcome stands.
        if (*finished)
            return;
        *finished = true;
        ShortcutResponse response;
        try {
            // Each call its own undo step, also when several run in one
            // turn of the event loop (those that waited for a save).
            const UndoGroup step(document->undoManager());
            // The undo group ends with this try block, before the document is registered or saved.
            response = lastStep();
        } catch (...) {
            self->m_autocleanup.registerDocument(document, false);
            completion(responseForException(std::current_exception()));
            return;
        }
        // Nothing to save, or no file to save to. The flag passed on is true in one case here: an
        // edit changed a document without a file.
        if (!(*modified && forEditing) || !document->fileURL()) {
            self->m_autocleanup.registerDocument(document, *modified && forEditing);
            completion(response);
            return;
        }
        // Answered once the file holds the change, or with why it does not;
        // the next call on the file may edit meanwhile, for the next save.
        self->m_saves.saveChange(
            document, [self, document, completion, port, response](const ActionSaveOutcome& outcome) {
                // The document may have been closed while the save ran, and is then not
                // registered.
                if (self->m_controller.documents().contains(document))
                    self->m_autocleanup.registerDocument(document, outcome.changesOnlyInMemory);
                // A failed save replaces the body's response, so no success is reported for a
                // change the file does not hold.
                completion(outcome.failure ? ShortcutResponse::errorWithMessage(*outcome.failure) : response);
            });
        // A waiting edit may start now; a waiting read is held back by mayStart as long as the
        // save goes on.
        release();
    };
    try {
        body(document, finish);
    } catch (...) {
        const std::exception_ptr thrown = std::current_exception();
        // Sent through finish so that it is answered, and the file released, as for a throw in the
        // last step.
        finish([thrown]() -> ShortcutResponse { std::rethrow_exception(thrown); });
    }
}

// The first event's origin file picks the document for the whole list. An empty list is answered
// without opening anything, and an empty origin file leads to the missing-file error.
void IntentHandling::withShortcutEvents(const QList<ShortcutEvent>& events, bool forEditing, EventsBody body,
    std::function<ShortcutResponse()> ifEventsEmpty, Completion completion) const
{
    if (events.isEmpty()) {
        completion(ifEventsEmpty());
        return;
    }
    const QString& originFile = events.first().originFile;
    withDocument(originFile.isEmpty() ? std::nullopt : std::optional<QString>(originFile), forEditing,
        [events, body = std::move(body)](const std::shared_ptr<TimelineNSDocument>& document) {
            QStringList notFound;
            // notFound is filled while the body's ids are resolved, so it can be read once the
            // body has returned.
            ShortcutResponse response = body(document, resolveShortcutEvents(*document, events, &notFound));
            // The events missing are passed over, and the answer says which they were.
            if (response.code == 4 && !notFound.isEmpty())
                response.addMessage(eventsNotFoundText(notFound, events.size()));
            return response;
        },
        std::move(completion));
}

QString IntentHandling::eventsNotFoundText(const QStringList& notFound, qsizetype listed)
{
    // With 12 missing of 20 listed, the text names the first 10 and ends with "and 2 more"; with
    // exactly 10 missing it names them all and adds nothing.
    constexpr qsizetype named = 10;
    // The identifiers are put in last, so a percent sign in one is not taken for a place marker by
    // a later arg.
    QString text = QStringLiteral("The document has no event for %1 of the %2 listed identifiers, which were passed "
                                  "over: %3")
                       .arg(notFound.size())
                       .arg(listed)
                       .arg(notFound.mid(0, named).join(QStringLiteral(", ")));
    if (notFound.size() > named)
        text += QStringLiteral(" and %1 more").arg(notFound.size() - named);
    return text;
}

// Events with an empty identifier are dropped before resolving. The others are checked against the
// events the document has now, not those it had when the references were made.
QList<DocumentElementID<Event>> IntentHandling::resolveShortcutEvents(
    const TimelineNSDocument& document, const QList<ShortcutEvent>& events, QStringList* notFound)
{
    QStringList identifiers;
    for (const ShortcutEvent& event : events) {
        if (!event.identifier.isEmpty())
            identifiers.append(event.identifier);
    }
    const TimelineDocument& doc = document.ec().doc();
    return resolveShortcutEventIdentifiers(document.fileURL().value_or(QString()), identifiers,
        [&doc](const DocumentElementID<Event>& id) { return doc.events().contains(id); }, notFound);
}

namespace {

// The event's document date formatter: ICU formatters are costly to make.
DateValueFormatter shortcutEventDateFormatter(const TimelineNSDocument& document)
{
    return DateValueFormatter(document.ec().doc().timeContext(), Locale::current(),
        DateValueFormatSpec::Components::yearMonthDay(), false, false, false, false);
}

// The caller passes the formatter in, so that a whole list can share one.
ShortcutEvent shortcutEvent(
    const Event& event, const TimelineNSDocument& document, const DateValueFormatter& formatter)
{
    ShortcutEvent reference;
    reference.identifier = shortcutEventIdentifier(document.fileURL().value_or(QString()), event.id);
    reference.displayString = event.title.string();
    reference.subtitle = formatter.rangeString(DateRange::range(event.date, event.end));
    // Empty for a document without a file; withShortcutEvents refuses a list that starts with such
    // a reference.
    reference.originFile = document.fileURL().value_or(QString());
    return reference;
}

} // namespace

ShortcutEvent IntentHandling::makeShortcutEvent(const Event& event, const TimelineNSDocument& document)
{
    return shortcutEvent(event, document, shortcutEventDateFormatter(document));
}

QList<ShortcutEvent> IntentHandling::makeShortcutEvents(const QList<Event>& events, const TimelineNSDocument& document)
{
    const DateValueFormatter formatter = shortcutEventDateFormatter(document);
    QList<ShortcutEvent> references;
    references.reserve(events.size());
    for (const Event& event : events)
        references.append(shortcutEvent(event, document, formatter));
    return references;
}

// Works out once what depends on the document alone, the path, name, type and identifier prefix,
// and adds only the id, title and dates per event.
AutomationEventStructList IntentHandling::makeAutomationEvents(
    const QList<Event>& events, const TimelineNSDocument& document)
{
    const DateValueFormatter formatter = shortcutEventDateFormatter(document);
    const QString filePath = document.fileURL().value_or(QString());
    // An event with the raw id "A1" gets the document's URL text followed by "#A1".
    const QString identifierPrefix = shortcutDocumentURLText(filePath) + u'#';
    const QString fileName = filePath.isEmpty() ? QString() : QFileInfo(filePath).fileName();
    const QString fileType = filePath.isEmpty() ? QString() : Identifiers::documentTypeIdentifier;
    AutomationEventStructList references;
    references.reserve(events.size());
    for (const Event& event : events) {
        references.append({ identifierPrefix + event.id.rawValue(), event.title.string(),
            formatter.rangeString(DateRange::range(event.date, event.end)), 0, filePath, fileName, fileType });
    }
    return references;
}

// A document without a file gives an empty map, so a caller that needs the path checks for the
// file first.
QVariantMap IntentHandling::documentFileValue(const TimelineNSDocument& document)
{
    if (!document.fileURL())
        return {};
    return { { QStringLiteral("path"), *document.fileURL() },
        { QStringLiteral("name"), QFileInfo(*document.fileURL()).fileName() },
        { QStringLiteral("type"), document.fileType() } };
}

// Takes the first document of the timeline type in the controller's order. If that one has no file
// the search ends with code 101, even when a later timeline has one; code 100 means that no
// timeline was found.
ShortcutResponse getTopmostOpenTimeline(const TimelineDocumentController& controller)
{
    for (const std::shared_ptr<TimelineNSDocument>& document : controller.documents()) {
        if (document->fileType() != Identifiers::documentTypeIdentifier)
            continue;
        if (!document->fileURL()) {
            return ShortcutResponse::failureWithMessage(
                101, QStringLiteral("The topmost timeline document has no file yet: save it first"));
        }
        return { 4, { { QStringLiteral("document"), IntentHandling::documentFileValue(*document) } } };
    }
    return ShortcutResponse::failureWithMessage(100, QStringLiteral("No timeline document is open"));
}

} // namespace vellumark
