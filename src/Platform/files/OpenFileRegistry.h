#pragma once

#include <QHash>
#include <QString>

namespace vellumark {

// Which files the running instances of the program have open, for one user:
// each instance holds the files it has open, and asks before a write it
// must not make over another instance's file. A hold is a shared
// open-file-description lock on a lock file named after the file's
// canonical path, in a private folder; the system lets go of it when the
// holder ends, however it ends, so a crashed instance leaves no hold behind.
// Holds are counted per file. Not thread-safe: one thread uses a registry.
class OpenFileRegistry {
public:
    // The registry of this user's instances, in the user's runtime folder.
    static OpenFileRegistry& shared();
    static QString sharedFolder();

    // A registry kept in the folder (made when missing); two registries on
    // one folder behave as two instances.
    explicit OpenFileRegistry(QString folder);
    ~OpenFileRegistry();
    OpenFileRegistry(const OpenFileRegistry&) = delete;
    OpenFileRegistry& operator=(const OpenFileRegistry&) = delete;

    void hold(const QString& path);
    void release(const QString& path);
    bool holds(const QString& path) const;
    // Whether another instance holds the file; false when that cannot be
    // learnt (no folder), so a broken registry never stops a write.
    bool isHeldElsewhere(const QString& path) const;

private:
    struct Hold {
        int descriptor = -1;
        int count = 0;
    };
    QString lockFilePath(const QString& path) const;
    void letGo(const QString& lockFile, int descriptor);

    QString m_folder;
    bool m_usable = false;
    // By lock file path.
    QHash<QString, Hold> m_holds;
};

} // namespace vellumark
