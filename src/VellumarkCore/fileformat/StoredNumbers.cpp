/*
 * Converts between numbers and their text in document attributes, singly or as lists. The list
 * functions go through the single-number ones, so both follow the same rules on whitespace, finite
 * values and negative zero.
 */
#include <VellumarkCore/fileformat/StoredNumbers.h>

#include <ReZerere/text/CLocaleNumber.h>

#include <cmath>

namespace vellumark {

std::optional<double> parseStoredNumber(QStringView text)
{
    // The empty check comes first because front() and back() need at least one character.
    if (text.isEmpty() || text.front().isSpace() || text.back().isSpace())
        return std::nullopt;
    const std::optional<double> value = wholeCLocaleDouble(text.toUtf8());
    if (!value || !std::isfinite(*value))
        return std::nullopt;
    return value;
}

QString storedNumberText(double value)
{
    // The shared form drops the sign of zero.
    if (value == 0 && std::signbit(value))
        return QStringLiteral("-0.0");
    return shortestDecimalText(value);
}

std::optional<QList<double>> parseNumberList(const QString& text)
{
    QList<double> numbers;
    // Splits at the space character only: in "1.0 \t2.5" the second piece keeps its tab and the
    // whole list is refused.
    for (const QStringView piece : QStringView(text).split(u' ', Qt::SkipEmptyParts)) {
        const std::optional<double> number = parseStoredNumber(piece);
        if (!number)
            return std::nullopt;
        numbers.append(*number);
    }
    return numbers;
}

QString formatNumberList(const QList<double>& numbers)
{
    QStringList texts;
    texts.reserve(numbers.size());
    for (const double number : numbers)
        texts.append(storedNumberText(number));
    return texts.join(u' ');
}

} // namespace vellumark
