/*
 * Makes a new timeline file from a template and answers where it lies, without opening it as a
 * document. The perform function checks the folder and name first, and only then calls
 * createDocument, which settles the target path, decides about a file already there, picks the
 * template, composes its contents and writes them. Each step can end the action with its own
 * answer, and nothing touches the disk before the write at the end. The work is done in one go, so
 * the completion is called before perform returns. The open documents matter here only for telling
 * whether the target is in use.
 */
#include "VellumarkApp/automation/NewDocumentIntentHandler.h"

#include "VellumarkApp/document/DocumentTemplateLibrary.h"
#include "VellumarkApp/document/TimelineDocumentController.h"
#include "VellumarkApp/document/TimelineNSDocument.h"

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/fileformat/DocumentPipelines.h>
#include <VellumarkCore/module/Identifiers.h>

#include <Platform/files/AtomicFileWriter.h>
#include <ReZerere/logging/Log.h>

#include <QDir>
#include <QFileInfo>

namespace vellumark {

namespace {

constexpr qint64 fileExistsCode = 101;
constexpr qint64 unknownTemplateCode = 103;

// The name comes from outside: it names one file in the folder and nothing else.
bool isPlainFileName(const QString& name)
{
    // “.” and “..” are refused because they name folders, and a slash because it would lead out of
    // the folder; a name such as “..a” still passes.
    return !name.isEmpty() && !name.contains(u'/') && !name.contains(QChar(u'\0')) && name != u"." && name != u"..";
}

// The code is the same whether the file is open or merely exists; isOpen only adds the reason to
// the text.
ShortcutResponse fileExists(const QString& target, bool isOpen)
{
    return ShortcutResponse::failureWithMessage(fileExistsCode,
        QStringLiteral("The target file exists and may be neither used nor replaced%1 (\"ifFileExists\"): %2")
            .arg(isOpen ? QStringLiteral(", as it is open in Vellumark") : QString(), target));
}

// What is wrong with the folder and file name, if anything.
std::optional<QString> targetProblem(const std::optional<QString>& folder, const std::optional<QString>& fileName)
{
    // The checks run in order and the first problem found is the one answered. An empty result
    // means that both optionals hold a value, which the caller relies on when it dereferences
    // them.
    if (!folder)
        return QStringLiteral("\"folder\" is missing: no folder to make the document in");
    if (!QDir::isAbsolutePath(*folder))
        return QStringLiteral("\"folder\" is not an absolute path: %1").arg(*folder);
    if (!fileName || fileName->isEmpty())
        return QStringLiteral("\"fileName\" is missing: the new document needs a name");
    if (!isPlainFileName(*fileName))
        return QStringLiteral("\"fileName\" must name one file in the folder, not a path: %1").arg(*fileName);
    return std::nullopt;
}

ShortcutResponse createDocument(const TimelineDocumentController& controller, const QString& folder,
    const QString& fileName, const std::optional<QString>& templateName, ShortcutWhatIfFileExists ifFileExists)
{
    QString target = QDir(folder).filePath(fileName);
    // The suffix is what follows the last dot, so a name like “plan.v2” gets the extension added
    // rather than swapped. The comparison is case-sensitive.
    if (QFileInfo(target).suffix() != Identifiers::documentFileExtension)
        target += u'.' + Identifiers::documentFileExtension;
    // Made up front because a reused file and a newly written one give the same answer. The path
    // carries the added extension, while the name stays as the caller gave it.
    const ShortcutResponse created { 4,
        { { QStringLiteral("document"),
            QVariantMap { { QStringLiteral("path"), target }, { QStringLiteral("name"), fileName },
                { QStringLiteral("type"), Identifiers::documentTypeIdentifier } } } } };

    // A file open in the program, here or in another instance, is never replaced.
    if (controller.documentForURL(target) || TimelineNSDocument::isFileOpenElsewhere(target))
        return ifFileExists == ShortcutWhatIfFileExists::useExisting ? created : fileExists(target, true);
    // Reached only when the target is not open anywhere, so this is the one place where replacing
    // is possible: that choice falls through to the write below.
    if (QFileInfo::exists(target)) {
        if (ifFileExists == ShortcutWhatIfFileExists::useExisting)
            return created;
        // Tested as “not replace”, so a value that is neither of the two known choices also leaves
        // the file alone.
        if (ifFileExists != ShortcutWhatIfFileExists::replace)
            return fileExists(target, false);
    }

    const DocumentTemplateLibrary& library = DocumentTemplateLibrary::shared();
    std::optional<DocumentTemplate> chosen;
    // Without a name the library's default is used. A given name must match exactly, the first
    // match wins, and no match is an error instead of a silent fall back to the default.
    if (!templateName) {
        chosen = library.defaultTemplate();
    } else {
        for (const DocumentTemplate& candidate : library.allTemplates()) {
            if (candidate.name == *templateName) {
                chosen = candidate;
                break;
            }
        }
        if (!chosen) {
            return ShortcutResponse::failureWithMessage(
                unknownTemplateCode, QStringLiteral("\"templateName\" names no template: “%1”").arg(*templateName));
        }
    }

    // Loading and composing come before the writer is made, so a template that fails to load
    // leaves the target untouched. Exceptions become error answers here, since this action does
    // not run inside IntentHandling's body, which would otherwise turn them into answers.
    try {
        const LoadedDocumentContents loaded = library.loadTemplateDocument(*chosen);
        const QByteArray data
            = composeDocument(*loaded.document, loaded.displayState, DocumentSavingOptions::standard());
        // Written whole or not at all: a failed write leaves an old file as it was.
        AtomicFileWriter file(target);
        // A write that takes fewer bytes than given counts as failed. The tests stop at the first
        // failure, so commit is reached only with the whole data written.
        if (!file.open() || file.write(data) != data.size() || !file.commit())
            return ShortcutResponse::errorWithMessage(QStringLiteral("Could not write %1: %2").arg(target, file.errorString()));
    } catch (const Error& error) {
        return ShortcutResponse::errorWithMessage(error.localizedDescription());
    } catch (const std::exception& error) {
        return ShortcutResponse::errorWithMessage(QString::fromStdString(error.what()));
    }
    return created;
}

} // namespace

// The handler keeps a reference to the handling, which must outlive it.
AutomationActionHandler newDocumentIntentHandler(const IntentHandling& handling)
{
    AutomationActionHandler handler;
    handler.perform = [&handling](const ShortcutParameters& parameters, IntentHandling::Completion completion) {
        const std::optional<QString> folder = parameters.filePath(QStringLiteral("folder"));
        const std::optional<QString> fileName = parameters.string(QStringLiteral("fileName"));
        if (const std::optional<QString> problem = targetProblem(folder, fileName)) {
            // Returning here keeps the completion to a single call and keeps the dereferences
            // below from meeting an empty optional.
            completion(ShortcutResponse::failureWithMessage(5, *problem));
            return;
        }
        // cleanPath settles dots and doubled slashes before the path is compared and answered:
        // “/a/b/../c/” becomes “/a/c”.
        completion(createDocument(handling.controller(), QDir::cleanPath(*folder), *fileName,
            parameters.string(QStringLiteral("templateName")),
            parameters.enumeration<ShortcutWhatIfFileExists>(QStringLiteral("ifFileExists"))));
    };
    // Any parameter but the template name gets no list at all, which differs from an empty list.
    // The names come from the same list that createDocument searches, so each one offered can be
    // found again as long as the library is unchanged.
    handler.options = [](const QString& parameter, const ShortcutParameters&,
                          const std::optional<QString>&) -> std::optional<QStringList> {
        if (parameter != u"templateName")
            return std::nullopt;
        QStringList names;
        for (const DocumentTemplate& documentTemplate : DocumentTemplateLibrary::shared().allTemplates())
            names.append(documentTemplate.name);
        return names;
    };
    return handler;
}

} // namespace vellumark
