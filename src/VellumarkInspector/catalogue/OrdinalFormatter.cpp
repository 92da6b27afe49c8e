/*
 * Turns numbers into ordinal text with an ICU rule-based formatter, made for the default locale at
 * construction and shared by copies.
 */
#include "VellumarkInspector/catalogue/OrdinalFormatter.h"

#include <unicode/locid.h>
#include <unicode/rbnf.h>
#include <unicode/unistr.h>

namespace vellumark {

struct OrdinalFormatter::Impl {
    std::unique_ptr<icu::RuleBasedNumberFormat> format;
};

OrdinalFormatter::OrdinalFormatter()
{
    UErrorCode status = U_ZERO_ERROR;
    auto impl = std::make_shared<Impl>();
    impl->format = std::make_unique<icu::RuleBasedNumberFormat>(icu::URBNF_ORDINAL, icu::Locale::getDefault(), status);
    // A null format marks the failure; format() then falls back to plain digits.
    if (U_FAILURE(status))
        impl->format.reset();
    m_impl = std::move(impl);
}

QString OrdinalFormatter::format(long long number) const
{
    if (!m_impl->format)
        return QString::number(number);
    icu::UnicodeString text;
    m_impl->format->format(static_cast<int64_t>(number), text);
    // Both sides use UTF-16 code units, so no conversion is needed.
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

} // namespace vellumark
