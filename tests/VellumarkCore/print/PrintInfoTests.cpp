/*
 * Checks the print settings: their defaults, the subset that is stored as JSON, the request to fit
 * a number of pages, and the exchange with QPageLayout. Settings travel from a PrintInfo through
 * encodedSubset and toJSON into text, and back through fromJSON and applyEncodedSubset. The option
 * getters are lenient and fall back to a default, while fromJSON is strict and throws on a missing
 * required key or a wrong value. The helpers parse the text with nlohmann::json, so its keys are
 * examined apart from PrintInfo's own decoder.
 */
#include "support/QStringPrinting.h"

#include <VellumarkCore/render/PrintInfo.h>

#include <nlohmann/json.hpp>

#include <QPageLayout>

#include <gtest/gtest.h>

namespace vellumark::test {
namespace VELLUMARK_FILE_SCOPE {

// The parsed object keeps its keys sorted, whatever their order in the text, so this serves to
// count and name them but says nothing about how they were written.
std::vector<std::string> keysOf(const QString& json)
{
    std::vector<std::string> keys;
    const nlohmann::json parsed = nlohmann::json::parse(json.toStdString());
    for (const auto& item : parsed.items())
        keys.push_back(item.key());
    return keys;
}

// Finds where each quoted key first stands in the text and sorts by that position. For
// {"b":1,"a":2} the positions are 1 and 7, which gives b, a. The quotes keep a key from being
// found inside a longer one.
std::vector<std::string> keyOrderInText(const QString& json)
{
    // The order in which the keys appear in the text itself.
    std::vector<std::pair<qsizetype, std::string>> found;
    for (const std::string& key : keysOf(json))
        found.emplace_back(json.indexOf(QString::fromStdString("\"" + key + "\"")), key);
    std::sort(found.begin(), found.end());
    std::vector<std::string> keys;
    for (const auto& [position, key] : found)
        keys.push_back(key);
    return keys;
}

TEST(PrintInfo, AFreshPrintInfoPrintsBackgroundsAndGridlinesWithoutFitting)
{
    const PrintInfo info;
    EXPECT_TRUE(info.printBackground());
    EXPECT_TRUE(info.printGridlines());
    EXPECT_FALSE(info.pageFitting().asksForFitting());
    EXPECT_FALSE(info.autoTimeScaling());
    EXPECT_FALSE(info.leftPanelOnEachPage());
    EXPECT_FALSE(info.timeIndexOnEachPage());
}

// setValue accepts a value of any of these types under any of these keys, so the getters have to
// check what they find. The text "no" does not switch the background off, 1.0 does not count as
// true, and a bool where fitting instructions belong reads as empty instructions.
TEST(PrintInfo, AValueOfAnotherTypeReadsAsTheDefault)
{
    PrintInfo info;
    info.setValue(PrintInfo::printBackgroundKey, QStringLiteral("no"));
    info.setValue(PrintInfo::leftPanelOnEachPageKey, 1.0);
    info.setValue(PrintInfo::pageFittingKey, true);
    EXPECT_TRUE(info.printBackground());
    EXPECT_FALSE(info.leftPanelOnEachPage());
    EXPECT_EQ(info.pageFitting(), PageFittingInstructions {});
}

// keys is the number of top-level keys expected in the text. It drops from 17 to 16 without a
// paper name, because a missing name is left out and not written as null.
struct SubsetCase {
    const char* name;
    std::optional<QString> paperName;
    size_t keys;
};

void PrintTo(const SubsetCase& c, std::ostream* os)
{
    *os << c.name;
}

class EncodedSubsetJSON : public ::testing::TestWithParam<SubsetCase> { };

TEST_P(EncodedSubsetJSON, RoundTripsWithSortedKeys)
{
    PrintInfo info;
    info.paperName = GetParam().paperName;
    info.orientation = PrintInfo::Orientation::landscape;
    info.paperSize = { 792, 612 };
    info.topMargin = 18.5;
    info.scalingFactor = 0.75;
    // Both values are the opposite of what a fresh PrintInfo holds, so an option lost on the way
    // would show in restored.
    info.setValue(PrintInfo::printGridlinesKey, false);
    info.setValue(PrintInfo::timeIndexOnEachPageKey, true);
    const PrintInfo::EncodedSubset subset = info.encodedSubset();
    const QString json = subset.toJSON();

    const std::vector<std::string> keys = keysOf(json);
    EXPECT_EQ(keys.size(), GetParam().keys);
    std::vector<std::string> sorted = keys;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(keyOrderInText(json), sorted);
    EXPECT_EQ(PrintInfo::EncodedSubset::fromJSON(json), subset);

    // Starts from the defaults, so whatever differs from them afterwards must have come through
    // the text.
    PrintInfo restored;
    restored.applyEncodedSubset(PrintInfo::EncodedSubset::fromJSON(json));
    EXPECT_EQ(restored.encodedSubset(), subset);
    EXPECT_FALSE(restored.printGridlines());
    EXPECT_TRUE(restored.timeIndexOnEachPage());
    EXPECT_EQ(restored.paperName, GetParam().paperName);
}

INSTANTIATE_TEST_SUITE_P(PaperNames, EncodedSubsetJSON,
    ::testing::Values(SubsetCase { "with_paper_name", QStringLiteral("Letter"), 17 },
        SubsetCase { "without_paper_name", std::nullopt, 16 }),
    [](const auto& info) { return std::string(info.param.name); });

// The three erased keys may be absent from a stored text. Two of these options are true in info
// beforehand, so the false results show that absence overwrites the old value instead of keeping
// it. Page fitting is not carried by the subset at all, hence 2 by 3 survives.
TEST(PrintInfo, AStoredSubsetWithoutTheOptionalOptionsAppliesThemAsFalseAndKeepsFitting)
{
    PrintInfo source;
    source.setValue(PrintInfo::autoTimeScalingKey, true);
    nlohmann::json json = nlohmann::json::parse(source.encodedSubset().toJSON().toStdString());
    json.erase("qv_autoTimeScaling");
    json.erase("leftPanelOnEachPage");
    json.erase("timeIndexOnEachPage");

    PrintInfo info;
    info.setValue(PrintInfo::autoTimeScalingKey, true);
    info.setValue(PrintInfo::leftPanelOnEachPageKey, true);
    info.setValue(PrintInfo::pageFittingKey, PageFittingInstructions { 2, 3 });
    info.applyEncodedSubset(PrintInfo::EncodedSubset::fromJSON(QString::fromStdString(json.dump())));
    EXPECT_FALSE(info.autoTimeScaling());
    EXPECT_FALSE(info.leftPanelOnEachPage());
    EXPECT_FALSE(info.timeIndexOnEachPage());
    EXPECT_EQ(info.pageFitting(), (PageFittingInstructions { 2, 3 }));
}

// Each variant is parsed afresh from a good text, so one thing is wrong at a time. The wrong
// values are text for a margin, a scaling factor of zero, an orientation outside the known ones
// and a paper size with a single number. The last check is valid JSON that is not an object.
TEST(PrintInfo, DecodingFailsWithoutARequiredKeyOrWithAWrongValue)
{
    const QString good = PrintInfo().encodedSubset().toJSON();
    for (const char* key : { "topMargin", "paperSize", "qv_includeBackground", "verticalPagination" }) {
        nlohmann::json json = nlohmann::json::parse(good.toStdString());
        json.erase(key);
        EXPECT_THROW(PrintInfo::EncodedSubset::fromJSON(QString::fromStdString(json.dump())), std::exception)
            << key;
    }
    for (const auto& [key, value] :
        std::vector<std::pair<const char*, nlohmann::json>> {
            { "topMargin", "wide" }, { "scalingFactor", 0 }, { "orientation", 7 }, { "paperSize", { 1 } } }) {
        nlohmann::json json = nlohmann::json::parse(good.toStdString());
        json[key] = value;
        EXPECT_THROW(PrintInfo::EncodedSubset::fromJSON(QString::fromStdString(json.dump())), std::exception)
            << key;
    }
    EXPECT_THROW(PrintInfo::EncodedSubset::fromJSON(QStringLiteral("[]")), std::exception);
}

// An absent count is left out of the text, while a count of 0 is decoded as 0 and stays distinct
// from an absent one.
TEST(PageFittingInstructions, OnlyPresentCountsAreWritten)
{
    EXPECT_EQ((PageFittingInstructions { 2, std::nullopt }).toJSON(), QStringLiteral("{\"pagesWide\":2}"));
    EXPECT_EQ(PageFittingInstructions::fromJSON(QStringLiteral("{\"pagesTall\":0}")),
        (PageFittingInstructions { std::nullopt, 0 }));
    EXPECT_FALSE(PageFittingInstructions {}.asksForFitting());
}

// QPageLayout holds its page size and orientation apart, whereas paperSize here is already turned
// to landscape. The way there and back must not turn it twice, or 792 and 612 would change places.
// The tolerance of half a point leaves room for rounding in the page size.
TEST(PrintInfo, PageLayoutKeepsPaperOrientationAndMargins)
{
    PrintInfo info;
    info.orientation = PrintInfo::Orientation::landscape;
    info.paperName = QStringLiteral("Letter");
    info.paperSize = { 792, 612 };
    info.topMargin = info.bottomMargin = info.leftMargin = info.rightMargin = 36;
    PrintInfo back;
    back.takeFrom(info.pageLayout());
    EXPECT_EQ(back.orientation, PrintInfo::Orientation::landscape);
    EXPECT_NEAR(back.paperSize.width, 792, 0.5);
    EXPECT_NEAR(back.paperSize.height, 612, 0.5);
    EXPECT_NEAR(back.topMargin, 36, 0.01);
    EXPECT_NEAR(back.leftMargin, 36, 0.01);
}

} // namespace
} // namespace vellumark::test
