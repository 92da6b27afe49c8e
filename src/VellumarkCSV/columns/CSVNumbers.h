#pragma once

#include <ReZerere/localization/Locale.h>

#include <QString>

#include <optional>

namespace vellumark {

// Numbers of CSV cells, through the locale's decimal number format.

// The whole text as a number, read leniently; none when it is not one.
std::optional<double> parseCSVNumber(const QString& text, const Locale& locale);
// The number with the given fraction digits, with or without grouping.
QString formatCSVNumber(
    double value, const Locale& locale, int minimumFractionDigits, int maximumFractionDigits, bool grouping);

} // namespace vellumark
