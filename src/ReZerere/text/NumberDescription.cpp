#include <ReZerere/text/NumberDescription.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <system_error>

namespace vellumark {

QString standardDescription(double value)
{
    if (std::isnan(value))
        return QStringLiteral("nan");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-inf") : QStringLiteral("inf");
    const bool negative = std::signbit(value);
    const double magnitude = std::fabs(value);
    std::string text = negative ? "-" : "";
    if (magnitude == 0) {
        text += "0.0";
        return QString::fromLatin1(text);
    }

    // Shortest round-trip digits and exponent, value = d.ddd × 10^exponent.
    char buffer[64];
    const auto [end, error]
        = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific);
    Q_UNUSED(error);
    const std::string scientific(buffer, end);
    const auto e = scientific.find('e');
    std::string digits = scientific.substr(0, e);
    if (digits.size() > 1)
        digits.erase(1, 1); // the "."
    const int exponent = std::atoi(scientific.c_str() + e + 1);

    if (exponent < -4 || magnitude > 0x1.0p54) {
        text += digits[0];
        if (digits.size() > 1)
            text.append(1, '.').append(digits, 1);
        const int absExponent = std::abs(exponent);
        text += exponent < 0 ? "e-" : "e+";
        if (absExponent < 10)
            text += '0';
        text += std::to_string(absExponent);
    } else if (exponent < 0) {
        text.append("0.").append(std::size_t(-exponent - 1), '0').append(digits);
    } else {
        const auto integerDigits = std::size_t(exponent) + 1;
        if (digits.size() <= integerDigits)
            text.append(digits).append(integerDigits - digits.size(), '0').append(".0");
        else
            text.append(digits, 0, integerDigits).append(1, '.').append(digits, integerDigits);
    }
    return QString::fromLatin1(text);
}

QString shortDescription(double value)
{
    QString description = standardDescription(value);
    if (description.endsWith(QLatin1String(".0")))
        description.chop(2);
    return description;
}

QString brief(double value)
{
    QString description = standardDescription(value);
    const auto point = description.indexOf(u'.');
    if (point < 0)
        return description;
    auto cut = description.indexOf(u'e');
    if (cut < 0)
        cut = description.size();
    if (cut - point < 5)
        return description;
    description.remove(point + 4, cut - (point + 4));
    description.append(QChar(0x2026));
    return description;
}

} // namespace vellumark
