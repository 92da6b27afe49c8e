#include "ReZerere/text/UserCharacters.h"

#include "ReZerere/text/IcuText.h"

#include <QHashFunctions>

#include <unicode/brkiter.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>

#include <algorithm>
#include <memory>

namespace vellumark {

namespace {

// The largest code unit of the text, 0 for none. Taken over every unit
// without an early exit, so that the loop vectorises: the texts asked about
// are mostly short identifiers, and nearly all of them pass.
char16_t highestUnit(QStringView text)
{
    const char16_t* units = text.utf16();
    const qsizetype count = text.size();
    char16_t highest = 0;
    qsizetype i = 0;
    // Blocks of a fixed length, which the compiler turns into vector code.
    constexpr qsizetype block = 8;
    for (; i + block <= count; i += block) {
        for (qsizetype k = 0; k < block; ++k)
            highest = std::max(highest, units[i + k]);
    }
    for (; i < count; ++i)
        highest = std::max(highest, units[i]);
    return highest;
}

// Texts whose code units all lie below U+0300 are in both canonical forms:
// no character there decomposes, and none combines with its neighbours.
bool isTriviallyNormalized(QStringView text)
{
    return highestUnit(text) < 0x300;
}

// Break iterators are not thread-safe; each thread keeps its own.
icu::BreakIterator* characterIterator()
{
    thread_local std::unique_ptr<icu::BreakIterator> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> made(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        return U_SUCCESS(status) ? std::move(made) : nullptr;
    }();
    return iterator.get();
}

QString normalized(QStringView text, bool compatibility, bool compose)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* normalizer = compatibility
        ? (compose ? icu::Normalizer2::getNFKCInstance(status) : icu::Normalizer2::getNFKDInstance(status))
        : (compose ? icu::Normalizer2::getNFCInstance(status) : icu::Normalizer2::getNFDInstance(status));
    if (U_FAILURE(status))
        return text.toString();
    const icu::UnicodeString result = normalizer->normalize(toUnicodeString(text), status);
    return U_SUCCESS(status) ? toQString(result) : text.toString();
}

} // namespace

