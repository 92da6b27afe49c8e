#include "ReZerere/preferences/PreferenceCoding.h"

#include "Platform/defaults/QvUserDefaultsProtocol.h"
#include "ReZerere/bundle/VersionNumber.h"
#include "ReZerere/text/CLocaleNumber.h"

#include <QLocale>

#include <clocale>
#include <cmath>
#include <cstdlib>

namespace vellumark {

QString PreferenceCoding<bool>::encode(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

std::optional<bool> PreferenceCoding<bool>::decode(const QString& text)
{
    if (text == QLatin1String("true"))
        return true;
    if (text == QLatin1String("false"))
        return false;
    return std::nullopt;
}

std::optional<bool> PreferenceCoding<bool>::exact(const QVariant& stored)
{
    if (stored.typeId() == QMetaType::Bool)
        return stored.toBool();
    if (isStoredInteger(stored) && (stored.toLongLong() == 0 || stored.toLongLong() == 1))
        return stored.toLongLong() == 1;
    return std::nullopt;
}

QString PreferenceCoding<qint64>::encode(qint64 value)
{
    return QString::number(value);
}

std::optional<qint64> PreferenceCoding<qint64>::decode(const QString& text)
{
    return parseWholeInteger(text);
}

std::optional<qint64> PreferenceCoding<qint64>::exact(const QVariant& stored)
{
    if (stored.typeId() == QMetaType::ULongLong) {
        if (stored.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return qint64(stored.toULongLong());
    }
    if (isStoredInteger(stored))
        return stored.toLongLong();
    if (isStoredReal(stored)) {
        const double d = stored.toDouble();
        if (std::trunc(d) == d && d >= -9223372036854775808.0 && d < 9223372036854775808.0)
            return qint64(d);
    }
    return std::nullopt;
}

QString PreferenceCoding<double>::encode(double value)
{
    return shortestDecimalText(value);
}

std::optional<double> PreferenceCoding<double>::decode(const QString& text)
{
    return storedCLocaleDouble(text);
}

std::optional<double> PreferenceCoding<double>::exact(const QVariant& stored)
{
    if (isStoredInteger(stored) || isStoredReal(stored))
        return stored.toDouble();
    return std::nullopt;
}

std::optional<QString> PreferenceCoding<QString>::exact(const QVariant& stored)
{
    if (stored.typeId() == QMetaType::QString)
        return stored.toString();
    return std::nullopt;
}

} // namespace vellumark
