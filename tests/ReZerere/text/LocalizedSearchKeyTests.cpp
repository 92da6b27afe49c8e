/*
 * Holds the shortcuts of the localized search to the answers of localizedStandardContains, which
 * serves as the reference. There are three: searching with a key made from the text beforehand,
 * searching without a key, which may decline to answer, and a signature of bits that can rule a
 * text out but never confirm a match. Named cases come first, then random texts in many locales,
 * then direct checks of signatures and keys. Keys and signatures belong to the locale they were
 * made in, and using them with another must not change an answer. The last test guards a property
 * of characters on which the fast path relies.
 */
#include <ReZerere/text/LocalizedSearchKey.h>

#include "support/CaseNames.h"
#include "support/QStringPrinting.h"

#include <unicode/uchar.h>

#include <gtest/gtest.h>

#include <random>

using namespace Qt::Literals::StringLiterals;

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

// Builds the key from the same text and locale that the search then uses; a key describes one text
// in one locale. Callers with several searches for one text can build the key once instead, as the
// first random test does.
bool keyedContains(const QString& text, const QString& searched, const QLocale& locale)
{
    return LocalizedStandardSearch(searched, locale).isContainedIn(text, LocalizedSearchKey(text, locale));
}

struct KeyedCase {
    // Printed in place of the texts, many of which hold combining or invisible characters.
    const char* name;
    QLocale locale;
    QString text;
    QString searched;
    bool contained;
};

void PrintTo(const KeyedCase& c, std::ostream* out)
{
    *out << c.name;
}

namespace keyed {
// The locales differ in what they take for one letter: Danish reads "aa" as a single letter, Czech
// does so with "ch", Swedish keeps the umlauts apart from their base letters, and Turkish
// separates the dotted from the dotless i. The same texts can therefore give opposite answers, as
// "Aarhus" searched for "a" does in English and Danish.
const QLocale english(QLocale::English, QLocale::UnitedStates);
const QLocale german(QLocale::German, QLocale::Germany);
const QLocale danish(QLocale::Danish, QLocale::Denmark);
const QLocale czech(QLocale::Czech, QLocale::CzechRepublic);
const QLocale spanish(QLocale::Spanish, QLocale::Spain);
const QLocale swedish(QLocale::Swedish, QLocale::Sweden);
const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
const QLocale japanese(QLocale::Japanese, QLocale::Japan);
const QLocale chinese(QLocale::Chinese, QLocale::China);
const QLocale korean(QLocale::Korean, QLocale::SouthKorea);
const QLocale thai(QLocale::Thai, QLocale::Thailand);
} // namespace keyed

// Each case holds the answer of the full search; the keyed search must give
// the same.
class KeyedStandardSearch : public ::testing::TestWithParam<KeyedCase> { };

TEST_P(KeyedStandardSearch, AnswersAsTheFullSearch)
{
    // The full search is checked first and fatally: if its answer differs from the one in the
    // table, the expectation is out of date and comparing the keyed search with it would mislead.
    const KeyedCase& c = GetParam();
    ASSERT_EQ(localizedStandardContains(c.text, c.searched, c.locale), c.contained)
        << "the full search changed";
    EXPECT_EQ(keyedContains(c.text, c.searched, c.locale), c.contained);
}

// Where the table of single characters serves the text, the answer without a
// key, which stops at the first match, is the same.
TEST_P(KeyedStandardSearch, AnswersWithoutAKeyAsTheFullSearch)
{
    const KeyedCase& c = GetParam();
    const std::optional<bool> unkeyed
        = LocalizedStandardSearch(c.searched, c.locale).isContainedInWithoutKey(c.text);
    // No value means that the search declined to answer without a key. The case then passes
    // unchecked; the random test over Latin texts makes sure that answers do occur.
    if (unkeyed) {
        EXPECT_EQ(*unkeyed, c.contained);
    }
}

