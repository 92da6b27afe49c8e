#include "ReZerere/dateformat/YearFormatter.h"

#include "ReZerere/dateformat/LocalizedDatePattern.h"
#include "ReZerere/localization/IcuBridge.h"
#include "ReZerere/text/UserCharacters.h"

#include <unicode/dcfmtsym.h>
#include <unicode/decimfmt.h>
#include <unicode/dtfmtsym.h>
#include <unicode/numberformatter.h>
#include <unicode/uchar.h>

#include <algorithm>
#include <deque>
#include <limits>
#include <vector>

namespace vellumark {

struct YearFormatter::NumberFormats {
    icu::number::LocalizedNumberFormatter grouping;
    icu::number::LocalizedNumberFormatter nongrouping;
    std::unique_ptr<icu::NumberFormat> forParsing;
};

// The words and separator of reading, split into characters once.
struct YearFormatter::MatchingSymbols {
    std::vector<QStringList> bce;
    std::vector<QStringList> ce;
    std::vector<QStringList> ignored;
    // The grouping separator in the folded form of the text.
    QStringList separator;
};

namespace {

QString format(const icu::number::LocalizedNumberFormatter& formatter, qint64 value)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString text = formatter.formatInt(value, status).toString(status);
    return U_SUCCESS(status) ? toQString(text) : QString::number(value);
}

QStringList eraNames(const Locale& locale, bool wide)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::DateFormatSymbols symbols(toGregorianIcuLocale(locale), "gregorian", status);
    if (U_FAILURE(status))
        return { QStringLiteral("BC"), QStringLiteral("AD") };
    int32_t count = 0;
    const icu::UnicodeString* names = wide ? symbols.getEraNames(count) : symbols.getEras(count);
    QStringList result;
    for (int32_t i = 0; i < count; ++i)
        result.append(toQString(names[i]));
    // Gregorian data always has both eras; a gap would shift BCE onto CE.
    while (result.size() < 2)
        result.append(result.isEmpty() ? QStringLiteral("BC") : QStringLiteral("AD"));
    return result;
}

QString foldedForMatching(QStringView text)
{
    // ASCII text is its own decomposition and lower-cases letter by letter;
    // read text may be long, and the general path copies it several times.
    if (std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; })) {
        QString result(text.size(), Qt::Uninitialized);
        std::transform(text.begin(), text.end(), result.begin(), [](QChar c) {
            const char16_t u = c.unicode();
            return QChar(u >= u'A' && u <= u'Z' ? char16_t(u + (u'a' - u'A')) : u);
        });
        return result;
    }
    return compatibilityDecomposed(lowercased(text));
}

// Spaces of other widths and tabs compare as a plain space.
QStringView spaceFolded(QStringView character)
{
    if (character.size() == 1) {
        const char16_t c = character[0].unicode();
        if ((c >= 0x2000 && c <= 0x200A) || c == 0x00A0 || c == 0x0009)
            return u" ";
    }
    return character;
}

// Tabs and space separators: the set trimmed off the ends of literals.
bool isHorizontalWhitespace(QStringView character)
{
    const char32_t c = firstCodePoint(character);
    return c == U'\t' || u_charType(UChar32(c)) == U_SPACE_SEPARATOR;
}

QString trimmedOfWhitespace(const QString& text)
{
    QList<QStringView> chars = characters(text);
    qsizetype first = 0;
    qsizetype last = chars.size();
    while (first < last && isHorizontalWhitespace(chars[first]))
        ++first;
    while (last > first && isHorizontalWhitespace(chars[last - 1]))
        --last;
    QString result;
    for (qsizetype i = first; i < last; ++i)
        result += chars[i];
    return result;
}

// The characters of a text, cut a window at a time as reading reaches them and
// forgotten once reading has passed them: a list of every character of a long
// text costs far more per character than the reading itself.
class CharacterWalk {
public:
    explicit CharacterWalk(QStringView text)
        : m_text(text)
    {
        m_offsets.push_back(0);
        m_complete = text.isEmpty();
    }

    // Whether the text has a character at index.
    bool has(qsizetype index)
    {
        while (index + 1 >= m_first + qsizetype(m_offsets.size()) && !m_complete)
            cutNextWindow();
        return index + 1 < m_first + qsizetype(m_offsets.size());
    }

    // The character at index, which must exist and not have been released.
    QStringView operator[](qsizetype index)
    {
        has(index);
        const std::size_t i = std::size_t(index - m_first);
        return m_text.sliced(m_offsets[i], m_offsets[i + 1] - m_offsets[i]);
    }

