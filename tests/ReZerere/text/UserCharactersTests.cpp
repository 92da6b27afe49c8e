/*
 * Checks character boundaries, character classes, canonical comparison, hashing and composition of
 * text. Fixed examples cover the basics; for the fast paths, ICU is called directly and its answer
 * is the expected value. ASCII boundaries are compared with ICU's break iterator, and canonical
 * functions with its normalizers. The equivalence cases therefore hold just a name and two texts,
 * and whether the two are equal is worked out during the test.
 */
#include <ReZerere/text/UserCharacters.h>

#include <gtest/gtest.h>

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>

#include <memory>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

TEST(UserCharacters, BoundariesFollowGraphemeClusters)
{
    // The list includes both the start and the end, which coincide for an empty text and appear
    // once.
    EXPECT_EQ(characterBoundaries(u""), QList<qsizetype>({ 0 }));
    EXPECT_EQ(characterBoundaries(u"ab"), QList<qsizetype>({ 0, 1, 2 }));
    // e + combining acute, then x.
    EXPECT_EQ(characterBoundaries(u"e\u0301x"), QList<qsizetype>({ 0, 2, 3 }));
    // CR LF is one character.
    EXPECT_EQ(characterBoundaries(u"\r\nx"), QList<qsizetype>({ 0, 2, 3 }));
    // A family emoji joined by ZWJ: one character of 8 code units.
    const QString family = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467");
    EXPECT_EQ(characterBoundaries(family), QList<qsizetype>({ 0, family.size() }));
}

// Grapheme boundaries straight from the break data, to hold the ASCII
// shortcut to.
QList<qsizetype> icuBoundaries(const QString& text)
{
    UErrorCode status = U_ZERO_ERROR;
    // The root locale keeps the result independent of the machine's language settings. The caller
    // owns the iterator that ICU creates.
    std::unique_ptr<icu::BreakIterator> iterator(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    EXPECT_TRUE(U_SUCCESS(status));
    // Must live as long as the iteration, because the iterator reads from this string after
    // setText.
    const icu::UnicodeString string(reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()));
    iterator->setText(string);
    // The start is entered by hand: next() moves on from it and does not report it. An empty text
    // thus yields just 0.
    QList<qsizetype> boundaries { 0 };
    for (int32_t next = iterator->next(); next != icu::BreakIterator::DONE; next = iterator->next())
        boundaries.append(next);
    return boundaries;
}

TEST(UserCharacters, AsciiBoundariesAgreeWithTheBreakData)
{
    // Every pair of ASCII code units, and runs of CR and LF in every order.
    for (char16_t first = 0; first < 0x80; ++first) {
        for (char16_t second = 0; second < 0x80; ++second) {
            // The trailing x shows whether a break follows the second unit, which the end of the
            // text would hide.
            const QChar units[] = { QChar(first), QChar(second), QChar(u'x') };
            // The explicit length keeps pairs that contain U+0000 whole.
            const QString text(units, 3);
            // An assertion rather than an expectation, so that a broken shortcut stops at the
            // first of the 16384 pairs.
            ASSERT_EQ(characterBoundaries(text), icuBoundaries(text))
                << "code units " << int(first) << ", " << int(second);
        }
    }
    // A CR joins only the LF right after it: "\r\r\n\n" has the boundaries 0, 1, 3 and 4.
    for (const QString& text : { QStringLiteral("\r\r\n\n"), QStringLiteral("\n\r\n\r"),
             QStringLiteral("a\r\n\r\nb"), QStringLiteral("\r"), QStringLiteral("Event 12\t\r\n") })
        EXPECT_EQ(characterBoundaries(text), icuBoundaries(text)) << text.toStdString();
}

TEST(UserCharacters, PropertiesComeFromTheFirstCodePoint)
{
    EXPECT_TRUE(isLetterCharacter(u"é"));
    EXPECT_TRUE(isLetterCharacter(u"e\u0301"));
    EXPECT_TRUE(isLetterCharacter(u"年"));
    EXPECT_FALSE(isLetterCharacter(u"1"));
    EXPECT_TRUE(isNumberCharacter(u"٣")); // Arabic-Indic three
    // Number covers more than decimal digits; the fraction one half has the general category No.
    EXPECT_TRUE(isNumberCharacter(u"½"));
    EXPECT_FALSE(isNumberCharacter(u"x"));
    EXPECT_TRUE(isWhitespaceCharacter(u"\u00A0"));
    // The pair is a single character, and its CR decides.
    EXPECT_TRUE(isWhitespaceCharacter(u"\r\n"));
    EXPECT_TRUE(isWhitespaceCharacter(u"\u2009"));
    EXPECT_FALSE(isWhitespaceCharacter(u"_"));
}

TEST(UserCharacters, CanonicalEquivalenceAndFolding)
{
    EXPECT_TRUE(canonicallyEqual(u"é", u"e\u0301"));
    EXPECT_FALSE(canonicallyEqual(u"e", u"é"));
    EXPECT_EQ(compatibilityDecomposed(u"２０２４"), QStringLiteral("2024"));
    EXPECT_EQ(lowercased(u"BCE İ"), QStringLiteral("bce i\u0307"));
}

