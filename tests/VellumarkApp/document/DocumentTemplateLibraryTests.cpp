#include <VellumarkApp/document/DocumentTemplateLibrary.h>

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/editing/DocumentTemplateLoading.h>
#include <VellumarkCore/module/Identifiers.h>

#include <Platform/errors/Error.h>

#include "support/LogProbe.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace vellumark;
using namespace vellumark::test;

namespace {

TEST(DocumentTemplateLibraryLoading, BuiltInTemplateLoadsMarkedAsATemplate)
{
    const DocumentTemplateLibrary library(makeScratchFolder());
    const LoadedDocumentContents loaded
        = library.loadTemplateDocument(DocumentTemplate::builtIn(DocumentTemplateLibrary::basicLightName));
    ASSERT_TRUE(loaded.document);
    EXPECT_TRUE(loaded.document->events().isEmpty());
    EXPECT_TRUE(loaded.displayState.isFromTemplate);
}

TEST(DocumentTemplateLibraryLoading, MissingOrDamagedTemplatesThrowAndAreLogged)
{
    const QString folder = makeScratchFolder();
    QFile damaged(QDir(folder).filePath(QStringLiteral("Damaged.") + Identifiers::templateFileExtension));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("not a timeline");
    damaged.close();
    const DocumentTemplateLibrary library(folder);
    const int before = timesLogged(QStringLiteral("failed to load template Missing"));
    EXPECT_THROW(library.loadTemplateDocument(DocumentTemplate::user(QStringLiteral("Missing"))), Error);
    EXPECT_EQ(timesLogged(QStringLiteral("failed to load template Missing")), before + 1);
    EXPECT_THROW(library.loadTemplateDocument(DocumentTemplate::user(QStringLiteral("Damaged"))), Error);
    EXPECT_EQ(timesLogged(QStringLiteral("failed to load template Damaged")), 1);
}

TEST(DocumentTemplateLibraryLoading, TheSharedLibraryServesEditingCode)
{
    DocumentTemplateLibrary::shared();
    const LoadedDocumentContents loaded
        = loadTemplateDocument(DocumentTemplate::builtIn(DocumentTemplateLibrary::basicLightName));
    ASSERT_TRUE(loaded.document);
    EXPECT_TRUE(loaded.displayState.isFromTemplate);
}

} // namespace
