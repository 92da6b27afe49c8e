#pragma once

#include <QChar>
#include <QStringView>

#include <cstdint>
#include <optional>

namespace vellumark {

// The value of one ASCII hexadecimal digit, either case.
inline std::optional<int> hexDigitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return std::nullopt;
}

// What an unsigned reader of base-16 text accepts: an optional "+", or a "-"
// that only a zero value may carry, then one or more hexadecimal digits, the
// value within 64 bits.
std::optional<std::uint64_t> readUnsignedHex(QStringView text);

} // namespace vellumark
