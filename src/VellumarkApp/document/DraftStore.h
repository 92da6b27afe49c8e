#pragma once

#include "VellumarkApp/document/DiskChangeWatch.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace vellumark {

// Where unsaved edits are kept: "Drafts" in the application's data folder.
// A draft holds an untitled document, or the edits of a file that could not
// take them; it stays until its document is saved or closed without saving,
// and comes back at the next start or when its file is opened again.
struct DraftStore {
    // What a draft stands for, kept beside it: drafts of earlier versions
    // have none, and come back as untitled documents.
    struct Record {
        // The file whose edits the draft holds; none for an untitled document.
        std::optional<QString> file;
        // The name its window showed, for an untitled document; empty when unknown.
        QString name;
        // Whether the record says which version of the file the edits were
        // made on; records of earlier versions do not, and their file counts
        // as changed when it is newer than the draft.
        bool versionRecorded = false;
        // That version; none when the document knew none any more (the
        // file had changed on disk under it).
        std::optional<FileVersion> version {};
        bool operator==(const Record&) const = default;
    };

    static QString folder();
    // A new, unused draft file path.
    static QString newDraftPath();
    // The drafts left by earlier runs, oldest first.
    static QStringList existingDrafts();
    static bool isDraft(const QString& path);

    // Writes the record of a draft (before the draft itself, so that a draft
    // is never without it); nothing when it is unchanged.
    static void setRecord(const QString& draftPath, const Record& record);
    // After a draft write that failed: the record goes unless an earlier
    // write of the draft is still there, so no record stands without a draft.
    static void forgetUnwritten(const QString& draftPath);
    static Record record(const QString& draftPath);
    // The newest draft kept for the file, if any.
    static std::optional<QString> draftOfFile(const QString& path);
    // The draft and its record.
    static void remove(const QString& draftPath);
};

} // namespace vellumark
