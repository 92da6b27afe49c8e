#include "VellumarkCore/time/TimeUnit.h"

#include <ReZerere/localization/StringsBundle.h>

#include <QHashFunctions>

namespace vellumark {

namespace {

// Position from coarse to fine.
int coarseness(TimeUnit unit)
{
    switch (unit) {
    case TimeUnit::year:
        return 0;
    case TimeUnit::quarter:
        return 1;
    case TimeUnit::month:
        return 2;
    case TimeUnit::week:
        return 3;
    case TimeUnit::day:
        return 4;
    }
    return 4;
}

// The plural, standalone form of the name in English.
QString englishTitle(TimeUnit unit)
{
    switch (unit) {
    case TimeUnit::day:
        return QStringLiteral("Days");
    case TimeUnit::month:
        return QStringLiteral("Months");
    case TimeUnit::week:
        return QStringLiteral("Weeks");
    case TimeUnit::quarter:
        return QStringLiteral("Quarters");
    case TimeUnit::year:
        return QStringLiteral("Years");
    }
    return {};
}

} // namespace

QString stringified(TimeUnit unit)
{
    switch (unit) {
    case TimeUnit::day:
        return QStringLiteral("day");
    case TimeUnit::month:
        return QStringLiteral("month");
    case TimeUnit::week:
        return QStringLiteral("week");
    case TimeUnit::quarter:
        return QStringLiteral("quarter");
    case TimeUnit::year:
        return QStringLiteral("year");
    }
    return {};
}

std::optional<TimeUnit> timeUnitFromStringified(const QString& text)
{
    for (const TimeUnit unit :
        { TimeUnit::day, TimeUnit::month, TimeUnit::week, TimeUnit::quarter, TimeUnit::year }) {
        if (stringified(unit) == text)
            return unit;
    }
    return std::nullopt;
}

QString title(TimeUnit unit)
{
    // Looked up with the English text as its own key in the application's default table.
    return localizedMainString(englishTitle(unit));
}

QList<TimeUnit> timeUnitPickableCases()
{
    return { TimeUnit::day, TimeUnit::week, TimeUnit::month, TimeUnit::quarter, TimeUnit::year };
}

TimeUnit timeUnitDefaultValue()
{
    return TimeUnit::month;
}

std::optional<TimeUnit> enclosingUnit(TimeUnit unit)
{
    switch (unit) {
    case TimeUnit::day:
    case TimeUnit::week:
        return TimeUnit::month;
    case TimeUnit::month:
    case TimeUnit::quarter:
        return TimeUnit::year;
    case TimeUnit::year:
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<TimeUnit> subunit(TimeUnit unit)
{
    switch (unit) {
    case TimeUnit::day:
        return std::nullopt;
    case TimeUnit::week:
    case TimeUnit::month:
        return TimeUnit::day;
    case TimeUnit::quarter:
    case TimeUnit::year:
        return TimeUnit::month;
    }
    return std::nullopt;
}

std::int64_t minimumCount(TimeUnit small, TimeUnit large)
{
    // Rows: large; columns: small, both in coarse-to-fine order
    // (year, quarter, month, week, day).
    static constexpr std::int64_t table[5][5] = {
        { 1, 4, 12, 52, 365 }, // year
        { 0, 1, 3, 12, 89 }, // quarter
        { 0, 0, 1, 4, 28 }, // month
        { 0, 0, 0, 1, 7 }, // week
        { 0, 0, 0, 0, 1 }, // day
    };
    return table[coarseness(large)][coarseness(small)];
}

bool operator<(TimeUnit a, TimeUnit b)
{
    return coarseness(a) < coarseness(b);
}

bool operator>(TimeUnit a, TimeUnit b)
{
    return b < a;
}

bool operator<=(TimeUnit a, TimeUnit b)
{
    return !(b < a);
}

bool operator>=(TimeUnit a, TimeUnit b)
{
    return !(a < b);
}

std::size_t qHash(TimeUnit unit, std::size_t seed) noexcept
{
    return qHash(stringified(unit), seed);
}

} // namespace vellumark
