#include <VellumarkCore/icons/IconSet.h>

#include <ReZerere/compression/Gzip.h>
#include <ReZerere/logging/Log.h>

#include "IconTestSupport.h"
#include "support/CaseNames.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using nlohmann::json;
using Kind = IconSet::LoadingError::Kind;

json minimalPack()
{
    return { { "meta", { { "id", "my.icons" }, { "title", "Mine" } } }, { "icons", json::array() } };
}

json svgIcon(const char* id, const char* name, int number)
{
    return { { "id", id }, { "name", name }, { "svg", test::svgBytes(number).toStdString() } };
}

QByteArray bytes(const json& pack)
{
    return QByteArray::fromStdString(pack.dump());
}

std::optional<Kind> failure(const QByteArray& data)
{
    try {
        IconSet::fromJsonIconPackData(data);
    } catch (const IconSet::LoadingError& error) {
        return error.kind();
    }
    return std::nullopt;
}

// The newest line of the log, after every earlier log call.
QvLogBuffer::Entry newestLogEntry()
{
    const auto entries = test::loggedEntries();
    return entries.isEmpty() ? QvLogBuffer::Entry {} : entries.last();
}

TEST(JSONIconPack, ReadsAMinimalPackAsAnEmptyInstallableSet)
{
    const IconSet set = IconSet::fromJsonIconPackData(bytes(minimalPack()));
    EXPECT_EQ(set.id, QStringLiteral("my.icons"));
    EXPECT_EQ(set.title, QStringLiteral("Mine"));
    EXPECT_FALSE(set.userCanEditIcons);
    EXPECT_TRUE(set.isInstallableIconPack);
    EXPECT_TRUE(set.isEmpty());
    EXPECT_EQ(set.iconPackMeta, IconSet::IconPackMeta {});
}

TEST(JSONIconPack, ReadsEveryDescriptionKeyAndLeavesOutUnreadablePictures)
{
    QList<LeftOutPicture> leftOut;
    const IconSet set = IconSet::fromJsonIconPackData(
        test::readFile(test::testDataPath(QStringLiteral("icons/leaves.iconpack"))), &leftOut);
    EXPECT_EQ(set.title, QStringLiteral("Leaves"));
    const IconSet::IconPackMeta& meta = set.iconPackMeta;
    EXPECT_EQ(meta.packVersionNumber, 7);
    EXPECT_EQ(meta.sourceTitle, QStringLiteral("Leaf Shapes"));
    EXPECT_EQ(meta.subsetOfSource, QStringLiteral("green"));
    EXPECT_EQ(meta.version, QStringLiteral("2.1"));
    EXPECT_EQ(meta.author, QStringLiteral("A. Gardener"));
    EXPECT_EQ(meta.sourceURL, QUrl(QStringLiteral("https://example.org/leaf-shapes")));
    EXPECT_EQ(meta.license, QStringLiteral("CC0"));
    EXPECT_EQ(meta.licenseURL, QUrl(QStringLiteral("https://example.org/cc0")));

    ASSERT_EQ(set.count(), 2);
    EXPECT_EQ(
        set.entries.at(0).id, PointIconID::inIconPack(QStringLiteral("my.icons"), QStringLiteral("leaf")));
    EXPECT_EQ(set.entries.at(0).id.stringValue(), QStringLiteral("my.icons:leaf"));
    EXPECT_EQ(set.entries.at(0).title, QStringLiteral("Leaf"));
    EXPECT_EQ(set.entries.at(1).title, QStringLiteral("Oak Leaf"));
    // Pack pictures are named by their content.
    EXPECT_TRUE(set.entries.at(0).shape->isVector());
    EXPECT_TRUE(set.entries.at(0).shape->id().name.endsWith(QStringLiteral(".svg")));
    EXPECT_FALSE(set.entries.at(0).shape->id().isInternalOnly);
    // The icon left out is named as the pack names it, so that the user can be told.
    EXPECT_EQ(leftOut,
        (QList<LeftOutPicture> {
            { QStringLiteral("Broken"), QStringLiteral("It is not a picture that can be read.") } }));
}

TEST(JSONIconPack, ReadsTheSameCompressedOrNot)
{
    const QByteArray plain = test::readFile(test::testDataPath(QStringLiteral("icons/leaves.iconpack")));
    const std::optional<QByteArray> compressed = Gzip::gzip(plain);
    ASSERT_TRUE(compressed);
    EXPECT_EQ(IconSet::fromGzippedJsonIconPackData(*compressed), IconSet::fromJsonIconPackData(plain));
    EXPECT_EQ(IconSet::fromGzippedJsonIconPackData(plain), IconSet::fromJsonIconPackData(plain));
}

