/*
 * Tests how examples.plist in a folder becomes the ordered, tagged list of example documents.
 * indexOf builds the plist text, exampleFolder writes it to a scratch folder beside the named
 * files, and ExampleDocuments::fromFolder reads that folder back. The cases fix the numbering,
 * what drops a single entry and what voids the whole index, the log line a failed index leaves,
 * and the lookups by path and base name.
 */
#include <VellumarkApp/document/DocumentTemplateLibrary.h>
#include <VellumarkApp/document/ExampleDocuments.h>

#include "support/LogProbe.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace vellumark;
using namespace vellumark::test;

namespace VELLUMARK_FILE_SCOPE {

// Builds the plist by hand so that keys can be left out: a null QString omits its key, while an
// empty but non-null one would still write an empty string element.
QByteArray indexOf(const QList<std::pair<QString, QString>>& entries)
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                     "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                     "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                     "<plist version=\"1.0\"><dict><key>examples</key><array>\n";
    for (const auto& [filename, title] : entries) {
        xml += "<dict>";
        if (!filename.isNull())
            xml += "<key>filename</key><string>" + filename.toHtmlEscaped().toUtf8() + "</string>";
        if (!title.isNull())
            xml += "<key>title</key><string>" + title.toHtmlEscaped().toUtf8() + "</string>";
        // Each entry carries a key of another name with an integer value, so the list tests also
        // need the decoder to skip keys it does not know.
        xml += "<key>ignored</key><integer>3</integer></dict>\n";
    }
    return xml + "</array></dict></plist>\n";
}

