#pragma once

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
    // answers, and a save that fails answers why (ActionSave.h).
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

private:
    void openAndRun(const QString& path, bool forEditing, AsyncBody body, Completion completion) const;
    void runBody(const std::shared_ptr<TimelineNSDocument>& document, bool forEditing, const AsyncBody& body,
        Completion completion) const;
    // Starts the call at once when no other call on the file is under way, else after those.
    void enqueueCall(const QString& file, std::function<void()> start) const;
    void startNextCall(const QString& file) const;

    TimelineDocumentController& m_controller;
    DocumentAutocleanup& m_autocleanup;
    LockProbe m_isLocked;
    bool m_asksForPasswords = true;
    // By file: the call under way first, then those waiting for it.
    mutable QHash<QString, std::deque<std::function<void()>>> m_calls;
};

// The first timeline document of the controller's list: 4 with its file,
// 100 without any, 101 when the first has no file yet.
ShortcutResponse getTopmostOpenTimeline(const TimelineDocumentController& controller);

} // namespace vellumark
