#pragma once

#include <Platform/errors/Error.h>

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

namespace vellumark {

class TimelineDocumentController;
class TimelineNSDocument;

// Documents used by automation actions without a window are closed five
// seconds after their last use, so that a run of actions keeps a document
// open. An action's own change is saved before it answers (ActionSave.h);
// a document registered as needing a save (changed by other means, or with
// changes nothing else could hold) is saved one second after its last use,
// and a failed save is tried again a second later, the document kept open
// until then. Main thread only.
class DocumentAutocleanup final : public QObject {
    Q_OBJECT
public:
    struct PendingCleanup {
        std::weak_ptr<TimelineNSDocument> doc;
        QString url;
        QString type;
        bool needsSave = false;
        qint64 lastTouched = 0;
    };
    using Clock = std::function<qint64()>;
    using Saver = std::function<void(TimelineNSDocument&, const QString& url,
        std::function<void(const std::optional<Error>&)> completion)>;

    static constexpr qint64 saveAgeMilliseconds = 1000;
    static constexpr qint64 closeAgeMilliseconds = 5000;
    static constexpr int tickMilliseconds = 500;

    explicit DocumentAutocleanup(TimelineDocumentController& controller);
    ~DocumentAutocleanup() override;

    // Monotonic milliseconds; tests put their own clock in.
    void setClock(Clock clock) { m_clock = std::move(clock); }
    // Saves the document to the URL (the document's own save by default).
    void setSaver(Saver saver) { m_saver = std::move(saver); }

    // Records that an action has just used the document; the first
    // registration starts the half-second timer, which then runs for good.
    void registerDocument(const std::shared_ptr<TimelineNSDocument>& document, bool needsSave);
    // One tick: the save pass, then the close pass.
    void timerFired();

    const QHash<QString, PendingCleanup>& pendingCleanups() const { return m_pendingCleanups; }
    bool isTimerRunning() const { return m_timer.isActive(); }

private:
    void saveCompleted(const std::optional<Error>& error, const PendingCleanup& record);

    TimelineDocumentController& m_controller;
    QTimer m_timer;
    Clock m_clock;
    Saver m_saver;
    QHash<QString, PendingCleanup> m_pendingCleanups;
    // The files whose save waits until another instance lets go of them.
    QSet<QString> m_waitingForOtherInstance;
};

} // namespace vellumark
