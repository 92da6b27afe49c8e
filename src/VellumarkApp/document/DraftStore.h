#pragma once

#include <QString>
#include <QStringList>

namespace vellumark {

// Where untitled documents are autosaved: "Drafts" in the application's
// data folder. A draft stays until its document is saved to a file of its
// own or closed without saving, and is reopened at the next start.
struct DraftStore {
    static QString folder();
    // A new, unused draft file path.
    static QString newDraftPath();
    // The drafts left by earlier runs, oldest first.
    static QStringList existingDrafts();
    static bool isDraft(const QString& path);
};

} // namespace vellumark
