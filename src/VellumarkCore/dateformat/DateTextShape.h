#pragma once

#include <QString>
#include <QStringView>

#include <bitset>

namespace vellumark {

// What a quick look at a date text shows: enough to tell, before any pattern
// is tried, that a reader cannot recognise the text.
struct DateTextShape {
    // Any ASCII letter, or any other character that is neither a decimal
    // digit nor whitespace.
    bool mayHaveLetters = false;
    bool hasWhitespace = false;
    // Runs of decimal digits (of any script); -1 when the text holds
    // characters outside the basic plane, whose digits are not counted.
    qsizetype digitRuns = 0;
    qsizetype longestDigitRun = 0;
    // The most digits of a run after its leading zeros.
    qsizetype longestSignificantRun = 0;
    // Which ASCII characters occur.
    std::bitset<128> asciiCharacters;

    static DateTextShape of(QStringView text);

    // No date field has more digits than a 64-bit number: a longer run names
    // no date, and the platform's number parsing slows down with the square
    // of a run's length.
    static constexpr qsizetype maximumDigitRun = 19;
};

// What a date pattern (in the field syntax of UTS #35) demands of a text that
// it matches exactly, as far as a DateTextShape can tell.
struct DatePatternDemands {
    // A name field (month or weekday name, …) needs letters. The platform
    // lets an era name be left out.
    bool needsLetters = false;
    // Whitespace of the literal text needs whitespace in the text, except
    // right after an era, which may be left out with it.
    bool needsWhitespace = false;
    // Numeric fields only, each set off from the next by literal text: then
    // every field takes one whole run of digits. Zero when that does not hold.
    qsizetype digitRuns = 0;
    // The same count where name fields stand between the numeric ones: it
    // holds for a locale whose names have no digits (see withDigitFreeNames).
    qsizetype digitRunsBesideNames = 0;
    // Where every numeric field is a day of the month or a month number,
    // no run of the text may have more than two digits after its leading
    // zeros: the strict calendar refuses such a value. Zero when unbounded;
    // like the counts, it holds beside names only for digit-free names.
    qsizetype significantDigits = 0;
    qsizetype significantDigitsBesideNames = 0;
    // ASCII punctuation of the literal text, which the text must hold as is.
    std::bitset<128> requiredCharacters;

    static DatePatternDemands of(const QString& pattern);

    // The demands once the locale's names are known to hold no digit: the
    // text then has one run of digits per numeric field.
    DatePatternDemands withDigitFreeNames() const;

    bool admits(const DateTextShape& shape) const;
};

} // namespace vellumark
