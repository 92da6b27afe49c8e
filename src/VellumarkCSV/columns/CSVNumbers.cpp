/*
 * Reads and writes the numbers of CSV cells with ICU's decimal format for a locale. Parsing shares
 * one lenient format per thread and locale, while formatting opens its own on each call, so the
 * digit and grouping attributes it sets never reach a parser. When ICU fails, parsing gives none
 * and formatting falls back to Qt's plain digits.
 */
#include "VellumarkCSV/columns/CSVNumbers.h"

#include <unicode/unum.h>

#include <QHash>

#include <memory>

namespace vellumark {

namespace {

struct NumberFormatCloser {
    void operator()(UNumberFormat* format) const { unum_close(format); }
};
using NumberFormatHandle = std::unique_ptr<UNumberFormat, NumberFormatCloser>;

NumberFormatHandle openDecimalFormat(const Locale& locale)
{
    UErrorCode status = U_ZERO_ERROR;
    const QByteArray id = locale.identifier().toUtf8();
    NumberFormatHandle format(unum_open(UNUM_DECIMAL, nullptr, 0, id.constData(), nullptr, &status));
    if (U_FAILURE(status))
        return nullptr;
    return format;
}

// Formats are costly to open and not thread-safe: each thread keeps a parser
// per locale.
UNumberFormat* threadParser(const Locale& locale)
{
    // The map owns the formats: the pointer returned must not be closed by the caller or passed to
    // another thread.
    thread_local QHash<QString, std::shared_ptr<UNumberFormat>> parsers;
    auto it = parsers.find(locale.identifier());
    if (it == parsers.end()) {
        NumberFormatHandle format = openDecimalFormat(locale);
        if (format)
            unum_setAttribute(format.get(), UNUM_LENIENT_PARSE, 1);
        // A locale whose format could not be opened is kept as null, so the open is not tried
        // again on this thread and parseCSVNumber() gives none for it.
        it = parsers.insert(
            locale.identifier(), std::shared_ptr<UNumberFormat>(format.release(), NumberFormatCloser()));
    }
    return it->get();
}

} // namespace

std::optional<double> parseCSVNumber(const QString& text, const Locale& locale)
{
    UNumberFormat* parser = threadParser(locale);
    const QString trimmed = text.trimmed();
    if (!parser || trimmed.isEmpty())
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    std::int32_t position = 0;
    const double value = unum_parseDouble(parser, reinterpret_cast<const UChar*>(trimmed.utf16()),
        std::int32_t(trimmed.size()), &position, &status);
    // ICU can stop early without an error, so the position must reach the end: "12 kg" stops at 2
    // of 5 characters and is no number.
    if (U_FAILURE(status) || position != trimmed.size())
        return std::nullopt;
    return value;
}

QString formatCSVNumber(
    double value, const Locale& locale, int minimumFractionDigits, int maximumFractionDigits, bool grouping)
{
    NumberFormatHandle format = openDecimalFormat(locale);
    if (!format)
        return QString::number(value, 'f', maximumFractionDigits);
    unum_setAttribute(format.get(), UNUM_MIN_FRACTION_DIGITS, minimumFractionDigits);
    unum_setAttribute(format.get(), UNUM_MAX_FRACTION_DIGITS, maximumFractionDigits);
    unum_setAttribute(format.get(), UNUM_GROUPING_USED, grouping ? 1 : 0);
    UErrorCode status = U_ZERO_ERROR;
    UChar buffer[128];
    // Text longer than the buffer, such as the 201 digits of 1e200, sets an overflow error and
    // takes the fallback below. The length is passed on because text that fills the buffer has no
    // terminator.
    const std::int32_t length = unum_formatDouble(format.get(), value, buffer, 128, nullptr, &status);
    if (U_FAILURE(status))
        return QString::number(value, 'f', maximumFractionDigits);
    return QString(reinterpret_cast<const QChar*>(buffer), length);
}

} // namespace vellumark
