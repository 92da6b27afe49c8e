#pragma once

#include <VellumarkCore/editing/DocumentTemplate.h>
#include <VellumarkCore/fileformat/DocumentPipelines.h>

#include <QByteArray>
#include <QString>

#include <optional>

namespace vellumark {

class EditingContext;

// The least of the template library the application shell needs: the
// built-in "Basic Light" (an empty document in the standard theme, made in
// code) and the user's templates, files in the data folder's "Templates".
class DocumentTemplateLibrary {
public:
    static inline const QString basicLightName = QStringLiteral("Basic Light");

    explicit DocumentTemplateLibrary(QString userTemplatesFolder);
    static DocumentTemplateLibrary& shared();

    // The template the default-template setting names when it exists, else "Basic Light".
    DocumentTemplate defaultTemplate() const;
    // The user template's file, or none: built-in templates have no file here.
    std::optional<QString> fileURL(const DocumentTemplate& documentTemplate) const;
    // The template's file contents; none for a template that does not exist
    // or cannot be read.
    std::optional<QByteArray> templateData(const DocumentTemplate& documentTemplate) const;
    bool exists(const DocumentTemplate& documentTemplate) const;
    // The template's document and display state (marked as a template's).
    // Throws Error when it cannot be read or is encrypted.
    LoadedDocumentContents loadTemplateDocument(const DocumentTemplate& documentTemplate) const;

    // Writes the context's document as a new user template under the first
    // free name ("Untitled Template", "Untitled Template 2", …). Throws Error.
    DocumentTemplate saveAsNewTemplate(const EditingContext& ec) const;

    const QString& userTemplatesFolder() const { return m_folder; }

private:
    QString m_folder;
};

} // namespace vellumark
