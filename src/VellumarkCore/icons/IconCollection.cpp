/*
 * Keeps one list of icon sets: the system set, the user's own set, then the installed packs sorted
 * by title. Loading and edits of the user's set go through submitJob, which does the slow part on
 * a serial queue, applies the result on the main thread and holds the next job back until that is
 * done. Installing and deleting packs skip the queue and change storage first, then the list. The
 * map from pack ID to file name has to follow the list, since replacing and deleting a pack rely
 * on it. Pictures that a reading dropped wait in m_leftOut until somebody takes them.
 */
#include <VellumarkCore/icons/IconCollection.h>

#include <VellumarkCore/icons/LeftOutPictures.h>
#include <VellumarkCore/icons/SystemIconStorage.h>

#include <ReZerere/compression/Gzip.h>
#include <ReZerere/logging/Log.h>
#include <ReZerere/storage/ApplicationSupportSubdirectory.h>
#include <ReZerere/text/LocalizedComparison.h>

#include <Platform/executors/MainThread.h>
#include <Platform/executors/SerialExecutor.h>

#include <QFile>

#include <algorithm>
#include <condition_variable>

namespace vellumark {

namespace {

// An Error keeps its own domain and code; another exception is wrapped with code 0 and its message
// read as UTF-8.
Error asError(const std::exception& error)
{
    if (const auto* ours = dynamic_cast<const Error*>(&error))
        return *ours;
    return Error(QStringLiteral("IconCollection"), 0, QString::fromUtf8(error.what()));
}

// Throws rather than returning empty data, so that a caller can tell a failed reading from an
// empty file.
QByteArray readFile(const QUrl& fileURL)
{
    QFile file(fileURL.toLocalFile());
    if (!fileURL.isLocalFile() || !file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("QFileDevice"), int(file.error()),
            QStringLiteral("The file \"") + fileURL.fileName() + QStringLiteral("\" couldn't be opened: ")
                + file.errorString());
    QByteArray data = file.readAll();
    // readAll returns whatever it got even when it fails midway, so the error state is checked
    // afterwards; otherwise a truncated pack would pass for a whole one.
    if (file.error() != QFileDevice::NoError)
        throw Error(QStringLiteral("QFileDevice"), int(file.error()),
            QStringLiteral("The file \"") + fileURL.fileName() + QStringLiteral("\" couldn't be read: ")
                + file.errorString());
    return data;
}

// Compares what follows the last dot, with case; a name without a dot is refused.
bool isIconPackFilename(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot >= 0 && name.mid(dot + 1) == IconCollection::iconPackFilenameExtension;
}

} // namespace

// Whether the collection still exists, for jobs that outlive it: the queue
// reads it, the main thread clears it.
struct IconCollection::Life {
    // Guards alive and also the handled flags of the jobs in submitJob, so that one condition
    // variable can serve both.
    std::mutex mutex;
    std::condition_variable changed;
    bool alive = true;

    bool isAlive()
    {
        std::lock_guard lock(mutex);
        return alive;
    }
};

// What readings left out that nobody has taken yet, by set ID; a set's
// latest reading replaces what its earlier one left out. Pack files that the
// latest reading of the packs could not read at all are kept apart, one
// group each, by file name.
struct IconCollection::UntoldLeftOut {
    // Holds no empty lists, because record removes the entry of a set that left nothing out.
    QHash<QString, QList<LeftOutPicture>> bySet;
    QList<LeftOutPictures> unreadablePacks;

