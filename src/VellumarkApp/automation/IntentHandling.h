#pragma once

#include "VellumarkApp/automation/ActionSave.h"

#include <VellumarkCore/automation/ShortcutEventReference.h>
#include <VellumarkCore/automation/ShortcutResponse.h>
#include <VellumarkCore/elements/DocumentElementID.h>

#include <Platform/automation/AutomationBus.h>

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace vellumark {

class DocumentAutocleanup;
class TimelineDocumentController;
class TimelineNSDocument;
struct Event;

// A failure of an action, carrying the text its answer shows.
class IntentFailure : public std::runtime_error {
public:
    explicit IntentFailure(const QString& text)
        : std::runtime_error(text.toStdString())
        , m_text(text)
    {
    }
    const QString& text() const { return m_text; }

private:
    QString m_text;
};

// The road every automation action on a timeline file takes: the document
// is found among the open ones or opened without a window, checked, handed
// to the action's body, and then left to the automatic save and close.
// Main thread only.
class IntentHandling {
public:
    enum class DocumentError { missingInputFile, invalidFileFormat, timelineHasNoSections, failedToCreate, documentReadOnly };
    static QString documentErrorText(DocumentError error);
    static IntentFailure failure(DocumentError error) { return IntentFailure(documentErrorText(error)); }
    // Why an editing action left a file alone that another instance of the program has open.
    static QString openElsewhereText(const QString& path);
    // Why an action left a password-protected file alone in a program that cannot ask for its password.
    static QString passwordWithoutWindowText(const QString& path);

    using Completion = std::function<void(const ShortcutResponse&)>;
    // Answers the action's response (success or one of its own codes), or
    // throws: IntentFailure and other exceptions answer code 100 with their text.
    using Body = std::function<ShortcutResponse(const std::shared_ptr<TimelineNSDocument>&)>;
    using EventsBody = std::function<ShortcutResponse(
        const std::shared_ptr<TimelineNSDocument>&, const QList<DocumentElementID<Event>>&)>;
    using LockProbe = std::function<bool(const TimelineNSDocument&)>;
    // A body that answers later: it hands `finish` (on the main thread, once)
    // the last step, which answers or throws as a Body does.
    using Finish = std::function<void(const std::function<ShortcutResponse()>& lastStep)>;
    using AsyncBody = std::function<void(const std::shared_ptr<TimelineNSDocument>&, Finish finish)>;

    IntentHandling(TimelineDocumentController& controller, DocumentAutocleanup& autocleanup);

    TimelineDocumentController& controller() const { return m_controller; }
    DocumentAutocleanup& autocleanup() const { return m_autocleanup; }
    // Whether a document refuses editing actions (the document's own lock by default).
    void setLockProbe(LockProbe probe) { m_isLocked = std::move(probe); }
    // Whether opening a file may ask for its password: not in a program
    // without a display, where nobody would see the question.
    void setAsksForPasswords(bool asks) { m_asksForPasswords = asks; }

    // Runs the body on the document of the file (an absolute path). The
    // completion is called exactly once, after the document has been
    // registered for clean-up. Actions on one file run one after another.
    // A document that changed on disk with no edits of its own reads the
    // file again first. An editing action on a file another instance of the
    // program has open runs no body: its save would write over that
    // instance's file. A change an editing action made is saved before it
    // answers, and a save that fails answers why (ActionSave.h); the next
    // editing action on the file runs while that save is under way, and
    // its change waits for the next save, but a reading action waits until
    // the changes before it are saved, so that it reads what the file holds.
    void withDocument(
        const std::optional<QString>& file, bool forEditing, Body body, Completion completion) const;
    // The same with a body that may hand work to other threads and answer
    // later; the document stays open and unregistered until it does.
    void withDocumentAsync(
        const std::optional<QString>& file, bool forEditing, AsyncBody body, Completion completion) const;
    // Runs the body on the document of the first event's file with the
    // events of that document the list names; an empty list answers
    // `ifEventsEmpty` without looking at any document.
    void withShortcutEvents(const QList<ShortcutEvent>& events, bool forEditing, EventsBody body,
        std::function<ShortcutResponse()> ifEventsEmpty, Completion completion) const;

    // The events of the document that the references name, in order, with
    // repeats; the identifiers naming none go to `notFound`, each once.
    static QList<DocumentElementID<Event>> resolveShortcutEvents(const TimelineNSDocument& document,
        const QList<ShortcutEvent>& events, QStringList* notFound = nullptr);
    // What a successful answer says of the listed identifiers the document lacks.
    static QString eventsNotFoundText(const QStringList& notFound, qsizetype listed);
    static ShortcutEvent makeShortcutEvent(const Event& event, const TimelineNSDocument& document);
    // The references of many events, with one date formatter for all of them.
    static QList<ShortcutEvent> makeShortcutEvents(const QList<Event>& events, const TimelineNSDocument& document);
    // The same references typed as the bus carries them, for long answers:
    // the document's file texts are made once and shared by all of them.
    static AutomationEventStructList makeAutomationEvents(
        const QList<Event>& events, const TimelineNSDocument& document);
    // The document's file as a file value ("path", "name", "type"); empty without a file.
    static QVariantMap documentFileValue(const TimelineNSDocument& document);

    // The saves of the editing actions' changes.
    const ActionSaves& saves() const { return m_saves; }

private:
    // A call waiting for the file; `start` is handed what lets the next
    // call on the file start.
    struct PendingCall {
        QString path;
        bool forEditing = false;
        std::function<void(const std::function<void()>& release)> start;
    };
    struct FileCalls {
        std::deque<PendingCall> waiting;
        // A call holds the file: from its start until it has answered, or
        // until its change waits for a save.
        bool held = false;
        bool starting = false;
    };

    void openAndRun(const QString& path, bool forEditing, AsyncBody body, Completion completion,
        const std::function<void()>& release) const;
    void runBody(const std::shared_ptr<TimelineNSDocument>& document, bool forEditing, const AsyncBody& body,
        Completion completion, const std::function<void()>& release) const;
    // Starts the calls on the file that may start, in turn.
    void startCalls(const QString& file) const;
    bool mayStart(const PendingCall& call) const;
    void released(const QString& file) const;

    TimelineDocumentController& m_controller;
    DocumentAutocleanup& m_autocleanup;
    LockProbe m_isLocked;
    bool m_asksForPasswords = true;
    mutable ActionSaves m_saves;
    // By file: the calls waiting for it, and whether one holds it.
    mutable QHash<QString, FileCalls> m_calls;
};

// The first timeline document of the controller's list: 4 with its file,
// 100 without any, 101 when the first has no file yet.
ShortcutResponse getTopmostOpenTimeline(const TimelineDocumentController& controller);

} // namespace vellumark
