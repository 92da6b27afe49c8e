/*
 * Checks the three locale-aware text operations: comparing two texts, sorting a list and searching
 * one text within another. The locale is passed to every call, so the results do not depend on the
 * settings of the machine. Ordering reads runs of digits as numbers, and searching ignores case
 * and accents where the locale sees them as variants of one letter.
 */
#include <ReZerere/collections/CollectionExtensions.h>
#include <ReZerere/text/LocalizedComparison.h>

#include "support/CaseNames.h"
#include "support/QStringPrinting.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

const QLocale english(QLocale::English, QLocale::UnitedStates);

TEST(LocalizedStandardCompare, IgnoresCaseAndOrdersDigitRunsByValue)
{
    // Compared character by character, "file10" would come first, since "1" sorts before "9"; as
    // numbers, 9 is less than 10.
    EXPECT_EQ(localizedStandardCompare(u"file9", u"file10", english), std::strong_ordering::less);
    EXPECT_EQ(localizedStandardCompare(u"apple", u"Banana", english), std::strong_ordering::less);
    EXPECT_EQ(localizedStandardCompare(u"Apple", u"banana", english), std::strong_ordering::less);
    EXPECT_EQ(localizedStandardCompare(u"abc", u"abc", english), std::strong_ordering::equal);
    // Texts that differ only in case still get a fixed, antisymmetric order.
    const auto forward = localizedStandardCompare(u"abc", u"ABC", english);
    EXPECT_NE(forward, std::strong_ordering::equal);
    // Comparing 0 with the first result swaps less and greater, so this holds only if exchanging
    // the arguments exactly reverses the order.
    EXPECT_EQ(localizedStandardCompare(u"ABC", u"abc", english), 0 <=> forward);
}

TEST(LocalizedStandardSorted, SortsLikeAFileBrowser)
{
    const QStringList sorted = localizedStandardSorted(
        { u"file10"_s, u"File2"_s, u"file1"_s, u"b"_s, u"\u00C9clair"_s, u"eclair2"_s }, english);
    EXPECT_EQ(sorted,
        (QStringList { u"b"_s, u"\u00C9clair"_s, u"eclair2"_s, u"file1"_s, u"File2"_s, u"file10"_s }));
}

TEST(LocalizedStandardSorted, FollowsTheLocale)
{
    // German files the umlaut under a, before z; Swedish has it as a separate letter after z.
    const QStringList words { u"z"_s, u"\u00E4"_s };
    EXPECT_EQ(localizedStandardSorted(words, QLocale(QLocale::German, QLocale::Germany)),
        (QStringList { u"\u00E4"_s, u"z"_s }));
    EXPECT_EQ(localizedStandardSorted(words, QLocale(QLocale::Swedish, QLocale::Sweden)),
        (QStringList { u"z"_s, u"\u00E4"_s }));
}

struct ContainsCase {
    QString text;
    QString searched;
    bool contained;
};

void PrintTo(const ContainsCase& c, std::ostream* out)
{
    *out << test::caseName(c.searched, test::Symbols::spelled) << "_in_"
         << test::caseName(c.text, test::Symbols::spelled);
}

class LocalizedStandardContains : public ::testing::TestWithParam<ContainsCase> { };

TEST_P(LocalizedStandardContains, IgnoresCaseAndDiacritics)
{
    const auto& c = GetParam();
    EXPECT_EQ(localizedStandardContains(c.text, c.searched, english), c.contained);
}

// A letter with a combining accent matches the precomposed letter, and sharp s matches "ss", so
// the two texts may differ in length. A trailing space has to be matched like other characters,
// and an empty searched text is found nowhere.
INSTANTIATE_TEST_SUITE_P(Cases, LocalizedStandardContains,
    ::testing::Values(ContainsCase { u"Battle of Hastings"_s, u"hastings"_s, true },
        ContainsCase { u"Caf\u00E9 opening"_s, u"CAFE"_s, true },
        ContainsCase { u"cafe"_s, u"caf\u00E9"_s, true },
        ContainsCase { u"cafe\u0301"_s, u"caf\u00E9"_s, true },
        ContainsCase { u"Hastings"_s, u"tings "_s, false },
        ContainsCase { u"Hastings"_s, u"Hastingses"_s, false }, ContainsCase { u"Hastings"_s, u""_s, false },
        ContainsCase { u""_s, u"a"_s, false }, ContainsCase { u"Stra\u00DFe"_s, u"strasse"_s, true }),
    test::PrintedName());

} // namespace
} // namespace vellumark

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

TEST(LocalizedStandardCompare, TheCLocaleStillIgnoresCaseAndReadsNumbers)
{
    const QLocale c = QLocale::c();
    EXPECT_EQ(localizedStandardCompare(u"icon 2", u"Icon 10", c), std::strong_ordering::less);
    // By character code "Z" comes before "a"; the result greater shows that even the C locale
    // orders by letter.
    EXPECT_EQ(localizedStandardCompare(u"Zebra", u"apple", c), std::strong_ordering::greater);
}

} // namespace
} // namespace vellumark
