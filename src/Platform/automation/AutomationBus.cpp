#include "Platform/automation/AutomationBus.h"

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDBusVariant>

#include <algorithm>
#include <optional>

namespace vellumark {

QDBusArgument& operator<<(QDBusArgument& argument, const AutomationEventStruct& event)
{
    argument.beginStructure();
    argument << event.identifier << event.displayString << event.subtitle << event.type << event.filePath
             << event.fileName << event.fileType;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, AutomationEventStruct& event)
{
    argument.beginStructure();
    argument >> event.identifier >> event.displayString >> event.subtitle >> event.type >> event.filePath
        >> event.fileName >> event.fileType;
    argument.endStructure();
    return argument;
}

// A list of references travels as runs: consecutive references of one file
// and one type whose identifiers share their text up to the last "#" (the
// document's URL) give that text, the file and the type once, then their
// own parts as columns. A long answer of one document is then one run of
// plain string arrays: a third of the bytes of a struct per reference, and
// no structure per reference for either side to open and close.
struct AutomationEventRun {
    QString identifierPrefix;
    QString filePath;
    QString fileName;
    QString fileType;
    qint64 type = 0;
    QStringList identifierTails;
    QStringList displayStrings;
    QStringList subtitles;
};

// How runs travelled before the type moved into the run: a type per
// reference, as the last column. Still read.
struct AutomationEventTypedColumnsRun {
    QString identifierPrefix;
    QString filePath;
    QString fileName;
    QString fileType;
    QStringList identifierTails;
    QStringList displayStrings;
    QStringList subtitles;
    QList<qint64> types;
};

} // namespace vellumark

Q_DECLARE_METATYPE(vellumark::AutomationEventRun)

