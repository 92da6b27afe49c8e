#pragma once

#include <ReZerere/dateformat/DateFormat.h>
#include <ReZerere/localization/Locale.h>

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace vellumark {

// Prints a year with the era notation the caller chose, in the words and order
// of a locale, and reads a typed year back. The locale's affixes and era words
// are learnt once, at construction; the number itself goes through the
// locale's integer format. Years come in two numberings: astronomical (…, -1,
// 0, 1, …) and era years (n ≥ 1, before or in the common era); astronomical
// y ≤ 0 is era year 1 − y BCE.
class YearFormatter {
public:
    enum class EraNotation {
        localizedBCE, // era on BCE years only, the locale's short era names
        localizedBCEOrCE, // era on every year, the locale's short era names
        BCE, // era on BCE years only, "BCE" and "CE"
        BCEOrCE, // era on every year, "BCE" and "CE"
        noEra,
    };

    YearFormatter(const Locale& locale, int minimumDigits, bool grouping, EraNotation eraNotation);

    // Era year n of the era the flag names; era year 0 prints as 1 BCE.
    QString string(qint64 year, bool bce) const;
    QString string(qint64 astronomicalYear) const;

    // A range of astronomical years, start inclusive and end exclusive: the
    // first year, " through " and the last, or the start year alone when the
    // range holds fewer than two years.
    QString rangeString(qint64 start, qint64 end) const;

    // The astronomical year a text names. Strict parsing must use up the whole
    // text; lenient parsing skips what it cannot read, a digit run that is no
    // year (more than 19 digits, or refused by the number format) as a whole.
    // Linear in the length of the text.
    std::optional<qint64> parse(QStringView text, bool lenient) const;

    const QString& cePrefix() const { return m_cePrefix; }
    const QString& ceSuffix() const { return m_ceSuffix; }
    const QString& bcePrefix() const { return m_bcePrefix; }
    const QString& bceSuffix() const { return m_bceSuffix; }
    const DateFormat& withEraFormat() const { return m_withEraFormat; }
    const DateFormat& withoutEraFormat() const { return m_withoutEraFormat; }
    const std::optional<QString>& localGroupingSeparator() const { return m_localGroupingSeparator; }
    const QStringList& bceSymbolsForMatching() const { return m_bceSymbolsForMatching; }
    const QStringList& ceSymbolsForMatching() const { return m_ceSymbolsForMatching; }
    const QStringList& ignoredSymbolsForMatching() const { return m_ignoredSymbolsForMatching; }

private:
    struct NumberFormats;
    struct MatchingSymbols;

    std::optional<qint64> parseDigitRun(QStringView run) const;

    // The three integer formats; immutable once made, so copies share them.
    std::shared_ptr<const NumberFormats> m_numbers;
    std::shared_ptr<const MatchingSymbols> m_symbols;
    QString m_cePrefix;
    QString m_ceSuffix;
    QString m_bcePrefix;
    QString m_bceSuffix;
    DateFormat m_withEraFormat;
    DateFormat m_withoutEraFormat;
    std::optional<QString> m_localGroupingSeparator;
    QStringList m_bceSymbolsForMatching;
    QStringList m_ceSymbolsForMatching;
    QStringList m_ignoredSymbolsForMatching;
};

} // namespace vellumark