    // Reading never returns before index.
    void release(qsizetype index)
    {
        for (; m_first < index && m_offsets.size() > 1; ++m_first)
            m_offsets.pop_front();
    }

private:
    void cutNextWindow()
    {
        const qsizetype start = m_offsets.back();
        for (qsizetype length = 512;; length *= 2) {
            if (start + length >= m_text.size()) {
                const QList<qsizetype> boundaries = characterBoundaries(m_text.sliced(start));
                for (qsizetype i = 1; i < boundaries.size(); ++i)
                    m_offsets.push_back(start + boundaries[i]);
                m_complete = true;
                return;
            }
            // A break depends on the text before it and the code point after
            // it, so only breaks with a whole code point after them in the
            // window are kept; the window's own end is no break of the text.
            const QList<qsizetype> boundaries = characterBoundaries(m_text.sliced(start, length));
            const std::size_t before = m_offsets.size();
            for (qsizetype i = 1; i < boundaries.size() && boundaries[i] <= length - 2; ++i)
                m_offsets.push_back(start + boundaries[i]);
            if (m_offsets.size() > before)
                return;
        }
    }

    QStringView m_text;
    // Where the characters from m_first on begin, then where the last one
    // read so far ends.
    std::deque<qsizetype> m_offsets;
    qsizetype m_first = 0;
    bool m_complete = false;
};

// Matches symbol in chars at position; the position after the match, or
// nothing. Whitespace of the text may always be passed over; whitespace of the
// symbol only when allowed.
std::optional<qsizetype> matchSymbol(
    CharacterWalk& chars, qsizetype position, const QStringList& symbol, bool skipSymbolWhitespace)
{
    qsizetype s = 0;
    qsizetype p = position;
    while (s < symbol.size()) {
        if (!chars.has(p))
            return std::nullopt;
        if (spaceFolded(symbol[s]) == spaceFolded(chars[p])) {
            ++s;
            ++p;
        } else if (skipSymbolWhitespace && isWhitespaceCharacter(symbol[s])) {
            ++s;
        } else if (isWhitespaceCharacter(chars[p])) {
            ++p;
        } else {
            return std::nullopt;
        }
    }
    return p;
}

std::optional<qsizetype> matchAny(
    CharacterWalk& chars, qsizetype position, const std::vector<QStringList>& symbols)
{
    for (const QStringList& symbol : symbols) {
        if (const auto end = matchSymbol(chars, position, symbol, true))
            return end;
    }
    return std::nullopt;
}

// The characters of each symbol, for matching. An empty symbol would match
// everywhere without moving on, so it is left out.
std::vector<QStringList> symbolCharacters(const QStringList& symbols)
{
    std::vector<QStringList> result;
    for (const QString& symbol : symbols) {
        QStringList chars;
        for (const QStringView c : characters(symbol))
            chars.append(c.toString());
        if (!chars.isEmpty())
            result.push_back(std::move(chars));
    }
    return result;
}

// A whole text of ASCII digits with an optional sign; nothing on overflow.
std::optional<qint64> plainDecimal(QStringView text)
{
    qsizetype i = 0;
    bool negative = false;
    if (!text.isEmpty() && (text[0] == QLatin1Char('+') || text[0] == QLatin1Char('-'))) {
        negative = text[0] == QLatin1Char('-');
        ++i;
    }
    if (i == text.size())
        return std::nullopt;
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        if (__builtin_mul_overflow(value, qint64(10), &value)
            || __builtin_add_overflow(value, qint64(c - u'0'), &value))
            return std::nullopt;
    }
    return negative ? -value : value;
}

} // namespace

