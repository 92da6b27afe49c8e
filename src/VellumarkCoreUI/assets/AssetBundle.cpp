/*
 * Turns an image name into the path of a file in one folder, and chooses that folder: the module's
 * bundle, the application's images or the symbol folder. The module's bundle and the symbols
 * register the compiled-in resources before they use them. The application's folder is
 * process-wide state behind a mutex, and a change to it reaches only the bundles made afterwards.
 */
#include <VellumarkCoreUI/assets/AssetBundle.h>

#include <ReZerere/numbers/Precondition.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <mutex>

// Resources of a static library are registered only when asked for by name,
// and only from the global namespace.
static void registerCoreUIAssetResources()
{
    Q_INIT_RESOURCE(VellumarkCoreUIAssets);
}

namespace vellumark {

namespace {
QString& mainDirectory()
{
    // A function-local static is made on first use, so it also exists for a caller that runs
    // during static initialization.
    static QString directory = QStringLiteral(":/images");
    return directory;
}
std::mutex& mainDirectoryLock()
{
    static std::mutex lock;
    return lock;
}
void ensureResourcesRegistered()
{
    static std::once_flag once;
    std::call_once(once, [] { registerCoreUIAssetResources(); });
}
} // namespace

AssetBundle::AssetBundle(QString directory)
    : m_directory(std::move(directory))
{
}

std::optional<AssetBundle> AssetBundle::find(const QStringList& roots, const QString& bundleName)
{
    for (const QString& root : roots) {
        if (root.isEmpty())
            continue;
        const QString path = root + u'/' + bundleName;
        if (QFileInfo(path).isDir())
            return AssetBundle(path);
    }
    return std::nullopt;
}

const AssetBundle& AssetBundle::coreUIModule()
{
    static const AssetBundle bundle = [] {
        ensureResourcesRegistered();
        // applicationDirPath() needs the application object, so a first call made before that
        // object exists searches the compiled-in resources alone.
        QStringList roots { QStringLiteral(":") };
        if (QCoreApplication::instance())
            roots.append(QCoreApplication::applicationDirPath());
        if (auto found = find(roots, moduleBundleName()))
            return *found;
        preconditionFailure("unable to find bundle named VellumarkCore_VellumarkCoreUI");
    }();
    return bundle;
}

AssetBundle AssetBundle::main()
{
    // The path is copied while the lock is held, so a later setMainDirectory() does not change a
    // bundle already handed out.
    std::lock_guard guard(mainDirectoryLock());
    return AssetBundle(mainDirectory());
}

void AssetBundle::setMainDirectory(const QString& directory)
{
    std::lock_guard guard(mainDirectoryLock());
    mainDirectory() = directory;
}

AssetBundle AssetBundle::systemSymbols()
{
    ensureResourcesRegistered();
    return AssetBundle(QStringLiteral(":/symbols"));
}

std::optional<QString> AssetBundle::pathForImage(const QString& name) const
{
    // A slash is refused so that a name cannot lead into another folder.
    if (name.isEmpty() || name.contains(u'/'))
        return std::nullopt;
    for (const char* extension : { ".svg", ".png" }) {
        const QString path = m_directory + u'/' + name + QLatin1String(extension);
        if (QFileInfo(path).isFile())
            return path;
    }
    return std::nullopt;
}

} // namespace vellumark
