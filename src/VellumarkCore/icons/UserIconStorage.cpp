#include <VellumarkCore/icons/UserIconStorage.h>

#include <VellumarkCore/icons/LeftOutPictures.h>

#include <ReZerere/bundle/QvBundleInfo.h>
#include <ReZerere/logging/Log.h>
#include <ReZerere/storage/BlobStorageError.h>
#include <ReZerere/time/QvMonotonicRawClock.h>
#include <ReZerereImages/VectorImage.h>

#include <Platform/json/JSONReading.h>

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <deque>
#include <stdexcept>
#include <vector>

namespace vellumark {

namespace {

using nlohmann::json;
using nlohmann::ordered_json;

const json& member(const json& object, const char* key)
{
    const auto it = object.find(key);
    if (it == object.end())
        throw std::runtime_error(std::string("keyNotFound: ") + key);
    return *it;
}

QString textMember(const json& object, const char* key)
{
    const json& value = member(object, key);
    if (!value.is_string())
        throw std::runtime_error(std::string("typeMismatch: expected a string for ") + key);
    return QString::fromStdString(value.get<std::string>());
}

UserIconStorage::Catalog decodeCatalog(const QByteArray& data)
{
    const json root = parseJSON(data);
    if (!root.is_object())
        throw std::runtime_error("typeMismatch: the catalogue is not an object");
    UserIconStorage::Catalog catalog;
    catalog.appVersion = textMember(root, "appVersion");
    const json& shapes = member(root, "shapes");
    if (!shapes.is_array())
        throw std::runtime_error("typeMismatch: expected an array for shapes");
    for (const json& entry : shapes) {
        if (!entry.is_object())
            throw std::runtime_error("typeMismatch: a shape is not an object");
        const json& order = member(entry, "order");
        if (!order.is_number_integer())
            throw std::runtime_error("typeMismatch: expected an integer for order");
        catalog.shapes.append({ textMember(entry, "id"), textMember(entry, "title"), order.get<qint64>(),
            textMember(entry, "shapeFile") });
    }
    return catalog;
}

QByteArray encodeCatalog(const UserIconStorage::Catalog& catalog)
{
    ordered_json shapes = ordered_json::array();
    for (const UserIconStorage::CatalogEntry& entry : catalog.shapes) {
        ordered_json object;
        object["id"] = entry.id.toStdString();
        object["title"] = entry.title.toStdString();
        object["order"] = entry.order;
        object["shapeFile"] = entry.shapeFile.toStdString();
        shapes.push_back(std::move(object));
    }
    ordered_json root;
    root["appVersion"] = catalog.appVersion.toStdString();
    root["shapes"] = std::move(shapes);
    return QByteArray::fromStdString(root.dump(2));
}

// The first of "library.json.bad", "library.json.bad-2", … that is free, so
// that an earlier backup is never overwritten.
QString freeBackupName(const BlobStorage& storage)
{
    QString name = UserIconStorage::damagedCatalogName;
    for (int number = 2; storage.itemExists(name); ++number)
        name = UserIconStorage::damagedCatalogName + u'-' + QString::number(number);
    return name;
}

QString shapeFileName(const PointIcon& icon)
{
    return icon.shape->id().containerPath();
}

} // namespace

UserIconStorage::UserIconStorage(std::shared_ptr<BlobStorage> storage, std::shared_ptr<ImageCache> cache)
    : m_storage(std::move(storage))
    , m_cache(std::move(cache))
{
}

IconSet UserIconStorage::emptyIconSet()
{
    return { IconSet::userIconSetID, IconSet::userIconSetTitle, true, false, {}, {} };
}

std::shared_ptr<const LoadedImage> UserIconStorage::contentNamedPicture(
    const LoadedImage& picture, const ImageCache& cache)
{
    const std::optional<QByteArray> bytes = picture.exportData();
    if (!bytes)
        return nullptr;
    if (picture.isVector() && picture.id() == VectorImage::makeID(*bytes))
        return picture.shared_from_this();
    return cache.loadImage(*bytes, std::nullopt);
}

IconSet UserIconStorage::loadIconSet(QList<LeftOutPicture>* leftOut) const
{
    const QvMonotonicRawClock started;
    IconSet set = emptyIconSet();
    if (!m_storage->itemExists(catalogName)) {
        try {
            writeCatalog(set);
        } catch (const std::exception&) {
            // A folder that cannot be written shows as an empty library.
        }
        return set;
    }

    Catalog catalog;
    try {
        catalog = decodeCatalog(m_storage->readItem(catalogName));
    } catch (const std::exception&) {
        const QString backup = freeBackupName(*m_storage);
        QString reason = QStringLiteral("The list of your icons could not be read, so My Icons is empty.");
        try {
            m_storage->renameItem(catalogName, backup);
            reason += QStringLiteral(" The file was kept as “%1”.").arg(backup);
        } catch (const std::exception& error) {
            reason += QStringLiteral(" It could not be moved aside: ") + localizedDescriptionOf(error);
        }
        logError(QStringLiteral("failed to load library.json; moved it to ") + backup);
        if (leftOut)
            leftOut->append({ catalogName, reason });
        return set;
    }

    // The user knows an icon by its title; the shape file's name is made
    // from the content and means nothing to them.
    const auto leaveOut = [leftOut](const CatalogEntry& entry, const QString& reason) {
        if (leftOut)
            leftOut->append({ entry.title.isEmpty() ? entry.shapeFile : entry.title, reason });
    };
    QSet<PointIconID> accepted;
    for (const CatalogEntry& entry : catalog.shapes) {
        QByteArray bytes;
        try {
            bytes = m_storage->readItem(entry.shapeFile);
        } catch (const std::exception& error) {
            logError(QStringLiteral("failed to load ") + entry.shapeFile + QStringLiteral(": ")
                + localizedDescriptionOf(error) + QStringLiteral("; skipping"));
            const auto* storeError = dynamic_cast<const BlobStorageError*>(&error);
            leaveOut(entry,
                storeError && storeError->kind() == BlobStorageError::Kind::noSuchItem
                    ? QStringLiteral("Its file “%1” is missing.").arg(entry.shapeFile)
                    : QStringLiteral("Its file “%1” could not be read: %2")
                          .arg(entry.shapeFile, localizedDescriptionOf(error)));
            continue;
        }
        std::shared_ptr<const LoadedImage> picture
            = m_cache->loadImage(bytes, ImageID(entry.shapeFile, false));
        if (!picture) {
            logError(QStringLiteral("failed to process ") + entry.shapeFile + QStringLiteral("; skipping"));
            leaveOut(entry,
                QStringLiteral("Its file “%1” is not a picture that can be read.").arg(entry.shapeFile));
            continue;
        }
        const PointIconID identifier = PointIconID::notInIconPack(entry.id);
        if (accepted.contains(identifier)) {
            logError(QStringLiteral("found duplicate point icon ID; skipping (")
                + identifier.debugDescription() + QStringLiteral(": ") + entry.title + u')');
            continue;
        }
        set.entries.append({ identifier, entry.title, std::move(picture) });
        accepted.insert(identifier);
    }
    logTiming(QStringLiteral("user shape library loading"), started, 1000);
    return set;
}

void UserIconStorage::writeCatalog(const IconSet& set) const
{
    if (!m_storage->usable())
        return;
    Catalog catalog;
    catalog.appVersion = QvBundleProperties::fullVersionString();
    for (const PointIcon& icon : set.entries) {
        if (icon.id.isInIconPack() || !icon.shape)
            continue;
        catalog.shapes.append({ icon.id.id(), icon.title, catalog.shapes.size(), shapeFileName(icon) });
    }
    m_storage->writeItem(encodeCatalog(catalog), catalogName);
}

UserIconEditOp UserIconStorage::apply(
    const UserIconEditOp& edit, IconSet& set, QList<LeftOutPicture>* leftOut) const
{
    // Shape files and the catalogue are written atomically, so ending the
    // process in the middle of an edit leaves no damaged file behind.
    return std::visit(
        [&](const auto& payload) -> UserIconEditOp {
            using Payload = std::decay_t<decltype(payload)>;
            if constexpr (std::is_same_v<Payload, UserIconEditOp::Insert>) {
                return applyInsert(payload.icons, set, leftOut);
            } else if constexpr (std::is_same_v<Payload, UserIconEditOp::Import>) {
                QList<UserIconEditOp::LoadedFile> files;
                for (const QUrl& url : payload.urls) {
                    QFile file(url.toLocalFile());
                    if (!url.isLocalFile() || !file.open(QIODevice::ReadOnly))
                        throw Error(QStringLiteral("QFileDevice"), int(file.error()),
                            QStringLiteral("The file \"") + url.fileName()
                                + QStringLiteral("\" couldn't be opened: ") + file.errorString());
                    files.append({ url, file.readAll() });
                    if (file.error() != QFileDevice::NoError)
                        throw Error(QStringLiteral("QFileDevice"), int(file.error()),
                            QStringLiteral("The file \"") + url.fileName()
                                + QStringLiteral("\" couldn't be read: ") + file.errorString());
                }
                return applyImport(files, payload.startingAt, set, leftOut);
            } else if constexpr (std::is_same_v<Payload, UserIconEditOp::ImportLoaded>) {
                return applyImport(payload.files, payload.startingAt, set, leftOut);
            } else if constexpr (std::is_same_v<Payload, UserIconEditOp::Move>) {
                return applyMove(payload.moves, set);
            } else if constexpr (std::is_same_v<Payload, UserIconEditOp::Rename>) {
                return applyRename(payload.id, payload.to, set);
            } else if constexpr (std::is_same_v<Payload, UserIconEditOp::Delete>) {
                return applyDelete(payload.ids, set);
            } else {
                return UserIconEditOp::nop();
            }
        },
        edit.value);
}

UserIconEditOp UserIconStorage::applyInsert(
    QList<UserIconEditOp::PositionedIcon> icons, IconSet& set, QList<LeftOutPicture>* leftOut) const
{
    std::stable_sort(icons.begin(), icons.end(),
        [](const UserIconEditOp::PositionedIcon& a, const UserIconEditOp::PositionedIcon& b) {
            return a.at < b.at;
        });
    QSet<PointIconID> present;
    present.reserve(set.entries.size() + icons.size());
    for (const PointIcon& icon : std::as_const(set.entries))
        present.insert(icon.id);

    // Inserting one at a time shifts the rest of the list each time. As the
    // positions only grow, the entries before the latest position are final:
    // `placed` holds them, `rest` the entries after, in order.
    QList<PointIcon> placed;
    placed.reserve(set.entries.size() + icons.size());
    std::deque<PointIcon> rest(
        std::make_move_iterator(set.entries.begin()), std::make_move_iterator(set.entries.end()));
    set.entries.clear();
    auto assemble = [&] {
        for (PointIcon& icon : rest)
            placed.append(std::move(icon));
        rest.clear();
        set.entries = std::move(placed);
    };

    QList<PointIconID> inserted;
    try {
        for (const UserIconEditOp::PositionedIcon& positioned : icons) {
            const PointIcon& icon = positioned.icon;
            if (present.contains(icon.id)) {
                logMessage(QStringLiteral("tried to add a duplicate icon ID: ") + icon.id.debugDescription());
                continue;
            }
            std::shared_ptr<const LoadedImage> picture
                = icon.shape ? contentNamedPicture(*icon.shape, *m_cache) : nullptr;
            if (!picture) {
                logError(QStringLiteral("failed to export in-memory icon: ") + icon.title);
                if (leftOut)
                    leftOut->append(
                        { icon.title, QStringLiteral("It has no picture data that can be saved.") });
                continue;
            }
            try {
                m_storage->writeItem(*picture->exportData(), picture->id().containerPath());
            } catch (const std::exception& error) {
                logError(QStringLiteral("failed to save ") + icon.id.stringValue() + QStringLiteral(": ")
                    + localizedDescriptionOf(error));
                if (leftOut)
                    leftOut->append({ icon.title,
                        QStringLiteral("It could not be saved: ") + localizedDescriptionOf(error) });
                continue;
            }
            PointIcon stored { icon.id, icon.title, std::move(picture) };
            const std::size_t count = std::size_t(placed.size()) + rest.size();
            if (std::size_t(positioned.at) < count) {
                while (placed.size() < positioned.at) {
                    placed.append(std::move(rest.front()));
                    rest.pop_front();
                }
                rest.push_front(std::move(stored));
            } else {
                rest.push_back(std::move(stored));
            }
            present.insert(icon.id);
            inserted.append(icon.id);
        }
    } catch (...) {
        assemble();
        throw;
    }
    assemble();
    writeCatalog(set);
    return UserIconEditOp::delete_(std::move(inserted));
}

UserIconEditOp UserIconStorage::applyImport(const QList<UserIconEditOp::LoadedFile>& files,
    qsizetype startingAt, IconSet& set, QList<LeftOutPicture>* leftOut) const
{
    QSet<PointIconID> present;
    present.reserve(set.entries.size());
    for (const PointIcon& icon : std::as_const(set.entries))
        present.insert(icon.id);
    qsizetype position = startingAt;
    QList<UserIconEditOp::PositionedIcon> icons;
    for (const UserIconEditOp::LoadedFile& file : files) {
        std::shared_ptr<const LoadedImage> picture = m_cache->loadImage(file.data, std::nullopt);
        if (!picture) {
            logError(QStringLiteral("failed to import image data from ") + file.url.path());
            if (leftOut)
                leftOut->append({ file.url.fileName(), LeftOutPicture::notAReadablePicture() });
            continue;
        }
        const PointIconID identifier = PointIconID::notInIconPack(picture->id().name);
        if (present.contains(identifier))
            continue;
        QString title = QFileInfo(file.url.path()).completeBaseName();
        if (title.isEmpty())
            title = QStringLiteral("Custom Shape");
        icons.append({ { identifier, title, std::move(picture) }, position });
        if (position >= 1)
            ++position;
    }
    return applyInsert(std::move(icons), set, leftOut);
}

UserIconEditOp UserIconStorage::applyMove(const QList<UserIconEditOp::Placement>& moves, IconSet& set) const
{
    const qsizetype count = set.entries.size();
    QList<UserIconEditOp::Placement> kept;
    for (const UserIconEditOp::Placement& move : moves)
        if (move.from >= 0 && move.from < count && move.to >= 0 && move.to < count)
            kept.append(move);

    QList<UserIconEditOp::Placement> byFrom = kept;
    std::stable_sort(byFrom.begin(), byFrom.end(),
        [](const UserIconEditOp::Placement& a, const UserIconEditOp::Placement& b) {
            return a.from > b.from;
        });
    QList<std::pair<PointIcon, qsizetype>> taken;
    for (const UserIconEditOp::Placement& move : byFrom)
        taken.append({ set.entries.takeAt(move.from), move.to });
    std::stable_sort(
        taken.begin(), taken.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    // Targets are meant to be the moved icons' final places; one that is
    // not (beyond the icons present when it is inserted) appends.
    for (auto& [icon, to] : taken)
        set.entries.insert(std::min(to, set.entries.size()), std::move(icon));

    writeCatalog(set);
    QList<UserIconEditOp::Placement> inverse;
    for (const UserIconEditOp::Placement& move : kept)
        inverse.append({ move.to, move.from });
    return UserIconEditOp::move(std::move(inverse));
}

UserIconEditOp UserIconStorage::applyRename(const PointIconID& id, const QString& to, IconSet& set) const
{
    const auto it = std::find_if(
        set.entries.begin(), set.entries.end(), [&](const PointIcon& icon) { return icon.id == id; });
    if (it == set.entries.end())
        return UserIconEditOp::nop();
    const QString previous = it->title;
    it->title = to;
    writeCatalog(set);
    return UserIconEditOp::rename(id, previous);
}

UserIconEditOp UserIconStorage::applyDelete(const QList<PointIconID>& ids, IconSet& set) const
{
    const QSet<PointIconID> wanted(ids.cbegin(), ids.cend());
    // How many icons still in the set show each picture.
    QHash<ImageID, qsizetype> users;
    for (const PointIcon& icon : std::as_const(set.entries))
        if (icon.shape)
            ++users[icon.shape->id()];

    QList<UserIconEditOp::PositionedIcon> removed;
    std::vector<bool> taken(std::size_t(set.entries.size()), false);
    for (qsizetype index = set.entries.size() - 1; index >= 0; --index) {
        const PointIcon& icon = set.entries.at(index);
        if (!wanted.contains(icon.id))
            continue;
        // Icons with the same picture share its file: it goes with the last
        // of them, so that undoing can write it again from memory.
        if (icon.shape) {
            qsizetype& count = users[icon.shape->id()];
            if (count <= 1) {
                try {
                    m_storage->deleteItem(shapeFileName(icon));
                } catch (const std::exception& error) {
                    logError(QStringLiteral("could not delete ") + icon.id.stringValue()
                        + QStringLiteral(": ") + localizedDescriptionOf(error));
                    continue;
                }
            }
            --count;
        }
        // Going from the back, each icon's index is where undoing, which
        // inserts by growing index, puts it back.
        removed.append({ icon, index });
        taken[std::size_t(index)] = true;
    }
    if (!removed.isEmpty()) {
        QList<PointIcon> kept;
        kept.reserve(set.entries.size() - removed.size());
        for (qsizetype index = 0; index < set.entries.size(); ++index)
            if (!taken[std::size_t(index)])
                kept.append(std::move(set.entries[index]));
        set.entries = std::move(kept);
    }
    writeCatalog(set);
    return UserIconEditOp::insert(std::move(removed));
}

} // namespace vellumark
