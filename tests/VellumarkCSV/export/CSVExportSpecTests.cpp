/*
 * Checks how an export specification is stored as text in a document's restorable state and read
 * back. Writing the default removes the entry, and reading without an entry gives the default.
 * Reading tolerates unknown values but rejects text whose required parts are missing or of the
 * wrong type. Custom property columns are read without a document, so they stay placeholders until
 * they are resolved against one.
 */
#include <VellumarkCSV/spec/CSVExportSpec.h>

#include <VellumarkCore/document/RestorableState.h>
#include <VellumarkCore/document/RestorableStateKeyImpls.h>

#include "VellumarkCSV/import/CSVFixture.h"
#include "support/QStringPrinting.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

// Columns are compared through their identifiers, which also gives readable lists when an
// expectation fails.
QStringList columnIDs(const CSVExportSpec& spec)
{
    QStringList ids;
    for (const CSVExportColumn& column : spec.columns)
        ids.append(column.id());
    return ids;
}

TEST(CSVExportSpecStoring, defaultSpecLeavesNoEntryAndAnyDifferenceWritesOne)
{
    RestorableState state;
    setCSVExportSpec(state, CSVExportSpec::defaultSpec());
    EXPECT_FALSE(state.value(CSVExportSpecRestorableStateKey {}));

    CSVExportSpec selected = CSVExportSpec::defaultSpec();
    // Differs from the default in the event set alone, which is enough to write an entry although
    // that set is not part of the text.
    selected.eventsToExport = EventsToExport::byID({ test::eventID("E1") });
    setCSVExportSpec(state, selected);
    ASSERT_TRUE(state.value(CSVExportSpecRestorableStateKey {}));
    // The event set is not stored: it reads back as the default.
    EXPECT_EQ(csvExportSpec(state), CSVExportSpec::defaultSpec());

    // Changes several stored settings at once, so that losing any of them on the way breaks the
    // comparison below.
    CSVExportSpec tab = CSVExportSpec::defaultSpec();
    tab.fieldSeparator = u"\t"_s;
    tab.rowLimit = 7;
    tab.locale = LocaleChoice::use(u"de_DE"_s);
    tab.encoding = CSVExportSpec::Encoding::utf8;
    tab.columns.removeAt(1);
    setCSVExportSpec(state, tab);
    EXPECT_EQ(csvExportSpec(state), tab);
    // Going back to the default must remove the earlier entry, not leave the old text behind.
    setCSVExportSpec(state, CSVExportSpec::defaultSpec());
    EXPECT_FALSE(state.value(CSVExportSpecRestorableStateKey {}));
}

TEST(CSVExportSpecStoring, columnsCompareByIdentifierOnly)
{
    CSVExportSpec a;
    // The two path columns differ in their path separator but share an identifier, so the
    // specifications count as equal. Another section mode has another identifier and makes them
    // differ.
    a.columns = { CSVColumn::eventSection(CSVColumn::SectionMode::path, u"/"_s) };
    CSVExportSpec b;
    b.columns = { CSVColumn::eventSection(CSVColumn::SectionMode::path, u">"_s) };
    EXPECT_EQ(a, b);
    b.columns = { CSVColumn::eventSection(CSVColumn::SectionMode::leafOnly) };
    EXPECT_NE(a, b);
}

// A stored text and what it must be read as. The member defaults are the values expected when the
// text has no such key, so a case names just what it changes.
struct StoredCase {
    const char* name;
    const char* text;
    // Null when the text is unreadable as a whole.
    const char* separator;
    CSVExportSpec::Encoding encoding = CSVExportSpec::Encoding::utf8WithBOM;
    std::optional<std::int64_t> limit = std::nullopt;
    QStringList columns = {};
    std::optional<QString> locale = std::nullopt;
};

void PrintTo(const StoredCase& c, std::ostream* os)
{
    *os << c.name;
}

class CSVExportSpecReading : public ::testing::TestWithParam<StoredCase> { };