// A text's signature never rules out a search that finds the text.
TEST_P(KeyedStandardSearch, SignatureNeverRulesOutAText)
{
    const KeyedCase& c = GetParam();
    const LocalizedWeightBits bits(c.locale);
    // Only the cases with a match say anything here. A signature may leave a text standing that
    // does not match, which merely costs a real search, but ruling out a match would lose a
    // result.
    if (c.contained) {
        EXPECT_FALSE(LocalizedStandardSearch(c.searched, c.locale).isRuledOutBy(bits.of(c.text), bits));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, KeyedStandardSearch,
    ::testing::Values(
        KeyedCase { "case_is_ignored", keyed::english, u"Battle of Hastings"_s, u"HASTINGS"_s, true },
        KeyedCase { "accent_in_text", keyed::english, u"Caf\u00E9 opening"_s, u"cafe"_s, true },
        KeyedCase { "accent_in_searched", keyed::english, u"cafe"_s, u"caf\u00E9"_s, true },
        KeyedCase { "combining_accent_in_text", keyed::english, u"cafe\u0301s"_s, u"caf\u00E9"_s, true },
        KeyedCase { "umlaut_in_german", keyed::german, u"\u00C4pfel"_s, u"apfel"_s, true },
        KeyedCase { "umlaut_is_a_letter_in_swedish", keyed::swedish, u"\u00C4pple"_s, u"apple"_s, false },
        KeyedCase { "sharp_s_as_ss", keyed::german, u"Stra\u00DFe"_s, u"strasse"_s, true },
        KeyedCase { "half_of_sharp_s", keyed::german, u"Ma\u00DF"_s, u"mas"_s, false },
        KeyedCase { "ss_finds_sharp_s", keyed::english, u"Gro\u00DFmutter"_s, u"ssm"_s, true },
        KeyedCase { "ae_ligature_as_a_e", keyed::english, u"Encyclop\u00E6dia"_s, u"encyclopaedia"_s, true },
        KeyedCase { "ae_ligature_in_danish", keyed::danish, u"\u00C6ble"_s, u"\u00E6ble"_s, true },
        KeyedCase { "fi_ligature_as_f_i", keyed::english, u"\uFB01le"_s, u"file"_s, true },
        KeyedCase { "half_of_fi_ligature", keyed::english, u"\uFB01"_s, u"f"_s, false },
        KeyedCase { "danish_aa_is_one_letter", keyed::danish, u"Aarhus"_s, u"a"_s, false },
        KeyedCase { "danish_aa_is_a_ring", keyed::danish, u"Aarhus"_s, u"\u00E5rhus"_s, true },
        KeyedCase { "aa_is_two_letters_in_english", keyed::english, u"Aarhus"_s, u"a"_s, true },
        KeyedCase { "czech_ch_is_one_letter", keyed::czech, u"chata"_s, u"c"_s, false },
        KeyedCase { "czech_ch_whole", keyed::czech, u"chata"_s, u"cha"_s, true },
        KeyedCase { "spanish_ch_is_two_letters", keyed::spanish, u"chocolate"_s, u"c"_s, true },
        KeyedCase { "turkish_dotted_capital", keyed::turkish, u"\u0130stanbul"_s, u"istanbul"_s, true },
        KeyedCase { "turkish_dotless_capital", keyed::turkish, u"ISTANBUL"_s, u"istanbul"_s, false },
        KeyedCase { "dotted_capital_in_english", keyed::english, u"\u0130stanbul"_s, u"istanbul"_s, true },
        KeyedCase { "dotless_i_in_english", keyed::english, u"Istanbul"_s, u"\u0131stanbul"_s, false },
        KeyedCase { "kanji", keyed::chinese, u"\u5317\u4EAC\u5E02"_s, u"\u4EAC"_s, true },
        KeyedCase {
            "hiragana_finds_katakana", keyed::japanese, u"\u30BF\u30EF\u30FC"_s, u"\u305F\u308F"_s, true },
        KeyedCase { "ae_is_not_the_danish_letter", keyed::danish, u"\u00C6ble"_s, u"aeble"_s, false },
        KeyedCase { "leading_jamo_of_a_syllable", keyed::korean, u"\uD55C\uAD6D"_s, u"\u1112"_s, false },
        KeyedCase { "skin_tone_emoji", keyed::english, u"\U0001F44D\U0001F3FD"_s, u"\U0001F44D"_s, true },
        KeyedCase { "hangul_syllable", keyed::korean, u"\uD55C\uAD6D\uC5B4"_s, u"\uAD6D"_s, true },
        KeyedCase { "thai_word", keyed::thai, u"\u0E2A\u0E27\u0E31\u0E2A\u0E14\u0E35"_s,
            u"\u0E27\u0E31\u0E2A"_s, true },
        KeyedCase { "emoji", keyed::english, u"Party \U0001F389 tonight"_s, u"\U0001F389"_s, true },
        KeyedCase { "first_of_emoji_sequence", keyed::english,
            u"\U0001F468\u200D\U0001F469\u200D\U0001F467"_s, u"\U0001F468"_s, true },
        KeyedCase { "line_break_is_a_character", keyed::english, u"a\r\nb"_s, u"ab"_s, false },
        KeyedCase { "line_feed_of_a_crlf", keyed::english, u"a\r\nb"_s, u"\nb"_s, false },
        KeyedCase { "empty_searched", keyed::english, u"Hastings"_s, u""_s, false },
        KeyedCase { "empty_text", keyed::english, u""_s, u"a"_s, false },
        KeyedCase { "searched_longer_than_text", keyed::english, u"Hast"_s, u"Hastings"_s, false },
        KeyedCase { "trailing_space", keyed::english, u"Hastings"_s, u"tings "_s, false },
        KeyedCase { "lone_accent_finds_any_text", keyed::english, u"abc"_s, u"\u0301"_s, true },
        KeyedCase { "digits", keyed::english, u"file10"_s, u"10"_s, true },
        KeyedCase { "repeat_before_the_match", keyed::english, u"Baaab"_s, u"aab"_s, true },
        KeyedCase { "overlapping_starts", keyed::english, u"abababc"_s, u"ababc"_s, true },
        KeyedCase { "match_before_a_combining_accent", keyed::english, u"cafe\u0301"_s, u"cafe"_s, true },
        KeyedCase { "letter_made_with_a_combining_ring", keyed::danish, u"a\u030Arhus"_s, u"a"_s, false },
        KeyedCase { "match_before_an_accented_letter", keyed::english, u"cafe\u0301"_s, u"caf"_s, true },
        KeyedCase { "match_before_cyrillic", keyed::english, u"Row 5 \u0416"_s, u"row"_s, true }),
    test::PrintedName());

// Random short texts over characters that collate in unusual ways, searched
// for their own pieces and for random words, in locales that tailor them.
TEST(KeyedStandardSearch, AgreesWithTheFullSearchOnRandomTexts)
{
    // The pieces are strings because some, such as the emoji, take two UTF-16 units. Side by side
    // they can merge into one cluster, as "\r" and "\n" do, or a letter and the combining accent
    // after it.
    const QList<QString> pieces { u"a"_s, u"e"_s, u"s"_s, u"h"_s, u"c"_s, u"i"_s, u" "_s, u"-"_s, u"\u00DF"_s,
        u"\u00E6"_s, u"\u00E5"_s, u"\u00E9"_s, u"\u0301"_s, u"\u0308"_s, u"\u0131"_s, u"\u0130"_s, u"I"_s,
        u"\uFB01"_s, u"\u4EAC"_s, u"\U0001F389"_s, u"\U0001F468"_s, u"\u200D"_s, u"\r"_s, u"\n"_s,
        u"\uD55C"_s, u"\u1112"_s, u"\u0E40"_s, u"\u0E01"_s, u"\u30BF"_s, u"\u305F"_s };
    // The fixed seed repeats the same texts on each run with the same standard library, so a
    // failure can be reproduced.
    std::mt19937 random(20240611);
    // Draws at least one piece, so the text is never empty; the range from 0 to size() - 1 used
    // for the start of a cut depends on that.
    const auto word = [&](int longest) {
        QString text;
        const int length = std::uniform_int_distribution(1, longest)(random);
        for (int i = 0; i < length; ++i)
            text += pieces[std::uniform_int_distribution<qsizetype>(0, pieces.size() - 1)(random)];
        return text;
    };
    for (const QLocale& locale : { keyed::english, keyed::danish, keyed::czech, keyed::turkish, keyed::thai,
             keyed::japanese, QLocale::c() }) {
        // Seven locales with 400 rounds and three searches each make 8400 comparisons.
        for (int round = 0; round < 400; ++round) {
            const QString text = word(8);
            // One key serves all three searches of the round, because it depends on the text and
            // the locale but not on what is searched for.
            const LocalizedSearchKey key(text, locale);
            // Start and length count UTF-16 units, not characters, so a cut may split a surrogate
            // pair or a cluster. In a text of 5 units, a start of 3 leaves a length of 1 or 2,
            // which keeps the piece inside the text.
            const qsizetype from = std::uniform_int_distribution<qsizetype>(0, text.size() - 1)(random);
            const qsizetype length = std::uniform_int_distribution<qsizetype>(1, text.size() - from)(random);
            // Even the piece cut from the text need not be found in it, for instance when it is
            // half of a cluster, so the expected answer comes from the full search. The braces
            // evaluate their elements from left to right, which keeps the order of the random
            // draws fixed.
            for (const QString& searched : { text.mid(from, length), word(3), word(2) }) {
                const LocalizedStandardSearch search(searched, locale);
                const bool expected = localizedStandardContains(text, searched, locale);
                ASSERT_EQ(search.isContainedIn(text, key), expected)
                    << locale.name().toStdString() << " text " << test::caseName(text) << " searched "
                    << test::caseName(searched);
                if (const std::optional<bool> unkeyed = search.isContainedInWithoutKey(text)) {
                    ASSERT_EQ(*unkeyed, expected)
                        << locale.name().toStdString() << " text " << test::caseName(text)
                        << " searched (no key) " << test::caseName(searched);
                }
            }
        }
    }
}

// Keys of Latin texts mostly come from a table of single characters: letters,
// digits, spaces and punctuation below U+0300, in locales whose tailorings
// join or split them.
TEST(KeyedStandardSearch, LatinTextsAgreeWithTheFullSearchInTailoredLocales)
{
    // All of these characters lie below U+0300 and take one UTF-16 unit each, so indexing the
    // string by unit picks whole characters.
    const QString alphabet
        = u"aAbcCdDeghHiIjlLnNoOrsStuyzZ 0-.,'\u00B7\u00C5\u00E5\u00E6\u00C6\u00F8\u00DF\u00E9"
          u"\u00F6\u00FC\u00F1\u00E7\u0131\u0130\u0142\u0111\u0140\u010D\u0161\u017E\r\n\t"_s;
    std::mt19937 random(7);
    const auto word = [&](int longest) {
        QString text;
        const int length = std::uniform_int_distribution(1, longest)(random);
        for (int i = 0; i < length; ++i)
            text += alphabet[std::uniform_int_distribution<qsizetype>(0, alphabet.size() - 1)(random)];
        return text;
    };
    const QList<QLocale> locales { QLocale::c(), keyed::english, keyed::german, keyed::danish, keyed::czech,
        keyed::spanish, keyed::swedish, keyed::turkish, QLocale(QLocale::Hungarian),
        QLocale(QLocale::Croatian), QLocale(QLocale::Slovak), QLocale(QLocale::Lithuanian),
        QLocale(QLocale::Welsh), QLocale(QLocale::Catalan), QLocale(QLocale::Polish),
        QLocale(QLocale::Vietnamese), QLocale(QLocale::NorwegianBokmal), QLocale(QLocale::Finnish),
        QLocale(QLocale::Icelandic) };
    // The checks without a key and by signature run only when those paths give an answer. Without
    // these counts the test would also pass if they never did.
    int servedWithoutKey = 0;
    int ruledOut = 0;
    for (const QLocale& locale : locales) {
        for (int round = 0; round < 300; ++round) {
            const QString text = word(10);
            const qsizetype from = std::uniform_int_distribution<qsizetype>(0, text.size() - 1)(random);
            const qsizetype length = std::uniform_int_distribution<qsizetype>(1, text.size() - from)(random);
            // The single-character word matters for the signatures: a short random search often
            // has a weight that the text lacks.
            for (const QString& searched : { text.mid(from, length), word(3), word(1) }) {
                const bool expected = localizedStandardContains(text, searched, locale);
                // Here the key is built anew for each search, unlike in the test above.
                ASSERT_EQ(keyedContains(text, searched, locale), expected)
                    << locale.name().toStdString() << " text " << test::caseName(text) << " searched "
                    << test::caseName(searched);
                // Without a key, where the table serves the text, the answer is the same.
                const std::optional<bool> unkeyed
                    = LocalizedStandardSearch(searched, locale).isContainedInWithoutKey(text);
                if (unkeyed) {
                    ASSERT_EQ(*unkeyed, expected)
                        << locale.name().toStdString() << " text " << test::caseName(text)
                        << " searched (no key) " << test::caseName(searched);
                }
                // Adds 1 for a search that was answered without a key, and 0 otherwise.
                servedWithoutKey += unkeyed.has_value();
                // A signature that rules the text out is right to.
                const LocalizedWeightBits bits(locale);
                // This works in one direction only: a text that is ruled out must not contain the
                // searched text, while one that is left standing proves nothing.
                if (LocalizedStandardSearch(searched, locale).isRuledOutBy(bits.of(text), bits)) {
                    ASSERT_FALSE(expected) << locale.name().toStdString() << " text " << test::caseName(text)
                                           << " ruled out for " << test::caseName(searched);
                    ++ruledOut;
                }
            }
        }
    }
    // Most of these texts are weighed by the table: the path is exercised.
    EXPECT_GT(servedWithoutKey, 1000);
    // Nineteen locales with 300 rounds and three searches each make 17100 searches, so both limits
    // are low floors and not expected totals.
    EXPECT_GT(ruledOut, 500);
}

// Signatures rule out texts that lack a weight of the searched text, and
// only in the locale whose table made them; the signature of several texts
// rules out what none of them holds.
TEST(KeyedStandardSearch, SignaturesRuleOutTextsLackingAWeight)
{
    const LocalizedWeightBits english(keyed::english);
    const LocalizedStandardSearch searchA(u"a"_s, keyed::english);
    // None of the words in this text has an "a", so the one weight searched for is missing.
    EXPECT_TRUE(searchA.isRuledOutBy(english.of(u"Row 12 from the export"), english));
    // Joining signatures with OR gives the signature of a group of texts. "team 4" brings in the
    // weight of "a", so the group has to be searched although its first text alone was ruled out.
    EXPECT_FALSE(
        searchA.isRuledOutBy(english.of(u"Row 12 from the export") | english.of(u"team 4"), english));
    // An empty text has no weights at all, so a search that needs one rules it out.
    EXPECT_TRUE(searchA.isRuledOutBy(english.of(u""), english));
    // Characters the table does not weigh: the signature cannot tell.
    EXPECT_EQ(english.of(u"\u041C\u043E\u0441\u043A\u0432\u0430"), LocalizedWeightBits::everyBit);
    // Swedish weighs "\u00FC" as a "y", German as an accented "u": a
    // signature made in one locale is not trusted in the other.
    const LocalizedWeightBits swedish(keyed::swedish);
    const LocalizedWeightBits german(keyed::german);
    EXPECT_TRUE(LocalizedStandardSearch(u"u"_s, keyed::swedish).isRuledOutBy(swedish.of(u"T\u00FCr"), swedish));
    EXPECT_FALSE(LocalizedStandardSearch(u"u"_s, keyed::german).isRuledOutBy(german.of(u"T\u00FCr"), german));
    // The Swedish signature has no weight for "u". Used as it is, it would rule out a text in
    // which the German search finds one, as the line above shows.
    EXPECT_FALSE(LocalizedStandardSearch(u"u"_s, keyed::german).isRuledOutBy(swedish.of(u"T\u00FCr"), swedish));
}

TEST(KeyedStandardSearch, AKeyOfAnotherLocaleIsNotTrusted)
{
    const LocalizedSearchKey englishKey(u"Aarhus", keyed::english);
    // By the English key, where "aa" is two letters, the answer would be true. The Danish search
    // must still give the Danish answer, so a key of the wrong locale may cost time but not
    // correctness.
    EXPECT_FALSE(LocalizedStandardSearch(u"a"_s, keyed::danish).isContainedIn(u"Aarhus", englishKey));
    EXPECT_TRUE(LocalizedStandardSearch(u"a"_s, keyed::english).isContainedIn(u"Aarhus", englishKey));
}

// Texts of these characters skip the cluster iterator: each character must be
// a cluster of its own, whatever its neighbours (CR LF aside).
TEST(KeyedStandardSearch, CharactersBelowCombiningMarksAreClustersOfTheirOwn)
{
    // The range ends just before U+0300, where the combining marks begin; those attach to the
    // character in front of them.
    for (UChar32 c = 0; c < 0x300; ++c) {
        // The property is read from the ICU library in use, so a change in its Unicode data that
        // breaks the assumption shows up here.
        const auto kind = u_getIntPropertyValue(c, UCHAR_GRAPHEME_CLUSTER_BREAK);
        // Characters of these four kinds do not join one another, except for CR followed by LF.
        // Another kind, such as an extending mark, would mean that the fast path splits clusters
        // which the iterator keeps whole.
        EXPECT_TRUE(kind == U_GCB_OTHER || kind == U_GCB_CONTROL || kind == U_GCB_CR || kind == U_GCB_LF)
            << "U+" << std::hex << c;
    }
}

} // namespace VELLUMARK_FILE_SCOPE
} // namespace vellumark
