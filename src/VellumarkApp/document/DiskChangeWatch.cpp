#include "VellumarkApp/document/DiskChangeWatch.h"

#include <Platform/files/RegularFileReading.h>

#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QHash>
#include <QtConcurrent/QtConcurrentRun>

namespace vellumark {

namespace {

// One watcher for the process: each holds a system watch instance, of which
// a user has few.
QFileSystemWatcher& sharedFileWatcher()
{
    static QFileSystemWatcher* const watcher = new QFileSystemWatcher;
    return *watcher;
}

// How many watches follow each path.
QHash<QString, int>& watchedPathCounts()
{
    static QHash<QString, int> counts;
    return counts;
}

} // namespace

DiskChangeWatch::DiskChangeWatch(QObject* parent)
    : QObject(parent)
    , m_watcher(&sharedFileWatcher())
{
    connect(m_watcher, &QFileSystemWatcher::fileChanged, this, [this](const QString& path) {
        if (path != m_path)
            return;
        // A file replaced by a rename is another file than the one watched:
        // the watch moves to whatever the path names now.
        m_watcher->removePath(path);
        watch();
        Q_EMIT touched();
    });
}

DiskChangeWatch::~DiskChangeWatch()
{
    track(std::nullopt);
}

DiskChangeWatch::Stamp DiskChangeWatch::stampOf(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return {};
    return { true, info.size(), info.lastModified(), info.metadataChangeTime() };
}

std::optional<std::size_t> DiskChangeWatch::digestOf(const QString& path)
{
    // A pipe or a device put in the file's place has no bytes to compare:
    // opening it would wait for a writer, reading /dev/zero never ends.
    QFile file;
    if (!openRegularFileForReading(file, path))
        return std::nullopt;
    // Read in pieces rather than mapped: a file cut short meanwhile must not stop the program.
    constexpr qint64 pieceSize = qint64(1) << 20;
    QByteArray piece(pieceSize, Qt::Uninitialized);
    std::size_t digest = 0;
    for (;;) {
        const qint64 read = file.read(piece.data(), pieceSize);
        if (read < 0)
            return std::nullopt;
        if (read == 0)
            return digest;
        // Each piece hashed with the seed 0, the same in every run of the
        // program (another seed is mixed with one made per run), so that a
        // draft's record can compare a digest made by an earlier run.
        const std::size_t pieceDigest = qHash(QByteArrayView(piece.constData(), read), std::size_t(0));
        digest ^= pieceDigest + 0x9e3779b97f4a7c15U + (digest << 6) + (digest >> 2);
    }
}

void DiskChangeWatch::follow(const std::optional<QString>& path)
{
    if (m_path != path) {
        if (m_path && --watchedPathCounts()[*m_path] <= 0) {
            watchedPathCounts().remove(*m_path);
            m_watcher->removePath(*m_path);
        }
        if (path)
            ++watchedPathCounts()[*path];
    }
    m_path = path;
}

void DiskChangeWatch::track(const std::optional<QString>& path)
{
    follow(path);
    m_stamp = path ? stampOf(*path) : Stamp();
    m_digest.reset();
    // Made now for a small file; a large one's off the main thread, valid
    // while its bytes have not changed meanwhile (new permissions leave them).
    constexpr qint64 smallFileSize = qint64(1) << 20;
    if (path && m_stamp.exists && m_stamp.size <= smallFileSize)
        m_digest = QtFuture::makeReadyFuture(digestOf(*path));
    else if (path && m_stamp.exists)
        m_digest = QtConcurrent::run([path = *path, stamp = m_stamp]() -> std::optional<std::size_t> {
            const std::optional<std::size_t> digest = digestOf(path);
            const Stamp after = stampOf(path);
            return after.size == stamp.size && after.modified == stamp.modified ? digest : std::nullopt;
        });
    watch();
}

void DiskChangeWatch::trackWithoutKnownVersion(const QString& path)
{
    track(path);
    // No stamp and no digest: whatever the file holds is another version.
    m_stamp = Stamp();
    m_digest.reset();
}

void DiskChangeWatch::trackVersion(const QString& path, const std::optional<FileVersion>& version)
{
    follow(path);
    m_stamp = version ? Stamp { true, version->size, version->modified, version->metadataChanged } : Stamp();
    m_digest.reset();
    if (version && version->digest)
        m_digest = QtFuture::makeReadyFuture(version->digest);
    watch();
}

std::optional<FileVersion> DiskChangeWatch::knownVersion() const
{
    if (!m_path || !m_stamp.exists)
        return std::nullopt;
    // A digest still being made is left out rather than waited for: the
    // times alone then say whether the file is this version.
    std::optional<std::size_t> digest;
    if (m_digest && m_digest->isFinished())
        digest = m_digest->result();
    return FileVersion { m_stamp.size, m_stamp.modified, m_stamp.metadataChanged, digest };
}

void DiskChangeWatch::watch()
{
    if (m_path && !m_watcher->files().contains(*m_path) && QFileInfo::exists(*m_path))
        m_watcher->addPath(*m_path);
}

bool DiskChangeWatch::changedOnDisk()
{
    if (!m_path)
        return false;
    const Stamp now = stampOf(*m_path);
    if (!now.exists || now == m_stamp)
        return false;
    if (now.size == m_stamp.size && m_digest) {
        const std::optional<std::size_t> taken = m_digest->result();
        if (taken && digestOf(*m_path) == taken && stampOf(*m_path) == now) {
            m_stamp = now;
            return false;
        }
    }
    return true;
}

} // namespace vellumark