namespace vellumark {

namespace {

// The length of the identifier's text up to and including its last "#"; 0 without one.
qsizetype identifierPrefixSize(const QString& identifier)
{
    return identifier.lastIndexOf(u'#') + 1;
}

// Whether the event continues the run that `first` opened with an identifier prefix of `prefixSize`.
bool continuesRun(const AutomationEventStruct& first, qsizetype prefixSize, const AutomationEventStruct& event)
{
    return identifierPrefixSize(event.identifier) == prefixSize
        && QStringView(event.identifier).left(prefixSize) == QStringView(first.identifier).left(prefixSize)
        && event.type == first.type && event.filePath == first.filePath && event.fileName == first.fileName
        && event.fileType == first.fileType;
}

// Appends the references' texts as one string array, each from `offset` on,
// without copying them first.
void appendColumn(QDBusArgument& argument, const AutomationEventStruct* begin, const AutomationEventStruct* end,
    QString AutomationEventStruct::*field, qsizetype offset = 0)
{
    argument.beginArray(QMetaType::fromType<QString>());
    for (const AutomationEventStruct* event = begin; event != end; ++event) {
        const QString& text = event->*field;
        argument << (offset == 0 ? text : QString::fromRawData(text.constData() + offset, text.size() - offset));
    }
    argument.endArray();
}

} // namespace

QDBusArgument& operator<<(QDBusArgument& argument, const AutomationEventRun& run)
{
    argument.beginStructure();
    argument << run.identifierPrefix << run.filePath << run.fileName << run.fileType << run.type << run.identifierTails
             << run.displayStrings << run.subtitles;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, AutomationEventRun& run)
{
    argument.beginStructure();
    argument >> run.identifierPrefix >> run.filePath >> run.fileName >> run.fileType >> run.type
        >> run.identifierTails >> run.displayStrings >> run.subtitles;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, AutomationEventTypedColumnsRun& run)
{
    argument.beginStructure();
    argument >> run.identifierPrefix >> run.filePath >> run.fileName >> run.fileType >> run.identifierTails
        >> run.displayStrings >> run.subtitles >> run.types;
    argument.endStructure();
    return argument;
}

QDBusArgument& operator<<(QDBusArgument& argument, const AutomationEventStructList& events)
{
    argument.beginArray(QMetaType::fromType<AutomationEventRun>());
    const AutomationEventStruct* const all = events.constData();
    for (qsizetype start = 0; start < events.size();) {
        const AutomationEventStruct& first = events[start];
        const qsizetype prefixSize = identifierPrefixSize(first.identifier);
        qsizetype end = start + 1;
        while (end < events.size() && continuesRun(first, prefixSize, events[end]))
            ++end;
        argument.beginStructure();
        argument << first.identifier.left(prefixSize) << first.filePath << first.fileName << first.fileType
                 << first.type;
        appendColumn(argument, all + start, all + end, &AutomationEventStruct::identifier, prefixSize);
        appendColumn(argument, all + start, all + end, &AutomationEventStruct::displayString);
        appendColumn(argument, all + start, all + end, &AutomationEventStruct::subtitle);
        argument.endStructure();
        start = end;
    }
    argument.endArray();
    return argument;
}

namespace {

// The two texts as one, allocated once at its length (operator+ grows the copy of the first).
QString joined(const QString& first, const QString& second)
{
    QString text(first.size() + second.size(), Qt::Uninitialized);
    QChar* out = text.data();
    out = std::copy(first.cbegin(), first.cend(), out);
    std::copy(second.cbegin(), second.cend(), out);
    return text;
}

// Appends the run's references: each identifier is the prefix followed by
// its tail. Columns of unequal length (a foreign writer's) give the
// references all of them have.
void appendRunEvents(AutomationEventStructList& events, const QString& identifierPrefix, const QString& filePath,
    const QString& fileName, const QString& fileType, const QStringList& identifierTails,
    const QStringList& displayStrings, const QStringList& subtitles, const QList<qint64>* types, qint64 type)
{
    qsizetype count = std::min({ identifierTails.size(), displayStrings.size(), subtitles.size() });
    if (types)
        count = std::min(count, types->size());
    events.reserve(events.size() + count);
    for (qsizetype index = 0; index < count; ++index) {
        events.append({ joined(identifierPrefix, identifierTails[index]), displayStrings[index], subtitles[index],
            types ? (*types)[index] : type, filePath, fileName, fileType });
    }
}

} // namespace

const QDBusArgument& operator>>(const QDBusArgument& argument, AutomationEventStructList& events)
{
    events.clear();
    argument.beginArray();
    while (!argument.atEnd()) {
        AutomationEventRun run;
        argument >> run;
        appendRunEvents(events, run.identifierPrefix, run.filePath, run.fileName, run.fileType, run.identifierTails,
            run.displayStrings, run.subtitles, nullptr, run.type);
    }
    argument.endArray();
    return argument;
}

QVariantMap plainAutomationEventMap(const AutomationEventStruct& event)
{
    QVariantMap map { { QStringLiteral("identifier"), event.identifier },
        { QStringLiteral("displayString"), event.displayString }, { QStringLiteral("subtitle"), event.subtitle },
        { QStringLiteral("type"), event.type } };
    if (!event.filePath.isEmpty()) {
        map.insert(QStringLiteral("originFile"),
            QVariantMap { { QStringLiteral("path"), event.filePath }, { QStringLiteral("name"), event.fileName },
                { QStringLiteral("type"), event.fileType } });
    }
    return map;
}

namespace {

const QLatin1StringView eventStructSignature("(sssxsss)");
const QLatin1StringView eventStructListSignature("a(ssssxasasas)");
// How lists travelled before: a type per reference in the runs, or a struct
// per reference; both still read.
const QLatin1StringView eventTypedColumnsSignature("a(ssssasasasax)");
const QLatin1StringView eventStructArraySignature("a(sssxsss)");

QVariant demarshal(const QDBusArgument& argument, AutomationEventForm form);

bool isStringValue(const QVariant& value) { return value.metaType() == QMetaType::fromType<QString>(); }

// The struct of a plain event reference of exactly the program's shape
// ("identifier", "displayString", "subtitle", "type" and, optionally,
// "originFile" with "path", "name" and "type"); none for any other map, which
// then travels as a dictionary and comes back as it was.
std::optional<AutomationEventStruct> eventStructOf(const QVariantMap& map)
{
    if (map.size() != 4 && map.size() != 5)
        return std::nullopt;
    const auto identifier = map.constFind(QStringLiteral("identifier"));
    const auto displayString = map.constFind(QStringLiteral("displayString"));
    const auto subtitle = map.constFind(QStringLiteral("subtitle"));
    const auto type = map.constFind(QStringLiteral("type"));
    if (identifier == map.cend() || displayString == map.cend() || subtitle == map.cend() || type == map.cend()
        || !isStringValue(*identifier) || !isStringValue(*displayString) || !isStringValue(*subtitle)
        || type->metaType() != QMetaType::fromType<qlonglong>())
        return std::nullopt;
    AutomationEventStruct event { identifier->toString(), displayString->toString(), subtitle->toString(),
        type->toLongLong(), {}, {}, {} };
    if (map.size() == 5) {
        const auto file = map.constFind(QStringLiteral("originFile"));
        if (file == map.cend() || file->metaType() != QMetaType::fromType<QVariantMap>())
            return std::nullopt;
        const QVariantMap fileMap = file->toMap();
        const auto path = fileMap.constFind(QStringLiteral("path"));
        const auto name = fileMap.constFind(QStringLiteral("name"));
        const auto fileType = fileMap.constFind(QStringLiteral("type"));
        if (fileMap.size() != 3 || path == fileMap.cend() || name == fileMap.cend() || fileType == fileMap.cend()
            || !isStringValue(*path) || !isStringValue(*name) || !isStringValue(*fileType) || path->toString().isEmpty())
            return std::nullopt;
        event.filePath = path->toString();
        event.fileName = name->toString();
        event.fileType = fileType->toString();
    }
    return event;
}

QVariantList plainEventList(const AutomationEventStructList& events)
{
    QVariantList list;
    list.reserve(events.size());
    for (const AutomationEventStruct& event : events)
        list.append(plainAutomationEventMap(event));
    return list;
}

QVariant eventValue(const AutomationEventStruct& event, AutomationEventForm form)
{
    return form == AutomationEventForm::typed ? QVariant::fromValue(event) : QVariant(plainAutomationEventMap(event));
}

QVariant eventListValue(AutomationEventStructList events, AutomationEventForm form)
{
    return form == AutomationEventForm::typed ? QVariant::fromValue(std::move(events)) : QVariant(plainEventList(events));
}

QVariant plainOf(const QVariant& value, AutomationEventForm form)
{
    if (value.metaType() == QMetaType::fromType<QDBusArgument>())
        return demarshal(value.value<QDBusArgument>(), form);
    if (value.metaType() == QMetaType::fromType<QDBusVariant>())
        return plainOf(value.value<QDBusVariant>().variant(), form);
    if (value.metaType() == QMetaType::fromType<AutomationDateComponents>()) {
        QVariantMap map;
        const AutomationDateComponents components = value.value<AutomationDateComponents>();
        for (auto it = components.begin(); it != components.end(); ++it)
            map.insert(it.key(), it.value());
        return map;
    }
    if (value.metaType() == QMetaType::fromType<AutomationEventStruct>())
        return eventValue(value.value<AutomationEventStruct>(), form);
    if (value.metaType() == QMetaType::fromType<AutomationEventStructList>())
        return eventListValue(value.value<AutomationEventStructList>(), form);
    if (value.metaType() == QMetaType::fromType<QVariantMap>()) {
        QVariantMap plain;
        const QVariantMap map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it)
            plain.insert(it.key(), plainOf(it.value(), form));
        return plain;
    }
    if (value.metaType() == QMetaType::fromType<QVariantList>()) {
        QVariantList list;
        for (const QVariant& item : value.toList())
            list.append(plainOf(item, form));
        return list;
    }
    return value;
}

QVariant demarshal(const QDBusArgument& argument, AutomationEventForm form)
{
    switch (argument.currentType()) {
    case QDBusArgument::BasicType:
    case QDBusArgument::VariantType:
        return plainOf(argument.asVariant(), form);
    case QDBusArgument::MapType: {
        QVariantMap map;
        argument.beginMap();
        while (!argument.atEnd()) {
            argument.beginMapEntry();
            const QString key = plainOf(argument.asVariant(), form).toString();
            map.insert(key, plainOf(argument.asVariant(), form));
            argument.endMapEntry();
        }
        argument.endMap();
        return map;
    }
    case QDBusArgument::ArrayType: {
        const QString signature = argument.currentSignature();
        if (signature == QLatin1String("ay")) {
            QByteArray bytes;
            argument >> bytes;
            return bytes;
        }
        if (signature == eventStructListSignature) {
            AutomationEventStructList events;
            argument >> events;
            return eventListValue(std::move(events), form);
        }
        if (signature == eventTypedColumnsSignature) {
            AutomationEventStructList events;
            argument.beginArray();
            while (!argument.atEnd()) {
                AutomationEventTypedColumnsRun run;
                argument >> run;
                appendRunEvents(events, run.identifierPrefix, run.filePath, run.fileName, run.fileType,
                    run.identifierTails, run.displayStrings, run.subtitles, &run.types, 0);
            }
            argument.endArray();
            return eventListValue(std::move(events), form);
        }
        if (signature == eventStructArraySignature) {
            AutomationEventStructList events;
            argument.beginArray();
            while (!argument.atEnd())
                argument >> events.emplace_back();
            argument.endArray();
            return eventListValue(std::move(events), form);
        }
        QVariantList list;
        argument.beginArray();
        while (!argument.atEnd())
            list.append(plainOf(argument.asVariant(), form));
        argument.endArray();
        return list;
    }
    case QDBusArgument::StructureType: {
        if (argument.currentSignature() == eventStructSignature) {
            AutomationEventStruct event;
            argument >> event;
            return eventValue(event, form);
        }
        QVariantList fields;
        argument.beginStructure();
        while (!argument.atEnd())
            fields.append(plainOf(argument.asVariant(), form));
        argument.endStructure();
        return fields;
    }
    case QDBusArgument::MapEntryType:
    case QDBusArgument::UnknownType:
        break;
    }
    return {};
}

} // namespace

