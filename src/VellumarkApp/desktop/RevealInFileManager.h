#pragma once

#include <QString>
#include <QUrl>

#include <functional>

namespace vellumark {

// Shows files in the desktop's file manager: asks its D-Bus service
// (org.freedesktop.FileManager1, ShowItems) to select them, and when no
// file manager answers opens the folder of the first one instead.
struct RevealInFileManager {
    // Sends ShowItems with the file addresses; false when no service took it.
    std::function<bool(const QStringList& fileURLs)> showItems;
    // Opens a folder; false when nothing took it.
    std::function<bool(const QUrl& folder)> openFolder;

    static RevealInFileManager desktop();

    // False when there was nothing to reveal or nothing took it.
    bool reveal(const QStringList& paths) const;
};

} // namespace vellumark