TEST_P(CSVExportSpecReading, readsTheStoredText)
{
    const StoredCase& c = GetParam();
    RestorableState state;
    // Puts the raw text in directly instead of going through setCSVExportSpec, so that malformed
    // text can be tested too.
    state.setValue(std::optional(QString::fromUtf8(c.text)), CSVExportSpecRestorableStateKey {});
    const std::optional<CSVExportSpec> spec = csvExportSpec(state);
    if (!c.separator) {
        // Unreadable text gives no specification at all, which a caller can tell apart from the
        // default.
        EXPECT_FALSE(spec);
        return;
    }
    ASSERT_TRUE(spec);
    EXPECT_EQ(spec->fieldSeparator, QString::fromUtf8(c.separator));
    EXPECT_EQ(spec->encoding, c.encoding);
    EXPECT_EQ(spec->rowLimit, c.limit);
    EXPECT_EQ(columnIDs(*spec), c.columns);
    EXPECT_EQ(spec->locale.specificID(), c.locale);
    // Holds for every readable case, because the text carries no event set.
    EXPECT_EQ(spec->eventsToExport, EventsToExport::currentFilter());
}

using E = CSVExportSpec::Encoding;
// An empty separator becomes a comma and a longer one keeps its first character, so ;; is read as
// ;. An unknown encoding falls back to UTF-8 with a byte order mark, and unknown keys and column
// identifiers are skipped. A missing or mistyped hdr makes the whole text unreadable. A limit of 0
// is kept and is not the same as no limit. The \t in the raw literal is a JSON escape that the
// reader turns into a tab.
INSTANTIATE_TEST_SUITE_P(Cases, CSVExportSpecReading,
    ::testing::Values(
        StoredCase { "emptySeparatorIsComma", R"({"form":false,"sep":"","hdr":true,"cols":[]})", "," },
        StoredCase { "firstCharacterOfSeparator", R"({"form":false,"sep":";;","hdr":true,"cols":[]})", ";" },
        StoredCase { "encUtf8", R"({"enc":"8","form":false,"sep":",","hdr":true,"cols":[]})", ",", E::utf8 },
        StoredCase { "encUnknownIsBOM", R"({"enc":"x","form":false,"sep":",","hdr":true,"cols":[]})", "," },
        StoredCase { "noHeaderKeyIsUnreadable", R"({"form":false,"sep":",","cols":[]})", nullptr },
        StoredCase { "headerOfWrongType", R"({"form":false,"sep":",","hdr":"yes","cols":[]})", nullptr },
        StoredCase { "notJSON", "{form", nullptr },
        StoredCase {
            "limitZero", R"({"form":false,"sep":",","hdr":true,"lim":0,"cols":[]})", ",", E::utf8WithBOM, 0 },
        StoredCase { "unknownIDDropped",
            R"({"form":false,"sep":",","hdr":true,"cols":["title","nope","desc"]})", ",", E::utf8WithBOM,
            std::nullopt, { u"title"_s, u"desc"_s } },
        StoredCase { "localeAndUnknownKeys",
            R"({"loc":"fr_FR","x":1,"form":true,"sep":"\t","hdr":false,"cols":[]})", "\t", E::utf8WithBOM,
            std::nullopt, {}, u"fr_FR"_s }),
    [](const ::testing::TestParamInfo<StoredCase>& info) { return std::string(info.param.name); });

TEST(CSVExportSpecResolving, placeholdersBecomeTheDocumentsColumnsOrAreDropped)
{
    const std::shared_ptr<EditingContext> ec = test::csvFixtureContext();
    // P2 is defined in the fixture document and P9 is not, so resolving keeps the first and drops
    // the second.
    CSVExportSpec spec = CSVExportSpec::fromStoredText(
        uR"({"form":false,"sep":",","hdr":true,"cols":["title","custom:P2","custom:P9"]})"_s);
    spec.resolveCustomPropertyColumns(ec->doc());
    ASSERT_EQ(columnIDs(spec), (QStringList { u"title"_s, u"custom:P2"_s }));
    // The kind and the title come from the document's definition; the stored text holds just the
    // identifier.
    EXPECT_EQ(spec.columns[1].kind(), CSVColumn::Kind::eventCustomProperty);
    EXPECT_EQ(spec.columns[1].title(), u"Cost"_s);

    // A resolved column goes once its definition is gone.
    CustomPropertyDef gone = test::numberProperty("P7", "Gone", 0, 3);
    spec.columns.append(CSVColumn::eventCustomProperty(gone));
    // P7 was never added to the document, so its column is dropped. P2, already resolved, survives
    // the second pass.
    spec.resolveCustomPropertyColumns(ec->doc());
    EXPECT_EQ(columnIDs(spec), (QStringList { u"title"_s, u"custom:P2"_s }));
}

} // namespace
} // namespace vellumark
