#include "Platform/automation/AutomationBus.h"

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDBusVariant>

namespace vellumark {

namespace {

QVariant demarshal(const QDBusArgument& argument);

QVariant plainOf(const QVariant& value)
{
    if (value.metaType() == QMetaType::fromType<QDBusArgument>())
        return demarshal(value.value<QDBusArgument>());
    if (value.metaType() == QMetaType::fromType<QDBusVariant>())
        return plainOf(value.value<QDBusVariant>().variant());
    if (value.metaType() == QMetaType::fromType<AutomationDateComponents>()) {
        QVariantMap map;
        const AutomationDateComponents components = value.value<AutomationDateComponents>();
        for (auto it = components.begin(); it != components.end(); ++it)
            map.insert(it.key(), it.value());
        return map;
    }
    if (value.metaType() == QMetaType::fromType<QVariantMap>())
        return plainAutomationMap(value.toMap());
    if (value.metaType() == QMetaType::fromType<QVariantList>()) {
        QVariantList list;
        for (const QVariant& item : value.toList())
            list.append(plainOf(item));
        return list;
    }
    return value;
}

QVariant demarshal(const QDBusArgument& argument)
{
    switch (argument.currentType()) {
    case QDBusArgument::BasicType:
    case QDBusArgument::VariantType:
        return plainOf(argument.asVariant());
    case QDBusArgument::MapType: {
        QVariantMap map;
        argument.beginMap();
        while (!argument.atEnd()) {
            argument.beginMapEntry();
            const QString key = plainOf(argument.asVariant()).toString();
            map.insert(key, plainOf(argument.asVariant()));
            argument.endMapEntry();
        }
        argument.endMap();
        return map;
    }
    case QDBusArgument::ArrayType: {
        if (argument.currentSignature() == QLatin1String("ay")) {
            QByteArray bytes;
            argument >> bytes;
            return bytes;
        }
        QVariantList list;
        argument.beginArray();
        while (!argument.atEnd())
            list.append(plainOf(argument.asVariant()));
        argument.endArray();
        return list;
    }
    case QDBusArgument::StructureType: {
        QVariantList fields;
        argument.beginStructure();
        while (!argument.atEnd())
            fields.append(plainOf(argument.asVariant()));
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
        return true;
    }();
    Q_UNUSED(registered);
}

QVariant plainAutomationValue(const QVariant& value)
{
    return plainOf(value);
}

QVariantMap plainAutomationMap(const QVariantMap& map)
{
    QVariantMap plain;
    for (auto it = map.begin(); it != map.end(); ++it)
        plain.insert(it.key(), plainOf(it.value()));
    return plain;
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
        return busAutomationMap(map);
    }
    if (value.metaType() == QMetaType::fromType<QVariantList>()) {
        QVariantList list;
        for (const QVariant& item : value.toList())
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
