#pragma once

#include <VellumarkCore/icons/IconSet.h>
#include <VellumarkCore/icons/UserIconEditOp.h>
#include <VellumarkCore/icons/UserIconStorage.h>

#include <Platform/errors/Error.h>
#include <Platform/publish/ObservableObject.h>
#include <Platform/publish/Published.h>
#include <Platform/publish/Subject.h>

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace vellumark {

class SerialExecutor;
struct LeftOutPicture;
struct LeftOutPictures;

// Every icon set the application offers: the built-in shapes (position 0),
// the user's own icons (position 1) and the installed icon packs, sorted by
// title. File work for the user's icons and reloading runs as jobs on one
// serial background queue, each handing its result to the main thread;
// without the queue the work runs at once on the caller's thread. Everything
// but shared() is called on the main thread, where every change happens.
class IconCollection : public ObservableObject {
public:
    using UserIconEditOp = vellumark::UserIconEditOp;

    // How installing a pack file would turn out.
    struct IconPackInstallationStatus {
        enum class Kind { notYetInstalled, upgradeable, alreadyInstalled, invalidIconPack };
        Kind kind = Kind::invalidIconPack;
        // Of the inspected pack; empty for invalidIconPack.
        QString id;
        QString title;
        bool operator==(const IconPackInstallationStatus&) const = default;
    };

    // What undoes a submitted edit: nop until the edit has been applied, then
    // its inverse. Read from the queue, written on the main thread.
    class Undo {
    public:
        explicit Undo(UserIconEditOp op = UserIconEditOp::nop())
            : m_op(std::move(op))
        {
        }
        UserIconEditOp op() const;
        void setOp(UserIconEditOp op);

    private:
        mutable std::mutex m_mutex;
        UserIconEditOp m_op;
    };

    static constexpr qsizetype userIconSetIndex = 1;
    static inline const QString iconPackFilenameExtension = QStringLiteral("iconpack");

    // The application's collection over the "shapes" and "icon-packs"
    // folders, with the queue; made on first use, from any thread.
    static const std::shared_ptr<IconCollection>& shared();

    // Starts reload().
    IconCollection(std::shared_ptr<UserIconStorage> userStorage, std::shared_ptr<BlobStorage> iconPackStorage,
        bool useOperationQueue);
    // Jobs still waiting are cancelled; a running one is not waited for on
    // the main thread.
    ~IconCollection();
    IconCollection(const IconCollection&) = delete;
    IconCollection& operator=(const IconCollection&) = delete;

    QList<IconSet> iconSets() const { return m_iconSets.get(); }
    Publisher<QList<IconSet>> iconSetsPublisher() const { return m_iconSets.publisher(); }
    int asyncJobCount() const { return m_asyncJobCount.get(); }
    Publisher<int> asyncJobCountPublisher() const { return m_asyncJobCount.publisher(); }
    // Failures of user-set edits, sent on the main thread; an edit that had
    // to skip pictures sends which and why once it has been applied.
    Publisher<Error> asyncJobErrors() const { return m_asyncJobErrors.publisher(); }
    // What the latest reading of each set (reload, installing a pack) left
    // out, in the order of the sets, then each pack file that the latest
    // reload could not read at all (titled as it was shown, else by its file
    // name), and forgets it: each reading is told once.
    QList<LeftOutPictures> takeLeftOutPictures();

    const std::shared_ptr<UserIconStorage>& userStorage() const { return m_userStorage; }
    const std::shared_ptr<BlobStorage>& iconPackStorage() const { return m_iconPackStorage; }
    // Installed pack ID → its file in iconPackStorage.
    const QHash<QString, QString>& iconPackFilenames() const { return m_iconPackFilenames; }

    // Replaces the user set and every pack with what the folders hold.
    void reload();

    // Installs or upgrades a pack from a pack file's bytes (gzip-compressed
    // or not), kept as they came. Throws IconSet::LoadingError for bytes that
    // are not a valid pack, or the store's failure. An older version than the
    // installed one is refused with a log line only.
    void installIconPack(const QByteArray& data);
    // Also throws when the file cannot be read.
    void installIconPackFromURL(const QUrl& fileURL);
    IconPackInstallationStatus installationStatus(const QUrl& fileURL) const;
    // Removes an installed pack and its file; false for anything else.
    bool deleteIconSet(const QString& id);

    // Submits an edit of the user set; the token receives its inverse once
    // the edit has been applied.
    std::shared_ptr<Undo> applyUserIconEdit(const UserIconEditOp& edit);
    // Submits the edit that a token holds, read when the job starts, so that
    // an undo submitted before its edit was applied still undoes it.
    std::shared_ptr<Undo> applyUserIconEdit(std::shared_ptr<const Undo> undo);

    bool containsIcon(const PointIconID& id) const;
    std::optional<qsizetype> indexInUserSet(const PointIconID& id) const;
    // The shape file of a user icon, named by the identifier's text, when it exists.
    std::optional<QUrl> userIconFileURL(const PointIconID& id) const;
    // The file of an installed pack.
    std::optional<QUrl> storageFileURL(const QString& setID) const;
    std::optional<PointIcon> icon(const PointIconID& id) const;
    std::optional<PointIcon> icon(const QString& title, bool exactMatch) const;
    qsizetype userIconCount() const;

    // The readable packs of a store with their file names. Files that are
    // not "<name>.iconpack" are skipped; unreadable ones are logged (and,
    // given a list, named in it by file with why). Of several files with the
    // same pack ID only the highest version counts. Given a table, what each
    // pack left out goes in under its ID.
    static std::pair<QList<IconSet>, QHash<QString, QString>> loadIconPacks(const BlobStorage& storage,
        QHash<QString, QList<LeftOutPicture>>* leftOut = nullptr, QList<LeftOutPicture>* unreadable = nullptr);

private:
    struct Life;
    struct UntoldLeftOut;
    // Work runs on the queue and answers what to do on the main thread.
    using Work = std::function<std::function<void()>()>;
    void submitJob(Work work);

    IconSet userIconSet() const;
    void replaceUserIconSet(const IconSet& set);
    void sortIconPacks();
    std::shared_ptr<Undo> submitEdit(std::function<UserIconEditOp()> resolve);

    Published<QList<IconSet>> m_iconSets;
    Published<int> m_asyncJobCount;
    Subject<Error> m_asyncJobErrors;
    std::shared_ptr<UserIconStorage> m_userStorage;
    std::shared_ptr<BlobStorage> m_iconPackStorage;
    QHash<QString, QString> m_iconPackFilenames;
    std::unique_ptr<UntoldLeftOut> m_leftOut;
    std::shared_ptr<Life> m_life;
    std::unique_ptr<SerialExecutor> m_ioq;
};

} // namespace vellumark
