#include "VellumarkCore/dates/DateValue.h"

#include "VellumarkCore/dates/ParseISODate.h"
#include "VellumarkCore/elements/InputError.h"

#include <QHashFunctions>
#include <QtGlobal>

#include <algorithm>

namespace vellumark {

DateValue DateValue::januaryFirst(std::int64_t year)
{
    return DateValue(std::int32_t(std::clamp<std::int64_t>(year, minimumYear, maximumYear)));
}

DateValue DateValue::bceYear(std::int64_t n, int month, int day)
{
    const std::int64_t year = 1 - n;
    if (n < 1 || year < minimumYear)
        failPrecondition(year, month, day);
    return DateValue(std::int32_t(year), month, day);
}

DateValue DateValue::fromISOText(const QString& text)
{
    if (const auto date = parseISODate(text, false))
        return *date;
    throw InputError(InputError::ErrorType::invalidDate(text), InputError::Range { 0, text.size() });
}

QString DateValue::debugDescription() const
{
    return QString::asprintf("%.4d-%.2d-%.2d", int(_y), int(_m), int(_d));
}

void DateValue::failPrecondition(std::int64_t year, int month, int day)
{
    qFatal("%s:%d: DateValue out of range: year %lld, month %d, day %d", __FILE__, __LINE__,
        static_cast<long long>(year), month, day);
}

std::size_t qHash(const DateValue& date, std::size_t seed) noexcept
{
    return qHashMulti(seed, std::uint32_t(date._y), std::uint8_t(date._m), std::uint8_t(date._d));
}

} // namespace vellumark