YearFormatter::YearFormatter(const Locale& locale, int minimumDigits, bool grouping, EraNotation eraNotation)
{
    const icu::Locale icuLocale = toIcuLocale(locale);

    // Number formats: at least minimumDigits integer digits, no fraction.
    const auto base = icu::number::NumberFormatter::withLocale(icuLocale)
                          .integerWidth(icu::number::IntegerWidth::zeroFillTo(std::max(1, minimumDigits)))
                          .precision(icu::number::Precision::integer());
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::NumberFormat> forParsing(icu::NumberFormat::createInstance(icuLocale, status));
    if (forParsing) {
        forParsing->setParseIntegerOnly(true);
        forParsing->setGroupingUsed(true);
        forParsing->setLenient(false);
    }
    m_numbers = std::make_shared<const NumberFormats>(NumberFormats {
        base.grouping(grouping ? UNUM_GROUPING_AUTO : UNUM_GROUPING_OFF),
        base.grouping(UNUM_GROUPING_OFF),
        std::move(forParsing),
    });

    // Era words of the notation.
    const QStringList shortEras = eraNames(locale, false);
    const QStringList longEras = eraNames(locale, true);
    QString bceWord;
    QString ceWord;
    switch (eraNotation) {
    case EraNotation::localizedBCE:
    case EraNotation::localizedBCEOrCE:
        bceWord = shortEras[0];
        ceWord = shortEras[1];
        break;
    case EraNotation::BCE:
    case EraNotation::BCEOrCE:
        bceWord = QStringLiteral("BCE");
        ceWord = QStringLiteral("CE");
        break;
    case EraNotation::noEra:
        break;
    }

    // The locale's year patterns, cut at the year into prefix and suffix.
    m_withEraFormat = DateFormat(localizedDatePattern(QStringLiteral("yG"), locale));
    m_withoutEraFormat = DateFormat(localizedDatePattern(QStringLiteral("y"), locale));
    const auto affixes = [](const DateFormat& pattern) {
        if (auto split = pattern.splitAtPlaceholder(QLatin1Char('y')))
            return std::pair(split->before, split->after);
        return std::pair(pattern, DateFormat());
    };
    const auto render = [](const DateFormat& piece, const QString& eraWord) {
        return piece.render(QHash<QChar, QString> { { QLatin1Char('G'), eraWord } });
    };
    const auto [withEraPrefix, withEraSuffix] = affixes(m_withEraFormat);
    const auto [withoutEraPrefix, withoutEraSuffix] = affixes(m_withoutEraFormat);
    switch (eraNotation) {
    case EraNotation::localizedBCE:
    case EraNotation::BCE:
        m_bcePrefix = render(withEraPrefix, bceWord);
        m_bceSuffix = render(withEraSuffix, bceWord);
        m_cePrefix = render(withoutEraPrefix, ceWord);
        m_ceSuffix = render(withoutEraSuffix, ceWord);
        break;
    case EraNotation::localizedBCEOrCE:
    case EraNotation::BCEOrCE:
        m_bcePrefix = render(withEraPrefix, bceWord);
        m_bceSuffix = render(withEraSuffix, bceWord);
        m_cePrefix = render(withEraPrefix, ceWord);
        m_ceSuffix = render(withEraSuffix, ceWord);
        break;
    case EraNotation::noEra:
        m_bcePrefix = m_cePrefix = render(withoutEraPrefix, QString());
        m_bceSuffix = m_ceSuffix = render(withoutEraSuffix, QString());
        break;
    }

    // Words for reading, whatever the notation: the locale's short and long
    // era names. "bce" and "ce" go first where the short names are BC and AD,
    // or "bc" would match the start of "bce".
    m_bceSymbolsForMatching = { foldedForMatching(shortEras[0]), foldedForMatching(longEras[0]) };
    m_ceSymbolsForMatching = { foldedForMatching(shortEras[1]), foldedForMatching(longEras[1]) };
    if (lowercased(shortEras[0]) == QLatin1String("bc") && lowercased(shortEras[1]) == QLatin1String("ad")) {
        m_bceSymbolsForMatching.prepend(compatibilityDecomposed(u"bce"));
        m_ceSymbolsForMatching.prepend(compatibilityDecomposed(u"ce"));
    }

    for (const DateFormat* pattern : { &m_withEraFormat, &m_withoutEraFormat }) {
        for (const DateFormatElement& element : pattern->elements) {
            const auto* literal = element.asLiteral();
            if (!literal)
                continue;
            const QList<QStringView> chars = characters(literal->text);
            if (std::all_of(
                    chars.begin(), chars.end(), [](QStringView c) { return isWhitespaceCharacter(c); }))
                continue;
            m_ignoredSymbolsForMatching.append(trimmedOfWhitespace(literal->text));
        }
    }

    const icu::DecimalFormatSymbols symbols(icuLocale, status);
    if (U_SUCCESS(status)) {
        const QString separator
            = toQString(symbols.getSymbol(icu::DecimalFormatSymbols::kGroupingSeparatorSymbol));
        if (!separator.isEmpty())
            m_localGroupingSeparator = separator;
    }

    // The separator is matched in the folded form of the text: a narrow
    // no-break space, for one, reads as a plain space there.
    auto matching = std::make_shared<MatchingSymbols>();
    matching->bce = symbolCharacters(m_bceSymbolsForMatching);
    matching->ce = symbolCharacters(m_ceSymbolsForMatching);
    matching->ignored = symbolCharacters(m_ignoredSymbolsForMatching);
    if (m_localGroupingSeparator) {
        // The views point into the folded text: it must outlive the loop.
        const QString folded = compatibilityDecomposed(*m_localGroupingSeparator);
        for (const QStringView c : characters(folded))
            matching->separator.append(c.toString());
    }
    m_symbols = std::move(matching);
}