QList<qsizetype> characterBoundaries(QStringView text)
{
    QList<qsizetype> boundaries;
    // Plain ASCII, as most labels and titles are, needs no break data: the
    // only cluster longer than one code unit is CR LF.
    const bool ascii = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
    if (ascii)
        boundaries.reserve(text.size() + 1);
    boundaries.append(0);
    if (text.isEmpty())
        return boundaries;
    if (ascii) {
        for (qsizetype i = 1; i < text.size(); ++i) {
            if (!(text[i - 1] == u'\r' && text[i] == u'\n'))
                boundaries.append(i);
        }
        boundaries.append(text.size());
        return boundaries;
    }
    icu::BreakIterator* iterator = characterIterator();
    if (!iterator) {
        // Without break data, code points stand in for characters.
        for (qsizetype i = 0; i < text.size();) {
            i += (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ? 2 : 1;
            boundaries.append(i);
        }
        return boundaries;
    }
    UErrorCode status = U_ZERO_ERROR;
    UText* utext
        = utext_openUChars(nullptr, reinterpret_cast<const UChar*>(text.utf16()), text.size(), &status);
    iterator->setText(utext, status);
    for (int32_t next = iterator->next(); next != icu::BreakIterator::DONE; next = iterator->next())
        boundaries.append(next);
    // Leave no pointer to this text behind in the thread's shared iterator.
    static const icu::UnicodeString nothing;
    iterator->setText(nothing);
    utext_close(utext);
    if (boundaries.last() != text.size())
        boundaries.append(text.size());
    return boundaries;
}

QList<QStringView> characters(QStringView text)
{
    const QList<qsizetype> boundaries = characterBoundaries(text);
    QList<QStringView> result;
    result.reserve(boundaries.size() - 1);
    for (qsizetype i = 0; i + 1 < boundaries.size(); ++i)
        result.append(text.mid(boundaries[i], boundaries[i + 1] - boundaries[i]));
    return result;
}

char32_t firstCodePoint(QStringView character)
{
    if (character.isEmpty())
        return 0;
    if (character.size() >= 2 && character[0].isHighSurrogate() && character[1].isLowSurrogate())
        return QChar::surrogateToUcs4(character[0], character[1]);
    return character[0].unicode();
}

bool isWhitespaceCharacter(QStringView character)
{
    return !character.isEmpty() && u_hasBinaryProperty(UChar32(firstCodePoint(character)), UCHAR_WHITE_SPACE);
}

bool isParagraphSeparator(QStringView character)
{
    switch (firstCodePoint(character)) {
    case 0x0a:
    case 0x0b:
    case 0x0c:
    case 0x0d:
    case 0x85:
    case 0x2028:
    case 0x2029:
        return true;
    default:
        return false;
    }
}

bool isLetterCharacter(QStringView character)
{
    return !character.isEmpty() && u_hasBinaryProperty(UChar32(firstCodePoint(character)), UCHAR_ALPHABETIC);
}

bool isNumberCharacter(QStringView character)
{
    return !character.isEmpty()
        && u_getIntPropertyValue(UChar32(firstCodePoint(character)), UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

bool canonicallyEqual(QStringView a, QStringView b)
{
    if (a == b)
        return true;
    // Texts already in composed form are equivalent only when equal.
    if (std::max(highestUnit(a), highestUnit(b)) < 0x300)
        return false;
    // Distinct code points below U+0300 are never equivalent: every singleton
    // decomposition starts above them. This settles most comparisons at once.
    if (a.size() == 1 && b.size() == 1 && a[0].unicode() < 0x300 && b[0].unicode() < 0x300)
        return false;
    // Two texts already in decomposed form are equivalent only when equal;
    // the quick check spares the normalisation in nearly every comparison.
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    if (U_FAILURE(status))
        return false;
    if (nfd->quickCheck(aliasUnicodeString(a), status) == UNORM_YES
        && nfd->quickCheck(aliasUnicodeString(b), status) == UNORM_YES && U_SUCCESS(status))
        return false;
    return normalized(a, false, false) == normalized(b, false, false);
}

QString canonicalDecomposition(QStringView text)
{
    return normalized(text, false, false);
}

bool isCanonicallyDecomposed(QStringView text)
{
    if (std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0xC0; }))
        return true;
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    if (U_FAILURE(status))
        return true;
    return nfd->quickCheck(aliasUnicodeString(text), status) == UNORM_YES && U_SUCCESS(status);
}

QString lowercased(QStringView text)
{
    icu::UnicodeString value = toUnicodeString(text);
    value.toLower(icu::Locale::getRoot());
    return toQString(value);
}

QString compatibilityDecomposed(QStringView text)
{
    return normalized(text, true, false);
}

namespace {

// UTF-16 units rearranged so that comparing them orders by code point:
// surrogates move above U+E000...U+FFFF.
char16_t codePointOrderKey(char16_t unit)
{
    if (unit >= 0xE000)
        return char16_t(unit - 0x800);
    if (unit >= 0xD800)
        return char16_t(unit + 0x2000);
    return unit;
}

std::strong_ordering codePointCompare(QStringView a, QStringView b)
{
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        const char16_t x = a[i].unicode();
        const char16_t y = b[i].unicode();
        if (x != y)
            return codePointOrderKey(x) <=> codePointOrderKey(y);
    }
    return a.size() <=> b.size();
}

} // namespace

QString canonicalComposition(QStringView text)
{
    return isTriviallyNormalized(text) ? text.toString() : normalized(text, false, true);
}

std::strong_ordering plainTextOrder(QStringView a, QStringView b)
{
    if (a == b)
        return std::strong_ordering::equal;
    if (isTriviallyNormalized(a) && isTriviallyNormalized(b))
        return codePointCompare(a, b);
    return codePointCompare(canonicalComposition(a), canonicalComposition(b));
}

std::array<std::uint64_t, 2> plainTextOrderPrefix(QStringView text)
{
    QString composed;
    if (!isTriviallyNormalized(text)) {
        composed = canonicalComposition(text);
        text = composed;
    }
    // Ten bits a character, six to a number: 0 past the end, a unit below
    // U+0300 plus one, and one mark above them all for any other, after
    // which the code point order is left to the full comparison.
    constexpr int bits = 10;
    constexpr int perNumber = 6;
    constexpr std::uint64_t beyond = 0x301;
    std::array<std::uint64_t, 2> prefix {};
    for (int i = 0; i < perNumber * 2 && i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        const std::uint64_t field = unit < 0x300 ? std::uint64_t(unit) + 1 : beyond;
        prefix[std::size_t(i / perNumber)] |= field << (bits * (perNumber - 1 - i % perNumber));
        if (field == beyond)
            break;
    }
    return prefix;
}

std::size_t canonicalHash(QStringView text, std::size_t seed) noexcept
{
    if (isTriviallyNormalized(text))
        return qHash(text, seed);
    return qHash(canonicalComposition(text), seed);
}

} // namespace vellumark
