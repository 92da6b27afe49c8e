/*
 * Checks the columns as a set rather than their cells: identifiers, presets, restoring from a
 * stored identifier, and which columns may be used together. One table describes the standard
 * columns in order, and the list positions in the preset tests follow from its counts, so adding
 * or moving a standard column means adjusting both.
 */
#include <VellumarkCSV/columns/CSVColumn.h>

#include "VellumarkCSV/import/CSVFixture.h"
#include "support/CaseNames.h"
#include "support/QStringPrinting.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

// Reduces columns to their identifiers, so that lists can be compared in order and a mismatch
// prints readable text.
QStringList idsOf(const QList<CSVColumn>& columns)
{
    QStringList ids;
    for (const CSVColumn& column : columns)
        ids.append(column.id());
    return ids;
}

// The identity of every standard column, in list order.
struct IdentityCase {
    const char* id;
    const char* title;
    // Whether the full export preset includes the column; the next field says the same for the
    // minimal preset.
    bool full;
    bool minimal;
    bool updateKey;
};

// There are 19 rows. All but "end.excl" and "section.name" are in the full export, which makes 17;
// four are in the minimal export; only the title can serve as an update key.
const IdentityCase identities[] = {
    { "title", "Title", true, true, true },
    { "desc", "Description", true, false, false },
    { "date", "Date", true, true, false },
    { "end.incl", "End Date", true, true, false },
    { "end.excl", "Day After End", false, false, false },
    { "event.type", "Point or Span", true, false, false },
    { "section.name", "Enclosing Section", false, false, false },
    { "section.path", "All Enclosing Sections", true, true, false },
    { "tags", "Tags", true, false, false },
    { "icon", "Point-Event Icon", true, false, false },
    { "event.iconHeight", "Icon Height", true, false, false },
    { "event.barType", "Bar Type", true, false, false },
    { "span.start", "Start Shape", true, false, false },
    { "span.end", "End Shape", true, false, false },
    { "color.graphic", "Graphic Color", true, false, false },
    { "color.text", "Text Color", true, false, false },
    { "color.highlight", "Date Range Highlight Color", true, false, false },
    { "event.title.pos", "Title Position", true, false, false },
    { "event.title.date", "Date Labeling", true, false, false },
};

TEST(CSVColumns, standardColumnsHaveTheirIdentityInOrder)
{
    const QList<CSVColumn>& columns = CSVColumns::standardColumns();
    // Has to stop the test on a mismatch, because the loop uses the same index for both lists.
    ASSERT_EQ(columns.size(), qsizetype(std::size(identities)));
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const IdentityCase& c = identities[i];
        // Adds the column's identifier to any failure inside the loop, which would otherwise not
        // show which row it came from.
        SCOPED_TRACE(c.id);
        EXPECT_EQ(columns[i].id(), QString::fromUtf8(c.id));
        EXPECT_EQ(columns[i].title(), QString::fromUtf8(c.title));
        EXPECT_FALSE(columns[i].description().isEmpty());
        EXPECT_EQ(columns[i].isInFullExport(), c.full);
        EXPECT_EQ(columns[i].isInMinimalExport(), c.minimal);
        EXPECT_EQ(columns[i].isUpdateKeyColumn(), c.updateKey);
        EXPECT_TRUE(columns[i].isImportColumn());
        EXPECT_TRUE(columns[i].isExportColumn());
    }
}

TEST(CSVColumns, presetsWithoutADocument)
{
    using S = CSVColumns::ExportColumnSelection;
    EXPECT_EQ(idsOf(CSVColumns::exportColumns(S::minimalExport, nullptr)),
        (QStringList { u"title"_s, u"date"_s, u"end.incl"_s, u"section.path"_s }));
    const QStringList all = idsOf(CSVColumns::exportColumns(S::allPossible, nullptr));
    // The 19 standard columns plus "empty" and "eid", which therefore sit at positions 19 and 20.
    // Neither of the two is in the full export checked below.
    ASSERT_EQ(all.size(), 21);
    EXPECT_EQ(all.mid(19), (QStringList { u"empty"_s, u"eid"_s }));
    EXPECT_EQ(idsOf(CSVColumns::exportColumns(S::fullExport, nullptr)).size(), 17);
}

