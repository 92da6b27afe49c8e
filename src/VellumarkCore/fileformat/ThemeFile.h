#pragma once

// Standalone theme files: a document container whose XML root is
// "timeline-theme" (or "theme"). They are read, never written.

#include <VellumarkCore/elements/BasicFileMetadata.h>
#include <VellumarkCore/fileformat/DocumentLoadResult.h>
#include <VellumarkCore/fileformat/ThemeIO.h>

#include <QByteArray>
#include <QString>

namespace vellumark {

// The theme a theme file's XML gives over the standard theme. Any bytes are
// safe here: this is the entry point for fuzzing the theme reader. The
// icon lookup decides which point shapes the theme keeps (none: all);
// problems are logged.
DocumentLoadResult<DocumentTheme> readThemeFileXML(const QByteArray& xml,
    const ThemeReader::LibraryIconLookup& libraryContainsIcon = {}, const BasicFileMetadata& metadata = {});

// Opens a theme file's container (an encrypted one counts as unreadable)
// and reads its XML, leaving out the point shapes that the shared icon
// collection holds. Throws the unreadable-document error.
DocumentTheme loadThemeFileData(const QByteArray& fileData);
DocumentTheme loadThemeFile(const QString& path);

} // namespace vellumark
