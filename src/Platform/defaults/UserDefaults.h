#pragma once

#include <Platform/defaults/QvUserDefaultsProtocol.h>
#include <Platform/publish/Subject.h>

#include <QHash>
#include <QSet>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>

namespace vellumark {

// One announced change of a key. Each change is announced twice: first with
// isPrior set, while the store still holds the old value (newValue invalid),
// then with the new value in place.
struct UserDefaultsChange {
    QString key;
    bool isPrior = false;
    QVariant oldValue;
    QVariant newValue;
};

class SerialExecutor;

// The settings store: a JSON file written atomically, so a stored string stays
// apart from a stored Boolean or number. Changes made through this object are
// announced synchronously on the writing thread; changes another process
// writes to the file are noticed by watching it and announced on the main
// thread. Safe to use from any thread.
//
// A change costs the same whatever the size of the file: the file is read
// again only when it changed since this store last read or wrote it, and
// changes are written on the store's own thread, several at once when they
// come within a short while of each other. Destroying the store, and for the
// standard store the normal end of the process, writes what is still pending.
class UserDefaults final : public QvUserDefaultsProtocol {
public:
    // The store over the given file, read at once; a missing file starts an
    // empty store. A file that cannot be read as settings (not JSON, not an
    // object, or nested too deeply) is damaged: it is moved aside under the
    // name after the newest backup ("<file>.bad", "<file>.bad-2", …), only the
    // three newest backups are kept, and the store starts empty. The file is
    // written at the first change.
    explicit UserDefaults(QString filePath);
    ~UserDefaults() override;
    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

    // The application's store in the user's config folder, made on first
    // use and kept for the life of the process.
    static UserDefaults& standard();
    // "<XDG config home>/marrowby/Vellumark/defaults.json".
    static QString standardFilePath();

    const QString& filePath() const { return m_filePath; }

    QVariant objectForKey(const QString& key) const override;
    void setObject(const QVariant& value, const QString& key) override;
    void removeObject(const QString& key) override { setObject(QVariant(), key); }
    QVariantMap dictionaryRepresentation() const override;

    // Calls the observer with the prior and then the new announcement of
    // every change of the key, until the subscription ends.
    Subscription observe(const QString& key, std::function<void(const UserDefaultsChange&)> observer);

    // When the file changed since this store last read or wrote it, reads it
    // again and announces every key whose value differs from the one held;
    // a key changed here and not yet written keeps its new value unless the
    // other writer changed that key too. The file watcher calls it, and a
    // write that finds the file changed; a file that does not parse is
    // ignored (another writer may be half-way).
    void reloadFromDisk();

    // Writes the changes not yet in the file, now, on the calling thread.
    void synchronize();

    // Where the damaged file met at opening was moved; none when there was none.
    const std::optional<QString>& setAsidePath() const { return m_setAsidePath; }

    // Identifies one version of the file on disk.
    struct FileStamp {
        bool exists = false;
        quint64 device = 0;
        quint64 inode = 0;
        qint64 size = 0;
        qint64 modifiedSeconds = 0;
        qint64 modifiedNanoseconds = 0;
        bool operator==(const FileStamp&) const = default;
    };

private:
    struct Watcher;
    void announce(const UserDefaultsChange& change) const;
    void applyDiskValues(const QVariantMap& disk);
    void startWatching();
    void writeScheduledChanges();

    const QString m_filePath;
    mutable std::mutex m_mutex;
    QVariantMap m_values;
    // Keys changed here since the last write; the file as last seen, and
    // its values then, to tell which keys another writer changed.
    QSet<QString> m_pendingKeys;
    QVariantMap m_diskValues;
    bool m_writeScheduled = false;
    // Set while this store replaces the file: a reload then would take our
    // own write for another writer's and drop changes made since its snapshot.
    bool m_ownWriteInFlight = false;
    bool m_closing = false;
    std::condition_variable m_closingSignal;
    FileStamp m_diskStamp;
    std::optional<QString> m_setAsidePath;
    // One write at a time, whichever thread writes.
    std::recursive_mutex m_writeMutex;
    mutable QHash<QString, Subject<UserDefaultsChange>> m_observers;
    std::shared_ptr<Watcher> m_watcher;
    std::unique_ptr<SerialExecutor> m_writer;
};

} // namespace vellumark
