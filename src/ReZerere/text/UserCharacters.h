#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>

namespace vellumark {

// Text is stepped through by user-perceived characters (extended grapheme
// clusters). These helpers cut a text into them and answer the character
// properties the syntaxes use, each from the character's first code point.

// The offsets at which the characters of text begin, followed by the text's
// length: "" gives {0}, "e\u0301x" gives {0, 2, 3}.
QList<qsizetype> characterBoundaries(QStringView text);

// The text cut into its characters.
QList<QStringView> characters(QStringView text);

char32_t firstCodePoint(QStringView character);

// Unicode White_Space (line breaks included), Alphabetic, and Numeric_Type
// other than None.
bool isWhitespaceCharacter(QStringView character);
bool isLetterCharacter(QStringView character);
// U+000A, U+000B, U+000C, U+000D, U+0085, U+2028 or U+2029.
bool isParagraphSeparator(QStringView character);
bool isNumberCharacter(QStringView character);

// Canonical equivalence of two characters or texts.
bool canonicallyEqual(QStringView a, QStringView b);

// The canonical decomposition (NFD), under which equivalent texts are equal;
// and whether a text is already in it.
QString canonicalDecomposition(QStringView text);
bool isCanonicallyDecomposed(QStringView text);

// The canonical composition (NFC).
QString canonicalComposition(QStringView text);

// The plain text order of stored keys and identifiers: both texts canonically
// composed, then compared code point by code point (which differs from UTF-16
// order only above U+FFFF). Canonically equivalent texts are equal.
std::strong_ordering plainTextOrder(QStringView a, QStringView b);
// The first characters of that order packed into two numbers: texts whose
// prefixes differ are in the order of their prefixes; equal prefixes say
// nothing. A character from U+0300 up ends the prefix.
std::array<std::uint64_t, 2> plainTextOrderPrefix(QStringView text);
// A hash that agrees with canonicallyEqual.
std::size_t canonicalHash(QStringView text, std::size_t seed = 0) noexcept;

// Full lower-casing (locale-independent) and compatibility decomposition.
QString lowercased(QStringView text);
QString compatibilityDecomposed(QStringView text);

} // namespace vellumark
