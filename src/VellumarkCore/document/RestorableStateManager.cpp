/*
 * Keeps each document's display state in the user defaults, as one record per document URL. Save
 * requests gather in m_pending and are written together when a delay ends or flushNow is called;
 * loading decodes the stored record over the state that came with the file. Each record carries
 * the time of its request, by which a purge, scheduled at construction, drops the oldest beyond
 * mruLimit.
 */
#include "VellumarkCore/document/RestorableStateManager.h"

#include "VellumarkCore/document/RestorableStateCodecs.h"

#include <Platform/defaults/UserDefaults.h>

#include <ReZerere/logging/Log.h>

#include <QCoreApplication>
#include <QStringDecoder>
#include <QTimer>

#include <algorithm>

namespace vellumark {

namespace {

// Stands in for a missing or unreadable timestamp; year 1 sorts behind real save times, so such
// records are purged first.
QDateTime distantPast()
{
    return QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC);
}

} // namespace

RestorableStateManager::Scheduling RestorableStateManager::standardScheduling()
{
    return Scheduling {
        [] { return QDateTime::currentDateTimeUtc(); },
        [](std::chrono::milliseconds delay, std::function<void()> work) {
            // The application object lives on the main thread, so the work
            // runs there whoever arms the timer.
            if (QCoreApplication* app = QCoreApplication::instance())
                QTimer::singleShot(delay, Qt::CoarseTimer, app, std::move(work));
            else
                QTimer::singleShot(delay, Qt::CoarseTimer, std::move(work));
        },
    };
}

RestorableStateManager& RestorableStateManager::shared()
{
    static RestorableStateManager store(UserDefaults::standard(), standardSaveDelay);
    return store;
}

RestorableStateManager::RestorableStateManager(
    QvUserDefaultsProtocol& defaults, std::chrono::milliseconds saveDelay, Scheduling scheduling)
    : m_defaults(defaults)
    , m_saveDelay(saveDelay)
    , m_scheduling(std::move(scheduling))
{
    // After the current work, so that the first window's lookup, made in
    // that work, still sees the records as they were.
    std::weak_ptr<bool> alive = m_lifetime;
    // The timer can fire after this object is gone; the weak pointer then fails to lock and the
    // members are left untouched.
    m_scheduling.singleShot(std::chrono::milliseconds(0), [this, alive] {
        if (alive.lock())
            purgeOldRecords();
    });
}

RestorableStateManager::~RestorableStateManager() = default;

