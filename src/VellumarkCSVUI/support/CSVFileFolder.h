#pragma once

#include <QString>

namespace vellumark {

// The folder in which the CSV file choosers open: the one of the file last
// chosen in any of them, kept in the user defaults across launches.
struct CSVFileFolder {
    static inline const QString key = QStringLiteral("QvCSVFileFolder");

    // The remembered folder while it still exists; empty otherwise, which
    // leaves a chooser in its own starting folder.
    static QString last();
    // Remembers the folder that holds the file.
    static void remember(const QString& filePath);
};

} // namespace vellumark