QString YearFormatter::string(qint64 year, bool bce) const
{
    if (year == 0) {
        year = 1;
        bce = true;
    }
    const bool small = year >= -9999 && year <= 9999;
    const QString number = format(small ? m_numbers->nongrouping : m_numbers->grouping, year);
    return bce ? m_bcePrefix + number + m_bceSuffix : m_cePrefix + number + m_ceSuffix;
}

QString YearFormatter::string(qint64 astronomicalYear) const
{
    if (astronomicalYear >= 1)
        return string(astronomicalYear, false);
    // 1 − y, saturated where it would leave the 64-bit range (the two
    // lowest years).
    qint64 eraYear = 0;
    if (__builtin_sub_overflow(qint64(1), astronomicalYear, &eraYear))
        eraYear = std::numeric_limits<qint64>::max();
    return string(eraYear, true);
}

QString YearFormatter::rangeString(qint64 start, qint64 end) const
{
    if (end <= start || quint64(end) - quint64(start) < 2)
        return string(start);
    return string(start) + QLatin1String(" through ") + string(end - 1);
}

std::optional<qint64> YearFormatter::parseDigitRun(QStringView run) const
{
    if (!m_numbers->forParsing)
        return plainDecimal(run);
    icu::Formattable result;
    icu::ParsePosition position(0);
    const icu::UnicodeString text = toUnicodeString(run);
    m_numbers->forParsing->parse(text, result, position);
    if (position.getErrorIndex() >= 0 || position.getIndex() != text.length())
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    const int64_t value = result.getInt64(status);
    if (U_FAILURE(status))
        return std::nullopt;
    return qint64(value);
}

std::optional<qint64> YearFormatter::parse(QStringView text, bool lenient) const
{
    if (const auto plain = plainDecimal(text); plain && *plain > 0)
        return plain;

    // No 64-bit year has more digits; longer runs never reach the number
    // format, whose parsing slows down with the square of their length.
    constexpr qsizetype maximumYearDigits = 19;

    const QString folded = foldedForMatching(text);
    CharacterWalk chars(folded);
    const MatchingSymbols& symbols = *m_symbols;
    bool numberExpected = true;
    qint64 value = 0;
    bool bce = false;
    qsizetype position = 0;
    // A digit run that did not parse is not read again from one of its own
    // characters: in lenient mode that would retry it once per character.
    qsizetype numbersFrom = 0;
    while (chars.has(position)) {
        chars.release(position);
        const QStringView c = chars[position];
        // Symbols pass over whitespace before them, so matching them at each
        // character of a whitespace run would only repeat the same walk.
        if (isWhitespaceCharacter(c)) {
            while (chars.has(position) && isWhitespaceCharacter(chars[position]))
                ++position;
            continue;
        }
        if (numberExpected && position >= numbersFrom && isNumberCharacter(c)) {
            // The run: numeric characters, and grouping separators between
            // them. A separator is taken only when a number character follows,
            // so that a space-like separator never swallows the space before
            // an era word; it is handed to the number format in the locale's
            // own spelling, as the text may hold a folded variant of it.
            qsizetype end = position;
            qsizetype digits = 0;
            QString run;
            while (chars.has(end)) {
                if (isNumberCharacter(chars[end])) {
                    if (++digits <= maximumYearDigits)
                        run += chars[end];
                    ++end;
                    continue;
                }
                if (symbols.separator.isEmpty())
                    break;
                const auto afterSeparator = matchSymbol(chars, end, symbols.separator, false);
                if (!afterSeparator || !chars.has(*afterSeparator)
                    || !isNumberCharacter(chars[*afterSeparator]))
                    break;
                if (digits <= maximumYearDigits)
                    run += *m_localGroupingSeparator;
                end = *afterSeparator;
            }
            const auto number = digits <= maximumYearDigits ? parseDigitRun(run) : std::nullopt;
            if (number) {
                if (*number == 0)
                    return std::nullopt;
                value = *number;
                numberExpected = false;
                position = end;
                continue;
            }
            numbersFrom = end;
        }
        if (const auto end = matchAny(chars, position, symbols.bce)) {
            bce = true;
            position = *end;
        } else if (const auto end = matchAny(chars, position, symbols.ce)) {
            bce = false;
            position = *end;
        } else if (const auto end = matchAny(chars, position, symbols.ignored)) {
            position = *end;
        } else if (lenient) {
            ++position;
        } else {
            break;
        }
    }
    if (!lenient && chars.has(position))
        return std::nullopt;
    if (numberExpected)
        return std::nullopt;
    return bce ? 1 - value : value;
}

} // namespace vellumark
