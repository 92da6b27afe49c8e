/*
 * Tests the action that creates a document file on disk without opening it. The tests call create,
 * which builds the parameters, and then check the answer's code together with what the folder
 * holds. They cover how a file name becomes a path, what happens when the path is taken, which
 * names are refused, and the template choices. Most refusals are checked for leaving the disk as
 * it was.
 */
#include "VellumarkApp/automation/AutomationTestSupport.h"

#include <VellumarkApp/document/DocumentTemplateLibrary.h>

#include <QFile>

using namespace vellumark;
using namespace vellumark::test;

namespace VELLUMARK_FILE_SCOPE {

class NewDocumentTest : public AutomationTest {
protected:
    // The defaults give the plainest call: the fixture's folder, ifFileExists 0 and no template.
    // The templateName key is left out when none is given, which is not the same as sending an
    // empty name.
    ShortcutResponse create(const QString& fileName, qlonglong ifFileExists = 0, std::optional<QString> templateName = {},
        std::optional<QString> inFolder = {})
    {
        QVariantMap parameters { { "folder", fileValue(inFolder.value_or(folder)) }, { "fileName", fileName },
            { "ifFileExists", ifFileExists } };
        if (templateName)
            parameters.insert(QStringLiteral("templateName"), *templateName);
        return perform(QStringLiteral("NewDocument"), parameters);
    }

    // Writes bytes that are not a document, so it is plain afterwards whether the file was left
    // alone or replaced. It returns void because ASSERT_TRUE needs that; a failure there ends only
    // this helper.
    void writeMarker(const QString& name)
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("marker");
    }
};

// fileName is what the caller asks for, created is the name expected on disk.
struct NameCase {
    const char* name;
    QString fileName;
    QString created;
};

class NewDocumentNames : public NewDocumentTest, public ::testing::WithParamInterface<NameCase> { };

// The path gets the extension, while the name in the answer stays as the caller wrote it: "Plan"
// comes back as "Plan" with a path ending in Plan.vellumark. Reading the file back shows it is a
// real document.
TEST_P(NewDocumentNames, GetTheDocumentExtensionOnce)
{
    const ShortcutResponse answer = create(GetParam().fileName);
    ASSERT_EQ(answer.code, 4) << errorString(answer).toStdString();
    const QVariantMap document = answer.outputs.value(QStringLiteral("document")).toMap();
    EXPECT_EQ(document.value(QStringLiteral("path")), path(GetParam().created));
    EXPECT_EQ(document.value(QStringLiteral("name")), GetParam().fileName);
    EXPECT_EQ(document.value(QStringLiteral("type")), QStringLiteral("com.marrowby.vellumark.doc"));
    EXPECT_TRUE(readDocumentFile(path(GetParam().created), DocumentEncryptionCache::shared()).loaded);
    EXPECT_TRUE(controller.documents().isEmpty()) << "nothing is opened";
}

// The extension is matched by case, so "Plan.VELLUMARK" counts as having none and gets it added.
INSTANTIATE_TEST_SUITE_P(Cases, NewDocumentNames,
    ::testing::Values(NameCase { "Plain", "Plan", "Plan.vellumark" },
        NameCase { "WithTheExtension", "Plan.vellumark", "Plan.vellumark" },
        NameCase { "ExtensionInOtherCase", "Plan.VELLUMARK", "Plan.VELLUMARK.vellumark" },
        NameCase { "OtherExtension", "Plan.txt", "Plan.txt.vellumark" }),
    [](const auto& info) { return std::string(info.param.name); });