struct PackCase {
    const char* name;
    std::function<void(json&)> change;
    std::optional<Kind> expected;
};

void PrintTo(const PackCase& c, std::ostream* out)
{
    *out << c.name;
}

class JSONIconPackCases : public ::testing::TestWithParam<PackCase> { };

TEST_P(JSONIconPackCases, AcceptOrRefuseThePack)
{
    json pack = minimalPack();
    pack["icons"] = json::array({ svgIcon("a", "A", 1) });
    GetParam().change(pack);
    EXPECT_EQ(failure(bytes(pack)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, JSONIconPackCases,
    ::testing::Values(PackCase { "format_1", [](json& p) { p["format"] = "iconpack/1"; }, std::nullopt },
        PackCase { "format_2", [](json& p) { p["format"] = "iconpack/2"; }, Kind::invalidPackFormat },
        PackCase { "format_null", [](json& p) { p["format"] = nullptr; }, std::nullopt },
        PackCase { "format_number", [](json& p) { p["format"] = 1; }, Kind::invalidPackFormat },
        PackCase { "build_number", [](json& p) { p["meta"]["build"] = 3; }, std::nullopt },
        PackCase { "build_text", [](json& p) { p["meta"]["build"] = "3"; }, Kind::invalidPackFormat },
        PackCase { "build_fraction", [](json& p) { p["meta"]["build"] = 3.5; }, Kind::invalidPackFormat },
        PackCase { "build_null", [](json& p) { p["meta"]["build"] = nullptr; }, std::nullopt },
        PackCase { "since_missing", [](json& p) { p["icons"][0].erase("since"); }, std::nullopt },
        PackCase { "since_number", [](json& p) { p["icons"][0]["since"] = 1; }, Kind::invalidPackFormat },
        PackCase { "name_missing", [](json& p) { p["icons"][0].erase("name"); }, Kind::invalidPackFormat },
        PackCase { "svg_null", [](json& p) { p["icons"][0]["svg"] = nullptr; }, Kind::invalidPackFormat },
        PackCase { "icon_not_an_object", [](json& p) { p["icons"][0] = "a"; }, Kind::invalidPackFormat },
        PackCase { "icons_missing", [](json& p) { p.erase("icons"); }, Kind::invalidPackFormat },
        PackCase { "icons_an_object", [](json& p) { p["icons"] = json::object(); }, Kind::invalidPackFormat },
        PackCase { "meta_capitalised",
            [](json& p) {
                p["Meta"] = p["meta"];
                p.erase("meta");
            },
            Kind::invalidPackFormat },
        PackCase { "title_missing", [](json& p) { p["meta"].erase("title"); }, Kind::invalidPackFormat },
        PackCase {
            "description_number", [](json& p) { p["meta"]["description"] = 2; }, Kind::invalidPackFormat },
        PackCase { "source_text", [](json& p) { p["meta"]["source"] = "x"; }, Kind::invalidPackFormat },
        PackCase { "source_author_number",
            [](json& p) {
                p["meta"]["source"] = { { "author", 1 } };
            },
            Kind::invalidPackFormat },
        PackCase { "unknown_keys",
            [](json& p) {
                p["meta"]["colour"] = { 1, 2 };
            },
            std::nullopt },
        PackCase { "nested_too_deeply",
            [](json& p) {
                json deep = json::array();
                for (int i = 0; i < 100; ++i)
                    deep = json::array({ deep });
                p["meta"]["colour"] = deep;
            },
            Kind::invalidPackFormat },
        PackCase { "id_without_dot", [](json& p) { p["meta"]["id"] = "mine"; }, Kind::invalidPackID },
        PackCase { "id_with_colon", [](json& p) { p["meta"]["id"] = "my:icons.x"; }, Kind::invalidPackID },
        PackCase { "id_empty", [](json& p) { p["meta"]["id"] = ""; }, Kind::invalidPackID },
        PackCase { "id_user", [](json& p) { p["meta"]["id"] = "<user>"; }, Kind::invalidPackID },
        PackCase { "id_hidden", [](json& p) { p["meta"]["id"] = ".my.icons"; }, Kind::invalidPackID }),
    test::PrintedName());

TEST(JSONIconPack, LogsWhyUndecodableBytesFailed)
{
    for (const QByteArray& data :
        { QByteArray("not json"), QByteArray("[]"), QByteArray("{\"meta\": {}}") }) {
        EXPECT_EQ(failure(data), Kind::invalidPackFormat) << data.toStdString();
        const QString line = newestLogEntry().message;
        EXPECT_TRUE(line.startsWith(QStringLiteral("[IconSetJSONIconPack.cpp:"))
            && line.contains(QStringLiteral("|ERR] ")))
            << line.toStdString();
    }
    // A refused format or ID is no decoding failure and logs nothing.
    logMessage(QStringLiteral("marker before a refused pack"));
    const QvLogBuffer::Entry before = newestLogEntry();
    json pack = minimalPack();
    pack["format"] = "iconpack/2";
    EXPECT_EQ(failure(bytes(pack)), Kind::invalidPackFormat);
    pack["format"] = "iconpack/1";
    pack["meta"]["id"] = "mine";
    EXPECT_EQ(failure(bytes(pack)), Kind::invalidPackID);
    EXPECT_EQ(newestLogEntry(), before);
}

TEST(JSONIconPack, KeepsIconOrderAroundDroppedPicturesAndDuplicates)
{
    json pack = minimalPack();
    pack["icons"] = json::array({ svgIcon("a", "A", 1), { { "id", "b" }, { "name", "B" }, { "svg", "<svg" } },
        svgIcon("c", "C", 3), svgIcon("a", "Second A", 4) });
    const IconSet set = IconSet::fromJsonIconPackData(bytes(pack));
    QStringList titles;
    for (const PointIcon& icon : set.entries)
        titles.append(icon.title);
    EXPECT_EQ(titles, (QStringList { QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("Second A") }));
    EXPECT_EQ(set.icon(PointIconID::inIconPack(QStringLiteral("my.icons"), QStringLiteral("a")))->title,
        QStringLiteral("A"));
}

TEST(JSONIconPack, LeavesOutAddressesThatAreNotAddresses)
{
    json pack = minimalPack();
    pack["meta"]["source"]
        = { { "title", "Src" }, { "url", "not an address" }, { "license_url", "" }, { "license", "MIT" } };
    const IconSet set = IconSet::fromJsonIconPackData(bytes(pack));
    EXPECT_EQ(set.iconPackMeta.sourceURL, std::nullopt);
    EXPECT_EQ(set.iconPackMeta.licenseURL, std::nullopt);
    EXPECT_EQ(set.iconPackMeta.sourceTitle, QStringLiteral("Src"));
    EXPECT_EQ(set.iconPackMeta.license, QStringLiteral("MIT"));
    EXPECT_EQ(set.iconPackMeta.author, std::nullopt);
}

TEST(JSONIconPack, BuildsTheBuiltInSetWithTheEmptyID)
{
    IconSet::JsonPack pack;
    pack.meta.title = QStringLiteral("Built In");
    pack.icons.append(
        { QStringLiteral("dot"), QStringLiteral("Dot"), std::nullopt, QString::fromUtf8(test::svgBytes(5)) });
    const IconSet set = IconSet::fromJsonPack(pack, true);
    EXPECT_FALSE(set.isInstallableIconPack);
    EXPECT_EQ(set.entries.at(0).id, PointIconID::system(QStringLiteral("dot")));
    EXPECT_THROW(IconSet::fromJsonPack(pack, false), IconSet::LoadingError);
}

TEST(JSONIconPack, DescribesEachFailure)
{
    EXPECT_EQ(IconSet::LoadingError(Kind::invalidPackFormat).localizedDescription(),
        QStringLiteral("The file was not in icon-pack format, or was damaged."));
    EXPECT_EQ(IconSet::LoadingError(Kind::invalidPackID).localizedDescription(),
        QStringLiteral(
            "The icon pack contained an invalid icon-pack ID. Contact the creator of the pack for help."));
    EXPECT_EQ(IconSet::LoadingError(Kind::incompatibleFormat).localizedDescription(),
        QStringLiteral(
            "This icon pack has a version number which isn't compatible with this version of Vellumark; "
            "if it's a new icon pack, please make sure that you have the latest version of Vellumark."));
    EXPECT_EQ(IconSet::LoadingError(Kind::invalidPackID), IconSet::LoadingError(Kind::invalidPackID));
    EXPECT_FALSE(
        IconSet::LoadingError(Kind::invalidPackID) == IconSet::LoadingError(Kind::invalidPackFormat));
}

} // namespace
} // namespace vellumark
