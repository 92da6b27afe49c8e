#pragma once

#include <VellumarkCore/document/RestorableState.h>

#include <QDateTime>
#include <QMap>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace vellumark {

class QvUserDefaultsProtocol;

// Remembers each document file's display state in the user's defaults, so
// that a document reopened after scrolling, zooming or filtering looks as it
// was left even when it was not saved since.
//
// A record lives under "state-" and the Base64 of the UTF-8 of the
// standardized file URL ("." and ".." resolved), holding the state's
// property-list entries and "_tstamp", the request time in ISO 8601 UTC.
//
// Save requests wait in memory, the newest per record. The first request of
// a burst arms one single-shot delay (120 s for the shared store) that is
// never restarted: when it ends every waiting request is written. A request
// made while the delay runs earns one more full delay after that write.
// flushNow() writes everything at once; the application calls it when it is
// hidden, deactivated or quits and when a window closes. At the store's first
// use only the 50 newest records are kept.
//
// Everything runs on the main thread. The delay is counted on a monotonic
// clock that stands still while the computer sleeps, so a suspend lengthens
// the wait.
class RestorableStateManager {
public:
    struct SaveRequest {
        QDateTime timestamp;
        RestorableState state;
        // Names the requester, for debugging only.
        QString caller;
        QUrl url;

        bool operator==(const SaveRequest&) const = default;
    };

    // A record's key and time, while purging.
    struct Entry {
        QString key;
        QDateTime timestamp;
    };

    // The clock of request times and the main-thread single-shot timer;
    // tests put in their own.
    struct Scheduling {
        std::function<QDateTime()> now;
        // Runs `work` once on the main thread after `delay`.
        std::function<void(std::chrono::milliseconds delay, std::function<void()> work)> singleShot;
    };
    static Scheduling standardScheduling();

    static constexpr int mruLimit = 50;
    static inline const QString keyPrefix = QStringLiteral("state-");
    static inline const QString timestampKey = QStringLiteral("_tstamp");
    static constexpr std::chrono::milliseconds standardSaveDelay { 120'000 };

    // The store over the standard user defaults, made on first use.
    static RestorableStateManager& shared();

    // Schedules the purge of old records as the first work after the
    // caller's.
    RestorableStateManager(QvUserDefaultsProtocol& defaults, std::chrono::milliseconds saveDelay,
        Scheduling scheduling = standardScheduling());
    ~RestorableStateManager();
    RestorableStateManager(const RestorableStateManager&) = delete;
    RestorableStateManager& operator=(const RestorableStateManager&) = delete;

    // Keeps the state as the newest request for the document's record,
    // stamped now; never touches the defaults.
    void requestSave(const RestorableState& state, const QUrl& documentURL, const QString& caller);
    // The state read from the file with the remembered record laid over it:
    // each key present and readable in the record replaces the file's value.
    // Without a record, the file's state as given (none for none).
    std::optional<RestorableState> loadState(const QUrl& documentURL,
        const std::optional<RestorableState>& fileState, const QString& caller) const;
    // Writes every waiting request now. A running delay goes on; its end
    // then finds nothing, or only what was requested since.
    void flushNow();

    // The record keys with the document URLs they name; keys that do not
    // decode are left out.
    QMap<QString, QUrl> debugListRecords() const;

    // "state-" and the Base64 of the standardized URL; none only when the URL
    // cannot be put into UTF-8.
    static std::optional<QString> recordKey(const QUrl& documentURL);

    const QMap<QString, SaveRequest>& pendingRequests() const { return m_pending; }
    bool isDelayRunning() const { return m_delayRunning; }

private:
    void writeRecord(const QString& key, const SaveRequest& request);
    void startDelay();
    void delayEnded();
    void purgeOldRecords();
    std::optional<QUrl> urlOfRecordKey(const QString& key) const;

    QvUserDefaultsProtocol& m_defaults;
    const std::chrono::milliseconds m_saveDelay;
    const Scheduling m_scheduling;
    // By record key, so that two spellings of one file make one request.
    QMap<QString, SaveRequest> m_pending;
    bool m_delayRunning = false;
    // A request came while the delay ran: one more delay follows its end.
    bool m_requestDuringDelay = false;
    // Scheduled work holds this weakly and does nothing once the store is gone.
    std::shared_ptr<bool> m_lifetime = std::make_shared<bool>(true);
};

} // namespace vellumark