// A folder holding the index and an example file for each of `files`.
QString exampleFolder(const QByteArray& index, const QStringList& files)
{
    const QString folder = makeScratchFolder(QStringLiteral("examples"));
    QFile indexFile(QDir(folder).filePath(QStringLiteral("examples.plist")));
    // EXPECT rather than ASSERT, since a gtest ASSERT can only be used in a function that returns
    // void.
    EXPECT_TRUE(indexFile.open(QIODevice::WriteOnly));
    indexFile.write(index);
    for (const QString& name : files) {
        QFile file(QDir(folder).filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // The content is no real document, yet the cases below expect these files in the list:
        // listing does not depend on what is inside.
        file.write("example");
    }
    return folder;
}

struct IndexCase {
    const char* label;
    QList<std::pair<QString, QString>> entries;
    QStringList files;
    // Expected (tag, base name) in menu order.
    QList<std::pair<int, QString>> expected;
};

class ExampleIndex : public ::testing::TestWithParam<IndexCase> { };

TEST_P(ExampleIndex, ListsByTitleWithPositionTags)
{
    const QString folder = exampleFolder(indexOf(GetParam().entries), GetParam().files);
    QList<std::pair<int, QString>> listed;
    for (const ExampleDocuments::ExampleDoc& doc : ExampleDocuments::fromFolder(folder).examples())
        listed.append({ doc.menuTag, doc.basename });
    EXPECT_EQ(listed, GetParam().expected);
}

// Tags are positions in the list sorted by title, counted before unusable entries are dropped.
// Ancient Rome, Family History and Solar System get 1, 2 and 3; when Family has the wrong
// extension, 1 and 3 remain. Sorting goes by character code, so Z (90) comes before a (97). A
// missing title leaves no gap: it empties the whole list.
INSTANTIATE_TEST_SUITE_P(Index, ExampleIndex,
    ::testing::Values(
        IndexCase { "SortedByTitle",
            { { "Solar.vellumark", "Solar System" }, { "Rome.vellumark", "Ancient Rome" },
                { "Family.vellumark", "Family History" } },
            { "Solar.vellumark", "Rome.vellumark", "Family.vellumark" },
            { { 1, "Rome" }, { 2, "Family" }, { 3, "Solar" } } },
        IndexCase { "WrongExtensionLeavesAGap",
            { { "Solar.vellumark", "Solar System" }, { "Rome.vellumark", "Ancient Rome" },
                { "Family.timeline", "Family History" } },
            { "Solar.vellumark", "Rome.vellumark", "Family.timeline" }, { { 1, "Rome" }, { 3, "Solar" } } },
        IndexCase { "MissingFileLeavesAGap",
            { { "Solar.vellumark", "Solar System" }, { "Rome.vellumark", "Ancient Rome" } }, { "Solar.vellumark" },
            { { 2, "Solar" } } },
        IndexCase { "UpperCaseBeforeLowerCase",
            { { "apple.vellumark", "apple harvest" }, { "Zoo.vellumark", "Zoo" } },
            { "apple.vellumark", "Zoo.vellumark" }, { { 1, "Zoo" }, { 2, "apple" } } },
        IndexCase { "EntryWithoutTitleVoidsTheIndex",
            { { "Solar.vellumark", "Solar System" }, { "Rome.vellumark", QString() } },
            { "Solar.vellumark", "Rome.vellumark" }, {} },
        IndexCase { "PathOutsideTheFolderIsRefused", { { "../Solar.vellumark", "Solar System" } }, {}, {} }),
    [](const auto& info) { return std::string(info.param.label); });

TEST(ExampleDocumentsIndex, UnreadableOrMissingIndexGivesNoExamples)
{
    // The count is taken first and compared as a difference, so messages logged by earlier tests
    // do not matter.
    const int missing = timesLogged(QStringLiteral("could not locate examples.plist; no example documents!"));
    EXPECT_TRUE(ExampleDocuments::fromFolder(makeScratchFolder()).examples().isEmpty());
    EXPECT_EQ(timesLogged(QStringLiteral("could not locate examples.plist; no example documents!")), missing + 1);

    const int unparsed = timesLogged(QStringLiteral("could not parse examples.plist; no example documents!"));
    // The length is given, 8 characters and 3 bytes making 11, so the array does not depend on a
    // terminating zero.
    const QString binary = exampleFolder(QByteArray("bplist00\xd1\x01\x02", 11), {});
    EXPECT_TRUE(ExampleDocuments::fromFolder(binary).examples().isEmpty());
    const QString notAList = exampleFolder("<plist><dict><key>examples</key><string>x</string></dict></plist>", {});
    EXPECT_TRUE(ExampleDocuments::fromFolder(notAList).examples().isEmpty());
    // Both folders must have logged once: the unreadable bytes, and the well-formed plist whose
    // examples value is a string instead of an array.
    EXPECT_EQ(timesLogged(QStringLiteral("could not parse examples.plist; no example documents!")), unparsed + 2);
}

TEST(ExampleDocumentsIndex, DecodesEscapedTextAndIgnoresOtherKeys)
{
    const std::optional<ExampleDocuments::ExampleIndexPlist> index
        = ExampleDocuments::decodeIndex(indexOf({ { "A&B.vellumark", "Rock & <Roll>" } }));
    ASSERT_TRUE(index);
    const QList<ExampleDocuments::ExampleIndexEntry> expected {
        { QStringLiteral("A&B.vellumark"), QStringLiteral("Rock & <Roll>") }
    };
    EXPECT_EQ(index->examples, expected);
}

TEST(ExampleDocumentsLookups, FindByURLAndBaseName)
{
    const QString folder = exampleFolder(indexOf({ { "Moon.vellumark", "Moon Landing" } }), { "Moon.vellumark" });
    const ExampleDocuments examples = ExampleDocuments::fromFolder(folder);
    const QString path = QDir(folder).filePath(QStringLiteral("Moon.vellumark"));
    EXPECT_EQ(examples.exampleURL(QStringLiteral("Moon")), path);
    EXPECT_EQ(examples.exampleURL(std::nullopt), std::nullopt);
    EXPECT_EQ(examples.exampleURL(QStringLiteral("Mars")), std::nullopt);
    // The path has a needless ./ in it, so the lookup must compare the file meant and not the
    // spelling.
    EXPECT_EQ(examples.exampleBasename(folder + QStringLiteral("/./Moon.vellumark")), QStringLiteral("Moon"));
    EXPECT_TRUE(examples.isExample(path));
    EXPECT_FALSE(examples.isExample(QDir(folder).filePath(QStringLiteral("examples.plist"))));
}

TEST(ExampleDocumentsError, NamesNoStore)
{
    EXPECT_EQ(LibraryDataError::failedToLoadExampleDocument().localizedDescription(),
        QStringLiteral("Failed to load a built-in example document. Your app installation may be damaged; please "
                       "reinstall Vellumark, or contact Vellumark support for help."));
}

} // namespace
