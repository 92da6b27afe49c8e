#pragma once

#include <QString>

namespace vellumark {

// Where the version of a file that its document last opened or saved on
// request is kept while autosave writes over the file: "Saved Versions",
// beside the drafts in the application's data folder. Each running instance
// keeps its copies in a folder of its own, locked for as long as it runs;
// a copy goes when its document closes, and the folders of instances that
// ended without removing theirs go at the next start.
struct SavedVersionStore {
    static QString folder();
    // A new, unused path for a copy, in this instance's folder.
    static QString newCopyPath();
    // Keeps the file's bytes at the copy path: those of the file at the end
    // of the path's chain of links, never a link. A hard link when the folder
    // is on the file's file system (saves replace a file by renaming another
    // over it, so the linked bytes stay as they are), else a copy written
    // through the checked writer. False when neither could be made.
    static bool keepAside(const QString& path, const QString& copyPath);
    // Removes the folders of instances that no longer run: only entries named
    // as this store names them, a link as itself, never what it points to.
    static void removeStale();
};

} // namespace vellumark
