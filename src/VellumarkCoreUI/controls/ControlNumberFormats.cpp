/*
 * Writes numbers as short labels in a locale's own style through ICU: a compact form with one
 * significant digit, and a whole percentage. Both functions set up a formatter and pass it to
 * formatted(), which does the conversion and handles failure.
 */
#include <VellumarkCoreUI/controls/ControlNumberFormats.h>

#include <ReZerere/localization/IcuBridge.h>

#include <unicode/numberformatter.h>

#include <optional>

namespace vellumark {

namespace {
QString formatted(const icu::number::LocalizedNumberFormatter& formatter, double number)
{
    // ICU calls do nothing once the status holds a failure, so one check covers both. The fallback
    // is the bare number: a percentage of 0.25 would read "0.25".
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString text = formatter.formatDouble(number, status).toString(status);
    if (U_FAILURE(status))
        return QString::number(number);
    // Both sides hold UTF-16, so the units are copied as they are, by length.
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}
} // namespace

QString compactSingleDigitText(double number, const Locale& locale)
{
    using namespace icu::number;
    // The scale's label asks on every repaint of a zoom, and building the formatter costs many times
    // the formatting: the last locale's is kept (per thread, as the formatter is not shared).
    struct Cached {
        QString identifier;
        std::optional<LocalizedNumberFormatter> formatter;
    };
    thread_local Cached cached;
    if (!cached.formatter || cached.identifier != locale.identifier()) {
        // In English, 1234 becomes "1K".
        cached.formatter = NumberFormatter::withLocale(toIcuLocale(locale))
                               .notation(Notation::compactShort())
                               .precision(Precision::fixedSignificantDigits(1));
        cached.identifier = locale.identifier();
    }
    return formatted(*cached.formatter, number);
}

QString wholePercentText(double value, const Locale& locale)
{
    using namespace icu::number;
    // The percent unit only adds the sign, so the fraction is multiplied by 100 here. Halves go to
    // the even neighbour: 0.125 gives 12 and 0.375 gives 38.
    const LocalizedNumberFormatter formatter = NumberFormatter::withLocale(toIcuLocale(locale))
                                                   .unit(icu::NoUnit::percent())
                                                   .scale(Scale::powerOfTen(2))
                                                   .precision(Precision::fixedFraction(0))
                                                   .roundingMode(UNUM_ROUND_HALFEVEN);
    return formatted(formatter, value);
}

} // namespace vellumark
