/*
 * Reads an action's parameters out of a loosely typed map and turns them into the C++ types the
 * action asks for. A value of an unsuitable kind reads as absent, and the text helpers supply the
 * words with which an action answers a missing, unused or mistyped parameter. Dates are stricter:
 * components that make no usable day throw an IntentFailure. storableDate() builds on date(),
 * while boolean() and enumerationRawValue() build on integer(). The readers leave the map
 * unchanged, so they can be called in any order.
 */
#include "VellumarkApp/automation/ShortcutParameters.h"

#include "VellumarkApp/automation/IntentHandling.h"

#include <VellumarkCore/time/DateValueConversions.h>
#include <VellumarkCore/time/TimeBounds.h>

namespace vellumark {

namespace {

// A key left out and a value that does not convert to int both give nullopt, so componentsText()
// shows either one as "?".
std::optional<int> intField(const QVariantMap& map, const QString& key)
{
    const auto found = map.constFind(key);
    if (found == map.cend())
        return std::nullopt;
    bool ok = false;
    const int value = found->toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// The components as the caller gave them, for error texts: year-month-day,
// "?" for one left out, the era in front when given.
QString componentsText(const DateComponents& components)
{
    // Year 2026 and month 13 without a day come out as "2026-13-?", so the error shows which
    // component was left out.
    const auto part = [](const std::optional<int>& value) {
        return value ? QString::number(*value) : QStringLiteral("?");
    };
    QString text = part(components.year) + u'-' + part(components.month) + u'-' + part(components.day);
    if (components.era)
        text = QStringLiteral("era ") + QString::number(*components.era) + u' ' + text;
    return text;
}

} // namespace

QString ShortcutParameters::absenceText(const QString& name) const
{
    // The two cases differ by the key alone: a key present in the map counts as "empty" whatever
    // its value, so call this after a reader has found nothing usable.
    return QStringLiteral("\"%1\" is %2")
        .arg(name, has(name) ? QStringLiteral("empty") : QStringLiteral("missing"));
}

QString ShortcutParameters::notUsedText(const QStringList& names)
{
    QStringList quoted;
    for (const QString& name : names)
        quoted.append(u'"' + name + u'"');
    return QStringLiteral("%1 %2 not used")
        .arg(quoted.join(QStringLiteral(" and ")), names.size() == 1 ? QStringLiteral("was") : QStringLiteral("were"));
}

QString ShortcutParameters::wrongKindText(const QString& name, const ShortcutValueField& field)
{
    // An enumeration is named by its own type name, since the general kind name would not tell the
    // caller which values are meant.
    const QString kind = field.kind == ShortcutValueKind::enumeration ? QString(field.enumeration)
                                                                      : QString(shortcutValueKindName(field.kind));
    QString expected;
    // The plural is a bare "s" and the article follows the first letter: "event" gives "a list of
    // events" for an array and "an event" for a single value.
    if (field.isArray)
        expected = QStringLiteral("a list of ") + kind + u's';
    else
        expected = (QStringLiteral("aeiou").contains(kind.left(1)) ? QStringLiteral("an ") : QStringLiteral("a "))
            + kind;
    return QStringLiteral("The value of \"%1\" is not %2").arg(name, expected);
}

std::optional<QString> ShortcutParameters::string(const QString& name) const
{
    // The exact type is compared because QVariant would otherwise turn numbers and other values
    // into text. An empty string is still returned as a value, not as absent.
    const QVariant value = m_values.value(name);
    if (value.metaType() != QMetaType::fromType<QString>())
        return std::nullopt;
    return value.toString();
}

// Works in two stages: it gathers the components that are present, then lets the calendar
// conversion decide whether they make a day. A parameter that is no map is absent, while a map
// that makes no day throws.
std::optional<DateValue> ShortcutParameters::date(const QString& name) const
{
    const QVariant value = m_values.value(name);
    if (value.metaType() != QMetaType::fromType<QVariantMap>())
        return std::nullopt;
    const QVariantMap map = value.toMap();
    DateComponents components;
    components.era = intField(map, QStringLiteral("era"));
    components.year = intField(map, QStringLiteral("year"));
    components.month = intField(map, QStringLiteral("month"));
    components.day = intField(map, QStringLiteral("day"));
    const YearRange widest = TimeBounds::widestYearRange;
    // This check comes before the conversion so that a year far out of range gets an error naming
    // the permitted years. With an era the number is not yet the year that the range is measured
    // in, so that case waits for the check on the converted day.
    if (components.year && !components.era && !widest.contains(*components.year)) {
        // The range excludes its upper end, hence the minus one: an upper of 3000 is reported as
        // "to 2999".
        throw IntentFailure(QStringLiteral("The date of \"%1\" (%2) lies outside the years a timeline can hold "
                                           "(%3 to %4)")
                                .arg(name, componentsText(components))
                                .arg(widest.lower)
                                .arg(widest.upper - 1));
    }
    std::optional<DateValue> day = dateValueFromCalendarDate(components);
    // The converted year is tested again because a year given with an era skipped the earlier
    // check.
    if (!day || !widest.contains(day->year())) {
        throw IntentFailure(
            QStringLiteral("The date of \"%1\" (%2) is not a day of the calendar").arg(name, componentsText(components)));
    }
    return day;
}

std::optional<DateValue> ShortcutParameters::storableDate(const QString& name, const TimeBounds& bounds) const
{
    // Errors from date() pass straight through, so the narrower document range is tested on a
    // valid day. An absent parameter stays absent and does not throw.
    const std::optional<DateValue> day = date(name);
    if (day && !bounds.yearRange.contains(day->year())) {
        throw IntentFailure(QStringLiteral("The date of \"%1\" (year %2) lies outside this timeline's years "
                                           "(%3 to %4)")
                                .arg(name)
                                .arg(day->year())
                                .arg(bounds.yearRange.lower)
                                .arg(bounds.yearRange.upper - 1));
    }
    return day;
}

std::optional<QString> ShortcutParameters::filePath(const QString& name) const
{
    const QVariant value = m_values.value(name);
    if (value.metaType() != QMetaType::fromType<QVariantMap>())
        return std::nullopt;
    const QVariant path = value.toMap().value(QStringLiteral("path"));
    // An empty path counts as absent, so a caller that gets a value has at least one character to
    // work with.
    if (path.metaType() != QMetaType::fromType<QString>() || path.toString().isEmpty())
        return std::nullopt;
    return path.toString();
}

std::optional<qint64> ShortcutParameters::integer(const QString& name) const
{
    const QVariant value = m_values.value(name);
    bool ok = false;
    const qint64 number = value.toLongLong(&ok);
    // Text is refused even when it holds digits: "12" reads as absent and the number 12 reads as
    // 12. The isValid() test covers a name that is not in the map.
    if (!value.isValid() || value.metaType() == QMetaType::fromType<QString>() || !ok)
        return std::nullopt;
    return number;
}

std::optional<double> ShortcutParameters::floatingPoint(const QString& name) const
{
    const QVariant value = m_values.value(name);
    bool ok = false;
    const double number = value.toDouble(&ok);
    // Follows the same rule as integer(): numeric values convert, text does not, and a whole
    // number such as 3 is accepted as 3.0.
    if (!value.isValid() || value.metaType() == QMetaType::fromType<QString>() || !ok)
        return std::nullopt;
    return number;
}

std::optional<bool> ShortcutParameters::boolean(const QString& name) const
{
    const QVariant value = m_values.value(name);
    if (value.metaType() == QMetaType::fromType<bool>())
        return value.toBool();
    // Callers may send a number for a yes or no: 0 is false and any other integer, such as 2 or
    // -1, is true. The text "true" reads as absent.
    if (const std::optional<qint64> number = integer(name))
        return *number != 0;
    return std::nullopt;
}

qint64 ShortcutParameters::enumerationRawValue(const QString& name) const
{
    // Absent and mistyped values fall back to 0, the same value enumeration() uses for a raw value
    // it does not know.
    return integer(name).value_or(0);
}

QList<ShortcutEvent> ShortcutParameters::events(const QString& name) const
{
    QList<ShortcutEvent> events;
    const QVariant value = m_values.value(name);
    // A single event is accepted where a list is expected and becomes a list of one. It has to be
    // tested before toList(), which would not wrap the map.
    if (value.metaType() == QMetaType::fromType<QVariantMap>()) {
        events.append(shortcutEventFromValue(value));
        return events;
    }
    for (const QVariant& item : value.toList()) {
        // Items that are not maps are skipped without an error, so the result can be shorter than
        // the list given; the remaining events keep their order.
        if (item.metaType() == QMetaType::fromType<QVariantMap>())
            events.append(shortcutEventFromValue(item));
    }
    return events;
}

std::optional<ShortcutEvent> ShortcutParameters::event(const QString& name) const
{
    const QVariant value = m_values.value(name);
    if (value.metaType() != QMetaType::fromType<QVariantMap>())
        return std::nullopt;
    return shortcutEventFromValue(value);
}

QStringList ShortcutParameters::strings(const QString& name) const
{
    QStringList strings;
    const QVariant value = m_values.value(name);
    // A lone text becomes a one-item list, even when it is empty. In a list, items of other types
    // are dropped, so "a", 5, "b" reads as "a", "b".
    if (value.metaType() == QMetaType::fromType<QString>())
        return { value.toString() };
    for (const QVariant& item : value.toList()) {
        if (item.metaType() == QMetaType::fromType<QString>())
            strings.append(item.toString());
    }
    return strings;
}

QVariantMap shortcutDateValue(DateValue date)
{
    // The year is narrowed to int so that the map holds plain int values under the keys that
    // date() reads back.
    return { { QStringLiteral("year"), int(date.year()) }, { QStringLiteral("month"), date.month() },
        { QStringLiteral("day"), date.day() } };
}

} // namespace vellumark
