/*
 * Checks how an import spec is guessed from a text, validated and edited. Detection chooses the
 * separator, decides whether the first row holds titles and assigns columns, from known titles or
 * from the data. Validation throws an InputError for the first problem it meets. The last tests
 * cover edits that keep the column list and the update key consistent, and which differences
 * between two specs matter for a preview.
 */
#include <VellumarkCSV/spec/CSVImportSpec.h>

#include "VellumarkCSV/import/CSVFixture.h"
#include "support/CaseNames.h"
#include "support/QStringPrinting.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using M = CSVColumn::DateMode;
using Case = InputError::ErrorType::Case;

// Keeps an empty entry for each ignored column, so positions in the result are the column indexes
// of the file.
QList<std::optional<QString>> idsOf(const CSVImportSpec& spec)
{
    QList<std::optional<QString>> ids;
    for (const auto& column : spec.columns)
        ids.append(column ? std::optional(column->id()) : std::nullopt);
    return ids;
}

// Detects on a new spec with a fixed locale. Without a doc, titles of custom properties cannot be
// recognised.
CSVImportSpec detected(const QString& text, const TimelineDocument* doc = nullptr)
{
    CSVImportSpec spec;
    spec.detectColumns(text, LocaleChoice::use(u"en_US"_s), doc);
    return spec;
}

TEST(CSVImportSpec, separatorDetection)
{
    // The first line gives three fields when split at tabs and two when split at commas, so the
    // tab wins. The next text has one of each and goes to the comma, as does a text with neither.
    EXPECT_EQ(detected(u"a\tb\tc,d\n1\t2\t3"_s).fieldSeparator, u"\t"_s);
    EXPECT_EQ(detected(u"a,b\tc"_s).fieldSeparator, u","_s);
    EXPECT_EQ(detected(u"a\nb\nc"_s).fieldSeparator, u","_s);
    CSVImportSpec spec;
    // A text without any separator gives no evidence, so the one already set is kept and not reset
    // to the comma.
    spec.fieldSeparator = u"\t"_s;
    spec.detectColumns(u"single"_s, LocaleChoice::use(u"en_US"_s), nullptr);
    EXPECT_EQ(spec.fieldSeparator, u"\t"_s);
}

TEST(CSVImportSpec, aRowOfKnownTitlesNamesTheColumns)
{
    const auto ec = test::csvFixtureContext();
    // "Size" is known only through the document, where it is the title of the property P1. "Empty"
    // names nothing and leaves its column ignored.
    const CSVImportSpec spec
        = detected(u"Vellumark ID,Date,Title,Empty,Size\nE1,2020-01-01,x,,1"_s, &ec->doc());
    EXPECT_TRUE(spec.firstRowContainsColumnTitles);
    EXPECT_EQ(idsOf(spec),
        (QList<std::optional<QString>> { u"eid"_s, u"date"_s, u"title"_s, std::nullopt, u"custom:P1"_s }));
    // Detecting the identifier column, here index 0, also makes it the update key.
    EXPECT_EQ(spec.incrementalUpdateKey, 0);
}

struct TitleRowCase {
    const char* name;
    QString text;
    bool titleRow;
    QList<std::optional<QString>> ids;
};

void PrintTo(const TitleRowCase& c, std::ostream* os)
{
    *os << c.name;
}

class TitleRow : public ::testing::TestWithParam<TitleRowCase> { };

TEST_P(TitleRow, isRecognisedByMostlyKnownTitles)
{
    const TitleRowCase& c = GetParam();
    const CSVImportSpec spec = detected(c.text);
    EXPECT_EQ(spec.firstRowContainsColumnTitles, c.titleRow);
    EXPECT_EQ(idsOf(spec), c.ids);
}