    void record(const QString& setID, const QList<LeftOutPicture>& pictures)
    {
        if (pictures.isEmpty())
            bySet.remove(setID);
        else
            bySet.insert(setID, pictures);
    }
};

// The queue reads the operation when an undo job starts, while the main thread writes it when the
// edit is applied, hence the lock and the copy.
UserIconEditOp IconCollection::Undo::op() const
{
    std::lock_guard lock(m_mutex);
    return m_op;
}

void IconCollection::Undo::setOp(UserIconEditOp op)
{
    std::lock_guard lock(m_mutex);
    m_op = std::move(op);
}

// The collection is made on the first call, which also starts the loading. The final argument
// gives it a queue, so the caller may at first see only the system set and an empty user set.
const std::shared_ptr<IconCollection>& IconCollection::shared()
{
    static const std::shared_ptr<IconCollection> collection = std::make_shared<IconCollection>(
        std::make_shared<UserIconStorage>(
            std::make_shared<ApplicationSupportSubdirectory>(
                QStringLiteral("Point Shape Library"), QStringLiteral("shapes")),
            ImageCache::shared()),
        std::make_shared<ApplicationSupportSubdirectory>(
            QStringLiteral("icon pack storage directory"), QStringLiteral("icon-packs")),
        true);
    return collection;
}

// Both fixed sets are in the list from the start, so userIconSetIndex is valid before anything has
// been loaded. The left-out records and the life must exist before reload, whose jobs use them.
IconCollection::IconCollection(std::shared_ptr<UserIconStorage> userStorage,
    std::shared_ptr<BlobStorage> iconPackStorage, bool useOperationQueue)
    : m_iconSets({ SystemIconStorage::systemIconSet(), UserIconStorage::emptyIconSet() }, this)
    , m_asyncJobCount(0, this)
    , m_userStorage(std::move(userStorage))
    , m_iconPackStorage(std::move(iconPackStorage))
    , m_leftOut(std::make_unique<UntoldLeftOut>())
    , m_life(std::make_shared<Life>())
{
    // Without a queue the jobs run inside the call that submits them, so the loading is finished
    // when the constructor returns.
    if (useOperationQueue)
        m_ioq = std::make_unique<SerialExecutor>();
    reload();
}

// Must run on the main thread, like the closures that jobs post there: this is what lets a closure
// check once that the collection is alive and then use it.
IconCollection::~IconCollection()
{
    {
        std::lock_guard lock(m_life->mutex);
        m_life->alive = false;
    }
    // A job may be waiting for its closure to run on the main thread, which is busy here. Without
    // this wake-up the job would never end, and stopping the queue below would wait for it
    // forever.
    m_life->changed.notify_all();
    // Waiting jobs see the collection gone and end; the members stay valid
    // until the queue has stopped.
    m_ioq.reset();
}

// Runs work off the main thread and the function it returns on the main thread. Work should
// therefore only read and compute, and leave changes to the collection's members to that returned
// function.
void IconCollection::submitJob(Work work)
{
    if (!m_ioq) {
        // Without a queue both halves run at once on the calling thread, and the job count stays
        // as it is.
        work()();
        return;
    }
    // Counted up at submission and down just before the result is applied, so waiting jobs count
    // too.
    m_asyncJobCount.set(m_asyncJobCount.get() + 1);
    // The job holds the life itself, because it may have to ask after the collection is gone, when
    // m_life can no longer be read.
    std::shared_ptr<Life> life = m_life;
    m_ioq->post([this, life, work = std::move(work)] {
        if (!life->isAlive())
            return;
        std::function<void()> apply = work();
        // Shared, not a local variable: when the collection goes away the job stops waiting and
        // ends, while the posted closure may still run later and set the flag.
        auto handled = std::make_shared<bool>(false);
        postToMainThread([this, life, apply = std::move(apply), handled] {
            // The main thread is where the collection goes away, so it is
            // either alive for the whole of this or already gone.
            if (life->isAlive()) {
                m_asyncJobCount.set(m_asyncJobCount.get() - 1);
                apply();
            }
            {
                // Set whether or not the collection is alive, and under the lock: a change between
                // the waiting job's test and its sleep would otherwise be missed and the job would
                // hang.
                std::lock_guard lock(life->mutex);
                *handled = true;
            }
            life->changed.notify_all();
        });
        // The next job starts from what this one left on the main thread.
        std::unique_lock lock(life->mutex);
        // Both outcomes end the wait: the closure has run, or the collection is going away. The
        // test is repeated on waking, since a wake-up alone proves neither.
        life->changed.wait(lock, [&] { return *handled || !life->alive; });
    });
}

IconSet IconCollection::userIconSet() const
{
    return m_iconSets.get().at(userIconSetIndex);
}

// Only the user's place in the list changes; the packs around it keep their order, so no sorting
// is needed.
void IconCollection::replaceUserIconSet(const IconSet& set)
{
    QList<IconSet> sets = m_iconSets.get();
    sets[userIconSetIndex] = set;
    m_iconSets.set(std::move(sets));
}

// Sorting starts behind the user's set, because the first two sets are found by index and must not
// move. Packs with equal titles keep their order.
void IconCollection::sortIconPacks()
{
    QList<IconSet> sets = m_iconSets.get();
    const LocalizedStandardComparator comparator;
    std::stable_sort(sets.begin() + userIconSetIndex + 1, sets.end(),
        [&](const IconSet& a, const IconSet& b) { return comparator(a.title, b.title); });
    m_iconSets.set(std::move(sets));
}

// Submits two jobs, the user's set first and the packs second. Neither touches the list until its
// closure runs, so the old sets stay visible while the files are read.
void IconCollection::reload()
{
    const std::shared_ptr<UserIconStorage> userStorage = m_userStorage;
    submitJob([this, userStorage] {
        QList<LeftOutPicture> leftOut;
        IconSet set = userStorage->loadIconSet(&leftOut);
        // The closure holds copies of the results, as the job's own variables are gone by the time
        // it runs.
        return std::function<void()>([this, set, leftOut] {
            m_leftOut->record(set.id, leftOut);
            replaceUserIconSet(set);
        });
    });
    const std::shared_ptr<BlobStorage> packStorage = m_iconPackStorage;
    submitJob([this, packStorage] {
        QHash<QString, QList<LeftOutPicture>> leftOut;
        QList<LeftOutPicture> unreadable;
        auto [packs, filenames] = loadIconPacks(*packStorage, &leftOut, &unreadable);
        return std::function<void()>([this, packs, filenames, leftOut, unreadable] {
            // Every pack was read again: what earlier readings left out is stale.
            const QList<LeftOutPicture> user = m_leftOut->bySet.value(IconSet::userIconSetID);
            m_leftOut->bySet.clear();
            // The user's set is read by the other job, so its record is put back after the
            // clearing, which also drops the records of packs that are no longer there.
            m_leftOut->record(IconSet::userIconSetID, user);
            for (const IconSet& pack : packs)
                m_leftOut->record(pack.id, leftOut.value(pack.id));
            // A pack that was shown until now is named by its title.
            m_leftOut->unreadablePacks.clear();
            // This has to come before the list and m_iconPackFilenames are replaced below: the
            // title of a pack whose file has become unreadable is known only from the old ones.
            for (const LeftOutPicture& file : unreadable) {
                QString title = file.name;
                for (const IconSet& set : m_iconSets.get())
                    if (m_iconPackFilenames.value(set.id) == file.name)
                        title = set.title;
                m_leftOut->unreadablePacks.append({ file.name, title, { file } });
            }
            // Keeps the system and user sets and drops all packs, so that a pack whose file has
            // vanished disappears from the list.
            QList<IconSet> sets = m_iconSets.get().mid(0, userIconSetIndex + 1);
            sets.append(packs);
            m_iconSets.set(std::move(sets));
            m_iconPackFilenames = filenames;
            sortIconPacks();
        });
    });
}

// Works from its arguments alone and touches no member, which lets it run on the queue. Both
// output pointers may be null. The packs come back in storage order, with the map from set ID to
// the file each was taken from.
std::pair<QList<IconSet>, QHash<QString, QString>> IconCollection::loadIconPacks(const BlobStorage& storage,
    QHash<QString, QList<LeftOutPicture>>* leftOut, QList<LeftOutPicture>* unreadable)
{
    QList<IconSet> packs;
    QHash<QString, QString> filenames;
    for (const QString& name : storage.itemNames()) {
        if (!isIconPackFilename(name))
            continue;
        IconSet set;
        QList<LeftOutPicture> pictures;
        // One bad file is logged and noted, and the loop goes on with the others.
        try {
            set = IconSet::fromGzippedJsonIconPackData(storage.readItem(name), &pictures);
        } catch (const std::exception& error) {
            logError(QStringLiteral("failed to load icon pack ") + name + QStringLiteral(": ")
                + localizedDescriptionOf(error));
            if (unreadable)
                unreadable->append({ name,
                    QStringLiteral("The icon pack could not be read, so none of its icons are shown: ")
                        + localizedDescriptionOf(error) });
            continue;
        }
        const auto installed = std::find_if(
            packs.begin(), packs.end(), [&](const IconSet& pack) { return pack.id == set.id; });
        if (installed == packs.end()) {
            // The ID is read here and for the left-out pictures before the set is moved into the
            // list below.
            filenames.insert(set.id, name);
            if (leftOut)
                leftOut->insert(set.id, pictures);
            packs.append(std::move(set));
            continue;
        }
        // Two files of one pack show it twice and leave upgrades unsure of
        // which file to replace: keep the highest version (the first of equals).
        const QString kept = set.iconPackMeta.packVersionNumber > installed->iconPackMeta.packVersionNumber
            ? name
            : filenames.value(set.id);
        logMessage(QStringLiteral("icon pack ") + set.id + QStringLiteral(" is in more than one file; using ")
            + kept);
        // With versions 3, 5 and 5 in three files, the second replaces the first in place and the
        // third is passed over, as only a strictly higher version wins. The file name and left-out
        // pictures must change with the set.
        if (kept == name) {
            *installed = std::move(set);
            // The ID comes from the list entry because set has just been moved from.
            filenames.insert(installed->id, name);
            if (leftOut)
                leftOut->insert(installed->id, pictures);
        }
    }
    return { packs, filenames };
}

// Runs entirely on the calling thread. Data that can't be read throws before anything has changed,
// and an older version than the installed one is ignored with a log message.
void IconCollection::installIconPack(const QByteArray& data)
{
    QList<LeftOutPicture> leftOut;
    const IconSet pack = IconSet::fromGzippedJsonIconPackData(data, &leftOut);
    // These two IDs belong to the fixed sets; a pack carrying one would be taken for that set in
    // the search by ID below and overwrite it in the list.
    if (pack.id == IconSet::systemIconSetID || pack.id == IconSet::userIconSetID) {
        logError(QStringLiteral("tried to install icon set with system or user id \"") + pack.id + u'"');
        return;
    }
    // The name for a new pack; an update uses the name already on record and falls back to this
    // one.
    QString filename = pack.id + u'.' + iconPackFilenameExtension;
    // A copy: the append or replacement below shows only once the list is set again near the end,
    // after the file has been written.
    QList<IconSet> sets = m_iconSets.get();
    const auto installed
        = std::find_if(sets.begin(), sets.end(), [&](const IconSet& set) { return set.id == pack.id; });
    if (installed == sets.end()) {
        m_iconPackStorage->writeItem(data, filename);
        sets.append(pack);
    } else {
        const qint64 current = installed->iconPackMeta.packVersionNumber;
        const qint64 incoming = pack.iconPackMeta.packVersionNumber;
        // Only a lower version is turned away. With version 5 installed, 4 is ignored, while
        // another 5 goes on and rewrites the file.
        if (incoming < current) {
            logMessage(QStringLiteral("request to install icon pack ignored: incoming version ")
                + QString::number(incoming) + QStringLiteral(" < current version ") + QString::number(current)
                + QStringLiteral(" (pack ID ") + pack.id + QStringLiteral("; new title ") + pack.title);
            return;
        }
        // The file the pack was loaded from is the one to replace, whatever
        // its name, or the old version would come back on the next reload.
        filename = m_iconPackFilenames.value(pack.id, filename);
        m_iconPackStorage->writeItem(data, filename);
        logMessage(QStringLiteral("updated icon pack ") + pack.id + QStringLiteral(" from ")
            + QString::number(current) + QStringLiteral(" to ") + QString::number(incoming));
        *installed = pack;
    }
    // Recorded even when nothing was left out, since an empty list clears what the earlier version
    // had left there.
    m_leftOut->record(pack.id, leftOut);
    // The file that could not be read is replaced by this one.
    m_leftOut->unreadablePacks.removeIf([&](const LeftOutPictures& file) { return file.setID == filename; });
    m_iconSets.set(std::move(sets));
    sortIconPacks();
    m_iconPackFilenames.insert(pack.id, filename);
}

void IconCollection::installIconPackFromURL(const QUrl& fileURL)
{
    installIconPack(readFile(fileURL));
}

// Reads the file without installing it. A file that can't be read gives the default status instead
// of an exception.
IconCollection::IconPackInstallationStatus IconCollection::installationStatus(const QUrl& fileURL) const
{
    IconSet pack;
    try {
        pack = IconSet::fromGzippedJsonIconPackData(readFile(fileURL));
    } catch (const std::exception&) {
        return {};
    }
    const QList<IconSet> sets = m_iconSets.get();
    const auto installed
        = std::find_if(sets.cbegin(), sets.cend(), [&](const IconSet& set) { return set.id == pack.id; });
    using Kind = IconPackInstallationStatus::Kind;
    if (installed == sets.cend())
        return { Kind::notYetInstalled, pack.id, pack.title };
    // Only a higher version counts as an upgrade: with 5 installed, a file with 6 is upgradeable,
    // while 5 and 4 are both reported as already installed.
    if (installed->iconPackMeta.packVersionNumber < pack.iconPackMeta.packVersionNumber)
        return { Kind::upgradeable, pack.id, pack.title };
    return { Kind::alreadyInstalled, pack.id, pack.title };
}

// Returns true only when the pack's file was deleted and the pack taken out of the list. An
// unknown ID, a set that is not an installable pack, a pack without a file on record and a failed
// deletion all give false and change nothing in the list.
bool IconCollection::deleteIconSet(const QString& id)
{
    QList<IconSet> sets = m_iconSets.get();
    const auto found
        = std::find_if(sets.begin(), sets.end(), [&](const IconSet& set) { return set.id == id; });
    if (found == sets.end() || !found->isInstallableIconPack)
        return false;
    const auto filename = m_iconPackFilenames.constFind(id);
    if (filename == m_iconPackFilenames.cend())
        return false;
    // The file goes first: were the pack taken off the list and the deletion then failed, the next
    // reload would bring it back.
    try {
        m_iconPackStorage->deleteItem(*filename);
    } catch (const std::exception& error) {
        logError(QStringLiteral("failed to delete icon set ") + id + QStringLiteral(": ")
            + localizedDescriptionOf(error));
        return false;
    }
    sets.erase(found);
    m_iconSets.set(std::move(sets));
    m_iconPackFilenames.remove(id);
    return true;
}

// Returns at once with an Undo that is filled in when the edit has been applied. resolve is called
// when the job starts rather than here, so that an undo submitted right after its edit finds the
// inverse already stored.
std::shared_ptr<IconCollection::Undo> IconCollection::submitEdit(std::function<UserIconEditOp()> resolve)
{
    auto undo = std::make_shared<Undo>();
    const std::shared_ptr<UserIconStorage> storage = m_userStorage;
    // The return type is spelled out because the success and failure branches return closures of
    // different types.
    submitJob([this, undo, storage, resolve = std::move(resolve)]() -> std::function<void()> {
        // The working copy is taken now, when the job starts: every earlier
        // job has been applied on the main thread by then.
        IconSet set = userIconSet();
        // Edits a local copy, so when resolve or apply throws, the shown set stays as it was, the
        // Undo gets no inverse, and only an error is sent.
        try {
            QList<LeftOutPicture> leftOut;
            UserIconEditOp inverse = storage->apply(resolve(), set, &leftOut);
            return [this, undo, inverse = std::move(inverse), set = std::move(set), leftOut] {
                undo->setOp(inverse);
                replaceUserIconSet(set);
                // A partial success: the edit and its inverse are already in place, and the error
                // only tells which pictures were missed.
                if (!leftOut.isEmpty())
                    m_asyncJobErrors.send(Error(QStringLiteral("IconCollection"), 1,
                        QStringLiteral("Some pictures were not added to My Icons."),
                        LeftOutPicture::describe(leftOut)));
            };
        } catch (const std::exception& failure) {
            // The exception ends with this handler, so it is turned into an Error now and the
            // closure carries that copy.
            return [this, error = asError(failure)] { m_asyncJobErrors.send(error); };
        }
    });
    return undo;
}

std::shared_ptr<IconCollection::Undo> IconCollection::applyUserIconEdit(const UserIconEditOp& edit)
{
    return submitEdit([edit] { return edit; });
}

// Yields an Undo of its own, so undoing an undo works as a redo. The job shares ownership of the
// given one, which the caller may drop meanwhile.
std::shared_ptr<IconCollection::Undo> IconCollection::applyUserIconEdit(std::shared_ptr<const Undo> undo)
{
    return submitEdit([undo = std::move(undo)] { return undo->op(); });
}

// Hands the records over once: a second call returns nothing until another reading or installation
// leaves something out. Sets come in list order, followed by the unreadable pack files. Records of
// sets no longer in the list, such as a deleted pack, are dropped untold.
QList<LeftOutPictures> IconCollection::takeLeftOutPictures()
{
    QList<LeftOutPictures> untold;
    for (const IconSet& set : m_iconSets.get()) {
        const auto found = m_leftOut->bySet.constFind(set.id);
        if (found != m_leftOut->bySet.cend())
            untold.append({ set.id, set.title, *found });
    }
    untold.append(m_leftOut->unreadablePacks);
    m_leftOut->bySet.clear();
    m_leftOut->unreadablePacks.clear();
    return untold;
}

bool IconCollection::containsIcon(const PointIconID& id) const
{
    const QList<IconSet> sets = m_iconSets.get();
    return std::any_of(sets.cbegin(), sets.cend(), [&](const IconSet& set) { return set.contains(id); });
}

// The index counts within the user's set alone, not across the sets; nothing is returned for an
// icon from elsewhere.
std::optional<qsizetype> IconCollection::indexInUserSet(const PointIconID& id) const
{
    const IconSet set = userIconSet();
    for (qsizetype index = 0; index < set.entries.size(); ++index)
        if (set.entries.at(index).id == id)
            return index;
    return std::nullopt;
}

// Icons of packs are stored inside the pack's file and have no file of their own; a user icon's ID
// serves as its item name in storage.
std::optional<QUrl> IconCollection::userIconFileURL(const PointIconID& id) const
{
    if (id.isInIconPack())
        return std::nullopt;
    return m_userStorage->storage()->itemURL(id.id());
}

// Only packs are in the file name map, so the system set, the user's set and unknown IDs give
// nothing, with a log message.
std::optional<QUrl> IconCollection::storageFileURL(const QString& setID) const
{
    const auto filename = m_iconPackFilenames.constFind(setID);
    std::optional<QUrl> url;
    if (filename != m_iconPackFilenames.cend())
        url = m_iconPackStorage->itemURL(*filename);
    if (!url)
        logMessage(QStringLiteral("not a file in storage: ") + setID);
    return url;
}

std::optional<PointIcon> IconCollection::icon(const PointIconID& id) const
{
    for (const IconSet& set : m_iconSets.get())
        if (std::optional<PointIcon> found = set.icon(id))
            return found;
    return std::nullopt;
}

// Titles may repeat across sets, and the first set in the list with a match wins: the system set,
// then the user's, then the packs by title.
std::optional<PointIcon> IconCollection::icon(const QString& title, bool exactMatch) const
{
    for (const IconSet& set : m_iconSets.get())
        if (std::optional<PointIcon> found = set.icon(title, exactMatch))
            return found;
    return std::nullopt;
}

qsizetype IconCollection::userIconCount() const
{
    return userIconSet().count();
}

} // namespace vellumark
