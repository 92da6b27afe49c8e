#include "ReZerere/localization/StringsBundle.h"

#include "ReZerere/logging/Log.h"

#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>

#include <memory>
#include <mutex>

namespace vellumark {

namespace {

using Table = QHash<QString, QString>;

// Tables are read once per file and kept; a missing file is remembered too.
class TableCache {
public:
    std::shared_ptr<const Table> table(const QString& path)
    {
        std::lock_guard lock(m_mutex);
        if (const auto found = m_tables.constFind(path); found != m_tables.cend())
            return *found;
        std::shared_ptr<const Table> loaded = load(path);
        m_tables.insert(path, loaded);
        return loaded;
    }

private:
    static std::shared_ptr<const Table> load(const QString& path)
    {
        QFile file(path);
        if (!file.exists())
            return nullptr;
        if (!file.open(QIODevice::ReadOnly)) {
            logError(QStringLiteral("cannot read strings table ") + path + QStringLiteral(": ")
                + file.errorString());
            return nullptr;
        }
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
        if (!document.isObject()) {
            logError(QStringLiteral("strings table ") + path + QStringLiteral(" is not a JSON object: ")
                + error.errorString());
            return nullptr;
        }
        auto table = std::make_shared<Table>();
        const QJsonObject object = document.object();
        for (auto entry = object.begin(); entry != object.end(); ++entry) {
            if (entry.value().isString())
                table->insert(entry.key(), entry.value().toString());
            else
                logError(QStringLiteral("strings table ") + path + QStringLiteral(": entry ") + entry.key()
                    + QStringLiteral(" is not a string"));
        }
        return table;
    }

    std::mutex m_mutex;
    QHash<QString, std::shared_ptr<const Table>> m_tables;
};

TableCache& tableCache()
{
    static TableCache* const cache = new TableCache;
    return *cache;
}

} // namespace

StringsBundle::StringsBundle(QString folder)
    : m_folder(std::move(folder))
{
}

StringsBundle StringsBundle::main()
{
    return StringsBundle(QStringLiteral(":/strings"));
}

QString StringsBundle::localizedString(
    const QString& key, const QString& value, const std::optional<QString>& table) const
{
    const QString tableName = table.value_or(QStringLiteral("Localizable"));
    for (const QString& localization : localizationFallbacks(Locale::qv_getUserPreferred())) {
        const QString path = m_folder + QLatin1Char('/') + localization + QLatin1Char('/') + tableName
            + QLatin1String(".json");
        if (const auto entries = tableCache().table(path)) {
            // The first localization that has the table decides, as a bundle
            // picks one localization for all its lookups.
            if (const auto found = entries->constFind(key); found != entries->cend())
                return *found;
            break;
        }
    }
    return value.isEmpty() ? key : value;
}

QStringList localizationFallbacks(const Locale& locale)
{
    QStringList result;
    QString identifier = locale.identifier();
    // Keywords ("@calendar=…") never name a localization.
    identifier = identifier.section(QLatin1Char('@'), 0, 0);
    while (!identifier.isEmpty()) {
        result.append(identifier);
        const qsizetype cut = identifier.lastIndexOf(QLatin1Char('_'));
        if (cut < 0)
            break;
        identifier = identifier.left(cut);
        // "ca__VALENCIA" leaves a trailing separator behind.
        while (identifier.endsWith(QLatin1Char('_')))
            identifier.chop(1);
    }
    return result;
}

QString localizedMainString(const QString& english)
{
    return StringsBundle::main().localizedString(english, QString(), std::nullopt);
}

} // namespace vellumark
