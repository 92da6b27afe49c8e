#include "VellumarkCore/dateformat/DateTextShape.h"

#include <algorithm>

namespace vellumark {

namespace {

bool isAsciiLetter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

enum class FieldKind { numeric, name, era, other };

FieldKind fieldKind(char16_t letter, qsizetype count)
{
    switch (letter) {
    case u'y':
    case u'Y':
    case u'u':
    case u'r':
    case u'd':
    case u'D':
    case u'F':
    case u'g':
    case u'w':
    case u'W':
    case u'h':
    case u'H':
    case u'k':
    case u'K':
    case u'm':
    case u's':
    case u'S':
    case u'A':
        return FieldKind::numeric;
    case u'M':
    case u'L':
    case u'e':
    case u'c':
    case u'Q':
    case u'q':
        return count <= 2 ? FieldKind::numeric : FieldKind::name;
    case u'G':
        return FieldKind::era;
    case u'E':
    case u'a':
    case u'b':
    case u'B':
    case u'U':
        return FieldKind::name;
    default:
        return FieldKind::other;
    }
}

} // namespace

DateTextShape DateTextShape::of(QStringView text)
{
    DateTextShape shape;
    bool supplementary = false;
    qsizetype run = 0;
    qsizetype significant = 0;
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        bool digit = false;
        if (c < 128) {
            shape.asciiCharacters.set(c);
            shape.hasWhitespace = shape.hasWhitespace || c == u' ' || (c >= u'\t' && c <= u'\r');
            digit = c >= u'0' && c <= u'9';
            shape.mayHaveLetters = shape.mayHaveLetters || isAsciiLetter(c);
        } else if (ch.isSurrogate()) {
            supplementary = true;
            shape.mayHaveLetters = true;
        } else {
            digit = ch.isDigit();
            // The platform also takes the direction marks for whitespace.
            const bool space = ch.isSpace() || c == 0x200E || c == 0x200F;
            shape.hasWhitespace = shape.hasWhitespace || space;
            shape.mayHaveLetters = shape.mayHaveLetters || (!digit && !space);
        }
        if (digit) {
            if (run++ == 0)
                ++shape.digitRuns;
            shape.longestDigitRun = std::max(shape.longestDigitRun, run);
            if (significant > 0 || ch.digitValue() != 0)
                shape.longestSignificantRun = std::max(shape.longestSignificantRun, ++significant);
        } else {
            run = 0;
            significant = 0;
        }
    }
    if (supplementary)
        shape.digitRuns = -1;
    return shape;
}

DatePatternDemands DatePatternDemands::of(const QString& pattern)
{
    DatePatternDemands demands;
    qsizetype numericFields = 0;
    bool runsUncertain = false;
    bool namesMayHoldDigits = false;
    bool onlyDaysAndMonths = true;
    bool abutting = false;
    bool afterNumericField = false;
    bool afterEra = false;
    bool quoted = false;
    for (qsizetype i = 0; i < pattern.size();) {
        const char16_t c = pattern[i].unicode();
        if (c == u'\'') {
            const bool doubled = i + 1 < pattern.size() && pattern[i + 1] == u'\'';
            if (!doubled) {
                quoted = !quoted;
                ++i;
                continue;
            }
            ++i; // a literal quote
        } else if (!quoted && isAsciiLetter(c)) {
            qsizetype count = 1;
            while (i + count < pattern.size() && pattern[i + count] == pattern[i])
                ++count;
            switch (fieldKind(c, count)) {
            case FieldKind::numeric:
                abutting = abutting || afterNumericField;
                ++numericFields;
                onlyDaysAndMonths = onlyDaysAndMonths && count <= 2 && (c == u'd' || c == u'M' || c == u'L');
                afterNumericField = true;
                break;
            case FieldKind::name:
                demands.needsLetters = true;
                afterNumericField = false;
                // Quarter ("Q1"), flexible day period and cyclic year names
                // may hold digits whatever the locale's other names do.
                namesMayHoldDigits
                    = namesMayHoldDigits || c == u'Q' || c == u'q' || c == u'b' || c == u'B' || c == u'U';
                break;
            case FieldKind::era:
                afterNumericField = false;
                break;
            case FieldKind::other:
                runsUncertain = true;
                afterNumericField = false;
                break;
            }
            afterEra = fieldKind(c, count) == FieldKind::era;
            i += count;
            continue;
        }
        if (QChar(c).isSpace()) {
            demands.needsWhitespace = demands.needsWhitespace || !afterEra;
            afterNumericField = false;
            ++i;
            continue;
        }
        afterEra = false;
        // Literal text. Spaces and full stops may be passed over in the text,
        // letters and digits are left to the pattern itself.
        const bool punctuation
            = c < 128 && c > u' ' && c != u'.' && !isAsciiLetter(c) && !(c >= u'0' && c <= u'9');
        if (punctuation)
            demands.requiredCharacters.set(c);
        if (c >= u'0' && c <= u'9')
            runsUncertain = true;
        afterNumericField = false;
        ++i;
    }
    if (!runsUncertain && !abutting) {
        const qsizetype bound = numericFields > 0 && onlyDaysAndMonths ? 2 : 0;
        if (!namesMayHoldDigits) {
            demands.digitRunsBesideNames = numericFields;
            demands.significantDigitsBesideNames = bound;
        }
        if (!demands.needsLetters) {
            demands.digitRuns = numericFields;
            demands.significantDigits = bound;
        }
    }
    return demands;
}

DatePatternDemands DatePatternDemands::withDigitFreeNames() const
{
    DatePatternDemands demands = *this;
    demands.digitRuns = digitRunsBesideNames;
    demands.significantDigits = significantDigitsBesideNames;
    return demands;
}

bool DatePatternDemands::admits(const DateTextShape& shape) const
{
    if (shape.longestDigitRun > DateTextShape::maximumDigitRun)
        return false;
    if ((needsLetters && !shape.mayHaveLetters) || (needsWhitespace && !shape.hasWhitespace))
        return false;
    if (digitRuns > 0 && shape.digitRuns >= 0 && shape.digitRuns != digitRuns)
        return false;
    if (significantDigits > 0 && shape.digitRuns >= 0 && shape.longestSignificantRun > significantDigits)
        return false;
    return (requiredCharacters & ~shape.asciiCharacters).none();
}

} // namespace vellumark
