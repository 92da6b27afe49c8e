#pragma once

#include <VellumarkCore/editing/DocumentTemplate.h>
#include <VellumarkCore/elements/BasicFileMetadata.h>
#include <VellumarkCore/elements/InputError.h>
#include <VellumarkCore/fileformat/DocumentPipelines.h>

#include <Platform/errors/Error.h>
#include <Platform/publish/Publisher.h>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

namespace vellumark {

class BlobStorage;
struct DocumentTheme;
class EditingContext;
class ReadOnlyBlobStorage;
struct RestorableState;

// The failures of templates and example documents.
class LibraryDataError : public Error {
public:
    enum class ErrorType { failedToInstantiateTemplate, tooManyUnnamedTemplates, failedToLoadExampleDocument };

    static LibraryDataError failedToInstantiateTemplate(const BasicFileMetadata& metadata);
    static LibraryDataError tooManyUnnamedTemplates();
    static LibraryDataError failedToLoadExampleDocument();

    ErrorType error() const { return m_error; }
    const BasicFileMetadata& metadata() const { return m_metadata; }

    static const QString domain;

private:
    LibraryDataError(ErrorType error, BasicFileMetadata metadata, const QString& description);

    ErrorType m_error;
    BasicFileMetadata m_metadata;
};

// The built-in templates (read-only, shipped with the program) and the
// user's own (files in a writable store). Nothing is cached: every call
// reads the stores afresh, so any thread may use the library.
class DocumentTemplateLibrary {
public:
    static inline const QString basicLightName = QStringLiteral("Basic Light");

    DocumentTemplateLibrary(
        std::shared_ptr<BlobStorage> userTemplateStorage, std::shared_ptr<ReadOnlyBlobStorage> bundledTemplateStorage);
    static DocumentTemplateLibrary& shared();

    // The store item of a template name: ":" → "__x3a__", then "/" → ":",
    // then the extension; and back.
    static QString templateFileName(const QString& name);
    static QString templateName(const QString& itemName);
    // The escapes of a file name without its extension undone.
    static QString unescapedName(const QString& base);
    // The name trimmed of surrounding white space; throws InputError
    // emptyTemplateName when nothing is left.
    static DocumentTemplate makeTemplate(const QString& name, bool isBundled);

    // Fires after every change of the user templates.
    Publisher<Unit> templatesChanged() const;

    // Built-in templates first (by the "display-order" lines, then by name),
    // then the user's by name.
    QList<DocumentTemplate> allTemplates() const;
    static bool precedesInDisplayOrder(
        const DocumentTemplate& a, const DocumentTemplate& b, const QStringList& displayOrder);
    // A built-in template wins over a user template of the same name.
    std::optional<DocumentTemplate> findTemplate(const QString& name) const;
    bool exists(const DocumentTemplate& documentTemplate) const;

    // The template the default-template setting names when it exists, else "Basic Light".
    DocumentTemplate defaultTemplate() const;
    bool isDefaultTemplate(const DocumentTemplate& documentTemplate) const;
    void setDefaultTemplate(const DocumentTemplate& documentTemplate) const;

    // The template's file, or none when it has none.
    std::optional<QUrl> fileURL(const DocumentTemplate& documentTemplate) const;
    // The template's file contents; none for a template that does not exist
    // or cannot be read.
    std::optional<QByteArray> templateData(const DocumentTemplate& documentTemplate) const;
    // A new document with the template's contents (empty metadata, its own
    // time context) and display state (marked as a template's). Throws the
    // store's error or LibraryDataError.
    LoadedDocumentContents loadTemplateDocument(const DocumentTemplate& documentTemplate) const;

    // Writes the context's document as a new user template under the first
    // free name ("Untitled Template", "Untitled Template 2", … 99), with the
    // context's own display state.
    DocumentTemplate saveAsNewTemplate(const EditingContext& ec) const;
    // The same with the display state given: a window's, with its centre,
    // scroll and magnification. Only what a template is read for is kept
    // (keys ignored in templates, such as the filter, are left out).
    DocumentTemplate saveAsNewTemplate(const EditingContext& ec, const RestorableState& displayState) const;
    // An empty document in the theme, stored under the name (replacing one).
    DocumentTemplate createTemplate(const QString& name, const DocumentTheme& theme) const;
    // A template (".vellumarkt") or theme (".vellumark-theme") file as a new user template.
    DocumentTemplate importTemplate(const QUrl& file) const;
    DocumentTemplate renameTemplate(const DocumentTemplate& documentTemplate, const QString& newName) const;
    // Moves the user template's file to the trash.
    void deleteTemplate(const DocumentTemplate& documentTemplate) const;
    // Why deleting the template would be refused (a built-in template, the
    // default one), or none: asked before the user is asked to confirm.
    std::optional<InputError> deletionRefusal(const DocumentTemplate& documentTemplate) const;

    // Moves the templates of the earlier flat folder into the user store
    // (never over an item of the same name) and removes the folder when it
    // is left empty.
    static void adoptLegacyTemplates(const QString& legacyFolder, BlobStorage& userTemplateStorage);

    BlobStorage& userTemplateStorage() const { return *m_user; }
    const ReadOnlyBlobStorage& bundledTemplateStorage() const { return *m_bundled; }

private:
    const ReadOnlyBlobStorage& storageOf(const DocumentTemplate& documentTemplate) const;
    QStringList displayOrder() const;
    void writeTemplate(const TimelineDocument& document, const QString& name) const;

    std::shared_ptr<BlobStorage> m_user;
    std::shared_ptr<ReadOnlyBlobStorage> m_bundled;
};

} // namespace vellumark
