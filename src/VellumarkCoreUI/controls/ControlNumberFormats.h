#pragma once

#include <ReZerere/localization/Locale.h>

#include <QString>

namespace vellumark {

// The number with exactly one significant digit in the locale's short compact
// notation: 1, 10, 100, 1K, 10K, 1M in English.
QString compactSingleDigitText(double number, const Locale& locale);

// The value as a whole percentage in the locale (1.25 is "125%" in English),
// rounding half to even.
QString wholePercentText(double value, const Locale& locale);

} // namespace vellumark
