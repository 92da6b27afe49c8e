#include "Platform/defaults/UserDefaults.h"

#include "Platform/executors/MainThread.h"
#include "Platform/executors/SerialExecutor.h"
#include "Platform/files/AtomicFileWriter.h"
#include "Platform/json/JSONReading.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QStandardPaths>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <limits>
#include <optional>
#include <utility>

namespace vellumark {

namespace {

using nlohmann::json;

std::optional<json> toJson(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
        return json(value.toString().toStdString());
    case QMetaType::Bool:
        return json(value.toBool());
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
        return json(static_cast<std::int64_t>(value.toLongLong()));
    case QMetaType::ULongLong:
        return json(static_cast<std::uint64_t>(value.toULongLong()));
    case QMetaType::Double:
    case QMetaType::Float:
        return json(value.toDouble());
    case QMetaType::QStringList:
    case QMetaType::QVariantList: {
        json array = json::array();
        for (const QVariant& item : value.toList())
            if (auto j = toJson(item))
                array.push_back(std::move(*j));
        return array;
    }
    case QMetaType::QVariantMap: {
        json object = json::object();
        const QVariantMap map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it)
            if (auto j = toJson(it.value()))
                object[it.key().toStdString()] = std::move(*j);
        return object;
    }
    default:
        return std::nullopt; // not a kind the store keeps
    }
}

QVariant fromJson(const json& value)
{
    switch (value.type()) {
    case json::value_t::string:
        return QString::fromStdString(value.get<std::string>());
    case json::value_t::boolean:
        return value.get<bool>();
    case json::value_t::number_integer:
        return QVariant::fromValue(static_cast<qint64>(value.get<std::int64_t>()));
    case json::value_t::number_unsigned: {
        const auto u = value.get<std::uint64_t>();
        if (u <= std::uint64_t(std::numeric_limits<qint64>::max()))
            return QVariant::fromValue(static_cast<qint64>(u));
        return QVariant(static_cast<double>(u));
    }
    case json::value_t::number_float:
        return value.get<double>();
    case json::value_t::array: {
        QVariantList list;
        for (const json& item : value)
            list.append(fromJson(item));
        return list;
    }
    case json::value_t::object: {
        QVariantMap map;
        for (auto it = value.begin(); it != value.end(); ++it)
            if (!it.value().is_null())
                map.insert(QString::fromStdString(it.key()), fromJson(it.value()));
        return map;
    }
    default:
        return {};
    }
}

UserDefaults::FileStamp stampOf(const struct stat& info)
{
    return { true, quint64(info.st_dev), quint64(info.st_ino), qint64(info.st_size),
        qint64(info.st_mtim.tv_sec), qint64(info.st_mtim.tv_nsec) };
}

UserDefaults::FileStamp stampOf(const QString& path)
{
    struct stat info { };
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    return stampOf(info);
}

struct FileContents {
    enum class State { missing, unreadable, damaged, read } state = State::missing;
    QVariantMap values;
};

FileContents readFile(const QString& path)
{
    QFile file(path);
    if (!file.exists())
        return { FileContents::State::missing, {} };
    if (!file.open(QIODevice::ReadOnly))
        return { FileContents::State::unreadable, {} };
    const QByteArray bytes = file.readAll();
    try {
        const json document = parseJSON(bytes);
        if (!document.is_object())
            return { FileContents::State::damaged, {} };
        return { FileContents::State::read, fromJson(document).toMap() };
    } catch (const std::exception&) {
        return { FileContents::State::damaged, {} };
    }
}

// Writes atomically; answers the stamp of the file written, none (with the
// system's message logged) on failure, the old file left as it was.
std::optional<UserDefaults::FileStamp> writeFile(const QString& path, const QVariantMap& values)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    AtomicFileWriter file(path);
    const std::string text = toJson(QVariant(values)).value_or(json::object()).dump(2) + "\n";
    // The finished file keeps the temporary file's identity and time: stamp
    // it before the rename, so that no other writer can slip in between.
    struct stat info { };
    bool stamped = false;
    if (file.open() && file.write(text.data(), qint64(text.size())) == qint64(text.size()))
        stamped = ::fstat(file.handle(), &info) == 0;
    if (!file.commit()) {
        qWarning("UserDefaults: could not write %s: %s", qPrintable(path), qPrintable(file.errorString()));
        return std::nullopt;
    }
    return stamped ? stampOf(info) : stampOf(path);
}

// Damaged files kept beside the settings file: the newest few, so that a
// file damaged at every start cannot fill the folder.
constexpr int keptBackups = 3;

