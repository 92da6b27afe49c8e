#include "VellumarkApp/document/DocumentTemplateLibrary.h"

#include "VellumarkApp/document/DocumentEncryptionCache.h"
#include "VellumarkApp/document/DocumentFileIO.h"

#include <ReZerere/logging/Log.h>
#include <VellumarkCore/editing/DocumentTemplateLoading.h>

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/fileformat/DocumentFileWriting.h>
#include <VellumarkCore/fileformat/DocumentPipelines.h>
#include <VellumarkCore/module/Identifiers.h>
#include <VellumarkCore/preferences/Preferences.h>

#include <Platform/errors/Error.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace vellumark {

namespace {

QString templateFileName(const QString& name)
{
    return name + QLatin1Char('.') + Identifiers::templateFileExtension;
}

} // namespace

DocumentTemplateLibrary::DocumentTemplateLibrary(QString userTemplatesFolder)
    : m_folder(std::move(userTemplatesFolder))
{
}

DocumentTemplateLibrary& DocumentTemplateLibrary::shared()
{
    static DocumentTemplateLibrary library(
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/Templates"));
    // Editing code (applying a template's theme) loads templates through it.
    static const bool installed = [] {
        installDocumentTemplateLoader([](const DocumentTemplate& documentTemplate) {
            return library.loadTemplateDocument(documentTemplate);
        });
        return true;
    }();
    Q_UNUSED(installed);
    return library;
}

DocumentTemplate DocumentTemplateLibrary::defaultTemplate() const
{
    const QString preferred = Preferences::instance().defaultDocumentTemplate();
    if (!preferred.isEmpty()) {
        if (exists(DocumentTemplate::user(preferred)))
            return DocumentTemplate::user(preferred);
        if (exists(DocumentTemplate::builtIn(preferred)))
            return DocumentTemplate::builtIn(preferred);
    }
    return DocumentTemplate::builtIn(basicLightName);
}

std::optional<QString> DocumentTemplateLibrary::fileURL(const DocumentTemplate& documentTemplate) const
{
    if (documentTemplate.kind != DocumentTemplate::Kind::user)
        return std::nullopt;
    const QString path = QDir(m_folder).filePath(templateFileName(documentTemplate.name));
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    return path;
}

bool DocumentTemplateLibrary::exists(const DocumentTemplate& documentTemplate) const
{
    if (documentTemplate.kind == DocumentTemplate::Kind::builtIn)
        return documentTemplate.name == basicLightName;
    return fileURL(documentTemplate).has_value();
}

std::optional<QByteArray> DocumentTemplateLibrary::templateData(
    const DocumentTemplate& documentTemplate) const
{
    if (documentTemplate.kind == DocumentTemplate::Kind::builtIn) {
        if (documentTemplate.name != basicLightName)
            return std::nullopt;
        // An empty document in the standard theme: what every new timeline starts from.
        const TimelineDocument empty;
        return composeDocument(empty, std::nullopt, DocumentSavingOptions::standard());
    }
    const std::optional<QString> path = fileURL(documentTemplate);
    if (!path)
        return std::nullopt;
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

LoadedDocumentContents DocumentTemplateLibrary::loadTemplateDocument(
    const DocumentTemplate& documentTemplate) const
{
    const auto failure = [&](const std::optional<Error>& error) {
        logError(QStringLiteral("failed to load template ") + documentTemplate.name);
        return error.value_or(Error(Error::fileDomain(), Error::fileReadCorruptFileCode,
            QStringLiteral("The template \u201C") + documentTemplate.name
                + QStringLiteral("\u201D could not be opened.")));
    };
    const std::optional<QByteArray> data = templateData(documentTemplate);
    if (!data)
        throw failure(std::nullopt);
    DocumentReadResult read = readDocumentData(*data, DocumentEncryptionCache::shared());
    if (!read.loaded)
        throw failure(read.error);
    if (read.loaded->encryption) {
        logError(QStringLiteral("template file is encrypted; should not occur"));
        throw failure(std::nullopt);
    }
    LoadedDocumentContents contents { std::move(read.loaded->document),
        std::move(read.loaded->displayState) };
    contents.displayState.isFromTemplate = true;
    return contents;
}

DocumentTemplate DocumentTemplateLibrary::saveAsNewTemplate(const EditingContext& ec) const
{
    if (!QDir().mkpath(m_folder))
        throw Error(
            Error::fileDomain(), 513, QStringLiteral("The template folder could not be created."), m_folder);
    const QString base = QStringLiteral("Untitled Template");
    for (int number = 1; number < 1000; ++number) {
        const QString name = number == 1 ? base : base + QLatin1Char(' ') + QString::number(number);
        const QString path = QDir(m_folder).filePath(templateFileName(name));
        if (QFileInfo::exists(path))
            continue;
        const TimelineDocument copy(ec.doc(), false);
        writeDocumentFile(path, composeDocument(copy, std::nullopt, DocumentSavingOptions::standard()));
        return DocumentTemplate::user(name);
    }
    throw Error(Error::fileDomain(), 516, QStringLiteral("There is no free name for a new template."),
        QStringLiteral("Rename or remove some of your templates, and try again."));
}

} // namespace vellumark