void registerAutomationBusTypes()
{
    static const bool registered = [] {
        qDBusRegisterMetaType<AutomationDateComponents>();
        qDBusRegisterMetaType<AutomationEventStruct>();
        qDBusRegisterMetaType<AutomationEventRun>();
        qDBusRegisterMetaType<AutomationEventStructList>();
        QMetaType::registerConverter<AutomationEventStruct, QVariantMap>(plainAutomationEventMap);
        QMetaType::registerConverter<AutomationEventStructList, QVariantList>(plainEventList);
        return true;
    }();
    Q_UNUSED(registered);
}

QVariant plainAutomationValue(const QVariant& value, AutomationEventForm form)
{
    return plainOf(value, form);
}

QVariantMap plainAutomationMap(const QVariantMap& map)
{
    return plainOf(QVariant(map), AutomationEventForm::maps).toMap();
}

bool isAutomationDateMap(const QVariantMap& map)
{
    if (map.isEmpty())
        return false;
    for (auto it = map.begin(); it != map.end(); ++it) {
        if (it.key() != u"era" && it.key() != u"year" && it.key() != u"month" && it.key() != u"day")
            return false;
        if (it.value().metaType() != QMetaType::fromType<int>())
            return false;
    }
    return true;
}

QVariant busAutomationValue(const QVariant& value)
{
    if (value.metaType() == QMetaType::fromType<QVariantMap>()) {
        const QVariantMap map = value.toMap();
        if (isAutomationDateMap(map)) {
            AutomationDateComponents components;
            for (auto it = map.begin(); it != map.end(); ++it)
                components.insert(it.key(), it.value().toInt());
            return QVariant::fromValue(components);
        }
        if (std::optional<AutomationEventStruct> event = eventStructOf(map))
            return QVariant::fromValue(*event);
        return busAutomationMap(map);
    }
    if (value.metaType() == QMetaType::fromType<QVariantList>()) {
        const QVariantList items = value.toList();
        // A list of event references only travels as one typed array.
        AutomationEventStructList events;
        events.reserve(items.size());
        for (const QVariant& item : items) {
            if (item.metaType() != QMetaType::fromType<QVariantMap>())
                break;
            std::optional<AutomationEventStruct> event = eventStructOf(item.toMap());
            if (!event)
                break;
            events.append(std::move(*event));
        }
        if (!items.isEmpty() && events.size() == items.size())
            return QVariant::fromValue(events);
        QVariantList list;
        for (const QVariant& item : items)
            list.append(busAutomationValue(item));
        return list;
    }
    return value;
}

QVariantMap busAutomationMap(const QVariantMap& map)
{
    QVariantMap bus;
    for (auto it = map.begin(); it != map.end(); ++it)
        bus.insert(it.key(), busAutomationValue(it.value()));
    return bus;
}

} // namespace vellumark