INSTANTIATE_TEST_SUITE_P(CSVImportSpec, TitleRow,
    ::testing::Values(
        // A file exported from a document with a custom property, read
        // into one without it.
        TitleRowCase { "one_unknown_among_known",
            u"Title,Date,All Enclosing Sections,Priority,Tags\nParty,2020-01-01,A,High,x\n"_s, true,
            { u"title"_s, u"date"_s, u"section.path"_s, std::nullopt, u"tags"_s } },
        TitleRowCase { "unknown_first", u"Priority,Title,Date\nHigh,Party,2020-01-01\n"_s, true,
            { std::nullopt, u"title"_s, u"date"_s } },
        // Half known is not mostly known: the row is read as data, a title
        // row whose titles name no column.
        TitleRowCase { "half_unknown", u"Title,When\nParty,2020-01-01\nGala,2020-02-02"_s, true,
            { u"title"_s, u"date"_s } }),
    test::PrintedName());

TEST(CSVImportSpec, datesVoteForStartEndAndTitle)
{
    // In the first two rows the third field is the earlier date, so it gets two votes as the
    // start. The equal dates of the last row vote the other way and lose, two to one. The last
    // text column is left out of the list, which ends at the last column in use.
    const CSVImportSpec spec = detected(
        u"Launch,2020-01-05,2020-01-01,x\nParty,2020-03-01,2020-02-01,y\nGala,2020-04-01,2020-04-01,z"_s);
    EXPECT_FALSE(spec.firstRowContainsColumnTitles);
    // The leftmost of two equal dates is the start, the rightmost the end; the
    // first text column wins the title.
    EXPECT_EQ(idsOf(spec), (QList<std::optional<QString>> { u"title"_s, u"end.incl"_s, u"date"_s }));
}

TEST(CSVImportSpec, integersAreDatesOnlyAfterTheFirstRow)
{
    // 1903 and 1969 are read as years, but the 1 in the first row is not taken for a date. The
    // first row therefore differs from those below it and is treated as titles.
    const CSVImportSpec spec = detected(u"Name,1\nFirst flight,1903\nMoon landing,1969"_s);
    EXPECT_TRUE(spec.firstRowContainsColumnTitles);
    EXPECT_EQ(idsOf(spec), (QList<std::optional<QString>> { u"title"_s, u"date"_s }));
}

// An empty expected means that validate() must return without throwing. The key is a zero-based
// column index.
struct ValidationCase {
    const char* name;
    QList<std::optional<CSVColumn>> columns;
    std::optional<std::int64_t> key;
    std::optional<Case> expected;
};

void PrintTo(const ValidationCase& c, std::ostream* os)
{
    *os << c.name;
}

class SpecValidation : public ::testing::TestWithParam<ValidationCase> { };

TEST_P(SpecValidation, reportsTheFirstProblem)
{
    const ValidationCase& c = GetParam();
    CSVImportSpec spec(c.columns);
    spec.incrementalUpdateKey = c.key;
    try {
        spec.validate();
        // Reached when nothing was thrown, so a case that expects an error fails here.
        EXPECT_EQ(c.expected, std::nullopt);
    } catch (const InputError& error) {
        EXPECT_EQ(std::optional(error.error.errorCase()), c.expected);
    }
}

const CSVColumn title = CSVColumn::eventTitle();
const CSVColumn start = CSVColumn::eventDate(M::startDate);

