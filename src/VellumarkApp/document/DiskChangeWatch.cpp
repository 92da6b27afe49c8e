#include "VellumarkApp/document/DiskChangeWatch.h"

#include <QFileInfo>
#include <QFileSystemWatcher>

#include <QHash>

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

void DiskChangeWatch::track(const std::optional<QString>& path)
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
    m_stamp = path ? stampOf(*path) : Stamp();
    watch();
}

void DiskChangeWatch::watch()
{
    if (m_path && !m_watcher->files().contains(*m_path) && QFileInfo::exists(*m_path))
        m_watcher->addPath(*m_path);
}

bool DiskChangeWatch::changedOnDisk() const
{
    if (!m_path)
        return false;
    const Stamp now = stampOf(*m_path);
    return now.exists && now != m_stamp;
}

} // namespace vellumark