// The numbers of the backups of `path` in its folder, in one listing: 1 for
// "<file>.bad", n for "<file>.bad-n"; other names are not ours.
QList<qint64> backupNumbers(const QString& path)
{
    const QFileInfo info(path);
    const QString first = info.fileName() + QStringLiteral(".bad");
    QList<qint64> numbers;
    const QStringList names = QDir(info.absolutePath()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        if (name == first) {
            numbers.append(1);
            continue;
        }
        if (!name.startsWith(first + u'-'))
            continue;
        const QString digits = name.mid(first.size() + 1);
        bool ok = false;
        const qint64 number = digits.toLongLong(&ok);
        // A number with no successor cannot be ours either.
        if (ok && number >= 2 && number < std::numeric_limits<qint64>::max()
            && QString::number(number) == digits)
            numbers.append(number);
    }
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

QString backupPath(const QString& path, qint64 number)
{
    const QString first = path + QStringLiteral(".bad");
    return number == 1 ? first : first + u'-' + QString::number(number);
}

// Moves a damaged file aside under the number after the highest backup there
// is ("<file>.bad", then "<file>.bad-2", …), so that no backup is overwritten,
// and removes all but the newest few. The moved file's path, if it moved.
std::optional<QString> setAsideDamagedFile(const QString& path)
{
    QList<qint64> numbers = backupNumbers(path);
    const qint64 next = numbers.isEmpty() ? 1 : numbers.last() + 1;
    const QString backup = backupPath(path, next);
    if (!QFile::rename(path, backup))
        return std::nullopt;
    numbers.append(next);
    for (qsizetype i = 0; i + keptBackups < numbers.size(); ++i)
        QFile::remove(backupPath(path, numbers[i]));
    return backup;
}

// How long a change waits for others before the file is written.
constexpr std::chrono::milliseconds coalescingInterval(50);

// Same kind and same value: a stored "1" differs from a stored 1 or true.
bool sameValue(const QVariant& a, const QVariant& b)
{
    if (a.isValid() != b.isValid())
        return false;
    if (!a.isValid())
        return true;
    return a.typeId() == b.typeId() && a == b;
}

} // namespace

// Lives on the main thread; `owner` is cleared there when the store goes.
struct UserDefaults::Watcher {
    UserDefaults* owner = nullptr;
    std::unique_ptr<QFileSystemWatcher> watcher;

    void rewatch(const QString& filePath)
    {
        const QString folder = QFileInfo(filePath).absolutePath();
        QDir().mkpath(folder);
        if (!watcher->directories().contains(folder))
            watcher->addPath(folder);
        // An atomic replace swaps the file, which drops its watch: add it again.
        if (QFileInfo::exists(filePath) && !watcher->files().contains(filePath))
            watcher->addPath(filePath);
    }
};

UserDefaults::UserDefaults(QString filePath)
    : m_filePath(std::move(filePath))
    , m_watcher(std::make_shared<Watcher>())
    , m_writer(std::make_unique<SerialExecutor>())
{
    m_diskStamp = stampOf(m_filePath);
    FileContents contents = readFile(m_filePath);
    if (contents.state == FileContents::State::damaged) {
        // Other programs, a full disk or a sync tool can damage the file:
        // keep it for the user and start from the defaults.
        m_setAsidePath = setAsideDamagedFile(m_filePath);
        qWarning("UserDefaults: %s is damaged; moved it to %s", qPrintable(m_filePath),
            qPrintable(m_setAsidePath.value_or(QStringLiteral("(nowhere: it could not be moved)"))));
        m_diskStamp = stampOf(m_filePath);
    }
    m_values = std::move(contents.values);
    m_diskValues = m_values;
    m_watcher->owner = this;
    startWatching();
}

UserDefaults::~UserDefaults()
{
    // Ends the writer after the writes still queued, without their wait,
    // then writes what came later.
    {
        std::lock_guard lock(m_mutex);
        m_closing = true;
    }
    m_closingSignal.notify_all();
    m_writer.reset();
    synchronize();
    // The watcher is touched only on the main thread, so ending it is posted
    // there when the store goes elsewhere.
    runOnMainThread([watcher = m_watcher] {
        watcher->owner = nullptr;
        watcher->watcher.reset();
    });
}

void UserDefaults::startWatching()
{
    runOnMainThread([watch = m_watcher, path = m_filePath] {
        if (!watch->owner)
            return;
        watch->watcher = std::make_unique<QFileSystemWatcher>();
        auto changed = [weak = std::weak_ptr<Watcher>(watch), path](const QString&) {
            auto w = weak.lock();
            if (!w || !w->owner)
                return;
            w->rewatch(path);
            w->owner->reloadFromDisk();
        };
        QObject::connect(watch->watcher.get(), &QFileSystemWatcher::fileChanged, changed);
        QObject::connect(watch->watcher.get(), &QFileSystemWatcher::directoryChanged, changed);
        watch->rewatch(path);
    });
}

UserDefaults& UserDefaults::standard()
{
    // Never destroyed: log lines and settings may be written while the
    // process shuts down.
    static UserDefaults* store = [] {
        auto* made = new UserDefaults(standardFilePath());
        std::atexit([] { standard().synchronize(); });
        return made;
    }();
    return *store;
}

QString UserDefaults::standardFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/marrowby/Vellumark/defaults.json");
}

QVariant UserDefaults::objectForKey(const QString& key) const
{
    std::lock_guard lock(m_mutex);
    return m_values.value(key);
}

QVariantMap UserDefaults::dictionaryRepresentation() const
{
    std::lock_guard lock(m_mutex);
    return m_values;
}