TEST(CSVColumns, customPropertiesFollowTheStandardColumnsInCollectionOrder)
{
    const auto ec = test::csvFixtureContext();
    using S = CSVColumns::ExportColumnSelection;
    // Skips the 17 standard columns of the full export; the minimal export below skips its 4.
    // Custom properties are added to both presets.
    EXPECT_EQ(idsOf(CSVColumns::exportColumns(S::fullExport, &ec->doc())).mid(17),
        (QStringList { u"custom:P1"_s, u"custom:P2"_s }));
    EXPECT_EQ(idsOf(CSVColumns::exportColumns(S::minimalExport, &ec->doc())).mid(4),
        (QStringList { u"custom:P1"_s, u"custom:P2"_s }));
    const QList<CSVColumn> importable = CSVColumns::allImportableColumns(&ec->doc());
    // For import, the custom properties go between the 19 standard columns and "eid", which stays
    // last.
    EXPECT_EQ(idsOf(importable).mid(19), (QStringList { u"custom:P1"_s, u"custom:P2"_s, u"eid"_s }));
    EXPECT_EQ(importable[19].title(), u"Size"_s);
}

TEST(CSVColumns, allImportableColumnsWithoutADocument)
{
    const QStringList ids = idsOf(CSVColumns::allImportableColumns(nullptr));
    // The 19 standard columns plus "eid". The columns for empty and skipped cells are not offered
    // for import.
    EXPECT_EQ(ids.size(), 20);
    EXPECT_EQ(ids.last(), u"eid"_s);
    EXPECT_FALSE(ids.contains(u"empty"_s));
    EXPECT_FALSE(ids.contains(u"skip"_s));
}

struct RestoreCase {
    const char* stored;
    // Holds no value when the stored text must not restore to a column.
    std::optional<const char*> restoredID;
    bool placeholder;
};

void PrintTo(const RestoreCase& c, std::ostream* os)
{
    *os << c.stored;
}

class RestoredColumn : public ::testing::TestWithParam<RestoreCase> { };

TEST_P(RestoredColumn, restoresOnlyExactIdentifiers)
{
    const RestoreCase& c = GetParam();
    const std::optional<CSVColumn> column = CSVColumns::restoredColumn(QString::fromUtf8(c.stored));
    ASSERT_EQ(column.has_value(), c.restoredID.has_value());
    // Reached without a column only when none was expected, since the assertion above has already
    // compared the two.
    if (!column)
        return;
    EXPECT_EQ(column->id(), QString::fromUtf8(*c.restoredID));
    EXPECT_EQ(column->kind() == CSVColumn::Kind::restoredEventCustomPropertyPlaceholder, c.placeholder);
}

// Matching is exact, so "Title" fails although "title" is an identifier. Anything starting with
// "custom:" comes back as a placeholder, even with nothing after the colon, because no document is
// passed in that could supply the property's definition.
INSTANTIATE_TEST_SUITE_P(CSVColumns, RestoredColumn,
    ::testing::Values(RestoreCase { "end.excl", "end.excl", false },
        RestoreCase { "Title", std::nullopt, false }, RestoreCase { "custom:P7", "custom:P7", true },
        RestoreCase { "custom:", "custom:", true }, RestoreCase { "skip", std::nullopt, false },
        RestoreCase { "empty", "empty", false }, RestoreCase { "static-x", std::nullopt, false }),
    test::PrintedName { test::Symbols::spelled });

TEST(CSVColumns, conflicts)
{
    using M = CSVColumn::DateMode;
    using C = CSVColumn::ColorRole;
    const CSVColumn start = CSVColumn::eventDate(M::startDate);
    const CSVColumn endIncl = CSVColumn::eventDate(M::endDateInclusive);
    const CSVColumn endExcl = CSVColumn::eventDate(M::endDateExclusive);
    // Two columns conflict when both would set the same thing: the two end dates do, as do the two
    // section modes, while a start and an end go together.
    EXPECT_TRUE(endIncl.conflicts(endExcl));
    EXPECT_FALSE(start.conflicts(endIncl));
    EXPECT_TRUE(start.conflicts(CSVColumn::eventDate(M::startDate)));
    // Tags may appear in several columns because their import adds to the set instead of replacing
    // it. Skipped columns may repeat too.
    EXPECT_FALSE(CSVColumn::eventTags().conflicts(CSVColumn::eventTags()));
    EXPECT_TRUE(CSVColumn::eventColor(C::text).conflicts(CSVColumn::eventColor(C::text)));
    EXPECT_FALSE(CSVColumn::eventColor(C::text).conflicts(CSVColumn::eventColor(C::graphic)));
    EXPECT_TRUE(CSVColumn::eventSection(CSVColumn::SectionMode::leafOnly)
                    .conflicts(CSVColumn::eventSection(CSVColumn::SectionMode::path)));
    EXPECT_FALSE(CSVColumn::skipColumn().conflicts(CSVColumn::skipColumn()));
    // The type column reads the dates already imported: "Span" keeps an existing end and otherwise
    // derives one from the start. The comparison also fixes the order of the list.
    EXPECT_EQ(CSVColumn::eventDurationType().mustComeAfterIfPresent(),
        (QStringList { u"end.excl"_s, u"end.incl"_s, u"date"_s }));
}

} // namespace
} // namespace vellumark
