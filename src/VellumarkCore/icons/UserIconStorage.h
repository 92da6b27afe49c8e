#pragma once

#include <VellumarkCore/icons/IconSet.h>
#include <VellumarkCore/icons/UserIconEditOp.h>

#include <ReZerereImages/ImageCache.h>
#include <ReZerere/storage/BlobStorage.h>

#include <QList>
#include <QString>

#include <memory>

namespace vellumark {

struct LeftOutPicture;

// The user's own icons in their folder: the catalogue "library.json" and one
// shape file per picture. It holds no state of its own and takes no locks:
// its owner runs one call at a time and passes the set in and out as a value.
class UserIconStorage {
public:
    // "library.json", key for key in the order written.
    struct CatalogEntry {
        QString id; // the user icon's text, without "#"
        QString title;
        qint64 order = 0; // written, never read: the array order counts
        QString shapeFile;
        bool operator==(const CatalogEntry&) const = default;
    };
    struct Catalog {
        QString appVersion;
        QList<CatalogEntry> shapes;
        bool operator==(const Catalog&) const = default;
    };

    static inline const QString catalogName = QStringLiteral("library.json");
    static inline const QString damagedCatalogName = QStringLiteral("library.json.bad");

    UserIconStorage(std::shared_ptr<BlobStorage> storage, std::shared_ptr<ImageCache> cache);

    const std::shared_ptr<BlobStorage>& storage() const { return m_storage; }
    const std::shared_ptr<ImageCache>& cache() const { return m_cache; }

    // "<user>", "My Icons", editable, without icons.
    static IconSet emptyIconSet();

    // Never fails: entries that cannot be read are logged and left out
    // (given a list, the pictures among them are added to it, by title); a
    // catalogue that cannot be read is moved aside under a name no earlier
    // backup has, and named in the list with where it went.
    IconSet loadIconSet(QList<LeftOutPicture>* leftOut = nullptr) const;
    // Does nothing when the store is unusable; throws when the write fails.
    // Icons of packs are never stored.
    void writeCatalog(const IconSet& set) const;

    // Carries out the edit on the set and the folder and returns the edit
    // that undoes what was done. Throws when the catalogue cannot be written
    // or an imported file cannot be read; the set and the folder then keep
    // what was done before. Pictures that an insert or an import has to
    // skip, as no picture or unsaved, are added to the list when given one.
    UserIconEditOp apply(
        const UserIconEditOp& edit, IconSet& set, QList<LeftOutPicture>* leftOut = nullptr) const;

    UserIconEditOp applyInsert(QList<UserIconEditOp::PositionedIcon> icons, IconSet& set,
        QList<LeftOutPicture>* leftOut = nullptr) const;
    UserIconEditOp applyImport(const QList<UserIconEditOp::LoadedFile>& files, qsizetype startingAt,
        IconSet& set, QList<LeftOutPicture>* leftOut = nullptr) const;
    UserIconEditOp applyMove(const QList<UserIconEditOp::Placement>& moves, IconSet& set) const;
    UserIconEditOp applyRename(const PointIconID& id, const QString& to, IconSet& set) const;
    UserIconEditOp applyDelete(const QList<PointIconID>& ids, IconSet& set) const;

    // The picture loaded again from its exported bytes, so that it is named
    // by its content whatever name it came with; null when it has no bytes.
    // Shape files are named this way, so no name from a document or the
    // pasteboard ever reaches the folder.
    static std::shared_ptr<const LoadedImage> contentNamedPicture(
        const LoadedImage& picture, const ImageCache& cache);

private:
    std::shared_ptr<BlobStorage> m_storage;
    std::shared_ptr<ImageCache> m_cache;
};

} // namespace vellumark