void UserDefaults::setObject(const QVariant& value, const QString& key)
{
    // Take in what other processes wrote first, so that writing the whole
    // file back does not undo their changes. Costs a stat unless they wrote.
    reloadFromDisk();
    QVariant stored = value;
    if (stored.isValid() && !toJson(stored)) {
        qWarning(
            "UserDefaults: value of kind %s for key %s cannot be stored", stored.typeName(), qPrintable(key));
        return;
    }
    if (stored.typeId() == QMetaType::Int || stored.typeId() == QMetaType::UInt)
        stored = QVariant::fromValue(stored.toLongLong());
    else if (stored.typeId() == QMetaType::Float)
        stored = QVariant(stored.toDouble());
    else if (stored.typeId() == QMetaType::QStringList)
        stored = QVariant(stored.toList());
    const QVariant old = objectForKey(key);
    announce({ key, true, old, {} });
    bool schedule = false;
    {
        std::lock_guard lock(m_mutex);
        const bool changed = !sameValue(m_values.value(key), stored);
        if (stored.isValid())
            m_values.insert(key, stored);
        else
            m_values.remove(key);
        if (changed) {
            m_pendingKeys.insert(key);
            schedule = !m_writeScheduled;
            m_writeScheduled = true;
        }
    }
    // Changes made while a write is queued go out with it.
    if (schedule)
        m_writer->post([this] { writeScheduledChanges(); });
    announce({ key, false, old, stored });
}

Subscription UserDefaults::observe(
    const QString& key, std::function<void(const UserDefaultsChange&)> observer)
{
    Subject<UserDefaultsChange> subject;
    {
        std::lock_guard lock(m_mutex);
        subject = m_observers[key];
    }
    return subject.subscribe(std::move(observer));
}

void UserDefaults::announce(const UserDefaultsChange& change) const
{
    std::optional<Subject<UserDefaultsChange>> subject;
    {
        std::lock_guard lock(m_mutex);
        auto it = m_observers.constFind(change.key);
        if (it != m_observers.cend())
            subject = it.value();
    }
    if (subject)
        subject->send(change);
}

void UserDefaults::writeScheduledChanges()
{
    {
        // Changes in quick succession go out in one write, and the map is
        // copied for writing once for all of them.
        std::unique_lock lock(m_mutex);
        m_closingSignal.wait_for(lock, coalescingInterval, [this] { return m_closing; });
        m_writeScheduled = false;
    }
    synchronize();
}

void UserDefaults::synchronize()
{
    std::lock_guard writing(m_writeMutex);
    QVariantMap snapshot;
    QSet<QString> written;
    {
        std::lock_guard lock(m_mutex);
        if (m_pendingKeys.isEmpty())
            return;
    }
    // Another writer may have written since: take in what it changed first.
    reloadFromDisk();
    {
        std::lock_guard lock(m_mutex);
        snapshot = m_values;
        written.swap(m_pendingKeys);
        m_ownWriteInFlight = true;
    }
    const std::optional<FileStamp> stamp = writeFile(m_filePath, snapshot);
    std::lock_guard lock(m_mutex);
    m_ownWriteInFlight = false;
    if (stamp) {
        m_diskStamp = *stamp;
        m_diskValues = snapshot;
    } else {
        // Kept as pending: the next change or synchronize() tries again.
        m_pendingKeys.unite(written);
    }
}

void UserDefaults::reloadFromDisk()
{
    const FileStamp now = stampOf(m_filePath);
    {
        std::lock_guard lock(m_mutex);
        // What is on disk during our own write is that write (recorded when
        // it ends) or what the write is about to replace.
        if (now == m_diskStamp || m_ownWriteInFlight)
            return;
        m_diskStamp = now;
    }
    FileContents contents = readFile(m_filePath);
    if (contents.state == FileContents::State::read || contents.state == FileContents::State::missing)
        applyDiskValues(contents.values);
}

void UserDefaults::applyDiskValues(const QVariantMap& disk)
{
    QStringList keys;
    {
        std::lock_guard lock(m_mutex);
        keys = m_values.keys();
        for (auto it = disk.begin(); it != disk.end(); ++it)
            if (!m_values.contains(it.key()))
                keys.append(it.key());
    }
    QVariantMap before;
    {
        std::lock_guard lock(m_mutex);
        before = std::exchange(m_diskValues, disk);
    }
    for (const QString& key : keys) {
        {
            // Changed here and not yet written: ours is newer unless the
            // other writer changed this key too.
            std::lock_guard lock(m_mutex);
            if (m_pendingKeys.contains(key)) {
                if (sameValue(before.value(key), disk.value(key)))
                    continue;
                m_pendingKeys.remove(key);
            }
        }
        const QVariant old = objectForKey(key);
        const QVariant now = disk.value(key);
        if (sameValue(old, now))
            continue;
        announce({ key, true, old, {} });
        {
            std::lock_guard lock(m_mutex);
            if (now.isValid())
                m_values.insert(key, now);
            else
                m_values.remove(key);
        }
        announce({ key, false, old, now });
    }
}

} // namespace vellumark
