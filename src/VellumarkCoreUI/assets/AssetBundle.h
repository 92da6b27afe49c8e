#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace vellumark {

// A folder of image resources: the module's bundle compiled into the Qt
// resources, the application's own images, or a folder on disk. An image
// named N is the file N.svg, else N.png.
class AssetBundle {
public:
    explicit AssetBundle(QString directory);

    // The folder name of the module's bundle inside a resource root.
    static QString moduleBundleName() { return QStringLiteral("VellumarkCore_VellumarkCoreUI.bundle"); }

    // The module's bundle, found once on first use among the resource
    // roots: the compiled-in resources, then the application's folder. The
    // process stops when none holds it.
    static const AssetBundle& coreUIModule();
    // The first root, in order, that holds a folder named bundleName.
    static std::optional<AssetBundle> find(const QStringList& roots, const QString& bundleName);

    // The application's own images (":/images" until another folder is set).
    static AssetBundle main();
    static void setMainDirectory(const QString& directory);

    // The folder of the desktop's stand-in for the platform's symbol set.
    static AssetBundle systemSymbols();

    const QString& directory() const { return m_directory; }
    std::optional<QString> pathForImage(const QString& name) const;

    bool operator==(const AssetBundle&) const = default;

private:
    QString m_directory;
};

} // namespace vellumark