// Canonical forms straight from the normalisation data, to hold the
// shortcuts for texts below U+0300 to.
QString icuNormalized(const QString& text, bool compose)
{
    UErrorCode status = U_ZERO_ERROR;
    // A shared instance that belongs to ICU and must not be deleted.
    const icu::Normalizer2* normalizer
        = compose ? icu::Normalizer2::getNFCInstance(status) : icu::Normalizer2::getNFDInstance(status);
    EXPECT_TRUE(U_SUCCESS(status));
    const icu::UnicodeString source(reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()));
    const icu::UnicodeString result = normalizer->normalize(source, status);
    EXPECT_TRUE(U_SUCCESS(status));
    // The QString copies the characters, which is needed because the buffer goes away with the
    // local result.
    return QString(reinterpret_cast<const QChar*>(result.getBuffer()), result.length());
}

struct EquivalenceCase {
    // Becomes the name of the test, so it has to be unique in the table and consist of letters,
    // digits or underscores.
    const char* name;
    QString a;
    QString b;
};

class CanonicalEquivalence : public testing::TestWithParam<EquivalenceCase> { };

TEST_P(CanonicalEquivalence, AgreesWithTheNormalisationData)
{
    const EquivalenceCase& c = GetParam();
    // Two texts are canonically equivalent exactly if their NFD forms are identical. A new case
    // needs no expected value.
    const bool equivalent = icuNormalized(c.a, false) == icuNormalized(c.b, false);
    EXPECT_EQ(canonicallyEqual(c.a, c.b), equivalent);
    // Both orders are tried, since one text may qualify for a shortcut and the other not.
    EXPECT_EQ(canonicallyEqual(c.b, c.a), equivalent);
    EXPECT_EQ(plainTextOrder(c.a, c.b) == std::strong_ordering::equal, equivalent);
    // Equal texts must have equal hashes, with or without a second argument. Nothing is asked of
    // different texts, because they may collide.
    if (equivalent) {
        EXPECT_EQ(canonicalHash(c.a), canonicalHash(c.b));
        EXPECT_EQ(canonicalHash(c.a, 77), canonicalHash(c.b, 77));
    }
    EXPECT_EQ(canonicalComposition(c.a), icuNormalized(c.a, true));
    EXPECT_EQ(canonicalComposition(c.b), icuNormalized(c.b, true));
}

// 32 code units of ASCII, to put a combining mark before or behind a long stretch of text below
// U+0300.
const QString plainTail = QStringLiteral(" and a plain tail of some length");

// The border is U+0300, the first combining mark. Cases lie on both sides of it or cross it:
// U+212B is above, but it is equivalent to U+00C5 below. The long texts differ in their last code
// unit alone, so a comparison that stops early would call them equal.
INSTANTIATE_TEST_SUITE_P(UserCharacters, CanonicalEquivalence,
    testing::Values(EquivalenceCase { "empty", QString(), QString() },
        EquivalenceCase { "emptyAndLetter", QString(), QStringLiteral("a") },
        EquivalenceCase { "lastBeforeTheBorder", QStringLiteral("x\u02FF"), QStringLiteral("x\u02FF") },
        EquivalenceCase { "twoBeforeTheBorder", QStringLiteral("\u02FF"), QStringLiteral("\u02FE") },
        EquivalenceCase { "borderAndBelow", QStringLiteral("\u0300"), QStringLiteral("\u02FF") },
        EquivalenceCase { "firstAtTheBorderCombines", QStringLiteral("e\u0300"), QStringLiteral("\u00E8") },
        EquivalenceCase { "singletonToBelowTheBorder", QStringLiteral("\u212B"), QStringLiteral("\u00C5") },
        EquivalenceCase { "singletonAboveTheBorder", QStringLiteral("\u2126"), QStringLiteral("\u03A9") },
        EquivalenceCase {
            "surrogatePairDecomposes", QStringLiteral("\U0001D15E"), QStringLiteral("\U0001D157\U0001D165") },
        EquivalenceCase { "loneSurrogates", QString(QChar(0xD800)), QString(QChar(0xDC00)) },
        EquivalenceCase { "sameLoneSurrogate", QString(QChar(0xDBFF)), QString(QChar(0xDBFF)) },
        EquivalenceCase { "markInTheFirstBlock", QStringLiteral("e\u0301") + plainTail,
            QStringLiteral("\u00E9") + plainTail },
        EquivalenceCase { "markAfterTheLastBlock", plainTail + QStringLiteral("e\u0301"),
            plainTail + QStringLiteral("\u00E9") },
        EquivalenceCase {
            "longPlainTexts", plainTail + QStringLiteral("x"), plainTail + QStringLiteral("y") },
        EquivalenceCase { "identifiers", QStringLiteral("E12345"), QStringLiteral("E12346") }),
    [](const testing::TestParamInfo<EquivalenceCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace vellumark