// Dot segments are resolved first, so "/a/./b" and "/a/b" share a record. Base64 keeps the key
// reversible, which urlOfRecordKey relies on.
std::optional<QString> RestorableStateManager::recordKey(const QUrl& documentURL)
{
    const QString absolute = documentURL.adjusted(QUrl::NormalizePathSegments).toString(QUrl::FullyEncoded);
    QStringEncoder encoder(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    const QByteArray bytes = encoder.encode(absolute);
    if (encoder.hasError()) {
        logSNO(QStringLiteral("I was told this was impossible"));
        return std::nullopt;
    }
    return keyPrefix + strictBase64Text(bytes);
}

void RestorableStateManager::requestSave(
    const RestorableState& state, const QUrl& documentURL, const QString& caller)
{
    const std::optional<QString> key = recordKey(documentURL);
    if (!key)
        return;
    // A later request for the same document replaces the earlier one, so only the newest state is
    // written. The timestamp is that of the request, not of the write.
    m_pending.insert(*key, SaveRequest { m_scheduling.now(), state, caller, documentURL });
    if (m_delayRunning)
        m_requestDuringDelay = true;
    else
        startDelay();
}

// The delay counts from the request that starts it and later requests do not extend it, so steady
// changes cannot put off a write for ever.
void RestorableStateManager::startDelay()
{
    m_delayRunning = true;
    m_requestDuringDelay = false;
    std::weak_ptr<bool> alive = m_lifetime;
    m_scheduling.singleShot(m_saveDelay, [this, alive] {
        if (alive.lock())
            delayEnded();
    });
}

void RestorableStateManager::delayEnded()
{
    m_delayRunning = false;
    flushNow();
    // Requests made during the delay have just been written; the new delay holds back the next
    // ones, so writes in a busy spell stay a full delay apart. The flag must be read before
    // startDelay, which clears it.
    if (m_requestDuringDelay)
        startDelay();
}

void RestorableStateManager::flushNow()
{
    // The map is emptied before writing, so a request arriving meanwhile goes into a fresh map and
    // waits for the next flush. A running delay is not cancelled.
    const QMap<QString, SaveRequest> requests = std::exchange(m_pending, {});
    for (auto it = requests.cbegin(); it != requests.cend(); ++it)
        writeRecord(it.key(), it.value());
}

void RestorableStateManager::writeRecord(const QString& key, const SaveRequest& request)
{
    QVariantMap record;
    request.state.encodeForPlist(record);
    // Inserted after the state, so the timestamp wins should an entry use the same name.
    record.insert(timestampKey, iso8601UTCText(request.timestamp));
    m_defaults.setObject(record, key);
}

// Reads written records only; a request still in m_pending is not seen until it is flushed.
// Without a usable record the file's state is returned as it came, possibly empty.
std::optional<RestorableState> RestorableStateManager::loadState(
    const QUrl& documentURL, const std::optional<RestorableState>& fileState, const QString& /*caller*/) const
{
    const std::optional<QString> key = recordKey(documentURL);
    if (!key)
        return fileState;
    const QVariant stored = m_defaults.objectForKey(*key);
    if (stored.typeId() != QMetaType::QVariantMap)
        return fileState;
    QVariantMap record = stored.toMap();
    // The timestamp belongs to the record, not to the display state, so it is taken out before
    // decoding.
    record.remove(timestampKey);
    RestorableState state = fileState.value_or(RestorableState());
    state.decodeFromPlist(record);
    return state;
}

// Undoes recordKey and refuses a key at the first step that fails, so it also serves as the test
// of whether a key is well formed.
std::optional<QUrl> RestorableStateManager::urlOfRecordKey(const QString& key) const
{
    if (!key.startsWith(keyPrefix))
        return std::nullopt;
    const std::optional<QByteArray> bytes = parseStrictBase64(QStringView(key).mid(keyPrefix.size()));
    if (!bytes)
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(*bytes);
    if (decoder.hasError())
        return std::nullopt;
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.isEmpty())
        return std::nullopt;
    return url;
}

void RestorableStateManager::purgeOldRecords()
{
    const QVariantMap all = m_defaults.dictionaryRepresentation();
    QList<Entry> entries;
    for (auto it = all.cbegin(); it != all.cend(); ++it) {
        if (!it.key().startsWith(keyPrefix))
            continue;
        QDateTime timestamp = distantPast();
        if (urlOfRecordKey(it.key()) && it.value().typeId() == QMetaType::QVariantMap) {
            const std::optional<QString> text = plistString(it.value().toMap().value(timestampKey));
            if (const std::optional<QDateTime> parsed = text ? parseISO8601UTC(*text) : std::nullopt)
                timestamp = *parsed;
        }
        // A record with a malformed key or value is still counted, with the year 1 date, so it can
        // be purged too.
        entries.append(Entry { it.key(), timestamp });
    }
    if (entries.size() <= mruLimit)
        return;
    std::sort(entries.begin(), entries.end(),
        [](const Entry& a, const Entry& b) { return a.timestamp > b.timestamp; });
    // The newest come first, so removal starts at index mruLimit: with a limit of 3 and 5 entries,
    // indexes 3 and 4 go.
    for (qsizetype i = mruLimit; i < entries.size(); ++i)
        m_defaults.removeObject(entries[i].key);
    logMessage(QStringLiteral("purged %1 old saved state records out of %2")
                   .arg(entries.size() - mruLimit)
                   .arg(entries.size()));
}

// Lists by key alone: a malformed key is left out, though the purge counts it, and the stored
// value is not checked.
QMap<QString, QUrl> RestorableStateManager::debugListRecords() const
{
    QMap<QString, QUrl> records;
    const QVariantMap all = m_defaults.dictionaryRepresentation();
    for (auto it = all.cbegin(); it != all.cend(); ++it) {
        if (const std::optional<QUrl> url = urlOfRecordKey(it.key()))
            records.insert(it.key(), *url);
    }
    return records;
}

} // namespace vellumark
