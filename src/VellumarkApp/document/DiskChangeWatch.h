#pragma once

#include <QDateTime>
#include <QFuture>
#include <QObject>
#include <QString>

#include <cstddef>
#include <optional>

class QFileSystemWatcher;

namespace vellumark {

// A version of a document's file, as a draft records the one its edits were
// made on: the same version when its times match, or its bytes.
struct FileVersion {
    qint64 size = 0;
    QDateTime modified;
    QDateTime metadataChanged;
    // None when it was not at hand yet (a large file still being read).
    std::optional<std::size_t> digest;

    bool operator==(const FileVersion&) const = default;
};

// Watches a document's file for changes made by anything but the document:
// another program, or another instance of this one. The document takes a
// version of the file as its own when it reads or writes it; `changed`
// then says the file on disk is no longer that version.
class DiskChangeWatch final : public QObject {
    Q_OBJECT
public:
    explicit DiskChangeWatch(QObject* parent = nullptr);
    ~DiskChangeWatch() override;

    // Takes the file as it is now as the document's own and watches it; none stops watching.
    void track(const std::optional<QString>& path);
    // Watches the file without taking any version of it as the document's
    // own (edits kept from an earlier version): changedOnDisk() holds while
    // the file exists, until track() takes a version.
    void trackWithoutKnownVersion(const QString& path);
    // Watches the file and takes a version recorded earlier as the
    // document's own; none: whatever the file holds is another version.
    void trackVersion(const QString& path, const std::optional<FileVersion>& version);
    // The version taken last, without waiting for its digest; none when no
    // version is known (trackWithoutKnownVersion) or there was no file.
    std::optional<FileVersion> knownVersion() const;
    // Whether the file on disk is another version than the one taken last;
    // not for a removed file, which the document's next save makes again,
    // nor for the same bytes with new times or permissions (a touch, a
    // backup tool), which become the version taken.
    bool changedOnDisk();

Q_SIGNALS:
    // Something touched the file; changedOnDisk() says whether it is another version.
    void touched();

private:
    struct Stamp {
        bool exists = false;
        qint64 size = 0;
        QDateTime modified;
        QDateTime metadataChanged;

        bool operator==(const Stamp&) const = default;
    };
    static Stamp stampOf(const QString& path);
    // A digest of the file's bytes; none when it cannot be read or is no
    // regular file.
    static std::optional<std::size_t> digestOf(const QString& path);
    // Follows the path's changes, without taking a version of it.
    void follow(const std::optional<QString>& path);
    void watch();

    QFileSystemWatcher* m_watcher = nullptr;
    std::optional<QString> m_path;
    Stamp m_stamp;
    // The digest of the version taken, made off the main thread; none when
    // the file changed while it was read.
    std::optional<QFuture<std::optional<std::size_t>>> m_digest;
};

} // namespace vellumark
