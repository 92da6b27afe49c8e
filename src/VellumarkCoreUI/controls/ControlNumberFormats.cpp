#include <VellumarkCoreUI/controls/ControlNumberFormats.h>

#include <ReZerere/localization/IcuBridge.h>

#include <unicode/numberformatter.h>

namespace vellumark {

namespace {
QString formatted(const icu::number::LocalizedNumberFormatter& formatter, double number)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString text = formatter.formatDouble(number, status).toString(status);
    if (U_FAILURE(status))
        return QString::number(number);
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}
} // namespace

QString compactSingleDigitText(double number, const Locale& locale)
{
    using namespace icu::number;
    const LocalizedNumberFormatter formatter = NumberFormatter::withLocale(toIcuLocale(locale))
                                                   .notation(Notation::compactShort())
                                                   .precision(Precision::fixedSignificantDigits(1));
    return formatted(formatter, number);
}

QString wholePercentText(double value, const Locale& locale)
{
    using namespace icu::number;
    const LocalizedNumberFormatter formatter = NumberFormatter::withLocale(toIcuLocale(locale))
                                                   .unit(icu::NoUnit::percent())
                                                   .scale(Scale::powerOfTen(2))
                                                   .precision(Precision::fixedFraction(0))
                                                   .roundingMode(UNUM_ROUND_HALFEVEN);
    return formatted(formatter, value);
}

} // namespace vellumark