// One marker file serves all the steps, so the replacing call has to come last. Values 0 and 1
// refuse with 101, 2 answers with the file as it is, and 3 replaces it.
TEST_F(NewDocumentTest, AnExistingFileFailsIsUsedOrReplaced)
{
    writeMarker(QStringLiteral("Plan.vellumark"));
    EXPECT_EQ(create(QStringLiteral("Plan"), 0).code, 101);
    EXPECT_EQ(create(QStringLiteral("Plan"), 1).code, 101);
    EXPECT_EQ(fileBytes(path(QStringLiteral("Plan.vellumark"))), QByteArray("marker"));
    EXPECT_EQ(create(QStringLiteral("Plan"), 2).code, 4);
    EXPECT_EQ(fileBytes(path(QStringLiteral("Plan.vellumark"))), QByteArray("marker"));
    // The template is looked up before anything is written; otherwise an unknown name would cost
    // the caller the existing file.
    EXPECT_EQ(create(QStringLiteral("Plan"), 3, QStringLiteral("No Such Template")).code, 103);
    EXPECT_EQ(fileBytes(path(QStringLiteral("Plan.vellumark"))), QByteArray("marker")) << "nothing written";
    EXPECT_EQ(create(QStringLiteral("Plan"), 3).code, 4);
    EXPECT_TRUE(readDocumentFile(path(QStringLiteral("Plan.vellumark")), DocumentEncryptionCache::shared()).loaded);
}

TEST_F(NewDocumentTest, AFileOpenInAWindowIsNeverReplaced)
{
    const QString plan = writeDocument(path(QStringLiteral("Plan.vellumark")), *documentWithEvents({ QStringLiteral("Mine") }));
    const QByteArray before = fileBytes(plan);
    controller.openDocument(plan, true);
    // Opening finishes later, and until the controller knows the document there is nothing to
    // protect the file.
    ASSERT_TRUE(runUntil([&] { return controller.documentForURL(plan) != nullptr; }));
    EXPECT_EQ(create(QStringLiteral("Plan"), 3).code, 101);
    EXPECT_EQ(fileBytes(plan), before);
    // Using the file as it is writes nothing, so the open window is no obstacle.
    EXPECT_EQ(create(QStringLiteral("Plan"), 2).code, 4);
}

struct RefusedCase {
    const char* name;
    QString fileName;
};

class NewDocumentRefusedNames : public NewDocumentTest, public ::testing::WithParamInterface<RefusedCase> { };

TEST_P(NewDocumentRefusedNames, AnswerFailureAndWriteNothing)
{
    // The target is a folder inside the fixture's folder, so a file that "../x" put one level up
    // would land where the first count sees it.
    const QString inner = QDir(folder).filePath(QStringLiteral("inner"));
    ASSERT_TRUE(QDir().mkpath(inner));
    // With 3 an existing file could not be the reason for a refusal, so 5 can only come from the
    // name.
    EXPECT_EQ(create(GetParam().fileName, 3, std::nullopt, inner).code, 5);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 0) << "nothing written beside the folder";
    EXPECT_EQ(QDir(inner).entryList(QDir::Files).size(), 0);
}

// The NUL case is put together from QString parts, because a plain C string would end at the NUL
// and arrive as just "x".
INSTANTIATE_TEST_SUITE_P(Cases, NewDocumentRefusedNames,
    ::testing::Values(RefusedCase { "Empty", "" }, RefusedCase { "ParentPath", "../x" },
        RefusedCase { "Slash", "a/b" }, RefusedCase { "Dot", "." }, RefusedCase { "DotDot", ".." },
        RefusedCase { "Nul", QStringLiteral("x") + QChar(u'\0') + QStringLiteral("y") }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NewDocumentTest, AMissingFolderAnswersTheFileSystemsText)
{
    const ShortcutResponse answer = create(QStringLiteral("Plan"), 0, std::nullopt, path(QStringLiteral("missing")));
    EXPECT_EQ(answer.code, 100);
    EXPECT_FALSE(errorString(answer).isEmpty());
}

// The options must be the library's names in the library's order. Creating a document from the
// last one then shows that an offered name is also accepted.
TEST_F(NewDocumentTest, TemplateNamesAreTheLibrarysInOrder)
{
    QStringList expected;
    for (const DocumentTemplate& documentTemplate : DocumentTemplateLibrary::shared().allTemplates())
        expected.append(documentTemplate.name);
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(std::get<QStringList>(service.options(QStringLiteral("NewDocument"), QStringLiteral("templateName"), {})),
        expected);
    EXPECT_EQ(create(QStringLiteral("Named"), 0, expected.last()).code, 4);
}

} // namespace
