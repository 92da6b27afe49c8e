#pragma once

#include <QStringList>

#include <functional>

class QWidget;

namespace vellumark {

struct FileChooserResult {
    enum class Outcome { chosen, cancelled, failed };
    Outcome outcome = Outcome::cancelled;
    QStringList files;
};

// Asks the user for files of the given MIME types and answers once, later.
using FileChooser = std::function<void(
    QWidget* host, const QStringList& mimeTypes, std::function<void(const FileChooserResult&)> done)>;

// The desktop's open dialog, window-modal over the host, for one existing file.
FileChooser singleFileDialogChooser();

} // namespace vellumark
