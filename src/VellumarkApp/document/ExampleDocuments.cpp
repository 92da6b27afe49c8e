#include "VellumarkApp/document/ExampleDocuments.h"

#include <VellumarkCore/module/Identifiers.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace vellumark {

namespace {

QString canonical(const QString& path)
{
    const QString resolved = QFileInfo(path).canonicalFilePath();
    return resolved.isEmpty() ? QFileInfo(path).absoluteFilePath() : resolved;
}

QList<ExampleDocuments::ExampleDoc> bundledExamples()
{
    QList<ExampleDocuments::ExampleDoc> examples;
    const QDir folder(QCoreApplication::applicationDirPath() + QStringLiteral("/examples"));
    const QStringList files = folder.entryList(
        { QStringLiteral("*.") + Identifiers::documentFileExtension }, QDir::Files, QDir::Name);
    int tag = 1;
    for (const QString& file : files) {
        const QString basename = QFileInfo(file).completeBaseName();
        examples.append({ tag++, basename, basename, folder.filePath(file) });
    }
    return examples;
}

ExampleDocuments& sharedStorage()
{
    static ExampleDocuments examples(bundledExamples());
    return examples;
}

} // namespace

ExampleDocuments::ExampleDocuments(QList<ExampleDoc> examples)
    : m_examples(std::move(examples))
{
}

const ExampleDocuments& ExampleDocuments::shared()
{
    return sharedStorage();
}

void ExampleDocuments::setShared(ExampleDocuments examples)
{
    sharedStorage() = std::move(examples);
}

std::optional<ExampleDocuments::ExampleDoc> ExampleDocuments::example(const QString& basename) const
{
    for (const ExampleDoc& doc : m_examples) {
        if (doc.basename == basename)
            return doc;
    }
    return std::nullopt;
}

std::optional<ExampleDocuments::ExampleDoc> ExampleDocuments::exampleWithTag(int menuTag) const
{
    for (const ExampleDoc& doc : m_examples) {
        if (doc.menuTag == menuTag)
            return doc;
    }
    return std::nullopt;
}

std::optional<QString> ExampleDocuments::exampleBasename(const QString& url) const
{
    if (url.isEmpty())
        return std::nullopt;
    const QString wanted = canonical(url);
    for (const ExampleDoc& doc : m_examples) {
        if (canonical(doc.url) == wanted)
            return doc.basename;
    }
    return std::nullopt;
}

} // namespace vellumark