// Some cases have two faults and fix the order of the checks: two titles without a date report the
// missing date and not the conflict. Key 1 on a title is valid by itself, but an identifier column
// in the spec has to be the key. The inclusive and exclusive end dates are different columns that
// set the same thing, so they conflict.
INSTANTIATE_TEST_SUITE_P(CSVImportSpec, SpecValidation,
    ::testing::Values(ValidationCase { "empty", {}, std::nullopt, Case::importRequiresEventDate },
        ValidationCase {
            "no_date_despite_conflicts", { title, title }, std::nullopt, Case::importRequiresEventDate },
        ValidationCase { "no_title", { start }, std::nullopt, Case::importRequiresEventTitle },
        ValidationCase { "fine", { start, title }, std::nullopt, std::nullopt },
        ValidationCase { "key_on_a_date", { start, title }, 0, Case::invalidUpdateKey },
        ValidationCase { "key_out_of_range", { start, title }, 5, Case::invalidUpdateKey },
        ValidationCase {
            "eid_not_key", { start, title, CSVColumn::internalEventID() }, 1, Case::eidMustBeUpdateKey },
        ValidationCase { "two_ends",
            { start, title, CSVColumn::eventDate(M::endDateInclusive),
                CSVColumn::eventDate(M::endDateExclusive) },
            std::nullopt, Case::conflictingColumnSpec }),
    test::PrintedName());

TEST(CSVImportSpec, conflictNamesBothIndexes)
{
    // The two titles are at indexes 2 and 5; the ignored columns between them count.
    CSVImportSpec spec({ start, std::nullopt, title, std::nullopt, std::nullopt, title });
    try {
        spec.validate();
        FAIL();
    } catch (const InputError& error) {
        EXPECT_EQ(error.error, InputError::ErrorType::conflictingColumnSpec(2, 5));
    }
}

TEST(CSVImportSpec, setColumnGrowsAndTrims)
{
    CSVImportSpec spec;
    // Setting index 7 of an empty spec pads the list to eight entries. Clearing that entry later
    // removes the padding as well, so the list does not end in ignored columns.
    spec.setColumn(title, 7);
    EXPECT_EQ(spec.columns.size(), 8);
    EXPECT_FALSE(spec.columns[6]);
    spec.setColumn(std::nullopt, 7);
    EXPECT_TRUE(spec.columns.isEmpty());

    spec.setColumn(start, 0);
    // Assigning the field directly is not checked. It takes normalizeUpdateKey() to drop the key,
    // since column 0 is a date.
    spec.incrementalUpdateKey = 0;
    spec.normalizeUpdateKey();
    EXPECT_EQ(spec.incrementalUpdateKey, std::nullopt);
    spec.setColumn(title, 1);
    spec.incrementalUpdateKey = 1;
    // Here the key moves from 1 to 3 without a call to normalizeUpdateKey(), because setColumn()
    // itself gives the identifier column precedence.
    spec.setColumn(CSVColumn::internalEventID(), 3);
    EXPECT_EQ(spec.incrementalUpdateKey, 3);
}

TEST(CSVImportSpec, whatCountsForThePreview)
{
    CSVImportSpec base({ start, title });
    // Each check starts again from a copy of base, so that an earlier change does not decide a
    // later result.
    CSVImportSpec other = base;
    // Insertion mode, update key and default section affect where events go and not how the fields
    // are read, so even all three together make no difference.
    other.eventInsertionMode = ImportedEventInsertionMode::inOneRow;
    other.incrementalUpdateKey = 1;
    other.defaultSection = DocumentElementID<Section>(u"S1"_s);
    EXPECT_FALSE(base.differsForPreview(other, true));
    other = base;
    other.badRowPolicy = CSVImportBadRowPolicy::abortAndRollback;
    // The second argument decides whether the bad-row policy counts. The importer's tests show the
    // same rule: the policy matters once a run has found bad rows.
    EXPECT_TRUE(base.differsForPreview(other, true));
    EXPECT_FALSE(base.differsForPreview(other, false));
    other = base;
    other.fieldSeparator = u"\t"_s;
    EXPECT_TRUE(base.differsForPreview(other, false));
    other = base;
    other.locale = LocaleChoice::use(u"zz_ZZ_bogus"_s);
    EXPECT_TRUE(base.differsForPreview(other, false));
    other = base;
    other.setColumn(CSVColumn::eventTags(), 2);
    EXPECT_TRUE(base.differsForPreview(other, false));
}

} // namespace VELLUMARK_FILE_SCOPE
} // namespace vellumark
